#include "renderpool.h"
#include "testmain.h"

#include <QFutureWatcher>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <atomic>

#include <sched.h>

namespace {

// One more task runs: `most` keeps the highest count seen at once.
void enter(std::atomic<int> &running, std::atomic<int> &most)
{
    const int now = ++running;
    int seen = most.load();
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
}

// Declared after the locals a test's renders use by reference: as it goes,
// first of them, it waits for the renders to end, so that none is still
// at a local (unlocking a mutex, releasing a semaphore) once it is gone.
// The renders wait on their own bounds, so this wait ends.
class RendersEnd
{
public:
    RendersEnd() = default;
    ~RendersEnd() { QThreadPool::globalInstance()->waitForDone(); }
    Q_DISABLE_COPY(RendersEnd)
};

} // namespace

// Renders run on the global pool's threads, never more at once than the
// CPUs the process may use, the heaviest first but none passed by later ones
// for ever.
class TestRenderPool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void threadsFollowTheAffinityMask();
    void rendersBeyondTheLimitWait_data();
    void rendersBeyondTheLimitWait();
    void loweredLimitHoldsTheNextOnes();
    void heaviestWaitingGoesFirst();
    void laterHeavierRendersPassALightOneOnlySoOften_data();
    void laterHeavierRendersPassALightOneOnlySoOften();
    void futureCarriesTheResult();

private:
    int m_globalThreads = 0;
};

void TestRenderPool::init()
{
    m_globalThreads = QThreadPool::globalInstance()->maxThreadCount();
    // room on the global pool for more than any limit below
    QThreadPool::globalInstance()->setMaxThreadCount(16);
}

void TestRenderPool::cleanup()
{
    QThreadPool::globalInstance()->waitForDone(10000);
    QThreadPool::globalInstance()->setMaxThreadCount(m_globalThreads);
    RenderPool::setThreads(0);
}

void TestRenderPool::threadsFollowTheAffinityMask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QCOMPARE(sched_getaffinity(0, sizeof set, &set), 0);
    QCOMPARE(RenderPool::usableCpus(), CPU_COUNT(&set));
    QCOMPARE(RenderPool::threads(), RenderPool::usableCpus());
    RenderPool::setThreads(3);
    QCOMPARE(RenderPool::threads(), 3);
    RenderPool::setThreads(0);
    QCOMPARE(RenderPool::threads(), RenderPool::usableCpus());
}

void TestRenderPool::rendersBeyondTheLimitWait_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("tasks");
    QTest::newRow("one at a time") << 1 << 5;
    QTest::newRow("two of eight") << 2 << 8;
    QTest::newRow("fewer than the limit") << 4 << 3;
}

void TestRenderPool::rendersBeyondTheLimitWait()
{
    QFETCH(int, limit);
    QFETCH(int, tasks);
    RenderPool::setThreads(limit);

    std::atomic<int> running{ 0 };
    std::atomic<int> most{ 0 };
    std::atomic<int> offThePool{ 0 };
    QSemaphore started;
    QSemaphore go;
    QSemaphore done;
    QMutex orderLock;
    QList<int> order;
    const RendersEnd rendersEnd;
    for (int i = 0; i < tasks; ++i) {
        RenderPool::start([&, i] {
            {
                QMutexLocker lock(&orderLock);
                order << i;
            }
            if (!QThreadPool::globalInstance()->contains(QThread::currentThread()))
                ++offThePool;
            enter(running, most);
            started.release();
            go.tryAcquire(1, 10000);
            --running;
            done.release();
        });
    }
    const int first = qMin(limit, tasks);
    QVERIFY(started.tryAcquire(first, 10000));
    // one let go at a time: each frees one slot for the next
    for (int i = 0; i < tasks; ++i) {
        go.release();
        QVERIFY(done.tryAcquire(1, 10000));
        if (i + first < tasks)
            QVERIFY(started.tryAcquire(1, 10000));
    }
    QCOMPARE(most.load(), first);
    QCOMPARE(offThePool.load(), 0);
    QList<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, [tasks] {
        QList<int> all;
        for (int i = 0; i < tasks; ++i)
            all << i;
        return all;
    }());
    // with one slot they ran in the order they were started
    if (limit == 1)
        QCOMPARE(order, sorted);
}

void TestRenderPool::loweredLimitHoldsTheNextOnes()
{
    RenderPool::setThreads(3);
    std::atomic<int> running{ 0 };
    std::atomic<int> most{ 0 };
    QSemaphore started;
    QSemaphore go;
    QSemaphore done;
    const auto task = [&] {
        enter(running, most);
        started.release();
        go.tryAcquire(1, 10000);
        --running;
        done.release();
    };
    const RendersEnd rendersEnd;
    for (int i = 0; i < 3; ++i)
        RenderPool::start(task);
    QVERIFY(started.tryAcquire(3, 10000));
    for (int i = 0; i < 4; ++i)
        RenderPool::start(task);
    RenderPool::setThreads(1);
    most = 0;
    // the three running end; from then on one at a time
    go.release(3);
    QVERIFY(done.tryAcquire(3, 10000));
    for (int i = 0; i < 4; ++i) {
        QVERIFY(started.tryAcquire(1, 10000));
        go.release();
        QVERIFY(done.tryAcquire(1, 10000));
    }
    QCOMPARE(most.load(), 1);
}

void TestRenderPool::heaviestWaitingGoesFirst()
{
    RenderPool::setThreads(1);
    QSemaphore holding;
    QSemaphore go;
    QSemaphore done;
    QMutex orderLock;
    QStringList order;
    const RendersEnd rendersEnd;
    RenderPool::start([&] {
        holding.release();
        go.tryAcquire(1, 10000);
    });
    QVERIFY(holding.tryAcquire(1, 10000));
    const QList<QPair<QString, qint64>> waiting = { { "a5", 5 }, { "b1", 1 }, { "c9", 9 }, { "d5", 5 },
                                                    { "e0", 0 }, { "f9", 9 } };
    for (const auto &task : waiting) {
        const QString name = task.first;
        RenderPool::start(
                [&, name] {
                    QMutexLocker lock(&orderLock);
                    order << name;
                    done.release();
                },
                task.second);
    }
    go.release();
    QVERIFY(done.tryAcquire(waiting.size(), 10000));
    QCOMPARE(order, QStringList({ "c9", "f9", "a5", "d5", "b1", "e0" }));
}

void TestRenderPool::laterHeavierRendersPassALightOneOnlySoOften_data()
{
    QTest::addColumn<bool>("chain");
    // forty heavier renders waiting together with the light one
    QTest::newRow("all waiting") << false;
    // each heavier render starts the next as it runs, as room areas that
    // keep being rendered do
    QTest::newRow("a chain") << true;
}

void TestRenderPool::laterHeavierRendersPassALightOneOnlySoOften()
{
    QFETCH(bool, chain);
    RenderPool::setThreads(1);
    constexpr int Heavy = 40;
    QSemaphore holding;
    QSemaphore go;
    QSemaphore done;
    QMutex orderLock;
    QStringList order;
    std::atomic<int> heavyStarted{ 0 };
    std::function<void()> heavy = [&] {
        const int number = heavyStarted++;
        // the chain starts the next one before the slot is free again
        if (chain && number + 1 < Heavy)
            RenderPool::start(heavy, 1000 + number);
        QMutexLocker lock(&orderLock);
        order << QString::number(number);
        done.release();
    };
    const RendersEnd rendersEnd;
    RenderPool::start([&] {
        holding.release();
        go.tryAcquire(1, 10000);
    });
    QVERIFY(holding.tryAcquire(1, 10000));
    RenderPool::start(
            [&] {
                QMutexLocker lock(&orderLock);
                order << "light";
                done.release();
            },
            1);
    if (chain) {
        // two in the queue already, so the next always has one to pass
        RenderPool::start(heavy, 1000);
    } else {
        for (int i = 0; i < Heavy; ++i)
            RenderPool::start(heavy, 1000 + i);
    }
    go.release();
    QVERIFY(done.tryAcquire(Heavy + 1, 20000));
    QCOMPARE(order.size(), Heavy + 1);
    // every heavier render was started after the light one: at most
    // MaxPassed of them may run before it
    const int light = order.indexOf("light");
    QVERIFY2(light >= 0 && light <= RenderPool::MaxPassed, qPrintable(order.join(' ')));
    // and the heavier ones still go first up to there
    QVERIFY2(light > 0, qPrintable(order.join(' ')));
}

void TestRenderPool::futureCarriesTheResult()
{
    RenderPool::setThreads(1);
    QSemaphore go;
    const RendersEnd rendersEnd;
    QFutureWatcher<QString> first;
    QFutureWatcher<QString> second;
    QSignalSpy firstDone(&first, &QFutureWatcherBase::finished);
    QSignalSpy secondDone(&second, &QFutureWatcherBase::finished);
    first.setFuture(RenderPool::run<QString>([&go] {
        go.tryAcquire(1, 10000);
        return QStringLiteral("first");
    }));
    second.setFuture(RenderPool::run<QString>([] { return QStringLiteral("second"); }));
    QVERIFY(!first.isFinished());
    QVERIFY(!second.isFinished());
    go.release();
    QVERIFY(firstDone.wait(10000));
    QTRY_COMPARE(secondDone.count(), 1);
    QCOMPARE(first.result(), QStringLiteral("first"));
    QCOMPARE(second.result(), QStringLiteral("second"));
    QCOMPARE(first.future().resultCount(), 1);
}

VOMIX_TEST_MAIN(TestRenderPool)
#include "tst_renderpool.moc"
