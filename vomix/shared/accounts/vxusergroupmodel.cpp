/*
 * Keeps the user groups as rows of a list model and sends additions, changes and deletions to the
 * "user" service. Rows change only after the service answers "yes"; otherwise the error signal
 * carries its message. Replies arrive later, so row operations hold persistent indexes and loads
 * carry a serial number. Each row stores its whole group under GroupRole, from which groups()
 * reads the list back.
 */
#include "vxusergroupmodel.h"

#include "accountstatus.h"
#include "editionconfig.h"
#include "replyenvelope.h"

#include <QDebug>
#include <QNetworkReply>
#include <QPersistentModelIndex>
#include <QUrl>

#include "vnetwork.h"
#include "vreply.h"

using Fendal::VNetwork;
using Fendal::VReply;

namespace {

const int s_groupTypeId = qRegisterMetaType<VXUserGroup>("VXUserGroup");

VNetwork *groupService() {
  return VNetwork::getInstance(QStringLiteral("user"));
}

// Encoded because the id goes into a query string, where a raw "&" or "#" would cut it short. The
// encoded form is plain ASCII, so fromLatin1() loses nothing.
QString groupIdValue(const QString &value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

VXUserGroupModel::VXUserGroupModel(QObject *parent) : VXAbstractModel(parent) {
  Q_UNUSED(s_groupTypeId)
}

// The id and the editable flag are also stored under roles of their own, so they can be read
// without unpacking the group. The model takes over the item once the row is appended.
QList<QStandardItem *> VXUserGroupModel::groupRow(const VXUserGroup &group) {
  auto *item = new QStandardItem(group.m_name);
  item->setData(group.m_id, IdRole);
  item->setData(group.m_editable, EditableRole);
  item->setData(QVariant::fromValue(group), GroupRole);
  return {item};
}

// Empties the list at once and refills it when the answer comes, so a failed load leaves it empty.
void VXUserGroupModel::loadUserGroups() {
  clear();
  // Rows of an older load still on its way must not join this one's.
  const quint64 serial = m_loads.begin();
  QNetworkReply *reply =
      groupService()->getData(QStringLiteral("getUserGroup"));
  if (!reply)
    return;
  VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
    const ReplyEnvelope envelope = parseReply(ended->readAll());
    // Tested before the message, so an overtaken load neither adds rows nor reports its error.
    if (!m_loads.isLatest(serial))
      return;
    if (envelope.msg != QLatin1String("yes")) {
      emit error(envelope.msg);
      return;
    }
    setColumnCount(1);
    fill(envelope.data.toList());
    emit loadFinished();
  });
}

void VXUserGroupModel::fill(const QVariantList &list) {
  const AccountStatus *account = AccountStatus::instance();
  // A dealer's operations manager sees only the groups bound to managers.
  const bool managerOnly = EditionConfig::instance()->m_userBindingEdition &&
                           account && account->userType() == 1 &&
                           account->userGroup().m_role == 255;
  // A list with roles 0, 1 and 1 gives four rows here, counting the "all groups" entry, but only
  // two for a manager.
  if (!managerOnly) {
    VXUserGroup all;
    all.makeAllGroup();
    appendRow(groupRow(all));
  }
  for (const QVariant &element : list) {
    const VXUserGroup group(element.toMap());
    if (managerOnly && group.m_role != 1)
      continue;
    appendRow(groupRow(group));
  }
}

// Returns null without an error signal when nothing was sent. Otherwise the row appears only once
// the service has given the group its id.
QNetworkReply *VXUserGroupModel::addUserGroup(const VXUserGroup &group) {
  QByteArray body = group.toJson();
  QNetworkReply *reply =
      groupService()->postJson(QStringLiteral("addUserGroup"), body);
  if (!reply)
    return nullptr;
  // The group is captured by value, since the caller's object may be gone when the answer arrives.
  VReply::onFinished(reply, this, [this, group](QNetworkReply *ended) {
    const ReplyEnvelope envelope = parseReply(ended->readAll());
    const int id =
        positiveId(envelope.data.toMap().value(QStringLiteral("id")));
    // A "yes" without a usable id counts as a failure too. The error text is then empty, because
    // "yes" would make no sense as a reason.
    if (envelope.msg != QLatin1String("yes") || id <= 0) {
      emit error(envelope.msg == QLatin1String("yes") ? QString()
                                                      : envelope.msg);
      return;
    }
    // A captured copy is const inside the lambda, so the id is set on a second copy. It must be
    // set before the row is built, as deleteUserGroup() later sends what IdRole holds.
    VXUserGroup added = group;
    added.m_id = QString::number(id);
    appendRow(groupRow(added));
  });
  return reply;
}

QNetworkReply *VXUserGroupModel::modifyUserGroup(const QModelIndex &index,
                                                 const VXUserGroup &group) {
  QByteArray body = group.toJson();
  QNetworkReply *reply =
      groupService()->postJson(QStringLiteral("modifyUserGroup"), body);
  if (!reply)
    return nullptr;
  // Follows the row if others are added or removed before the answer, and turns invalid if the
  // list is cleared.
  const QPersistentModelIndex row(index);
  VReply::onFinished(reply, this, [this, row, group](QNetworkReply *ended) {
    const ReplyEnvelope envelope = parseReply(ended->readAll());
    if (envelope.msg != QLatin1String("yes")) {
      emit error(envelope.msg);
      return;
    }
    // a reload in between took the row away
    if (row.isValid())
      setData(row, QVariant::fromValue(group), GroupRole);
  });
  return reply;
}

QNetworkReply *VXUserGroupModel::deleteUserGroup(const QModelIndex &index) {
  // The id is read before sending, while the caller's index is still current.
  const QString id = index.data(IdRole).toString();
  QNetworkReply *reply = groupService()->getData(
      QStringLiteral("deleteUserGroup?id=%1").arg(groupIdValue(id)));
  if (!reply)
    return nullptr;
  // If a row above goes first, row 4 becomes 3, and the persistent index still removes the right
  // one.
  const QPersistentModelIndex row(index);
  VReply::onFinished(reply, this, [this, row](QNetworkReply *ended) {
    const ReplyEnvelope envelope = parseReply(ended->readAll());
    if (envelope.msg != QLatin1String("yes")) {
      emit error(envelope.msg);
      return;
    }
    if (row.isValid())
      removeRow(row.row());
  });
  return reply;
}

// Returns only groups of the server, in row order, leaving out the local "all groups" entry.
QList<VXUserGroup> VXUserGroupModel::groups() const {
  QList<VXUserGroup> out;
  forEachRow([&out](const QModelIndex &index) {
    const VXUserGroup group = index.data(GroupRole).value<VXUserGroup>();
    if (!group.isAllGroup())
      out << group;
  });
  return out;
}

// The visitor must not add or remove rows: removing the current one would make the loop skip the
// next.
void VXUserGroupModel::forEachRow(
    const std::function<void(const QModelIndex &)> &visit) const {
  for (int row = 0; row < rowCount(); ++row)
    visit(index(row, 0));
}
