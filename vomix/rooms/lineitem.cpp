/*
 * Draws one side with its two end handles and finds which part of it a point hits. Setters that
 * move an end go through pointsChanged(), which refreshes the cached extents behind
 * boundingRect(). Widths are divided by the zoom, so line and handles keep their size on screen as
 * the view is scaled. handleAt() is more than a query: its answer also sets how the next paint
 * looks.
 */
#include "lineitem.h"

#include "plaintext.h"

#include <QPainter>

#include <algorithm>

namespace {

bool lineBoxHolds(const QRectF &r, const QPointF &p)
{
    return p.x() >= r.left() && p.x() <= r.right() && p.y() >= r.top() && p.y() <= r.bottom();
}

} // namespace

LineItem::LineItem(const QPointF &start, const QPointF &end)
    : m_start(start)
    , m_end(end)
{
    pointsChanged();
}

LineItem::~LineItem() = default;

void LineItem::pointsChanged()
{
    // Has to come before the extents change, so the scene can still drop the old bounds from its
    // index.
    prepareGeometryChange();
    m_minX = std::min(m_start.x(), m_end.x());
    m_maxX = std::max(m_start.x(), m_end.x());
    m_minY = std::min(m_start.y(), m_end.y());
    m_maxY = std::max(m_start.y(), m_end.y());
    update();
}

// A handle reaches 2.5 pen scales from its point, within the margin of 3 plus 1: at zoom 2 that is
// 1.25 against 2.5.
QRectF LineItem::boundingRect() const
{
    // grown by the end handles: a level side would otherwise have no
    // height and never be painted
    const qreal margin = 3 * m_penScale + 1;
    return QRectF(QPointF(m_minX, m_minY), QPointF(m_maxX, m_maxY)).adjusted(-margin, -margin, margin, margin);
}

void LineItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen pen(m_red ? Qt::red : Qt::green);
    pen.setStyle(m_dashed ? Qt::DashDotLine : Qt::SolidLine);
    pen.setWidthF(m_penScale);
    painter->setPen(pen);
    painter->drawLine(m_start, m_end);

    // The pen is reused, so the dash pattern must go before the handles are drawn.
    pen.setStyle(Qt::SolidLine);
    pen.setWidthF(5 * m_penScale);
    pen.setColor(m_activeEnd == 0 ? Qt::blue : Qt::cyan);
    painter->setPen(pen);
    painter->drawPoint(m_start);
    pen.setColor(m_activeEnd == 1 ? Qt::blue : Qt::cyan);
    painter->setPen(pen);
    painter->drawPoint(m_end);
}

void LineItem::setStartPoint(const QPointF &point)
{
    m_start = point;
    pointsChanged();
}

void LineItem::setEndPoint(const QPointF &point)
{
    m_end = point;
    pointsChanged();
}

void LineItem::shiftBy(double dx, double dy)
{
    m_start += QPointF(dx, dy);
    m_end += QPointF(dx, dy);
    pointsChanged();
}

void LineItem::setRed(bool red)
{
    m_red = red;
    update();
}

void LineItem::setActiveEnd(int end)
{
    m_activeEnd = end;
    update();
}

void LineItem::setName(const QString &name)
{
    m_name = name;
    setToolTip(PlainText::toolTip(name));
}

void LineItem::setScaleFactor(float zoom)
{
    // The margin in boundingRect() depends on the pen scale, so this is a geometry change too.
    // zoom must not be 0.
    prepareGeometryChange();
    m_penScale = 1.0f / zoom;
    update();
}

int LineItem::handleAt(const QPointF &point)
{
    // In scene units, not scaled by the zoom. The start handle is tried first and wins where the
    // two overlap; with the start at (0, 0), the point (5, 0) still hits it and (6, 0) does not.
    const QSizeF square(10, 10);
    int hit = -1;
    if (lineBoxHolds(QRectF(m_start - QPointF(5, 5), square), point))
        hit = 0;
    else if (lineBoxHolds(QRectF(m_end - QPointF(5, 5), square), point))
        hit = 1;
    else if (lineBoxHolds(QRectF(m_start - QPointF(10, 10), m_end + QPointF(10, 10)).normalized(), point))
        hit = 2;
    // A hit of 2 is kept as well; paint() then finds neither end active and draws both handles
    // cyan.
    m_activeEnd = hit;
    m_dashed = hit == -1;
    update();
    return hit;
}
