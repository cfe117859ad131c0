/*
 * Passes a row only when both the folder choice and the inherited filter accept it.
 */
#include "vxcloudfilefiltermodel.h"

VXCloudFileFilterModel::VXCloudFileFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool VXCloudFileFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!dirIds.isEmpty()) {
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        // The role must be the one under which the source model keeps the folder id.
        if (!dirIds.contains(index.data(Qt::UserRole + 2).toString(), Qt::CaseSensitive))
            return false;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
