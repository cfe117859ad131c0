/*
 * Fixes alignment and text colour by column inside data(), ahead of the stored items, so an
 * alignment set on an item isn't shown; the remaining roles and columns come from
 * QStandardItemModel.
 */
#include "ordercartmodel.h"

#include <QBrush>

OrderCartModel::OrderCartModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QVariant OrderCartModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole) {
        const int column = index.column();
        if (column == 1 || column == 6 || column == 7)
            return QBrush(Qt::blue);
        if (column == 4)
            return QBrush(Qt::red);
    }
    return QStandardItemModel::data(index, role);
}
