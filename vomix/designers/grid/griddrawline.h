#ifndef GRIDDRAWLINE_H
#define GRIDDRAWLINE_H

#include "griddrawpolygon.h"

// A polyline bar: the polygon filled with its part picture laid along the
// longer side.
class GridDrawLine : public GridDrawPolygon
{
public:
    int typeEx() const override { return 5; }
    bool fromMap(const QVariantMap &map) override;
    void paint(QPainter *painter, const QRect &canvas, bool useSaved) override;
};

#endif // GRIDDRAWLINE_H
