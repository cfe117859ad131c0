/*
 * Mirrors the service's folder tree and turns each edit into a request. A change method builds a
 * route or JSON body and passes the reply to track(), which files a Pending under the reply
 * pointer and runs the matching Done slot when the reply ends. That slot decodes the answer,
 * reports a refusal through sayFailed(), or calls changeMade() and then edits the items. The tree
 * may have been reloaded or edited in between, so targets are found again by id or persistent
 * index. Loading runs through the base class's load(), and a good answer replaces the whole tree.
 */
#include "vxcloudfilecatelogmodel.h"

#include "replyfailure.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QDebug>
#include <QVariantMap>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

const QString CloudEndpoint = QStringLiteral("cloud");

// Ids and names become fields of a slash-separated route, where a raw slash in a name would shift
// every field after it.
QString cloudSegment(const QString &value)
{
    return VCommand::encodePathSegment(value);
}

// Builds the folder with its whole subtree by recursing through "subDir"; a record without that
// key gives a leaf. Children belong to their parent item, while the returned item belongs to the
// caller, who must put it into the model.
QStandardItem *makeCloudFolder(const QVariantMap &record)
{
    auto *item = new QStandardItem(record.value(QStringLiteral("name")).toString());
    item->setData(record.value(QStringLiteral("id")).toString(), VXCloudFileCatelogModel::IdRole);
    // Views cannot edit the text in place, so a new name has to go through renameDir() and the
    // service.
    item->setEditable(false);
    const QVariantList children = record.value(QStringLiteral("subDir")).toList();
    for (const QVariant &child : children)
        item->appendRow(makeCloudFolder(child.toMap()));
    return item;
}

// Tests each child before its descendants, and those before the next sibling. The starting item
// itself is never compared, so the invisible root can be passed in.
QStandardItem *findCloudFolderBelow(const QStandardItem *parent, const QString &id)
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        QStandardItem *child = parent->child(row);
        if (child->data(VXCloudFileCatelogModel::IdRole).toString() == id)
            return child;
        if (QStandardItem *found = findCloudFolderBelow(child, id))
            return found;
    }
    return nullptr;
}

// The body as a JSON object; `ok` is false when it is none.
QVariantMap readCloudReply(QNetworkReply *reply, bool &ok, QString *text = nullptr)
{
    // Reading empties the reply, so the text is handed out here for callers that need it later in
    // a failure message.
    const QString body = QString::fromUtf8(reply->readAll());
    if (text)
        *text = body;
    const QVariant parsed = parse(body, ok);
    // Valid JSON that is not an object, such as an array, also counts as failed, and toMap() then
    // returns an empty map.
    ok = ok && parsed.type() == QVariant::Map;
    return parsed.toMap();
}

// A missing "msg" reads as empty text and so counts as a refusal.
bool cloudSaysYes(const QVariantMap &reply)
{
    return reply.value(QStringLiteral("msg")).toString() == QLatin1String("yes");
}

// Why a change was not made: why the request itself failed (refused, cut,
// timed out), else the service's words, else what came instead. Empty for a
// reply the program broke off itself, which is no failure to tell.
QString cloudRefusal(const QNetworkReply *reply, bool ok, const QVariantMap &answer, const QString &text)
{
    if (reply->error() != QNetworkReply::NoError)
        return ReplyFailure::reason(reply, text);
    // An answer {"msg":"in use"} passes on "in use"; an object without "msg", or a body that is no
    // JSON object, passes on the raw text.
    const QString words = ok ? answer.value(QStringLiteral("msg")).toString() : QString();
    return ReplyFailure::reason(words.isEmpty() ? text : words);
}

} // namespace

VXCloudFileCatelogModel::VXCloudFileCatelogModel(QObject *parent)
    : DriveListModel(parent)
{
}

// A null reply is returned as it is; track() ignores it, and the caller can see that nothing was
// sent.
QNetworkReply *VXCloudFileCatelogModel::send(const QString &route)
{
    QNetworkReply *reply = VNetwork::getInstance(CloudEndpoint)->getData(route);
    if (reply)
        connect(reply, &QNetworkReply::errorOccurred, this, &VXCloudFileCatelogModel::networkError);
    return reply;
}

// Ties a reply to what it acts on and to the slot that finishes the change. With a null reply
// nothing is stored and the slot never runs.
void VXCloudFileCatelogModel::track(QNetworkReply *reply, const Pending &pending,
                                    void (VXCloudFileCatelogModel::*done)(QNetworkReply *))
{
    if (!reply)
        return;
    // a silent service is given up after the command time-out, as the file
    // requests are, and the change said failed as timed out
    VNetwork::limitWait(reply);
    // The entry must be in place before the slot runs, since the slot looks it up by the reply
    // pointer.
    m_pending.insert(reply, pending);
    VReply::onFinished(reply, this, [this, reply, done](QNetworkReply *ended) {
        (this->*done)(ended);
        // Dropped only after the slot has run: removed earlier, the lookup there would give a
        // default Pending with no folders and no id.
        m_pending.remove(reply);
    });
}

// An invalid index stands for the top level, whose id towards the service is "0"; addDirDone()
// reads "fId" by the same convention.
QString VXCloudFileCatelogModel::idOf(const QModelIndex &index) const
{
    return index.isValid() ? index.data(IdRole).toString() : QStringLiteral("0");
}

QStandardItem *VXCloudFileCatelogModel::itemOrRoot(const QModelIndex &index) const
{
    return index.isValid() ? itemFromIndex(index) : invisibleRootItem();
}

void VXCloudFileCatelogModel::loadCatelog()
{
    load();
}

// A listing acts on no particular folder, so it is not entered in m_pending.
QNetworkReply *VXCloudFileCatelogModel::requestList()
{
    return VNetwork::getInstance(CloudEndpoint)->getData(QStringLiteral("getAllCatelog"));
}

void VXCloudFileCatelogModel::fillFromAnswer(QNetworkReply *reply)
{
    loadFinished(reply);
}

QStandardItem *VXCloudFileCatelogModel::findItem(const QString &id) const
{
    return findCloudFolderBelow(invisibleRootItem(), id);
}

void VXCloudFileCatelogModel::loadFinished(QNetworkReply *reply)
{
    QString text;
    bool ok = false;
    const QVariantMap answer = readCloudReply(reply, ok, &text);
    if (!ok || !cloudSaysYes(answer)) {
        if (!ok)
            qDebug() << "[VXCloudFileCatelogModel::loadFinished] failed to decode json!" << reply->error();
        else
            qDebug() << "[VXCloudFileCatelogModel::loadFinished] " << answer.value(QStringLiteral("msg")).toString();
        // an empty tree would read as a drive without folders
        const QString why = cloudRefusal(reply, ok, answer, text);
        // An empty reason means the program broke the request off itself, so nothing is announced;
        // nor is it when the settings report no network.
        if (!why.isEmpty() && Fendal::VSetting().hasNetwork())
            emit loadFailed(why);
        return;
    }
    // Cleared only after a good answer, so a failed load keeps the old tree. Clearing also
    // invalidates the persistent indexes held in m_pending, which the Done slots check for.
    clear();
    const QVariantList folders = answer.value(QStringLiteral("data")).toList();
    for (const QVariant &folder : folders)
        appendRow(makeCloudFolder(folder.toMap()));
    emit loaded();
}

void VXCloudFileCatelogModel::loadError()
{
}

void VXCloudFileCatelogModel::networkError(QNetworkReply::NetworkError)
{
}

// Asks for a new last child of `parent`, or a new last top-level folder when `parent` is invalid.
// The item itself is made in addDirDone() from the record the service returns, because only that
// carries the new id.
QNetworkReply *VXCloudFileCatelogModel::addDir(const QString &name, const QModelIndex &parent)
{
    const QString parentId = idOf(parent);
    const int position = rowCount(parent);
    // The level counts the folders above the new one: 0 at the top, 1 below a top-level folder, 2
    // below a child of that.
    int level = 0;
    if (parent.isValid()) {
        level = 1;
        for (QModelIndex up = parent.parent(); up.isValid(); up = up.parent())
            ++level;
    }
    // One arg() call fills all places in a single pass. Chained calls could take an encoded "%20"
    // inside a name for a placeholder.
    const QString route = QStringLiteral("addCatelog/%1/%2/%3/%4/%5/%6")
                                  .arg(cloudSegment(parentId), QString::number(position), cloudSegment(name),
                                       QStringLiteral("0"), QStringLiteral("null"), QString::number(level));
    QNetworkReply *reply = send(route);
    // The Pending stays empty because the answer names the parent itself.
    track(reply, Pending(), &VXCloudFileCatelogModel::addDirDone);
    return reply;
}

void VXCloudFileCatelogModel::addDirDone(QNetworkReply *reply)
{
    QString text;
    bool ok = false;
    const QVariantMap answer = readCloudReply(reply, ok, &text);
    if (!ok || !cloudSaysYes(answer)) {
        qDebug() << "[VXCloudFileCatelogModel::addDirDone] " << text;
        sayFailed(reply, tr("新建目录失败："), cloudRefusal(reply, ok, answer, text));
        return;
    }
    changeMade();
    const QVariantList data = answer.value(QStringLiteral("data")).toList();
    if (data.isEmpty())
        return;
    const QVariantMap record = data.first().toMap();
    // a read of the tree since may have brought it already
    if (findItem(record.value(QStringLiteral("id")).toString()))
        return;
    const QString fid = record.value(QStringLiteral("fId")).toString();
    // Looked up by the answer's parent id, not by the index given to addDir(), which a reload may
    // have made stale.
    QStandardItem *parent = fid == QLatin1String("0") ? invisibleRootItem() : findItem(fid);
    if (!parent) {
        qDebug() << QStringLiteral("[VXCloudFileCatelogModel::addDirDone()] Cannot find directory fid = %1").arg(fid);
        return;
    }
    parent->appendRow(makeCloudFolder(record));
}

// Deletes all chosen folders with one request: ids 3 and 8 are joined to "3,8" and encoded
// together as one route field.
QNetworkReply *VXCloudFileCatelogModel::deleteDir(const QModelIndexList &indexes)
{
    Pending pending;
    QStringList ids;
    for (const QModelIndex &index : indexes) {
        ids << index.data(IdRole).toString();
        pending.folders << QPersistentModelIndex(index);
    }
    const QString route = QStringLiteral("vulexDeleteCatelog/%1").arg(cloudSegment(ids.join(QLatin1Char(','))));
    QNetworkReply *reply = send(route);
    track(reply, pending, &VXCloudFileCatelogModel::deleteDirDone);
    return reply;
}

void VXCloudFileCatelogModel::deleteDirDone(QNetworkReply *reply)
{
    // Copied out of the hash, as track() removes the entry once this slot returns.
    const Pending pending = m_pending.value(reply);
    QString text;
    bool ok = false;
    const QVariantMap answer = readCloudReply(reply, ok, &text);
    if (!ok || !cloudSaysYes(answer)) {
        qDebug() << "[VXCloudFileCatelogModel::deleteDirDone] " << text;
        sayFailed(reply, tr("删除目录失败："), cloudRefusal(reply, ok, answer, text));
        return;
    }
    changeMade();
    // Row numbers are read afresh for each removal: with rows 1 and 2 chosen, removing row 1 makes
    // the second index report row 1.
    for (const QPersistentModelIndex &folder : pending.folders) {
        // gone already with a deleted ancestor, or by a reload
        if (folder.isValid())
            removeRow(folder.row(), folder.parent());
    }
}

// Keeps the id and the new name until the answer arrives, so the text in the tree changes only
// after the service agrees.
void VXCloudFileCatelogModel::renameDir(const QString &name, const QModelIndex &index)
{
    Pending pending;
    pending.id = index.data(IdRole).toString();
    pending.name = name;
    const QString route =
            QStringLiteral("editCatelog/%1/%2").arg(cloudSegment(pending.id), cloudSegment(name));
    track(send(route), pending, &VXCloudFileCatelogModel::renameDirDone);
}

void VXCloudFileCatelogModel::renameDirDone(QNetworkReply *reply)
{
    const Pending pending = m_pending.value(reply);
    QString text;
    bool ok = false;
    const QVariantMap answer = readCloudReply(reply, ok, &text);
    if (!ok || !cloudSaysYes(answer)) {
        qDebug() << "[VXCloudFileCatelogModel::renameDirDone] " << text;
        sayFailed(reply, tr("重命名目录失败："), cloudRefusal(reply, ok, answer, text));
        return;
    }
    changeMade();
    // The id still finds the folder after a reload has replaced all items, which a persistent
    // index would not survive.
    QStandardItem *item = findItem(pending.id);
    if (!item) {
        qDebug() << QStringLiteral("[VXCloudFileCatelogModel::renameDirDone] Cannot find item(fid = %1)").arg(pending.id);
        return;
    }
    item->setText(pending.name);
}

// Climbs from `index` to the top, counting `index` itself. An invalid `folder` gives false, and so
// does an invalid `index`, which is why a move to the top level is let through.
bool VXCloudFileCatelogModel::isWithin(const QModelIndex &index, const QModelIndex &folder)
{
    if (!folder.isValid())
        return false;
    for (QModelIndex up = index; up.isValid(); up = up.parent()) {
        if (up == folder)
            return true;
    }
    return false;
}

// Works on the tree as it stands before the move, and `destRow` counts rows of that state. Moving
// row 1 of A, B, C to row 0 of a folder holding X gives C priority 1, X priority 1, and B the new
// parent with priority 0.
QVariantList VXCloudFileCatelogModel::moveList(const QModelIndex &sourceParent, int sourceRow,
                                               const QModelIndex &destParent, int destRow) const
{
    const QString sourceId = idOf(sourceParent);
    const QString destId = idOf(destParent);
    auto entry = [](const QString &cid, const QString &fid, int priority) {
        QVariantMap map;
        map.insert(QStringLiteral("cid"), cid);
        map.insert(QStringLiteral("f_id"), fid);
        map.insert(QStringLiteral("priority"), priority);
        return QVariant(map);
    };
    QVariantList list;
    const int sourceRows = rowCount(sourceParent);
    // Folders after the moved one close the gap and go up by one.
    for (int i = sourceRow + 1; i < sourceRows; ++i)
        list << entry(index(i, 0, sourceParent).data(IdRole).toString(), sourceId, i - 1);
    const int destRows = rowCount(destParent);
    // Folders from the target row on make room and go down by one.
    for (int j = destRow; j < destRows; ++j)
        list << entry(index(j, 0, destParent).data(IdRole).toString(), destId, j + 1);
    // The moved folder's own entry comes last. Within one parent it may have been listed before:
    // moving row 3 to row 1 lists it first with priority 4, then here with 1.
    list << entry(index(sourceRow, 0, sourceParent).data(IdRole).toString(), destId, destRow);
    return list;
}

void VXCloudFileCatelogModel::moveDir(const QModelIndex &sourceParent, int sourceRow, const QModelIndex &destParent,
                                      int destRow)
{
    const QModelIndex moved = index(sourceRow, 0, sourceParent);
    if (!moved.isValid())
        return;
    // checked before anything is sent: a folder never goes into itself or
    // below itself
    if (isWithin(destParent, moved))
        return;
    Pending pending;
    pending.moved = QPersistentModelIndex(moved);
    pending.destParent = QPersistentModelIndex(destParent);
    // Recorded separately because an invalid destParent would be ambiguous later: it could mean
    // the top level or a target folder that has since gone.
    pending.destIsRoot = !destParent.isValid();
    pending.destRow = destRow;

    QVariantMap body;
    body.insert(QStringLiteral("data"), moveList(sourceParent, sourceRow, destParent, destRow));
    bool ok = false;
    QByteArray json = serialize(body, ok);
    // The renumbering list travels as a posted body, so this request bypasses send() and makes its
    // own error connection.
    QNetworkReply *reply = VNetwork::getInstance(CloudEndpoint)->postJson(QStringLiteral("moveCatelog"), json);
    if (reply)
        connect(reply, &QNetworkReply::errorOccurred, this, &VXCloudFileCatelogModel::networkError);
    track(reply, pending, &VXCloudFileCatelogModel::moveDirDone);
}

void VXCloudFileCatelogModel::moveDirDone(QNetworkReply *reply)
{
    const Pending pending = m_pending.value(reply);
    QString text;
    bool ok = false;
    const QVariantMap answer = readCloudReply(reply, ok, &text);
    if (!ok || !cloudSaysYes(answer)) {
        qDebug() << "[VXCloudFileCatelogModel::moveDirDone] " << text;
        sayFailed(reply, tr("移动目录失败："), cloudRefusal(reply, ok, answer, text));
        return;
    }
    changeMade();
    // the folder or its target went meanwhile (a reload, a deletion)
    if (!pending.moved.isValid() || (!pending.destIsRoot && !pending.destParent.isValid()))
        return;
    QStandardItem *target = pending.destIsRoot ? invisibleRootItem() : itemFromIndex(pending.destParent);
    // the tree may have changed while the move was on its way
    if (isWithin(pending.destParent, pending.moved))
        return;
    // The parent the folder has now, which may differ from the one it had when the move was sent.
    QStandardItem *source = itemOrRoot(pending.moved.parent());
    const int row = pending.moved.row();
    int destRow = pending.destRow;
    // Taking the row out shifts later siblings up. In A, B, C, D, moving row 1 to row 3 must
    // insert at 2 once B is out, giving A, C, B, D.
    if (source == target && row < destRow)
        --destRow;
    // takeRow() hands over the item with its subfolders intact; until insertRow() passes it to the
    // target, no parent owns it.
    const QList<QStandardItem *> taken = source->takeRow(row);
    // The target may have lost rows meanwhile: a wanted row 5 with 3 rows left becomes 3, the end.
    destRow = qBound(0, destRow, target->rowCount());
    target->insertRow(destRow, taken);
}
