#ifndef SAMPLEPAINTER_H
#define SAMPLEPAINTER_H

#include <QColor>
#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QString>

// Draws the pictures of the sample library: simple, recognisable shapes in
// the item's colours with its name on them, so a screen shows which record a
// picture belongs to.
class SamplePainter
{
public:
    enum Kind { Door, Wardrobe, Cabinet, Swatch, Material, Room, Album, Card, Snapshot };

    // A picture of `kind` in `size`, coloured by `tone`, captioned `caption`.
    static QImage draw(Kind kind, const QSize &size, const QColor &tone, const QString &caption);
    // A thumbnail of `picture` no larger than `bound` either way.
    static QImage thumbnail(const QImage &picture, int bound);

    // A named part of a drawn picture, its outline in fractions of the
    // picture's width and height.
    struct Area
    {
        QString name;
        QPolygonF outline;
    };
    // The parts of a product or room picture that take a material or a
    // product: the same geometry `draw` paints, so an outline fits its
    // picture. Empty for the other kinds.
    static QList<Area> areas(Kind kind, const QSize &size);
};

#endif // SAMPLEPAINTER_H
