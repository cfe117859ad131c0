/*
 * Runs the download manager and its tasks against a fake HTTP service whose replies can be
 * delayed, made to fail or left hanging, and checks how many downloads run at once, in which order
 * waiting ones start and which files remain. A test gets a task from request(), attaches its spies
 * and only then passes it to addTask(), so that no signal is missed. The manager is shared by all
 * tests, which is why init() waits for it to fall idle before it resets the service, the timeout
 * and the cache folder.
 */
#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAtomicInt>

#include <memory>

using VomixTest::FakeMakerService;

namespace {

// Counts, at each arrival, how many downloads are in flight: arrivals so far
// minus downloads whose end the client has already seen.
struct Flight
{
    QAtomicInt arrived;
    QAtomicInt ended;
    QAtomicInt most;
    // Guards only the list below; the counters are atomic and need no lock.
    QMutex mutex;
    QStringList order;
};

} // namespace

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
    void oneFileIsNeverWrittenTwiceAtOnce();
    void progressPercent();
    void finishTaskWithEmptyStack();

private:
    ImageDownloadTask *request(const QString &path, const QString &file, const QVariant &data = QVariant());
    QString cache(const QString &name) const { return VomixTest::TestEnvironment::dataDir() + "/cache/" + name; }
    void waitIdle();

    FakeMakerService *m_service = nullptr;
};

void TestDownloadManager::initTestCase()
{
    m_service = new FakeMakerService(this);
    QDir().mkpath(cache(QString()));
    // Far above the manager's limit of 21, so a limit seen in these tests is not the pool's.
    QThreadPool::globalInstance()->setMaxThreadCount(100);
}

void TestDownloadManager::init()
{
    // Has to come first: a download still running from the previous test could otherwise write
    // into the folder while it is being cleared, or ask for a reply that is gone.
    waitIdle();
    m_service->clearReplies();
    m_service->clearRequests();
    // The timeout is static and stalledServerTimesOut() shortens it, so it is set back for each
    // test.
    ImageDownloadTask::setTransferTimeout(30000);
    QDir(cache(QString())).removeRecursively();
    QDir().mkpath(cache(QString()));
}

void TestDownloadManager::waitIdle()
{
    // QTRY keeps the event loop turning while it polls, so the ends of downloads can be handled.
    // Once nothing runs, nothing may be left waiting either.
    QTRY_COMPARE_WITH_TIMEOUT(DownloadManager::getInstance()->runningCount(), 0, 20000);
    QCOMPARE(DownloadManager::getInstance()->waitingCount(), 0);
}

// May return a task that is already waiting for the same address instead of a new one; file and
// data given here are then not used, as secondRequestJoinsWaitingTask() shows.
ImageDownloadTask *TestDownloadManager::request(const QString &path, const QString &file, const QVariant &data)
{
    auto *info = new ImageDownloadInfo;
    info->url = m_service->url(path);
    info->localPath = cache(file);
    info->data = data;
    return ImageDownloadTask::create(info);
}

void TestDownloadManager::downloadUrlOfAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("fetched");
    QTest::newRow("absolute") << "http://h/a.png" << "http://h/a.png";
    // With a second address inside the first, the inner one is fetched.
    QTest::newRow("embedded") << "http://h/x/http://g/b.png" << "http://g/b.png";
    QTest::newRow("file server") << "203.0.113.10/c.png" << "203.0.113.10/c.png";
    QTest::newRow("private") << "d/e.png" << "http://10.0.0.9/vx_shop/d/e.png";
}

void TestDownloadManager::downloadUrlOfAddress()
{
    QFETCH(QString, url);
    QFETCH(QString, fetched);
    Fendal::VSetting().setValue("private_ip", "10.0.0.9");
    Fendal::VSetting().setValue("folder_name", "shop");
    QCOMPARE(ImageDownloadTask::downloadUrlFor(url), fetched);
    ImageDownloadTask task(url, "x", QVariant(), 0);
    QCOMPARE(task.downloadUrl, fetched);
    // The task keeps the address as it was asked for; only downloadUrl carries the rewritten one.
    QCOMPARE(task.url, url);
}

void TestDownloadManager::relativeAddressUsesDefaultRoot()
{
    // The root is this address up to its last slash: "/api/index.php?" leaves "/api/", and
    // "pics/r.png" is appended to that.
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    m_service->onPath("/api/pics/", FakeMakerService::text("PNGDATA"));
    auto *info = new ImageDownloadInfo;
    QCOMPARE(info->kind, 2);
    info->url = "pics/r.png";
    info->localPath = cache("r.png");
    ImageDownloadTask *task = ImageDownloadTask::create(info);
    // create() has already made the address absolute, before the task is handed to the manager.
    QCOMPARE(task->url, m_service->url("/api/pics/r.png"));
    QSignalSpy local(task, &ImageDownloadTask::downloadFinishedWithLocalUrl);
    DownloadManager::getInstance()->addTask(task);
    QVERIFY(local.wait(5000));
    QCOMPARE(local.first().first().toString(), cache("r.png"));
    QFile f(cache("r.png"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("PNGDATA"));
    // a bare request: no cookie
    QVERIFY(m_service->lastRequest().cookie().isEmpty());
}

void TestDownloadManager::thirtySlowPicturesAtMost21NewestFirst()
{
    // Shared, because the handler and the connections below hold on to it and can still be called
    // after this function has returned early on a failed check.
    auto flight = std::make_shared<Flight>();
    m_service->onRequest([flight](const FakeMakerService::Request &r, FakeMakerService::Reply &reply) {
        if (!r.path.startsWith("/slow/"))
            return false;
        // Skips the six characters of "/slow/", so "/slow/29" gives 29.
        const int n = r.path.mid(6).toInt();
        // fetchAndAddOrdered() returns the value before the addition, hence the + 1. With 21
        // arrivals before this one and one download ended, the result is 21 + 1 - 1 = 21.
        const int inFlight = flight->arrived.fetchAndAddOrdered(1) + 1 - flight->ended.loadAcquire();
        int most = flight->most.loadAcquire();
        // Raises the maximum without a lock: if another arrival changed it in between, the
        // exchange fails, the new value is read and the comparison is made again.
        while (inFlight > most && !flight->most.testAndSetOrdered(most, inFlight))
            most = flight->most.loadAcquire();
        {
            QMutexLocker lock(&flight->mutex);
            flight->order << QString::number(n);
        }
        // the first 21 end one by one; the late ones only after all of them
        reply = FakeMakerService::text("pic" + QByteArray::number(n));
        // Number 0 takes 500 ms and number 20 takes 1300 ms, so slots come free about 40 ms apart
        // and the late arrivals can be told apart. A late one starts after 500 ms at the earliest
        // and so ends near 3000 ms, well after number 20.
        reply.delayMs = n < 21 ? 500 + 40 * n : 2500;
        return true;
    });

    DownloadManager *manager = DownloadManager::getInstance();
    QSignalSpy finished(manager, &DownloadManager::downloadFinished);
    QList<ImageDownloadTask *> tasks;
    for (int i = 0; i < 30; ++i) {
        ImageDownloadTask *task = request(QString("/slow/%1").arg(i), QString("s%1.png").arg(i));
        // A direct connection counts the end at the moment of the signal. A queued one would count
        // it later, and the next arrival could then be taken for a 22nd download in flight.
        connect(task, &ImageDownloadTask::downloadFinished, task, [flight] { flight->ended.ref(); },
                Qt::DirectConnection);
        manager->addTask(task);
    }
    // No event loop has run since the tasks were added and the shortest reply takes 500 ms, so the
    // split is exact: 21 run and 30 - 21 = 9 wait.
    QCOMPARE(manager->runningCount(), 21);
    QCOMPARE(manager->waitingCount(), 9);

    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 30, 20000);
    QVERIFY2(flight->most.loadAcquire() <= 21, qPrintable(QString::number(flight->most.loadAcquire())));
    // The limit must also be reached; a manager running fewer at once would pass the check above.
    QCOMPARE(flight->most.loadAcquire(), 21);
    QStringList late;
    {
        QMutexLocker lock(&flight->mutex);
        // The first 21 start together and may arrive in any order, so only the arrivals after them
        // are compared.
        late = flight->order.mid(21);
    }
    QCOMPARE(late, (QStringList{"29", "28", "27", "26", "25", "24", "23", "22", "21"}));
    for (int i = 0; i < 30; ++i)
        QVERIFY(QFile::exists(cache(QString("s%1.png").arg(i))));
}

void TestDownloadManager::secondRequestJoinsWaitingTask()
{
    // the busy ones end well apart, so the waiting ones start well apart
    for (int i = 0; i < 21; ++i) {
        FakeMakerService::Reply busy = FakeMakerService::text("busy");
        // One slot comes free after 300 ms, the next after 900 ms and the rest after 1500 ms.
        busy.delayMs = i == 0 ? 300 : i == 1 ? 900 : 1500;
        m_service->onPath(QString("/busy/%1").arg(i), busy);
    }
    m_service->onPath("/pic/", FakeMakerService::text("JOINED"));
    DownloadManager *manager = DownloadManager::getInstance();
    for (int i = 0; i < 21; ++i)
        manager->addTask(request(QString("/busy/%1").arg(i), QString("b%1.png").arg(i)));

    // All 21 slots are taken, so this task has to wait, and a waiting task is what the second
    // request can join.
    ImageDownloadTask *first = request("/pic/j.png", "j.png", "first");
    QSignalSpy firstData(first, &ImageDownloadTask::downloadFinishedWithData);
    manager->addTask(first);
    ImageDownloadTask *other = request("/pic/k.png", "k.png");
    manager->addTask(other); // now above the first one
    QCOMPARE(manager->waitingCount(), 2);

    // Same address, but another file and other data than the first request.
    ImageDownloadTask *second = request("/pic/j.png", "j2.png", "second");
    QCOMPARE(second, first);
    QCOMPARE(manager->waitingCount(), 1); // taken off the stack
    QSignalSpy secondLocal(second, &ImageDownloadTask::downloadFinishedWithLocalUrl);
    QSignalSpy order(manager, &DownloadManager::downloadFinished);
    // create() took the task off the stack, so it must be added again or it would never start.
    // Adding it puts it on top, above the task for k.png.
    manager->addTask(second);

    QVERIFY(secondLocal.wait(5000));
    QCOMPARE(firstData.size(), 1);
    QCOMPARE(firstData.first().first().toString(), QStringLiteral("first"));
    // The joined request is served from the first one's file; no second copy is written under
    // j2.png.
    QCOMPARE(secondLocal.first().first().toString(), cache("j.png"));
    QVERIFY(!QFile::exists(cache("j2.png")));
    // The 21 busy ones plus the two pictures.
    QTRY_COMPARE(order.size(), 23);
    // moved to the top: it started before the other waiting one
    int j = -1, k = -1, fetches = 0;
    const auto requests = m_service->requests();
    for (int i = 0; i < requests.size(); ++i) {
        if (requests[i].path == "/pic/j.png") {
            ++fetches;
            j = i;
        }
        if (requests[i].path == "/pic/k.png")
            k = i;
    }
    QCOMPARE(fetches, 1);
    QVERIFY(j >= 0 && k > j);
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
    busy.delayMs = 1500;
    m_service->onPath("/busy/", busy);
    FakeMakerService::Reply bad = FakeMakerService::text(body, status);
    bad.delayMs = 100;
    // The redirect leads to an address that answers properly. If it were followed, the download
    // would succeed and no error would be counted.
    if (status == 302)
        bad.headers.append({"Location", m_service->url("/busy/x").toUtf8()});
    m_service->onPath("/bad/", bad);
    m_service->onPath("/next/", FakeMakerService::text("NEXT"));

    DownloadManager *manager = DownloadManager::getInstance();
    for (int i = 0; i < 20; ++i)
        manager->addTask(request(QString("/busy/%1").arg(i), QString("b%1.png").arg(i)));
    // an old file of the failing picture must not survive either
    QFile old(cache("bad.png"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    // Takes the last of the 21 slots, so the task for n.png below has to wait for one.
    ImageDownloadTask *failing = request("/bad/x.png", "bad.png", "token");
    // The signal is overloaded; this picks the form without arguments.
    QSignalSpy error(failing, qOverload<>(&ImageDownloadTask::downloadOccurError));
    QSignalSpy data(failing, &ImageDownloadTask::downloadFinishedWithData);
    manager->addTask(failing);
    ImageDownloadTask *next = request("/next/n.png", "n.png");
    QSignalSpy nextDone(next, &ImageDownloadTask::downloadFinished);
    manager->addTask(next);
    QCOMPARE(manager->runningCount(), 21);

    // the next one starts when the failed one ends, long before the busy ones
    QVERIFY(nextDone.wait(1200));
    QCOMPARE(error.size(), 1);
    // The data signal is sent after a failure too, so a receiver still gets its token back.
    QCOMPARE(data.size(), 1);
    QCOMPARE(data.first().first().toString(), QStringLiteral("token"));
    QVERIFY(!QFile::exists(cache("bad.png")));
    QVERIFY(QFile::exists(cache("n.png")));
}

void TestDownloadManager::stalledServerTimesOut()
{
    // Set before the task starts, and short enough to end it well within the 5 seconds waited
    // below.
    ImageDownloadTask::setTransferTimeout(300);
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service->onPath("/hang/", hang);
    ImageDownloadTask *task = request("/hang/h.png", "h.png");
    QSignalSpy error(task, qOverload<>(&ImageDownloadTask::downloadOccurError));
    QSignalSpy done(task, &ImageDownloadTask::downloadFinished);
    DownloadManager::getInstance()->addTask(task);
    QVERIFY(done.wait(5000));
    QCOMPARE(error.size(), 1);
    QVERIFY(!QFile::exists(cache("h.png")));
    // Polled, as the slot may be given back a little after the task's own signal.
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
}

void TestDownloadManager::oneFileIsNeverWrittenTwiceAtOnce()
{
    FakeMakerService::Reply a = FakeMakerService::text("AAAA");
    // The first download is slow and the second fast. Run side by side, the second would finish
    // first and its content would then be overwritten with "AAAA".
    a.delayMs = 300;
    m_service->onPath("/a/", a);
    m_service->onPath("/b/", FakeMakerService::text("BB"));
    DownloadManager *manager = DownloadManager::getInstance();
    ImageDownloadTask *first = request("/a/same.png", "same.png");
    QSignalSpy firstDone(first, &ImageDownloadTask::downloadFinished);
    manager->addTask(first);
    ImageDownloadTask *second = request("/b/same.png", "same.png"); // another address, same file
    QSignalSpy secondDone(second, &ImageDownloadTask::downloadFinished);
    manager->addTask(second);
    // Twenty slots are free, yet the second task waits: the shared file holds it back, not the
    // limit.
    QCOMPARE(manager->runningCount(), 1);
    QCOMPARE(manager->waitingCount(), 1);
    QVERIFY(m_service->waitForRequests(1));
    // Shorter than the first reply's 300 ms, so a second request started too early would show up
    // here while the first is still open.
    QTest::qWait(100);
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(firstDone.wait(5000));
    QVERIFY(secondDone.wait(5000));
    QCOMPARE(m_service->requests().last().path, QStringLiteral("/b/same.png"));
    QFile f(cache("same.png"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("BB"));
}

void TestDownloadManager::progressPercent()
{
    ImageDownloadTask task("http://h/p.png", "p", QVariant(), 0);
    QSignalSpy percent(&task, qOverload<int>(&ImageDownloadTask::updateDownloadProgress));
    QSignalSpy withUrl(&task, qOverload<int, QString>(&ImageDownloadTask::updateDownloadProgress));
    task.updateTaskProgress(50, 200);
    // A total of -1 means the size is unknown; the result is 0 percent.
    task.updateTaskProgress(10, -1);
    // Both numbers exceed 32 bits, so the percentage has to be worked out in a wider type: 3 of 4
    // thousand million is 75.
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
    // With nothing running and nothing waiting, the extra call must not push the running count
    // below 0.
    manager->finishTask();
    QCOMPARE(manager->runningCount(), 0);
    QCOMPARE(manager->waitingCount(), 0);
}

VOMIX_TEST_MAIN(TestDownloadManager)
#include "tst_downloadmanager.moc"
