/*
 * Queues jobs on a ThreadPoolEngine and checks which worker runs them, in what order, and what
 * happens when the engine goes away early. The tests add {object, key} tasks from their own
 * thread, the engine's workers call execute() on a shared task item, and sFinished is counted by a
 * spy. A recording item notes thread and order under a mutex and can hold a worker on a semaphore,
 * so that placement is checked while jobs are still pending. The last two cases swap in the
 * download item and follow its files from a fake HTTP service into the picture cache.
 */
#include "testpictures.h"
#include "fakemakerservice.h"
#include "photomanager.h"
#include "testmain.h"
#include "threadjoin.h"
#include "threadpooldownfileitem.h"
#include "threadpoolengine.h"
#include "threadpoolobject.h"
#include "threadpooltaskitem.h"
#include "vnetwork.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QSemaphore>

using VomixTest::FakeMakerService;

namespace {

// Records the thread of every job; jobs whose key starts with "wait" hold
// their worker until released.
class RecordingItem : public ThreadPoolTaskItem
{
public:
    void execute(const QString &key) override
    {
        if (key.startsWith("wait")) {
            {
                // The lock is dropped again before the wait on the gate. Kept over the wait, it
                // would block the jobs on other workers at their own lock, and "b1" could not
                // finish while "wait-a1" is held.
                QMutexLocker lock(&mutex);
                holding = QThread::currentThread();
            }
            // Signalled only after holding is set, so a test that has acquired entered can read
            // the held thread.
            entered.release();
            gate.acquire();
        }
        QMutexLocker lock(&mutex);
        // Recorded after the gate, so a held job is missing from threads and order until it is
        // released.
        threads.insert(key, QThread::currentThread());
        order << key;
    }

    // Starts with no permits: a held job needs one release() of its own.
    QSemaphore gate;
    // Gains one permit for each held job that has reached its worker.
    QSemaphore entered;
    QThread *holding = nullptr; // the worker thread of the last held job
    QMutex mutex;
    QHash<QString, QThread *> threads;
    QStringList order;
};

// A real encoded picture, so that the cache checks can load the file with QImage instead of only
// looking for its existence.
QByteArray pngBytes()
{
    return VomixTest::encodedPicture(4, 4, Qt::red);
}

} // namespace

class TestThreadPoolEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jobsOfOneObjectStayOnItsWorker();
    void objectsSpreadOverIdleWorkers();
    void withoutKeepingPlacesAfresh();
    void zeroThreadsDoesNothing();
    void closingDoesNotWaitForABusyWorker();
    void downFileItem();
    void downFileItemFetchesARelativeAddressFromTheServerRoot();

private:
    FakeMakerService *m_service = nullptr;
};

void TestThreadPoolEngine::initTestCase()
{
    // One service serves the whole class and its request list is not cleared between cases, so
    // counts carry over from one case to the next.
    m_service = new FakeMakerService(this);
}

void TestThreadPoolEngine::jobsOfOneObjectStayOnItsWorker()
{
    RecordingItem item;
    ThreadPoolEngine engine(this, &item, 8, true);
    QSignalSpy finished(&engine, &ThreadPoolEngine::sFinished);
    QObject a, b;
    // Holds its worker, which keeps a's three jobs pending for the checks that follow.
    engine.addTask({&a, "wait-a1"});
    engine.addTask({&a, "a2"});
    engine.addTask({&a, "a3"});
    engine.addTask({&b, "b1"}); // goes elsewhere: the first worker is busy
    QObject *worker = engine.workerOf(&a);
    QVERIFY(worker);
    // The job being run counts as pending too: one held plus two queued makes 3.
    QCOMPARE(engine.pendingOf(worker), 3);
    QVERIFY(engine.workerOf(&b) != worker);
    QTRY_COMPARE(finished.size(), 1); // b1 ran while a's jobs wait
    QCOMPARE(finished.first().first().value<QObject *>(), &b);
    item.gate.release();
    QTRY_COMPARE(finished.size(), 4);
    QCOMPARE(item.threads.value("a2"), item.threads.value("wait-a1"));
    QCOMPARE(item.threads.value("a3"), item.threads.value("wait-a1"));
    QVERIFY(item.threads.value("b1") != item.threads.value("wait-a1"));
    // filter() keeps entries containing the letter "a": "wait-a1" matches as well as "a2" and
    // "a3", while "b1" drops out. What remains is the order in which a's jobs ran.
    QCOMPARE(item.order.filter("a"), (QStringList{"wait-a1", "a2", "a3"}));
    // nothing pending: the object has no worker any more
    QVERIFY(!engine.workerOf(&a));
    QCOMPARE(engine.pendingOf(worker), 0);
}

void TestThreadPoolEngine::objectsSpreadOverIdleWorkers()
{
    RecordingItem item;
    ThreadPoolEngine engine(this, &item, 8, true);
    QSignalSpy finished(&engine, &ThreadPoolEngine::sFinished);
    QObject objects[8];
    QSet<QObject *> workers;
    for (int i = 0; i < 8; ++i) {
        // Holding the jobs keeps each chosen worker busy, so none can finish early and be picked
        // again for a later object.
        engine.addTask({&objects[i], QString("wait%1").arg(i)});
        workers.insert(engine.workerOf(&objects[i]));
    }
    QCOMPARE(workers.size(), 8);
    // One permit for each of the eight held jobs; with fewer, some would never finish.
    item.gate.release(8);
    QTRY_COMPARE(finished.size(), 8);
    QCOMPARE(QSet<QThread *>(item.threads.begin(), item.threads.end()).size(), 8);
    // The test's own thread must not have run a job either.
    QVERIFY(!item.threads.values().contains(QThread::currentThread()));
}

void TestThreadPoolEngine::withoutKeepingPlacesAfresh()
{
    RecordingItem item;
    // With the last argument false, an object's pending job no longer ties its next job to the
    // same worker.
    ThreadPoolEngine engine(this, &item, 2, false);
    QSignalSpy finished(&engine, &ThreadPoolEngine::sFinished);
    QObject a;
    engine.addTask({&a, "wait-1"});
    QObject *first = engine.workerOf(&a);
    engine.addTask({&a, "2"});
    QVERIFY(engine.workerOf(&a) != first);
    // Job "2" finishes while "wait-1" is still held, which shows that it did not queue behind it.
    QTRY_COMPARE(finished.size(), 1);
    item.gate.release();
    QTRY_COMPARE(finished.size(), 2);
}

void TestThreadPoolEngine::zeroThreadsDoesNothing()
{
    RecordingItem item;
    ThreadPoolEngine engine(this, &item, 0, true);
    QSignalSpy tasks(&engine, &ThreadPoolEngine::sTask);
    QObject a;
    // With no workers the task is dropped at once: no sTask is emitted and the object gets no
    // worker.
    engine.addTask({&a, "x"});
    QCOMPARE(engine.threadCount(), 0);
    QCOMPARE(tasks.size(), 0);
    QVERIFY(!engine.workerOf(&a));
}

// The engine goes while a job holds its worker: the owner's thread gets on
// after a short wait, the job ends on its own, the worker and its thread go
// then, and the jobs queued behind it never start.
void TestThreadPoolEngine::closingDoesNotWaitForABusyWorker()
{
    RecordingItem item;
    // On the heap because the case deletes it halfway, while item has to outlive the job that
    // still uses it.
    auto *engine = new ThreadPoolEngine(this, &item, 2, true);
    QObject a;
    engine->addTask({&a, "wait-a1"});
    engine->addTask({&a, "a2"});
    // Makes sure the job is inside execute() before the engine goes; otherwise holding could still
    // be null.
    QVERIFY(item.entered.tryAcquire(1, 10000));
    QPointer<QThread> busy;
    {
        QMutexLocker lock(&item.mutex);
        busy = item.holding;
    }
    QVERIFY(busy);

    QElapsedTimer clock;
    clock.start();
    delete engine;
    const qint64 waited = clock.elapsed();
    // The join bound plus 3 seconds of slack for a slow machine.
    QVERIFY2(waited < ThreadJoin::DefaultBoundMs + 3000, qPrintable(QString::number(waited)));
    QVERIFY(busy);
    QVERIFY(busy->isRunning());

    item.gate.release();
    // Also keeps item alive until the worker has left execute() and its thread object is gone.
    QTRY_VERIFY(busy.isNull());
    QMutexLocker lock(&item.mutex);
    QCOMPARE(item.order, QStringList{"wait-a1"});
}

void TestThreadPoolEngine::downFileItem()
{
    m_service->onPath("/img/ok.png", FakeMakerService::text(pngBytes()));
    m_service->onPath("/img/missing.png", FakeMakerService::text("no", 404));
    ThreadPoolDownFileItem item;
    ThreadPoolEngine engine(this, &item, 8, true);
    QSignalSpy finished(&engine, &ThreadPoolEngine::sFinished);
    QObject ok, cached, missing;

    const QString cachedUrl = m_service->url("/img/cached.png");
    // The cache file is written beforehand and the service gets no reply for this path, so the job
    // has to end without a fetch.
    QFile file(PhotoManager::cachePathForUrl(cachedUrl));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngBytes());
    file.close();

    engine.addTask({&ok, m_service->url("/img/ok.png")});
    engine.addTask({&cached, cachedUrl});
    engine.addTask({&missing, m_service->url("/img/missing.png")});
    // The failed download reports sFinished as well, so all three jobs are counted.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 10000);
    QVERIFY(!QImage(PhotoManager::cachePathForUrl(m_service->url("/img/ok.png"))).isNull());
    // The body of the 404 reply must not end up in the cache as if it were the picture.
    QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl(m_service->url("/img/missing.png"))));
    int cachedFetches = 0;
    for (const auto &r : m_service->requests())
        cachedFetches += r.path == "/img/cached.png";
    QCOMPARE(cachedFetches, 0);
    // An absolute count: only ok.png and missing.png are fetched, and no earlier case may have
    // used the shared service.
    QCOMPARE(m_service->requestCount(), 2);
}

// Rooms keep their thumbnails as addresses below the server's root: the job
// fetches them from there, into the cache file the room model reads.
void TestThreadPoolEngine::downFileItemFetchesARelativeAddressFromTheServerRoot()
{
    // The script name and query are left out when the address is joined: "room/401_t.jpg" is
    // fetched as "/vomix/room/401_t.jpg".
    Fendal::VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/vomix/index.php?"));
    m_service->onPath("/vomix/room/401_t.jpg", FakeMakerService::text(pngBytes()));
    ThreadPoolDownFileItem item;
    ThreadPoolEngine engine(this, &item, 8, true);
    QSignalSpy finished(&engine, &ThreadPoolEngine::sFinished);
    QObject room;

    const int before = m_service->requestCount();
    engine.addTask({&room, QStringLiteral("room/401_t.jpg")});
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(m_service->requestCount(), before + 1);
    QCOMPARE(m_service->requests().last().path, QString("/vomix/room/401_t.jpg"));
    // The cache path is derived from the relative address as queued, not from the full one that
    // was fetched.
    QVERIFY(!QImage(PhotoManager::cachePathForUrl(QStringLiteral("room/401_t.jpg"))).isNull());
}

VOMIX_TEST_MAIN(TestThreadPoolEngine)
#include "tst_threadpoolengine.moc"
