#ifndef LINEITEM_H
#define LINEITEM_H

#include <QGraphicsLineItem>
#include <QPointF>
#include <QString>

// One straight side of an outline: red for a region, green for a shelter,
// dash-dot until its outline closes or while it is not hit, with handles at
// both ends. The item stays at the scene origin; its points are scene points.
class LineItem : public QGraphicsLineItem
{
public:
    LineItem(const QPointF &start, const QPointF &end);
    ~LineItem() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }
    QString name() const { return m_name; }
    bool isRed() const { return m_red; }
    bool isDashed() const { return m_dashed; }
    int activeEnd() const { return m_activeEnd; }

    void setStartPoint(const QPointF &point);
    void setEndPoint(const QPointF &point);
    void shiftBy(double dx, double dy);
    void setRed(bool red);
    void setDashed(bool dashed) { m_dashed = dashed; }
    // 0 start, 1 end; any other value draws no active handle.
    void setActiveEnd(int end);
    void setName(const QString &name);
    void setScaleFactor(float zoom);

    // 0 start handle, 1 end handle, 2 the side's box grown by 10, -1 none;
    // kept as the active end. A hit side is drawn solid.
    int handleAt(const QPointF &point);

private:
    void pointsChanged();

    QPointF m_start;
    QPointF m_end;
    QString m_name;
    bool m_red = true;
    bool m_dashed = true;
    int m_activeEnd = -1;
    double m_minX = 0;
    double m_minY = 0;
    double m_maxX = 0;
    double m_maxY = 0;
    float m_penScale = 1.0f;
};

#endif // LINEITEM_H
