#include "vxgraphicstextitem.h"

#include <QPainter>
#include <QPen>
#include <QStyleOptionGraphicsItem>

namespace {

// As wide as the pictures' frame.
const qreal kFrameWidth = 6;

} // namespace

VXGraphicsTextItem::VXGraphicsTextItem()
    : QGraphicsTextItem(nullptr)
{
    setZValue(1001);
}

QRectF VXGraphicsTextItem::boundingRect() const
{
    const QRectF text = QGraphicsTextItem::boundingRect();
    return m_movable ? text.adjusted(-kFrameWidth, -kFrameWidth, kFrameWidth, kFrameWidth) : text;
}

void VXGraphicsTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    QGraphicsTextItem::paint(painter, option, widget);
    if (!m_movable)
        return;
    // A frame drawn inside the text's own box covers the edges of large
    // letters, whose box has only a few pixels of margin: it goes round it.
    const qreal half = kFrameWidth / 2;
    painter->save();
    painter->setPen(QPen(QBrush(QColor(QStringLiteral("#ff4400"))), kFrameWidth, Qt::DashLine, Qt::FlatCap,
                         Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QGraphicsTextItem::boundingRect().adjusted(-half, -half, half, half));
    painter->restore();
}

void VXGraphicsTextItem::setMovable(bool movable)
{
    GraphicsItemFlags flags = ItemIsSelectable | ItemIsFocusable;
    if (movable)
        flags |= ItemIsMovable;
    setFlags(flags);
    if (movable != m_movable)
        prepareGeometryChange();
    m_movable = movable;
}
