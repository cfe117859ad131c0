/*
 * Draws one rectangular area of an album picture, tells which part of it a scene point hits, and
 * reshapes it while it is dragged. The corner list is the state the geometry comes from:
 * translate() and moveCorner() alter it and then call updatePath(), which orders the corners and
 * rebuilds the path that shape() and paint() use. hitTest() stores the corner it found and
 * moveCorner() drags that one, so a corner drag needs hitTest() or startCornerDrag() first.
 */
#include "albumitem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

AlbumItem::AlbumItem(const QList<QPointF> &points, QGraphicsItem *parent)
    : QGraphicsObject(parent), m_points(points)
{
    setFlag(ItemIsSelectable);
    setFlag(ItemIsFocusable);
    setAcceptHoverEvents(true);
    updatePath();
}

QRectF AlbumItem::boundingRect() const
{
    if (m_points.size() < 3)
        return m_points.isEmpty() ? QRectF() : QRectF(m_points.first(), m_points.last());
    return QRectF(m_points.at(0), m_points.at(2));
}

QPainterPath AlbumItem::shape() const
{
    return m_path;
}

void AlbumItem::normalizeRect()
{
    if (m_points.isEmpty())
        return;
    // The list is replaced by its bounding box, clockwise from the top left: (5,9) and (1,2)
    // become (1,2), (5,2), (5,9), (1,9).
    qreal minX = m_points.first().x(), maxX = minX;
    qreal minY = m_points.first().y(), maxY = minY;
    for (const QPointF &p : qAsConst(m_points)) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    m_points = { QPointF(minX, minY), QPointF(maxX, minY), QPointF(maxX, maxY), QPointF(minX, maxY) };
}

void AlbumItem::updatePath()
{
    prepareGeometryChange();
    normalizeRect();
    m_path = QPainterPath();
    if (!m_points.isEmpty()) {
        m_path.moveTo(m_points.first());
        for (int i = 1; i < m_points.size(); ++i)
            m_path.lineTo(m_points.at(i));
        if (m_points.size() > 2)
            m_path.closeSubpath();
    }
    update();
}

AlbumItem::Hit AlbumItem::hitTest(const QPointF &scenePos)
{
    if (m_points.isEmpty())
        return Miss;
    const QPointF p = mapFromScene(scenePos);
    // Dividing by the scale keeps the reach steady on screen: 15 units at scale 1, 30 at 0.5.
    // Corners are tried before the inside, since a point near a corner may lie within the
    // rectangle too.
    const int tolerance = int(15 / m_scale);
    for (int i = 0; i < m_points.size(); ++i) {
        const int dx = int(p.x() - m_points.at(i).x());
        const int dy = int(p.y() - m_points.at(i).y());
        if (-tolerance < dx && dx < tolerance && -tolerance < dy && dy < tolerance) {
            m_cornerIndex = i;
            return Corner;
        }
    }
    if (QPolygonF(m_points.toVector()).containsPoint(p, Qt::OddEvenFill)) {
        m_cornerIndex = -1;
        return Inside;
    }
    return Miss;
}

void AlbumItem::translate(qreal dx, qreal dy)
{
    for (QPointF &p : m_points)
        p += QPointF(dx, dy);
    updatePath();
}

void AlbumItem::moveCorner(const QPointF &scenePos)
{
    if (m_cornerIndex < 0 || m_cornerIndex >= m_points.size() || m_points.size() < 4)
        return;
    const QPointF p = mapFromScene(scenePos);
    const QPointF d = p - m_points.at(m_cornerIndex);
    const QPointF horizontal(d.x(), 0);
    const QPointF vertical(0, d.y());
    // The corner opposite the dragged one stays put and the two neighbours follow on one axis
    // each. In a rectangle from (0,0) to (10,10) with corner 2 dragged to (15,12), d is (5,2):
    // corner 1 goes to (15,0) and corner 3 to (0,12).
    switch (m_cornerIndex) {
    case 0:
        m_points[0] += d;
        m_points[1] += vertical;
        m_points[3] += horizontal;
        break;
    case 1:
        m_points[0] += vertical;
        m_points[1] += d;
        m_points[2] += horizontal;
        break;
    case 2:
        m_points[1] += horizontal;
        m_points[2] += d;
        m_points[3] += vertical;
        break;
    default:
        m_points[3] += d;
        m_points[2] += vertical;
        m_points[0] += horizontal;
        break;
    }
    updatePath();
}

void AlbumItem::startCornerDrag()
{
    m_cornerIndex = 2;
    m_outlined = true;
}

void AlbumItem::setScale(float scale)
{
    // paint() and hitTest() divide by this value, so zero and negative scales become 1.
    m_scale = scale > 0 ? scale : 1;
    update();
}

void AlbumItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_outlined && !m_points.isEmpty()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        QPen pen(QColor("red"));
        pen.setWidth(int(3 / m_scale));
        pen.setStyle(Qt::DashLine);
        painter->setPen(pen);
        painter->drawPath(m_path);
        pen.setStyle(Qt::SolidLine);
        // A point drawn with a wide pen serves as the handle. Its width is about twice the reach
        // of hitTest(), so the handle shows where a corner can be grabbed.
        pen.setWidth(int(30 / m_scale));
        for (int i = 0; i < m_points.size(); ++i) {
            pen.setColor(i == m_cornerIndex ? QColor(0, 0, 255, 120) : QColor(0, 255, 0, 120));
            painter->setPen(pen);
            painter->drawPoint(m_points.at(i));
        }
    }
    if (m_hovered)
        painter->fillPath(m_path, QColor(0, 0, 0, 100));
}

void AlbumItem::hoverEnterEvent(QGraphicsSceneHoverEvent *event)
{
    // Override cursors stack, so each one set here needs its own restore.
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
    m_hovered = true;
    update();
    QGraphicsObject::hoverEnterEvent(event);
}

void AlbumItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGuiApplication::restoreOverrideCursor();
    m_hovered = false;
    update();
    QGraphicsObject::hoverLeaveEvent(event);
}
