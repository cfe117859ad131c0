/*
 * Sends the drive's list, upload, delete and move requests to one service and applies them to the
 * rows once the answer's msg is "yes". The list is read through two overrides of the base class,
 * requestList() and fillFromAnswer(). The other requests go through track(), which files a Pending
 * under the reply so that the method handling the answer can tell which rows were meant. Those
 * rows are held as persistent indexes, because the list may be reloaded before the answer comes.
 * Picture and file downloads go to the download manager and report to the row's item directly.
 */
#include "vxcloudfilemodel.h"

#include "downloadmanager.h"
#include "filehelpers.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "replyfailure.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxcloudfileitem.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>

#include <algorithm>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;

namespace {

const QString CloudFileEndpoint = QStringLiteral("cloud");

QVariantMap readFileReply(const QString &text, bool &ok)
{
    const QVariant parsed = parse(text, ok);
    // Valid JSON that is not an object, such as a list, counts as unreadable too, so callers need
    // to test only `ok`.
    ok = ok && parsed.type() == QVariant::Map;
    return parsed.toMap();
}

QString fileReplyMsg(const QVariantMap &answer)
{
    return answer.value(QStringLiteral("msg")).toString();
}

// Why the change asked for did not happen, in words for the user: the
// service's own where it gave some, else why none came. Empty for a reply
// the program broke off itself, which is no failure to tell.
QString failureReason(const QNetworkReply *reply, const QString &text, const QVariantMap &answer)
{
    // Callers treat the empty text as a sign to stay silent, so this test comes before any wording
    // is made up.
    if (ReplyFailure::cancelled(reply))
        return QString();
    const QString words = fileReplyMsg(answer);
    // An answer such as {"msg":"no space"} is explained with those words. A network error, or an
    // answer without a msg, is explained from the reply and its raw text instead.
    return reply->error() != QNetworkReply::NoError || words.isEmpty() ? ReplyFailure::reason(reply, text)
                                                                         : ReplyFailure::reason(words);
}

QString joinedFileIds(const QModelIndexList &indexes)
{
    QStringList ids;
    for (const QModelIndex &index : indexes)
        ids << index.data(VXCloudFileItem::IdRole).toString();
    // The ids "4" and "9" are joined to "4,9" first and then encoded as a whole, so the list fills
    // one segment of the route.
    return VCommand::encodePathSegment(ids.join(QLatin1Char(',')));
}

} // namespace

VXCloudFileModel::VXCloudFileModel(QObject *parent)
    : DriveListModel(parent)
{
}

QString VXCloudFileModel::localCopyPath(const QString &fileUrl)
{
    // cleaned by the path helper: a segment like ".." stays inside the folder
    return thumbnailCachePath(fileUrl);
}

void VXCloudFileModel::track(QNetworkReply *reply, const Pending &pending,
                             const std::function<void(QNetworkReply *)> &done)
{
    if (!reply)
        return;
    // a service that stays silent is given up after the command time-out,
    // and said as one
    VNetwork::limitWait(reply);
    // Filed before the handler is attached, because the handlers look their Pending up by the
    // reply.
    m_pending.insert(reply, pending);
    VReply::onFinished(reply, this, [this, reply, done](QNetworkReply *ended) {
        done(ended);
        // Removed only after `done` has run, since `done` still reads the entry. It must go then:
        // the key is a bare pointer, and a later reply could get the same address.
        m_pending.remove(reply);
    });
}

VXCloudFileItem *VXCloudFileModel::appendFileItem(const QVariantMap &record)
{
    auto *item = new VXCloudFileItem;
    item->setEditable(false);
    const QString name = record.value(QStringLiteral("name")).toString();
    const QString url = record.value(QStringLiteral("file_url")).toString();
    item->setData(record.value(QStringLiteral("id")).toString(), VXCloudFileItem::IdRole);
    item->setData(record.value(QStringLiteral("cid")).toString(), VXCloudFileItem::DirIdRole);
    item->setText(name);
    item->setData(url, VXCloudFileItem::UrlRole);
    if (fileTypeIcon(name) == PictureFile) {
        const QString thumbnail = url + QStringLiteral("@600h_1l_100Q.png");
        const QString cached = PhotoManager::cachePathForUrlLatin1(thumbnail);
        item->setData(thumbnail, VXCloudFileItem::ThumbnailUrlRole);
        item->setData(cached, VXCloudFileItem::ThumbnailPathRole);
        if (!QFile::exists(cached)) {
            auto *info = new ImageDownloadInfo;
            info->url = thumbnail;
            info->localPath = cached;
            info->kind = 2;
            ImageDownloadTask *task = ImageDownloadTask::create(info);
            // The item is the receiver, so a row removed before the picture arrives is simply not
            // told. The connection stands before the task is queued, so a quick finish is not
            // lost.
            connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl, item, &VXCloudFileItem::thumbnailArrived);
            DownloadManager::getInstance()->addTask(task);
        }
    } else {
        // Only files that are not pictures get a local state; on a picture's row this role stays
        // unset until downloadFile() sets it.
        item->setData(QFile::exists(localCopyPath(url)) ? VXCloudFileItem::Present : VXCloudFileItem::NotDownloaded,
                      VXCloudFileItem::LocalStateRole);
    }
    item->setData(record.value(QStringLiteral("create_time")).toString(), VXCloudFileItem::CreateTimeRole);
    // Appended last, so that views meet a row whose roles are already filled.
    appendRow(item);
    return item;
}

void VXCloudFileModel::loadCloudFile()
{
    load();
}

QNetworkReply *VXCloudFileModel::requestList()
{
    return VNetwork::getInstance(CloudFileEndpoint)->getData(QStringLiteral("getAllFile"));
}

void VXCloudFileModel::fillFromAnswer(QNetworkReply *reply)
{
    // The result can be dropped: loadCloudFileFinished() emits the signals for either outcome
    // itself.
    loadCloudFileFinished(reply);
}

bool VXCloudFileModel::loadCloudFileFinished(QNetworkReply *reply)
{
    // Read once and kept, because readAll() empties the reply and failureReason() still needs the
    // text.
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    // After a network error the body is not parsed and `ok` stays false, so the reply takes the
    // failure branch below.
    const QVariantMap answer = reply->error() == QNetworkReply::NoError ? readFileReply(text, ok) : QVariantMap();
    if (!ok || fileReplyMsg(answer) != QLatin1String("yes")) {
        if (!ok)
            qDebug() << "[VXCloudFileModel::loadCloudFileFinished] Failed to decode json" << reply->error();
        else
            qDebug() << "[VXCloudFileModel::loadCloudFileFinished] " << fileReplyMsg(answer);
        // an empty list would read as a drive without files
        const QString why = failureReason(reply, text, answer);
        // A load the program cancelled gives an empty reason and ends without a signal, and so
        // does a failure while the settings report no network.
        if (!why.isEmpty() && Fendal::VSetting().hasNetwork())
            emit loadFailed(why);
        return false;
    }
    // Cleared only with a good answer in hand, so a failed load leaves the old rows in place. It
    // also invalidates the persistent indexes of deletions and moves still under way, which is why
    // their handlers test isValid().
    clear();
    const QVariantList files = answer.value(QStringLiteral("data")).toList();
    for (const QVariant &file : files)
        appendFileItem(file.toMap());
    emit loaded();
    return true;
}

void VXCloudFileModel::addCloudFile(const QString &name, const QString &fileUrl, const QString &cid)
{
    QVariantMap data;
    data.insert(QStringLiteral("file_url"), fileUrl);
    data.insert(QStringLiteral("name"), name);
    data.insert(QStringLiteral("cid"), cid);
    data.insert(QStringLiteral("client_id"), 0);
    data.insert(QStringLiteral("city"), QStringLiteral("null"));
    QVariantMap body;
    body.insert(QStringLiteral("data"), data);
    bool ok = false;
    QByteArray json = serialize(body, ok);
    QNetworkReply *reply = VNetwork::getInstance(CloudFileEndpoint)->postJson(QStringLiteral("uploadFile"), json);
    // An upload has no row yet, so its Pending is empty; the row is made from the answer.
    track(reply, Pending(), [this](QNetworkReply *ended) { addCloudFileFinished(ended); });
}

bool VXCloudFileModel::addCloudFileFinished(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    const QVariantMap answer = reply->error() == QNetworkReply::NoError ? readFileReply(text, ok) : QVariantMap();
    const QVariantList data = answer.value(QStringLiteral("data")).toList();
    // The new row is built from the record the service sends back, so a "yes" without a usable
    // first record counts as a failure as well.
    if (!ok || fileReplyMsg(answer) != QLatin1String("yes") || data.isEmpty()
        || data.first().type() != QVariant::Map) {
        if (!ok)
            qDebug() << "[VXCloudFileModel::addCloudFileFinished] Failed to decode json" << reply->error();
        else
            qDebug() << "[VXCloudFileModel::addCloudFileFinished] " << fileReplyMsg(answer);
        // the file is stored, but the drive does not list it: say so
        sayFailed(reply, tr("上传文件失败："), failureReason(reply, text, answer));
        return false;
    }
    changeMade();
    const QVariantMap record = data.first().toMap();
    // a read of the list since may have brought it already
    for (int row = 0; row < rowCount(); ++row) {
        if (index(row, 0).data(VXCloudFileItem::IdRole).toString() == record.value(QStringLiteral("id")).toString())
            return true;
    }
    appendFileItem(record);
    return true;
}

QNetworkReply *VXCloudFileModel::deleteCloudFile(const QModelIndexList &indexes)
{
    if (indexes.isEmpty())
        return nullptr;
    Pending pending;
    // Persistent indexes follow their rows while others come and go; plain ones could point at a
    // different file by the time the answer arrives.
    for (const QModelIndex &index : indexes)
        pending.files << QPersistentModelIndex(index);
    const QString route = QStringLiteral("deleteFile/%1").arg(joinedFileIds(indexes));
    QNetworkReply *reply = VNetwork::getInstance(CloudFileEndpoint)->getData(route);
    track(reply, pending, [this](QNetworkReply *ended) { deleteCloudFileFinished(ended); });
    return reply;
}

bool VXCloudFileModel::deleteCloudFileFinished(QNetworkReply *reply)
{
    // Taken as a copy, since track() drops the entry once this method returns.
    const Pending pending = m_pending.value(reply);
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    const QVariant parsed = reply->error() == QNetworkReply::NoError ? parse(text, ok) : QVariant();
    const QVariantMap answer = ok && parsed.type() == QVariant::Map ? parsed.toMap() : QVariantMap();
    // A network error or an unreadable body leaves `answer` empty, and its msg is then not "yes",
    // so one test covers these cases too.
    if (fileReplyMsg(answer) != QLatin1String("yes")) {
        qDebug() << "[VXCloudFileModel::deleteCloudFileFinished] " << reply->error() << text.left(200);
        sayFailed(reply, tr("删除文件失败："), failureReason(reply, text, answer));
        return false;
    }
    changeMade();
    // rows still here, bottom first so the others keep their places
    QList<int> rows;
    for (const QPersistentModelIndex &file : pending.files) {
        // A selection can name one row more than once, through several columns for example.
        // Removing the same number twice would take a neighbour with it.
        if (file.isValid() && !rows.contains(file.row()))
            rows << file.row();
    }
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : qAsConst(rows))
        removeRow(row);
    return true;
}

void VXCloudFileModel::renameFile(const QString &, const QModelIndex &)
{
}

void VXCloudFileModel::renameFileDone()
{
}

void VXCloudFileModel::changeDirectory(const QModelIndexList &indexes, const QString &cid)
{
    if (indexes.isEmpty())
        return;
    Pending pending;
    // The target folder travels with the request, as the answer is only checked for its msg.
    pending.cid = cid;
    for (const QModelIndex &index : indexes)
        pending.files << QPersistentModelIndex(index);
    const QString route = QStringLiteral("moveFileToCatelog/%1/%2")
                                  .arg(joinedFileIds(indexes), VCommand::encodePathSegment(cid));
    QNetworkReply *reply = VNetwork::getInstance(CloudFileEndpoint)->getData(route);
    track(reply, pending, [this](QNetworkReply *ended) { changeDirectoryDone(ended); });
}

void VXCloudFileModel::changeDirectoryDone(QNetworkReply *reply)
{
    const Pending pending = m_pending.value(reply);
    const QString text = QString::fromUtf8(reply->readAll());
    bool ok = false;
    const QVariantMap answer = reply->error() == QNetworkReply::NoError ? readFileReply(text, ok) : QVariantMap();
    if (fileReplyMsg(answer) != QLatin1String("yes")) {
        qDebug() << "[VXCloudFileModel::changeDirectoryDone] " << reply->error() << text.left(200);
        // the files stay in their folder
        sayFailed(reply, tr("移动文件失败："), failureReason(reply, text, answer));
        return;
    }
    changeMade();
    for (const QPersistentModelIndex &file : pending.files) {
        // Rows that a reload replaced are skipped; the new ones took their folder from the
        // service's record.
        if (file.isValid())
            setData(file, pending.cid, VXCloudFileItem::DirIdRole);
    }
}

void VXCloudFileModel::downloadFile(const QModelIndex &index)
{
    // An invalid index has no item, and an item of another class fails the cast; both end here
    // before a task is made.
    auto *item = dynamic_cast<VXCloudFileItem *>(itemFromIndex(index));
    if (!item)
        return;
    const QString url = item->data(VXCloudFileItem::UrlRole).toString();
    auto *info = new ImageDownloadInfo;
    info->url = url;
    info->localPath = localCopyPath(url);
    info->kind = 2;
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl, item, &VXCloudFileItem::fileDownloadFinished);
    // QOverload picks the form of the signal without arguments, which is what the item's slot
    // takes.
    connect(task, QOverload<>::of(&ImageDownloadTask::downloadOccurError), item,
            &VXCloudFileItem::fileDownloadFailed);
    // Set before the task is queued: set afterwards, it could overwrite the result of a download
    // that ended at once.
    item->setData(VXCloudFileItem::Downloading, VXCloudFileItem::LocalStateRole);
    DownloadManager::getInstance()->addTask(task);
}
