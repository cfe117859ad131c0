#ifndef IMAGECHANGE_H
#define IMAGECHANGE_H

#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

class QPainter;

// Lays a material picture out as door leaves and warps it into its area.
// A render reads only the arguments it was handed, so the area may change or
// go away while the worker is still busy on its own thread.
class ImageChange : public QObject
{
    Q_OBJECT

public:
    // Everything one render reads, copied from the area when it starts.
    struct Arg
    {
        QImage source;          // the material picture as filled in
        QImage leaves[3];       // leaf pictures 1 to 3, null where the area has none
        int down = 1;           // leaf rows
        int across = 1;         // leaves side by side
        bool leftRight = false; // whole-set mirrors
        bool topBottom = false;
        bool grid = false;      // always the grid layout
        int divisor = 15;       // overlap = leaf width / divisor
        int overlap = 0;        // overlap pattern, -1 for none
        int leafStyle = 0;      // how styled leaves are mirrored
        bool rowFlip = true;    // grid: odd rows upside down
        QList<QPointF> bounding;
        bool exterior = false;  // an exterior view shows through "外景"
        QString exteriorPath;   // its picture file
        QString subAreas;       // the material's own sub-areas, "t"-separated
        QStringList subNames;
    };

    struct Result
    {
        QImage stitched; // leaves laid out, before the exterior view and the warp
        QImage current;  // what the area shows
    };

    explicit ImageChange(QObject *parent = nullptr);

    // Called while no render runs: the next imageStitch() works on these.
    void setArg(const Arg &arg, quint64 serial);
    Result result(quint64 *serial) const;

    static Result stitch(const Arg &arg);
    // The leaves only; a leaf count below 1 gives the source itself.
    static QImage layout(const Arg &arg);
    // The exterior view under the stitched picture.
    static QImage withExterior(const QImage &stitched, const Arg &arg);
    // Onto the corners (four points) or their bounding box; unchanged for none.
    static QImage applyPerspective(const QImage &picture, const QList<QPointF> &points);

signals:
    void sOver();

public slots:
    void imageStitch();

private:
    mutable QMutex m_mutex;
    Arg m_arg;
    quint64 m_serial = 0;
    Result m_result;
    quint64 m_resultSerial = 0;
};

#endif // IMAGECHANGE_H
