/*
 * Shows the account's users as table rows and carries adds, edits and deletes to the service. A
 * load empties the table, asks for the list and fills the rows from the reply. A save or delete
 * goes out first and touches the rows only once the answer's message is "yes". The whole user
 * record sits in the name cell under UserRole, while the other cells hold display text. Replies
 * can come after the rows have moved or gone, so loads are checked by serial number and the other
 * requests hold a persistent index.
 */
#include "vxusermodel.h"

#include "accountstatus.h"
#include "editionconfig.h"
#include "replyenvelope.h"
#include "tooltiptext.h"

#include <QBrush>
#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPersistentModelIndex>
#include <QUrl>

#include "vnetwork.h"
#include "vreply.h"

using Fendal::VNetwork;
using Fendal::VReply;

namespace {

VNetwork *usersService() {
  return VNetwork::getInstance(QStringLiteral("user"));
}

QVariantList namedList(const QList<QPair<QString, QString>> &entries) {
  QVariantList out;
  for (const auto &entry : entries)
    out << QVariantMap{{QStringLiteral("id"), entry.first},
                       {QStringLiteral("name"), entry.second}};
  return out;
}

// A user the service knows has a positive whole number as its id.
bool isUserId(const QString &id) {
  // toLongLong() yields 0 and clears `ok` for text that is no number, so "", "abc", "0" and "-3"
  // are refused while "17" passes.
  bool ok = false;
  return id.toLongLong(&ok) > 0 && ok;
}

QString withoutIdText() {
  return VXUserModel::tr("该用户还没有编号，请刷新用户列表后再试");
}

// The service's words; without them the page that came instead (none after
// a failed or timed-out request), for the reader of the refusal to tell why.
QString refusalOf(const ReplyEnvelope &envelope, const QByteArray &body) {
  return envelope.msg.isEmpty() ? QString::fromUtf8(body) : envelope.msg;
}

QByteArray compactJson(const QVariantMap &map) {
  return QJsonDocument(QJsonObject::fromVariantMap(map))
      .toJson(QJsonDocument::Compact);
}

} // namespace

VXUserModel::VXUserModel(QObject *parent) : VXAbstractModel(parent) {}

QStringList VXUserModel::headerLabels() {
  return {tr("用户名"), tr("账号"), tr("所在地"), tr("品牌"),
          tr("图库"),   tr("画册"), tr("状态"),   tr("登录次数"),
          tr("用户组"), tr("编辑"), tr("删除")};
}

// The service's "id" goes to m_accountId and its "client_id" to m_id. Edits and deletes go by
// m_accountId, so the two must not be swapped.
VXClient VXUserModel::userFromMap(const QVariantMap &map) {
  VXClient user;
  user.m_accountId = fieldText(map, "id");
  user.m_userId = fieldText(map, "user_id");
  user.m_id = fieldText(map, "client_id");
  user.m_name = fieldText(map, "username");
  user.m_phone = fieldText(map, "telephone");
  user.m_password = fieldText(map, "password");
  user.m_city = fieldText(map, "city");
  user.m_cityRemark = fieldText(map, "remark");
  user.m_address = fieldText(map, "address");
  user.m_contactPhone = fieldText(map, "contact");
  user.m_isStart = fieldText(map, "is_start");
  user.m_brand = fieldText(map, "brand");
  user.m_loginTimes = fieldText(map, "login_times");
  user.m_grade = fieldText(map, "bind_user_id");
  user.m_group.m_id = fieldText(map, "group_id");
  user.m_group.m_name = fieldText(map, "group_name");
  // A missing role reads as 0, which is neither the 1 nor the 255 that fill() tests for.
  user.m_group.m_role = map.value(QStringLiteral("role")).toInt();
  // Each album is kept twice, as a record that userToMap() sends back and as a bare name. Both
  // lists must grow together; a missing "albums" leaves both as they are.
  for (const QVariant &element : map.value(QStringLiteral("albums")).toList()) {
    const QVariantMap entry = element.toMap();
    VXAlbum album;
    album.m_id = fieldText(entry, "id");
    album.m_name = fieldText(entry, "name");
    user.m_albumList << album;
    user.m_albums << album.m_name;
  }
  for (const QVariant &element : map.value(QStringLiteral("libs")).toList()) {
    const QVariantMap entry = element.toMap();
    VXLibrary library;
    library.m_id = fieldText(entry, "id");
    library.m_name = fieldText(entry, "name");
    user.m_libraryList << library;
    user.m_libs << library.m_name;
  }
  return user;
}

// Mirrors userFromMap() key for key, except that "role" is read but not sent. Albums and libraries
// are taken from the record lists, so a change made to m_albums or m_libs alone does not reach the
// service.
QVariantMap VXUserModel::userToMap(const VXClient &user) {
  QList<QPair<QString, QString>> albums;
  for (const VXAlbum &album : user.m_albumList)
    albums << qMakePair(album.m_id, album.m_name);
  QList<QPair<QString, QString>> libraries;
  for (const VXLibrary &library : user.m_libraryList)
    libraries << qMakePair(library.m_id, library.m_name);
  return {
      {QStringLiteral("id"), user.m_accountId},
      {QStringLiteral("user_id"), user.m_userId},
      {QStringLiteral("client_id"), user.m_id},
      {QStringLiteral("username"), user.m_name},
      {QStringLiteral("telephone"), user.m_phone},
      {QStringLiteral("password"), user.m_password},
      {QStringLiteral("city"), user.m_city},
      {QStringLiteral("remark"), user.m_cityRemark},
      {QStringLiteral("address"), user.m_address},
      {QStringLiteral("contact"), user.m_contactPhone},
      {QStringLiteral("is_start"), user.m_isStart},
      {QStringLiteral("brand"), user.m_brand},
      {QStringLiteral("login_times"), user.m_loginTimes},
      {QStringLiteral("bind_user_id"), user.m_grade},
      {QStringLiteral("group_id"), user.m_group.m_id},
      {QStringLiteral("group_name"), user.m_group.m_name},
      {QStringLiteral("albums"), namedList(albums)},
      {QStringLiteral("libs"), namedList(libraries)},
  };
}

void VXUserModel::loadUsers() {
  // clear() takes the headers away with the rows, so labels and column count are set again at
  // once. The table then has its columns while the reply is on its way, and also when no request
  // could be sent.
  clear();
  setHorizontalHeaderLabels(headerLabels());
  setColumnCount(ColumnCount);
  // Rows of an older load still on its way must not join this one's.
  const quint64 serial = m_loads.begin();
  QNetworkReply *reply = usersService()->getData(QStringLiteral("getUser"));
  if (!reply)
    return;
  VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
    // The reply gives up its bytes only once, so they are kept for both the parser and the failure
    // text.
    const QByteArray body = ended->readAll();
    const ReplyEnvelope envelope = parseReply(body);
    // Tested before the message is looked at, so an outdated load brings neither rows nor an
    // error.
    if (!m_loads.isLatest(serial))
      return;
    if (envelope.msg != QLatin1String("yes")) {
      // no words of the service: the page that came instead tells why
      emit loadFailed(envelope.msg.isEmpty() ? QString::fromUtf8(body) : envelope.msg);
      emit error(envelope.msg);
      return;
    }
    fill(envelope.data.toList());
  });
}

// Appends to what is there and relies on loadUsers() having emptied the table. Outside the binding
// edition each listed user gets a row. Within it, user type 1 with group role 255 sees a narrowed
// list, types 0 and 1 otherwise see the full one, and other types see none.
void VXUserModel::fill(const QVariantList &list) {
  const AccountStatus *account = AccountStatus::instance();
  const bool binding = EditionConfig::instance()->m_userBindingEdition;
  const int userType = account ? account->userType() : 0;
  const bool manager = account && account->userGroup().m_role == 255;
  const QString ownId = account ? account->id() : QString();
  for (const QVariant &element : list) {
    const VXClient user = userFromMap(element.toMap());
    if (binding) {
      if (userType == 1 && manager) {
        // an operations manager sees the users bound to them, and themself
        const bool bound = user.m_group.m_role == 1 && user.m_grade == ownId;
        if (!bound && user.m_accountId != ownId)
          continue;
      } else if (userType != 0 && userType != 1) {
        continue;
      }
    }
    // The row count before the insertion is the index of the new last row, so skipped users leave
    // no gaps.
    const int row = rowCount();
    insertRow(row);
    setUserRow(row, user);
  }
}

// Builds all the cells anew, for added and edited users alike. The model owns the items it is
// given and deletes those they replace, so no item pointer may be kept across this call.
void VXUserModel::setUserRow(int row, const VXClient &user) {
  auto *name = new QStandardItem(user.m_name);
  name->setToolTip(ToolTipText::of(user.m_name));
  // user() and the sort filter read the record back from this cell, so it has to be stored again
  // whenever the row changes.
  name->setData(QVariant::fromValue(user), UserRole);
  setItem(row, NameColumn, name);
  setCell(row, AccountColumn, user.m_phone);
  setCell(row, CityColumn, user.m_city);
  setCell(row, BrandColumn, user.m_brand);
  setCell(row, LibraryColumn, user.libs().join(QLatin1Char(',')));
  setCell(row, AlbumColumn, user.albums().join(QLatin1Char(',')));
  setCell(row, StateColumn, user.m_isStart);
  setCell(row, LoginColumn, user.m_loginTimes);
  setCell(row, GroupColumn, user.m_group.m_name);
  setCell(row, EditColumn, tr("编辑"));
  setCell(row, DeleteColumn, tr("删除"));
}

void VXUserModel::setCell(int row, int column, const QString &text) {
  auto *item = new QStandardItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setToolTip(ToolTipText::of(text));
  if (column == StateColumn) {
    // Only "1" counts as enabled; any other text, an empty one included, shows as disabled.
    const bool on = text == QLatin1String("1");
    item->setText(on ? tr("启用中") : tr("停用中"));
    item->setForeground(
        QBrush(QColor(on ? QStringLiteral("green") : QStringLiteral("gray"))));
  } else if (column == EditColumn || column == DeleteColumn) {
    item->setForeground(QBrush(QColor(QStringLiteral("blue"))));
  }
  setItem(row, column, item);
}

QNetworkReply *VXUserModel::addUser(const VXClient &user,
                                    const SaveAnswered &answered) {
  QVariantMap map = userToMap(user);
  const AccountStatus *account = AccountStatus::instance();
  // The factory goes into the sent body only. It is no part of the user record, so modifyUser()
  // does not send it.
  map.insert(QStringLiteral("factory_id"),
             account ? account->factoryId() : QString());
  QByteArray body = compactJson(map);
  QNetworkReply *reply =
      usersService()->postJson(QStringLiteral("addUser"), body);
  // Nothing was sent, and `answered` is not called: the caller learns of it from the null result.
  if (!reply)
    return nullptr;
  // The record and the callback are captured by value, because the caller's references may be gone
  // when the answer comes.
  VReply::onFinished(reply, this, [this, user, answered](QNetworkReply *ended) {
    const QByteArray body = ended->readAll();
    const ReplyEnvelope envelope = parseReply(body);
    if (envelope.msg != QLatin1String("yes")) {
      emit error(envelope.msg);
      if (answered)
        answered(false, refusalOf(envelope, body));
      return;
    }
    const QVariantMap data = envelope.data.toMap();
    // The new row shows what was sent, completed with the ids from the answer; the other fields
    // are not read back.
    VXClient added = user;
    added.m_userId = fieldText(data, "user_id");
    added.m_id = fieldText(data, "client_id");
    // edits and deletes name the user by its id
    const QString id = fieldText(data, "id");
    // An unusable id such as "0" is blanked, so that the emptiness test below sees it as missing
    // and starts the lookup.
    added.m_accountId = isUserId(id) ? id : QString();
    const int row = rowCount();
    insertRow(row);
    setUserRow(row, added);
    emit finished();
    if (answered)
      answered(true, QString());
    // an answer without the id: the service's list brings it
    if (added.m_accountId.isEmpty())
      fetchIdOf(index(row, NameColumn), added.m_phone);
  });
  return reply;
}

// Loads the full list but takes only ids from it. It does not draw a serial from m_loads, so a
// load under way stays the latest. If the list has no match, the row keeps its empty id and edits
// and deletes go on being refused.
void VXUserModel::fetchIdOf(const QModelIndex &index, const QString &phone) {
  QNetworkReply *reply = usersService()->getData(QStringLiteral("getUser"));
  if (!reply)
    return;
  // A persistent index follows its row when rows above it come or go, and turns invalid when the
  // row is removed.
  const QPersistentModelIndex row(index);
  VReply::onFinished(reply, this, [this, row, phone](QNetworkReply *ended) {
    const ReplyEnvelope envelope = parseReply(ended->readAll());
    // a reload in between took the row away: its own list has the id
    if (envelope.msg != QLatin1String("yes") || !row.isValid())
      return;
    // The record is read from the row now, not captured at the request, so changes made in the
    // meantime are kept. A row that has its id already, or another account, is left alone.
    VXClient added = user(row.row());
    if (!added.m_accountId.isEmpty() || added.m_phone != phone)
      return;
    // the account is unique to its user
    for (const QVariant &element : envelope.data.toList()) {
      const VXClient listed = userFromMap(element.toMap());
      if (listed.m_phone == phone && isUserId(listed.m_accountId)) {
        added.m_accountId = listed.m_accountId;
        // A "user_id" from the answer to the add takes precedence over the listed one.
        if (added.m_userId.isEmpty())
          added.m_userId = listed.m_userId;
        setUserRow(row.row(), added);
        return;
      }
    }
  });
}

QNetworkReply *VXUserModel::modifyUser(const QModelIndex &index,
                                       const VXClient &user,
                                       const SaveAnswered &answered) {
  // The refusal is told from within this call, before it returns null. A null result therefore
  // comes either with `answered` called, for a missing id, or without it, when no request was
  // made.
  if (!isUserId(user.m_accountId)) {
    if (answered)
      answered(false, withoutIdText());
    return nullptr;
  }
  // The full record is sent, not just the changed fields, so `user` must be complete.
  QByteArray body = compactJson(userToMap(user));
  QNetworkReply *reply =
      usersService()->postJson(QStringLiteral("modifyUser"), body);
  if (!reply)
    return nullptr;
  const QPersistentModelIndex row(index);
  VReply::onFinished(reply, this, [this, row, user, answered](QNetworkReply *ended) {
    const QByteArray body = ended->readAll();
    const ReplyEnvelope envelope = parseReply(body);
    if (envelope.msg != QLatin1String("yes")) {
      emit error(envelope.msg);
      if (answered)
        answered(false, refusalOf(envelope, body));
      return;
    }
    // a reload in between took the row away: the next load shows the change
    if (row.isValid())
      setUserRow(row.row(), user);
    emit finished();
    if (answered)
      answered(true, QString());
  });
  return reply;
}

QNetworkReply *VXUserModel::deleteUser(const QModelIndex &index,
                                       const SaveAnswered &answered) {
  // The id comes from the row's stored record. An invalid index has row -1, which gives an empty
  // record, and the check below then refuses it.
  const QString id = user(index.row()).m_accountId;
  if (!isUserId(id)) {
    if (answered)
      answered(false, withoutIdText());
    return nullptr;
  }
  // The id travels in the query, hence the percent-encoding. Its result is plain ASCII, so
  // fromLatin1() loses nothing.
  QNetworkReply *reply = usersService()->getData(
      QStringLiteral("deleteUser?id=%1")
          .arg(QString::fromLatin1(QUrl::toPercentEncoding(id))));
  if (!reply)
    return nullptr;
  const QPersistentModelIndex row(index);
  VReply::onFinished(reply, this, [this, row, answered](QNetworkReply *ended) {
    const QByteArray body = ended->readAll();
    const ReplyEnvelope envelope = parseReply(body);
    if (envelope.msg != QLatin1String("yes")) {
      emit error(envelope.msg);
      if (answered)
        answered(false, refusalOf(envelope, body));
      return;
    }
    // The row goes only after the service has agreed, so a refused delete leaves the table as it
    // was.
    if (row.isValid())
      removeRow(row.row());
    if (answered)
      answered(true, QString());
  });
  return reply;
}

// Returns a copy, so changing it does not change the row. A row out of range gives a default
// record.
VXClient VXUserModel::user(int row) const {
  return index(row, NameColumn).data(UserRole).value<VXClient>();
}

void VXUserModel::forEachRow(
    const std::function<void(const QModelIndex &)> &visit) const {
  // The row count is asked for on each pass, so the loop still ends in time if `visit` removes
  // rows, but the row that moves up into the gap is passed over.
  for (int row = 0; row < rowCount(); ++row)
    visit(index(row, 0));
}
