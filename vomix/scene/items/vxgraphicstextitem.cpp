#include "vxgraphicstextitem.h"

#include "vxgraphicspixmapitem.h"

#include <QStyleOptionGraphicsItem>

VXGraphicsTextItem::VXGraphicsTextItem()
    : QGraphicsTextItem(nullptr)
{
    setZValue(1001);
}

void VXGraphicsTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsTextItem::paint(painter, option, widget);
    if (m_movable)
        VXGraphicsPixmapItem::paintFrame(painter, option->exposedRect);
}

void VXGraphicsTextItem::setMovable(bool movable)
{
    GraphicsItemFlags flags = ItemIsSelectable | ItemIsFocusable;
    if (movable)
        flags |= ItemIsMovable;
    setFlags(flags);
    m_movable = movable;
}
