#ifndef FOREACHINDEX_H
#define FOREACHINDEX_H

#include <QModelIndex>

#include <functional>

class QAbstractItemModel;

// Visits every index below `parent` (column 0), depth first: each index
// before the ones under it, rows in order. An invalid parent is the whole tree.
void forEachIndex(const QAbstractItemModel *model, const std::function<void(const QModelIndex &)> &visit,
                  const QModelIndex &parent = QModelIndex());

#endif // FOREACHINDEX_H
