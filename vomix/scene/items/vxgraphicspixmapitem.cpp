/*
 * Draws a picture item and, while dragging is enabled, a dashed frame over it; setMovable() sets
 * both the drag flag and the field paint() checks.
 */
#include "vxgraphicspixmapitem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

VXGraphicsPixmapItem::VXGraphicsPixmapItem()
    : QGraphicsPixmapItem(nullptr)
{
    // Above the text items, which sit at 1001, when both share a parent.
    setZValue(1002);
}

void VXGraphicsPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsPixmapItem::paint(painter, option, widget);
    if (m_movable)
        paintFrame(painter, option->exposedRect);
}

void VXGraphicsPixmapItem::setOriginalPixmap(const QPixmap &pixmap)
{
    setPixmap(pixmap);
}

void VXGraphicsPixmapItem::setItemScale(double scale)
{
    setScale(scale);
}

double VXGraphicsPixmapItem::itemScale() const
{
    return scale();
}

void VXGraphicsPixmapItem::setMovable(bool movable)
{
    // Fixed descriptions stay clickable: a hidden one opens on a click.
    GraphicsItemFlags flags = ItemIsSelectable | ItemIsFocusable;
    if (movable)
        flags |= ItemIsMovable;
    // Replaces the whole flag set, so leaving ItemIsMovable out is what ends dragging.
    setFlags(flags);
    m_movable = movable;
}

QRect VXGraphicsPixmapItem::frameRect(const QRectF &exposed)
{
    // Inset by half the 6-wide pen, so the stroke's outer edge meets the border: 100 x 80 gives 94
    // x 74 at (3, 3).
    return QRect(3, 3, int(exposed.width() - 6), int(exposed.height() - 6));
}

void VXGraphicsPixmapItem::paintFrame(QPainter *painter, const QRectF &exposed)
{
    painter->save();
    painter->setPen(QPen(QBrush(QColor(QStringLiteral("#ff4400"))), 6, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frameRect(exposed));
    painter->restore();
}
