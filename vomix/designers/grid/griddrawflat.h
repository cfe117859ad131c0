#ifndef GRIDDRAWFLAT_H
#define GRIDDRAWFLAT_H

#include "griddraw.h"

// A four-corner item: while drawn, the start and the current corner; once
// complete, the corners top-left, top-right, bottom-right, bottom-left.
// Handles: corner k is 2 + 2k, the middle of the edge after it 3 + 2k.
class GridDrawFlat : public GridDraw
{
public:
    bool addPoint(const QPointF &p) override;
    void paintHandles(QPainter *painter, const QRect &canvas, bool primary) override;
    int hitTest(const QRect &canvas, const QPoint &p) override;
    void mirrorHorizontal(const QRectF &frame) override;
    void mirrorVertical(const QRectF &frame) override;
    void collectGuideX(const QRect &canvas, QList<int> &xs) override;
    void collectGuideY(const QRect &canvas, QList<int> &ys) override;
    void collectCorners(const QRect &canvas, QList<QPoint> &corners) override;
    bool liesIn(const QRectF &r) override;
    void drag(int handle, const QPointF &delta, const QSize &canvas) override;
    QVector<QPoint> toPixels(const QRect &canvas, bool useSaved) const override;

protected:
    static QList<QPointF> cornersOf(const QPointF &a, const QPointF &b);
};

#endif // GRIDDRAWFLAT_H
