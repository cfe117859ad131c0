/*
 * Turns records into rows and brings their pictures in by two routes. downloadWithIndex() sends a
 * ticket along with the task, and downloadFinished(), which hears the shared download manager,
 * trades the ticket for the row that asked. showThumbnail() connects the task straight to the item
 * instead and needs no ticket. Both read the icon from the cache file, not from the signal.
 */
#include "vxbasemodel.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "vomixconstants.h"
#include "vxstandarditem.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>

namespace {

// Unique across models: every model hears every finished download.
QAtomicInteger<qint64> g_nextTicket(1);

void queueDownload(const QString &url, const QVariant &data, int kind)
{
    auto *info = new ImageDownloadInfo;
    info->url = url;
    info->localPath = PhotoManager::cachePathForUrl(url);
    info->data = data;
    info->kind = kind;
    DownloadManager::getInstance()->addTask(ImageDownloadTask::create(info));
}

} // namespace

VXBaseModel::VXBaseModel(QObject *parent)
    : QStandardItemModel(parent)
{
    connect(DownloadManager::getInstance(), &DownloadManager::downloadFinishedWithData, this,
            &VXBaseModel::downloadFinished);
}

void VXBaseModel::setDataList(const QVariantList &records)
{
    m_pending = records;
    loadData();
}

void VXBaseModel::loadData()
{
    // The records are taken out before the loop, so a second loadData() does not append them
    // again.
    const QVariantList records = m_pending;
    m_pending.clear();
    for (const QVariant &record : records)
        appendRow(createItem(record));
}

void VXBaseModel::setSingleLoadQuantity(int quantity)
{
    m_singleLoadQuantity = quantity;
}

void VXBaseModel::clearData()
{
    m_pending.clear();
    // Without their tickets, downloads still under way are ignored when they finish.
    m_waitingItems.clear();
    clear();
}

QModelIndex VXBaseModel::findIndex(QVariant value, int role)
{
    // MatchFixedString compares as text and ignores case; only top-level rows of the first column
    // are searched, and the first hit ends the search.
    const QModelIndexList hits = match(index(0, 0), role, value, 1,
                                       Qt::MatchFixedString | Qt::MatchWrap);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void VXBaseModel::downloadQuietly(const QString &url, const QVariant &data)
{
    queueDownload(url, data, 0);
}

void VXBaseModel::downloadWithIndex(const QString &url, QStandardItem *item)
{
    // The item must already be in this model: one still being built in createItem() has no model
    // yet, and its request is dropped here.
    if (!item || item->model() != this)
        return;
    const qint64 ticket = g_nextTicket.fetchAndAddRelaxed(1);
    m_waitingItems.insert(ticket, QPersistentModelIndex(item->index()));
    QVariantMap data;
    data.insert(QStringLiteral("remoteUrl"), url);
    data.insert(QStringLiteral("item"), ticket);
    queueDownload(url, data, 2);
}

void VXBaseModel::downloadFinished(QVariant data)
{
    const QVariantMap map = data.toMap();
    if (map.isEmpty() || !map.contains(QStringLiteral("item")))
        return;
    const qint64 ticket = map.value(QStringLiteral("item")).toLongLong();
    if (!m_waitingItems.contains(ticket))
        return; // another model's download
    const QPersistentModelIndex index = m_waitingItems.take(ticket);
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() != this)
        return;
    QStandardItem *item = itemFromIndex(index);
    if (!item)
        return;
    const QString url = map.value(QStringLiteral("remoteUrl")).toString();
    const QString path = PhotoManager::cachePathForUrl(url);
    // a failed transfer leaves no file: the item keeps the icon it has
    if (QFileInfo(path).size() <= 0)
        return;
    item->setIcon(PhotoManager::iconFromPicture(path, 130, 130));
}

void VXBaseModel::showThumbnail(VXStandardItem *item, const QString &url, const QString &path, int kind,
                                bool placeholder)
{
    // An empty file is what an interrupted write leaves: fetch it again.
    const QFileInfo file(path);
    if (file.exists() && file.size() == 0)
        QFile::remove(path);
    if (QFile::exists(path)) {
        item->loadIcon(path);
        return;
    }
    if (placeholder)
        item->setIcon(placeholderIcon());
    if (url.isEmpty())
        return;
    auto *info = new ImageDownloadInfo;
    info->url = url;
    info->localPath = path;
    info->kind = kind;
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    // Connected before the task is queued, so a quick finish is not missed; a deleted item drops
    // the connection.
    connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl, item, &VXStandardItem::downloadFinished);
    DownloadManager::getInstance()->addTask(task);
}

void VXBaseModel::prefetch(const QString &url, const QString &path)
{
    // downloadQuietly() writes to cachePathForUrl(url), so `path` has to be that same file for
    // this check to mean anything.
    if (url.isEmpty() || QFile::exists(path))
        return;
    downloadQuietly(url, QVariant());
}

QString VXBaseModel::sqlIdList(const QString &ids)
{
    QStringList numbers;
    const QStringList parts = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool number = false;
        // The text "12, x7,,9" gives "12,9": split() skips the empty part and "x7" does not
        // convert. Since each id is rewritten from its number, no other text reaches the SQL. A
        // list without a number gives an empty string.
        const qlonglong id = part.trimmed().toLongLong(&number);
        if (number)
            numbers << QString::number(id);
    }
    return numbers.join(QLatin1Char(','));
}
