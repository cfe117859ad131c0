/*
 * Drives the library's upload calls end to end against two local fake servers, one that stores
 * objects and checks signatures and one that records requests and plays back chosen replies.
 * Before each test or data row, init() builds both fakes and points the library's settings at the
 * store; cleanup() then fails the test if a signature was wrong. Tests that need another route,
 * timeout or clock offset change it after init(), which resets these for the next one. Debug
 * output and the log file gather over the whole run and are searched for the key secret at the
 * end.
 */
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "httpfile.h"
#include "logwriter.h"
#include "network.h"
#include "testmain.h"
#include "vsetting.h"

#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using Tarkel::HttpFile;
using Tarkel::LogWriter;
using Tarkel::Network;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

namespace {

// These must equal the credentials the library signs with: signedPutHeaders() expects this id in
// the Authorization header and recomputes the signature from this secret.
const QString KeyId = QStringLiteral("Qm4TzR7vXa2PcN8e");
const QString Secret = QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0");

QStringList g_debugLines;
// Guards g_debugLines, because Qt calls the message handler on whichever thread logs.
QMutex g_debugMutex;
QtMessageHandler g_previous = nullptr;

// Records each message and passes it on, so normal test output still appears. The inner block
// drops the lock before the previous handler runs; the mutex is not recursive, so a message logged
// from within that handler would otherwise deadlock.
void keepLine(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&g_debugMutex);
        g_debugLines << text;
    }
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

// The library's uploads into the bucket, against the fake object store
// that checks every signature.
class TestTarkelUpload : public QObject
{
    Q_OBJECT

private:
    FakeObjectStore *m_store = nullptr;
    FakeMakerService *m_service = nullptr;
    QTemporaryDir m_dir;
    QString m_logPath;

    // Writes a file of the given size and returns its path. The QFile is flushed and closed on
    // return, so the upload reads complete data.
    QString writeFile(const QString &name, int size)
    {
        QByteArray data(size, '\0');
        // The i / 509 term breaks the 256-byte cycle of i * 13, so swapped or repeated parts show
        // up in a comparison. Byte 0 is 0, while byte 204800, the first of a second part, is 402 %
        // 256 = 146.
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 13 + i / 509) % 256);
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(data);
        return path;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QString logText() const
    {
        QFile file(m_logPath);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }

    // Sets where uploads go. uploadFile() sends to the picture host, as signedPutHeaders() shows
    // by giving the two settings different servers.
    void pointAt(const QString &pictureHost, const QString &endpoint)
    {
        Fendal::VSetting().setValue(QStringLiteral("oss_picture_host"), pictureHost);
        Fendal::VSetting().setValue(QStringLiteral("oss_endpoint"), endpoint);
    }

private slots:
    void initTestCase()
    {
        g_previous = qInstallMessageHandler(keepLine);
        m_logPath = m_dir.filePath(QStringLiteral("log/tarkel.log"));
        LogWriter::getInstance()->setLogFilePath(m_logPath);
        // Replaces the warning handler with one that does nothing, so failures provoked on purpose
        // raise no warnings.
        Network::setWarningHandler([](const QString &, const QString &) {});
    }

    void init()
    {
        m_store = new FakeObjectStore;
        m_service = new FakeMakerService;
        pointAt(m_store->baseUrl(), m_store->baseUrl());
        // The timeout and the clock offset are static and outlive any one HttpFile, so values left
        // by an earlier test have to be overwritten here.
        HttpFile::setTransferTimeout(30000);
        HttpFile::SetServerTimeOffset(0);
    }

    void cleanup()
    {
        // Checked after every test, so a badly signed request to the store is caught even where
        // the test looks only at the result.
        QCOMPARE(m_store->signatureFailures(), 0);
        delete m_store;
        delete m_service;
    }

    void cleanupTestCase()
    {
        // the key secret never reaches a log line or the debug output
        QVERIFY(!logText().contains(Secret));
        QMutexLocker lock(&g_debugMutex);
        for (const QString &line : qAsConst(g_debugLines))
            QVERIFY2(!line.contains(Secret), qPrintable(line));
        qInstallMessageHandler(g_previous);
    }

    void signedPutStoresTheFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("key");
        // A full address loses its scheme, host and leading slash to give the object key; a target
        // without a host is already the key.
        QTest::newRow("picture address") << "http://pic.example/harvo/case/20200101_a.jpg"
                                         << "harvo/case/20200101_a.jpg";
        QTest::newRow("short target") << "case/b.jpg"
                                      << "case/b.jpg";
    }

    void signedPutStoresTheFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, key);
        const QString local = writeFile(QStringLiteral("put.jpg"), 3000);
        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::uploadFinish);
        QVERIFY(file.uploadFile(local, target, QString()));
        // Counted straight after the call with no event loop in between, so uploadFinish has to be
        // emitted before uploadFile() returns.
        QCOMPARE(finished.count(), 1);
        QVERIFY(m_store->hasObject(key));
        QCOMPARE(m_store->object(key), contents(local));
        QCOMPARE(m_store->signedRequests(), 1);
    }

    void signedPutHeaders()
    {
        // The recording server takes the place of the picture host so that the raw headers can be
        // read back. The store's own signature check sees nothing here, which is why the signature
        // is worked out by hand below.
        pointAt(m_service->baseUrl(), m_store->baseUrl());
        m_service->setDefaultReply(FakeMakerService::text(""));
        const QString local = writeFile(QStringLiteral("名字.jpg"), 10);
        HttpFile file(false);
        QVERIFY(file.uploadFile(local, QStringLiteral("http://h/harvo/case/x.jpg"), QString()));
        const FakeMakerService::Request sent = m_service->lastRequest();
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.path, QStringLiteral("/harvo/case/x.jpg"));
        QCOMPARE(sent.header("content-type"), QByteArray("image/jpg"));
        // The name offered for download is that of the local file, not of the target x.jpg, and is
        // sent as plain UTF-8 bytes.
        QCOMPARE(sent.header("content-disposition"),
                 "attachment;filename=\"" + QStringLiteral("名字.jpg").toUtf8() + '"');
        QCOMPARE(sent.header("cache-control"), QByteArray("no-cache"));
        QCOMPARE(sent.header("content-length"), QByteArray("10"));
        QCOMPARE(sent.body, contents(local));
        const QByteArray date = sent.header("date");
        QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2}, \\d\\d [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d GMT$"))
                         .match(QString::fromLatin1(date)).hasMatch(),
                 date.constData());
        const QByteArray authorization = sent.header("authorization");
        const QByteArray prefix = "OSS " + KeyId.toLatin1() + ':';
        QVERIFY(authorization.startsWith(prefix));
        const QByteArray signature = authorization.mid(prefix.size());
        // A SHA-1 digest is 20 bytes, which Base64 turns into 28 characters.
        QCOMPARE(signature.size(), 28);
        // The signed text is the method, an empty Content-MD5 line, the content type, the date and
        // the resource. The date must be the very string sent in the header, and the resource
        // carries the bucket name although the request path does not.
        const QByteArray text = "PUT\n\nimage/jpg\n" + date + "\n/zelkarin/harvo/case/x.jpg";
        QCOMPARE(signature, QMessageAuthenticationCode::hash(text, Secret.toLatin1(), QCryptographicHash::Sha1).toBase64());
    }

    void refusedPutIsAFailure()
    {
        m_store->failNext(FakeObjectStore::Put, 1, 500);
        const QString local = writeFile(QStringLiteral("refused.jpg"), 100);
        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::uploadFinish);
        QVERIFY(!file.uploadFile(local, QStringLiteral("a/b/c.jpg"), QString()));
        // Despite its name, this state is expected to be true after a refused upload.
        QVERIFY(file.getDownloadState());
        QCOMPARE(finished.count(), 0);
        // Only one failure is armed, so a silent retry would have stored the object.
        QVERIFY(!m_store->hasObject(QStringLiteral("a/b/c.jpg")));
    }

    void signedAddressExpiresByTheServerClock_data()
    {
        QTest::addColumn<int>("offset");
        QTest::newRow("server behind by a minute") << -60;
        QTest::newRow("same clock") << 0;
    }

    void signedAddressExpiresByTheServerClock()
    {
        QFETCH(int, offset);
        HttpFile::SetServerTimeOffset(offset);
        const QString local = writeFile(QStringLiteral("signed.jpg"), 5000);
        HttpFile file(false);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QVERIFY(file.uploadFileByOSS(local, m_store->baseUrl() + QStringLiteral("/harvo/s/signed.jpg"), QString()));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        // The address lives 120 seconds by the server's clock. With an offset of -60 and a local
        // time of 1000 it expires at 1060. The times before and after the call bracket the result,
        // since the second may change during the upload.
        QVERIFY(m_store->lastSignedUrlExpires() >= before + 120 + offset);
        QVERIFY(m_store->lastSignedUrlExpires() <= after + 120 + offset);
        QCOMPARE(m_store->object(QStringLiteral("harvo/s/signed.jpg")), contents(local));
    }

    void signedAddressPutReportsFailure()
    {
        m_store->failNext(FakeObjectStore::Put, 1, 500);
        m_service->onCommand(QStringLiteral("stored"), FakeMakerService::yes());
        const QString local = writeFile(QStringLiteral("signedfail.jpg"), 50);
        HttpFile file(false);
        QVERIFY(!file.uploadFileByOSS(local, m_store->baseUrl() + QStringLiteral("/harvo/s/f.jpg"),
                                      m_service->url(QStringLiteral("/api?cmd=stored"))));
        QVERIFY(!file.getErrorMsg().isEmpty());
        // The address given as third argument is requested only once the file is stored, so a
        // failed put must not reach it.
        QCOMPARE(m_service->requestCount(QStringLiteral("stored")), 0);

        // The same object is used again on purpose: a later success has to clear the earlier error
        // text.
        QVERIFY(file.uploadFileByOSS(local, m_store->baseUrl() + QStringLiteral("/harvo/s/f.jpg"),
                                     m_service->url(QStringLiteral("/api?cmd=stored"))));
        QVERIFY(file.getErrorMsg().isEmpty());
        QCOMPARE(file.getServRet(), QStringLiteral("yes"));
    }

    void multipartInPartsWithProgress_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<QList<int>>("percents");
        // Parts are 204800 bytes and the percentage is rounded down: 204800 of 409601 gives 49 and
        // 409600 of 409601 gives 99, so 100 appears only after the last byte. The leading 0 comes
        // before any part is done.
        QTest::newRow("one byte over two parts") << 409601 << QList<int>{ 204800, 204800, 1 } << QList<int>{ 0, 49, 99, 100 };
        QTest::newRow("two whole parts") << 409600 << QList<int>{ 204800, 204800 } << QList<int>{ 0, 50, 100 };
        QTest::newRow("small") << 10 << QList<int>{ 10 } << QList<int>{ 0, 100 };
    }

    void multipartInPartsWithProgress()
    {
        QFETCH(int, size);
        QFETCH(QList<int>, parts);
        QFETCH(QList<int>, percents);
        m_service->onCommand(QStringLiteral("done"), FakeMakerService::yes());
        const QString local = writeFile(QStringLiteral("multi.bin"), size);
        // The key is 312 characters long and has to arrive uncut, because the object is looked up
        // under its full name.
        const QString key = QStringLiteral("harvo/m/") + QString(300, QLatin1Char('k')) + QStringLiteral(".bin");
        HttpFile file(false);
        QList<int> seen;
        connect(&file, &HttpFile::sUpdateValue, this, [&seen](int percent) { seen << percent; });
        QVERIFY(file.uploadFileByOSS2(local, m_store->baseUrl() + QLatin1Char('/') + key,
                                      m_service->url(QStringLiteral("/api?cmd=done"))));
        QCOMPARE(seen, percents);
        QCOMPARE(m_store->completedUploads().size(), 1);
        QCOMPARE(m_store->completedUploads().first().partSizes, parts);
        QCOMPARE(m_store->object(key), contents(local));
        QCOMPARE(file.getServRet(), QStringLiteral("yes"));
        QVERIFY(file.getErrorMsg().isEmpty());
    }

    void uploadOfTheQueue()
    {
        const QString local = writeFile(QStringLiteral("queue.bin"), 300000);
        // This host is never contacted; the configured address is used and only the path becomes
        // the key.
        const QString url = QStringLiteral("http://pic2.example/harvo/q/queue.bin");
        HttpFile file(false);
        QVERIFY(file.uploadFileByOSSByVomix(local, url, QString()));
        QCOMPARE(m_store->object(QStringLiteral("harvo/q/queue.bin")), contents(local));
        QVERIFY(logText().contains(QStringLiteral("[INFO] UploadThread:Upload finished: ") + local));
    }

    // A part the store refused leaves no object and is reported.
    void refusedPartFailsTheUpload()
    {
        m_store->failNext(FakeObjectStore::UploadPart, 1, 500, 2);
        const QString local = writeFile(QStringLiteral("partfail.bin"), 500000);
        HttpFile file(false);
        QVERIFY(!file.uploadFileByOSSByVomix(local, QStringLiteral("http://h/harvo/q/partfail.bin"), QString()));
        QVERIFY(file.getErrorMsg().startsWith(QStringLiteral("Multipart upload part from file failed!msg:")));
        QVERIFY(file.getErrorMsg().contains(QStringLiteral("code: 500")));
        QVERIFY(m_store->completedUploads().isEmpty());
        QVERIFY(!m_store->hasObject(QStringLiteral("harvo/q/partfail.bin")));
        // With nothing completed and nothing left open, the failed upload must have been aborted
        // rather than abandoned with its parts.
        QCOMPARE(m_store->openUploads(), 0);
        QVERIFY(logText().contains(QStringLiteral("[ERROR] ") + file.getErrorMsg()));
    }

    void missingFileIsNotStored()
    {
        HttpFile file(false);
        QVERIFY(!file.uploadFileByOSSByVomix(m_dir.filePath(QStringLiteral("none.bin")),
                                             QStringLiteral("http://h/harvo/q/none.bin"), QString()));
        QVERIFY(!m_store->hasObject(QStringLiteral("harvo/q/none.bin")));
        // A file that cannot be read must not end as an empty object, so no completion request may
        // be sent.
        QCOMPARE(m_store->operationCount(FakeObjectStore::Complete), 0);
    }

    void stalledStoreEndsTheUpload()
    {
        FakeMakerService::Reply hang = FakeMakerService::text("");
        hang.action = FakeMakerService::Reply::Hang;
        m_service->setDefaultReply(hang);
        // Both settings lead to the server that never answers, so the multipart upload and the
        // plain put below can each end only through the short timeout.
        pointAt(m_service->baseUrl(), m_service->baseUrl());
        HttpFile::setTransferTimeout(300);
        const QString local = writeFile(QStringLiteral("stall.bin"), 100);
        HttpFile file(false);
        QVERIFY(!file.uploadFileByOSSByVomix(local, QStringLiteral("http://h/harvo/q/stall.bin"), QString()));
        // The prefix shows that the upload stopped at its first request, before any part was sent.
        QVERIFY(file.getErrorMsg().startsWith(QStringLiteral("Init multipart upload failed!msg:")));
        QVERIFY(!file.uploadFile(local, QStringLiteral("harvo/q/stall.bin"), QString()));
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, its moc output has to be included after
// the class.
VOMIX_TEST_MAIN(TestTarkelUpload)
#include "tst_tarkelupload.moc"
