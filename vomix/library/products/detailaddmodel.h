#ifndef DETAILADDMODEL_H
#define DETAILADDMODEL_H

#include <QStandardItemModel>

// The pictures of a DetailAddView.
class DetailAddModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit DetailAddModel(QObject *parent = nullptr);
};

#endif // DETAILADDMODEL_H
