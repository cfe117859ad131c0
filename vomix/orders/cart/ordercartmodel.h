#ifndef ORDERCARTMODEL_H
#define ORDERCARTMODEL_H

#include <QStandardItemModel>

// The cart table's cells: centred, product and action columns blue, the
// price red.
class OrderCartModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit OrderCartModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

#endif // ORDERCARTMODEL_H
