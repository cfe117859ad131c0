#ifndef DRAWSELECTOR_H
#define DRAWSELECTOR_H

#include "drawgroup.h"

class GridEditScene;

// The selection of the editing surface, which sets and clears its owner.
class DrawSelector : public DrawGroup
{
public:
    explicit DrawSelector(GridEditScene *owner = nullptr)
        : m_owner(owner)
    {
    }
    ~DrawSelector() override;

    GridEditScene *owner() const { return m_owner; }
    void setOwner(GridEditScene *owner) { m_owner = owner; }

private:
    GridEditScene *m_owner = nullptr;
};

#endif // DRAWSELECTOR_H
