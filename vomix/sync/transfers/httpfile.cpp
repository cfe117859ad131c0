#include "httpfile.h"
#include "transferprogressview.h"

#include "bulktransfer.h"
#include "multipartupload.h"
#include "objectstoreclient.h"
#include "objectstoresettings.h"
#include "publicphotologic.h"
#include "servertime.h"
#include "transferwait.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vwait.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>

#include <cstdio>

namespace {

bool isFetchable(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    return parsed.isValid() && !parsed.isRelative();
}

} // namespace

namespace {

// One manager per worker thread, shared by the file objects made there:
// picture runs on a pool thread then reuse their connections instead of
// opening a new one for every picture. The GUI thread's objects own theirs.
QNetworkAccessManager *workerManager()
{
    static QThreadStorage<QNetworkAccessManager *> managers;
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return managers.localData();
}

bool onGuiThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

HttpFile::HttpFile(bool showProgress, QObject *parent)
    : QObject(parent),
      m_manager(onGuiThread() ? new QNetworkAccessManager : workerManager()),
      m_loop(new QEventLoop),
      m_limit(new QTimer(this)),
      m_ownsManager(onGuiThread()),
      m_showProgress(showProgress)
{
    static const int registered = qRegisterMetaType<QNetworkReply::NetworkError>();
    Q_UNUSED(registered)
    // A widget may only be made on the GUI thread; workers go without a bar.
    if (showProgress && onGuiThread())
        m_progressBar = TransferProgressView::create();
    // A server that holds the answer must not hold the transfer with it; a
    // body that keeps arriving restarts the clock.
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, &HttpFile::breakDown);
}

HttpFile::~HttpFile()
{
    // A transfer still running stops here and reports nothing more; what a
    // resumable download has written stays with its break point.
    if (m_transfer) {
        disconnect(m_transfer, nullptr, this, nullptr);
        delete m_transfer;
        m_transfer = nullptr;
    }
    // Gone at once: a pool thread may never run the event loop that a
    // deferred delete waits for. A shared manager stays with its thread.
    if (m_ownsManager)
        delete m_manager;
    delete m_loop;
}

void HttpFile::SetServerTimeOffset(int seconds)
{
    setServerTimeOffset(seconds);
}

QString HttpFile::fileServerAddress()
{
    const QVariant value = Fendal::VSetting().value(QStringLiteral("file_server_address"));
    return value.isValid() ? value.toString() : QStringLiteral("203.0.113.10");
}

QString HttpFile::breakPointKey(int id)
{
    return QString::number(id) + QStringLiteral("_BreakPoint");
}

QString HttpFile::getFileNameFormUrl(QString url)
{
    const int slash = url.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return QStringLiteral("tmp.xls");
    return url.mid(slash + 1);
}

QString HttpFile::rewriteUrl(const QString &url, bool plainDownload)
{
    QString rewritten = url;
    // an absolute address, plain or secure
    const int http = qMax(rewritten.lastIndexOf(QLatin1String("http:")),
                          rewritten.lastIndexOf(QLatin1String("https:")));
    const QString address = fileServerAddress();
    const int at = address.isEmpty() ? -1
            : plainDownload ? rewritten.lastIndexOf(address) : rewritten.indexOf(address);
    if (http >= 0) {
        // whatever was glued in front of an absolute address is dropped
        rewritten = rewritten.mid(http);
    } else if (at >= 0) {
        if (at >= 7)
            rewritten = rewritten.mid(at - 7);
        // every other request of a file-server address goes through the map
        if (m_photoMapToggle) {
            m_photoMapToggle = false;
        } else {
            m_photoMapToggle = true;
            const QString mapped = PublicPhotoLogic::publicPhotoMap().value(rewritten);
            if (!mapped.isEmpty())
                rewritten = mapped;
        }
    } else if (plainDownload) {
        rewritten = QStringLiteral("http://") + Fendal::VSetting().text(QStringLiteral("private_ip"))
                + QStringLiteral("/vx_") + Fendal::VSetting().text(QStringLiteral("folder_name"))
                + QLatin1Char('/') + rewritten;
    }
    qDebug() << "download url:" << rewritten;
    m_effectiveUrl = rewritten;
    return rewritten;
}

QString HttpFile::prepareDestination(const QString &url, const QString &folder)
{
    const QString dir = Fendal::VPaths::dataDir() + QLatin1Char('/') + folder;
    if (!folder.isEmpty())
        QDir().mkpath(dir);
    if (m_destPath.isEmpty())
        m_destPath = Fendal::VPaths::childPath(dir, getFileNameFormUrl(url));
    const QString parent = QFileInfo(m_destPath).absolutePath();
    if (!parent.isEmpty())
        QDir().mkpath(parent);
    return m_destPath;
}

void HttpFile::beginTransfer(const QString &url, const QByteArray &range, const ChunkWriter &write,
                             const TransferEnd &ended)
{
    m_netError = false;
    m_lastError = QNetworkReply::NoError;
    m_broken = false;

    // Through libcurl on this thread's event loop: the connection stays open
    // for the next file, and the body goes to `write` as it comes off the
    // socket.
    auto *transfer = new Fendal::BulkTransfer(QUrl(url, QUrl::TolerantMode), this);
    transfer->setFollowRedirects(true);
    if (!range.isEmpty())
        transfer->setRawHeader("Range", range);
    struct Received
    {
        qint64 bytes = 0;
        bool writeFailed = false;
    };
    auto received = std::make_shared<Received>();
    transfer->setReceiver([transfer, write, received](const char *data, qint64 size) {
        received->bytes += size;
        received->writeFailed = !write(*transfer, data, size);
        return !received->writeFailed;
    });
    connect(transfer, &Fendal::BulkTransfer::downloadProgress, this, &HttpFile::updateDataReadProgress);
    connect(transfer, &Fendal::BulkTransfer::downloadProgress, m_limit, qOverload<>(&QTimer::start));
    connect(transfer, &Fendal::BulkTransfer::finished, this, [this, transfer, received, ended] {
        m_limit->stop();
        m_running = false;
        m_transfer = nullptr;
        m_lastError = transfer->error();
        m_netError = m_lastError != QNetworkReply::NoError;
        const int status = transfer->status();
        const qint64 length = transfer->contentLength();
        const bool whole = length < 0 || length == received->bytes;
        const bool ok = !m_netError && !m_broken && !received->writeFailed && status >= 200 && status < 300
                && whole;
        if (!ok) {
            qWarning() << "download failed:" << m_effectiveUrl << "status" << status << transfer->errorString()
                       << (whole ? "" : "(cut short)");
        }
        // gone at once, as its finished() allows: a pool thread that reuses
        // this object may not run the loop a deferred delete waits for
        const TransferEnd report = ended;
        disconnect(transfer, nullptr, this, nullptr);
        delete transfer;
        report(ok);
    });

    m_limit->setInterval(Fendal::VNetwork::commandTimeout());
    m_limit->start();
    m_transfer = transfer;
    m_running = true;
    transfer->start();
}

void HttpFile::waitForEnd(const std::shared_ptr<bool> &ended)
{
    // On the GUI thread the wait is quiet: a click meanwhile would reach a
    // screen that is still inside the call that asked for this file.
    if (!*ended) {
        // bounded: the stall limit breaks the transfer off once nothing has
        // come for a command's time-out; on the GUI thread the whole wait
        // ends after the command time-out too, however slowly bytes trickle
        Fendal::VWait::exec(*m_loop, waitLimit());
    }
    if (!*ended && m_transfer)
        m_transfer->abort();
}

int HttpFile::waitLimit() const
{
    const int window = TransferWait::windowLimit();
    return window >= 0 && m_waitLimit > 0 ? m_waitLimit : window;
}

bool HttpFile::transfer(const QString &url, const QByteArray &range, const ChunkWriter &write)
{
    auto ended = std::make_shared<bool>(false);
    auto ok = std::make_shared<bool>(false);
    QEventLoop *loop = m_loop;
    beginTransfer(url, range, write, [ended, ok, loop](bool whole) {
        *ended = true;
        *ok = whole;
        loop->quit();
    });
    waitForEnd(ended);
    return *ok;
}

QString HttpFile::downloadToFile(QString url, QString destPath, QString cmd)
{
    if (url.endsWith(QLatin1Char('/')))
        return QString();
    m_givenUrl = url;
    const QString rewritten = rewriteUrl(url, true);
    m_destPath = destPath;
    return downloadFile(rewritten, QString(), cmd);
}

QString HttpFile::downloadFile(QString url, QString folder, QString cmd)
{
    if (url.endsWith(QLatin1Char('/')))
        return QString();
    prepareDestination(url, folder);
    if (!isFetchable(url))
        return QString();
    if (m_effectiveUrl.isEmpty())
        m_effectiveUrl = url;
    return plainDownload(url, cmd);
}

QString HttpFile::plainDownload(const QString &url, const QString &cmd)
{
    const QString path = m_destPath;
    m_fileSize = 0;
    QFile::remove(path);
    // The body goes to a temporary file that replaces the destination only
    // once the whole body is in, so a failed transfer leaves nothing behind.
    QSaveFile out(path);
    // the same without the flush to the disk: a temporary file beside the
    // destination, removed unless it takes the destination's place
    QTemporaryFile unsynced(path + QStringLiteral(".XXXXXX"));
    QFileDevice &file = m_syncToDisk ? static_cast<QFileDevice &>(out) : unsynced;
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    qint64 written = 0;
    bool ok = transfer(url, QByteArray(), [&](const Fendal::BulkTransfer &, const char *data, qint64 size) {
        written += size;
        return file.write(data, size) == size;
    });
    if (m_syncToDisk) {
        ok = ok && out.commit();
        if (!ok)
            out.cancelWriting();
    } else {
        unsynced.close();
        // rename() takes the place of a file that came meanwhile, as the
        // flushed way does
        ok = ok && unsynced.error() == QFileDevice::NoError
                && ::rename(QFile::encodeName(unsynced.fileName()).constData(),
                            QFile::encodeName(path).constData()) == 0;
        if (ok)
            unsynced.setAutoRemove(false);
    }
    if (!ok)
        return QString();
    m_fileSize = int(written);
    if (!cmd.isEmpty())
        httpRequestCmd(cmd);
    emit downloadFinish(path);
    emit downLoadOver();
    return path;
}

void HttpFile::otherDownload(QString url, QString destPath, QString unused)
{
    Q_UNUSED(unused)
    if (url.endsWith(QLatin1Char('/')))
        return;
    m_givenUrl = url;
    const QString rewritten = rewriteUrl(url, false);
    m_destPath = destPath.isEmpty()
            ? Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), getFileNameFormUrl(rewritten))
            : destPath;
    QDir().mkpath(QFileInfo(m_destPath).absolutePath());
    QFile::remove(m_destPath);
    if (!isFetchable(rewritten))
        return;

    QSaveFile out(m_destPath);
    if (!out.open(QIODevice::WriteOnly))
        return;
    qint64 written = 0;
    const bool ok = transfer(rewritten, QByteArray(), [&](const Fendal::BulkTransfer &, const char *data,
                                                          qint64 size) {
        written += size;
        return out.write(data, size) == size;
    });
    if (!ok || !out.commit()) {
        out.cancelWriting();
        return;
    }
    m_fileSize = int(written);
    emit downloadFinish(m_destPath);
    emit downLoadOver();
}

void HttpFile::partDownloadToFile(QString url, QString destPath, int id, int start, QString cmd,
                                  QVariant index)
{
    if (url.endsWith(QLatin1Char('/')))
        return;
    m_index = index;
    m_destPath = destPath;
    partDownloadFile(url, id, start, QString(), cmd);
}

QString HttpFile::partDownloadFile(QString url, int id, int start, QString folder, QString cmd)
{
    if (url.endsWith(QLatin1Char('/')))
        return QString();
    const QString path = prepareDestination(url, folder);
    if (!isFetchable(url))
        return QString();
    m_effectiveUrl = url;

    auto ended = std::make_shared<bool>(false);
    auto result = std::make_shared<QString>();
    QEventLoop *loop = m_loop;
    if (!beginPartDownload(url, path, id, start, [ended, result, loop](const QString &whole) {
            *ended = true;
            *result = whole;
            loop->quit();
        })) {
        return QString();
    }
    waitForEnd(ended);
    if (result->isEmpty())
        return QString();
    if (!cmd.isEmpty())
        httpRequestCmd(cmd);
    emit downloadFinish(*result);
    emit downLoadOver();
    return *result;
}

bool HttpFile::startPartDownload(QString url, QString destPath, int id, int start, QVariant index)
{
    if (isDownloading() || url.endsWith(QLatin1Char('/')))
        return false;
    m_index = index;
    m_destPath = destPath;
    const QString path = prepareDestination(url, QString());
    if (!isFetchable(url))
        return false;
    m_effectiveUrl = url;
    m_endPending = true;
    const bool started = beginPartDownload(url, path, id, start, [this](const QString &whole) {
        // The end reaches a screen as an answer does: never inside another
        // request's quiet wait, where the screen still holds its rows.
        Fendal::VWait::whenQuiet(this, [this, whole] {
            m_endPending = false;
            if (!whole.isEmpty()) {
                emit downloadFinish(whole);
                emit downLoadOver();
            }
            emit partDownloadEnded(whole);
        });
    });
    if (!started)
        m_endPending = false;
    return started;
}

bool HttpFile::beginPartDownload(const QString &url, const QString &path, int id, qint64 start,
                                 const PartEnd &ended)
{
    // The partial file and where it stands, shared by the writer and the end.
    struct Part
    {
        QFile file;
        qint64 base = 0;
        qint64 written = 0;
        bool first = true;
        QString key;
    };
    auto part = std::make_shared<Part>();
    part->file.setFileName(path + QStringLiteral(".part"));
    if (!part->file.open(QIODevice::ReadWrite))
        return false;
    // Resume from what is really on disk, never past it.
    part->base = qBound<qint64>(0, start, part->file.size());
    part->file.resize(part->base);
    part->file.seek(part->base);
    part->key = breakPointKey(id);

    const QByteArray range = "bytes=" + QByteArray::number(part->base) + '-';
    beginTransfer(url, range, [part](const Fendal::BulkTransfer &reply, const char *data, qint64 size) {
        if (part->first) {
            part->first = false;
            // a server that ignores the range sends the whole file again
            if (part->base > 0 && reply.status() == 200) {
                part->base = 0;
                part->file.resize(0);
                part->file.seek(0);
            }
        }
        if (part->file.write(data, size) != size || !part->file.flush())
            return false;
        part->written += size;
        Fendal::VSetting().setValue(part->key, part->base + part->written);
        return true;
    }, [this, part, path, ended](bool ok) {
        part->file.close();
        QString whole;
        if (ok) {
            QFile::remove(path);
            if (QFile::rename(part->file.fileName(), path)) {
                Fendal::VSetting().remove(part->key);
                m_fileSize = int(QFileInfo(path).size());
                whole = path;
            }
        }
        ended(whole);
    });
    return true;
}

QByteArray HttpFile::waitForBody(QNetworkReply *reply, bool *ok)
{
    m_netError = false;
    m_broken = false;
    m_reply = reply;
    connect(reply, &QNetworkReply::errorOccurred, this, &HttpFile::netError);
    connect(reply, &QNetworkReply::finished, m_loop, &QEventLoop::quit);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, this, &HttpFile::breakDown);
    connect(reply, &QNetworkReply::uploadProgress, &limit, [&limit] { limit.start(); });
    connect(reply, &QNetworkReply::downloadProgress, &limit, [&limit] { limit.start(); });
    limit.start(Fendal::VNetwork::commandTimeout());
    m_running = true;
    if (!reply->isFinished()) {
        // bounded: `limit` breaks the reply off once nothing has moved for a
        // command's time-out; on the GUI thread the whole wait ends after
        // the command time-out too
        Fendal::VWait::exec(*m_loop, waitLimit());
    }
    m_running = false;
    limit.stop();
    m_reply = nullptr;
    *ok = reply->isFinished() && !m_netError && !m_broken && reply->error() == QNetworkReply::NoError;
    const QByteArray body = *ok ? reply->readAll() : QByteArray();
    disconnect(reply, nullptr, this, nullptr);
    delete reply;
    return body;
}

QString HttpFile::httpRequestCmd(QString url)
{
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    request.setRawHeader("Cookie", (QStringLiteral("PHPSESSID=")
                                    + Fendal::VSetting().text(QStringLiteral("session_id"))).toUtf8());
    bool ok = false;
    return QString::fromUtf8(waitForBody(m_manager->get(request), &ok));
}

void HttpFile::sendServerRequest(QString url)
{
    m_servRet = httpRequestCmd(url);
}

int HttpFile::queryRemoteSize(QString url)
{
    m_remoteSize = 0;
    QNetworkRequest request{QUrl(url + QStringLiteral("@info"), QUrl::TolerantMode)};
    bool ok = false;
    const QByteArray body = waitForBody(m_manager->get(request), &ok);
    if (ok) {
        bool parsed = false;
        const QVariant value = parse(QString::fromUtf8(body), parsed);
        if (parsed)
            m_remoteSize = value.toMap().value(QStringLiteral("size")).toInt();
    }
    return m_remoteSize;
}

bool HttpFile::uploadFileByOSSByVomix(QString localPath, QString objectUrl, QString unused)
{
    Q_UNUSED(unused)
    m_servRet.clear();
    m_uploadError = QNetworkReply::NoError;
    updateDataReadProgress(0, 100);
    // A missing file would otherwise be stored as an empty object.
    QFileInfo info(localPath);
    if (!info.isFile() || !info.isReadable()) {
        qWarning() << "multipart upload: cannot read" << localPath;
        return false;
    }

    ObjectStoreClient client(ObjectStoreSettings::pictureHostConfig());
    // a silent store ends the upload as a silent server ends a command
    client.setTimeout(Fendal::VNetwork::commandTimeout());
    MultipartUpload::Step failedStep = MultipartUpload::Initiate;
    const ObjectStoreStatus status = MultipartUpload::fromFile(
            client, ObjectStoreSettings::bucket(), ObjectStoreSettings::objectKey(objectUrl), localPath, PartSize,
            1000,
            [this](MultipartUpload::Step step, const ObjectStoreStatus &, qint64 sent, qint64 total) {
                if (step == MultipartUpload::Part)
                    updateDataReadProgress(sent, total);
            },
            &failedStep);
    m_uploadError = status.networkError;
    if (status.isOk()) {
        m_errorMsg.clear();
        m_errorCode.clear();
        return true;
    }
    m_errorCode = status.errorCode;
    m_errorMsg = status.errorMessage.isEmpty() ? QStringLiteral("upload failed") : status.errorMessage;
    static const char *const what[] = { "Init multipart upload failed", "Multipart upload part from file failed: ",
                                        "List multipart failed: ", "Complete multipart upload from file failed: " };
    qWarning().noquote() << what[failedStep] << status.code << status.errorCode << status.errorMessage;
    return false;
}

bool HttpFile::uploadFileByOSS(QString localPath, QString objectUrl, QString unused)
{
    Q_UNUSED(unused)
    updateDataReadProgress(0, 100);
    m_servRet.clear();
    updateDataReadProgress(10, 100);
    updateDataReadProgress(20, 100);
    ObjectStoreClient client(ObjectStoreSettings::regionConfig());
    client.setTimeout(Fendal::VNetwork::commandTimeout());
    const QString bucket = ObjectStoreSettings::bucket();
    updateDataReadProgress(30, 100);

    const QString key = ObjectStoreSettings::objectKey(objectUrl);
    qDebug().noquote() << "objectPathName: " + key;
    const qint64 expires = serverNowSecs() + SignedUrlLifetime;
    const QByteArray type = ObjectStoreClient::defaultContentType();
    const QString url = client.signedUrl(bucket, key, expires, "PUT", type);
    const ObjectStoreStatus status = client.putObjectFromFileBySignedUrl(url, localPath, type);
    updateDataReadProgress(90, 100);

    m_uploadError = status.networkError;
    if (status.isOk()) {
        m_errorMsg.clear();
        m_errorCode.clear();
    } else {
        m_errorCode = status.errorCode;
        m_errorMsg = status.errorMessage.isEmpty() ? QStringLiteral("upload failed") : status.errorMessage;
        qWarning().noquote() << "uploadErrorMsg: " + m_errorMsg;
    }
    updateDataReadProgress(100, 100);
    return status.isOk();
}

bool HttpFile::uploadToObjectStore(const QString &localPath, const QString &objectUrl)
{
    // A silent store is not asked again, nor for the size: a frozen
    // service would hold each of those calls for a whole time-out too.
    const auto silent = [this] { return m_uploadError == QNetworkReply::TimeoutError; };
    bool ok = uploadFileByOSSByVomix(localPath, objectUrl);
    if (!ok && silent())
        return false;
    qDebug() << "file size: " << queryRemoteSize(objectUrl);
    for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
        ok = uploadFileByOSS(localPath, objectUrl);
        if (!ok && silent())
            return false;
        queryRemoteSize(objectUrl);
    }
    return ok;
}

void HttpFile::breakDown()
{
    if (!m_running)
        return;
    m_broken = true;
    // A transfer's end quits the wait itself: from inside one of its own
    // calls the abort only takes effect once that call has returned.
    if (m_transfer) {
        m_transfer->abort();
        return;
    }
    if (m_reply)
        m_reply->abort();
    m_loop->quit();
}

void HttpFile::netError(QNetworkReply::NetworkError code)
{
    m_netError = true;
    m_lastError = code;
}

void HttpFile::updateDataReadProgress(qint64 done, qint64 total)
{
    const int percent = total > 0 ? int(done * 100 / total) : 0;
    emit sUpdateValue(percent);
    emit sUpdateValueWithIndex(percent, total > 0 ? m_index : QVariant(-1));
    emit updateDownloadProgress(percent, m_givenUrl);
    emit sDownloadProcess(done, total, this);
    if (m_showProgress && m_progressBar)
        m_progressBar->setProgress(done, total);
}
