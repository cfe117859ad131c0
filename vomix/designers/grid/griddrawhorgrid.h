/*
 * Fixes the general bar to the horizontal direction by choosing the frame height as the measure of
 * its width and by supplying the pixel geometry that the shared painting and picking rely on.
 */
#ifndef GRIDDRAWHORGRID_H
#define GRIDDRAWHORGRID_H

#include "griddrawgrid.h"

// A horizontal bar: both ends at the first end's height; the first end is
// the left one.
class GridDrawHorGrid : public GridDrawGrid
{
public:
    int typeEx() const override { return 8; }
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
    bool isHorizontalBar() const override { return true; }
    // Must be the same side that setWidth() and mapIntoRect() use, or a saved width would come
    // back scaled.
    double frameSide(const QRectF &frame) const override { return frame.height(); }
};

#endif // GRIDDRAWHORGRID_H
