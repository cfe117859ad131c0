#ifndef GRIDDRAWTANGRID_H
#define GRIDDRAWTANGRID_H

#include "griddrawflat.h"

// A slanted bar: four corners filled with its part picture turned along
// the bar. The first end code is its direction, the second its end kind.
class GridDrawTanGrid : public GridDrawFlat
{
public:
    GridDrawTanGrid();

    int typeEx() const override { return 10; }
    void paint(QPainter *painter, const QRect &canvas, bool useSaved) override;
    QVariantMap toMap(const QRectF &frame) override;
    int menuCommands(int canvasWidth, int canvasHeight, QList<int> &codes) override;
    int askWidth(int canvasWidth, int canvasHeight) override;
    int askSetsIndex() override;
    void setSetsIndex(int index) override;
    void setLineEnds(int end1, int end2) override;
    void setWidth(int pixels, int canvasWidth, int canvasHeight) override;
    bool editEnds(int *end1, int *end2) override;

    // The width the width question proposes, in pixels.
    int proposedWidth(int canvasWidth, int canvasHeight) const;
    // Direction of the bar in degrees, from its canvas-space corners.
    static double barAngle(const QList<QPointF> &corners);
};

#endif // GRIDDRAWTANGRID_H
