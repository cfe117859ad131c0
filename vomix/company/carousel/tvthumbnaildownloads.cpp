/*
 * Starts a thumbnail's download, or lets the caller wait on the one already running for the same
 * address. The table of tasks is shared by all callers and has no lock, so calls must stay on one
 * thread. Its pointers turn null when a task is deleted, and the next request for that address
 * then starts a new task in its place.
 */
#include "tvthumbnaildownloads.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"

#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace {
// GUI thread only: the address's task until it is released
QHash<QString, QPointer<ImageDownloadTask>> &running()
{
    static QHash<QString, QPointer<ImageDownloadTask>> tasks;
    return tasks;
}
} // namespace

QMetaObject::Connection TVThumbnailDownloads::fetch(const QString &url, const QString &path, QObject *context,
                                                    const std::function<void(const QString &)> &done)
{
    QPointer<ImageDownloadTask> task = running().value(url);
    if (task) {
        const QMetaObject::Connection joined =
                QObject::connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl, context,
                                 [done](const QString &local) { done(local); });
        // its report may be on its way already: the file is written before it
        if (QFile::exists(path)) {
            // The waiting connection goes first, or `done` could run twice. The zero timer runs it
            // from the event loop, not inside this call, and drops it if `context` is destroyed
            // before then.
            QObject::disconnect(joined);
            QTimer::singleShot(0, context, [done, path] { done(path); });
            return QMetaObject::Connection();
        }
        return joined;
    }
    auto *info = new ImageDownloadInfo;
    info->url = url;
    info->localPath = path;
    ImageDownloadTask *created = ImageDownloadTask::create(info);
    running().insert(url, created);
    // Connected before the task is queued, so that its end cannot be missed.
    const QMetaObject::Connection connection =
            QObject::connect(created, &ImageDownloadTask::downloadFinishedWithLocalUrl, context,
                             [done](const QString &local) { done(local); });
    DownloadManager::getInstance()->addTask(created);
    return connection;
}
