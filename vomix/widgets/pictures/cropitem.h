#ifndef CROPITEM_H
#define CROPITEM_H

#include <QGraphicsObject>
#include <QList>
#include <QPainterPath>
#include <QPointF>

// The four-cornered frame of the crop editor: corners top-left, top-right,
// bottom-right, bottom-left, joined by a closed path. Dragging a corner keeps
// the frame rectangle-like unless the caller asks for a free corner.
class CropItem : public QGraphicsObject
{
    Q_OBJECT

public:
    // All four corners start at `corner`.
    explicit CropItem(const QPointF &corner, QGraphicsItem *parent = nullptr);

    void setViewScale(float scale);
    float viewScale() const { return m_viewScale; }

    QList<QPointF> corners() const { return m_corners; }
    QPainterPath path() const { return m_path; }

    int grabbedCorner() const { return m_grabbed; }
    void setGrabbedCorner(int index);

    // The corner within the grab radius of `point` (item co-ordinates), the
    // first of 0 to 3; -1 for none.
    int cornerAt(const QPointF &point) const;
    // Inside the frame's polygon, odd-even rule.
    bool insideFrame(const QPointF &point) const;

    // Drags corner `index` to `point`: alone when `free`, otherwise with its
    // two neighbours so that the edges through it stay straight.
    void dragCorner(int index, const QPointF &point, bool free);
    void moveBy(const QPointF &delta);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void rebuildPath();

    QList<QPointF> m_corners;
    QPainterPath m_path;
    float m_viewScale = 1.0f;
    int m_grabbed = -1;
};

#endif // CROPITEM_H
