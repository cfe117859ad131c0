/*
 * Keeps the text in the item throughout and lets focus decide, through m_mode, whether paint()
 * draws it or the marker.
 */
#include "vxhiddengraphicstextitem.h"

#include <QPainter>

VXHiddenGraphicsTextItem::VXHiddenGraphicsTextItem()
    : m_marker(QStringLiteral(":/images/red_point.png"))
{
    setMovable(false);
    resetPixmap();
}

void VXHiddenGraphicsTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    if (m_mode == 1)
        VXGraphicsTextItem::paint(painter, option, widget);
    else
        painter->drawPixmap(0, 0, m_marker);
}

void VXHiddenGraphicsTextItem::resetPixmap()
{
    m_mode = 0;
}

void VXHiddenGraphicsTextItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsTextItem::focusInEvent(event);
    m_mode = 1;
    // Neither the text nor the bounding rectangle changes with the mode, so the repaint is
    // requested explicitly.
    update();
}

void VXHiddenGraphicsTextItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsTextItem::focusOutEvent(event);
    m_mode = 0;
    update();
}
