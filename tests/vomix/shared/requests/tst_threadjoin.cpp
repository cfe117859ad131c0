#include "testmain.h"

#include "threadjoin.h"

#include <QAtomicPointer>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <memory>

namespace {

// What a worker leaves behind for the test: the thread it was deleted on.
struct Trace
{
    QSemaphore entered;
    QSemaphore gate;
    QAtomicPointer<QThread> deletedOn;
};

// A worker that hears no stop: once started it holds its thread until the
// test opens the gate (or, given a time, until that time has passed).
class Stubborn : public QObject
{
    Q_OBJECT

public:
    Stubborn(std::shared_ptr<Trace> trace, int busyMs = -1)
        : m_trace(std::move(trace)), m_busyMs(busyMs)
    {
    }
    ~Stubborn() override { m_trace->deletedOn.storeRelease(QThread::currentThread()); }

public slots:
    void work()
    {
        m_trace->entered.release();
        if (m_busyMs < 0)
            m_trace->gate.acquire();
        else
            m_trace->gate.tryAcquire(1, m_busyMs);
    }

private:
    std::shared_ptr<Trace> m_trace;
    int m_busyMs;
};

struct Started
{
    QPointer<QThread> thread;
    QPointer<Stubborn> worker;
};

Started startStubborn(const std::shared_ptr<Trace> &trace, QObject *parent = nullptr, int busyMs = -1)
{
    auto *thread = new QThread(parent);
    auto *worker = new Stubborn(trace, busyMs);
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::started, worker, &Stubborn::work);
    thread->start();
    return { thread, worker };
}

} // namespace

// Ending worker threads from the GUI thread: a bounded wait, and a thread
// that does not end in time is let go and cleaned up once it ends.
class TestThreadJoin : public QObject
{
    Q_OBJECT

private slots:
    void aStubbornWorkerIsLetGoAndGoesOnceItEnds();
    void threadsThatEndInTimeGoAtOnce_data();
    void threadsThatEndInTimeGoAtOnce();
    void aLetGoThreadLeavesItsParent();
    void severalThreadsShareOneBound();
    void endingAroundTheBoundDeletesOnce();
    void whenEndedWaitsForTheEnd();
    void whenEndedCallsNothingOnceTheContextIsGone();

private:
    // Runs a queued call and waits for it: what was queued before it has run.
    void queuedMarker()
    {
        bool seen = false;
        QMetaObject::invokeMethod(this, [&seen] { seen = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(seen);
    }
};

void TestThreadJoin::aStubbornWorkerIsLetGoAndGoesOnceItEnds()
{
    auto trace = std::make_shared<Trace>();
    const Started started = startStubborn(trace);
    QVERIFY(trace->entered.tryAcquire(1, 10000));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!ThreadJoin::finish(started.thread, started.worker, 300));
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 250 && waited < 2000, qPrintable(QString::number(waited)));

    // still at work: nothing of it may be gone
    queuedMarker();
    QVERIFY(started.thread);
    QVERIFY(started.worker);
    QVERIFY(started.thread->isRunning());

    trace->gate.release();
    QTRY_VERIFY(started.worker.isNull());
    QTRY_VERIFY(started.thread.isNull());
    QVERIFY(trace->deletedOn.loadAcquire() != QThread::currentThread());
}

void TestThreadJoin::threadsThatEndInTimeGoAtOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withWorker");
    QTest::newRow("idle loop") << "idle" << true;
    QTest::newRow("idle loop, no worker") << "idle" << false;
    QTest::newRow("never started") << "unstarted" << true;
    QTest::newRow("already ended") << "ended" << true;
    QTest::newRow("ends within the bound") << "released" << true;
}

void TestThreadJoin::threadsThatEndInTimeGoAtOnce()
{
    QFETCH(QString, how);
    QFETCH(bool, withWorker);
    auto trace = std::make_shared<Trace>();
    QPointer<QThread> thread = new QThread;
    const bool released = how == QLatin1String("released");
    QPointer<Stubborn> worker = withWorker ? new Stubborn(trace, released ? -1 : 0) : nullptr;
    if (worker)
        worker->moveToThread(thread);
    if (released) {
        // busy until the gate opens, which it does before the wait
        connect(thread, &QThread::started, worker, &Stubborn::work);
        thread->start();
        QVERIFY(trace->entered.tryAcquire(1, 10000));
        trace->gate.release();
    } else if (how != QLatin1String("unstarted")) {
        thread->start();
    }
    if (how == QLatin1String("ended")) {
        thread->quit();
        QVERIFY(thread->wait(10000));
    }

    QVERIFY(ThreadJoin::finish(thread, worker, 10000));
    // gone before any event is handled
    QVERIFY(thread.isNull());
    QVERIFY(worker.isNull());
}

void TestThreadJoin::aLetGoThreadLeavesItsParent()
{
    auto trace = std::make_shared<Trace>();
    auto *owner = new QObject;
    const Started started = startStubborn(trace, owner);
    QVERIFY(trace->entered.tryAcquire(1, 10000));

    QVERIFY(!ThreadJoin::finish(started.thread, started.worker, 100));
    // the owner goes as an engine does with its threads: a running thread
    // deleted with it would end the program
    delete owner;
    QVERIFY(started.thread);
    QVERIFY(started.thread->isRunning());

    trace->gate.release();
    QTRY_VERIFY(started.thread.isNull());
    QVERIFY(started.worker.isNull());
}

void TestThreadJoin::severalThreadsShareOneBound()
{
    const int count = 5;
    auto trace = std::make_shared<Trace>();
    QList<Started> started;
    QList<ThreadJoin::Worker> workers;
    for (int i = 0; i < count; ++i) {
        started << startStubborn(trace);
        workers << ThreadJoin::Worker{ started.last().thread, started.last().worker };
    }
    QVERIFY(trace->entered.tryAcquire(count, 10000));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(!ThreadJoin::finishAll(workers, 400));
    // one after the other they would take 2000 ms
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited < 1600, qPrintable(QString::number(waited)));

    trace->gate.release(count);
    for (const Started &s : qAsConst(started)) {
        QTRY_VERIFY(s.thread.isNull());
        QVERIFY(s.worker.isNull());
    }
}

void TestThreadJoin::endingAroundTheBoundDeletesOnce()
{
    // Workers busy for about as long as the wait lasts end just before,
    // during or just after it: whichever side sees the end deletes, once
    // (the sanitizer build names a second delete).
    const int bound = 20;
    QList<Started> all;
    for (int i = 0; i < 30; ++i) {
        auto trace = std::make_shared<Trace>();
        const Started started = startStubborn(trace, nullptr, (i % 5) * bound / 2);
        QVERIFY(trace->entered.tryAcquire(1, 10000));
        ThreadJoin::finish(started.thread, started.worker, bound);
        all << started;
    }
    for (const Started &s : qAsConst(all)) {
        QTRY_VERIFY(s.thread.isNull());
        QVERIFY(s.worker.isNull());
    }
}

void TestThreadJoin::whenEndedWaitsForTheEnd()
{
    int calls = 0;
    QThread idle;
    ThreadJoin::whenEnded(&idle, this, [&calls] { ++calls; });
    QCOMPARE(calls, 1); // not running: at once

    calls = 0;
    auto trace = std::make_shared<Trace>();
    const Started started = startStubborn(trace);
    QVERIFY(trace->entered.tryAcquire(1, 10000));
    ThreadJoin::whenEnded(started.thread, this, [&calls] { ++calls; });
    queuedMarker();
    QCOMPARE(calls, 0);

    trace->gate.release();
    started.thread->quit();
    QTRY_COMPARE(calls, 1);

    // once only: a second run of the same thread calls nothing
    trace->gate.release();
    started.thread->start();
    started.thread->quit();
    QVERIFY(started.thread->wait(10000));
    queuedMarker();
    QCOMPARE(calls, 1);
    delete started.worker;
    delete started.thread;
}

void TestThreadJoin::whenEndedCallsNothingOnceTheContextIsGone()
{
    int calls = 0;
    auto trace = std::make_shared<Trace>();
    const Started started = startStubborn(trace);
    QVERIFY(trace->entered.tryAcquire(1, 10000));
    auto *context = new QObject;
    ThreadJoin::whenEnded(started.thread, context, [&calls] { ++calls; });
    delete context;

    trace->gate.release();
    started.thread->quit();
    QVERIFY(started.thread->wait(10000));
    queuedMarker();
    QCOMPARE(calls, 0);
    delete started.worker;
    delete started.thread;
}

VOMIX_TEST_MAIN(TestThreadJoin)
#include "tst_threadjoin.moc"
