/*
 * Joins single curves into one area: it closes the ring, keeps neighbouring curves together while
 * a joint is dragged, and finds what lies under a point. hitTest picks the active segment and
 * handle, which movePoint then drags, so it has to run first. After finish the first segment
 * stands for the whole area.
 */
#include "beziergroup.h"

#include "bezieritem.h"

#include <QLineF>
#include <QPolygonF>

BezierGroup::BezierGroup() = default;

void BezierGroup::addSegment(BezierItem *item)
{
    m_outlinePoints << item->startPoint() << item->controlPoint1();
    m_items << item;
}

QList<QPointF> BezierGroup::outline()
{
    m_outlinePoints.clear();
    for (BezierItem *item : qAsConst(m_items))
        m_outlinePoints << item->startPoint() << item->controlPoint1();
    return m_outlinePoints;
}

bool BezierGroup::tryClose()
{
    if (m_items.isEmpty())
        return false;
    BezierItem *first = m_items.first();
    BezierItem *last = m_items.last();
    // The gap must be under 15: an offset of (9, 12) is exactly 15 and stays open, while (9, 11)
    // snaps the last end onto the first start.
    if (QLineF(first->startPoint(), last->endPoint()).length() < CloseDistance) {
        first->setName(m_name);
        last->setEndPoint(first->startPoint());
        return true;
    }
    return false;
}

void BezierGroup::finish()
{
    if (m_items.isEmpty())
        return;
    BezierItem *first = m_items.first();
    first->setScaleFactor(m_scale);
    first->setArea(this, outline());
}

void BezierGroup::moveBy(double dx, double dy)
{
    for (BezierItem *item : qAsConst(m_items))
        item->shiftBy(dx, dy);
}

void BezierGroup::movePoint(const QPointF &scenePoint)
{
    const int d = m_items.indexOf(m_activeItem);
    if (d < 0)
        return;
    m_activeItem->dragHandle(scenePoint);
    const int last = m_items.size() - 1;
    // A joint belongs to two segments. With three, dragging the start of segment 0 also moves the
    // end of segment 2, because the neighbour index wraps round.
    if (m_activeHandle == 0) {
        BezierItem *previous = m_items.at(d == 0 ? last : d - 1);
        previous->setActiveHandle(1);
        previous->dragHandle(scenePoint);
    } else if (m_activeHandle == 1) {
        BezierItem *next = m_items.at(d == last ? 0 : d + 1);
        next->setActiveHandle(0);
        next->dragHandle(scenePoint);
    }
}

int BezierGroup::hitTest(const QPointF &p)
{
    m_outlinePoints.clear();
    for (BezierItem *item : qAsConst(m_items)) {
        const int handle = item->handleAt(p);
        if (handle >= 0) {
            m_activeItem = item;
            m_activeHandle = handle;
            return handle;
        }
        m_outlinePoints << item->startPoint() << item->controlPoint1();
    }
    // 0 to 2 name a handle, 3 means inside, -1 outside.
    return QPolygonF(m_outlinePoints.toVector()).containsPoint(p, Qt::OddEvenFill) ? 3 : -1;
}

void BezierGroup::setSolidOutline(bool on)
{
    for (BezierItem *item : qAsConst(m_items))
        item->setSolid(on);
}
