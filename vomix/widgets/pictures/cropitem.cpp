/*
 * Holds the four corners of a crop frame, draws a dashed outline with a dot on each corner, and
 * tells which corner or area a point hits. It handles no mouse input itself: CropScene hit-tests
 * with cornerAt and insideFrame, then calls dragCorner or moveBy. The corners are the master data;
 * rebuildPath derives the path from them after each change, and boundingRect and paint rely on
 * that path being current.
 */
#include "cropitem.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

CropItem::CropItem(const QPointF &corner, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , m_corners({corner, corner, corner, corner})
{
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsFocusable, true);
    setFlag(ItemIsMovable, false);
    rebuildPath();
}

void CropItem::setViewScale(float scale)
{
    prepareGeometryChange(); // the corner dots grow and shrink with it
    m_viewScale = scale;
}

void CropItem::setGrabbedCorner(int index)
{
    m_grabbed = index;
    update();
}

int CropItem::cornerAt(const QPointF &point) const
{
    // The grab radius is 15 screen pixels turned into item units: at a scale of 0.5 it becomes 30
    // units, so a corner is as easy to hit at any zoom.
    const int radius = int(15 / m_viewScale);
    for (int i = 0; i < m_corners.size(); ++i) {
        const int dx = int(point.x() - m_corners.at(i).x());
        const int dy = int(point.y() - m_corners.at(i).y());
        if (dx > -radius && dx < radius && dy > -radius && dy < radius)
            return i;
    }
    return -1;
}

bool CropItem::insideFrame(const QPointF &point) const
{
    return QPolygonF(QVector<QPointF>(m_corners.begin(), m_corners.end())).containsPoint(point, Qt::OddEvenFill);
}

void CropItem::dragCorner(int index, const QPointF &point, bool free)
{
    if (index < 0 || index > 3)
        return;
    prepareGeometryChange();
    const QPointF delta = point - m_corners.at(index);
    m_corners[index] += delta;
    // A new frame has all corners at one point, say (0, 0). Dragging corner 2 to (10, 5) then also
    // takes corner 1 to (10, 0) and corner 3 to (0, 5), which opens a rectangle.
    if (!free) {
        // Each corner shares its horizontal edge with one neighbour and its
        // vertical edge with the other.
        switch (index) {
        case 0:
            m_corners[1].ry() += delta.y();
            m_corners[3].rx() += delta.x();
            break;
        case 1:
            m_corners[0].ry() += delta.y();
            m_corners[2].rx() += delta.x();
            break;
        case 2:
            m_corners[1].rx() += delta.x();
            m_corners[3].ry() += delta.y();
            break;
        case 3:
            m_corners[2].ry() += delta.y();
            m_corners[0].rx() += delta.x();
            break;
        }
    }
    rebuildPath();
}

// Shifts the corners and leaves pos() alone, unlike QGraphicsItem::moveBy, which this hides. Item
// co-ordinates so stay equal to scene co-ordinates, as CropScene::cutOut needs.
void CropItem::moveBy(const QPointF &delta)
{
    prepareGeometryChange();
    for (QPointF &corner : m_corners)
        corner += delta;
    rebuildPath();
}

void CropItem::rebuildPath()
{
    m_path = QPainterPath();
    m_path.moveTo(m_corners.at(0));
    m_path.lineTo(m_corners.at(1));
    m_path.lineTo(m_corners.at(2));
    m_path.lineTo(m_corners.at(3));
    m_path.closeSubpath();
    update();
}

QRectF CropItem::boundingRect() const
{
    // All four corners, with room for the corner dots: a free corner can
    // leave the rectangle of corners 0 and 2, and a frame drawn up or to the
    // left turns that rectangle inside out.
    const qreal margin = qMax(1, int(30 / m_viewScale)) / 2.0 + 1;
    return m_path.boundingRect().adjusted(-margin, -margin, margin, margin);
}

void CropItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_corners.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Dividing by the scale keeps the line equally thick on screen; above a scale of 3 the width
    // truncates to 0, which Qt draws one pixel wide.
    painter->setPen(QPen(Qt::red, int(3 / m_viewScale), Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(m_path);

    const int dot = int(30 / m_viewScale);
    for (int i = 0; i < m_corners.size(); ++i) {
        const QColor colour = i == m_grabbed ? QColor(0, 0, 255, 120) : QColor(0, 255, 0, 120);
        painter->setPen(QPen(colour, dot));
        painter->drawPoint(m_corners.at(i));
    }
}
