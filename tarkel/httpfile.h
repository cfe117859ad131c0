#ifndef TARKEL_HTTPFILE_H
#define TARKEL_HTTPFILE_H

#include "tarkel_global.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkRequest;
class QProgressBar;

namespace Tarkel {

// Moves one file between the disk and a web server or the object store.
// Every operation waits for its transfer (quietly, Fendal::VWait) and then
// returns, so the object is made and used on one thread. A transfer that
// fails or stalls for transferTimeout() leaves no file at its target and
// reports no success; getDownloadState() then tells of the failure.
class TARKEL_EXPORT HttpFile : public QObject
{
    Q_OBJECT

public:
    explicit HttpFile(bool showProgress = true, QObject *parent = nullptr);
    ~HttpFile() override;

    // The written path, empty on failure.
    QString downloadFile(const QString &url, const QString &folder, const QString &cmd);
    // A path without "http:" is one on the account's file server.
    QString downloadToFile(const QString &url, const QString &path, const QString &cmd);
    void otherDownload(const QString &url, const QString &path, const QString &unused = QString());

    // Resumable download from byte `offset`: the bytes wait in the file's
    // ".part" copy, and how far it got under "<id>_BreakPoint", until the
    // file is whole and takes its place. The first answer's validator (ETag,
    // else Last-Modified) is kept under "<id>_BreakPoint_Validator" and a
    // resume sends it in If-Range, so a file changed on the server comes
    // whole again; a 206 with another validator (a server that ignores
    // If-Range) starts again from zero, as does an answer for another range.
    // A 206 whose range ends before the file does is resumed where it ended,
    // never taken for the whole file. A 416 that names the size already
    // held finishes the file. After
    // suspendEventLoop() the transfer runs on by itself, keeping the part
    // and the break point, and the call returns empty.
    QString partDownloadFile(const QString &url, int id, int offset, const QString &folder, const QString &cmd);
    void partDownloadToFile(const QString &url, const QString &path, int id, int offset, const QString &cmd);

    // The multipart form POST of a web form; cmd is requested after it.
    bool uploadFileOld(const QString &url, const QString &localPath, const QString &cmd);

    // Into the bucket: one signed PUT through the picture host, a put
    // through a signed address, and multipart uploads through the regional
    // endpoint and through the picture host. True when the object is stored.
    bool uploadFile(const QString &localPath, const QString &target, const QString &cmd);
    bool uploadFileByOSS(const QString &localPath, const QString &url, const QString &cmd);
    bool uploadFileByOSS2(const QString &localPath, const QString &url, const QString &cmd);
    bool uploadFileByOSSByVomix(const QString &localPath, const QString &url,
                                const QString &unused = QString());

    // The text after the last "/" past the first character, else "tmp.xls".
    static QString getFileNameFormUrl(const QString &url);
    static QString breakPointKey(int id);

    // Ends the current wait; the transfer is not stopped.
    void suspendEventLoop();
    // The server's clock minus ours, in seconds; signed addresses expire by it.
    static void SetServerTimeOffset(int seconds);

    // A transfer that moves no byte for this long fails (30000 ms; 0: the
    // command time-out, Fendal::VNetwork::commandTimeout()).
    static void setTransferTimeout(int msecs);
    static int transferTimeout();

    static constexpr qint64 PartSize = 204800;

    QString getDestPath() const { return m_destPath; }
    bool getDownloadState() const { return m_netError; }
    QString getErrorMsg() const { return m_errorMsg; }
    int getFileSize() const { return m_fileSize; }
    QString getId() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    QString getServRet() const { return m_servRet; }

signals:
    void uploadFinish();
    void downloadFinish(QString path);
    void downLoadOver();
    void sDownloadProcess(qint64 done, qint64 total, Tarkel::HttpFile *file);
    void sUpdateValue(int percent);
    void updateDownloadProgress(int percent, QString url);
    void downloadError(int code);

public slots:
    void breakDown();

private slots:
    void netError(QNetworkReply::NetworkError code);
    void downOver();
    void loadDataDone();
    void loadServDone();
    void updateDataReadProgress(qint64 done, qint64 total);

private:
    QNetworkRequest request(const QString &url) const;
    // Waits for the reply; true when it ended without an error. Without
    // `reportError` the caller tells of the reply's error itself.
    // `limitMs` bounds the whole wait (TransferWait's, -2: the window's).
    bool wait(QNetworkReply *reply, bool quitOnError = true, bool reportError = true, int limitMs = -2);
    void dropReply();
    bool replySucceeded() const;
    // Whether the reply brought as many body bytes as it announced.
    bool bodyWhole(qint64 bodyBytes) const;
    QString downloadDone(const QString &cmd);
    // Puts the whole part in the file's place when `whole`.
    QString partDownloadDone(const QString &cmd, int id, bool whole);
    QString httpRequestCmd(const QString &url);
    bool uploadDone(const QString &cmd);
    QString prepareFilePath(const QString &url, const QString &folder);

    QNetworkAccessManager *m_manager;
    QEventLoop *m_loop;
    QProgressBar *m_progressBar = nullptr;
    QPointer<QNetworkReply> m_reply;

    QString m_filePath;
    QString m_destPath;
    QString m_url;
    QString m_id;
    QString m_uploadRet;
    QString m_servRet;
    QString m_errorMsg;
    bool m_netError = false;
    bool m_showProgress;
    int m_fileSize = 0;
    bool m_breakAllowed = true;

    static int m_offsetWithServer;
};

} // namespace Tarkel

Q_DECLARE_METATYPE(Tarkel::HttpFile *)

#endif // TARKEL_HTTPFILE_H
