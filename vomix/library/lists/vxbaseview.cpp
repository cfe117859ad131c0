/*
 * Builds a read-only list whose items cannot be dragged about, and turns the arrival of either
 * scroll bar at its maximum into sLoadData.
 */
#include "vxbaseview.h"

#include "vxbaseitemdelegate.h"
#include "vxscrollbar.h"

VXBaseView::VXBaseView(QWidget *parent)
    : QListView(parent)
{
    setHorizontalScrollBar(new VXScrollBar(this));
    setVerticalScrollBar(new VXScrollBar(this));
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VXBaseView::vScrollBarValueChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &VXBaseView::hScrollBarValueChanged);
    setItemDelegate(new VXBaseItemDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMovement(QListView::Static);
}

void VXBaseView::click(QModelIndex index)
{
    emit clicked(index);
}

void VXBaseView::hScrollBarValueChanged(int value)
{
    // valueChanged comes only with a new value, so resting at the end asks once. Rows added later
    // raise the maximum, and reaching that asks again.
    if (value == horizontalScrollBar()->maximum())
        emit sLoadData();
}

void VXBaseView::vScrollBarValueChanged(int value)
{
    if (value == verticalScrollBar()->maximum())
        emit sLoadData();
}
