/*
 * Tests the object store client, its signer, the multipart upload and the settings against local
 * fake servers. The fake object store checks signatures and keeps the objects, so uploads are
 * compared byte by byte; the scripted service gives replies that hang, trickle or are held, for
 * the tests of waiting. An upload in parts runs from initiate through the parts to complete, and
 * the upload id from the first call goes into the later ones. Servers live inside one test, but
 * the command time-out is shared between tests, so a test that changes it has to restore it.
 */
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "multipartupload.h"
#include "objectstoreclient.h"
#include "objectstoresettings.h"
#include "objectstoresigner.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

using VomixTest::FakeObjectStore;

class TestObjectStoreClient : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Fills the file with random bytes so that swapped, repeated or lost parts show up when the
    // object is compared; with a constant fill, swapped parts of equal size would look right.
    // Writing an existing name replaces that file.
    QString writeFile(const QString &name, int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = char(QRandomGenerator::global()->bounded(256));
        const QString path = m_dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return path;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The default secret is the one the fake store checks against; a test passes another to
    // provoke a refusal. With cname false the bucket is the first part of the URL path, as
    // signedUrlPut() checks.
    static ObjectStoreConfig config(const FakeObjectStore &store, bool cname,
                                    const QString &secret = QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0"))
    {
        ObjectStoreConfig c;
        c.endpoint = store.baseUrl();
        c.accessKeyId = QStringLiteral("Qm8SzS6fIx3VgP2a");
        c.accessKeySecret = secret;
        c.cname = cname;
        return c;
    }

private slots:
    void signerFollowsTheServiceRules()
    {
        // HMAC-SHA1 test vector, in Base64
        QCOMPARE(ObjectStoreSigner::signature("key", "The quick brown fox jumps over the lazy dog"),
                 QByteArray("3nybhbi3iqa8ino29wqQcBydtNk="));
        // The names go in as uploadId, partNumber and come out sorted by name, since client and
        // store must sign the same text.
        QMap<QString, QString> sub;
        sub.insert(QStringLiteral("uploadId"), QStringLiteral("u1"));
        sub.insert(QStringLiteral("partNumber"), QStringLiteral("2"));
        QCOMPARE(ObjectStoreSigner::canonicalResource(QStringLiteral("b"), QStringLiteral("a/x.jpg"), sub),
                 QByteArray("/b/a/x.jpg?partNumber=2&uploadId=u1"));
        sub.clear();
        // A sub-resource with an empty value is signed as its bare name, without an equals sign.
        sub.insert(QStringLiteral("uploads"), QString());
        QCOMPARE(ObjectStoreSigner::canonicalResource(QStringLiteral("b"), QStringLiteral("k"), sub),
                 QByteArray("/b/k?uploads"));
        QMap<QByteArray, QByteArray> oss;
        // Names are lowercased and values trimmed before signing, and the sort has to come after
        // the lowercasing: in byte order X-OSS-Meta-B stands before x-oss-meta-a, so the order of
        // this map alone would put b first.
        oss.insert("X-OSS-Meta-B", " 2 ");
        oss.insert("x-oss-meta-a", "1");
        // Verb, MD5, type and date take one line each, then one line per x-oss header, and the
        // resource ends the text without a newline.
        QCOMPARE(ObjectStoreSigner::stringToSign("PUT", "md5", "text/plain", "Thu, 17 Nov 2005 18:49:58 GMT",
                                                 oss, "/b/k"),
                 QByteArray("PUT\nmd5\ntext/plain\nThu, 17 Nov 2005 18:49:58 GMT\n"
                            "x-oss-meta-a:1\nx-oss-meta-b:2\n/b/k"));
        QCOMPARE(ObjectStoreSigner::authorization("id", "key", "The quick brown fox jumps over the lazy dog"),
                 QByteArray("OSS id:3nybhbi3iqa8ino29wqQcBydtNk="));
        QCOMPARE(ObjectStoreSigner::httpDate(QDateTime(QDate(2005, 11, 17), QTime(18, 49, 58), Qt::UTC)),
                 QByteArray("Thu, 17 Nov 2005 18:49:58 GMT"));
    }

    void multipartUploadIsReassembled_data()
    {
        QTest::addColumn<bool>("cname");
        QTest::addColumn<QString>("key");
        // Space, plus and, in the next row, non-ASCII letters need escaping in the URL, yet the
        // object has to be found under the plain key.
        QTest::newRow("picture host") << true << QStringLiteral("acme/photo/a b+c.jpg");
        QTest::newRow("region endpoint") << false << QStringLiteral("acme/图片/x.png");
    }

    void multipartUploadIsReassembled()
    {
        QFETCH(bool, cname);
        QFETCH(QString, key);
        FakeObjectStore store;
        const int partSize = 204800;
        // 3 * 204800 + 102400 = 716800 bytes, which makes four parts with a half-size last one.
        const QString path = writeFile(QStringLiteral("big.bin"), partSize * 3 + partSize / 2);
        ObjectStoreClient client(config(store, cname));

        QString uploadId;
        QVERIFY(client.initiateMultipartUpload(store.bucket(), key, &uploadId).isOk());
        QVERIFY(!uploadId.isEmpty());
        const qint64 size = QFileInfo(path).size();
        int number = 1;
        // Part numbers start at 1 and the end offset is exclusive. The offsets run 0, 204800,
        // 409600, 614400, and qMin() stops the last part at 716800 instead of 819200.
        for (qint64 p = 0; p < size; p += partSize, ++number) {
            QString etag;
            const ObjectStoreStatus status = client.uploadPartFromFile(
                    store.bucket(), key, uploadId, number, path, p, qMin<qint64>(p + partSize, size), &etag);
            QVERIFY2(status.isOk(), qPrintable(status.errorMessage));
            QVERIFY(!etag.isEmpty());
        }
        QList<ObjectStorePart> parts;
        QVERIFY(client.listUploadParts(store.bucket(), key, uploadId, 1000, &parts).isOk());
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.last().number, 4);
        QCOMPARE(parts.last().size, qint64(partSize / 2));
        // Complete is given the parts as the store listed them, so it depends on the listing and
        // not on the etags collected in the loop.
        QVERIFY(client.completeMultipartUpload(store.bucket(), key, uploadId, parts).isOk());

        QCOMPARE(store.object(key), contents(path));
        QCOMPARE(store.completedUploads().size(), 1);
        QCOMPARE(store.completedUploads().first().partSizes,
                 QList<int>({partSize, partSize, partSize, partSize / 2}));
        QCOMPARE(store.signatureFailures(), 0);
        // One initiate, four parts, one list and one complete: a silent retry would raise the
        // count above 7.
        QCOMPARE(store.signedRequests(), 1 + 4 + 1 + 1);
    }

    // Parts go out several at a time, and progress still comes in part
    // order with the bytes growing by one part each time.
    void partsGoSideBySide()
    {
        FakeObjectStore store;
        store.holdPartsUntil(MultipartUpload::PartsInFlight);
        ObjectStoreClient client(config(store, false));
        const int partSize = 1000;
        // 10007 bytes in parts of 1000 give ten full parts and an eleventh of 7 bytes.
        const QString path = writeFile(QStringLiteral("side.bin"), partSize * 10 + 7);
        QList<qint64> progress;
        MultipartUpload::Step failedStep = MultipartUpload::Complete;
        const ObjectStoreStatus status = MultipartUpload::fromFile(
                client, store.bucket(), QStringLiteral("side.bin"), path, partSize, 1000,
                [&progress](MultipartUpload::Step step, const ObjectStoreStatus &, qint64 sent, qint64) {
                    if (step == MultipartUpload::Part)
                        progress << sent;
                },
                &failedStep);
        QVERIFY2(status.isOk(), qPrintable(status.errorMessage));
        // An exact match: fewer would mean the parts waited for each other, more that the limit
        // did not hold.
        QCOMPARE(store.mostOpenParts(), MultipartUpload::PartsInFlight);
        QList<qint64> expected;
        for (int i = 1; i <= 10; ++i)
            expected << qint64(i) * partSize;
        expected << partSize * 10 + 7;
        QCOMPARE(progress, expected);
        QCOMPARE(store.object(QStringLiteral("side.bin")), contents(path));
        QCOMPARE(store.completedUploads().first().partNumbers.size(), 11);
    }

    // The store takes new bodies into the memory of objects it replaced:
    // every upload of the same key must come out whole, and bytes read
    // before a replacement must stay as they were.
    void replacedObjectsKeepTheirBytes_data()
    {
        QTest::addColumn<bool>("multipart");
        QTest::newRow("in parts") << true;
        QTest::newRow("single put") << false;
    }

    void replacedObjectsKeepTheirBytes()
    {
        QFETCH(bool, multipart);
        FakeObjectStore store;
        ObjectStoreClient client(config(store, false));
        const QString key = QStringLiteral("again.bin");
        const int partSize = 204800;
        QList<QByteArray> readBack;
        QList<QByteArray> written;
        // The sizes are 716800, 887466, 665600 and 860160 bytes: round % 2 switches between three
        // and four full parts, and partSize / (round + 2) gives each round a different remainder.
        for (int round = 0; round < 4; ++round) {
            // sizes shrink and grow, so memory of another size gets reused
            const QString path = writeFile(QStringLiteral("again%1.bin").arg(round),
                                           partSize * (3 + round % 2) + partSize / (round + 2));
            written << contents(path);
            ObjectStoreStatus status;
            if (multipart) {
                MultipartUpload::Step failedStep = MultipartUpload::Complete;
                status = MultipartUpload::fromFile(client, store.bucket(), key, path, partSize, 1000, {},
                                                   &failedStep);
            } else {
                status = client.putObjectFromFile(store.bucket(), key, path);
            }
            QVERIFY2(status.isOk(), qPrintable(status.errorMessage));
            readBack << store.object(key);
            // Goes back over the earlier rounds as well: QByteArray copies share their memory
            // until one is written to, so damage from a later upload would show in an older entry,
            // not in the newest.
            for (int i = 0; i <= round; ++i)
                QVERIFY2(readBack.at(i) == written.at(i), qPrintable(QStringLiteral("round %1").arg(i)));
        }
        QCOMPARE(store.signatureFailures(), 0);
    }

    // A part that fails ends the upload once the parts already on their
    // way have ended, so the abort leaves nothing behind in the bucket.
    void failedPartAbortsAfterThePartsOnTheirWay()
    {
        FakeObjectStore store;
        // Makes the second part answer with 500 while others may already be on their way.
        store.failNext(FakeObjectStore::UploadPart, 1, 500, 2);
        ObjectStoreClient client(config(store, false));
        const QString path = writeFile(QStringLiteral("broken.bin"), 1000 * 12);
        int reported = 0;
        MultipartUpload::Step failedStep = MultipartUpload::Complete;
        const ObjectStoreStatus status = MultipartUpload::fromFile(
                client, store.bucket(), QStringLiteral("broken.bin"), path, 1000, 1000,
                [&reported](MultipartUpload::Step step, const ObjectStoreStatus &, qint64, qint64) {
                    reported += step == MultipartUpload::Part;
                },
                &failedStep);
        QCOMPARE(status.code, 500);
        QCOMPARE(failedStep, MultipartUpload::Part);
        // Reports come in part order, so part 1 is the one report that can precede the failure of
        // part 2; the test accepts it as well as none.
        QVERIFY(reported <= 1); // nothing after the failed second part
        QCOMPARE(store.openUploads(), 0);
        QCOMPARE(store.abortedUploads(), 1);
        QVERIFY(!store.hasObject(QStringLiteral("broken.bin")));
    }

    void wrongSecretIsRefused()
    {
        FakeObjectStore store;
        ObjectStoreClient client(config(store, true, QStringLiteral("not-the-secret")));
        QString uploadId;
        const ObjectStoreStatus status =
                client.initiateMultipartUpload(store.bucket(), QStringLiteral("k.jpg"), &uploadId);
        // The store did answer, so the status carries its HTTP code and the error code from its
        // reply, unlike the NetworkError cases with code 0. A count of one failure shows that the
        // refused request is not sent again.
        QCOMPARE(status.code, 403);
        QVERIFY(!status.isOk());
        QCOMPARE(status.errorCode, QStringLiteral("SignatureDoesNotMatch"));
        QCOMPARE(store.signatureFailures(), 1);
        QCOMPARE(store.openUploads(), 0);
    }

    void putObjectFromFile()
    {
        FakeObjectStore store;
        const QString path = writeFile(QStringLiteral("small.bin"), 3000);
        ObjectStoreClient client(config(store, false));
        QVERIFY(client.putObjectFromFile(store.bucket(), QStringLiteral("d/small.bin"), path).isOk());
        QCOMPARE(store.object(QStringLiteral("d/small.bin")), contents(path));
        QCOMPARE(store.signatureFailures(), 0);

        // A file that cannot be opened is reported as FileError through the same status type, and
        // no empty object may be left under the key.
        const ObjectStoreStatus missing =
                client.putObjectFromFile(store.bucket(), QStringLiteral("d/none"), m_dir.filePath("none"));
        QVERIFY(!missing.isOk());
        QCOMPARE(missing.errorCode, QStringLiteral("FileError"));
        QVERIFY(!store.hasObject(QStringLiteral("d/none")));
    }

    void signedUrlPut()
    {
        FakeObjectStore store;
        const QString path = writeFile(QStringLiteral("signed.bin"), 5000);
        ObjectStoreClient client(config(store, false));
        const QString key = QStringLiteral("acme/新 file.jpg");
        // An absolute time in Unix seconds, two minutes ahead, so the address is still valid when
        // the put runs.
        const qint64 expires = QDateTime::currentSecsSinceEpoch() + 120;
        // The content type is part of the signature, so the put has to send exactly the type given
        // to signedUrl().
        const QByteArray type = ObjectStoreClient::defaultContentType();
        const QString url = client.signedUrl(store.bucket(), key, expires, "PUT", type);
        QVERIFY(url.startsWith(store.baseUrl() + QStringLiteral("/zelkarin/")));
        QVERIFY(url.contains(QStringLiteral("Expires=%1").arg(expires)));
        QVERIFY(url.contains(QStringLiteral("OSMVvmwpfAchPg=Gb2DpS9uSx5OhY5r")));

        const ObjectStoreStatus status = client.putObjectFromFileBySignedUrl(url, path, type);
        QVERIFY2(status.isOk(), qPrintable(status.errorCode + status.errorMessage));
        QCOMPARE(store.object(key), contents(path));
        QCOMPARE(store.lastSignedUrlExpires(), expires);

        // A different type than the one signed, and an expired address, fail.
        QCOMPARE(client.putObjectFromFileBySignedUrl(url, path, "image/jpeg").code, 403);
        // The time becomes now + 120 - 1000, so 880 seconds in the past. This address is signed
        // for the right type and fails on its age alone.
        const QString old = client.signedUrl(store.bucket(), key, expires - 1000, "PUT", type);
        QCOMPARE(client.putObjectFromFileBySignedUrl(old, path, type).code, 403);
        QCOMPARE(store.signatureFailures(), 2);
    }

    void refusedConnection()
    {
        ObjectStoreConfig c;
        // Nothing listens on this port, so the call fails before there is an HTTP status: the code
        // is 0 and the upload id stays empty.
        c.endpoint = QStringLiteral("http://127.0.0.1:%1").arg(VomixTest::FakeMakerService::closedPort());
        c.accessKeyId = QStringLiteral("id");
        c.accessKeySecret = QStringLiteral("secret");
        c.cname = true;
        ObjectStoreClient client(c);
        QString uploadId;
        const ObjectStoreStatus status = client.initiateMultipartUpload(QStringLiteral("b"), QStringLiteral("k"), &uploadId);
        QCOMPARE(status.code, 0);
        QCOMPARE(status.errorCode, QStringLiteral("NetworkError"));
        QVERIFY(uploadId.isEmpty());
    }

    // Every upload makes a client of its own; the connection outlives it.
    void clientsOneAfterAnotherShareAConnection()
    {
        VomixTest::FakeMakerService service;
        service.onPath(QStringLiteral("/"), VomixTest::FakeMakerService::text(
                "<InitiateMultipartUploadResult><UploadId>u9</UploadId></InitiateMultipartUploadResult>"));
        ObjectStoreConfig c;
        c.endpoint = service.baseUrl();
        c.accessKeyId = QStringLiteral("id");
        c.accessKeySecret = QStringLiteral("secret");
        for (int i = 0; i < 3; ++i) {
            // Made and destroyed in each pass. One connection for three requests means that the
            // connection is kept somewhere outside the client; if each client kept its own, the
            // count would be 3.
            ObjectStoreClient client(c);
            QString uploadId;
            QVERIFY(client.initiateMultipartUpload(QStringLiteral("b"), QStringLiteral("k%1").arg(i), &uploadId).isOk());
            QCOMPARE(uploadId, QStringLiteral("u9"));
        }
        QCOMPARE(service.requestCount(), 3);
        QCOMPARE(service.connectionCount(), 1);
    }

    void silentStoreEndsAfterTheTimeOut_data()
    {
        QTest::addColumn<bool>("parts");
        QTest::addColumn<int>("timeout");
        QTest::newRow("one call") << false << 300;
        QTest::newRow("parts side by side") << true << 300;
        // without a time-out of its own the command time-out ends it
        QTest::newRow("one call, command time-out") << false << 0;
        QTest::newRow("parts, command time-out") << true << 0;
    }

    // The store takes the request and never answers: the call fails once
    // nothing has moved for the time-out, and lets go of the connection.
    void silentStoreEndsAfterTheTimeOut()
    {
        QFETCH(bool, parts);
        QFETCH(int, timeout);
        const int commandTimeout = Fendal::VNetwork::commandTimeout();
        const auto restore = qScopeGuard([commandTimeout] { Fendal::VNetwork::setCommandTimeout(commandTimeout); });
        // All rows are made to end at about 300 ms: those with timeout 300 by the client's own
        // limit, those with 0 by this one.
        Fendal::VNetwork::setCommandTimeout(300);
        VomixTest::FakeMakerService service;
        VomixTest::FakeMakerService::Reply hang = VomixTest::FakeMakerService::text("never");
        hang.action = VomixTest::FakeMakerService::Reply::Hang;
        service.onPath(QStringLiteral("/"), hang);
        ObjectStoreConfig c;
        c.endpoint = service.baseUrl();
        c.accessKeyId = QStringLiteral("id");
        c.accessKeySecret = QStringLiteral("secret");
        ObjectStoreClient client(c);
        client.setTimeout(timeout);
        QElapsedTimer clock;
        clock.start();
        ObjectStoreStatus status;
        if (parts) {
            const QString path = writeFile(QStringLiteral("h.bin"), 3000);
            // Each pair is a start and an exclusive end, so the two parts have 1000 and 2000
            // bytes.
            status = client.uploadPartsFromFile(QStringLiteral("b"), QStringLiteral("h.bin"), QStringLiteral("u1"), path,
                                                {qMakePair(qint64(0), qint64(1000)), qMakePair(qint64(1000), qint64(3000))},
                                                2, nullptr);
            // No answer ever comes, so two requests mean that the second part did not wait for the
            // first to finish.
            QCOMPARE(service.requestCount(), 2);
        } else {
            status = client.abortMultipartUpload(QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("u1"));
            QCOMPARE(service.requestCount(), 1);
        }
        const qint64 waited = clock.elapsed();
        // Below 300 ms the call would have failed for another reason than the time-out; the limit
        // of 5000 leaves room for a slow machine.
        QVERIFY2(waited >= 300 && waited < 5000, qPrintable(QString::number(waited)));
        QCOMPARE(status.code, 0);
        QCOMPARE(status.errorCode, QStringLiteral("NetworkError"));
        // The service may notice the close a little after the call has returned, so the count is
        // polled.
        QTRY_COMPARE(service.openConnections(), 0);
    }

    void tricklingReply_data()
    {
        QTest::addColumn<bool>("onTheWindow");
        QTest::newRow("GUI thread") << true;
        QTest::newRow("worker thread") << false;
    }

    // A store that answers slowly but steadily. On the GUI thread the call
    // ends, failed, once it has taken the command time-out: the window is
    // not held for as long as bytes trickle. A worker waits for it, past
    // the wait's stall bound: that bound ends a transfer that stands still,
    // never one that moves.
    void tricklingReply()
    {
        QFETCH(bool, onTheWindow);
        VomixTest::FakeMakerService service;
        VomixTest::FakeMakerService::Reply slow = VomixTest::FakeMakerService::text(
                "<InitiateMultipartUploadResult><UploadId>slow7</UploadId></InitiateMultipartUploadResult>");
        slow.action = VomixTest::FakeMakerService::Reply::Slow;
        slow.delayMs = 150;
        service.onPath(QStringLiteral("/"), slow);
        Fendal::VNetwork::setCommandTimeout(1500);
        const auto restore = qScopeGuard([] { Fendal::VNetwork::setCommandTimeout(30000); });
        // The results are kept outside the lambda because the worker fills them and the checks,
        // which return from the function they stand in, have to run in the test itself.
        ObjectStoreStatus status;
        QString uploadId;
        qint64 waited = 0;
        const auto call = [&] {
            ObjectStoreConfig c;
            c.endpoint = service.baseUrl();
            c.accessKeyId = QStringLiteral("id");
            c.accessKeySecret = QStringLiteral("secret");
            ObjectStoreClient client(c);
            client.setTimeout(1500);
            QElapsedTimer clock;
            clock.start();
            status = client.initiateMultipartUpload(QStringLiteral("b"), QStringLiteral("k"), &uploadId);
            waited = clock.elapsed();
        };
        if (onTheWindow) {
            call();
        } else {
            QThread *worker = QThread::create(call);
            worker->start();
            // wait() blocks this thread without running its event loop, so the service has to
            // answer without it. It also has to return before status and waited are read, as the
            // worker writes them.
            QVERIFY(worker->wait(30000));
            delete worker;
        }
        // 22 pieces 150 ms apart: longer than the command time-out and the
        // wait's 2500 ms stall bound
        if (onTheWindow) {
            QVERIFY2(!status.isOk(), qPrintable(uploadId));
            QCOMPARE(status.code, 0);
            QCOMPARE(status.errorCode, QStringLiteral("NetworkError"));
            QVERIFY2(status.errorMessage.contains(QStringLiteral("1500 ms")), qPrintable(status.errorMessage));
            // The full reply would need about 22 * 150 = 3300 ms, so the call ends near 1500 with
            // bytes still coming. The bound of 1400 allows for coarse timers.
            QVERIFY2(waited >= 1400, qPrintable(QString::number(waited)));
            QTRY_COMPARE(service.openConnections(), 0);
        } else {
            QVERIFY2(status.isOk(), qPrintable(status.errorMessage));
            QCOMPARE(uploadId, QStringLiteral("slow7"));
            // Past 2500 ms in total, yet with pauses of about 150 ms between pieces, so the stall
            // bound cannot be counting from the start of the call.
            QVERIFY(waited > 2500);
        }
    }

    void settingsHaveBuiltInDefaults()
    {
        Fendal::VSetting settings;
        // Removes values that an earlier run may have stored, which would hide the built-in ones.
        settings.remove(QStringLiteral("oss_access_key_id"));
        settings.remove(QStringLiteral("oss_access_key_secret"));
        QCOMPARE(ObjectStoreSettings::accessKeyId(), QStringLiteral("Qm8SzS6fIx3VgP2a"));
        QCOMPARE(ObjectStoreSettings::accessKeySecret(), QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0"));
        // A stored value wins over the built-in one and is picked up at the next call, by the
        // single getter and by the whole config alike.
        settings.setValue(QStringLiteral("oss_access_key_secret"), QStringLiteral("other"));
        QCOMPARE(ObjectStoreSettings::accessKeySecret(), QStringLiteral("other"));
        QCOMPARE(ObjectStoreSettings::regionConfig().accessKeySecret, QStringLiteral("other"));
        QVERIFY(!ObjectStoreSettings::regionConfig().cname);
        QVERIFY(ObjectStoreSettings::pictureHostConfig().cname);
        settings.remove(QStringLiteral("oss_access_key_secret"));
    }

    void objectKeyOfAnAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::newRow("absolute") << "http://img.host.com/acme/a.jpg" << "acme/a.jpg";
        QTest::newRow("port") << "http://127.0.0.1:8080/x/y/z.png" << "x/y/z.png";
        QTest::newRow("no path") << "http://img.host.com" << "";
        // Without a scheme the text before the first slash counts as the host.
        QTest::newRow("no scheme") << "host/acme/a.jpg" << "acme/a.jpg";
    }

    void objectKeyOfAnAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QCOMPARE(ObjectStoreSettings::objectKey(url), key);
    }

    void waitIsQuiet_data()
    {
        QTest::addColumn<bool>("parts");
        QTest::newRow("one call") << false;
        QTest::newRow("parts side by side") << true;
    }

    // A click while the store holds its answer reaches nothing: the upload
    // may run on the GUI thread under a screen that is waiting for it.
    void waitIsQuiet()
    {
        QFETCH(bool, parts);
        VomixTest::FakeMakerService service;
        VomixTest::FakeMakerService::Reply held = VomixTest::FakeMakerService::text(
                "<InitiateMultipartUploadResult><UploadId>u9</UploadId></InitiateMultipartUploadResult>");
        held.held = true;
        service.onPath(QStringLiteral("/"), held);
        ObjectStoreConfig c;
        c.endpoint = service.baseUrl();
        c.accessKeyId = QStringLiteral("Qm8SzS6fIx3VgP2a");
        c.accessKeySecret = QStringLiteral("Hb7Kq2Wd9Lm4Xs6Tn1Vc8Ry3Pf5Gz0");
        ObjectStoreClient client(c);

        QPushButton button(QStringLiteral("upload"));
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, &button, [&clicks] { ++clicks; });
        // Starts at -1 so that the 0 checked below can only come from the callback: if the request
        // was never held, the test fails instead of passing unnoticed.
        int heldClicks = -1;
        // Runs during the client call below, which is still waiting for its answer. The count is
        // taken before the release, and the release is what lets that call succeed.
        service.whenHeld(QStringLiteral("/zelkarin/q.bin"), &button, [&] {
            QTest::mouseClick(&button, Qt::LeftButton);
            heldClicks = clicks;
            QVERIFY(service.releaseAt(0));
        });

        if (parts) {
            const QString path = writeFile(QStringLiteral("q.bin"), 100);
            const ObjectStoreStatus status = client.uploadPartsFromFile(
                    QStringLiteral("zelkarin"), QStringLiteral("q.bin"), QStringLiteral("u9"), path,
                    {qMakePair(qint64(0), qint64(100))}, 2, nullptr);
            QVERIFY2(status.isOk(), qPrintable(status.errorMessage));
            QVERIFY(service.lastRequest().query.hasQueryItem(QStringLiteral("partNumber")));
        } else {
            QString uploadId;
            QVERIFY(client.initiateMultipartUpload(QStringLiteral("zelkarin"), QStringLiteral("q.bin"), &uploadId).isOk());
            QCOMPARE(uploadId, QStringLiteral("u9"));
        }
        QCOMPARE(heldClicks, 0);
        QCOMPARE(clicks, 0);
        // The same click now gets through, so the block ended with the wait and the zeros above
        // were not due to a button that never reacts.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

VOMIX_TEST_MAIN(TestObjectStoreClient)
#include "tst_objectstoreclient.moc"
