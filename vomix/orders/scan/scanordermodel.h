#ifndef SCANORDERMODEL_H
#define SCANORDERMODEL_H

#include <QStandardItemModel>

// The rows of the scanned-order table: every cell centred, the last column's
// "详情" drawn as a link.
class ScanOrderModel : public QStandardItemModel
{
    Q_OBJECT

public:
    enum { DetailColumn = 11 };

    explicit ScanOrderModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

#endif // SCANORDERMODEL_H
