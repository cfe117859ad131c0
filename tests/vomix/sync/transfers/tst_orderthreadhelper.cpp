/*
 * Runs the picture download worker against a fake service and checks which rows it signals, in
 * what order, and which requests it sends. Tasks are handed over with addTasks(), startWork() sets
 * the thread going, and each finished picture comes back as a signal with its path in the cache.
 * The later tests hold the worker at a chosen point, with a held reply or with semaphores, to
 * check new tasks, a stop or a release arriving at exactly that moment.
 */
#include "fakemakerservice.h"
#include "orderthreadhelper.h"
#include "photomanager.h"
#include "testmain.h"
#include "testpictures.h"
#include "threadjoin.h"
#include "vnetwork.h"
#include "vpaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QAtomicInt>
#include <QImage>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>

using VomixTest::FakeMakerService;

namespace {

using Tasks = QMap<QString, QString>;

// A relative address, such as "pic/5.png" for row 5, so the worker has to complete it from the
// "defalut" server address.
QString picturePath(int row)
{
    return QStringLiteral("pic/%1.png").arg(row);
}

} // namespace

class TestOrderThreadHelper : public QObject
{
    Q_OBJECT

private:
    FakeMakerService m_service;

    // Every row of the spy as (row, path).
    static QList<QPair<int, QString>> signalled(const QSignalSpy &spy)
    {
        QList<QPair<int, QString>> rows;
        for (const QList<QVariant> &args : spy)
            rows.append({args.at(0).toInt(), args.at(1).toString()});
        return rows;
    }

    // The spy is set up before the start so that a quick pass cannot finish unnoticed. The result
    // is false if the thread has not ended after 20 seconds.
    static bool runToEnd(OrderThreadHelper &thread)
    {
        QSignalSpy ended(&thread, &QThread::finished);
        thread.startWork();
        // finished is queued behind every downloadFinished of the pass
        return ended.wait(20000);
    }

private slots:
    void initTestCase()
    {
        Fendal::VNetwork::getInstance(QStringLiteral("defalut"))
                ->setServerUrl(m_service.url(QStringLiteral("/vomix/index.php?r=x")));
        // Above the 20000 the tests use as their longest wait, so a test's own limit is reached
        // first.
        Fendal::VNetwork::setCommandTimeout(30000);
    }

    void init()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_service.setDefaultReply(FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::blue)));
        // A picture already in the cache is not requested again, and several tests use the same
        // addresses. Without this, their request counts would depend on which tests ran before.
        QDir(PhotoManager::tempFolder()).removeRecursively();
    }

    void rowsComeInKeyTextOrderWithTheirPictures()
    {
        OrderThreadHelper thread;
        QSignalSpy spy(&thread, &OrderThreadHelper::downloadFinished);
        Tasks tasks;
        // Twelve rows are needed to tell text order from number order: as text, "10" and "11" sort
        // before "2".
        for (int row = 0; row < 12; ++row)
            tasks.insert(QString::number(row), picturePath(row));
        thread.addTasks(tasks);
        QVERIFY(runToEnd(thread));

        const QList<int> order{0, 1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9};
        const auto rows = signalled(spy);
        QCOMPARE(rows.size(), order.size());
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(rows.at(i).first, order.at(i));
            QCOMPARE(rows.at(i).second, PhotoManager::cachePathForUrl(picturePath(order.at(i))));
            // Reading the file back shows that a whole picture was stored, since 8 by 8 is the
            // size of the default reply.
            QCOMPARE(QImage(rows.at(i).second).size(), QSize(8, 8));
        }
        // a relative address is fetched from the root of "defalut"
        const auto requests = m_service.requests();
        QCOMPARE(requests.size(), 12);
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(requests.at(i).path, QStringLiteral("/vomix/") + picturePath(order.at(i)));
    }

    void cachedPictureAndEmptyAddressSendNothing()
    {
        const QString cached = PhotoManager::cachePathForUrl(picturePath(1));
        // init() has removed the folder, and QImage::save() does not create missing ones.
        QDir().mkpath(QFileInfo(cached).absolutePath());
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(cached, "PNG"));

        OrderThreadHelper thread;
        QSignalSpy spy(&thread, &OrderThreadHelper::downloadFinished);
        thread.addTasks({{QStringLiteral("0"), QString()}, {QStringLiteral("1"), picturePath(1)}});
        QVERIFY(runToEnd(thread));
        // An empty address still yields its row, with an empty path, so a receiver gets an answer
        // for that row too.
        QCOMPARE(signalled(spy), (QList<QPair<int, QString>>{{0, QString()}, {1, cached}}));
        QCOMPARE(m_service.requestCount(), 0);

        // a second start without new tasks goes through the same rows again
        QVERIFY(runToEnd(thread));
        // Two rows in each of two passes make four signals; the tasks are kept after a pass.
        QCOMPARE(spy.size(), 4);
        QCOMPARE(m_service.requestCount(), 0);
    }

    void emptyMapSignalsNothing()
    {
        OrderThreadHelper thread;
        QSignalSpy spy(&thread, &OrderThreadHelper::downloadFinished);
        thread.addTasks(Tasks());
        // The thread must still start and finish with nothing to do, or this wait would fail.
        QVERIFY(runToEnd(thread));
        QVERIFY(spy.isEmpty());
        QCOMPARE(m_service.requestCount(), 0);
    }

    void newTasksDuringADownloadStartOver()
    {
        FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::red));
        // The reply is kept back until release(), which pins the worker inside its first download.
        held.held = true;
        m_service.onPath(QStringLiteral("/vomix/old/"), held);

        OrderThreadHelper thread;
        QSignalSpy spy(&thread, &OrderThreadHelper::downloadFinished);
        QSignalSpy ended(&thread, &QThread::finished);
        thread.addTasks({{QStringLiteral("0"), QStringLiteral("old/0.png")},
                         {QStringLiteral("1"), QStringLiteral("old/1.png")}});
        thread.startWork();
        // The new tasks may only come once the first request is out; given earlier, they could
        // replace the old ones before anything was fetched, and the request count below would be
        // 1.
        QVERIFY(m_service.waitForHeld(1));

        thread.addTasks({{QStringLiteral("5"), picturePath(5)}});
        thread.startWork(); // running already: the pass starts over instead
        QVERIFY(m_service.release(QStringLiteral("old/0.png")));
        QVERIFY(ended.wait(20000));

        // The old download was completed, yet its row is not signalled, because the tasks it
        // belonged to have been replaced. The second old picture is not even requested.
        QCOMPARE(signalled(spy),
                 (QList<QPair<int, QString>>{{5, PhotoManager::cachePathForUrl(picturePath(5))}}));
        const auto requests = m_service.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).path, QStringLiteral("/vomix/old/0.png"));
        QCOMPARE(requests.at(1).path, QStringLiteral("/vomix/") + picturePath(5));
    }

    // Tasks given with an order number are reported through pictureFetched as order, line and
    // path, and not through downloadFinished.
    void linePicturesCarryTheirOrderAndLine()
    {
        OrderThreadHelper thread;
        QSignalSpy rows(&thread, &OrderThreadHelper::downloadFinished);
        QSignalSpy lines(&thread, &OrderThreadHelper::pictureFetched);
        // given order, not key order; a picture without a line is cached all the same
        thread.addTasks(QStringLiteral("41"), {{QStringLiteral("7"), picturePath(7)},
                                               {QString(), picturePath(9)},
                                               {QStringLiteral("12"), picturePath(12)}});
        QVERIFY(runToEnd(thread));
        QVERIFY(rows.isEmpty());
        QCOMPARE(lines.size(), 3);
        // Pairs the line text with the picture's number. Sorted by key, the empty line would come
        // first, then "12", then "7".
        const QList<QPair<QString, int>> expected{{"7", 7}, {QString(), 9}, {"12", 12}};
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(lines.at(i).at(0).toString(), QString("41"));
            QCOMPARE(lines.at(i).at(1).toString(), expected.at(i).first);
            QCOMPARE(lines.at(i).at(2).toString(), PhotoManager::cachePathForUrl(picturePath(expected.at(i).second)));
        }
        QCOMPARE(QImage(PhotoManager::cachePathForUrl(picturePath(9))).size(), QSize(8, 8));
    }

    // The worker has looked for new tasks a last time and is on its way out
    // of run() when the next ones come: they must still be fetched.
    void tasksGivenWhileTheWorkerLeavesRun()
    {
        OrderThreadHelper thread;
        QSignalSpy spy(&thread, &OrderThreadHelper::downloadFinished);
        QSemaphore leaving;
        QSemaphore gate;
        QAtomicInt passes;
        // The direct connection runs the handler in the worker's own thread, so blocking in it
        // holds the worker just before it leaves run().
        connect(
                &thread, &OrderThreadHelper::workDone, this,
                [&] {
                    // The old value is returned: 0 in the first pass, which goes on to block, and
                    // 1 in the second, which must pass straight through because the gate is opened
                    // only once.
                    if (passes.fetchAndAddOrdered(1) > 0)
                        return;
                    leaving.release();
                    gate.acquire();
                },
                Qt::DirectConnection);
        thread.addTasks({{QStringLiteral("0"), picturePath(0)}});
        thread.startWork();
        QVERIFY(leaving.tryAcquire(1, 20000));

        thread.addTasks({{QStringLiteral("1"), picturePath(1)}});
        // The thread still counts as running here, and QThread::start() does nothing on a running
        // thread, so these tasks depend on the worker's own handling to get another pass.
        thread.startWork();
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 20000);
        QCOMPARE(signalled(spy), (QList<QPair<int, QString>>{{0, PhotoManager::cachePathForUrl(picturePath(0))},
                                                             {1, PhotoManager::cachePathForUrl(picturePath(1))}}));
        QTRY_COMPARE_WITH_TIMEOUT(passes.loadAcquire(), 2, 20000);
        // The handler refers to the semaphores and the counter on this stack frame, and they are
        // destroyed before the thread object. The worker must have ended by then.
        QVERIFY(thread.wait(20000));
    }

    void stopBreaksOffAStalledDownload()
    {
        FakeMakerService::Reply hang;
        hang.action = FakeMakerService::Reply::Hang;
        m_service.onPath(QStringLiteral("/vomix/slow/"), hang);

        OrderThreadHelper thread;
        QSignalSpy spy(&thread, &OrderThreadHelper::downloadFinished);
        thread.addTasks({{QStringLiteral("0"), QStringLiteral("slow/0.png")},
                         {QStringLiteral("1"), picturePath(1)}});
        thread.startWork();
        // Stopping only after the request has arrived makes sure a download is really under way.
        QVERIFY(m_service.waitForRequests(1));

        QElapsedTimer clock;
        clock.start();
        // no quit(): the stop alone has to break the download off
        thread.stopWork();
        QVERIFY(thread.wait(20000));
        // The short limit shows that the stop ended the download, not some timeout.
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        // Lets a row still waiting in the event queue reach the spy before it is checked for being
        // empty.
        QCoreApplication::processEvents();
        QVERIFY(spy.isEmpty());
        QCOMPARE(m_service.requestCount(), 1);
        // A broken off download must leave no file behind, as a later pass would take it for a
        // cached picture.
        QVERIFY(!QFile::exists(PhotoManager::cachePathForUrl(QStringLiteral("slow/0.png"))));
    }

    // The owners end the worker as here: a stop, then a short wait. A worker
    // the stop does not reach (busy handing on a row) is let go and goes
    // once it is through, with no row after the stop.
    void aWorkerBusyPastTheStopIsLetGo()
    {
        // On the heap, because the object has to outlive the failed wait and is deleted later; the
        // QPointer turns null when that happens.
        QPointer<OrderThreadHelper> thread = new OrderThreadHelper;
        QSignalSpy spy(thread, &OrderThreadHelper::downloadFinished);
        // Shared and captured by value, so the handler can still use the semaphores if a failed
        // check leaves this function early.
        auto busy = std::make_shared<QSemaphore>();
        auto gate = std::make_shared<QSemaphore>();
        connect(
                thread, &OrderThreadHelper::downloadFinished, thread,
                [busy, gate] {
                    busy->release();
                    // The time limit lets the worker go on even if the gate is not opened.
                    gate->tryAcquire(1, 20000);
                },
                Qt::DirectConnection);
        thread->addTasks({{QStringLiteral("0"), picturePath(0)}, {QStringLiteral("1"), picturePath(1)}});
        thread->startWork();
        QVERIFY(busy->tryAcquire(1, 20000));

        thread->stopWork();
        QElapsedTimer clock;
        clock.start();
        // The worker is still inside the handler after 200 ms, so the wait reports false and the
        // object remains alive.
        QVERIFY(!ThreadJoin::finish(thread, nullptr, 200));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(thread);

        gate->release();
        QTRY_VERIFY(thread.isNull());
        // Only the row being handed on when the stop came is counted; the second task gives none.
        QCOMPARE(spy.size(), 1);
    }
};

VOMIX_TEST_MAIN(TestOrderThreadHelper)
#include "tst_orderthreadhelper.moc"
