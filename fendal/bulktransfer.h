#ifndef BULKTRANSFER_H
#define BULKTRANSFER_H

#include "fendal_global.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>

class QFile;

namespace Fendal {

class TransferEngine;

// One HTTP transfer of a file-sized body through libcurl, driven by the
// event loop of the thread that starts it: the transfers of one thread
// share their connections and run side by side. A picture, a byte range or
// an upload part; commands to the maker's service stay with VNetwork.
// Made, started, aborted and deleted on one thread. Deleting it from a slot
// of any signal but finished() is not allowed.
class FENDAL_EXPORT BulkTransfer : public QObject
{
    Q_OBJECT

public:
    explicit BulkTransfer(const QUrl &url, QObject *parent = nullptr);
    ~BulkTransfer() override;

    void setMethod(const QByteArray &verb) { m_method = verb; }
    void setRawHeader(const QByteArray &name, const QByteArray &value);
    void setBody(const QByteArray &body);
    // The bytes [start, end) of the file, read from it as they are sent.
    void setBodyFromFile(const QString &path, qint64 start, qint64 end);
    // The same from a file the caller keeps open until the transfer ends
    // (the parts of one upload share it).
    void setBodyFromFile(QFile *file, qint64 start, qint64 end);
    // Redirects are followed, but never from https to http (default: not).
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    // A transfer that moves no byte for this long fails (0: never).
    void setStallTimeout(int msecs) { m_stallTimeout = msecs; }
    // Takes the body as it arrives instead of keeping it; false stops the
    // transfer with a write error.
    using Receiver = std::function<bool(const char *data, qint64 size)>;
    void setReceiver(const Receiver &receiver) { m_receiver = receiver; }

    // Starts on the calling thread. Without libcurl the transfer finishes
    // at once with an error that says so.
    void start();
    // Ends a running transfer as cancelled; finished() is emitted before
    // it returns, or, from inside one of the transfer's own signals, once
    // that signal has returned.
    void abort();

    bool isRunning() const { return m_running; }
    bool isFinished() const { return m_finished; }

    QUrl url() const { return m_url; }
    // After redirects.
    QUrl effectiveUrl() const { return m_effectiveUrl; }
    // The status of the last response, 0 when none came.
    int status() const { return m_status; }
    // A header of the last response; names compare without case.
    QByteArray rawHeader(const QByteArray &name) const;
    // The announced body length, -1 when none.
    qint64 contentLength() const;
    // The body, unless a receiver took it.
    QByteArray body() const { return m_body; }
    qint64 bytesReceived() const { return m_received; }
    QNetworkReply::NetworkError error() const { return m_error; }
    QString errorString() const { return m_errorString; }

signals:
    // The status and headers of the final response are in.
    void metaDataChanged();
    void downloadProgress(qint64 received, qint64 total);
    void uploadProgress(qint64 sent, qint64 total);
    void finished();

private:
    friend class TransferEngine;

    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onWrite(char *data, size_t size, size_t count, void *self);
    static size_t onRead(char *data, size_t size, size_t count, void *self);
    static int onSeek(void *self, qint64 offset, int origin);

    bool configure(void *easy);
    void complete(int code);
    void fail(QNetworkReply::NetworkError error, const QString &text);
    void checkStall();
    void touched();

    QUrl m_url;
    QUrl m_effectiveUrl;
    QByteArray m_method = "GET";
    QList<QPair<QByteArray, QByteArray>> m_requestHeaders;
    QByteArray m_bodyData;
    QString m_bodyPath;
    qint64 m_bodyStart = 0;
    qint64 m_bodyEnd = 0;
    bool m_hasBody = false;
    QFile *m_bodyFile = nullptr;
    QFile *m_sharedFile = nullptr;
    int m_bodyHandle = -1;
    qint64 m_bodyOffset = 0;
    bool m_followRedirects = false;
    int m_stallTimeout = 0;
    Receiver m_receiver;

    TransferEngine *m_engine = nullptr;
    void *m_easy = nullptr;
    void *m_headerList = nullptr;
    char *m_errorBuffer = nullptr;
    bool m_running = false;
    bool m_finished = false;
    bool m_inCallback = false;
    bool m_abortPending = false;
    bool m_writeFailed = false;
    bool m_headDone = false;
    QTimer m_stallTimer;
    QElapsedTimer m_lastActivity;

    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_received = 0;
    qint64 m_sent = 0;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QString m_errorString;
};

} // namespace Fendal

#endif // BULKTRANSFER_H
