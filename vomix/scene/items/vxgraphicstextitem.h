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

    // Wraps the text inside `area` (in its parent's coordinates) where it
    // would run past its right edge, and moves it in from an edge too close
    // to leave room for a line of a few words.
    void fitWithin(const QRectF &area);
    // fitWithin() the picture it stands on, if any.
    void fitWithinParent();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    bool m_movable = false;
    bool m_fitting = false;
};

#endif // VXGRAPHICSTEXTITEM_H
