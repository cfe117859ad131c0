#ifndef RECT_H
#define RECT_H

#include <QGraphicsRectItem>
#include <QPointF>
#include <QString>

// A rectangle between two corner points that its scene moves and hit-tests
// itself. Outlined, it is the area editor's rectangle with four corner
// handles; otherwise a filled cyan marker. The item stays at the scene
// origin, so its points are scene points.
class Rect : public QGraphicsRectItem
{
public:
    Rect();
    Rect(const QPointF &start, const QPointF &end);
    ~Rect() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }
    QString name() const { return m_name; }
    int activeCorner() const { return m_activeCorner; }
    bool isPressed() const { return m_pressed; }
    bool isOutlined() const { return m_outlined; }

    // Moves the first corner; the rectangle follows with the next setEndPoint.
    void setStartPoint(const QPointF &point);
    void setEndPoint(const QPointF &point);
    void setActiveCorner(int corner) { m_activeCorner = corner; }
    void setPressed(bool pressed) { m_pressed = pressed; }
    void setOutlined(bool outlined) { m_outlined = outlined; }
    void setName(const QString &name);
    // Keeps the pen one view pixel wide at the view's zoom.
    void setScaleFactor(float zoom);

    // 1 start, 2 (end.x, start.y), 3 end, 4 (start.x, end.y), 0 none: the
    // 10 x 10 handle square that holds the point, kept as the active corner.
    int cornerAt(const QPointF &point);
    // Whether the point lies in the rectangle, kept as the pressed flag.
    bool containsPoint(const QPointF &point);

protected:
    // The scenes move the rectangle by its points, never by dragging.
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void init();
    QRectF span() const;

    bool m_outlined = false;
    bool m_pressed = false;
    QPointF m_start;
    QPointF m_end;
    int m_activeCorner = 0;
    float m_penScale = 1.0f;
    QString m_name;
};

#endif // RECT_H
