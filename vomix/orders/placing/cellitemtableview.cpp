#include "cellitemtableview.h"

#include <QCoreApplication>
#include <QKeyEvent>

CellItemTableView::CellItemTableView(QWidget *parent)
    : QTableView(parent)
{
    connect(this, &QAbstractItemView::doubleClicked, this, &CellItemTableView::onDoubleClicked);
}

void CellItemTableView::onDoubleClicked(const QModelIndex &)
{
    // the item delegate watches its editor for Enter: it commits and closes
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &enter);
}
