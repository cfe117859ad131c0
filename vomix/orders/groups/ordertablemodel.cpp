#include "ordertablemodel.h"

QVariant OrderTableModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QStandardItemModel::data(index, role);
}
