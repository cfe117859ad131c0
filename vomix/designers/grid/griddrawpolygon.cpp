/*
 * Builds a polygon from clicks, paints it open or closed, and picks and nudges its vertices. The
 * last point is the one being placed, and m_closed switches painting from a polyline to a filled
 * shape.
 */
#include "griddrawpolygon.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

bool GridDrawPolygon::addPoint(const QPointF &p)
{
    if (!m_points.isEmpty())
        m_points.last() = p;
    if (m_points.size() <= 2)
        return false;
    const QPointF first = m_points.first();
    // Points are fractions of the canvas, so this asks for practically the same position, not one
    // a few pixels away.
    if (std::fabs(p.x() - first.x()) > 1e-12 || std::fabs(p.y() - first.y()) > 1e-12)
        return false;
    // Going backwards keeps the remaining indices valid after a removal. Vertex 0 is compared with
    // the last one, so A B C A becomes B C A, without the doubled closing point.
    for (int i = m_points.size() - 1; i >= 0 && m_points.size() > 1; --i) {
        const QPointF before = i > 0 ? m_points.at(i - 1) : m_points.last();
        if (std::fabs(m_points.at(i).x() - before.x()) < 1e-6 && std::fabs(m_points.at(i).y() - before.y()) < 1e-6)
            m_points.removeAt(i);
    }
    m_closed = true;
    return true;
}

bool GridDrawPolygon::fromMap(const QVariantMap &map)
{
    const bool named = GridDraw::fromMap(map);
    if (named)
        m_closed = true;
    return named;
}

void GridDrawPolygon::paint(QPainter *painter, const QRect &canvas, bool useSaved)
{
    const QPolygon outline(toPixels(canvas, useSaved));
    if (m_closed)
        painter->drawPolygon(outline, Qt::OddEvenFill);
    else
        painter->drawPolyline(outline);
}

void GridDrawPolygon::paintHandles(QPainter *painter, const QRect &canvas, bool)
{
    for (const QPoint &p : toPixels(canvas, false))
        drawHandle(painter, p);
}

int GridDrawPolygon::hitTest(const QRect &canvas, const QPoint &p)
{
    const QVector<QPoint> vertices = toPixels(canvas, false);
    // Vertices come before the interior, and the later one wins where two overlap.
    for (int k = vertices.size() - 1; k >= 0; --k) {
        if (nearPoint(p, vertices.at(k)))
            return 2 + k;
    }
    return QPolygon(vertices).containsPoint(p, Qt::OddEvenFill) ? 1 : 0;
}

void GridDrawPolygon::nudgeVertex(int handle, const QPointF &step)
{
    // Handle 2 is vertex 0. Handles without a vertex are ignored before anything is recorded.
    const int k = handle - 2;
    if (k < 0 || k >= m_points.size())
        return;
    recordValue(QStringLiteral("select_area"), outlineText(m_points));
    m_points[k] += step;
}

void GridDrawPolygon::nudgeUp(int handle, const QSize &canvas)
{
    if (handle == 1)
        GridDraw::nudgeUp(handle, canvas);
    else if (canvas.height() > 0)
        nudgeVertex(handle, QPointF(0, -1.0 / canvas.height()));
}

void GridDrawPolygon::nudgeDown(int handle, const QSize &canvas)
{
    if (handle == 1)
        GridDraw::nudgeDown(handle, canvas);
    else if (canvas.height() > 0)
        nudgeVertex(handle, QPointF(0, 1.0 / canvas.height()));
}

void GridDrawPolygon::nudgeLeft(int handle, const QSize &canvas)
{
    if (handle == 1)
        GridDraw::nudgeLeft(handle, canvas);
    else if (canvas.width() > 0)
        nudgeVertex(handle, QPointF(-1.0 / canvas.width(), 0));
}

void GridDrawPolygon::nudgeRight(int handle, const QSize &canvas)
{
    if (handle == 1)
        GridDraw::nudgeRight(handle, canvas);
    else if (canvas.width() > 0)
        nudgeVertex(handle, QPointF(1.0 / canvas.width(), 0));
}
