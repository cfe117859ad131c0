/*
 * Shows a group as a dash-dot frame and lets a lock flag decide whether it can be picked and which
 * menu code it offers.
 */
#include "griddrawgroup.h"

#include <QPainter>
#include <QPolygon>

GridDrawGroup::GridDrawGroup()
{
    m_storedTypeEx = 7;
}

bool GridDrawGroup::fromMap(const QVariantMap &map)
{
    const bool named = GridDrawFlat::fromMap(map);
    m_storedTypeEx = 7;
    return named;
}

void GridDrawGroup::paint(QPainter *painter, const QRect &canvas, bool useSaved)
{
    QVector<QPoint> c = toPixels(canvas, useSaved);
    if (c.isEmpty())
        return;
    painter->save();
    painter->setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    // A polyline does not close itself, so the first corner is repeated.
    c << c.first();
    painter->drawPolyline(QPolygon(c));
    // Restored first, so the handles are not drawn with the dashed pen.
    painter->restore();
    if (m_locked)
        paintHandles(painter, canvas, false);
}

int GridDrawGroup::hitTest(const QRect &canvas, const QPoint &p)
{
    return m_locked ? 0 : GridDrawFlat::hitTest(canvas, p);
}

void GridDrawGroup::groupMenuCommands(QList<int> &codes)
{
    const int code = m_locked ? 5 : 4;
    if (!codes.contains(code))
        codes << code;
}
