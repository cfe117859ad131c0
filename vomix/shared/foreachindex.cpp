/*
 * Recurses through an item model's column 0, calling the visitor before it descends.
 */
#include "foreachindex.h"

#include <QAbstractItemModel>

void forEachIndex(const QAbstractItemModel *model, const std::function<void(const QModelIndex &)> &visit,
                  const QModelIndex &parent)
{
    if (!model)
        return;
    // Read once per level, so the visitor must not add or remove rows here.
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        visit(index);
        forEachIndex(model, visit, index);
    }
}
