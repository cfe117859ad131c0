/*
 * Adds local files to the carousel in two stages: a row for each usable file is posted to the
 * server, and the files are uploaded only after it has answered "yes". Each local path travels
 * with its storage address from the first stage to the second, so that row and upload agree.
 * Uploads are counted per batch under a random id, and the batch is reported finished once as many
 * have ended as were started, failed ones included.
 */
#include "vxtvadditem.h"

#include "filehelpers.h"
#include "photomanager.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vxuploadmanager.h"
#include "vxuploadtask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QUuid>

VXTVAddItem::VXTVAddItem(QObject *parent)
    : QObject(parent)
{
}

int VXTVAddItem::FileType(const QString &file)
{
    static const QStringList pictures = { "jpg", "bmp", "png", "jpeg", "gif" };
    static const QStringList videos = { "mp4", "3gp", "wmv", "avi", "mkv", "rmvb", "mpg" };
    // Only the part after the last dot counts: "a.b.PNG" is a picture, and a name without a suffix
    // gives -1.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (pictures.contains(suffix))
        return 0;
    if (videos.contains(suffix))
        return 3;
    return -1;
}

void VXTVAddItem::AddFiles(const QStringList &files, const QString &brand)
{
    QVariantList rows;
    TVItemUserData pairs;
    for (const QString &file : files) {
        const int type = FileType(file);
        if (type < 0)
            continue;
        // Worked out once and used for the row, its thumbnail and the upload, so all three refer
        // to the same address.
        const QString fileUrl = uploadObjectKey(QStringLiteral("tv_photo"), file);
        rows << QVariantMap { { QStringLiteral("brand"), brand },
                              { QStringLiteral("file_url"), fileUrl },
                              { QStringLiteral("name"), QFileInfo(file).completeBaseName() },
                              { QStringLiteral("thumb_url"), thumbnailUrl(fileUrl) },
                              { QStringLiteral("type"), type } };
        pairs << qMakePair(file, fileUrl);
    }
    // nothing to add: a batch of no files would never end
    if (rows.isEmpty())
        return;
    PostItems(rows, pairs);
}

void VXTVAddItem::PostItems(const QVariantList &rows, const TVItemUserData &pairs)
{
    // one batch of rows on its way at a time: a second choice made before
    // the answer would add the carousel rows twice
    if (!SendGuard::begin(this))
        return;
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(::serialize(QVariant(rows), ok));
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("tv"))
                                   ->postData(Fendal::VCommand(QStringLiteral("addTVShowItems")).toString(), body);
    if (!reply) {
        // There is no reply whose end could release the guard, so it is released here; otherwise
        // later batches would be turned away.
        SendGuard::end(this);
        return;
    }
    Fendal::VNetwork::limitWait(reply);
    // The pairs are copied into the callback, since the caller's list may be gone by the time the
    // answer comes.
    Fendal::VReply::onFinished(reply, this, [this, pairs](QNetworkReply *ended) { UploadFiles(ended, pairs); });
    SendGuard::endWith(this, reply);
}

void VXTVAddItem::UploadFiles(QNetworkReply *reply, const TVItemUserData &pairs)
{
    // With any other answer nothing is uploaded and _AddItemsFinished is not emitted.
    if (reply->readAll() != "yes")
        return;
    // The guard covers only the posting of rows, so a second batch can start while the first is
    // still uploading; the id keeps their counts apart.
    const QString batch = QUuid::createUuid().toString();
    // Both counts are in place before the first task is queued. An upload that ends early then
    // finds its batch, and cannot complete it while others are still to be queued.
    m_totals.insert(batch, pairs.size());
    m_finished.insert(batch, 0);
    for (const auto &pair : pairs) {
        // the new entry shows from the cache without a download
        const QString cached = PhotoManager::cachePathForUrl(pair.second);
        if (!QFile::exists(cached)) {
            // QFile::copy does not create directories, and it does not overwrite, so a file
            // already cached is kept.
            QDir().mkpath(QFileInfo(cached).absolutePath());
            QFile::copy(pair.first, cached);
        }
        auto *task = new VXUploadTask(pair.first, pair.second, batch);
        connect(task, qOverload<const QVariant &>(&VXUploadTask::uploadFinishedWithVariant), this,
                &VXTVAddItem::UploadFileFinished);
        // a failed upload ends its part of the batch as well
        connect(task, &VXUploadTask::uploadError, this, [this, batch] { UploadFileFinished(batch); });
        VXUploadManager::instance()->addTask(task);
    }
}

void VXTVAddItem::UploadFileFinished(const QVariant &var)
{
    const QString batch = var.toString();
    // A report for a batch that has already ended is ignored.
    if (!m_totals.contains(batch))
        return;
    // With three files, the first two reports store 1 and 2 and return; the third reaches the
    // total and ends the batch.
    const int finished = m_finished.value(batch) + 1;
    m_finished.insert(batch, finished);
    if (finished < m_totals.value(batch))
        return;
    // Forgotten before the signal goes out, so a further report cannot announce the batch again.
    m_totals.remove(batch);
    m_finished.remove(batch);
    emit _AddItemsFinished();
}
