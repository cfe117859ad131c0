/*
 * Swaps one item between a marker and its description picture: gaining focus installs the stored
 * picture and scale, losing it brings back the marker at scale 1.
 */
#include "vxhiddengraphicspixmapitem.h"

#include <QStyleOptionGraphicsItem>

VXHiddenGraphicsPixmapItem::VXHiddenGraphicsPixmapItem()
    : m_marker(QStringLiteral(":/images/red_point.png"))
{
    // Sets ItemIsFocusable, without which the focus events that switch modes would not arrive.
    setMovable(false);
    resetPixmap();
}

void VXHiddenGraphicsPixmapItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (isScalable())
        VXGraphicsPixmapItem::paint(painter, option, widget);
    else
        QGraphicsPixmapItem::paint(painter, option, widget);
}

void VXHiddenGraphicsPixmapItem::setOriginalPixmap(const QPixmap &pixmap)
{
    // The marker stays until the next focus.
    m_description = pixmap;
}

void VXHiddenGraphicsPixmapItem::setItemScale(double scale)
{
    m_storedScale = scale;
    // A scale of 2 set while the marker shows is only stored; focusInEvent() applies it later.
    setScale(m_mode == 1 ? scale : 1.0);
}

void VXHiddenGraphicsPixmapItem::resetPixmap()
{
    m_mode = 0;
    setPixmap(QPixmap::fromImage(m_marker));
    setScale(1.0);
}

void VXHiddenGraphicsPixmapItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsPixmapItem::focusInEvent(event);
    m_mode = 1;
    setPixmap(m_description);
    setScale(m_storedScale);
}

void VXHiddenGraphicsPixmapItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsPixmapItem::focusOutEvent(event);
    resetPixmap();
}
