#ifndef OBJECTSTORECLIENT_H
#define OBJECTSTORECLIENT_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

namespace Fendal {
class BulkTransfer;
}
class QFile;

struct ObjectStoreConfig
{
    QString endpoint;        // "http://host[:port]"
    QString accessKeyId;
    QString accessKeySecret;
    bool cname = false;      // the endpoint is a domain bound to the bucket
};

// Outcome of one call: the HTTP status (0 when nothing came back) and the
// service's error code and message when it failed.
struct ObjectStoreStatus
{
    int code = 0;
    QString errorCode;
    QString errorMessage;
    QString requestId;
    // Why nothing came back when code is 0 (TimeoutError for a store that
    // took the request and stayed silent).
    QNetworkReply::NetworkError networkError = QNetworkReply::NoError;

    bool isOk() const { return code >= 200 && code < 300; }
};

struct ObjectStorePart
{
    int number = 0;
    QString etag;
    qint64 size = 0;
};

// A blocking client of the object-storage service. Each call waits in a
// local event loop until its reply has ended, so it is used on one thread:
// the one that made it. The calls go through libcurl (Fendal::BulkTransfer):
// connections are kept between calls, and a file's bytes are read from the
// file as they are sent.
class ObjectStoreClient
{
public:
    explicit ObjectStoreClient(const ObjectStoreConfig &config);
    ~ObjectStoreClient();

    ObjectStoreClient(const ObjectStoreClient &) = delete;
    ObjectStoreClient &operator=(const ObjectStoreClient &) = delete;

    // A transfer that stalls this long fails; 0 takes the command time-out
    // of the program's requests (Fendal::VNetwork::commandTimeout()). A
    // call's wait gives its transfers up a margin after that, should they
    // hang on, and on the GUI thread once the whole call has taken the
    // command time-out (TransferWait): the call then fails.
    void setTimeout(int msecs) { m_timeout = msecs; }

    ObjectStoreStatus initiateMultipartUpload(const QString &bucket, const QString &key,
                                              QString *uploadId);
    // Sends the bytes [start, end) of the file as part `partNumber`.
    ObjectStoreStatus uploadPartFromFile(const QString &bucket, const QString &key,
                                         const QString &uploadId, int partNumber,
                                         const QString &filePath, qint64 start, qint64 end,
                                         QString *etag = nullptr);
    // Called for each part once it and every part before it are stored.
    using PartDone = std::function<void(int index, const ObjectStoreStatus &status)>;
    // Sends the byte ranges [first, second) of the file as parts 1, 2, ...,
    // up to `inFlight` at a time. The first failure starts no further part
    // and is returned once the parts already sent have ended.
    ObjectStoreStatus uploadPartsFromFile(const QString &bucket, const QString &key,
                                          const QString &uploadId, const QString &filePath,
                                          const QList<QPair<qint64, qint64>> &ranges, int inFlight,
                                          const PartDone &partDone);
    ObjectStoreStatus listUploadParts(const QString &bucket, const QString &key,
                                      const QString &uploadId, int maxParts,
                                      QList<ObjectStorePart> *parts);
    ObjectStoreStatus completeMultipartUpload(const QString &bucket, const QString &key,
                                              const QString &uploadId,
                                              const QList<ObjectStorePart> &parts);
    ObjectStoreStatus abortMultipartUpload(const QString &bucket, const QString &key,
                                           const QString &uploadId);

    ObjectStoreStatus putObjectFromFile(const QString &bucket, const QString &key,
                                        const QString &filePath);

    // An address that allows `method` on the object until `expires`
    // (seconds since the epoch) without the key pair.
    QString signedUrl(const QString &bucket, const QString &key, qint64 expires,
                      const QByteArray &method,
                      const QByteArray &contentType = QByteArray()) const;
    ObjectStoreStatus putObjectFromFileBySignedUrl(const QString &signedUrl,
                                                   const QString &filePath,
                                                   const QByteArray &contentType = QByteArray());

    // The object's address on this endpoint, query text already encoded.
    QUrl objectUrl(const QString &bucket, const QString &key,
                   const QByteArray &encodedQuery = QByteArray()) const;

    static QByteArray defaultContentType() { return QByteArrayLiteral("application/octet-stream"); }

private:
    struct Call
    {
        QByteArray verb;
        QString bucket;
        QString key;
        QMap<QString, QString> subResources; // signed query fields
        QList<QPair<QString, QString>> query; // other query fields
        QByteArray contentType;
        QByteArray body;
        // or the bytes [bodyStart, bodyEnd) of a file, open in `bodyFile`
        // or named by `bodyPath`
        QFile *bodyFile = nullptr;
        QString bodyPath;
        qint64 bodyStart = 0;
        qint64 bodyEnd = 0;
    };

    // The signed transfer of the call, not started yet.
    Fendal::BulkTransfer *prepare(const Call &call) const;
    ObjectStoreStatus execute(const Call &call, QByteArray *replyBody, QByteArray *etag);
    // Runs the transfer to its end in a quiet wait.
    ObjectStoreStatus send(Fendal::BulkTransfer &transfer, QByteArray *replyBody, QByteArray *etag);
    int stallTimeout() const;
    // The outcome of an ended transfer.
    static ObjectStoreStatus finish(const Fendal::BulkTransfer &transfer, QByteArray *replyBody, QByteArray *etag);
    // Whether the file holds the bytes [start, end); a FileError otherwise.
    static bool checkRange(const QString &filePath, qint64 start, qint64 end, ObjectStoreStatus *status);

    ObjectStoreConfig m_config;
    int m_timeout = 60000;
};

#endif // OBJECTSTORECLIENT_H
