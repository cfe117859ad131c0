#ifndef VXGRAPHICSTEXTITEM_H
#define VXGRAPHICSTEXTITEM_H

#include <QGraphicsTextItem>

// A description text laid over a product picture, framed while movable.
class VXGraphicsTextItem : public QGraphicsTextItem
{
public:
    enum { Type = QGraphicsItem::UserType + 6 };

    VXGraphicsTextItem();

    int type() const override { return Type; }
    // While movable, the frame's band round the text belongs to the item.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void setMovable(bool movable);
    bool isMovable() const { return m_movable; }

private:
    bool m_movable = false;
};

#endif // VXGRAPHICSTEXTITEM_H
