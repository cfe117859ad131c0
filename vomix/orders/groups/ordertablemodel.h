#ifndef ORDERTABLEMODEL_H
#define ORDERTABLEMODEL_H

#include <QStandardItemModel>

// The model of every table of the older order module: each cell's text is
// centred, whatever alignment its item was given.
class OrderTableModel : public QStandardItemModel
{
    Q_OBJECT

public:
    using QStandardItemModel::QStandardItemModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

#endif // ORDERTABLEMODEL_H
