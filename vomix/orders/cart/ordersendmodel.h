#ifndef ORDERSENDMODEL_H
#define ORDERSENDMODEL_H

#include <QStandardItemModel>

// The sending table's cells: centred, the product blue, the price red.
class OrderSendModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit OrderSendModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

#endif // ORDERSENDMODEL_H
