/*
 * Sets up the proxy with its parent; the sort type starts at 0.
 */
#include "sortproxymodel.h"

SortProxyModel::SortProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}
