#include "imagechange.h"

#include "outlinegeometry.h"

#include <QLinearGradient>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// Strips wider or taller than this are built from leaves shrunk to the area.
const int kStitchMaxStrip = 5000;
// The strip is warped onto the area's bounding box: past this many times
// the box's pixels the extra resolution is only work, and a few large
// leaves under the size cap made a live change several times slower than
// more leaves over it.
const qint64 kStripAreaFactor = 2;

QImage leafMirroredByStyle(const QImage &leaf, int style)
{
    switch (style) {
    case 0:
        return leaf.mirrored(true, false);
    case 2:
        return leaf.mirrored(false, true);
    case 3:
        return leaf.mirrored(true, true);
    default:
        return leaf;
    }
}

// One pass of leaves on a canvas, in the units of the current leaf.
class StitchLeafPainter
{
public:
    StitchLeafPainter(QImage *canvas, int w, int h, int g, int s, int style)
        : m_painter(canvas)
        , m_w(w)
        , m_h(h)
        , m_g(g)
        , m_s(s)
        , m_style(style)
    {
        m_shade.setColorAt(0, QColor(40, 40, 40, 255));
        m_shade.setColorAt(1, Qt::transparent);
    }

    void leaf(const QImage &picture, qreal x, int width, bool styled)
    {
        QImage shown = styled ? leafMirroredByStyle(picture, m_style) : picture;
        shown = shown.copy(shown.width() - width, 0, width, shown.height());
        m_painter.drawImage(QPointF(x, 0), shown);
    }
    void full(const QImage &picture, int x, bool styled = false) { leaf(picture, x, m_w, styled); }
    void cut(const QImage &picture, int x, bool styled = false) { leaf(picture, x, m_w - m_g, styled); }

    // The dark side lies at the seam `start`; `end` may be left of it.
    void shade(int start, int end)
    {
        m_shade.setStart(start, 0);
        m_shade.setFinalStop(end, 0);
        m_painter.setPen(QColor(Qt::transparent));
        m_painter.setBrush(m_shade);
        m_painter.drawRect(QRect(std::min(start, end), 0, std::abs(end - start), m_h));
    }
    void shadeLeft(int seam) { shade(seam, seam - m_s); }
    void shadeRight(int seam) { shade(seam, seam + m_s); }

    QPainter *painter() { return &m_painter; }

private:
    QPainter m_painter;
    QLinearGradient m_shade;
    int m_w;
    int m_h;
    int m_g;
    int m_s;
    int m_style;
};

QImage stitchCanvas(int width, int height)
{
    QImage canvas(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
    canvas.fill(QColor(0, 0, 0, 0));
    return canvas;
}

QRectF stitchBounds(const QList<QPointF> &points)
{
    if (points.isEmpty())
        return QRectF();
    qreal left = points.first().x(), right = left, top = points.first().y(), bottom = top;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

ImageChange::ImageChange(QObject *parent)
    : QObject(parent)
{
}

void ImageChange::setArg(const Arg &arg, quint64 serial)
{
    QMutexLocker lock(&m_mutex);
    m_arg = arg;
    m_serial = serial;
}

ImageChange::Result ImageChange::result(quint64 *serial) const
{
    QMutexLocker lock(&m_mutex);
    if (serial)
        *serial = m_resultSerial;
    return m_result;
}

void ImageChange::imageStitch()
{
    Arg arg;
    quint64 serial = 0;
    {
        QMutexLocker lock(&m_mutex);
        arg = m_arg;
        serial = m_serial;
    }
    const Result done = stitch(arg);
    {
        QMutexLocker lock(&m_mutex);
        m_result = done;
        m_resultSerial = serial;
    }
    emit sOver();
}

ImageChange::Result ImageChange::stitch(const Arg &arg)
{
    Result result;
    result.stitched = layout(arg);
    result.current = arg.exterior ? withExterior(result.stitched, arg) : result.stitched;
    result.current = applyPerspective(result.current, arg.bounding);
    return result;
}

QImage ImageChange::layout(const Arg &arg)
{
    QImage cur = arg.source;
    const int down = arg.down;
    const int across = arg.across;
    if (cur.isNull() || down < 1 || across < 1)
        return cur;

    int w = cur.width();
    int h = cur.height();
    const QRectF bounds = stitchBounds(arg.bounding);
    const int areaWidth = int(bounds.width() + 1);
    const int areaHeight = int(bounds.height());
    const qint64 stripPixels = qint64(across) * w * down * h;
    const bool overArea =
        !arg.bounding.isEmpty() && stripPixels > kStripAreaFactor * qint64(areaWidth) * std::max(areaHeight, 1);
    if (qint64(across) * w > kStitchMaxStrip || qint64(down) * h > kStitchMaxStrip || overArea) {
        // an area too small for its leaves still gets one pixel per leaf
        w = std::max(1, areaWidth / across);
        h = std::max(1, areaHeight / down);
        cur = cur.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    const int g = (arg.divisor == 0 || arg.overlap == -1) ? 0 : w / arg.divisor;
    const int s = w / 25;
    if (arg.leftRight || arg.topBottom)
        cur = cur.mirrored(arg.leftRight, arg.topBottom);

    auto picture = [&](int k) -> QImage {
        const QImage &leaf = arg.leaves[k - 1];
        if (leaf.isNull())
            return cur;
        return (arg.leftRight || arg.topBottom) ? leaf.mirrored(arg.leftRight, arg.topBottom) : leaf;
    };
    // the fourth leaf falls back to the second leaf's picture before the material
    auto picture3 = [&]() { return arg.leaves[2].isNull() ? picture(1) : picture(3); };

    if (down != 1 || arg.grid) {
        QImage row = stitchCanvas(across * w, h);
        {
            StitchLeafPainter paint(&row, w, h, g, s, arg.leafStyle);
            for (int i = 0; i < across; ++i) {
                switch (i % 4) {
                case 0:
                    paint.full(cur, i * w);
                    break;
                case 1:
                    paint.full(picture(1), i * w, true);
                    break;
                case 2:
                    paint.full(picture(2), i * w);
                    break;
                default:
                    paint.full(picture3(), i * w, true);
                    break;
                }
            }
        }
        const QImage flipped = row.mirrored(false, true);
        QImage all = stitchCanvas(across * w, down * h);
        QPainter painter(&all);
        for (int j = 0; j < down; ++j)
            painter.drawImage(QPointF(0, j * h), (arg.rowFlip && j % 2 == 1) ? flipped : row);
        return all;
    }

    const int p = arg.overlap;
    if (across == 1 || across >= 6) {
        QImage canvas = stitchCanvas(across * w, h);
        QPainter painter(&canvas);
        const QImage odd = arg.leafStyle == 1 ? cur
                           : leafMirroredByStyle(cur, arg.leafStyle == 0 || arg.leafStyle == 2 ? arg.leafStyle : 3);
        for (int i = 0; i < across; ++i)
            painter.drawImage(QPointF(i * w, 0), i % 2 == 1 ? odd : cur);
        return canvas;
    }

    int width = 0;
    switch (across) {
    case 2:
        width = 2 * w - g;
        break;
    case 3:
        width = (p >= 4) ? 3 * w - 2 * g : 3 * w - g;
        break;
    case 4:
        width = 4 * w - 2 * g;
        break;
    default:
        width = 5 * w - 4 * g;
        break;
    }
    QImage canvas = stitchCanvas(width, h);
    {
        StitchLeafPainter paint(&canvas, w, h, g, s, arg.leafStyle);
        paint.painter()->drawImage(QPointF(0, 0), cur);
        switch (across) {
        case 2:
            if (p == 0) {
                paint.full(picture(1), w - g, true);
                paint.shadeLeft(w - g);
            } else {
                paint.cut(picture(1).scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation), w, true);
                paint.shadeRight(w);
            }
            break;
        case 3:
            if (p == 0 || p == 2) {
                paint.full(picture(1), w, true);
                paint.cut(picture(2), 2 * w);
                paint.shadeRight(2 * w);
            } else if (p < 4) {
                paint.full(picture(1), w, true);
                paint.full(picture(2), 2 * w - g);
                paint.shadeLeft(2 * w - g);
            } else if (p == 4) {
                paint.cut(picture(1), w);
                paint.shadeRight(w);
                paint.full(picture(2), 2 * w - 2 * g);
                paint.shadeLeft(2 * w - 2 * g);
            } else if (p == 5) {
                paint.full(picture(1), w - g);
                paint.shadeLeft(w - g);
                paint.cut(picture(2), 2 * w - g);
                paint.shadeRight(2 * w - g);
            } else if (p == 7) {
                paint.cut(picture(1), w);
                paint.shadeRight(w);
                paint.cut(picture(2), 2 * w - g);
                paint.shadeRight(2 * w - g);
            } else {
                paint.full(picture(1), w - g);
                paint.shadeLeft(w - g);
                paint.full(picture(2), 2 * w - 2 * g);
                paint.shadeLeft(2 * w - 2 * g);
            }
            break;
        case 4:
            if (p == 0) {
                paint.full(picture(1), w - g, true);
                paint.shadeLeft(w - g);
                paint.full(picture(2), 2 * w - g);
                paint.cut(picture3(), 3 * w - g, true);
                paint.shadeRight(3 * w - g);
            } else {
                paint.cut(picture(1), w, true);
                paint.shadeRight(w);
                paint.full(picture(2), 2 * w - g);
                paint.full(picture3(), 3 * w - 2 * g, true);
                paint.shadeLeft(3 * w - 2 * g);
            }
            break;
        default:
            paint.full(picture(1), w - g, true);
            paint.shadeLeft(w - g);
            if (p == 0) {
                paint.full(picture(2), 2 * w - 2 * g);
                paint.shadeLeft(2 * w - 2 * g);
                paint.cut(picture3(), 3 * w - 2 * g, true);
                paint.shadeRight(3 * w - 2 * g);
            } else {
                paint.cut(picture(2), 2 * w - g);
                paint.shadeRight(2 * w - g);
                paint.full(picture3(), 3 * w - 3 * g, true);
                paint.shadeLeft(3 * w - 3 * g);
            }
            paint.cut(cur, 4 * w - 3 * g);
            paint.shadeRight(4 * w - 3 * g);
            break;
        }
    }
    if (across == 3 && (p == 2 || p == 3))
        canvas = canvas.mirrored(true, false);
    return canvas;
}

QImage ImageChange::withExterior(const QImage &stitched, const Arg &arg)
{
    QImage canvas = stitchCanvas(stitched.width(), stitched.height());
    QPainter painter(&canvas);
    const int k = arg.subNames.indexOf(QStringLiteral("外景"));
    const QStringList parts = arg.subAreas.split(QLatin1Char('t'));
    if (!arg.subAreas.isEmpty() && k >= 0 && k < parts.size()) {
        const qreal width = stitched.width();
        const qreal height = stitched.height();
        QList<QPointF> points;
        for (const QString &piece : parts.at(k).split(QLatin1Char(';'))) {
            if (piece.isEmpty())
                continue;
            const QStringList xy = piece.split(QLatin1Char(','));
            bool okX = false, okY = false;
            const float x = xy.value(0).toFloat(&okX);
            const float y = xy.value(1).toFloat(&okY);
            // a point that is not two numbers is no corner of the view
            if (okX && okY && xy.size() >= 2)
                points << QPointF(x * float(width), y * float(height));
        }
        if (!points.isEmpty()) {
            QPainterPath path(points.first());
            for (int i = 1; i < points.size(); ++i)
                path.lineTo(points.at(i));
            path.closeSubpath();
            const QRectF rect = path.boundingRect();
            const QImage view(arg.exteriorPath);
            if (!view.isNull())
                painter.drawImage(rect.topLeft(), view.scaled(int(rect.width()), int(rect.height()),
                                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    painter.drawImage(QPointF(0, 0), stitched);
    return canvas;
}

QImage ImageChange::applyPerspective(const QImage &picture, const QList<QPointF> &points)
{
    if (points.isEmpty() || picture.isNull())
        return picture;
    return warpImageToQuad(picture, points, true);
}
