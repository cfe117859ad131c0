#ifndef VXUSERSORTFILTERMODEL_H
#define VXUSERSORTFILTERMODEL_H

#include "vxusergroup.h"

#include <QSortFilterProxyModel>
#include <QString>

// Narrows the user table to one brand, one group and the search text.
class VXUserSortFilterModel : public QSortFilterProxyModel {
  Q_OBJECT

public:
  explicit VXUserSortFilterModel(QObject *parent = nullptr);

  void setGroup(const VXUserGroup &group);

  // Set directly; the search text set again runs the filter.
  QString brand;
  VXUserGroup group;

protected:
  bool filterAcceptsRow(int sourceRow,
                        const QModelIndex &sourceParent) const override;
};

#endif // VXUSERSORTFILTERMODEL_H
