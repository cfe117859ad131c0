/*
 * Handles an upright bar whose width is a fraction of the canvas width. barRect turns the two ends
 * and that fraction into pixels, and outline cuts the ends of that rectangle by the two end codes.
 * The mirror methods keep points and codes in step, so that the first end stays the top one.
 */
#include "griddrawvergrid.h"

void GridDrawVerGrid::drag(int handle, const QPointF &delta, const QSize &canvas)
{
    QPointF d = delta;
    // For these handles a pull of (5, 12) goes on as (0, 12).
    if (handle == 2 || handle == 3)
        d.setX(0);
    GridDraw::drag(handle, d, canvas);
}

void GridDrawVerGrid::mirrorHorizontal(const QRectF &frame)
{
    GridDraw::mirrorHorizontal(frame);
    m_lineEnd1 = swappedCut(m_lineEnd1);
    m_lineEnd2 = swappedCut(m_lineEnd2);
}

void GridDrawVerGrid::mirrorVertical(const QRectF &frame)
{
    GridDraw::mirrorVertical(frame);
    // Flipping puts the first end at the bottom, so points and codes change places. The codes keep
    // their values: 2 lowers the left corner at the top and raises it at the bottom.
    if (m_points.size() >= 2)
        m_points.swapItemsAt(0, 1);
    std::swap(m_lineEnd1, m_lineEnd2);
}

void GridDrawVerGrid::mapIntoRect(const QRectF &r)
{
    GridDraw::mapIntoRect(r);
    // A width of 0.1 in a rectangle half the canvas wide becomes 0.05.
    m_gridWidth *= r.width();
    setLastGridWidth(m_gridWidth);
}

void GridDrawVerGrid::setWidth(int pixels, int canvasWidth, int)
{
    // Leaving before recordValue avoids recording a change that does not happen.
    if (canvasWidth <= 0)
        return;
    recordValue(QStringLiteral("gridWidth"), m_gridWidth);
    m_gridWidth = double(pixels) / canvasWidth;
    setLastGridWidth(m_gridWidth);
}

int GridDrawVerGrid::widthPixels(int canvasWidth, int) const
{
    return int(canvasWidth * m_gridWidth + 0.5);
}

QRect GridDrawVerGrid::barRect(const QRect &canvas, bool useSaved) const
{
    const QVector<QPoint> ends = toPixels(canvas, useSaved);
    if (ends.size() < 2)
        return QRect();
    const double w = (canvas.right() - canvas.left() + 1) * m_gridWidth;
    const int y1 = int(ends.at(0).y() + 0.5);
    const int y2 = int(ends.at(1).y() + 0.5);
    QRect r;
    // Both edges are taken from the first end's x, and min and max allow for ends dragged past
    // each other. With x 100 and width 20 the edges are 90 and 110.
    r.setCoords(int(ends.at(0).x() - w / 2 + 0.5), std::min(y1, y2), int(ends.at(0).x() + w / 2 + 0.5),
                std::max(y1, y2));
    return r;
}

QPolygon GridDrawVerGrid::outline(const QRect &canvas, bool useSaved) const
{
    const QRect b = barRect(canvas, useSaved);
    if (b.isNull())
        return QPolygon();
    const int l = b.left(), t = b.top(), r = b.right(), bo = b.bottom();
    const int w2 = (r - l + 1) / 2;
    const int w = r - l;
    QPolygon shape;
    // The top runs left to right and the bottom right to left, so the polygon does not cross
    // itself. For edges 0 and 20, code 1 peaks at x 10 and code 2 drops the left corner by 20.
    switch (m_lineEnd1) {
    case 0: shape << QPoint(l, t) << QPoint(r, t); break;
    case 1: shape << QPoint(l, t + w2) << QPoint(l + w2, t) << QPoint(r, t + w2); break;
    case 2: shape << QPoint(l, t + w) << QPoint(r, t); break;
    case 3: shape << QPoint(l, t) << QPoint(r, t + w); break;
    default: break;
    }
    switch (m_lineEnd2) {
    case 0: shape << QPoint(r, bo) << QPoint(l, bo); break;
    case 1: shape << QPoint(r, bo - w2) << QPoint(l + w2, bo) << QPoint(l, bo - w2); break;
    case 2: shape << QPoint(r, bo) << QPoint(l, bo - w); break;
    case 3: shape << QPoint(r, bo - w) << QPoint(l, bo); break;
    default: break;
    }
    return shape;
}

void GridDrawVerGrid::spanAcross(const QRectF &region, const QPointF &at)
{
    m_points << QPointF(at.x(), region.y()) << QPointF(at.x(), region.y() + region.height());
}
