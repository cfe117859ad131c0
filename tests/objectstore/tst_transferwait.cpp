#include "testmain.h"

#include "transferwait.h"
#include "vnetwork.h"
#include "vwait.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

// The wait of the object store's and the utility library's transfers: a
// bound taken from the transfers' stall time-out, which a transfer that
// keeps moving never runs into, and on the GUI thread one for the whole
// wait, which a transfer that trickles runs into.
class TestTransferWait : public QObject
{
    Q_OBJECT

private slots:
    void nothingMovingGivesUpAfterARound();
    void movingGoesOnPastARound();
    void tricklingEndsAtTheWholeBound();
    void wholeBoundIsTheWindowsOnly();
    void aQuitEndsTheWait();
    void roundsAreOneQuietWait();
};

void TestTransferWait::nothingMovingGivesUpAfterARound()
{
    TransferWait wait(200);
    QCOMPARE(wait.roundMs(), 1200);
    QEventLoop loop; // nobody quits it: a transfer that hangs past its own time-out
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!wait.run(loop, [] { return false; }));
    const qint64 waited = clock.elapsed();
    QVERIFY2(waited >= 1100 && waited < 6000, qPrintable(QString::number(waited)));
}

void TestTransferWait::movingGoesOnPastARound()
{
    TransferWait wait(200, -1); // no bound for the whole wait, as off the GUI thread
    QEventLoop loop;
    // a slow transfer: a few bytes every 100 ms, done after about two rounds
    int ticks = 0;
    QTimer bytes;
    connect(&bytes, &QTimer::timeout, &loop, [&] {
        wait.moved();
        if (++ticks == 25)
            loop.quit();
    });
    bytes.start(100);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(wait.run(loop, [] { return false; }));
    QCOMPARE(ticks, 25);
    QVERIFY(clock.elapsed() > wait.roundMs());
}

void TestTransferWait::tricklingEndsAtTheWholeBound()
{
    Fendal::VNetwork::setCommandTimeout(1500);
    TransferWait wait(200);
    Fendal::VNetwork::setCommandTimeout(30000);
    QCOMPARE(wait.limitMs(), 1500);
    QEventLoop loop;
    // a few bytes every 100 ms, without end: every round sees a move
    int ticks = 0;
    QTimer bytes;
    connect(&bytes, &QTimer::timeout, &loop, [&] {
        wait.moved();
        ++ticks;
    });
    bytes.start(100);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!wait.run(loop, [] { return false; }));
    const qint64 waited = clock.elapsed();
    QVERIFY(wait.limitReached());
    QVERIFY2(waited >= 1400 && waited < 6000, qPrintable(QString::number(waited)));
    QVERIFY(ticks > 2);
}

void TestTransferWait::wholeBoundIsTheWindowsOnly()
{
    QCOMPARE(TransferWait::windowLimit(), Fendal::VNetwork::commandTimeout());
    QCOMPARE(TransferWait(200).limitMs(), Fendal::VNetwork::commandTimeout());
    int offTheWindow = 0;
    int waitOffTheWindow = 0;
    QThread *worker = QThread::create([&] {
        offTheWindow = TransferWait::windowLimit();
        waitOffTheWindow = TransferWait(200).limitMs();
    });
    worker->start();
    QVERIFY(worker->wait(10000));
    delete worker;
    QCOMPARE(offTheWindow, -1);
    QCOMPARE(waitOffTheWindow, -1);
}

void TestTransferWait::aQuitEndsTheWait()
{
    TransferWait wait(30000);
    QEventLoop loop;
    QVERIFY(wait.run(loop, [] { return true; })); // over before it began

    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(wait.run(loop, [] { return false; }));
    QVERIFY(clock.elapsed() < wait.roundMs());
}

void TestTransferWait::roundsAreOneQuietWait()
{
    TransferWait wait(0);
    QEventLoop loop;
    bool waiting = false;
    bool ranInside = false;
    bool ran = false;
    int ticks = 0;
    QTimer bytes;
    connect(&bytes, &QTimer::timeout, &loop, [&] {
        wait.moved();
        ++ticks;
        if (ticks == 1) {
            // an answer that comes during the first round
            Fendal::VWait::whenQuiet(this, [&] {
                ran = true;
                ranInside = waiting;
            });
        }
        if (ticks == 25)
            loop.quit();
    });
    bytes.start(100);
    waiting = true;
    QVERIFY(wait.run(loop, [] { return false; }));
    waiting = false;
    QCOMPARE(ticks, 25); // two rounds and more
    QTRY_VERIFY(ran);
    QVERIFY(!ranInside);
}

VOMIX_TEST_MAIN(TestTransferWait)
#include "tst_transferwait.moc"
