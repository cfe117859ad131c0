/*
 * An item delegate that draws no cell and keeps QStyledItemDelegate's other behaviour.
 */
#include "ordercartoperationdelegate.h"

OrderCartOperationDelegate::OrderCartOperationDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void OrderCartOperationDelegate::paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const
{
}
