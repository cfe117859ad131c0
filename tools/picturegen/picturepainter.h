#ifndef PICTUREPAINTER_H
#define PICTUREPAINTER_H

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include "icontheme.h"

struct PictureRow;
class QPainter;

// Draws the picture of a table row. Every kind puts at least two colours
// on the picture: a glyph on its plate, a face with its edge and light, a
// gradient, a mark on its ground.
class PicturePainter
{
public:
    explicit PicturePainter(const IconTheme &theme);

    // The frames of `row`: one for a still picture, several for an animation.
    // Empty when the row cannot be drawn; error() says why.
    QList<QImage> paint(const PictureRow &row);
    QString error() const { return m_error; }

    // The panes of a "panes" picture of `size`, left to right, in pixels;
    // each has an edge of paneEdge pixels inside the frame of frameBar.
    static QList<QRect> paneRects(const QSize &size, int count, int mask);
    static int frameBar(const QSize &size);
    static constexpr int paneEdge = 2;

private:
    QImage icon(const PictureRow &row);
    QImage button(const PictureRow &row);
    QImage background(const PictureRow &row);
    QList<QImage> drawn(const PictureRow &row);
    QImage panes(const PictureRow &row);

    QImage glyph(const QString &name, int side, const QString &tint, bool bold);
    bool colour(const QString &word, QColor *out);
    bool colours(const PictureRow &row, int count, QList<QColor> *out);
    static void drawText(QPainter &painter, const QRectF &area, const QString &text, const QColor &colour);

    IconTheme m_theme;
    QString m_error;
};

#endif // PICTUREPAINTER_H
