/*
 * Declares the upright grid bar with type code 9, which supplies the direction-dependent parts of
 * the straight bar: its pixel rectangle, its outline and the way it spans a region.
 */
#ifndef GRIDDRAWVERGRID_H
#define GRIDDRAWVERGRID_H

#include "griddrawgrid.h"

// A vertical bar: both ends at the first end's x; the first end is the
// top one.
class GridDrawVerGrid : public GridDrawGrid
{
public:
    int typeEx() const override { return 9; }
    void drag(int handle, const QPointF &delta, const QSize &canvas) override;
    void mirrorHorizontal(const QRectF &frame) override;
    void mirrorVertical(const QRectF &frame) override;
    void mapIntoRect(const QRectF &r) override;
    void setWidth(int pixels, int canvasWidth, int canvasHeight) override;

    int widthPixels(int canvasWidth, int canvasHeight) const override;
    QPolygon outline(const QRect &canvas, bool useSaved) const override;
    QRect barRect(const QRect &canvas, bool useSaved) const override;
    void spanAcross(const QRectF &region, const QPointF &at) override;

protected:
    bool isHorizontalBar() const override { return false; }
    // The thickness of an upright bar lies across the frame, so the frame's width is the side to
    // measure against.
    double frameSide(const QRectF &frame) const override { return frame.width(); }
};

#endif // GRIDDRAWVERGRID_H
