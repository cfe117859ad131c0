#include "vxgraphicstextitem.h"

#include <QPainter>
#include <QPen>
#include <QTextDocument>
#include <QStyleOptionGraphicsItem>

namespace {

// As wide as the pictures' frame.
const qreal kFrameWidth = 6;

} // namespace

VXGraphicsTextItem::VXGraphicsTextItem()
    : QGraphicsTextItem(nullptr)
{
    setZValue(1001);
    // placed or moved on its picture, it wraps again inside it
    setFlag(ItemSendsGeometryChanges);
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
    GraphicsItemFlags flags = ItemIsSelectable | ItemIsFocusable | ItemSendsGeometryChanges;
    if (movable)
        flags |= ItemIsMovable;
    setFlags(flags);
    if (movable != m_movable)
        prepareGeometryChange();
    m_movable = movable;
}

void VXGraphicsTextItem::fitWithin(const QRectF &area)
{
    if (!area.isValid())
        return;
    if (m_fitting)
        return;
    m_fitting = true;
    setTextWidth(-1);
    const qreal natural = document()->size().width();
    if (pos().x() + natural > area.right()) {
        // a narrow column at the very edge reads worse than a text moved in
        const qreal least = qMin(natural, area.width() / 3);
        if (area.right() - pos().x() < least)
            setPos(qMax(area.left(), area.right() - least), pos().y());
        setTextWidth(area.right() - pos().x());
    }
    m_fitting = false;
}

void VXGraphicsTextItem::fitWithinParent()
{
    if (QGraphicsItem *picture = parentItem())
        fitWithin(picture->boundingRect());
}

QVariant VXGraphicsTextItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionHasChanged || change == ItemParentHasChanged)
        fitWithinParent();
    return QGraphicsTextItem::itemChange(change, value);
}
