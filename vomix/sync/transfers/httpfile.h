#ifndef HTTPFILE_H
#define HTTPFILE_H

#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace Fendal {
class BulkTransfer;
}

class QEventLoop;
class QIODevice;
class QNetworkAccessManager;
class QNetworkRequest;
class QTimer;
class TransferProgressView;

// Moves one file between the desktop and the servers: downloads (plain or
// resumable by byte range), the picture service's size query, a command
// request with the session cookie and uploads to the object-storage bucket.
// Every operation but startPartDownload() blocks the calling thread in a
// local event loop until its reply has ended, so the object is made and used
// on one thread; on the GUI thread that loop is a quiet wait
// (Fendal::VWait) that ends, failed, after the command time-out however
// slowly the bytes still come. A file that can take longer than a command's time-out (a
// video) goes through startPartDownload() on the GUI thread instead: it runs
// on the event loop and the screen stays usable. A download that fails, is
// cut short or is broken off leaves no file at its destination and reports
// no success.
class HttpFile : public QObject
{
    Q_OBJECT

public:
    explicit HttpFile(bool showProgress = false, QObject *parent = nullptr);
    ~HttpFile() override;

    // Plain downloads; the result is the written path, empty on failure.
    QString downloadToFile(QString url, QString destPath, QString cmd);
    QString downloadFile(QString url, QString folder, QString cmd);
    void otherDownload(QString url, QString destPath, QString unused = QString());

    // Resumable download from byte `start`: the bytes are kept in
    // destPath + ".part" and the position under "<id>_BreakPoint" until the
    // file is whole, then it takes its place.
    void partDownloadToFile(QString url, QString destPath, int id, int start, QString cmd,
                            QVariant index);
    QString partDownloadFile(QString url, int id, int start, QString folder, QString cmd);
    // The same download without waiting: returns at once (false when it
    // could not start, or one of this object's runs already), reports its
    // progress as the others do and ends with partDownloadEnded(), after
    // downloadFinish() when the file is whole. breakDown() or deleting the
    // object stops it: the bytes so far stay in the ".part" file and the
    // break point stays stored, so the next start resumes there.
    bool startPartDownload(QString url, QString destPath, int id, int start, QVariant index);
    // From startPartDownload() until partDownloadEnded() has been emitted.
    bool isDownloading() const { return m_running || m_endPending; }

    void sendServerRequest(QString url);
    // The stored size from url + "@info", 0 when it cannot be read.
    int queryRemoteSize(QString url);

    bool uploadFileByOSSByVomix(QString localPath, QString objectUrl, QString unused = QString());
    bool uploadFileByOSS(QString localPath, QString objectUrl, QString unused = QString());
    // The multipart upload, then up to 3 single puts while it has failed.
    // A store that takes the request and stays silent is not asked again:
    // every further try would only wait as long.
    bool uploadToObjectStore(const QString &localPath, const QString &objectUrl);
    // Why the last upload got no answer from the store: NoError when it
    // answered or the upload was stored.
    QNetworkReply::NetworkError uploadError() const { return m_uploadError; }

    // The longest a download or request of this object waits in all on the
    // GUI thread (0, the default: the command time-out, as every synchronous
    // request).
    // Only a caller that shows the transfer's progress gives it longer.
    void setWaitLimit(int msecs) { m_waitLimit = qMax(0, msecs); }

    // Whether a plain download is flushed to the disk before it takes its
    // place (the default). A cache that checks its files when it reads them
    // can go without: a picture that a crash left empty is fetched again.
    void setSyncToDisk(bool sync) { m_syncToDisk = sync; }

    static QString getFileNameFormUrl(QString url);
    QString getServRet() const { return m_servRet; }
    int getFileSize() const { return m_fileSize; }
    QString getErrorMsg() const { return m_errorMsg; }
    QString getErrorCode() const { return m_errorCode; }
    // The address last requested after rewriting.
    QString effectiveUrl() const { return m_effectiveUrl; }
    // The network error of the last download, NoError when it had none
    // (a server whose certificate does not check out: SslHandshakeFailedError).
    QNetworkReply::NetworkError lastError() const { return m_lastError; }

    static void SetServerTimeOffset(int seconds);

    // The file server's fixed address (setting "file_server_address").
    static QString fileServerAddress();
    static QString breakPointKey(int id);
    static constexpr qint64 PartSize = 204800;
    static constexpr int SignedUrlLifetime = 120;

signals:
    void downloadFinish(QString path);
    void downLoadOver();
    void sDownloadProcess(qint64 done, qint64 total, HttpFile *file);
    void sUpdateValue(int percent);
    void updateDownloadProgress(int percent, QString url);
    void sUpdateValueWithIndex(int percent, QVariant index);
    void downloadError(int code);
    // The end of startPartDownload(): the whole file's path, or empty when
    // it failed or was stopped. Never emitted inside a quiet wait.
    void partDownloadEnded(QString path);

public slots:
    void breakDown();
    void netError(QNetworkReply::NetworkError code);
    void updateDataReadProgress(qint64 done, qint64 total);

private:
    using ChunkWriter = std::function<bool(const Fendal::BulkTransfer &, const char *data, qint64 size)>;
    using TransferEnd = std::function<void(bool whole)>;
    using PartEnd = std::function<void(const QString &wholePath)>;

    QString rewriteUrl(const QString &url, bool plainDownload);
    QString prepareDestination(const QString &url, const QString &folder);
    // Starts the GET (with a "Range" header when `range` is given) on this
    // thread's event loop; `write` takes every piece of the body, `ended`
    // is told whether the whole body arrived and was written.
    void beginTransfer(const QString &url, const QByteArray &range, const ChunkWriter &write,
                       const TransferEnd &ended);
    // The same, waiting for the end.
    bool transfer(const QString &url, const QByteArray &range, const ChunkWriter &write);
    // Starts the resumable download of `url` into `path`; `ended` gets the
    // whole file's path, or an empty one.
    bool beginPartDownload(const QString &url, const QString &path, int id, qint64 start, const PartEnd &ended);
    // Runs the loop until `ended` is set; a transfer still running then is aborted.
    void waitForEnd(const std::shared_ptr<bool> &ended);
    // The whole wait's bound on this thread, negative for none.
    int waitLimit() const;
    QByteArray waitForBody(QNetworkReply *reply, bool *ok);
    QString httpRequestCmd(QString url);
    QString plainDownload(const QString &url, const QString &cmd);

    QNetworkAccessManager *m_manager;
    QEventLoop *m_loop;
    QTimer *m_limit;
    std::unique_ptr<TransferProgressView> m_progressBar;
    QNetworkReply *m_reply = nullptr;
    Fendal::BulkTransfer *m_transfer = nullptr;

    QString m_destPath;
    QString m_effectiveUrl;
    QString m_givenUrl;
    QString m_servRet;
    QString m_errorMsg;
    QString m_errorCode;
    QVariant m_index = 0;
    int m_fileSize = 0;
    int m_remoteSize = 0;
    int m_waitLimit = 0;
    bool m_ownsManager;
    bool m_showProgress;
    bool m_syncToDisk = true;
    bool m_netError = false;
    QNetworkReply::NetworkError m_lastError = QNetworkReply::NoError;
    QNetworkReply::NetworkError m_uploadError = QNetworkReply::NoError;
    bool m_running = false;
    bool m_endPending = false;
    bool m_broken = false;
    bool m_photoMapToggle = false;
};

#endif // HTTPFILE_H
