/*
 * Holds the segments of one area together with its name, scale and current drag target. Segments
 * are added first, then tryClose joins the ends and finish hands the area to the first segment.
 */
#ifndef BEZIERGROUP_H
#define BEZIERGROUP_H

#include <QList>
#include <QPointF>
#include <QString>

class BezierItem;
class QGraphicsPixmapItem;

// The segments of one curved area, in drawing order. The segments belong to
// the scene; the group only keeps them together.
class BezierGroup
{
public:
    BezierGroup();

    void setBackgroundItem(QGraphicsPixmapItem *item) { m_background = item; }
    QGraphicsPixmapItem *backgroundItem() const { return m_background; }
    void setScale(float zoom) { m_scale = zoom; }
    void setName(const QString &name) { m_name = name; }
    QString name() const { return m_name; }

    void addSegment(BezierItem *item);
    QList<BezierItem *> items() const { return m_items; }
    QList<QPointF> outline();
    bool tryClose();
    void finish();
    void moveBy(double dx, double dy);
    void movePoint(const QPointF &scenePoint);
    int hitTest(const QPointF &p);
    void setSolidOutline(bool on);
    BezierItem *activeItem() const { return m_activeItem; }
    int activeHandle() const { return m_activeHandle; }

    static constexpr double CloseDistance = 15.0;

private:
    QList<BezierItem *> m_items;
    // Set by hitTest when a handle is hit; a hit inside the area or outside it leaves the last
    // target in place.
    BezierItem *m_activeItem = nullptr;
    QGraphicsPixmapItem *m_background = nullptr;
    // Scratch list, left partly filled when hitTest finds a handle; outline() rebuilds it.
    QList<QPointF> m_outlinePoints;
    QString m_name;
    int m_activeHandle = -1;
    float m_scale = 1.0f;
};

#endif // BEZIERGROUP_H
