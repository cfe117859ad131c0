/*
 * Declares a graphics item that keeps one cubic curve as a start point, an end point and two
 * control points, beside a second path for a whole area and the pictures that belong to it.
 * Getters hand out copies of this state, while setters and public slots are the ways in for
 * changes. The curve's own path is held apart from the area's, and the plain material apart from
 * its rendered form.
 */
#ifndef BEZIERITEM_H
#define BEZIERITEM_H

#include <QGraphicsObject>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>

// Named by pointer alone in setArea, so a forward declaration is enough here.
class BezierGroup;

// One cubic segment of a curved area in the composition editor. The first
// segment of a closed group carries the whole area's path and shows the
// area's material clipped to it.
class BezierItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit BezierItem(const QPointF &p);
    ~BezierItem() override;

    // Qt finds and repaints the item by this rectangle, so it has to enclose all that paint draws
    // and must not change without prepareGeometryChange.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // These return by value. QPainterPath, QString and QPixmap are implicitly shared, so a copy is
    // cheap and later changes to the item do not reach it.
    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }
    QPointF controlPoint1() const { return m_control1; }
    QPointF controlPoint2() const { return m_control2; }
    QPainterPath path() const { return m_curvePath; }
    QPainterPath areaPath() const { return m_areaPath; }
    QString name() const { return m_name; }
    int activeHandle() const { return m_activeHandle; }
    int bomId() const { return m_bomId; }
    bool isSolid() const { return m_solid; }
    bool isStretched() const { return m_stretch; }
    int rotation() const { return m_rotation; }
    bool horiState() const { return m_mirrorH; }
    bool vertiState() const { return m_mirrorV; }
    QPixmap renderedPixmap() const { return m_rendered; }
    QPixmap material() const { return m_material; }

    void setEndPoint(const QPointF &p);
    void setControlPoint1(const QPointF &p);
    void setControlPoint2(const QPointF &p);
    void updatePath();
    void shiftBy(double dx, double dy);
    int handleAt(const QPointF &p);
    void dragHandle(const QPointF &scenePoint);
    void setActiveHandle(int handle);
    void setOutlineVisible(bool on);
    void setSolid(bool on);
    void setScaleFactor(float zoom);
    void setName(const QString &name);
    void setArea(BezierGroup *group, const QList<QPointF> &outline);
    void applyBom(int bomId);
    void renderMaterial();

signals:
    void sChangeName(QString oldName, QString newName);

public slots:
    void horiChange(int state);
    void vertiChange(int state);
    void typeChange(int type);
    void doRotate();
    void doClear();

protected:
    // Qt delivers these events only while the item accepts drops.
    void dragEnterEvent(QGraphicsSceneDragDropEvent *event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent *event) override;
    void dropEvent(QGraphicsSceneDragDropEvent *event) override;

private:
    QRectF materialBox() const;

    QPointF m_start;
    QPointF m_end;
    QPointF m_control1;
    QPointF m_control2;
    double m_minX = 0;
    double m_minY = 0;
    double m_maxX = 0;
    double m_maxY = 0;
    float m_penScale = 1.0f;
    int m_activeHandle = -1;
    int m_bomId = 0;
    QPainterPath m_curvePath;
    QPainterPath m_areaPath;
    QString m_name;
    bool m_solid = true;
    bool m_mirrorV = false;
    bool m_mirrorH = false;
    bool m_stretch = false;
    bool m_outlineVisible = false;
    bool m_dragHover = false;
    int m_rotation = 0;
    // QPixmap belongs to the GUI thread, so both pictures have to be made and replaced there.
    QPixmap m_rendered;
    QPixmap m_material;
};

#endif // BEZIERITEM_H
