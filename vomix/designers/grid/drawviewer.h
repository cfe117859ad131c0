#ifndef DRAWVIEWER_H
#define DRAWVIEWER_H

#include "drawgroup.h"

// Every item of the canvas in paint order. Each change of the list is
// recorded, so undo and redo bring the list back, removed items included.
class DrawViewer : public DrawGroup
{
public:
    void restoreState(const QVariant &state) override;
    void recordInverse(const QVariant &state) override;
    void clear() override;
    void add(GridDraw *item) override;
    bool remove(GridDraw *item) override;
    bool replace(GridDraw *oldItem, GridDraw *newItem) override;
};

#endif // DRAWVIEWER_H
