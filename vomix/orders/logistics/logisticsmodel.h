#ifndef LOGISTICSMODEL_H
#define LOGISTICSMODEL_H

#include <QStandardItemModel>

// The logistics entries of a dealer: id, picture address, name with its
// upload time, and the local thumbnail as icon.
class LogisticsModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit LogisticsModel(QObject *parent = nullptr);

public slots:
    QStandardItem *addPhoto(int id, const QString &fileUrl, const QString &name, const QString &time);
};

#endif // LOGISTICSMODEL_H
