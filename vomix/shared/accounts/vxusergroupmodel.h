#ifndef VXUSERGROUPMODEL_H
#define VXUSERGROUPMODEL_H

#include "loadserial.h"
#include "vxabstractmodel.h"
#include "vxusergroup.h"

#include <QList>
#include <QMetaType>
#include <QVariantList>

#include <functional>

class QNetworkReply;

Q_DECLARE_METATYPE(VXUserGroup)

// The user groups of the account, one row each, read from and written to the
// "user" route service.
class VXUserGroupModel : public VXAbstractModel {
  Q_OBJECT

public:
  enum Role {
    IdRole = Qt::UserRole,
    EditableRole = Qt::UserRole + 1,
    GroupRole = Qt::UserRole + 2
  };

  explicit VXUserGroupModel(QObject *parent = nullptr);

  void loadUserGroups();
  // The request sent, or null when there is no session.
  QNetworkReply *addUserGroup(const VXUserGroup &group);
  QNetworkReply *modifyUserGroup(const QModelIndex &index,
                                 const VXUserGroup &group);
  QNetworkReply *deleteUserGroup(const QModelIndex &index);

  // Every group of the rows but the all-groups entry, in row order.
  QList<VXUserGroup> groups() const;
  void forEachRow(const std::function<void(const QModelIndex &)> &visit) const;

  static QList<QStandardItem *> groupRow(const VXUserGroup &group);

signals:
  void error(const QString &message);
  void loadFinished();

private:
  void fill(const QVariantList &list);

  LoadSerial m_loads;
};

#endif // VXUSERGROUPMODEL_H
