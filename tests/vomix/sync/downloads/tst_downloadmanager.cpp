/*
 * Drives picture downloads through the download manager and its tasks against a fake server, which
 * can hold a reply until the test releases it. A typical case registers replies by path, builds
 * tasks with request(), attaches signal spies, hands the tasks to the manager, and then checks
 * counts, request order and files in the cache folder. Holding replies keeps slots occupied on
 * purpose, so the limit of 21 running downloads and the order of the waiting ones can be seen
 * without relying on timing. The manager, the global thread pool and the transfer timeout are
 * shared by the whole process, so init() brings them back to a known state before each case. The
 * exit cases start a separate program instead, because they need an application object that is
 * being destroyed.
 */
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "testmain.h"
#include "threadjoin.h"
#include "threadrunner.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QProcess>

using VomixTest::FakeMakerService;

class TestDownloadManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void downloadUrlOfAddress_data();
    void downloadUrlOfAddress();
    void relativeAddressUsesDefaultRoot();
    void thirtySlowPicturesAtMost21NewestFirst();
    void secondRequestJoinsWaitingTask();
    void failuresFreeTheirSlotAndLeaveNoFile_data();
    void failuresFreeTheirSlotAndLeaveNoFile();
    void stalledServerTimesOut();
    void picturesOfOneThreadShareAConnection();
    void oneFileIsNeverWrittenTwiceAtOnce();
    void taskGoneBeforeItsReportStillFreesItsFile();
    void progressPercent();
    void finishTaskWithEmptyStack();
    void downloadAtExitLetsTheProgramEnd_data();
    void downloadAtExitLetsTheProgramEnd();

private:
    // Builds a task but does not queue it; the caller attaches its spies first and then calls
    // addTask, so no signal can be missed. The returned task may be one that was already waiting
    // for the same address.
    ImageDownloadTask *request(const QString &path, const QString &file, const QVariant &data = QVariant());
    QString cache(const QString &name) const { return VomixTest::TestEnvironment::dataDir() + "/cache/" + name; }
    void waitIdle();

    FakeMakerService *m_service = nullptr;
};

void TestDownloadManager::initTestCase()
{
    // One server serves all cases; init() wipes its replies and its request log between them.
    m_service = new FakeMakerService(this);
    QDir().mkpath(cache(QString()));
    // The pool must be wider than the manager's 21 slots. With the default, which follows the
    // number of processor cores, a 4-core machine would send 4 requests at a time and
    // waitForHeld(21) would never be met.
    QThreadPool::globalInstance()->setMaxThreadCount(100);
}

void TestDownloadManager::init()
{
    // Must come first: a download still running from the previous case could otherwise write into
    // the folder while it is being removed, or add to the request log after it was cleared.
    waitIdle();
    m_service->clearReplies();
    // Cases index into the log and compare its total, so it has to start from zero.
    m_service->clearRequests();
    // Held replies wait for the test to let them go: on a crowded machine
    // the real 30 s limit ended them first and their reports landed in the
    // next check.
    ImageDownloadTask::setTransferTimeout(600000);
    QDir(cache(QString())).removeRecursively();
    QDir().mkpath(cache(QString()));
}

void TestDownloadManager::waitIdle()
{
    // replies a failed case left held are let go, late ones too
    QTRY_COMPARE_WITH_TIMEOUT((m_service->releaseAll(), DownloadManager::getInstance()->runningCount()), 0, 20000);
    // With nothing running, a task still waiting would mean that a freed slot was not handed on.
    QCOMPARE(DownloadManager::getInstance()->waitingCount(), 0);
}

ImageDownloadTask *TestDownloadManager::request(const QString &path, const QString &file, const QVariant &data)
{
    auto *info = new ImageDownloadInfo;
    info->url = m_service->url(path);
    // When create() hands back a task that is already waiting, this path is not used; the file
    // goes where the first request asked.
    info->localPath = cache(file);
    info->data = data;
    return ImageDownloadTask::create(info);
}

void TestDownloadManager::downloadUrlOfAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("fetched");
    QTest::newRow("absolute") << "http://h/a.png" << "http://h/a.png";
    QTest::newRow("embedded") << "http://h/x/http://g/b.png" << "http://g/b.png";
    // A bare host address without a scheme is expected back unchanged, with no scheme added.
    QTest::newRow("file server") << "203.0.113.10/c.png" << "203.0.113.10/c.png";
    // A relative path is put under the private_ip host, in a folder made of "vx_" and folder_name,
    // here vx_shop.
    QTest::newRow("private") << "d/e.png" << "http://10.0.0.9/vx_shop/d/e.png";
}

void TestDownloadManager::downloadUrlOfAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, fetched);
    Fendal::VSetting().setValue("private_ip", "10.0.0.9");
    Fendal::VSetting().setValue("folder_name", "shop");
    QCOMPARE(ImageDownloadTask::downloadUrlFor(url), fetched);
    // Built directly rather than through create(), so url keeps the address as given while
    // downloadUrl holds the resolved one.
    ImageDownloadTask task(url, "x", QVariant(), 0);
    QCOMPARE(task.downloadUrl, fetched);
    QCOMPARE(task.url, url);
}

void TestDownloadManager::relativeAddressUsesDefaultRoot()
{
    // The script name and the query mark are dropped when the root is taken from this address:
    // "/api/index.php?" and "pics/r.png" give "/api/pics/r.png".
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    m_service->onPath("/api/pics/", FakeMakerService::text("PNGDATA"));
    auto *info = new ImageDownloadInfo;
    // The kind is left at its default here, and the expected address below depends on it being 2.
    QCOMPARE(info->kind, 2);
    info->url = "pics/r.png";
    info->localPath = cache("r.png");
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    QCOMPARE(task->url, m_service->url("/api/pics/r.png"));
    QSignalSpy local(task, &ImageDownloadTask::downloadFinishedWithLocalUrl);
    DownloadManager::getInstance()->addTask(task);
    QVERIFY(local.wait(10000));
    QCOMPARE(local.first().first().toString(), cache("r.png"));
    QFile f(cache("r.png"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("PNGDATA"));
    // a bare request: no cookie
    QVERIFY(m_service->lastRequest().cookie().isEmpty());
}

void TestDownloadManager::thirtySlowPicturesAtMost21NewestFirst()
{
    FakeMakerService::Reply slow = FakeMakerService::text("pic");
    slow.held = true;
    m_service->onPath("/slow/", slow);

    DownloadManager *manager = DownloadManager::getInstance();
    QSignalSpy finished(manager, &DownloadManager::downloadFinished);
    // Tasks 0 to 20 take the 21 slots and 21 to 29 stay waiting. The replies are held, so the two
    // counts below cannot change while they are checked.
    for (int i = 0; i < 30; ++i)
        manager->addTask(request(QString("/slow/%1").arg(i), QString("s%1.png").arg(i)));
    QCOMPARE(manager->runningCount(), 21);
    QCOMPARE(manager->waitingCount(), 9);
    QVERIFY(m_service->waitForHeld(21));

    // each answer frees one slot, taken by the newest picture still waiting
    QStringList late;
    for (int i = 0; i < 9; ++i) {
        QVERIFY(m_service->releaseAt(0));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), i + 1, 10000);
        // The first 21 requests are already logged, so after release i the log must reach 22 + i
        // entries. The new one sits at index 21 + i, and mid(6) strips "/slow/" from it:
        // "/slow/29" gives "29".
        QVERIFY(m_service->waitForRequests(22 + i));
        late << m_service->requests().at(21 + i).path.mid(6);
    }
    QCOMPARE(late, (QStringList{"29", "28", "27", "26", "25", "24", "23", "22", "21"}));
    QCOMPARE(manager->waitingCount(), 0);

    // Nine replies were released and nine waiting tasks took over, so 21 are held again; together
    // that makes the 30 finishes expected below.
    QVERIFY(m_service->waitForHeld(21));
    QCOMPARE(m_service->releaseAll(), 21);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 30, 10000);
    QCOMPARE(m_service->requestCount(), 30);
    // The server's own peak count shows that the limit held throughout, not just at the moments
    // when runningCount() was read.
    QCOMPARE(m_service->mostOpenRequests(), 21);
    for (int i = 0; i < 30; ++i)
        QVERIFY(QFile::exists(cache(QString("s%1.png").arg(i))));
}

void TestDownloadManager::secondRequestJoinsWaitingTask()
{
    FakeMakerService::Reply busy = FakeMakerService::text("busy");
    busy.held = true;
    m_service->onPath("/busy/", busy);
    m_service->onPath("/pic/", FakeMakerService::text("JOINED"));
    DownloadManager *manager = DownloadManager::getInstance();
    // Fills all 21 slots, so the two pictures added next have to wait and can be joined or
    // reordered.
    for (int i = 0; i < 21; ++i)
        manager->addTask(request(QString("/busy/%1").arg(i), QString("b%1.png").arg(i)));

    ImageDownloadTask *first = request("/pic/j.png", "j.png", "first");
    QSignalSpy firstData(first, &ImageDownloadTask::downloadFinishedWithData);
    manager->addTask(first);
    ImageDownloadTask *other = request("/pic/k.png", "k.png");
    manager->addTask(other); // now above the first one
    QCOMPARE(manager->waitingCount(), 2);

    ImageDownloadTask *second = request("/pic/j.png", "j2.png", "second");
    // Same address, so create() returns the waiting task itself. It also takes it off the stack,
    // and the caller's addTask below puts it back on top; without that call it would not be queued
    // any more.
    QCOMPARE(second, first);
    QCOMPARE(manager->waitingCount(), 1); // taken off the stack
    QSignalSpy secondLocal(second, &ImageDownloadTask::downloadFinishedWithLocalUrl);
    QSignalSpy order(manager, &DownloadManager::downloadFinished);
    manager->addTask(second);

    // moved to the top: the first free slot goes to it, the other follows
    QVERIFY(m_service->waitForHeld(21));
    QVERIFY(m_service->release("/busy/0"));
    QVERIFY(secondLocal.wait(10000));
    // One run serves both requesters: the spy attached before the join and the one attached after
    // it both fire, with the first request's data and path.
    QCOMPARE(firstData.size(), 1);
    QCOMPARE(firstData.first().first().toString(), QStringLiteral("first"));
    QCOMPARE(secondLocal.first().first().toString(), cache("j.png"));
    QVERIFY(!QFile::exists(cache("j2.png")));
    QVERIFY(m_service->waitForRequests(23));
    // Entries 0 to 20 are the busy ones, so 21 is the first picture to get a freed slot. The
    // joined task had been below the other one and now goes ahead of it.
    QCOMPARE(m_service->requests().at(21).path, QStringLiteral("/pic/j.png"));
    QCOMPARE(m_service->requests().at(22).path, QStringLiteral("/pic/k.png"));
    QCOMPARE(m_service->releaseAll(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(order.size(), 23, 10000);
    int fetches = 0;
    for (const auto &r : m_service->requests())
        fetches += r.path == "/pic/j.png";
    QCOMPARE(fetches, 1);
}

void TestDownloadManager::failuresFreeTheirSlotAndLeaveNoFile_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("404") << 404 << QByteArray("<html>missing</html>");
    QTest::newRow("500") << 500 << QByteArray("oops");
    QTest::newRow("302 not followed") << 302 << QByteArray("moved");
}

void TestDownloadManager::failuresFreeTheirSlotAndLeaveNoFile()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    FakeMakerService::Reply busy = FakeMakerService::text("busy");
    busy.held = true;
    m_service->onPath("/busy/", busy);
    FakeMakerService::Reply bad = FakeMakerService::text(body, status);
    // The redirect points at a path whose reply is held. If it were followed, the task would hang
    // there instead of failing, and the count of two ended downloads would not be reached.
    if (status == 302)
        bad.headers.append({"Location", m_service->url("/busy/x").toUtf8()});
    m_service->onPath("/bad/", bad);
    m_service->onPath("/next/", FakeMakerService::text("NEXT"));

    DownloadManager *manager = DownloadManager::getInstance();
    // Twenty held downloads leave exactly one free slot. The failing task takes it, so the next
    // one can start only once the failure has given the slot back.
    for (int i = 0; i < 20; ++i)
        manager->addTask(request(QString("/busy/%1").arg(i), QString("b%1.png").arg(i)));
    // an old file of the failing picture must not survive either
    QFile old(cache("bad.png"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    ImageDownloadTask *failing = request("/bad/x.png", "bad.png", "token");
    QSignalSpy error(failing, qOverload<>(&ImageDownloadTask::downloadOccurError));
    QSignalSpy data(failing, &ImageDownloadTask::downloadFinishedWithData);
    manager->addTask(failing);
    ImageDownloadTask *next = request("/next/n.png", "n.png");
    QSignalSpy nextDone(next, &ImageDownloadTask::downloadFinished);
    QSignalSpy ended(manager, &DownloadManager::downloadFinished);
    manager->addTask(next);
    QCOMPARE(manager->runningCount(), 21);

    // the next one takes the failed one's slot while every busy one is held
    QVERIFY(nextDone.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 10000);
    QCOMPARE(error.size(), 1);
    // The caller's data is delivered after a failure too, so a requester waiting for its token is
    // still answered; the error signal is what tells the two outcomes apart.
    QCOMPARE(data.size(), 1);
    QCOMPARE(data.first().first().toString(), QStringLiteral("token"));
    QVERIFY(!QFile::exists(cache("bad.png")));
    QVERIFY(QFile::exists(cache("n.png")));
    QVERIFY(m_service->waitForHeld(20));
    QCOMPARE(m_service->releaseAll(), 20);
}

void TestDownloadManager::stalledServerTimesOut()
{
    // Set before the task is started, and short enough to expire well within the 10 s wait below.
    // init() puts the long limit back for the next case.
    ImageDownloadTask::setTransferTimeout(300);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onPath("/hang/", hang);
    ImageDownloadTask *task = request("/hang/h.png", "h.png");
    QSignalSpy error(task, qOverload<>(&ImageDownloadTask::downloadOccurError));
    QSignalSpy done(task, &ImageDownloadTask::downloadFinished);
    DownloadManager::getInstance()->addTask(task);
    // A timeout ends with downloadFinished as well as the error signal, so waiting for the finish
    // covers both.
    QVERIFY(done.wait(10000));
    QCOMPARE(error.size(), 1);
    QVERIFY(!QFile::exists(cache("h.png")));
    // Polled rather than compared once, because the manager may handle the end of the task later
    // than the spy sees it.
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
}

void TestDownloadManager::picturesOfOneThreadShareAConnection()
{
    m_service->onPath("/pics/", FakeMakerService::text(QByteArray(30000, 'p')));
    const QString folder = cache(QString());
    const QString base = m_service->url("/pics/");
    // one after another on a worker thread of its own, as a pool thread runs them
    const int written = VomixTest::runOnThread([folder, base] {
        int files = 0;
        for (int i = 0; i < 5; ++i) {
            const QString path = folder + QStringLiteral("c%1.png").arg(i);
            auto *task = new ImageDownloadTask(base + QString::number(i), path, QVariant(), 2);
            task->run();
            files += QFileInfo(path).size() == 30000;
        }
        return files;
    });
    QCOMPARE(written, 5);
    QCOMPARE(m_service->requestCount(), 5);
    const QList<FakeMakerService::Request> requests = m_service->requests();
    // Five requests with the same connection mean that the thread kept its connection open between
    // tasks.
    for (const FakeMakerService::Request &request : requests)
        QCOMPARE(request.connection, requests.first().connection);
}

void TestDownloadManager::oneFileIsNeverWrittenTwiceAtOnce()
{
    FakeMakerService::Reply a = FakeMakerService::text("AAAA");
    a.held = true;
    m_service->onPath("/a/", a);
    m_service->onPath("/b/", FakeMakerService::text("BB"));
    m_service->onPath("/c/", FakeMakerService::text("C"));
    DownloadManager *manager = DownloadManager::getInstance();
    ImageDownloadTask *first = request("/a/same.png", "same.png");
    QSignalSpy firstDone(first, &ImageDownloadTask::downloadFinished);
    manager->addTask(first);
    ImageDownloadTask *second = request("/b/same.png", "same.png"); // another address, same file
    QSignalSpy secondDone(second, &ImageDownloadTask::downloadFinished);
    manager->addTask(second);
    // Twenty slots are still free here; it is the shared file name alone that keeps the second
    // task waiting.
    QCOMPARE(manager->runningCount(), 1);
    QCOMPARE(manager->waitingCount(), 1);
    QVERIFY(m_service->waitForHeld(1));

    // another file passes it; its end frees a slot, which the same file
    // still may not take
    ImageDownloadTask *other = request("/c/other.png", "other.png");
    QSignalSpy otherDone(manager, &DownloadManager::downloadFinished);
    manager->addTask(other);
    QVERIFY(otherDone.wait(10000));
    QCOMPARE(manager->runningCount(), 1);
    QCOMPARE(manager->waitingCount(), 1);
    // The held request and the one for the other file. A third would mean that the second task had
    // started on a file still being written.
    QCOMPARE(m_service->requestCount(), 2);
    QVERIFY(secondDone.isEmpty());

    QVERIFY(m_service->releaseAt(0));
    QVERIFY(firstDone.wait(10000));
    QVERIFY(secondDone.wait(10000));
    QCOMPARE(m_service->requests().last().path, QStringLiteral("/b/same.png"));
    QFile f(cache("same.png"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The content of the later download proves that the two ran in turn, with the second replacing
    // the first's "AAAA".
    QCOMPARE(f.readAll(), QByteArray("BB"));
}

// Anything that runs deferred deletes first (a nested wait, a test's
// qWait) can delete a finished task before its queued report arrives.
void TestDownloadManager::taskGoneBeforeItsReportStillFreesItsFile()
{
    m_service->onPath("/a/", FakeMakerService::text("AAAA"));
    m_service->onPath("/b/", FakeMakerService::text("BB"));
    DownloadManager *manager = DownloadManager::getInstance();
    // A QPointer turns null when its object is deleted, which is how the test sees below that the
    // task is really gone.
    QPointer<ImageDownloadTask> first = request("/a/same.png", "same.png");
    ImageDownloadTask *second = request("/b/same.png", "same.png");
    QSignalSpy secondDone(second, &ImageDownloadTask::downloadFinished);
    manager->addTask(first);
    manager->addTask(second);
    QCOMPARE(manager->waitingCount(), 1);

    // the first run ends, and its task goes, before any report is handled
    QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    // The second download gets its turn only if the file is freed without help from the first task
    // object, which no longer exists.
    QVERIFY(secondDone.wait(10000));
    QTRY_COMPARE(manager->runningCount(), 0);
    QFile f(cache("same.png"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("BB"));
}

void TestDownloadManager::progressPercent()
{
    ImageDownloadTask task("http://h/p.png", "p", QVariant(), 0);
    QSignalSpy percent(&task, qOverload<int>(&ImageDownloadTask::updateDownloadProgress));
    QSignalSpy withUrl(&task, qOverload<int, QString>(&ImageDownloadTask::updateDownloadProgress));
    // 50 of 200 gives 25. A total of -1, which Qt's network replies report for an unknown size,
    // must give 0. The last pair lies beyond the 32-bit range and must still give 75.
    task.updateTaskProgress(50, 200);
    task.updateTaskProgress(10, -1);
    task.updateTaskProgress(3000000000LL, 4000000000LL);
    QCOMPARE(percent.size(), 3);
    QCOMPARE(percent[0].first().toInt(), 25);
    QCOMPARE(percent[1].first().toInt(), 0);
    QCOMPARE(percent[2].first().toInt(), 75);
    QCOMPARE(withUrl[0].at(1).toString(), QStringLiteral("http://h/p.png"));
}

void TestDownloadManager::finishTaskWithEmptyStack()
{
    DownloadManager *manager = DownloadManager::getInstance();
    QVERIFY(manager->readyToClose());
    QVERIFY(!manager->enableToRun());
    // Ending a task when none is running must not push the count below zero; a negative count
    // would let more than 21 downloads run later.
    manager->finishTask(QString());
    QCOMPARE(manager->runningCount(), 0);
    QCOMPARE(manager->waitingCount(), 0);
}

VOMIX_TEST_MAIN(TestDownloadManager)
void TestDownloadManager::downloadAtExitLetsTheProgramEnd_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::newRow("queued in the pool") << QByteArray("queued");
    QTest::newRow("held at the server") << QByteArray("sent");
    QTest::newRow("beside work that hears no stop") << QByteArray("stubborn");
}

void TestDownloadManager::downloadAtExitLetsTheProgramEnd()
{
    // The program's thread pool is emptied as the application object goes
    // away; a picture download queued or on its way then must not hold the
    // exit (the server here would hold the answer longer than the test).
    QFETCH(QByteArray, mode);
    FakeMakerService::Reply held = FakeMakerService::text("late");
    held.held = true;
    m_service->onPath(QStringLiteral("/exit/"), held);
    QProcess probe;
    // Only the error output is passed through; standard output stays readable here, and the
    // "waited" line is taken from it below.
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(DOWNLOAD_EXIT_PROBE), { QString::fromLatin1(mode), m_service->url(QStringLiteral("/exit/e.png")),
                                                       cache(QStringLiteral("e.png")) });
    QVERIFY(probe.waitForStarted());
    // In "queued" mode the program closes on its own and does not read its input. In the other
    // modes the request must have reached the server before the close line is sent, or the program
    // might end before the download was under way.
    if (mode != "queued") {
        QVERIFY(m_service->waitForHeld(1));
        probe.write("close\n");
        probe.closeWriteChannel();
    }
    const bool ended = probe.waitForFinished(20000);
    // The process is ended before any check can return, so a hung program does not outlive the
    // case.
    if (!ended) {
        probe.kill();
        probe.waitForFinished();
    }
    m_service->releaseAll();
    QVERIFY2(ended, "the program did not end");
    // A crash during shutdown would also count as finished above, so the kind of exit and the code
    // are checked separately.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QVERIFY(!QFile::exists(cache(QStringLiteral("e.png"))));
    if (mode == "stubborn") {
        // the downloads' exit routine waits a short while for the pool, not
        // for work that never ends
        const QByteArray said = probe.readAllStandardOutput().trimmed();
        // toInt() gives 0 for text that is not a number, which would pass the limit below, so the
        // prefix is checked first. mid(7) then skips "waited ": "waited 1200" gives 1200.
        QVERIFY2(said.startsWith("waited "), said.constData());
        const int waited = said.mid(7).toInt();
        // The stubborn work stays on the pool for up to 15000 ms unless released, and it is
        // released only after the time is printed. A routine that waited for it to end would
        // therefore report about 15000; the extra 3000 allows for a slow machine.
        QVERIFY2(waited < ThreadJoin::DefaultBoundMs + 3000, said.constData());
    }
}

#include "tst_downloadmanager.moc"
