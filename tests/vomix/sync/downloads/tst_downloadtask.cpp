/*
 * Exercises one DownloadTask that several pool threads run at once, all taking entries from the
 * same plan of URL and code. The fake service supplies or holds back the pictures, and an Owner
 * object counts what the task and the LoadBalance singleton report. Those reports arrive as queued
 * events, so the tests must keep the event loop turning before they compare. Service, owner and
 * picture cache are fresh for each test, while the thread pool and LoadBalance are shared by the
 * whole process.
 */
#include "testpictures.h"
#include "downloadtask.h"
#include "fakemakerservice.h"
#include "loadbalance.h"
#include "photomanager.h"
#include "testmain.h"

#include <QBuffer>
#include <QImage>
#include <QThreadPool>

using VomixTest::FakeMakerService;

namespace {

// Seeds 0 to 9 give red values 0 to 180 in steps of 20, so each of the ten pictures differs and a
// body stored under the wrong URL is noticed. From seed 13 on the value wraps: 260 % 256 is 4.
QByteArray pngBytes(int seed)
{
    return VomixTest::encodedPicture(16, 16, QColor::fromRgb(seed * 20 % 256, 40, 90));
}

} // namespace

// Stands in for the main logic and the offline window; lives on the GUI
// thread, so everything from the pool arrives queued.
class Owner : public QObject
{
    Q_OBJECT

public:
    // The counters need no lock, because the slots run on the owner's thread, the same one that
    // reads them in the tests.
    int allDone = 0;
    int errors = 0;
    QList<int> taskValues;
    QList<int> loadDone;
    QList<int> speeds;

public slots:
    void loadAllDataDone() { ++allDone; }
    void showErrorMessage(int) { ++errors; }
    void setDownTaskValue(int value) { taskValues << value; }
    void onLoadDone(int code) { loadDone << code; }
    void onSpeed(int bytes) { speeds << bytes; }
};

class TestDownloadTask : public QObject
{
    Q_OBJECT

private:
    FakeMakerService *m_service = nullptr;
    Owner *m_owner = nullptr;

    // Queues the same task object several times and returns when the pool is idle. The task lives
    // on the caller's stack, so it must not be auto-deleted by the pool, and it must outlive the
    // last run.
    void runTask(DownloadTask &task, int runs)
    {
        for (int i = 0; i < runs; ++i)
            QThreadPool::globalInstance()->start(&task);
        // Waits in slices of 10 ms with events handled in between; one long blocking wait would
        // keep this thread from serving requests and receiving reports.
        while (!QThreadPool::globalInstance()->waitForDone(10))
            QCoreApplication::processEvents();
        // Delivers what the last run queued just before it ended.
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        m_service = new FakeMakerService;
        m_owner = new Owner;
        // LoadBalance outlives the test; these connections go away when cleanup() deletes the
        // owner.
        connect(LoadBalance::getInstance(), &LoadBalance::sLoadDone, m_owner, &Owner::onLoadDone);
        connect(LoadBalance::getInstance(), &LoadBalance::sSpeed, m_owner, &Owner::onSpeed);
        QDir(PhotoManager::tempFolder()).removeRecursively();
    }

    void cleanup()
    {
        delete m_owner;
        delete m_service;
    }

    void fourRunsShareTenUrls()
    {
        QMap<QString, int> plan;
        QMap<QString, QByteArray> bodies;
        for (int i = 0; i < 10; ++i) {
            const QString path = QStringLiteral("/pics/%1.png").arg(i);
            bodies.insert(path, pngBytes(i));
            FakeMakerService::Reply reply = FakeMakerService::text(bodies.value(path));
            reply.delayMs = 20; // keeps every run busy
            m_service->onPath(path, reply);
            // The codes i % 3 give four entries with 0 and three each with 1 and 2.
            plan.insert(m_service->url(path), i % 3);
        }
        // An empty URL and a pair of quotes are entries with nothing to fetch. They still report
        // their codes 7 and 8, which makes 12 reports for 10 requests.
        plan.insert(QString(), 7);
        plan.insert(QStringLiteral("''"), 8);

        DownloadTask task(m_owner, m_owner, plan);
        // The 0 comes from constructing the task, as no run has been started yet.
        QTRY_COMPARE(m_owner->taskValues, QList<int>{0});
        runTask(task, 4);

        QTRY_COMPARE(m_owner->loadDone.size(), 12);
        QCOMPARE(m_owner->allDone, 1);
        QCOMPARE(m_service->requestCount(), 10);
        QSet<QString> fetched;
        for (const auto &request : m_service->requests())
            fetched.insert(request.path);
        // Ten requests for ten different paths show that no two runs took the same entry.
        QCOMPARE(fetched.size(), 10);
        QList<int> codes = m_owner->loadDone;
        // The runs finish their entries in no fixed order, so the codes are compared sorted.
        std::sort(codes.begin(), codes.end());
        QCOMPARE(codes, QList<int>({0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 7, 8}));
        QCOMPARE(m_owner->speeds.size(), 10);
        for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
            QFile cached(PhotoManager::cachePathForUrl(m_service->url(it.key())));
            QVERIFY(cached.open(QIODevice::ReadOnly));
            QCOMPARE(cached.readAll(), it.value());
        }

        // Later starts of a used-up task end at once, without a second "done".
        runTask(task, 2);
        QCOMPARE(m_owner->allDone, 1);
        QCOMPARE(m_service->requestCount(), 10);
    }

    void cachedPicturesAreNotFetchedAgain()
    {
        const QString url = m_service->url(QStringLiteral("/c.png"));
        QFile cached(PhotoManager::cachePathForUrl(url));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write(pngBytes(1));
        cached.close();
        m_service->onPath(QStringLiteral("/bad.png"), FakeMakerService::text("missing", 404));
        QMap<QString, int> plan;
        plan.insert(url, 1);
        plan.insert(m_service->url(QStringLiteral("/bad.png")), 2);
        DownloadTask task(m_owner, nullptr, plan);
        runTask(task, 2);
        QTRY_COMPARE(m_owner->allDone, 1);
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_service->lastRequest().path, QStringLiteral("/bad.png"));
        // the bars count the picture that is there; the failed one is
        // counted as a failure, with no bytes, and leaves no file
        QTRY_COMPARE(m_owner->loadDone, QList<int>{1});
        QCOMPARE(task.failures(), 1);
        QCOMPARE(m_owner->speeds, QList<int>{0});
        QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl(m_service->url(QStringLiteral("/bad.png")))));
    }

    // Pictures are written without a flush to the disk: what a crash may
    // leave in the cache is fetched again, and no run leaves anything but
    // whole pictures in the folder.
    void brokenCachedPicturesAreFetchedAgain_data()
    {
        QTest::addColumn<QByteArray>("left");   // in the cache before the run
        QTest::addColumn<int>("status");        // the server's answer
        // The column "left" holds the bytes to plant in the cache; "-" is a marker for planting no
        // file, since an empty array already means an empty file. The 40 bytes of the half picture
        // make a file that a test of its size against zero would accept.
        QTest::newRow("empty file") << QByteArray() << 200;
        QTest::newRow("half a picture") << pngBytes(3).left(40) << 200;
        QTest::newRow("nothing, server fails") << QByteArray("-") << 404;
        QTest::newRow("empty file, server fails") << QByteArray() << 404;
    }

    void brokenCachedPicturesAreFetchedAgain()
    {
        QFETCH(QByteArray, left);
        QFETCH(int, status);
        // Seed 5 differs from the seed 3 used for the half picture, so a match below proves that
        // the contents were replaced.
        const QByteArray picture = pngBytes(5);
        m_service->onPath(QStringLiteral("/p.png"), FakeMakerService::text(status == 200 ? picture : "no", status));
        const QString url = m_service->url(QStringLiteral("/p.png"));
        const QString path = PhotoManager::cachePathForUrl(url);
        if (left != "-") {
            // The file object goes out of scope with this block, which closes it and writes its
            // buffer out before the task looks at the cache.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(left);
        }
        QMap<QString, int> plan;
        plan.insert(url, 1);
        DownloadTask task(m_owner, nullptr, plan);
        runTask(task, 1);
        QTRY_COMPARE(m_owner->allDone, 1);
        QCOMPARE(m_service->requestCount(), 1);

        QFile cached(path);
        if (status == 200) {
            QVERIFY(cached.open(QIODevice::ReadOnly));
            QCOMPARE(cached.readAll(), picture);
        } else {
            // a failed fetch takes away what was there and writes nothing
            QVERIFY(!cached.exists());
        }
        // Hidden files are listed as well, so a temporary file with a leading dot would also be
        // found.
        const QStringList files = QDir(PhotoManager::tempFolder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, status == 200 ? QStringList{QFileInfo(path).fileName()} : QStringList());
    }

    void emptyPlan()
    {
        // With nothing to take, three runs must still produce exactly one "done" and no other
        // report.
        DownloadTask task(m_owner, nullptr, {});
        runTask(task, 3);
        QTRY_COMPARE(m_owner->allDone, 1);
        QCOMPARE(m_owner->loadDone.size(), 0);
        QCOMPARE(m_owner->speeds.size(), 0);
    }

    // The plan is used up while another run still fetches its last entry.
    void doneWaitsForTheLastRun()
    {
        // The reply for a.png is kept back until release(), which pins one run inside its entry
        // while the other deals with b.png and finds the plan empty.
        FakeMakerService::Reply held = FakeMakerService::text(pngBytes(4));
        held.held = true;
        m_service->onPath(QStringLiteral("/a.png"), held);
        m_service->onPath(QStringLiteral("/b.png"), FakeMakerService::text(pngBytes(5)));
        QMap<QString, int> plan;
        plan.insert(m_service->url(QStringLiteral("/a.png")), 0);
        plan.insert(m_service->url(QStringLiteral("/b.png")), 0);
        DownloadTask task(m_owner, nullptr, plan);
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int i = 0; i < 2; ++i)
            pool->start(&task);
        QVERIFY(m_service->waitForHeld(1));
        // the run that fetched the other entry has left
        QTRY_COMPARE(pool->activeThreadCount(), 1);
        // Handles a "done" that was sent too early, so that the comparison with 0 would catch it.
        QCoreApplication::processEvents();
        QCOMPARE(m_owner->allDone, 0);

        QVERIFY(m_service->release(QStringLiteral("/a.png")));
        QTRY_COMPARE(m_owner->allDone, 1);
        QVERIFY(!QImage(PhotoManager::cachePathForUrl(m_service->url(QStringLiteral("/a.png")))).isNull());
        // The report can arrive while the last run is still returning from the task, which must
        // not leave the stack before the pool is idle.
        while (!pool->waitForDone(10))
            QCoreApplication::processEvents();
    }

    void stopEndsEveryRunBeforeItsNextEntry()
    {
        FakeMakerService::Reply held = FakeMakerService::text(pngBytes(3));
        held.held = true; // both runs are in the middle of an entry when stopped
        m_service->onPath(QStringLiteral("/s/"), held);
        QMap<QString, int> plan;
        for (int i = 0; i < 20; ++i)
            plan.insert(m_service->url(QStringLiteral("/s/%1.png").arg(i, 2, 10, QLatin1Char('0'))), 0);
        DownloadTask task(m_owner, nullptr, plan);
        for (int i = 0; i < 2; ++i)
            QThreadPool::globalInstance()->start(&task);
        // Needs two pool threads at the same time, each stuck in an entry of its own, so that
        // stop() falls in the middle of both.
        QVERIFY(m_service->waitForHeld(2));
        task.stop();
        // a run that went on would ask for another entry, held in turn
        while (!QThreadPool::globalInstance()->waitForDone(10)) {
            // Releasing in a loop lets a run that wrongly went on finish too; the test then fails
            // on the request count instead of hanging here.
            m_service->releaseAll();
            QCoreApplication::processEvents();
        }
        // A stopped task still reports "done" once, after both runs have left.
        QTRY_COMPARE(m_owner->allDone, 1);
        QCOMPARE(m_service->requestCount(), 2);
        QVERIFY(m_owner->loadDone.size() < 20);
    }
};

VOMIX_TEST_MAIN(TestDownloadTask)
#include "tst_downloadtask.moc"
