#ifndef GRIDDRAWGROUP_H
#define GRIDDRAWGROUP_H

#include "griddrawflat.h"

// The frame of one group of a style: the items lying in it form the group.
// A locked frame cannot be picked.
class GridDrawGroup : public GridDrawFlat
{
public:
    GridDrawGroup();

    int typeEx() const override { return 7; }
    bool fromMap(const QVariantMap &map) override;
    void paint(QPainter *painter, const QRect &canvas, bool useSaved) override;
    int hitTest(const QRect &canvas, const QPoint &p) override;
    void groupMenuCommands(QList<int> &codes) override;
    void setLocked(bool locked) override { m_locked = locked; }
    bool isLocked() const { return m_locked; }

private:
    bool m_locked = false;
};

#endif // GRIDDRAWGROUP_H
