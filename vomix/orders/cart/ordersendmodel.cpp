/*
 * Fixes alignment and the two column colours inside data(), ahead of the stored items; the
 * remaining roles and columns come from QStandardItemModel.
 */
#include "ordersendmodel.h"

#include <QBrush>

OrderSendModel::OrderSendModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

QVariant OrderSendModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole) {
        if (index.column() == 1)
            return QBrush(Qt::blue);
        if (index.column() == 4)
            return QBrush(Qt::red);
    }
    return QStandardItemModel::data(index, role);
}
