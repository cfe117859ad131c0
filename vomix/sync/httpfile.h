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
class TransferProgressView;

// Moves one file between the desktop and the servers: downloads (plain or
// resumable by byte range), the picture service's size query, a command
// request with the session cookie and uploads to the object-storage bucket.
// Every operation blocks the calling thread in a local event loop until its
// reply has ended, so the object is made and used on one thread; on the GUI
// thread that loop is a quiet wait (Fendal::VWait). A download
// that fails, is cut short or is broken off leaves no file at its
// destination and reports no success.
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

    void sendServerRequest(QString url);
    // The stored size from url + "@info", 0 when it cannot be read.
    int queryRemoteSize(QString url);

    bool uploadFileByOSSByVomix(QString localPath, QString objectUrl, QString unused = QString());
    bool uploadFileByOSS(QString localPath, QString objectUrl, QString unused = QString());
    // The multipart upload, then up to 3 single puts while it has failed.
    bool uploadToObjectStore(const QString &localPath, const QString &objectUrl);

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
    void uploadFinish();
    void downloadFinish(QString path);
    void downLoadOver();
    void sDownloadProcess(qint64 done, qint64 total, HttpFile *file);
    void sUpdateValue(int percent);
    void updateDownloadProgress(int percent, QString url);
    void sUpdateValueWithIndex(int percent, QVariant index);
    void downloadError(int code);

public slots:
    void breakDown();
    void netError(QNetworkReply::NetworkError code);
    void downOver();
    void loadDataDone();
    void loadServDone();
    void getHeadDone();
    void updateDataReadProgress(qint64 done, qint64 total);

private:
    using ChunkWriter = std::function<bool(const Fendal::BulkTransfer &, const char *data, qint64 size)>;

    QString rewriteUrl(const QString &url, bool plainDownload);
    QString prepareDestination(const QString &url, const QString &folder);
    // Runs the GET (with a "Range" header when `range` is given) until it
    // ends; `write` takes every piece of the body. True when the whole body
    // arrived and was written.
    bool transfer(const QString &url, const QByteArray &range, const ChunkWriter &write);
    QByteArray waitForBody(QNetworkReply *reply, bool *ok);
    QString httpRequestCmd(QString url);
    QString plainDownload(const QString &url, const QString &cmd);

    QNetworkAccessManager *m_manager;
    QEventLoop *m_loop;
    std::unique_ptr<TransferProgressView> m_progressBar;
    QNetworkReply *m_reply = nullptr;
    Fendal::BulkTransfer *m_transfer = nullptr;

    QString m_destPath;
    QString m_effectiveUrl;
    QString m_givenUrl;
    QString m_uploadRet;
    QString m_servRet;
    QString m_errorMsg;
    QString m_errorCode;
    QVariant m_index = 0;
    int m_fileSize = 0;
    int m_remoteSize = 0;
    bool m_ownsManager;
    bool m_showProgress;
    bool m_syncToDisk = true;
    bool m_netError = false;
    QNetworkReply::NetworkError m_lastError = QNetworkReply::NoError;
    bool m_running = false;
    bool m_broken = false;
    bool m_photoMapToggle = false;
};

#endif // HTTPFILE_H
