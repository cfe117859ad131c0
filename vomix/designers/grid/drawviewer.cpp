/*
 * Turns the list operations into recorded ones, so that the whole item list can be restored from a
 * state.
 */
#include "drawviewer.h"

#include "griddraw.h"

void DrawViewer::restoreState(const QVariant &state)
{
    // The state keeps these items alive while clear() releases the list's own references.
    const QList<GridDraw *> items = itemsOfState(state);
    clear();
    for (GridDraw *item : items)
        add(item);
}

// The passed state is ignored because a list record always holds the complete list.
void DrawViewer::recordInverse(const QVariant &)
{
    recordItems(items());
}

void DrawViewer::clear()
{
    const QList<GridDraw *> before = items();
    if (before.isEmpty())
        return;
    // The record holds the items before the list lets them go.
    recordItems(before);
    clearItems();
}

void DrawViewer::add(GridDraw *item)
{
    addList({item});
}

bool DrawViewer::remove(GridDraw *item)
{
    return removeList({item});
}

bool DrawViewer::replace(GridDraw *oldItem, GridDraw *newItem)
{
    // replaceItem() makes the same tests, but here they must come before recording, so that a
    // refused replacement leaves no record.
    if (!contains(oldItem) || !newItem || contains(newItem))
        return false;
    recordItems(items());
    return replaceItem(oldItem, newItem);
}
