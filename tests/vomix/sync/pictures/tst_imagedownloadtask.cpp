/*
 * Sends single picture downloads through the shared DownloadManager to a local FakeMakerService
 * and checks the reports that come back, their order and the file left on disk. A data row names a
 * failure, and the test body turns it into a scripted reply, another address, a short time-out or
 * offline settings before the task is queued. A second test runs a separate probe program that
 * ends while its download is held or queued, and reads its exit code and output. Queue, settings,
 * time-out and temporary folder outlive a row, so they are emptied, restored or waited for between
 * rows.
 */
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "photomanager.h"
#include "testmain.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

using VomixTest::FakeMakerService;

// One picture fetched through the download queue on the thread pool, as the
// screens fetch theirs: what a failed download says about why, and in which
// order its reports come.
class TestImageDownloadTask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failureIsReportedWithItsReason_data();
    void failureIsReportedWithItsReason();
    void aDownloadTheClosingProgramBreaksOffSaysNothing_data();
    void aDownloadTheClosingProgramBreaksOffSaysNothing();

private:
    static bool downloadsIdle();

    FakeMakerService *m_service = nullptr;
};

void TestImageDownloadTask::initTestCase()
{
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
}

void TestImageDownloadTask::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Rows share the file name one.png, and the failing rows check that no such file exists, so a
    // picture left by an earlier row must go first.
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestImageDownloadTask::cleanup()
{
    // The comma expression releases held replies again on each poll, which also catches a reply
    // that became held after the first release. Without this wait, a task of one row could still
    // be running during the next.
    QTRY_VERIFY_WITH_TIMEOUT((m_service->releaseAll(), downloadsIdle()), 20000);
}

bool TestImageDownloadTask::downloadsIdle()
{
    return DownloadManager::getInstance()->runningCount() == 0
            && DownloadManager::getInstance()->waitingCount() == 0;
}

// The test body branches on the failure word. Words without a branch of their own, such as 404,
// are converted to a number and used as the HTTP status.
void TestImageDownloadTask::failureIsReportedWithItsReason_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason"); // empty: the picture comes
    QTest::newRow("picture") << "fine" << "";
    QTest::newRow("refused") << "refused" << "连接被拒绝";
    QTest::newRow("held until the time-out") << "timeout" << "请求超时";
    QTest::newRow("closed without an answer") << "closed" << "连接中断";
    QTest::newRow("cut off half-way") << "cut" << "连接中断";
    QTest::newRow("not found") << "404" << "服务器出错（404）";
    QTest::newRow("unavailable") << "503" << "服务器出错（503）";
    QTest::newRow("moved elsewhere") << "302" << "服务器出错（302）";
    QTest::newRow("folder missing") << "unwritable" << "无法保存文件";
    QTest::newRow("offline") << "offline" << "离线模式";
}

// A failed download says why before its finished reports, once; the same
// words the other requests use. A picture that comes says nothing of the kind.
void TestImageDownloadTask::failureIsReportedWithItsReason()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    const QByteArray picture = VomixTest::encodedPicture(40, 30, Qt::blue);
    QString url = m_service->url("/pics/one.png");
    FakeMakerService::Reply reply = FakeMakerService::text(picture);
    reply.contentType = "image/png";
    if (failure == "refused") {
        // Nothing listens on this port, so the service does not see the request; the request count
        // at the end treats this row like the offline one.
        url = QStringLiteral("http://127.0.0.1:%1/pics/one.png").arg(FakeMakerService::closedPort());
    } else if (failure == "timeout") {
        reply.held = true;
    } else if (failure == "closed") {
        reply.action = FakeMakerService::Reply::Drop;
    } else if (failure == "cut") {
        reply.action = FakeMakerService::Reply::Cut;
        // Half of the encoded bytes go out before the connection ends: a picture of 200 bytes
        // would stop after 100.
        reply.cutAfter = picture.size() / 2;
    } else if (failure != "fine" && failure != "unwritable" && failure != "offline") {
        // The rows "fine", "unwritable" and "offline" keep the good picture reply, so the last two
        // can fail for their own reason and not because of the server.
        reply = FakeMakerService::text("<html>no</html>", failure.toInt());
        if (failure == "302")
            reply.headers << qMakePair(QByteArray("Location"), m_service->url("/pics/elsewhere.png").toUtf8());
    }
    m_service->onPath("/pics/", reply);
    const int timeout = ImageDownloadTask::transferTimeout();
    // The time-out is a static setting of the task class. The guard puts it back even when a
    // failed check leaves the function early.
    const auto restore = qScopeGuard([timeout] { ImageDownloadTask::setTransferTimeout(timeout); });
    if (failure == "timeout")
        ImageDownloadTask::setTransferTimeout(500);
    Fendal::VSetting settings;
    settings.setValue("isOffLine", failure == "offline");
    settings.setValue("no_network", failure == "offline");
    const auto online = qScopeGuard([] {
        Fendal::VSetting().setValue("isOffLine", false);
        Fendal::VSetting().setValue("no_network", false);
    });

    QVERIFY(QDir().mkpath(PhotoManager::tempFolder()));
    // mkpath() above creates the temporary folder but not "missing" below it, so the picture has
    // no folder to be written to.
    const QString path = PhotoManager::tempFolder() + (failure == "unwritable" ? "/missing/one.png" : "/one.png");
    auto *info = new ImageDownloadInfo;
    info->url = url;
    info->localPath = path;
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    // the reports as the screens get them: queued to this thread
    QObject receiver;
    QStringList reports;
    // With a receiver object the lambdas stop being called once it is destroyed, which matters
    // because they write to a list that is local to this function.
    connect(task, &ImageDownloadTask::downloadFailed, &receiver,
            [&reports](const QString &why) { reports << "failed: " + why; });
    connect(task, qOverload<>(&ImageDownloadTask::downloadOccurError), &receiver,
            [&reports] { reports << "error"; });
    connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl, &receiver,
            [&reports](const QString &local) { reports << "finished " + local; });
    // Queued after the three connections are made, since a pool thread may start the task and
    // report at once.
    DownloadManager::getInstance()->addTask(task);
    // The finished report is expected last in both outcomes, so once it is here the earlier ones
    // are in the list too.
    QTRY_VERIFY_WITH_TIMEOUT(reports.contains("finished " + path), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(downloadsIdle(), 20000);

    if (reason.isEmpty()) {
        QCOMPARE(reports, QStringList { "finished " + path });
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), picture);
    } else {
        // Comparing the whole list checks order and number together. The refused row must give
        // exactly "error", "failed: 连接被拒绝" and "finished" with the path, although no file is
        // there.
        QCOMPARE(reports, (QStringList { "error", "failed: " + reason, "finished " + path }));
        QVERIFY(!QFile::exists(path));
    }
    // offline, the service is not asked at all
    QCOMPARE(m_service->requestCount() == 0, failure == "offline" || failure == "refused");
}

void TestImageDownloadTask::aDownloadTheClosingProgramBreaksOffSaysNothing_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("held at the server") << QByteArray("sent");
    QTest::newRow("still queued in the pool") << QByteArray("queued");
}

// A picture on its way, or still waiting, when the program closes is broken
// off by the program itself: it ends as every download does, without a
// picture, but tells no reason and logs no error (never a time-out that
// did not happen). The real time-out is the row "held until the time-out"
// above.
void TestImageDownloadTask::aDownloadTheClosingProgramBreaksOffSaysNothing()
{
    QFETCH(QByteArray, mode);
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::blue));
    held.held = true;
    m_service->onPath("/closing/", held);
    QVERIFY(QDir().mkpath(PhotoManager::tempFolder()));
    const QString path = PhotoManager::tempFolder() + "/closing.png";
    QProcess probe;
    // The probe gets the mode, the picture's address, the target path and the word "report" as its
    // arguments.
    probe.start(QStringLiteral(DOWNLOAD_EXIT_PROBE),
                { QString::fromLatin1(mode), m_service->url("/closing/c.png"), path, QStringLiteral("report") });
    QVERIFY(probe.waitForStarted());
    // The "close" line is sent after the service holds the request, so the download is certainly
    // under way by then. The queued row gets no line from here.
    if (mode == "sent") {
        QVERIFY(m_service->waitForHeld(1));
        probe.write("close\n");
        probe.closeWriteChannel();
    }
    // The result is kept and checked later, so that a hanging probe is killed and the held reply
    // released before a failed check can leave the function.
    const bool ended = probe.waitForFinished(20000);
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
    }
    m_service->releaseAll();
    QVERIFY2(ended, "the program did not end");
    QCOMPARE(probe.exitCode(), 0);
    const QString told = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    const QString logged = QString::fromUtf8(probe.readAllStandardError());
    // Standard output must be this one word, so a printed reason or error would fail here. The log
    // is read from standard error and searched on its own.
    QCOMPARE(told, QStringLiteral("finished"));
    QVERIFY2(!logged.contains("download error"), qPrintable(logged));
    QVERIFY2(logged.contains(mode == "sent" ? "download stopped: the program is closing"
                                            : "download dropped: the program is closing"),
             qPrintable(logged));
    QVERIFY(!QFile::exists(path));
    // queued, the closing program asked the service for nothing
    QCOMPARE(m_service->requestCount(), mode == "sent" ? 1 : 0);
}

VOMIX_TEST_MAIN(TestImageDownloadTask)

#include "tst_imagedownloadtask.moc"
