#ifndef GRIDDRAWGRID_H
#define GRIDDRAWGRID_H

#include "griddraw.h"

#include <QPolygon>

// A straight bar between two points, with a width and a cut at each end,
// filled with its part picture stretched along it. Horizontal bars measure
// their width in canvas heights, vertical ones in canvas widths.
class GridDrawGrid : public GridDraw
{
public:
    GridDrawGrid();

    bool fromMap(const QVariantMap &map) override;
    void paint(QPainter *painter, const QRect &canvas, bool useSaved) override;
    void paintHandles(QPainter *painter, const QRect &canvas, bool primary) override;
    int hitTest(const QRect &canvas, const QPoint &p) override;
    int menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes) override;
    void collectGuideX(const QRect &canvas, QList<int> &xs) override;
    void collectGuideY(const QRect &canvas, QList<int> &ys) override;
    void collectCorners(const QRect &canvas, QList<QPoint> &corners) override;
    bool liesIn(const QRectF &r) override;
    int askWidth(int canvasWidth, int canvasHeight) override;
    int askSetsIndex() override;
    void setSetsIndex(int index) override;
    void setLineEnds(int end1, int end2) override;
    bool editEnds(int *end1, int *end2) override;
    QVariantMap toMap(const QRectF &frame) override;

    virtual int widthPixels(int canvasWidth, int canvasHeight) const = 0;
    virtual QPolygon outline(const QRect &canvas, bool useSaved) const = 0;
    virtual QRect barRect(const QRect &canvas, bool useSaved) const = 0;
    virtual void spanAcross(const QRectF &region, const QPointF &at) = 0;

protected:
    virtual bool isHorizontalBar() const = 0;
    // The frame side the stored width is measured in.
    virtual double frameSide(const QRectF &frame) const = 0;
    static int swappedCut(int code);
};

#endif // GRIDDRAWGRID_H
