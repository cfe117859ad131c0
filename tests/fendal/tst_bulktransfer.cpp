/*
 * Tests BulkTransfer against a FakeMakerService on the local machine, which can answer, cut, drop,
 * hang, slow down or hold its replies. A test registers a reply for a path, runs one or more
 * transfers, and then compares what the transfer reports with what the server saw: requests,
 * connections and held replies. Most tests use runToEnd(); those that must act while a transfer is
 * under way call start() themselves. The last test swaps the library name to see how a transfer
 * fails without libcurl.
 */
#include "bulktransfer.h"
#include "curllibrary.h"
#include "fakemakerservice.h"
#include "randombytes.h"
#include "testmain.h"
#include "threadrunner.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using Fendal::BulkTransfer;
using VomixTest::FakeMakerService;
using VomixTest::randomBytes;

namespace {

// Runs the transfer to its end in a local loop, as the callers do.
void runToEnd(BulkTransfer &transfer)
{
    QEventLoop loop;
    QObject::connect(&transfer, &BulkTransfer::finished, &loop, &QEventLoop::quit);
    transfer.start();
    // A transfer that already ended inside start() has sent finished() before exec() began; the
    // quit would be lost and the loop would never return.
    if (!transfer.isFinished())
        loop.exec();
}

} // namespace

// The bulk transfers (pictures, byte ranges, uploads) through libcurl.
class TestBulkTransfer : public QObject
{
    Q_OBJECT

private:
    // Qt Test calls init() and cleanup() around each test and each data row, so request and
    // connection counts never carry over from one to the next.
    std::unique_ptr<FakeMakerService> m_service;

private slots:
    void init() { m_service.reset(new FakeMakerService); }
    void cleanup() { m_service.reset(); }

    // The action says how the server treats the reply, and bodySize is the number of bytes the
    // transfer must report, not the size of the body offered.
    void outcome_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<int>("bodySize");
        const int whole = int(FakeMakerService::Reply::Answer);
        QTest::newRow("whole body") << whole << 200 << false << QNetworkReply::NoError << 300000;
        // The status is a good 200 here, so the error can come only from the missing 299000 bytes.
        QTest::newRow("cut body") << int(FakeMakerService::Reply::Cut) << 200 << false
                                  << QNetworkReply::RemoteHostClosedError << 1000;
        QTest::newRow("dropped") << int(FakeMakerService::Reply::Drop) << 200 << false
                                 << QNetworkReply::RemoteHostClosedError << 0;
        // An error status still delivers its body, so all 300000 bytes count as received although
        // the transfer fails.
        QTest::newRow("not found") << whole << 404 << false << QNetworkReply::ContentNotFoundError << 300000;
        QTest::newRow("server fault") << whole << 503 << false << QNetworkReply::ServiceUnavailableError << 300000;
        // The status is not used in this row: the URL points to a closed port, so no server
        // answers.
        QTest::newRow("refused") << whole << 200 << true << QNetworkReply::ConnectionRefusedError << 0;
    }

    // Only a whole body with a good status is a success; a body cut short
    // of its length is a failure, not a short file.
    void outcome()
    {
        QFETCH(int, action);
        QFETCH(int, status);
        QFETCH(bool, refused);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(int, bodySize);
        FakeMakerService::Reply reply = FakeMakerService::text(randomBytes(300000), status);
        reply.action = FakeMakerService::Reply::Action(action);
        // Matches the 1000 bytes that the "cut body" row expects to be received.
        reply.cutAfter = 1000;
        reply.headers.append(qMakePair(QByteArray("ETag"), QByteArray("\"abc\"")));
        m_service->onPath(QStringLiteral("/p/"), reply);
        const QString url = refused ? QStringLiteral("http://127.0.0.1:%1/p/a.jpg").arg(FakeMakerService::closedPort())
                                    : m_service->url(QStringLiteral("/p/a.jpg"));

        BulkTransfer transfer{QUrl(url)};
        QSignalSpy finished(&transfer, &BulkTransfer::finished);
        runToEnd(transfer);
        // Failures too must send finished() exactly once, or a caller waiting in a loop would hang
        // or be told twice.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(transfer.error(), error);
        // The two sides must agree: a text with every error, and none on success.
        QCOMPARE(transfer.errorString().isEmpty(), error == QNetworkReply::NoError);
        QCOMPARE(transfer.bytesReceived(), qint64(bodySize));
        if (error == QNetworkReply::NoError) {
            QCOMPARE(transfer.body(), reply.body);
            QCOMPARE(transfer.status(), 200);
            // Asked for in lower case though sent as "ETag": header names are matched without
            // regard to case. The quotes belong to the value and are kept.
            QCOMPARE(transfer.rawHeader("etag"), QByteArray("\"abc\""));
            QCOMPARE(transfer.contentLength(), qint64(reply.body.size()));
        }
    }

    // Each BulkTransfer is destroyed before the next one is made, so the connection has to outlive
    // the object that opened it.
    void connectionKeptForTheNextTransfers()
    {
        m_service->onPath(QStringLiteral("/p/"), FakeMakerService::text(randomBytes(50000)));
        for (int i = 0; i < 5; ++i) {
            BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/p/%1.jpg").arg(i)))};
            runToEnd(transfer);
            QCOMPARE(transfer.error(), QNetworkReply::NoError);
        }
        QCOMPARE(m_service->requestCount(), 5);
        QCOMPARE(m_service->connectionCount(), 1);
        // The total alone does not say which connection carried a request; each must name the
        // first one.
        for (const FakeMakerService::Request &request : m_service->requests())
            QCOMPARE(request.connection, 1);
    }

    // A kept connection the server closed while it waited is not the next
    // transfer's failure: a new one is opened.
    void connectionClosedWhileIdle()
    {
        const QByteArray body = randomBytes(5000);
        FakeMakerService::Reply closing = FakeMakerService::text(body);
        closing.action = FakeMakerService::Reply::Cut;
        // The cut falls exactly at the end of the body, so the first transfer is complete and
        // succeeds, and the server closes the connection right after it.
        closing.cutAfter = body.size();
        m_service->onPath(QStringLiteral("/close/"), closing);
        m_service->onPath(QStringLiteral("/p/"), FakeMakerService::text(body));

        BulkTransfer first{QUrl(m_service->url(QStringLiteral("/close/a.jpg")))};
        runToEnd(first);
        QCOMPARE(first.error(), QNetworkReply::NoError);
        // the close reaches this thread's loop while nothing is under way:
        // it wakes the loop once, not for as long as the socket stays there
        QTRY_COMPARE(m_service->openConnections(), 0);
        bool idle = false;
        // processEvents() returns false once it had nothing to do. Up to five rounds are allowed
        // for events still pending; a closed socket that kept waking the loop would make all of
        // them busy.
        for (int i = 0; i < 5 && !idle; ++i)
            idle = !QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
        QVERIFY(idle);
        BulkTransfer second{QUrl(m_service->url(QStringLiteral("/p/b.jpg")))};
        runToEnd(second);
        QCOMPARE(second.error(), QNetworkReply::NoError);
        QCOMPARE(second.body(), body);
        // One connection for each transfer: the closed one was not used again, and the second
        // request was not repeated over further connections.
        QCOMPARE(m_service->connectionCount(), 2);
    }

    void severalTransfersAtOnceOnOneThread()
    {
        FakeMakerService::Reply held = FakeMakerService::text("picture");
        // A held reply waits for releaseAll(), which keeps all three transfers open for as long as
        // the test needs.
        held.held = true;
        m_service->onPath(QStringLiteral("/p/"), held);
        std::vector<std::unique_ptr<BulkTransfer>> transfers;
        int finished = 0;
        for (int i = 0; i < 3; ++i) {
            transfers.emplace_back(new BulkTransfer(QUrl(m_service->url(QStringLiteral("/p/%1.jpg").arg(i)))));
            // Counted by a lambda, since runToEnd() would wait for one transfer before starting
            // the next.
            connect(transfers.back().get(), &BulkTransfer::finished, this, [&finished] { ++finished; });
            transfers.back()->start();
        }
        // all three are on the wire before any is answered
        QVERIFY(m_service->waitForHeld(3));
        // Guards the test itself: a transfer that had already ended would not show that three can
        // run together.
        QCOMPARE(finished, 0);
        m_service->releaseAll();
        QTRY_COMPARE(finished, 3);
        for (const auto &transfer : transfers)
            QCOMPARE(transfer->body(), QByteArray("picture"));
    }

    void heldServerIsGivenUpAfterTheStallTime()
    {
        FakeMakerService::Reply hang = FakeMakerService::text("late");
        hang.action = FakeMakerService::Reply::Hang;
        m_service->onPath(QStringLiteral("/p/"), hang);
        BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/p/a.jpg")))};
        // Kept short so that the test is quick; the server never answers, so only this timeout can
        // end the transfer.
        transfer.setStallTimeout(300);
        QElapsedTimer clock;
        clock.start();
        runToEnd(transfer);
        const qint64 waited = clock.elapsed();
        // The lower bound shows that the transfer did not give up early. The upper one is loose,
        // to leave room for a busy machine.
        QVERIFY2(waited >= 300 && waited < 5000, qPrintable(QString::number(waited)));
        QCOMPARE(transfer.error(), QNetworkReply::TimeoutError);
        // its connection is closed, not left to the server
        QTRY_COMPARE(m_service->openConnections(), 0);
    }

    void slowBodyKeepsTheStallClockBack()
    {
        FakeMakerService::Reply slow = FakeMakerService::text(randomBytes(40));
        slow.action = FakeMakerService::Reply::Slow;
        slow.delayMs = 100; // ten pieces: a second in all, past the stall time
        m_service->onPath(QStringLiteral("/p/"), slow);
        BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/p/a.jpg")))};
        // The pieces come about 100 ms apart, far below 700, while the whole body takes about
        // 1000. A clock that ran from the start of the transfer would end it here; one that
        // restarts with each piece does not.
        transfer.setStallTimeout(700);
        runToEnd(transfer);
        QCOMPARE(transfer.error(), QNetworkReply::NoError);
        QCOMPARE(transfer.body(), slow.body);
    }

    // The two rows abort from different places: from outside while no answer has come, and from
    // inside a signal the transfer itself is sending.
    void abortEndsAtOnceAndLeavesNothing_data()
    {
        QTest::addColumn<bool>("fromProgress");
        QTest::newRow("while held") << false;
        QTest::newRow("from its own progress") << true;
    }

    void abortEndsAtOnceAndLeavesNothing()
    {
        QFETCH(bool, fromProgress);
        FakeMakerService::Reply reply = FakeMakerService::text(randomBytes(20));
        if (fromProgress) {
            reply.action = FakeMakerService::Reply::Slow;
            reply.delayMs = 50;
        } else {
            reply.held = true;
        }
        m_service->onPath(QStringLiteral("/p/"), reply);
        BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/p/a.jpg")))};
        QSignalSpy finished(&transfer, &BulkTransfer::finished);
        // abort() runs while the transfer is still in the middle of reporting progress, so it must
        // cope with being called from its own signal.
        if (fromProgress)
            connect(&transfer, &BulkTransfer::downloadProgress, &transfer, &BulkTransfer::abort);
        transfer.start();
        if (fromProgress) {
            QVERIFY(finished.wait(10000));
        } else {
            // Makes sure the request has reached the server, so that the abort hits an open
            // connection and not one still being set up.
            QVERIFY(m_service->waitForHeld(1));
            transfer.abort();
            // No event loop has run since abort(), so finished() must have been sent from within
            // the call.
            QCOMPARE(finished.count(), 1);
        }
        QCOMPARE(transfer.error(), QNetworkReply::OperationCanceledError);
        QVERIFY(transfer.isFinished());
        // Fewer than the 20 bytes of the reply: the abort came before the end of the body.
        QVERIFY(transfer.bytesReceived() < reply.body.size());
        // the server sees the connection go
        QTRY_COMPARE(m_service->openConnections(), 0);
        QCOMPARE(m_service->heldCount(), 0);
        // Counted again after QTRY_COMPARE has let events run, so a second, late finished() would
        // show up.
        QCOMPARE(finished.count(), 1);
    }

    // A size of -1 means that no body is set at all, while 0 sets an empty one. The difference
    // matters for the Content-Length check in requestBody().
    void requestBody_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<int>("size");
        QTest::newRow("part from a file") << QByteArray("PUT") << true << 700000;
        QTest::newRow("post from memory") << QByteArray("POST") << false << 5000;
        QTest::newRow("empty post") << QByteArray("POST") << false << 0;
        QTest::newRow("delete") << QByteArray("DELETE") << false << -1;
    }

    void requestBody()
    {
        QFETCH(QByteArray, method);
        QFETCH(bool, fromFile);
        QFETCH(int, size);
        m_service->onPath(QStringLiteral("/o/"), FakeMakerService::text("stored"));
        // For the delete row, -1 becomes 0 and data is empty, which is also the body the server
        // should have seen.
        const QByteArray data = randomBytes(qMax(0, size));
        BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/o/key?partNumber=2")))};
        transfer.setMethod(method);
        transfer.setRawHeader("Content-Type", "application/octet-stream");
        QTemporaryDir dir;
        if (fromFile) {
            // the part is the middle of a larger file
            QFile file(dir.filePath(QStringLiteral("f.bin")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(randomBytes(1000) + data + randomBytes(1000));
            file.close();
            // The second number is the end of the range, not its length, and is itself left out:
            // 700000 bytes from 1000 end at 701000. The random bytes on both sides would reveal a
            // range that is off by one.
            transfer.setBodyFromFile(file.fileName(), 1000, 1000 + size);
        } else if (size >= 0) {
            transfer.setBody(data);
        }
        QSignalSpy sent(&transfer, &BulkTransfer::uploadProgress);
        runToEnd(transfer);
        QCOMPARE(transfer.error(), QNetworkReply::NoError);
        QCOMPARE(transfer.body(), QByteArray("stored"));
        const FakeMakerService::Request request = m_service->lastRequest();
        QCOMPARE(request.method, method);
        // Compared in raw form, so that the query must arrive unchanged along with the path.
        QCOMPARE(request.rawTarget, QByteArray("/o/key?partNumber=2"));
        QCOMPARE(request.body, data);
        QCOMPARE(request.header("content-type"), QByteArray("application/octet-stream"));
        // libcurl can add "Expect: 100-continue" to larger uploads by itself, which makes it wait
        // for the server before sending the body; the header must not be sent.
        QCOMPARE(request.header("expect"), QByteArray());
        // An empty post must still say "Content-Length: 0". The delete row has no body, so nothing
        // is asked of its length.
        if (size >= 0)
            QCOMPARE(request.header("content-length"), QByteArray::number(size));
        // The last progress report must reach the full size, or a progress bar would stop short of
        // its end.
        if (size > 0)
            QCOMPARE(sent.last().at(0).toLongLong(), qint64(size));
    }

    void bodyFromAFileTooShortFails()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("f.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(randomBytes(100));
        file.close();
        BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/o/key")))};
        transfer.setMethod("PUT");
        // The range asks for 100 bytes from 50 on, but the file ends at 100, so only 50 of them
        // exist.
        transfer.setBodyFromFile(file.fileName(), 50, 150);
        runToEnd(transfer);
        QVERIFY(transfer.error() != QNetworkReply::NoError);
        // The failure must come before anything is sent; the server should not see a request whose
        // body cannot be completed.
        QCOMPARE(m_service->requestCount(), 0);
    }

    void redirects_data()
    {
        QTest::addColumn<bool>("follow");
        QTest::newRow("followed") << true;
        QTest::newRow("left to the caller") << false;
    }

    void redirects()
    {
        QFETCH(bool, follow);
        FakeMakerService::Reply moved = FakeMakerService::text("moved", 302);
        // The location is a path without a host, so following it means resolving it against the
        // first URL.
        moved.headers.append(qMakePair(QByteArray("Location"), QByteArray("/new/a.jpg")));
        m_service->onPath(QStringLiteral("/old/"), moved);
        m_service->onPath(QStringLiteral("/new/"), FakeMakerService::text("picture"));
        BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/old/a.jpg")))};
        transfer.setFollowRedirects(follow);
        QSignalSpy head(&transfer, &BulkTransfer::metaDataChanged);
        runToEnd(transfer);
        // Following the redirect brings two response heads, but the signal must come once, for the
        // answer the caller gets.
        QCOMPARE(head.count(), 1);
        QCOMPARE(transfer.status(), follow ? 200 : 302);
        QCOMPARE(transfer.body(), QByteArray(follow ? "picture" : "moved"));
        // effectiveUrl() tells where the body came from: the new address after following, the
        // requested one otherwise.
        QCOMPARE(transfer.effectiveUrl().path(), follow ? QStringLiteral("/new/a.jpg") : QStringLiteral("/old/a.jpg"));
        if (!follow)
            QCOMPARE(transfer.rawHeader("Location"), QByteArray("/new/a.jpg"));
    }

    void receiverTakesTheBodyAndCanRefuseIt_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("taken") << false;
        QTest::newRow("refused") << true;
    }

    void receiverTakesTheBodyAndCanRefuseIt()
    {
        QFETCH(bool, refuse);
        // Large enough to arrive in several pieces, so a refusal of the first leaves part of the
        // body untaken.
        const QByteArray data = randomBytes(600000);
        m_service->onPath(QStringLiteral("/p/"), FakeMakerService::text(data));
        BulkTransfer transfer{QUrl(m_service->url(QStringLiteral("/p/a.jpg")))};
        QByteArray taken;
        transfer.setReceiver([&](const char *bytes, qint64 size) {
            taken.append(bytes, int(size));
            // Returning false refuses the body and must end the transfer with an error.
            return !refuse;
        });
        runToEnd(transfer);
        // With a receiver set, the bytes go to it alone and body() stays empty, on success as well
        // as on refusal.
        QCOMPARE(transfer.body(), QByteArray());
        if (refuse) {
            QVERIFY(transfer.error() != QNetworkReply::NoError);
            QVERIFY(taken.size() < data.size());
        } else {
            QCOMPARE(transfer.error(), QNetworkReply::NoError);
            QCOMPARE(taken, data);
        }
    }

    // Without libcurl the program still starts; a transfer fails at once
    // and says why.
    void missingLibraryFailsWithAClearMessage()
    {
        // The server is ready to answer, so a failure can only come from the library that is not
        // found.
        m_service->onPath(QStringLiteral("/p/"), FakeMakerService::text("picture"));
        const QString url = m_service->url(QStringLiteral("/p/a.jpg"));
        Fendal::CurlLibrary::setLibraryName(QStringLiteral("vomix-no-such-curl"));
        // a thread of its own: its first transfer looks for the library
        const QString error = VomixTest::runOnThread([url] {
            BulkTransfer transfer{QUrl(url)};
            runToEnd(transfer);
            // The outcome goes back as text and is checked on the test's own thread. "not
            // finished" does not have the expected beginning, so it fails the check below.
            return transfer.isFinished() ? transfer.errorString() : QStringLiteral("not finished");
        });
        // Put back before the checks: a failed QVERIFY2 returns from the function at once and
        // would leave the wrong name set for whatever runs next.
        Fendal::CurlLibrary::setLibraryName(QStringLiteral("curl"));
        QVERIFY2(error.startsWith(QStringLiteral("cannot load libcurl: ")), qPrintable(error));
        QCOMPARE(m_service->requestCount(), 0);
    }
};

VOMIX_TEST_MAIN(TestBulkTransfer)
#include "tst_bulktransfer.moc"
