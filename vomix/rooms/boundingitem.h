#ifndef BOUNDINGITEM_H
#define BOUNDINGITEM_H

#include <QGraphicsObject>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>

// The frame laid over a selected region: the region's outline, four corner
// handles, and the flag picture warped in perspective onto the handles and
// clipped to the region, so the user sees how a material will lie in it.
// The item stays at the scene origin.
class BoundingItem : public QGraphicsObject
{
    Q_OBJECT

public:
    BoundingItem();
    ~BoundingItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // With `rebuildHandles` the handles become the outline's four corners.
    void setPolygon(const QList<QPointF> &polygon, bool rebuildHandles);
    QList<QPointF> polygon() const { return m_polygon; }
    void setPoints(const QList<QPointF> &handles);
    // The handles, as the editor stores them for the region's frame.
    QList<QPointF> points() const { return m_handles; }
    // Puts back an outline and handles read earlier, in their order.
    void restore(const QList<QPointF> &polygon, const QList<QPointF> &handles);
    int activeIndex() const { return m_activeIndex; }
    QImage flag() const { return m_flag; }

    void shiftBy(double dx, double dy);
    // A handle within 20 units (kept active), -1 inside the handles'
    // quadrilateral (none active), -2 outside.
    int pointIndexAt(const QPointF &scenePoint);
    // Needs an active handle (pointIndexAt found one).
    void moveActivePoint(const QPointF &scenePoint);
    void refresh();

private:
    QList<QPointF> m_handles;
    QList<QPointF> m_polygon;
    QPointF m_box[2];
    QPointF m_handleBox[2];
    QImage m_flag;
    QPainterPath m_outline;
    int m_activeIndex = -1;
};

#endif // BOUNDINGITEM_H
