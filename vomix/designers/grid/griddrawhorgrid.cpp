/*
 * Gives the general bar its horizontal geometry. The stored width is a fraction of the height, and
 * barRect() turns it into pixels around the first end; outline() then shapes that rectangle by the
 * two cut codes. Edits keep the first end on the left.
 */
#include "griddrawhorgrid.h"

void GridDrawHorGrid::drag(int handle, const QPointF &delta, const QSize &canvas)
{
    QPointF d = delta;
    // Dragging an end only changes the length; handle 1 still moves the bar both ways.
    if (handle == 2 || handle == 3)
        d.setY(0);
    GridDraw::drag(handle, d, canvas);
}

void GridDrawHorGrid::mirrorHorizontal(const QRectF &frame)
{
    GridDraw::mirrorHorizontal(frame);
    // Mirroring puts the first end on the right, so ends and cuts change places. The codes stay,
    // since code 2 shortens the top edge at either end.
    if (m_points.size() >= 2)
        m_points.swapItemsAt(0, 1);
    std::swap(m_lineEnd1, m_lineEnd2);
}

void GridDrawHorGrid::mirrorVertical(const QRectF &frame)
{
    GridDraw::mirrorVertical(frame);
    m_lineEnd1 = swappedCut(m_lineEnd1);
    m_lineEnd2 = swappedCut(m_lineEnd2);
}

void GridDrawHorGrid::mapIntoRect(const QRectF &r)
{
    GridDraw::mapIntoRect(r);
    // A width of 0.2 mapped into a region 0.5 high becomes 0.1.
    m_gridWidth *= r.height();
    setLastGridWidth(m_gridWidth);
}

void GridDrawHorGrid::setWidth(int pixels, int, int canvasHeight)
{
    if (canvasHeight <= 0)
        return;
    recordValue(QStringLiteral("gridWidth"), m_gridWidth);
    m_gridWidth = double(pixels) / canvasHeight;
    setLastGridWidth(m_gridWidth);
}

int GridDrawHorGrid::widthPixels(int, int canvasHeight) const
{
    return int(canvasHeight * m_gridWidth + 0.5);
}

QRect GridDrawHorGrid::barRect(const QRect &canvas, bool useSaved) const
{
    const QVector<QPoint> ends = toPixels(canvas, useSaved);
    if (ends.size() < 2)
        return QRect();
    const double w = (canvas.bottom() - canvas.top() + 1) * m_gridWidth;
    QRect r;
    // Only the first end's height counts: at y 100 with a width of 20 the bar runs from 90 to 110.
    r.setCoords(int(ends.at(0).x() + 0.5), int(ends.at(0).y() - w / 2 + 0.5), int(ends.at(1).x() + 0.5),
                int(ends.at(0).y() + w / 2 + 0.5));
    return r;
}

QPolygon GridDrawHorGrid::outline(const QRect &canvas, bool useSaved) const
{
    const QRect b = barRect(canvas, useSaved);
    if (b.isNull())
        return QPolygon();
    const int l = b.left(), t = b.top(), r = b.right(), bo = b.bottom();
    const int h2 = (bo - t + 1) / 2;
    const int h = bo - t;
    QPolygon shape;
    // Points run up the left end, then down the right one. With top 90, bottom 110 and left 50,
    // code 2 gives (50,110) and (70,90).
    switch (m_lineEnd1) {
    case 0: shape << QPoint(l, bo) << QPoint(l, t); break;
    case 1: shape << QPoint(l + h2, bo) << QPoint(l, t + h2) << QPoint(l + h2, t); break;
    case 2: shape << QPoint(l, bo) << QPoint(l + h, t); break;
    case 3: shape << QPoint(l + h, bo) << QPoint(l, t); break;
    default: break;
    }
    switch (m_lineEnd2) {
    case 0: shape << QPoint(r, t) << QPoint(r, bo); break;
    case 1: shape << QPoint(r - h2, t) << QPoint(r, t + h2) << QPoint(r - h2, bo); break;
    case 2: shape << QPoint(r - h, t) << QPoint(r, bo); break;
    case 3: shape << QPoint(r, t) << QPoint(r - h, bo); break;
    default: break;
    }
    return shape;
}

void GridDrawHorGrid::spanAcross(const QRectF &region, const QPointF &at)
{
    m_points << QPointF(region.x(), at.y()) << QPointF(region.x() + region.width(), at.y());
}
