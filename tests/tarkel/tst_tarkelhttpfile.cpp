/*
 * Runs HttpFile over real loopback connections and checks three things after each transfer: the
 * files on disk, the signals and state of the object, and the requests the server saw. Calls such
 * as downloadToFile() wait in an event loop, so timers, servers and callbacks in the same thread
 * run while they are pending. init() and cleanup() give each test function or data row a new fake
 * service, but the temporary folder and the settings store stay. For resumed downloads,
 * leaveBreakPoint() prepares the earlier state, serveFile() answers, and checkFinished() confirms
 * that nothing of that state remains.
 */
#include "fakemakerservice.h"
#include "httpfile.h"
#include "setting.h"
#include "testmain.h"
#include "vnetwork.h"

#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using Tarkel::HttpFile;
using Tarkel::Setting;
using VomixTest::FakeMakerService;

// Downloads and the form upload of the library's transfer object, against
// the fake maker service.
class TestHttpFile : public QObject
{
    Q_OBJECT

private:
    // Owned by hand: made in init(), deleted in cleanup(), and null in between.
    FakeMakerService *m_service = nullptr;
    // Lives as long as the test object, so files stay from one test to the next; tests use their
    // own file names or clear old files first.
    QTemporaryDir m_dir;

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A missing file and an empty one both give an empty array, so tests that care about the
        // difference ask QFile::exists() as well.
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    static QByteArray pattern(int size)
    {
        QByteArray data(size, '\0');
        // i * 7 alone would repeat every 256 bytes; the i / 251 term shifts it, so byte 0 is 0 but
        // byte 256 is 1793 % 256 = 1. Pieces joined at a wrong offset therefore differ from the
        // original. The bytes depend on the index alone: pattern(20000) is the start of
        // pattern(50000).
        for (int i = 0; i < size; ++i)
            data[i] = char((i * 7 + i / 251) % 256);
        return data;
    }

    static FakeMakerService::Reply held(FakeMakerService::Reply reply)
    {
        // Works on a copy, so a reply can be built and marked in one expression. The service keeps
        // a held reply back until release() is called for its path.
        reply.held = true;
        return reply;
    }

    // A file on the service at "/file/" as a web server keeps it: ranges
    // honoured, and an If-Range that no longer names it answered with the
    // whole file. `validator` goes out as its ETag, or with `lastModified`
    // as its Last-Modified. The first `oddAnswers` requests get `odd`.
    void serveFile(const QByteArray &body, const QByteArray &validator, bool lastModified = false,
                   int oddAnswers = 0, const FakeMakerService::Reply &odd = FakeMakerService::Reply())
    {
        // The handler captures by value, so the counter sits behind a shared pointer: it has to
        // outlive this call and be one and the same for all copies of the handler.
        auto odds = std::make_shared<QAtomicInt>(oddAnswers);
        m_service->onRequest([=](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (!request.path.startsWith(QStringLiteral("/file/")))
                return false;
            // fetchAndAdd returns the value before the subtraction. With oddAnswers = 1 the first
            // request sees 1 and gets `odd`, the second sees 0 and gets the file; after that the
            // counter just goes further below zero.
            if (odds->fetchAndAddRelaxed(-1) > 0) {
                reply = odd;
                return true;
            }
            reply = FakeMakerService::text(body);
            reply.contentType = "application/octet-stream";
            if (!validator.isEmpty())
                reply.headers.append({ lastModified ? "Last-Modified" : "ETag", validator });
            const QByteArray ifRange = request.header("if-range");
            // A plain range request, or one whose If-Range equals the current validator, may be
            // answered in part. With "v1" kept by the client and "v2" here, ranges is false and
            // the whole body goes out.
            reply.ranges = ifRange.isEmpty() || ifRange == validator;
            return true;
        });
    }

    // What an earlier, cut download left: the part with the first `size`
    // bytes, its break point and the validator of its first answer.
    void leaveBreakPoint(const QString &target, int id, const QByteArray &held, const QByteArray &validator)
    {
        // A finished file from an earlier row would hide a download that wrote nothing, so the
        // target goes first. A check that fails in this helper ends only the helper; the calling
        // test runs on.
        QFile::remove(target);
        QFile part(target + QStringLiteral(".part"));
        QVERIFY(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(part.write(held), qint64(held.size()));
        // The break point is the number of bytes in the part. Tests pass the same number as the
        // offset, so file, setting and request agree at the start.
        Setting().setValue(HttpFile::breakPointKey(id), held.size());
        // The settings outlive a row and ids are used again, so without a validator the old key
        // has to be removed, not just left alone.
        if (validator.isEmpty())
            Setting().remove(HttpFile::breakPointKey(id) + QStringLiteral("_Validator"));
        else
            Setting().setValue(HttpFile::breakPointKey(id) + QStringLiteral("_Validator"), QString::fromLatin1(validator));
    }

    // The download ended whole: the file, no part, no break point.
    void checkFinished(const QString &target, int id, const QByteArray &body)
    {
        QCOMPARE(contents(target), body);
        // The part and both keys have to go together. A break point left behind would describe a
        // part that no longer exists.
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
        QVERIFY(!Setting().value(HttpFile::breakPointKey(id)).isValid());
        QVERIFY(!Setting().value(HttpFile::breakPointKey(id) + QStringLiteral("_Validator")).isValid());
    }

private slots:
    void init()
    {
        // A new service per test starts with no handlers and a request count of zero, which the
        // exact counts in the tests rely on.
        m_service = new FakeMakerService;
        // The time-out belongs to the class, not to an object, so a value set by one test would
        // otherwise carry over to the next.
        HttpFile::setTransferTimeout(30000);
    }

    void cleanup()
    {
        delete m_service;
        m_service = nullptr;
    }

    void relativePathGoesToTheAccountFileServer()
    {
        // The address is put together from two settings: private_ip gives host and port,
        // folder_name gives the folder after "vx_". "pics/2020/a.jpg" thus becomes
        // "/vx_acct7/pics/2020/a.jpg" on the service.
        Setting().setValue(QStringLiteral("private_ip"), QStringLiteral("127.0.0.1:%1").arg(m_service->port()));
        Setting().setValue(QStringLiteral("folder_name"), QStringLiteral("acct7"));
        m_service->onPath(QStringLiteral("/vx_acct7/"), FakeMakerService::text("picture bytes"));
        const QString target = m_dir.filePath(QStringLiteral("relative.jpg"));

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QCOMPARE(file.downloadToFile(QStringLiteral("pics/2020/a.jpg"), target, QString()), target);
        QCOMPARE(m_service->lastRequest().path, QStringLiteral("/vx_acct7/pics/2020/a.jpg"));
        QCOMPARE(file.getDestPath(),
                 QStringLiteral("http://127.0.0.1:%1/vx_acct7/pics/2020/a.jpg").arg(m_service->port()));
        QCOMPARE(contents(target), QByteArray("picture bytes"));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toString(), target);
        // "picture bytes" is 13 characters long.
        QCOMPARE(file.getFileSize(), 13);
        // The state reads the other way round from its name: false after a download that
        // succeeded, true after one that failed.
        QVERIFY(!file.getDownloadState());
    }

    void secondHttpIsTheAddress()
    {
        m_service->onPath(QStringLiteral("/real/"), FakeMakerService::text("real"));
        const QString target = m_dir.filePath(QStringLiteral("twice.jpg"));
        // The address holds "http" twice. Only the part from the second one on is requested, so
        // old.example is never contacted, and getDestPath() reports the shortened address.
        const QString url = QStringLiteral("http://old.example/cache?u=") + m_service->url(QStringLiteral("/real/b.jpg"));

        HttpFile file(false);
        QCOMPARE(file.downloadToFile(url, target, QString()), target);
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().path, QStringLiteral("/real/b.jpg"));
        QCOMPARE(file.getDestPath(), m_service->url(QStringLiteral("/real/b.jpg")));
        QCOMPARE(contents(target), QByteArray("real"));
    }

    void fileNameOfAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        // The name is what follows the last slash. Without a slash, or with the only one at the
        // very start, it falls back to "tmp.xls"; an address ending in a slash gives an empty
        // name, not the fallback.
        QTest::newRow("picture") << "http://h/a/b/c.jpg" << "c.jpg";
        QTest::newRow("no slash") << "export" << "tmp.xls";
        QTest::newRow("slash only first") << "/export" << "tmp.xls";
        QTest::newRow("ends with slash") << "http://h/a/" << "";
    }

    void fileNameOfAddress()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(HttpFile::getFileNameFormUrl(url), name);
    }

    void downloadFileNamesTheFileAfterTheAddress()
    {
        m_service->onPath(QStringLiteral("/files/"), FakeMakerService::text("sheet"));
        HttpFile file(false);
        // A relative folder is placed under VOMIX_HOME. The test does not create
        // "downloads/sheets" itself, so the download has to.
        const QString path = file.downloadFile(m_service->url(QStringLiteral("/files/report.xls")),
                                               QStringLiteral("downloads/sheets"), QString());
        QCOMPARE(path, qEnvironmentVariable("VOMIX_HOME") + QStringLiteral("/downloads/sheets/report.xls"));
        QCOMPARE(contents(path), QByteArray("sheet"));
    }

    // A failed download writes nothing where the file belongs, and the
    // object's next request is still waited for.
    void failedDownloadLeavesNoFile()
    {
        m_service->onPath(QStringLiteral("/gone/"), FakeMakerService::text("<html>not found</html>", 404));
        m_service->onPath(QStringLiteral("/later/"), held(FakeMakerService::text("second")));
        const QString target = m_dir.filePath(QStringLiteral("failed.jpg"));
        {
            // An older file stands at the target, so the test shows that a failure also removes
            // what was there. The block closes the file before the download starts.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("stale");
        }

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QSignalSpy over(&file, &HttpFile::downLoadOver);
        QSignalSpy errors(&file, &HttpFile::downloadError);
        QCOMPARE(file.downloadToFile(m_service->url(QStringLiteral("/gone/a.jpg")), target, QString()), QString());
        QVERIFY(file.getDownloadState());
        QVERIFY(!QFile::exists(target));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(over.count(), 0);
        // One failure gives exactly one downloadError, with the network error code as its
        // argument, and neither of the two completion signals.
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toInt(), int(QNetworkReply::ContentNotFoundError));

        // The second answer is held until its request has reached the service. If the earlier
        // failure had left the object in a state where it no longer waits, this call would return
        // before "second" arrived.
        m_service->whenHeld(QStringLiteral("/later/"), this, [this] { m_service->release(QStringLiteral("/later/")); });
        QCOMPARE(file.downloadToFile(m_service->url(QStringLiteral("/later/b.jpg")), target, QString()), target);
        QCOMPARE(contents(target), QByteArray("second"));
        QVERIFY(!file.getDownloadState());
        QCOMPARE(finished.count(), 1);
    }

    void refusedOrStalledDownloadFails_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("transferTimeout");
        // the refusal comes first: a time-out under load must not beat it
        QTest::newRow("refused connection") << true << 30000;
        // Here the transfer and the command time-out are both 300 ms; in the next row the transfer
        // time-out is 0, so only the command time-out can end the wait.
        QTest::newRow("server stops sending") << false << 300;
        // without a transfer time-out the command time-out ends the wait
        QTest::newRow("server stops sending, command time-out") << false << 0;
    }

    void refusedOrStalledDownloadFails()
    {
        QFETCH(bool, refused);
        QFETCH(int, transferTimeout);
        FakeMakerService::Reply hang = FakeMakerService::text("never");
        hang.action = FakeMakerService::Reply::Hang;
        m_service->onPath(QStringLiteral("/hang/"), hang);
        const int commandTimeout = Fendal::VNetwork::commandTimeout();
        // The command time-out is global, and a failing QCOMPARE leaves the function early. The
        // guard puts the old value back on either path.
        const auto restore = qScopeGuard([commandTimeout] { Fendal::VNetwork::setCommandTimeout(commandTimeout); });
        Fendal::VNetwork::setCommandTimeout(refused ? 30000 : 300);
        HttpFile::setTransferTimeout(transferTimeout);
        // The closed port has nobody listening, so the connection itself is refused; the other
        // address accepts the request and then stays silent.
        const QString url = refused ? QStringLiteral("http://127.0.0.1:%1/x.jpg").arg(FakeMakerService::closedPort())
                                    : m_service->url(QStringLiteral("/hang/x.jpg"));
        const QString target = m_dir.filePath(QStringLiteral("stalled.jpg"));

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QSignalSpy errors(&file, &HttpFile::downloadError);
        QCOMPARE(file.downloadToFile(url, target, QString()), QString());
        QVERIFY(file.getDownloadState());
        QVERIFY(!QFile::exists(target));
        QCOMPARE(finished.count(), 0);
        QCOMPARE(errors.count(), 1);
        // The code tells the two endings apart: the refusal comes from the connection, while a
        // time-out cancels the transfer and so reports OperationCanceledError.
        QCOMPARE(errors.first().first().toInt(),
                 int(refused ? QNetworkReply::ConnectionRefusedError : QNetworkReply::OperationCanceledError));
        // the transfer was given up, not left open
        QTRY_COMPARE(m_service->openConnections(), 0);
    }

    // A connection closed before the announced length arrived is a failed
    // download, however the network layer ends the reply.
    void cutDownloadLeavesNoFile_data()
    {
        QTest::addColumn<bool>("other");
        QTest::newRow("downloadToFile") << false;
        QTest::newRow("otherDownload") << true;
    }

    void cutDownloadLeavesNoFile()
    {
        QFETCH(bool, other);
        // The reply announces 40000 bytes and the connection closes after 15000, so the shortfall
        // is known only from the length.
        FakeMakerService::Reply cut = FakeMakerService::text(pattern(40000));
        cut.action = FakeMakerService::Reply::Cut;
        cut.cutAfter = 15000;
        m_service->onPath(QStringLiteral("/cut/"), cut);
        const QString target = m_dir.filePath(QStringLiteral("cut.bin"));
        const QString url = m_service->url(QStringLiteral("/cut/c.bin"));
        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        // No result is taken from otherDownload(), so the state, the missing file and the absent
        // signal have to show the failure.
        if (other)
            file.otherDownload(url, target);
        else
            QCOMPARE(file.downloadToFile(url, target, QString()), QString());
        QVERIFY(file.getDownloadState());
        QVERIFY(!QFile::exists(target));
        QCOMPARE(finished.count(), 0);
    }

    void followUpCarriesTheSession()
    {
        Setting().setValue(QStringLiteral("session_id"), QStringLiteral("s3ss"));
        m_service->onPath(QStringLiteral("/files/"), FakeMakerService::text("data"));
        m_service->onCommand(QStringLiteral("downloaded"), FakeMakerService::yes());
        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        // -1 would mean that the signal never came. The count is taken inside the signal, so 2
        // proves that both the file request and the follow-up had reached the service before
        // downloadFinish was sent.
        int requestsAtFinish = -1;
        connect(&file, &HttpFile::downloadFinish, this, [&] { requestsAtFinish = m_service->requestCount(); });
        const QString target = m_dir.filePath(QStringLiteral("follow.txt"));
        // The third argument is an address requested after the file is complete; an empty one, as
        // in other tests, means no follow-up.
        QCOMPARE(file.downloadToFile(m_service->url(QStringLiteral("/files/f.txt")), target,
                                     m_service->url(QStringLiteral("/api?x=1&cmd=downloaded"))),
                 target);
        QCOMPARE(requestsAtFinish, 2);
        QCOMPARE(m_service->lastRequest().command(), QStringLiteral("downloaded"));
        // The stored session_id goes out as the PHPSESSID cookie of the follow-up.
        QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=s3ss"));
    }

    void otherDownloadWritesOnlyAWholeFile()
    {
        m_service->onPath(QStringLiteral("/ok/"), FakeMakerService::text("other"));
        m_service->onPath(QStringLiteral("/bad/"), FakeMakerService::text("error page", 500));
        // The two folders do not exist yet; the download has to make them. The failing download
        // below uses the same target, so it also has to clear away the file of the first.
        const QString target = m_dir.filePath(QStringLiteral("other/deep/o.jpg"));
        {
            HttpFile file(false);
            QSignalSpy finished(&file, &HttpFile::downloadFinish);
            file.otherDownload(QStringLiteral("x http:") + m_service->url(QStringLiteral("/ok/o.jpg")).mid(5), target);
            QCOMPARE(contents(target), QByteArray("other"));
            QCOMPARE(finished.count(), 1);
        }
        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        file.otherDownload(m_service->url(QStringLiteral("/bad/o.jpg")), target);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(finished.count(), 0);
        QVERIFY(file.getDownloadState());
    }

    // A cut ranged download keeps what came and how far it got; the next
    // call resumes there and the file ends whole.
    void rangedDownloadResumes()
    {
        const QByteArray body = pattern(50000);
        const int cutAt = 20000;
        // The first server sends part of the body and drops the connection
        // once the client has taken those bytes in: dropped earlier, the
        // client would simply send the request again.
        QTcpServer cutting;
        QVERIFY(cutting.listen(QHostAddress::LocalHost));
        // The pointer becomes null when the socket is deleted, so the timer below can ask for it
        // at any moment.
        QPointer<QTcpSocket> client;
        QByteArray received;
        connect(&cutting, &QTcpServer::newConnection, this, [&] {
            client = cutting.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, [&] {
                received += client->readAll();
                // A request may arrive in several pieces. Nothing is answered before the blank
                // line that ends its header, and the text is collected for the check of the Range
                // line.
                if (!received.contains("\r\n\r\n"))
                    return;
                // The header promises all 50000 bytes but only 20000 follow, so the client keeps
                // waiting for the rest until the connection drops.
                client->write("HTTP/1.1 206 Partial Content\r\nContent-Type: application/octet-stream\r\n"
                              "Content-Length: 50000\r\nContent-Range: bytes 0-49999/50000\r\n\r\n"
                              + body.left(cutAt));
            });
        });
        FakeMakerService::Reply whole = FakeMakerService::text(body);
        whole.contentType = "application/octet-stream";
        whole.ranges = true;
        m_service->onPath(QStringLiteral("/big/"), whole);

        const QString target = m_dir.filePath(QStringLiteral("big.bin"));
        // The key is spelled out here instead of coming from breakPointKey(), which pins its
        // stored form for the id 41 passed below.
        const QString key = QStringLiteral("41_BreakPoint");
        Setting().remove(key);
        {
            // the bytes taken in are on disk in the ".part" copy (progress
            // signals are thinned out, so they cannot tell)
            QTimer watch;
            // The call below waits in an event loop of this thread, so the timer fires during the
            // download. Each tick asks the disk anew through a fresh QFileInfo and drops the
            // connection once all 20000 bytes are there.
            connect(&watch, &QTimer::timeout, this, [&] {
                if (client && QFileInfo(target + QStringLiteral(".part")).size() >= cutAt)
                    client->abort();
            });
            watch.start(5);
            HttpFile file(false);
            QSignalSpy finished(&file, &HttpFile::downloadFinish);
            // The arguments after the target are the id that names the break point and the offset
            // to start from.
            file.partDownloadToFile(QStringLiteral("http://127.0.0.1:%1/big/file.bin").arg(cutting.serverPort()),
                                    target, 41, 0, QString());
            QVERIFY(file.getDownloadState());
            QCOMPARE(finished.count(), 0);
            QVERIFY(!QFile::exists(target));
        }
        // Even a start from zero is sent as a range request.
        QVERIFY2(received.contains("\r\nRange: bytes=0-\r\n"), received.constData());
        const int offset = Setting().value(key).toInt();
        // The break point has to equal the bytes on disk exactly. A smaller one would fetch bytes
        // twice, a larger one would leave a gap in the file.
        QCOMPARE(offset, cutAt);

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        // The same id and target now go to the fake service, which holds the full file and answers
        // from byte 20000.
        file.partDownloadToFile(m_service->url(QStringLiteral("/big/file.bin")), target, 41, offset, QString());
        QCOMPARE(m_service->lastRequest().header("range"), QByteArray("bytes=20000-"));
        QVERIFY(!file.getDownloadState());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(contents(target), body);
        QVERIFY(!Setting().value(key).isValid());
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));
    }

    void suspendedTransferRunsOn_data()
    {
        QTest::addColumn<QByteArray>("head");      // validator headers of the first answer
        QTest::addColumn<QByteArray>("validator"); // kept, and sent in If-Range
        QTest::addColumn<bool>("lastModified");
        QTest::newRow("ETag") << QByteArray("ETag: \"v1\"\r\n") << QByteArray("\"v1\"") << false;
        // A weak ETag does not promise identical bytes and may not be used in If-Range, so the
        // date is kept instead.
        QTest::newRow("weak ETag: Last-Modified")
                << QByteArray("ETag: W/\"v1\"\r\nLast-Modified: Tue, 01 Jun 2021 10:00:00 GMT\r\n")
                << QByteArray("Tue, 01 Jun 2021 10:00:00 GMT") << true;
        QTest::newRow("Last-Modified") << QByteArray("Last-Modified: Tue, 01 Jun 2021 10:00:00 GMT\r\n")
                                       << QByteArray("Tue, 01 Jun 2021 10:00:00 GMT") << true;
        QTest::newRow("no validator") << QByteArray() << QByteArray() << false;
    }

    // A wait ended by suspendEventLoop() leaves the transfer running: the
    // bytes that come after the call has returned go into the part and its
    // break point, beside the validator of the answer. Resumed at the full
    // size, the server's 416 for that size finishes the file.
    void suspendedTransferRunsOn()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, validator);
        QFETCH(bool, lastModified);
        const QByteArray body = pattern(50000);
        const int first = 20000;
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> client;
        QByteArray received;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            client = server.nextPendingConnection();
            connect(client, &QTcpSocket::readyRead, this, [&] {
                received += client->readAll();
                if (!received.contains("\r\n\r\n"))
                    return;
                // `head` carries the validator lines, each with its own line end; the extra one
                // after it closes the header, also when `head` is empty.
                client->write("HTTP/1.1 206 Partial Content\r\nContent-Type: application/octet-stream\r\n"
                              "Content-Length: 50000\r\nContent-Range: bytes 0-49999/50000\r\n"
                              + head + "\r\n" + body.left(first));
            });
        });
        const QString target = m_dir.filePath(QStringLiteral("suspended.bin"));
        const int id = 42;
        const QString key = HttpFile::breakPointKey(id);
        // The rows share one id and target, so break point, file and part of the row before are
        // cleared first.
        Setting().remove(key);
        QFile::remove(target);
        QFile::remove(target + QStringLiteral(".part"));

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QSignalSpy errors(&file, &HttpFile::downloadError);
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (QFileInfo(target + QStringLiteral(".part")).size() >= first) {
                // The timer stops first, so the wait is suspended just once, when the first 20000
                // bytes are on disk.
                watch.stop();
                file.suspendEventLoop();
            }
        });
        watch.start(5);
        file.partDownloadToFile(QStringLiteral("http://127.0.0.1:%1/file/s.bin").arg(server.serverPort()), target, id, 0,
                                QString());
        // After the call has returned there is neither a file nor a finish signal, yet the
        // connection still has to be open for the rest.
        QVERIFY(!QFile::exists(target));
        QCOMPARE(finished.count(), 0);
        QVERIFY(client);

        // the rest comes after the call has returned
        client->write(body.mid(first));
        // QTRY_COMPARE keeps the event loop turning, which is what lets the object take in the
        // remaining 30000 bytes. The object must live until then.
        QTRY_COMPARE(Setting().value(key).toLongLong(), qint64(body.size()));
        QTRY_COMPARE(contents(target + QStringLiteral(".part")), body);
        // In the row without a validator the key is missing or empty; both read as an empty string
        // here.
        QCOMPARE(Setting().value(key + QStringLiteral("_Validator")).toString(), QString::fromLatin1(validator));
        QCOMPARE(errors.count(), 0);

        // The first transfer went to the local server, so the fake service sees only the resume:
        // one request for bytes=50000-, where nothing is left to send.
        serveFile(body, validator, lastModified);
        file.partDownloadToFile(m_service->url(QStringLiteral("/file/s.bin")), target, id,
                                Setting().value(key).toInt(), QString());
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().header("range"), QByteArray("bytes=50000-"));
        QCOMPARE(m_service->lastRequest().header("if-range"), validator);
        QVERIFY(!file.getDownloadState());
        QCOMPARE(finished.count(), 1);
        // The 416 is the expected end here, so it must not surface as a download error.
        QCOMPARE(errors.count(), 0);
        checkFinished(target, id, body);
    }

    // A file changed on the server since the break point: the validator sent
    // in If-Range no longer names it, the server sends it whole, and the
    // download starts again from zero instead of joining old and new bytes.
    void changedFileStartsOver()
    {
        const QByteArray old = pattern(50000);
        QByteArray changed = pattern(60000);
        // The first five bytes differ from the old file and lie inside the part already held. If
        // the old part were kept, the final comparison would fail right at the start.
        changed.replace(0, 5, "NEW!!");
        const QString target = m_dir.filePath(QStringLiteral("changed.bin"));
        leaveBreakPoint(target, 43, old.left(20000), "\"v1\"");
        serveFile(changed, "\"v2\"");

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        file.partDownloadToFile(m_service->url(QStringLiteral("/file/c.bin")), target, 43, 20000, QString());
        // One request is enough: the answer to the ranged request is already the whole new file
        // and is used as it is. Compare changedFileBehindA206StartsOver(), where a second one is
        // needed.
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().header("range"), QByteArray("bytes=20000-"));
        QCOMPARE(m_service->lastRequest().header("if-range"), QByteArray("\"v1\""));
        QVERIFY(!file.getDownloadState());
        QCOMPARE(finished.count(), 1);
        checkFinished(target, 43, changed);
    }

    void otherRangeStartsOver_data()
    {
        QTest::addColumn<QByteArray>("contentRange");
        // The download asks from 20000; none of these ranges starts there, and the last row does
        // not say where it starts.
        QTest::newRow("starts before") << QByteArray("bytes 10000-49999/50000");
        QTest::newRow("starts at zero") << QByteArray("bytes 0-49999/50000");
        QTest::newRow("starts after") << QByteArray("bytes 30000-49999/50000");
        QTest::newRow("no Content-Range") << QByteArray();
    }

    // A 206 for another range than the one asked for is not joined to the
    // part: the download starts again from zero.
    void otherRangeStartsOver()
    {
        QFETCH(QByteArray, contentRange);
        const QByteArray body = pattern(50000);
        const QString target = m_dir.filePath(QStringLiteral("other.bin"));
        leaveBreakPoint(target, 44, body.left(20000), "\"v1\"");
        // The body is the same in each row, 40000 bytes from offset 10000; only the first row's
        // header describes it truthfully. What is tested is the decision made from the header.
        FakeMakerService::Reply wrong = FakeMakerService::text(body.mid(10000));
        wrong.status = 206;
        wrong.contentType = "application/octet-stream";
        if (!contentRange.isEmpty())
            wrong.headers.append({ "Content-Range", contentRange });
        // Only the first request gets the wrong range; the next one is served properly, so the
        // restart can succeed.
        serveFile(body, "\"v1\"", false, 1, wrong);

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        file.partDownloadToFile(m_service->url(QStringLiteral("/file/o.bin")), target, 44, 20000, QString());
        QCOMPARE(m_service->requestCount(), 2);
        QCOMPARE(m_service->requests().at(0).header("range"), QByteArray("bytes=20000-"));
        QCOMPARE(m_service->requests().at(1).header("range"), QByteArray("bytes=0-"));
        // The restart drops the old validator as well: with nothing kept from the old part there
        // is nothing to compare.
        QCOMPARE(m_service->requests().at(1).header("if-range"), QByteArray());
        QVERIFY(!file.getDownloadState());
        QCOMPARE(finished.count(), 1);
        checkFinished(target, 44, body);
    }

    void shortRangeIsResumedOrReported_data()
    {
        QTest::addColumn<int>("secondStatus"); // the answer to the resume: 206 of the rest, or 500
        QTest::newRow("the rest comes") << 206;
        QTest::newRow("the rest fails") << 500;
    }

    // Short ranges that keep coming, each well inside a command's time-out:
    // on the window's thread all the requests of one download are one wait,
    // ended at one time-out, and what came stays for the next try.
    void shortRangesOnTheWindowsThreadShareOneBound()
    {
        const QByteArray body = pattern(50000);
        const QString target = m_dir.filePath(QStringLiteral("trickle.bin"));
        // An empty part with break point 0, but with a validator, so answers marked "v1" count as
        // the same file.
        leaveBreakPoint(target, 47, QByteArray(), "\"v1\"");
        m_service->onRequest([=](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            const QByteArray range = request.header("range");
            // "bytes=" takes six characters. For "bytes=1000-" the dash is at index 10, so four
            // characters from index 6 give 1000, and the reply covers bytes 1000 to 1999.
            const int from = range.mid(6, range.indexOf('-') - 6).toInt();
            reply = FakeMakerService::text(body.mid(from, 1000));
            reply.status = 206;
            reply.contentType = "application/octet-stream";
            reply.delayMs = 300;
            reply.headers.append({ QByteArray("Content-Range"),
                                   "bytes " + QByteArray::number(from) + '-' + QByteArray::number(from + 999) + "/50000" });
            reply.headers.append({ QByteArray("ETag"), QByteArray("\"v1\"") });
            return true;
        });
        const int commandTimeout = Fendal::VNetwork::commandTimeout();
        const auto restore = qScopeGuard([commandTimeout] { Fendal::VNetwork::setCommandTimeout(commandTimeout); });
        // At 300 ms an answer, three fit into the second and the fourth would be due at 1200 ms.
        // The whole file would need 50 answers, about 15 seconds.
        Fendal::VNetwork::setCommandTimeout(1000);

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        file.partDownloadToFile(m_service->url(QStringLiteral("/file/t.bin")), target, 47, 0, QString());
        // each answer takes 300 ms: a second's bound leaves room for a few,
        // never for the 32 a download may send
        QVERIFY2(m_service->requestCount() <= 5, qPrintable(QString::number(m_service->requestCount())));
        QVERIFY(file.getDownloadState());
        QCOMPARE(finished.count(), 0);
        QVERIFY(!QFile::exists(target));
        // How many pieces arrive depends on timing, so the test fixes no length; whatever was kept
        // must be an unbroken start of the file.
        const QByteArray kept = contents(target + QStringLiteral(".part"));
        QCOMPARE(kept, body.left(kept.size()));
    }

    // A 206 whose range ends before the file does is a part, never the file:
    // the download asks on from where it ended, and when that fails the part
    // and its break point stay for the next try.
    void shortRangeIsResumedOrReported()
    {
        QFETCH(int, secondStatus);
        const QByteArray body = pattern(50000);
        const QString target = m_dir.filePath(QStringLiteral("short.bin"));
        leaveBreakPoint(target, 46, body.left(20000), "\"v1\"");
        // Bytes 20000 to 29999 continue the part correctly but stop 20000 short of the announced
        // 50000.
        FakeMakerService::Reply part = FakeMakerService::text(body.mid(20000, 10000));
        part.status = 206;
        part.contentType = "application/octet-stream";
        part.headers.append({ QByteArray("Content-Range"), QByteArray("bytes 20000-29999/50000") });
        part.headers.append({ QByteArray("ETag"), QByteArray("\"v1\"") });
        if (secondStatus == 206) {
            serveFile(body, "\"v1\"", false, 1, part);
        } else {
            // The counter is shared by the copies of the handler. The first request gets the short
            // range, later ones the 500.
            auto answered = std::make_shared<QAtomicInt>(0);
            m_service->onRequest([=](const FakeMakerService::Request &, FakeMakerService::Reply &reply) {
                reply = answered->fetchAndAddRelaxed(1) == 0 ? part : FakeMakerService::text("busy", 500);
                return true;
            });
        }

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        file.partDownloadToFile(m_service->url(QStringLiteral("/file/s.bin")), target, 46, 20000, QString());
        QCOMPARE(m_service->requestCount(), 2);
        QCOMPARE(m_service->requests().at(0).header("range"), QByteArray("bytes=20000-"));
        // The second request starts at 30000, the 20000 held plus the 10000 just received, and
        // still names the validator, since the part is being kept.
        QCOMPARE(m_service->requests().at(1).header("range"), QByteArray("bytes=30000-"));
        QCOMPARE(m_service->requests().at(1).header("if-range"), QByteArray("\"v1\""));
        if (secondStatus == 206) {
            QVERIFY(!file.getDownloadState());
            QCOMPARE(finished.count(), 1);
            checkFinished(target, 46, body);
        } else {
            QVERIFY(file.getDownloadState());
            QCOMPARE(finished.count(), 0);
            QVERIFY(!QFile::exists(target));
            // The failure costs only the second request: the first 10000 bytes stay joined to the
            // part, and the break point has moved from 20000 to 30000 with them.
            QCOMPARE(contents(target + QStringLiteral(".part")), body.left(30000));
            QCOMPARE(Setting().value(HttpFile::breakPointKey(46)).toLongLong(), qint64(30000));
        }
    }

    void changedFileBehindA206StartsOver_data()
    {
        QTest::addColumn<bool>("lastModified");
        QTest::newRow("ETag") << false;
        QTest::newRow("Last-Modified") << true;
    }

    // A server that ignores If-Range answers 206 for a file changed since
    // the break point: its validator is not the one kept, so its bytes are
    // not joined to the old ones and the download starts again from zero.
    void changedFileBehindA206StartsOver()
    {
        QFETCH(bool, lastModified);
        const QByteArray old = pattern(50000);
        // Old and new file have the same size, so neither length nor Content-Range gives the
        // change away; only the validator does. One mark lies in the part held, the other in the
        // range asked for, so a mixture of old and new bytes fails the comparison.
        QByteArray changed = pattern(50000);
        changed.replace(0, 5, "NEW!!");
        changed.replace(30000, 5, "NEW!!");
        const QByteArray oldValidator = lastModified ? "Tue, 01 Jun 2021 10:00:00 GMT" : "\"v1\"";
        const QByteArray newValidator = lastModified ? "Wed, 02 Jun 2021 10:00:00 GMT" : "\"v2\"";
        const QString target = m_dir.filePath(QStringLiteral("changed206.bin"));
        leaveBreakPoint(target, 47, old.left(20000), oldValidator);
        m_service->onRequest([=](const FakeMakerService::Request &, FakeMakerService::Reply &reply) {
            reply = FakeMakerService::text(changed);
            reply.contentType = "application/octet-stream";
            reply.headers.append({ lastModified ? "Last-Modified" : "ETag", newValidator });
            reply.ranges = true; // whatever If-Range says
            return true;
        });

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        file.partDownloadToFile(m_service->url(QStringLiteral("/file/c2.bin")), target, 47, 20000, QString());
        // The first answer starts at 20000 and belongs to the new file, so it cannot be used alone
        // or with the old part. A second request has to fetch the file from its first byte.
        QCOMPARE(m_service->requestCount(), 2);
        QCOMPARE(m_service->requests().at(0).header("range"), QByteArray("bytes=20000-"));
        QCOMPARE(m_service->requests().at(0).header("if-range"), oldValidator);
        QCOMPARE(m_service->requests().at(1).header("range"), QByteArray("bytes=0-"));
        QCOMPARE(m_service->requests().at(1).header("if-range"), QByteArray());
        QVERIFY(!file.getDownloadState());
        QCOMPARE(finished.count(), 1);
        checkFinished(target, 47, changed);
    }

    void rangeNotSatisfiable_data()
    {
        QTest::addColumn<int>("held");        // bytes in the part
        QTest::addColumn<int>("size");        // the file on the server
        QTest::addColumn<QByteArray>("odd");  // a first answer of 416 with this Content-Range
        QTest::addColumn<int>("requests");
        // An empty `odd` means no special first answer: the service itself finds the range
        // impossible. "-" stands for a 416 with no Content-Range at all.
        QTest::newRow("the size held") << 50000 << 50000 << QByteArray() << 1;
        QTest::newRow("the file is shorter now") << 50000 << 30000 << QByteArray() << 2;
        QTest::newRow("416 without Content-Range") << 20000 << 50000 << QByteArray("-") << 2;
        // 20001 is one more than the 20000 held, so a comparison that is off by one would take the
        // part for the finished file.
        QTest::newRow("416 of another size") << 20000 << 50000 << QByteArray("bytes */20001") << 2;
    }

    // A break point at the full size (the rename after the last byte
    // failed) ends on the server's 416 for that size; any other 416 starts
    // again from zero.
    void rangeNotSatisfiable()
    {
        QFETCH(int, held);
        QFETCH(int, size);
        QFETCH(QByteArray, odd);
        QFETCH(int, requests);
        const QByteArray body = pattern(size);
        const QString target = m_dir.filePath(QStringLiteral("satisfied.bin"));
        // The part comes from the same pattern as the file, so with 50000 held and 50000 served it
        // is already complete and only needs its final name.
        leaveBreakPoint(target, 45, pattern(held), "\"v1\"");
        FakeMakerService::Reply refused = FakeMakerService::text("");
        refused.status = 416;
        if (odd != "-")
            refused.headers.append({ "Content-Range", odd });
        serveFile(body, "\"v1\"", false, odd.isEmpty() ? 0 : 1, refused);

        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::downloadFinish);
        QSignalSpy errors(&file, &HttpFile::downloadError);
        file.partDownloadToFile(m_service->url(QStringLiteral("/file/r.bin")), target, 45, held, QString());
        // One request means that the 416 ended the download, two that it led to a restart.
        QCOMPARE(m_service->requestCount(), requests);
        QCOMPARE(m_service->requests().at(0).header("range"), "bytes=" + QByteArray::number(held) + '-');
        if (requests > 1)
            QCOMPARE(m_service->requests().at(1).header("range"), QByteArray("bytes=0-"));
        QVERIFY(!file.getDownloadState());
        QCOMPARE(finished.count(), 1);
        // A 416 that leads to a restart is dealt with inside the call; the caller hears only of
        // the finished download.
        QCOMPARE(errors.count(), 0);
        checkFinished(target, 45, body);
    }

    void progressPercent_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("percent");
        // 50 of 200 gives 25. A total of 0 or -1 gives 0, since there is nothing to divide by.
        QTest::newRow("quarter") << qint64(50) << qint64(200) << 25;
        QTest::newRow("no total") << qint64(5) << qint64(0) << 0;
        QTest::newRow("unknown total") << qint64(5) << qint64(-1) << 0;
        QTest::newRow("whole") << qint64(3) << qint64(3) << 100;
        // Both numbers exceed 32 bits and have to stay 64-bit through the calculation; cut down
        // earlier, the result would not be 50.
        QTest::newRow("beyond 32 bits") << qint64(4000000000LL) << qint64(8000000000LL) << 50;
    }

    void progressPercent()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(int, percent);
        HttpFile file(false);
        QSignalSpy values(&file, &HttpFile::sUpdateValue);
        QSignalSpy progress(&file, &HttpFile::updateDownloadProgress);
        QSignalSpy process(&file, &HttpFile::sDownloadProcess);
        // The slot is called by name through the meta-object. Caller and object share a thread, so
        // it runs at once and the spies are filled on return.
        QVERIFY(QMetaObject::invokeMethod(&file, "updateDataReadProgress", Q_ARG(qint64, done), Q_ARG(qint64, total)));
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.first().first().toInt(), percent);
        QCOMPARE(progress.first().first().toInt(), percent);
        // This signal passes the raw byte counts on, also a total of -1, while the other two carry
        // the percentage.
        QCOMPARE(process.first().at(0).toLongLong(), done);
        QCOMPARE(process.first().at(1).toLongLong(), total);
    }

    void progressBarFollowsTheTransfer()
    {
        HttpFile file(true);
        QVERIFY(QMetaObject::invokeMethod(&file, "updateDataReadProgress", Q_ARG(qint64, 30), Q_ARG(qint64, 120)));
        QProgressBar *bar = nullptr;
        // The test has no accessor for the bar, so it looks for a visible progress bar among the
        // application's top-level windows. The bar therefore has to be a window of its own,
        // without a parent.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *candidate = qobject_cast<QProgressBar *>(widget); candidate && candidate->isVisible())
                bar = candidate;
        }
        QVERIFY(bar);
        // The bar runs in bytes here, 30 of 120, not in percent.
        QCOMPARE(bar->maximum(), 120);
        QCOMPARE(bar->value(), 30);
        QCOMPARE(bar->size(), QSize(200, 20));
        QCOMPARE(bar->pos().y(), 0);
        QVERIFY(bar->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(bar->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Reaching the total hides the bar. The pointer is used again right after, so the widget
        // must still exist then.
        QVERIFY(QMetaObject::invokeMethod(&file, "updateDataReadProgress", Q_ARG(qint64, 120), Q_ARG(qint64, 120)));
        QVERIFY(!bar->isVisible());
    }

    void breakDownOnlyInTheFirstTransfer()
    {
        m_service->onPath(QStringLiteral("/slow/"), held(FakeMakerService::text("slow")));
        const QString target = m_dir.filePath(QStringLiteral("broken.jpg"));
        HttpFile file(false);
        // The call happens while the request is held, so it is breakDown() that ends the wait;
        // this reply is never released.
        m_service->whenHeld(QStringLiteral("/slow/1"), this, [&file] { file.breakDown(); });
        QCOMPARE(file.downloadToFile(m_service->url(QStringLiteral("/slow/1.jpg")), target, QString()), QString());
        QVERIFY(!QFile::exists(target));

        // The same object downloads again, and this time breakDown() must have no effect. The
        // reply is released right after it; if the call had still ended the wait, the result would
        // be an empty path.
        m_service->whenHeld(QStringLiteral("/slow/2"), this, [this, &file] {
            file.breakDown();
            m_service->release(QStringLiteral("/slow/2"));
        });
        QCOMPARE(file.downloadToFile(m_service->url(QStringLiteral("/slow/2.jpg")), target, QString()), target);
        QCOMPARE(contents(target), QByteArray("slow"));
    }

    void formUploadSendsTheExactBody()
    {
        m_service->onPath(QStringLiteral("/form"), FakeMakerService::text("form says ok"));
        // The name has a space and characters outside ASCII; the expected body below carries it as
        // plain UTF-8, without escapes.
        const QString local = m_dir.filePath(QStringLiteral("本地 file.bin"));
        // The pattern includes zero bytes and line ends, for example LF at index 38 and CR at 75,
        // so the body passes only if the content is sent unchanged.
        const QByteArray content = pattern(70000);
        {
            QFile out(local);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        HttpFile file(false);
        QSignalSpy finished(&file, &HttpFile::uploadFinish);
        QVERIFY(file.uploadFileOld(m_service->url(QStringLiteral("/form")), local, QString()));
        QCOMPARE(file.getServRet(), QStringLiteral("form says ok"));
        QCOMPARE(finished.count(), 1);

        const FakeMakerService::Request sent = m_service->lastRequest();
        QCOMPARE(sent.method, QByteArray("POST"));
        const QByteArray type = sent.header("content-type");
        QVERIFY2(type.startsWith("multipart/form-data; boundary=--"), type.constData());
        // The boundary is everything after the first '='. It starts with dashes of its own, and in
        // the body two more go before it.
        const QByteArray boundary = type.mid(type.indexOf('=') + 1);
        QVERIFY(boundary.size() > 2);
        // Separates two fields; the line end in front belongs to the separator, not to the content
        // before it.
        const QByteArray s = "\r\n--" + boundary + "\r\n";
        // The fields come in a fixed order: action, the file, password, description, agree.
        // Password and description are sent empty, not left out, and the last boundary ends in two
        // extra dashes.
        const QByteArray expected = "--" + boundary + "\r\n"
                + "Content-Disposition: form-data; name=\"action\"\r\n\r\nfile_upload" + s
                + "Content-Disposition: form-data; name=\"sfile\"; filename=\"" + QStringLiteral("本地 file.bin").toUtf8()
                + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + content + s
                + "Content-Disposition: form-data; name=\"password\"\r\n\r\n" + s
                + "Content-Disposition: form-data; name=\"description\"\r\n\r\n" + s
                + "Content-Disposition: form-data; name=\"agree\"\r\n\r\n1" + "\r\n--" + boundary + "--\r\n";
        // The sizes are compared first because a difference there prints as two numbers; the
        // contents go through QVERIFY, which does not print 70000 bytes.
        QCOMPARE(sent.body.size(), expected.size());
        QVERIFY(sent.body == expected);
        QCOMPARE(sent.header("user-agent"),
                 QByteArray("Mozilla/5.0 (Windows; U; Windows NT 5.1; ru; rv:1.9.1.3) Gecko/20090824 "
                            "Firefox/3.5.3 (.NET CLR 3.5.30729)"));
        QCOMPARE(sent.header("accept-language"), QByteArray("ru,en-us;q=0.7,en;q=0.3"));
        QCOMPARE(sent.header("accept-charset"), QByteArray("windows-1251,utf-8;q=0.7,*;q=0.7"));
        QCOMPARE(sent.header("keep-alive"), QByteArray("300"));
        // The Host header carries the address without the port, although the service listens on
        // one.
        QCOMPARE(sent.header("host"), QByteArray("127.0.0.1"));

        // every upload has a boundary of its own
        QVERIFY(file.uploadFileOld(m_service->url(QStringLiteral("/form")), local, QString()));
        // The same file goes through the same object twice, so a boundary made once per object or
        // derived from the content would fail here.
        QVERIFY(m_service->lastRequest().header("content-type") != type);
    }

    void formUploadFinishesAfterTheFollowUp()
    {
        Setting().setValue(QStringLiteral("session_id"), QStringLiteral("s3ss"));
        m_service->onPath(QStringLiteral("/form"), FakeMakerService::text("stored"));
        m_service->onCommand(QStringLiteral("uploaded"), FakeMakerService::yes());
        const QString local = m_dir.filePath(QStringLiteral("up.txt"));
        {
            QFile out(local);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("up");
        }
        HttpFile file(false);
        int requestsAtFinish = -1;
        // As for downloads, the count is taken inside the signal: 2 means that the upload and the
        // follow-up had both arrived when uploadFinish was sent.
        connect(&file, &HttpFile::uploadFinish, this, [&] { requestsAtFinish = m_service->requestCount(); });
        QVERIFY(file.uploadFileOld(m_service->url(QStringLiteral("/form")), local,
                                   m_service->url(QStringLiteral("/api?cmd=uploaded"))));
        QCOMPARE(requestsAtFinish, 2);
        QCOMPARE(m_service->lastRequest().command(), QStringLiteral("uploaded"));
        QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=s3ss"));
        // getServRet() still holds the answer to the upload itself; the follow-up's reply does not
        // replace it.
        QCOMPARE(file.getServRet(), QStringLiteral("stored"));
    }

    void formUploadFailures()
    {
        HttpFile file(false);
        // The spy spans both failures below, so its zero at the end covers the missing file and
        // the refused connection.
        QSignalSpy finished(&file, &HttpFile::uploadFinish);
        QVERIFY(!file.uploadFileOld(m_service->url(QStringLiteral("/form")), m_dir.filePath(QStringLiteral("none")),
                                    QString()));
        // A file that cannot be opened ends the upload before anything is sent.
        QCOMPARE(m_service->requestCount(), 0);

        const QString local = m_dir.filePath(QStringLiteral("refused.txt"));
        {
            QFile out(local);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("x");
        }
        // The file exists this time, so the failure can come only from the connection to a port
        // where nobody listens.
        QVERIFY(!file.uploadFileOld(QStringLiteral("http://127.0.0.1:%1/form").arg(FakeMakerService::closedPort()),
                                    local, QString()));
        QVERIFY(file.getDownloadState());
        QCOMPARE(finished.count(), 0);
    }
};

VOMIX_TEST_MAIN(TestHttpFile)
#include "tst_tarkelhttpfile.moc"
