/*
 * Checks how VXStandardItem computes icons on the global thread pool, and how VXBaseModel turns
 * records into rows, finds them again and gives them downloaded pictures. Two of the icon tests
 * shrink the pool to one thread and park a PoolBlocker on it, so that computations pile up and the
 * running and pending counts can be read at a fixed point. Those counts are process-wide, so
 * cleanup() drains the pool and requires both to be back at 0 before the next test. The download
 * tests talk to a local FakeMakerService, whose replies and request list init() clears each time.
 */
#include "testmain.h"

#include "downloadmanager.h"
#include "fakemakerservice.h"
#include "heldpicturefile.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vxbasemodel.h"
#include "vxstandarditem.h"

#include <QFile>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

#include <memory>
#include <vector>

using VomixTest::FakeMakerService;
using VomixTest::centreOf;

namespace {

// Holds the one thread of the global pool until released, so that queued
// icon computations stay queued.
class PoolBlocker : public QRunnable
{
public:
    // Blocks the pool thread itself until release() adds the one permit. If release() comes first
    // the permit is kept, and run() passes straight through.
    void run() override { m_release.acquire(); }
    void release() { m_release.release(); }

private:
    QSemaphore m_release;
};

// Puts a record's name in the item's text and its id under Qt::UserRole, the role that findIndex()
// is asked to search in the tests below.
class RecordModel : public VXBaseModel
{
public:
    using VXBaseModel::VXBaseModel;
    QStandardItem *createItem(const QVariant &record) override
    {
        const QVariantMap map = record.toMap();
        auto *item = new VXStandardItem(map.value(QStringLiteral("name")).toString());
        item->setData(map.value(QStringLiteral("id")), Qt::UserRole);
        return item;
    }
};

} // namespace

// Icon computations off the GUI thread under the process-wide limit, and the
// base model's rows, lookups and downloads.
class TestVXStandardItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void limitQueuesAndLowestAddressStartsNext();
    void destroyedItemsGiveTheirPlaceBack();
    void itemGoesWithoutWaitingForItsRead();
    void iconComesFromAPoolThreadCall();

    void setDataListTurnsRecordsIntoRows();
    void findIndex_data();
    void findIndex();
    void downloadSetsTheIconOfItsRow();
    void downloadForARemovedRowChangesNothing();

private:
    QString picture(const QString &name, const QColor &colour);

    FakeMakerService *m_service = nullptr;
    int m_oldMaxThreads = 0;
};

void TestVXStandardItem::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Kept here once, so that cleanup() can undo the one-thread pool of a test whichever way that
    // test ends.
    m_oldMaxThreads = QThreadPool::globalInstance()->maxThreadCount();
}

void TestVXStandardItem::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    QDir(PhotoManager::tempFolder()).removeRecursively();
}

void TestVXStandardItem::cleanup()
{
    // A computation that has finished still counts as running until its end is received on this
    // thread. Draining the pool is therefore not enough: the count is polled with the event loop
    // turning.
    QThreadPool::globalInstance()->waitForDone();
    QThreadPool::globalInstance()->setMaxThreadCount(m_oldMaxThreads);
    QTRY_COMPARE(VXStandardItem::runningLoads(), 0);
    QCOMPARE(VXStandardItem::pendingLoads(), 0);
}

// Writes a 40x30 picture of one colour into the test data folder, replacing one of the same name.
// The path is returned even if the file could not be opened.
QString TestVXStandardItem::picture(const QString &name, const QColor &colour)
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(40, 30, colour));
    return path;
}

void TestVXStandardItem::limitQueuesAndLowestAddressStartsNext()
{
    const QString red = picture("red.png", Qt::red);
    const QString blue = picture("blue.png", Qt::blue);
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    PoolBlocker first;
    // The blocker lives on the stack, so the pool must not delete it once run() returns.
    first.setAutoDelete(false);
    pool->start(&first);

    // With the only thread held none of these computations can finish, so they fill the limit and
    // later loadIcon() calls can only wait. The literal 20 below also pins the value of
    // MaxRunningLoads.
    std::vector<std::unique_ptr<VXStandardItem>> running;
    for (int i = 0; i < VXStandardItem::MaxRunningLoads; ++i) {
        running.emplace_back(new VXStandardItem);
        running.back()->loadIcon(red);
    }
    QCOMPARE(VXStandardItem::runningLoads(), 20);

    std::unique_ptr<VXStandardItem> a(new VXStandardItem), b(new VXStandardItem);
    VXStandardItem *low = a.get() < b.get() ? a.get() : b.get();
    VXStandardItem *high = low == a.get() ? b.get() : a.get();
    // the higher address asks first, and asks again with another picture
    high->loadIcon(red);
    low->loadIcon(red);
    high->loadIcon(blue);
    QCOMPARE(VXStandardItem::runningLoads(), 20);
    // Three calls but two waiting items: the second call on high replaces its red picture with the
    // blue one and does not queue it twice.
    QCOMPARE(VXStandardItem::pendingLoads(), 2);

    // one computation left: the last running item; the pool's next job
    // after it holds the thread again
    running.resize(1);
    // The 19 destroyed items gave their places back at once, yet the count is 1 and not 3, so
    // neither waiting item was started by that.
    QCOMPARE(VXStandardItem::runningLoads(), 1);
    PoolBlocker second;
    second.setAutoDelete(false);
    // This has to be queued before first is released. The pool then runs the remaining red
    // computation, next second, and low's computation, started when the red one ends, lands behind
    // second. That freezes the state in which low has left the queue but has no icon yet.
    pool->start(&second);
    first.release();

    QTRY_VERIFY(!VXStandardItem::isPending(low));
    QVERIFY(VXStandardItem::isPending(high));
    QCOMPARE(VXStandardItem::runningLoads(), 1);
    QVERIFY(!running.front()->icon().isNull());
    QVERIFY(low->icon().isNull());

    second.release();
    // Low's computation runs first and its end lets high start, so once high has its icon low must
    // have one too.
    QTRY_VERIFY(!high->icon().isNull());
    QVERIFY(!low->icon().isNull());
    QCOMPARE(centreOf(high->icon()), QColor(Qt::blue));
    QCOMPARE(centreOf(low->icon()), QColor(Qt::red));
    QTRY_COMPARE(VXStandardItem::runningLoads(), 0);
}

void TestVXStandardItem::destroyedItemsGiveTheirPlaceBack()
{
    const QString red = picture("red.png", Qt::red);
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    PoolBlocker blocker;
    blocker.setAutoDelete(false);
    pool->start(&blocker);

    std::vector<std::unique_ptr<VXStandardItem>> running;
    for (int i = 0; i < VXStandardItem::MaxRunningLoads; ++i) {
        running.emplace_back(new VXStandardItem);
        running.back()->loadIcon(red);
    }
    auto *waiting = new VXStandardItem;
    waiting->loadIcon(red);
    QCOMPARE(VXStandardItem::pendingLoads(), 1);
    delete waiting;
    QCOMPARE(VXStandardItem::pendingLoads(), 0);

    // destroyed while its computation waits on the pool
    running.pop_back();
    QCOMPARE(VXStandardItem::runningLoads(), 19);
    blocker.release();
    // waitForDone() blocks without turning this thread's event loop, so the 19 computations finish
    // while the count stays at 19. Destroying one item now takes it to 18 at once, and the end
    // that arrives later must not be counted for it again.
    pool->waitForDone();
    // ended, but its end not yet received on this thread
    running.pop_back();
    QCOMPARE(VXStandardItem::runningLoads(), 18);
    QTRY_COMPARE(VXStandardItem::runningLoads(), 0);
    for (const auto &item : running)
        QVERIFY(!item->icon().isNull());
}

// The computation is stuck reading a picture that comes only when this
// thread lets it: the item goes at once, its slot comes back with the read.
void TestVXStandardItem::itemGoesWithoutWaitingForItsRead()
{
    const QString path = VomixTest::TestEnvironment::dataDir() + QStringLiteral("/held.png");
    VomixTest::HeldPictureFile held(path, VomixTest::encodedPicture(40, 30, Qt::red));
    QVERIFY(held.isValid());
    auto *item = new VXStandardItem;
    item->loadIcon(path);
    QTRY_VERIFY(VomixTest::HeldPictureFile::readerWaiting());
    delete item;
    // Unlike a computation still queued on the pool, one that is already reading keeps its place
    // after its item is gone, until the read returns.
    QCOMPARE(VXStandardItem::runningLoads(), 1);
    held.release();
    QTRY_VERIFY(held.releasedInTime());
    QTRY_COMPARE(VXStandardItem::runningLoads(), 0);
}

void TestVXStandardItem::iconComesFromAPoolThreadCall()
{
    const QString red = picture("red.png", Qt::red);
    VXStandardItem item;
    QThread *callerThread = nullptr;
    // Waiting for the call keeps item and callerThread, both captured by reference, alive while
    // the pool thread uses them.
    QtConcurrent::run([&] {
        callerThread = QThread::currentThread();
        item.loadIcon(red);
    }).waitForFinished();
    QVERIFY(callerThread != QThread::currentThread());
    QTRY_VERIFY(!item.icon().isNull());
    QCOMPARE(centreOf(item.icon()), QColor(Qt::red));
}

void TestVXStandardItem::setDataListTurnsRecordsIntoRows()
{
    RecordModel model;
    model.setDataList({QVariantMap{{"id", 1}, {"name", "a"}}, QVariantMap{{"id", 2}, {"name", "b"}}});
    QCOMPARE(model.rowCount(), 2);
    model.loadData();
    QCOMPARE(model.rowCount(), 2);
    // An empty list neither adds nor clears rows. Lists are appended, so the record that follows
    // lands at row 2 behind the first two.
    model.setDataList({});
    QCOMPARE(model.rowCount(), 2);
    model.setDataList({QVariantMap{{"id", 3}, {"name", "c"}}});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.item(2)->text(), QString("c"));
    model.clearData();
    QCOMPARE(model.rowCount(), 0);
}

void TestVXStandardItem::findIndex_data()
{
    QTest::addColumn<QVariantList>("ids");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("row");
    QTest::newRow("second of 12, 1") << QVariantList{12, 1} << QVariant(1) << 1;
    // The whole value has to match: 12 starts with 1 and 21 ends with it, so a prefix or substring
    // search would wrongly hit row 0 or 1. The row below shows that the text "8" still finds the
    // number 8.
    QTest::newRow("none of 12, 21") << QVariantList{12, 21} << QVariant(1) << -1;
    QTest::newRow("text value") << QVariantList{7, 8} << QVariant("8") << 1;
}

void TestVXStandardItem::findIndex()
{
    QFETCH(QVariantList, ids);
    QFETCH(QVariant, value);
    QFETCH(int, row);
    RecordModel model;
    QVariantList records;
    for (const QVariant &id : ids)
        records.append(QVariantMap{{"id", id}, {"name", id.toString()}});
    model.setDataList(records);
    const QModelIndex hit = model.findIndex(value, Qt::UserRole);
    QCOMPARE(hit.isValid() ? hit.row() : -1, row);
}

void TestVXStandardItem::downloadSetsTheIconOfItsRow()
{
    m_service->onPath("/pics/", FakeMakerService::text(VomixTest::encodedPicture(60, 60, Qt::green)));
    RecordModel model;
    model.setDataList({QVariantMap{{"id", 1}, {"name", "a"}}});
    const QString url = m_service->url("/pics/a.png");
    QSignalSpy finished(DownloadManager::getInstance(), &DownloadManager::downloadFinishedWithData);
    model.downloadWithIndex(url, model.item(0));
    QTRY_VERIFY(!model.item(0)->icon().isNull());
    QCOMPARE(centreOf(model.item(0)->icon()), QColor(Qt::green));
    QCOMPARE(m_service->requestCount(), 1);
}

void TestVXStandardItem::downloadForARemovedRowChangesNothing()
{
    QSemaphore hold;
    // The handler blocks on hold until this thread releases it, which keeps the answer back while
    // the rows are replaced. Returning false leaves other paths to the service's usual replies.
    m_service->onRequest([&hold](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (!request.path.startsWith(QLatin1String("/held/")))
            return false;
        hold.acquire();
        reply.body = VomixTest::encodedPicture(60, 60, Qt::green);
        return true;
    });
    RecordModel model;
    model.setDataList({QVariantMap{{"id", 1}, {"name", "a"}}});
    QSignalSpy finished(DownloadManager::getInstance(), &DownloadManager::downloadFinishedWithData);
    model.downloadWithIndex(m_service->url("/held/a.png"), model.item(0));
    QVERIFY(m_service->waitForRequests(1));
    // a new reply replaces the rows while the picture is on its way
    model.clearData();
    model.setDataList({QVariantMap{{"id", 2}, {"name", "b"}}});
    hold.release();
    QVERIFY(finished.wait());
    // One more pass delivers whatever the end of the download queued. The new row stands at
    // position 0 just as the removed one did, so an icon set by row number would show up here. The
    // picture itself is still kept on disk.
    QCoreApplication::processEvents();
    QVERIFY(model.item(0)->icon().isNull());
    QVERIFY(QFile::exists(PhotoManager::cachePathForUrl(m_service->url("/held/a.png"))));
}

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it.
VOMIX_TEST_MAIN(TestVXStandardItem)
#include "tst_vxstandarditem.moc"
