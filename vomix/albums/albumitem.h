/*
 * Holds the shape, the product binding and the display state of one clickable area. The moving
 * methods keep the cached path in step with the points, while the product id, the name and the
 * outline flag are plain values set from outside.
 */
#ifndef ALBUMITEM_H
#define ALBUMITEM_H

#include <QGraphicsObject>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>

// One hot area of an album picture: an axis-aligned rectangle bound to a
// product. Its points are scene coordinates (the item stays at (0, 0)) and
// are always kept top-left, top-right, bottom-right, bottom-left.
class AlbumItem : public QGraphicsObject
{
    Q_OBJECT

public:
    // A type number of its own lets qgraphicsitem_cast tell these items from other kinds.
    enum { Type = QGraphicsItem::UserType + 21 };
    enum Hit { Miss, Corner, Inside };

    explicit AlbumItem(const QList<QPointF> &points, QGraphicsItem *parent = nullptr);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void updatePath();
    void normalizeRect();
    // Not const: a corner or inside hit changes cornerIndex(), while a miss leaves it as it was.
    Hit hitTest(const QPointF &scenePos);
    void translate(qreal dx, qreal dy);
    void moveCorner(const QPointF &scenePos);
    void startCornerDrag();

    // Hides QGraphicsItem::setScale(): it sizes the outline, the handles and the hit reach, not
    // the item.
    void setScale(float scale);
    float scale() const { return m_scale; }
    // Schedules no repaint, so the caller has to call update().
    void setOutlined(bool on) { m_outlined = on; }
    bool isOutlined() const { return m_outlined; }
    bool isHovered() const { return m_hovered; }
    int cornerIndex() const { return m_cornerIndex; }

    QList<QPointF> points() const { return m_points; }
    QString productId() const { return m_productId; }
    QString name() const { return m_name; }
    void setProductId(const QString &id) { m_productId = id; }
    void setName(const QString &name) { m_name = name; }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    QList<QPointF> m_points;
    QPainterPath m_path;
    QString m_productId;
    QString m_name;
    float m_scale = 1;
    bool m_outlined = false;
    bool m_hovered = false;
    int m_cornerIndex = -1;
};

#endif // ALBUMITEM_H
