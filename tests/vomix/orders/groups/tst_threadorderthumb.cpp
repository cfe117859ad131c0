#include "testmain.h"

#include "fakemakerservice.h"
#include "photomanager.h"
#include "pictureserver.h"
#include "testpictures.h"
#include "threadorderthumb.h"
#include "vnetwork.h"

#include <QDir>
#include <QSignalSpy>

using VomixTest::FakeMakerService;

namespace {

using Pictures = QMap<COrder *, QStringList>;
using Viewed = QMap<COrder *, bool>;

// Stand-ins for the list's records: the worker only passes them on. Their
// addresses rise with the index, so a job's key order is the index order.
char records[8];

COrder *group(int index)
{
    return reinterpret_cast<COrder *>(&records[index]);
}

QList<COrder *> groupsOf(const QSignalSpy &spy, int from = 0)
{
    QList<COrder *> groups;
    for (int i = from; i < spy.size(); ++i)
        groups << spy.at(i).at(0).value<COrder *>();
    return groups;
}

QImage thumbOf(const QSignalSpy &spy, int at)
{
    return spy.at(at).at(1).value<QPixmap>().toImage();
}

} // namespace

// The worker that makes the thumbnails of the order-group list's page.
class TestThreadOrderThumb : public QObject
{
    Q_OBJECT

private:
    PictureServer m_service;

    void serve(const QString &path, const QColor &fill)
    {
        m_service.serve(path, 20, 10, fill);
    }

    void hold(const QString &pathPrefix)
    {
        FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(20, 10, Qt::black));
        held.held = true;
        m_service.onPath("/vomix/" + pathPrefix, held);
    }

    int requestsFor(const QString &pathPrefix) const
    {
        int count = 0;
        for (const auto &request : m_service.requests())
            count += request.path.startsWith("/vomix/" + pathPrefix);
        return count;
    }

    // Every call queued to the GUI thread before now has run.
    static void settle(ThreadOrderThumb &thread)
    {
        QTRY_VERIFY(!thread.isRunning());
        bool reached = false;
        QMetaObject::invokeMethod(&thread, [&reached] { reached = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(reached);
    }

private slots:
    void init()
    {
        // only a broken-off download ends a held one within a test's wait
        Fendal::VNetwork::setCommandTimeout(60000);
        m_service.reset();
    }

    void pageThumbnailsComeInGroupOrder();
    void newerJobStopsTheOldOne();
    void thumbnailsAlreadyMadeStayBeforeANewerJob();
    void thumbnailOfADeletedRecordIsDropped();
    void stopBreaksOffTheDownloadAndAStartRunsTheJobAgain();
};

void TestThreadOrderThumb::pageThumbnailsComeInGroupOrder()
{
    serve("p/0.png", Qt::red);
    serve("p/1a.png", Qt::blue);
    serve("p/1b.png", Qt::green);
    ThreadOrderThumb thread;
    QSignalSpy spy(&thread, &ThreadOrderThumb::orderThumbFinished);
    // given in another order than the keys'; group 2 has no viewed flag: unread
    thread.setOrderImages(Pictures{{group(2), {}}, {group(0), {"p/0.png"}}, {group(1), {"p/1a.png", "p/1b.png"}}},
                          Viewed{{group(1), true}, {group(0), true}});
    thread.startThumbs();
    QTRY_COMPARE(spy.size(), 3);
    QCOMPARE(groupsOf(spy), (QList<COrder *>{group(0), group(1), group(2)}));

    const QImage first = thumbOf(spy, 0);
    QCOMPARE(first.size(), QSize(140, 70));
    QCOMPARE(first.pixelColor(70, 35), QColor(Qt::red));
    const QImage second = thumbOf(spy, 1);
    QCOMPARE(second.size(), QSize(350, 70));
    QCOMPARE(second.pixelColor(70, 35), QColor(Qt::blue));
    QCOMPARE(second.pixelColor(175, 35), QColor(233, 233, 233));
    QCOMPARE(second.pixelColor(280, 35), QColor(Qt::green));
    // no pictures and not read: the badge alone
    QCOMPARE(thumbOf(spy, 2).size(), QImage(":/images/order_new.png").size());

    settle(thread);
    QCOMPARE(spy.size(), 3);
    QCOMPARE(m_service.requestCount(), 3);
}

void TestThreadOrderThumb::newerJobStopsTheOldOne()
{
    hold("old/");
    serve("new/3.png", Qt::blue);
    serve("new/4.png", Qt::green);
    ThreadOrderThumb thread;
    QSignalSpy spy(&thread, &ThreadOrderThumb::orderThumbFinished);
    thread.setOrderImages(Pictures{{group(0), {"old/0.png"}}, {group(1), {"old/1.png"}}, {group(2), {"old/2.png"}}},
                          Viewed());
    thread.startThumbs();
    QVERIFY(m_service.waitForHeld(1));

    // paging on while the old page's first picture is on its way
    thread.setOrderImages(Pictures{{group(3), {"new/3.png"}}, {group(4), {"new/4.png"}}},
                          Viewed{{group(3), true}, {group(4), true}});
    thread.startThumbs();
    // the held download was broken off: it would hold the worker far longer
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(groupsOf(spy), (QList<COrder *>{group(3), group(4)}));
    QCOMPARE(thumbOf(spy, 0).pixelColor(10, 10), QColor(Qt::blue));
    QCOMPARE(thumbOf(spy, 1).pixelColor(10, 10), QColor(Qt::green));

    settle(thread);
    QCOMPARE(spy.size(), 2);
    // the rest of the old page was never fetched
    QCOMPARE(requestsFor("old/"), 1);
    QCOMPARE(requestsFor("new/"), 2);
}

void TestThreadOrderThumb::thumbnailsAlreadyMadeStayBeforeANewerJob()
{
    serve("old/0.png", Qt::red);
    hold("old/1.png");
    serve("new/5.png", Qt::blue);
    ThreadOrderThumb thread;
    QSignalSpy spy(&thread, &ThreadOrderThumb::orderThumbFinished);
    thread.setOrderImages(Pictures{{group(0), {"old/0.png"}}, {group(1), {"old/1.png"}}, {group(2), {"old/2.png"}}},
                          Viewed{{group(0), true}, {group(1), true}, {group(2), true}});
    thread.startThumbs();
    QTRY_COMPARE(spy.size(), 1);
    QVERIFY(m_service.waitForHeld(1));
    QCOMPARE(groupsOf(spy), QList<COrder *>{group(0)});

    thread.setOrderImages(Pictures{{group(5), {"new/5.png"}}}, Viewed{{group(5), true}});
    thread.startThumbs();
    QTRY_COMPARE(groupsOf(spy, 1), QList<COrder *>{group(5)});
    settle(thread);
    QCOMPARE(groupsOf(spy), (QList<COrder *>{group(0), group(5)}));
    QCOMPARE(requestsFor("old/2.png"), 0);
}

void TestThreadOrderThumb::thumbnailOfADeletedRecordIsDropped()
{
    serve("old/0.png", Qt::red);
    serve("new/0.png", Qt::blue);
    ThreadOrderThumb thread;
    QSignalSpy spy(&thread, &ThreadOrderThumb::orderThumbFinished);
    thread.setOrderImages(Pictures{{group(0), {"old/0.png"}}, {group(1), {}}},
                          Viewed{{group(0), true}, {group(1), true}});
    thread.startThumbs();
    // the old page's thumbnails are made and on their way to the GUI thread,
    // which has not taken them yet
    QVERIFY(thread.wait(20000));
    QCOMPARE(requestsFor("old/0.png"), 1);

    // the list reloads: the old records are deleted and a new one happens
    // to get the address of the first
    thread.setOrderImages(Pictures{{group(0), {"new/0.png"}}}, Viewed{{group(0), true}});
    thread.startThumbs();
    QTRY_COMPARE(spy.size(), 1);
    settle(thread);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(groupsOf(spy), QList<COrder *>{group(0)});
    QCOMPARE(thumbOf(spy, 0).pixelColor(10, 10), QColor(Qt::blue));
}

void TestThreadOrderThumb::stopBreaksOffTheDownloadAndAStartRunsTheJobAgain()
{
    hold("p/");
    ThreadOrderThumb thread;
    QSignalSpy spy(&thread, &ThreadOrderThumb::orderThumbFinished);
    QSignalSpy ended(&thread, &QThread::finished);
    thread.setOrderImages(Pictures{{group(0), {"p/0.png"}}, {group(1), {"p/1.png"}}}, Viewed{{group(1), true}});
    thread.startThumbs();
    QVERIFY(m_service.waitForHeld(1));
    thread.stopThumbs();
    // well before the held download's own time-out
    QTRY_COMPARE(ended.size(), 1);
    settle(thread);
    QVERIFY(spy.isEmpty());
    QCOMPARE(m_service.requestCount(), 1);

    // started again, the worker takes up the same job
    m_service.clearReplies();
    serve("p/0.png", Qt::red);
    serve("p/1.png", Qt::blue);
    thread.startThumbs();
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(groupsOf(spy), (QList<COrder *>{group(0), group(1)}));
    QCOMPARE(thumbOf(spy, 1).pixelColor(10, 10), QColor(Qt::blue));
    // a running worker is never deleted
    settle(thread);
}

VOMIX_TEST_MAIN(TestThreadOrderThumb)
#include "tst_threadorderthumb.moc"
