#ifndef FAKEOBJECTSTORE_H
#define FAKEOBJECTSTORE_H

#include "fakemakerservice.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QWaitCondition>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace VomixTest {

class StoreServer;
class BodyPool;

// A stand-in for the object-storage service and its picture host: one
// bucket in memory, served on 127.0.0.1 by a small HTTP server of its own
// that reads each body straight into place, into memory it has used before
// where it can, and keeps a completed upload as its parts, so that uploads
// timed against it are not limited by it. It takes the multipart calls (initiate, part,
// list, complete, abort), simple and signed puts, GET of an object and the
// "@info" size query. Every write must be
// signed with the key pair it was made with; a request whose signature does
// not match is refused with 403 and counted, so a signing fault fails tests.
// Objects are reached path-style ("/<bucket>/<key>") or, as through a domain
// bound to the bucket, as "/<key>".
class FakeObjectStore : public QObject
{
    Q_OBJECT

public:
    enum Operation { Initiate, UploadPart, ListParts, Complete, Abort, Put };

    struct CompletedUpload
    {
        QString key;
        QList<int> partNumbers;
        QList<int> partSizes;
    };

    explicit FakeObjectStore(const QString &bucket = QStringLiteral("zelkarin"),
                             const QString &accessKeyId = QStringLiteral("Qm4TzR7vXa2PcN8e"),
                             const QString &accessKeySecret = QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0"),
                             QObject *parent = nullptr);
    ~FakeObjectStore() override;

    QString baseUrl() const;
    QString bucket() const { return m_bucket; }

    void putObject(const QString &key, const QByteArray &data);
    QByteArray object(const QString &key) const;
    bool hasObject(const QString &key) const;
    QStringList keys() const;

    // The next `times` calls of the operation answer `status` (for parts:
    // only the part with that number, 0 for any part).
    void failNext(Operation operation, int times = 1, int status = 500, int partNumber = 0);
    // The size query answers this status instead.
    void setInfoStatus(int status);

    // Part uploads wait (at most `timeoutMs`) until `count` of them are open
    // at once, so a test sees whether a client sends parts side by side.
    void holdPartsUntil(int count, int timeoutMs = 10000);
    // Lets the part uploads that holdPartsUntil() holds go on now.
    void releaseParts();
    // The most part uploads that were open at once.
    int mostOpenParts() const;

    int signatureFailures() const;
    int signedRequests() const;            // requests whose signature was checked and held
    QList<CompletedUpload> completedUploads() const;
    int abortedUploads() const;
    int openUploads() const;               // initiated, neither completed nor aborted
    qint64 lastSignedUrlExpires() const;   // Expires of the last signed-address request
    int operationCount(Operation operation) const;

private:
    // An object as the pieces it came in; joined only when it is read.
    struct Stored
    {
        QList<QByteArray> pieces;
        qint64 size = 0;

        QByteArray joined() const;
    };
    struct Upload
    {
        QString key;
        QMap<int, QByteArray> parts;
        QMap<int, QByteArray> etags; // handed out as the parts come
    };
    struct Failure
    {
        Operation operation;
        int times;
        int status;
        int partNumber;
    };

    bool handle(const FakeMakerService::Request &request, FakeMakerService::Reply &reply);
    bool signatureHolds(const FakeMakerService::Request &request, const QString &key,
                        const QMap<QString, QString> &query, QString *why);
    bool takeFailure(Operation operation, int partNumber, int *status);
    static FakeMakerService::Reply error(int status, const QByteArray &code, const QByteArray &message);
    QByteArray readObject(const QString &key);
    void store(const QString &key, Stored object);
    void recycle(QList<QByteArray> bodies);
    QByteArray nextTag(qint64 size);

    std::unique_ptr<BodyPool> m_pool;

    std::unique_ptr<StoreServer> m_server;
    QString m_bucket;
    QByteArray m_accessKeyId;
    QByteArray m_accessKeySecret;

    mutable QMutex m_mutex;
    QWaitCondition m_partsTogether;
    int m_partsLatch = 0;
    int m_partsLatchTimeoutMs = 0;
    int m_openParts = 0;
    int m_mostOpenParts = 0;
    QMap<QString, Stored> m_objects;
    QMap<QString, Upload> m_uploads;
    QList<CompletedUpload> m_completed;
    QList<Failure> m_failures;
    QMap<int, int> m_operationCounts;
    int m_nextUpload = 1;
    quint64 m_nextTag = 1;
    int m_signatureFailures = 0;
    int m_signedRequests = 0;
    int m_aborted = 0;
    int m_infoStatus = 200;
    qint64 m_lastExpires = 0;
};

} // namespace VomixTest

#endif // FAKEOBJECTSTORE_H
