/*
 * Turns a click anywhere in a row into the number in its first column, sent as text.
 */
#include "catelogview.h"

CatelogView::CatelogView(QWidget *parent)
    : QTreeView(parent)
{
    connect(this, &QAbstractItemView::clicked, this, &CatelogView::doClick);
}

void CatelogView::doClick(const QModelIndex &index)
{
    QString id;
    // Text that is no number gives "0", while an invalid index leaves the id empty.
    if (index.row() >= 0 && index.column() >= 0 && index.model())
        id = QString::number(index.sibling(index.row(), 0).data().toString().toInt());
    emit sClicked(id);
}
