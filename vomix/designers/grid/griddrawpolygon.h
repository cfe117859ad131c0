#ifndef GRIDDRAWPOLYGON_H
#define GRIDDRAWPOLYGON_H

#include "griddraw.h"

// A polygon drawn vertex by vertex; a click back on the first vertex
// closes it. Handle 2 + k is vertex k.
class GridDrawPolygon : public GridDraw
{
public:
    int typeEx() const override { return 3; }
    bool addPoint(const QPointF &p) override;
    bool fromMap(const QVariantMap &map) override;
    void paint(QPainter *painter, const QRect &canvas, bool useSaved) override;
    void paintHandles(QPainter *painter, const QRect &canvas, bool primary) override;
    int hitTest(const QRect &canvas, const QPoint &p) override;
    void nudgeUp(int handle, const QSize &canvas) override;
    void nudgeDown(int handle, const QSize &canvas) override;
    void nudgeLeft(int handle, const QSize &canvas) override;
    void nudgeRight(int handle, const QSize &canvas) override;

    bool isClosed() const { return m_closed; }

protected:
    void nudgeVertex(int handle, const QPointF &step);

    bool m_closed = false;
};

#endif // GRIDDRAWPOLYGON_H
