#ifndef VXABSTRACTMODEL_H
#define VXABSTRACTMODEL_H

#include <QStandardItemModel>

// Base of the item models that send their own requests to a route service.
class VXAbstractModel : public QStandardItemModel {
public:
  explicit VXAbstractModel(QObject *parent = nullptr);
};

#endif // VXABSTRACTMODEL_H
