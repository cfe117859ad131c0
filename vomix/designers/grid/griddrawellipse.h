/*
 * Declares the ellipse item, whose code 2 is what typeEx reports; the overrides share the private
 * pixelBox, so drawing with current points and hit testing agree on the same pixels.
 */
#ifndef GRIDDRAWELLIPSE_H
#define GRIDDRAWELLIPSE_H

#include "griddraw.h"

// An ellipse kept as two opposite corners of its box.
class GridDrawEllipse : public GridDraw
{
public:
    GridDrawEllipse();

    int typeEx() const override { return 2; }
    bool fromMap(const QVariantMap &map) override;
    void paint(QPainter *painter, const QRect &canvas, bool useSaved) override;
    void paintHandles(QPainter *painter, const QRect &canvas, bool primary) override;
    int hitTest(const QRect &canvas, const QPoint &p) override;

private:
    QRect pixelBox(const QRect &canvas, bool useSaved) const;
};

#endif // GRIDDRAWELLIPSE_H
