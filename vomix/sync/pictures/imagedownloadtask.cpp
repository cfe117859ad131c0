#include "imagedownloadtask.h"

#include "bulktransfer.h"
#include "downloadmanager.h"
#include "httpfile.h"
#include "imagedownloadinfo.h"
#include "photomanager.h"
#include "replyfailure.h"
#include "threadjoin.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QMetaEnum>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>

namespace {

QAtomicInt g_transferTimeout(30000);
// Set as the application object goes away.
QAtomicInt g_closing(0);

bool programClosing()
{
    return g_closing.loadRelaxed() || !QCoreApplication::instance() || QCoreApplication::closingDown();
}

// Runs in the application object's destructor while it still delivers
// events: the downloads on their way give up and the pool is emptied. Once
// the object is gone no thread gets an event any more, and a reply left
// waiting would hold the exit for good. A download hears the flag within
// moments; other work on the pool that does not end within the bound is
// not waited for here (Qt waits for the pool itself as the object goes).
void endDownloadsAtExit()
{
    g_closing.storeRelaxed(1);
    QThreadPool::globalInstance()->waitForDone(ThreadJoin::DefaultBoundMs);
}

} // namespace

ImageDownloadTask *ImageDownloadTask::create(ImageDownloadInfo *info)
{
    QString url = info->url;
    const QString localPath = info->localPath;
    const QVariant data = info->data;
    const int kind = info->kind;
    if (!url.contains(QLatin1String("http://")))
        url = PhotoManager::serverRoot() + QLatin1Char('/') + url;
    delete info;

    if (DownloadManager *manager = DownloadManager::getInstance()) {
        if (ImageDownloadTask *waiting = manager->getExistTask(downloadUrlFor(url)))
            return waiting;
    }
    return new ImageDownloadTask(url, localPath, data, kind);
}

ImageDownloadTask::ImageDownloadTask(const QString &url, const QString &localPath,
                                     const QVariant &data, int kind)
    : url(url), downloadUrl(downloadUrlFor(url)), localPath(localPath), data(data), kind(kind)
{
    static const int registered = qRegisterMetaType<QNetworkReply::NetworkError>();
    Q_UNUSED(registered)
    static const bool endsAtExit = (qAddPostRoutine(endDownloadsAtExit), true);
    Q_UNUSED(endsAtExit)
    // Released on its own thread once the queued reports of run() are in.
    setAutoDelete(false);
}

ImageDownloadTask::~ImageDownloadTask() = default;

void ImageDownloadTask::setTransferTimeout(int msecs)
{
    g_transferTimeout.storeRelaxed(msecs);
}

int ImageDownloadTask::transferTimeout()
{
    return g_transferTimeout.loadRelaxed();
}

QString ImageDownloadTask::downloadUrlFor(const QString &url)
{
    const int http = url.lastIndexOf(QLatin1String("http:"));
    if (http >= 0)
        return url.mid(http); // an embedded absolute address is the one fetched
    const QString fileServer = HttpFile::fileServerAddress();
    if (!fileServer.isEmpty() && url.contains(fileServer))
        return url;
    const Fendal::VSetting setting;
    return QStringLiteral("http://") + setting.value(QStringLiteral("private_ip")).toString()
            + QStringLiteral("/vx_") + setting.value(QStringLiteral("folder_name")).toString()
            + QLatin1Char('/') + url;
}

void ImageDownloadTask::run()
{
    // Closing, the pool is being emptied; offline, the pictures are those
    // on disk. Either way nothing is asked for.
    const bool offline = PhotoManager::offline();
    if (programClosing() || offline) {
        qDebug() << "download dropped:" << (offline ? "offline" : "the program is closing") << downloadUrl;
        // a download the program drops as it closes failed at nothing
        if (offline) {
            emit downloadOccurError();
            emit downloadFailed(tr("离线模式"));
        }
        emit downloadFinished(downloadUrl);
        emit downloadFinishedWithData(data);
        emit downloadFinishedWithLocalUrl(localPath);
        deleteLater();
        return;
    }
    // libcurl on this pool thread: the connection stays open for the next
    // picture that runs here. Redirects are not followed.
    Fendal::BulkTransfer transfer{QUrl(downloadUrl)};
    transfer.setStallTimeout(transferTimeout());
    m_transfer = &transfer;

    QFile::remove(localPath);
    connect(&transfer, &Fendal::BulkTransfer::downloadProgress, this, &ImageDownloadTask::updateTaskProgress);
    QEventLoop loop;
    connect(&transfer, &Fendal::BulkTransfer::finished, &loop, &QEventLoop::quit);
    // A download on its way when the program closes is given up rather
    // than holding the exit for as long as the server waits.
    QTimer closing;
    closing.setInterval(50);
    m_stopped = false;
    connect(&closing, &QTimer::timeout, &transfer, [this, &transfer] {
        if (programClosing() && !transfer.isFinished()) {
            m_stopped = true;
            transfer.abort();
        }
    });
    closing.start();
    transfer.start();
    if (!transfer.isFinished()) {
        // The stall time-out and the closing check end the loop. Only the
        // thread pool runs this: the wait is always off the GUI thread.
        loop.exec();
    }
    closing.stop();

    if (transfer.error() != QNetworkReply::NoError && !m_stopped)
        downloadOccurError(transfer.error());
    fileDownloadFinished();

    m_transfer = nullptr;
    deleteLater();
}

void ImageDownloadTask::fileDownloadFinished()
{
    if (!m_transfer)
        return;
    if (m_stopped) {
        // broken off by the closing program, not failed: nothing to tell,
        // and no half of the picture stays
        qDebug() << "download stopped: the program is closing" << downloadUrl;
        QFile::remove(localPath);
        emit downloadFinished(downloadUrl);
        emit downloadFinishedWithData(data);
        emit downloadFinishedWithLocalUrl(localPath);
        return;
    }
    const int status = m_transfer->status();
    const QByteArray body = m_transfer->body();
    const QNetworkReply::NetworkError error = m_transfer->error();
    const bool networkError = error != QNetworkReply::NoError;
    QString problem;
    // what the user reads: the same words as for any other request
    QString reason = networkError ? ReplyFailure::reason(error, status) : QString();
    if (!networkError) {
        const qint64 length = m_transfer->contentLength();
        if (status < 200 || status > 299) {
            problem = QStringLiteral("status %1").arg(status);
            reason = ReplyFailure::reason(error, status);
        } else if (length >= 0 && length != body.size()) {
            problem = QStringLiteral("cut short at %1 of %2 bytes").arg(body.size()).arg(length);
            reason = ReplyFailure::reason(QNetworkReply::RemoteHostClosedError, status);
        }
    }
    if (!networkError && problem.isEmpty()) {
        // Written beside the target and renamed over it: a reader never
        // meets half a picture, and a failed write leaves nothing.
        QSaveFile file(localPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
            problem = QStringLiteral("cannot write ") + localPath + QStringLiteral(": ") + file.errorString();
            reason = tr("无法保存文件");
        }
    }
    if (networkError || !problem.isEmpty())
        QFile::remove(localPath);
    if (!problem.isEmpty()) {
        qDebug() << "download error :" << problem << downloadUrl;
        emit downloadOccurError();
    }
    if (!reason.isEmpty())
        emit downloadFailed(reason);

    emit downloadFinished(downloadUrl);
    emit downloadFinishedWithData(data);
    emit downloadFinishedWithLocalUrl(localPath);
}

void ImageDownloadTask::updateTaskProgress(qlonglong received, qlonglong total)
{
    const int percent = total > 0 ? int(received * 100 / total) : 0;
    emit updateDownloadProgress(percent);
    emit updateDownloadProgress(percent, url);
}

void ImageDownloadTask::downloadOccurError(QNetworkReply::NetworkError code)
{
    qDebug() << "download error :" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code);
    emit downloadOccurError();
}

void ImageDownloadTask::writeDataToFile()
{
    if (!m_transfer || m_transfer->body().size() <= 20000)
        return;
    QFile file(localPath);
    if (file.open(QIODevice::Append))
        file.write(m_transfer->body());
}
