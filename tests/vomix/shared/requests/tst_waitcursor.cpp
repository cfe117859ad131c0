#include "testmain.h"
#include "waitcursor.h"

#include <QNetworkReply>
#include <QThread>

#include <memory>

namespace {

// A reply the test ends by hand: finished, or destroyed before it finished.
class HandReply : public QNetworkReply
{
public:
    HandReply() { open(QIODevice::ReadOnly); }
    void finish()
    {
        setFinished(true);
        emit finished();
    }
    void abort() override {}

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

} // namespace

// The wait-cursor guard: it takes back exactly the cursors it set, whether
// it ends with its scope, with a reply or with its owner.
class TestWaitCursor : public QObject
{
    Q_OBJECT

private:
    static Qt::CursorShape top()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::BitmapCursor; // BitmapCursor: none at all
    }

private slots:
    void cleanup()
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    void scopeShowsAndTakesBack()
    {
        {
            WaitCursor wait;
            QCOMPARE(top(), Qt::WaitCursor);
            QCOMPARE(wait.count(), 1);
        }
        QVERIFY(!QGuiApplication::overrideCursor());

        // taken back early, the end of the scope does not take another
        QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
        {
            WaitCursor wait;
            wait.restore();
            QCOMPARE(top(), Qt::PointingHandCursor);
            wait.restore();
            QCOMPARE(top(), Qt::PointingHandCursor);
        }
        QCOMPARE(top(), Qt::PointingHandCursor);
    }

    // One wait cursor per request; each reply takes one back, the owner
    // going takes the rest, and a guard that shows none leaves others alone.
    void requestsAndReplies()
    {
        QGuiApplication::setOverrideCursor(Qt::IBeamCursor); // somebody else's
        auto owner = std::make_unique<WaitCursor>(WaitCursor::Later);
        QCOMPARE(top(), Qt::IBeamCursor);
        owner->restore(); // a reply without a request
        QCOMPARE(top(), Qt::IBeamCursor);

        owner->start();
        owner->start();
        owner->restore();
        QCOMPARE(top(), Qt::WaitCursor); // the second request still runs
        owner->restore();
        QCOMPARE(top(), Qt::IBeamCursor);

        owner->start();
        owner->start();
        owner.reset(); // gone before its replies came
        QCOMPARE(top(), Qt::IBeamCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());

        WaitCursor all(WaitCursor::Later);
        all.start();
        all.start();
        all.restoreAll();
        QCOMPARE(all.count(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // A request's cursor goes however the request ends: answered, destroyed
    // unanswered (its handler never runs then), or never made.
    void cursorForAReplyGoesHoweverItEnds()
    {
        WaitCursor wait(WaitCursor::Later);
        wait.startFor(nullptr); // no session: no request, no cursor
        QCOMPARE(wait.count(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());

        auto *answered = new HandReply;
        auto *dropped = new HandReply;
        wait.startFor(answered);
        wait.startFor(dropped);
        QCOMPARE(wait.count(), 2);
        QCOMPARE(top(), Qt::WaitCursor);
        answered->finish();
        QCOMPARE(wait.count(), 1);
        delete answered; // after its end: takes nothing more
        QCOMPARE(wait.count(), 1);
        delete dropped; // ended without an answer
        QCOMPARE(wait.count(), 0);
        QVERIFY(!QGuiApplication::overrideCursor());

        // a finished reply starts none
        auto *done = new HandReply;
        done->finish();
        wait.startFor(done);
        QCOMPARE(wait.count(), 0);
        delete done;

        // the guard going first: the reply's end later takes nothing back
        QGuiApplication::setOverrideCursor(Qt::IBeamCursor); // somebody else's
        auto *late = new HandReply;
        {
            WaitCursor gone(WaitCursor::Later);
            gone.startFor(late);
            QCOMPARE(top(), Qt::WaitCursor);
        }
        QCOMPARE(top(), Qt::IBeamCursor);
        late->finish();
        delete late;
        QCOMPARE(top(), Qt::IBeamCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The cursor belongs to the GUI thread: a worker's guard does nothing.
    void workerThreadLeavesTheCursorAlone()
    {
        WaitCursor gui;
        int countThere = -1;
        QThread *worker = QThread::create([&countThere] {
            WaitCursor there;
            there.start();
            countThere = there.count();
            there.restoreAll();
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QCOMPARE(countThere, 0);
        QCOMPARE(top(), Qt::WaitCursor);
        gui.restore();
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

VOMIX_TEST_MAIN(TestWaitCursor)
#include "tst_waitcursor.moc"
