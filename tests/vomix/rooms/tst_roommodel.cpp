/*
 * Checks how a room model turns queued rooms into items and fetches their thumbnails, and how the
 * local queries read, move, delete and insert rooms. One fake picture service and one database
 * serve the whole run, while the tables are emptied and the catalogue tree is written again before
 * each test. Model tests queue rooms with appendPending(), build a page with showPending() and
 * then poll, because a fetched pixmap arrives later through the event loop. Thumbnail tests first
 * remove or write the cache file, since a cached picture needs no fetch.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "quietwaitfixture.h"
#include "roommodel.h"
#include "roomviewutil.h"
#include "testpictures.h"
#include "threadpoolengine.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

using Fendal::VDataBase;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The room model's pages and thumbnails, and the local room queries.
class TestRoomModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void catalogueIds_data();
    void catalogueIds();
    void loadRoomsOfTheBranch_data();
    void loadRoomsOfTheBranch();
    void labelsOfARoom();
    void pages_data();
    void pages();
    void thumbnailFillsTheItem();
    void endedFetchesLeaveNothingBehind();
    void thumbnailEndedDuringAWaitFillsAfterIt();
    void markedItemDrawsTheHook();
    void moveAndDelete();

private:
    static void exec(const QString &statement);
    static QString store(const QString &url, int width, int height, const QColor &colour);

    // Made once in initTestCase() and owned through its QObject parent. Paths registered on it
    // stay for the tests that follow.
    FakeMakerService *m_service = nullptr;
};

void TestRoomModel::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Names under /thumbs/ get the same 40 by 30 picture, so a test can make up a name of its own
    // and still know the size to expect.
    m_service->onPath("/thumbs/", FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::green)));
    VDataBase::getInstance()->setName("roommodel");
    // The schema is run once; init() empties these tables and relies on them being there.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestRoomModel::init()
{
    exec("DELETE FROM room");
    exec("DELETE FROM room_catelog");
    exec("DELETE FROM room_info");
    exec("DELETE FROM label");
    // f_id names the parent: 5 and 6 lie under 3, 9 lies under 5, and 20 stands alone. 30 and 31
    // name each other, so a walk down the tree that keeps no note of visited ids would not end.
    exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES"
         " (3, 1, 'Homes', 1, 0), (5, 1, 'Halls', 1, 3), (6, 1, 'Lofts', 2, 3), (9, 1, 'Small', 1, 5),"
         " (20, 1, 'Other', 2, 0), (30, 1, 'Loop A', 3, 31), (31, 1, 'Loop B', 4, 30)");
}

// A failed statement fails the test, but QVERIFY2 returns only from this helper, so the caller
// still runs its next line.
void TestRoomModel::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

// Puts a picture where PhotoManager looks for this URL, so an item can be given it without a
// fetch.
QString TestRoomModel::store(const QString &url, int width, int height, const QColor &colour)
{
    const QString path = PhotoManager::cachePathForUrl(url);
    // QFile does not create missing folders, so the cache folder has to exist before the file is
    // opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(width, height, colour));
    return path;
}

void TestRoomModel::catalogueIds_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("expected");
    // The grandchild 9 comes after both children, so the ids are listed level by level. The row
    // "two" shows they are not sorted: 20 stays ahead of 5, and 9 follows as the child of 5.
    QTest::newRow("branch") << "3" << "3,5,6,9";
    QTest::newRow("leaf") << "9" << "9";
    QTest::newRow("loop") << "30" << "30,31";
    QTest::newRow("two") << "20,5" << "20,5,9";
    QTest::newRow("empty") << "" << "";
    // An entry that is not a whole number is dropped, which here leaves nothing.
    QTest::newRow("not a number") << "3) OR (1=1" << "";
}

void TestRoomModel::catalogueIds()
{
    QFETCH(QString, ids);
    QFETCH(QString, expected);
    QCOMPARE(RoomViewUtil::collectCatalogueIds(ids), expected);
}

void TestRoomModel::loadRoomsOfTheBranch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("all") << QString() << QStringList{"Hall", "Loft", "Tiny"};
    QTest::newRow("search") << "of" << QStringList{"Loft"};
    // The text is matched as plain characters, quotes included. No room name holds it, so the list
    // is empty rather than full.
    QTest::newRow("quote") << "' OR '1'='1" << QStringList{};
}

void TestRoomModel::loadRoomsOfTheBranch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    // Hall, Loft and Tiny lie in 3, 6 and 9, which are all in the branch of 3. Elsewhere lies in
    // 20 and must stay out of each result.
    exec("INSERT INTO room (id, cid, name, file_url, thumb_url) VALUES"
         " (7, 3, 'Hall', 'f7', 't7'), (8, 6, 'Loft', 'f8', 't8'), (9, 9, 'Tiny', 'f9', 't9'),"
         " (10, 20, 'Elsewhere', 'f10', 't10')");
    RoomViewUtil util;
    const QVariantList rooms = util.loadRooms(3, text);
    QStringList found;
    for (const QVariant &room : rooms)
        found << room.toMap().value("name").toString();
    QCOMPARE(found, names);
    // Hall comes first only when no text narrows the list, so its fields are checked in that case
    // alone.
    if (!rooms.isEmpty() && text.isEmpty()) {
        const QVariantMap hall = rooms.first().toMap();
        QCOMPARE(hall.value("catelog_name").toString(), QString("Homes"));
        // The room's file_url comes back under the key select_area.
        QCOMPARE(hall.value("select_area").toString(), QString("f7"));
        QCOMPARE(hall.value("thumb_url").toString(), QString("t7"));
    }
}

void TestRoomModel::labelsOfARoom()
{
    exec("INSERT INTO room (id, cid, name) VALUES (7, 3, 'Hall'), (8, 3, 'Bare')");
    exec("INSERT INTO label (id, name, type) VALUES (1, 'Modern', 1), (2, 'Warm', 1)");
    // The label ids are written as quoted text here but as numbers in the label table, and the two
    // must still match.
    exec("INSERT INTO room_info (label_id, room_id) VALUES ('1', 7), ('2', 7)");
    RoomViewUtil util;
    const QVariantList rooms = util.loadRooms(3, QString());
    QCOMPARE(rooms.size(), 2);
    QCOMPARE(rooms.at(0).toMap().value("label").toString(), QString("Modern,Warm"));
    // A room without labels has no label key at all, not an empty one.
    QVERIFY(!rooms.at(1).toMap().contains("label"));
}

void TestRoomModel::pages_data()
{
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("built");
    QTest::addColumn<bool>("empty");
    // A page holds 15 rooms. With 4 pending, 4 are built and showPending() returns true because
    // none are left; with 20, it builds 15, leaves 5 and returns false.
    QTest::newRow("fewer") << 4 << 4 << true;
    QTest::newRow("more") << 20 << 15 << false;
}

void TestRoomModel::pages()
{
    QFETCH(int, pending);
    QFETCH(int, built);
    QFETCH(bool, empty);
    RoomModel model;
    for (int i = 1; i <= pending; ++i)
        model.appendPending(i, QString("A room with a long name %1").arg(i), QString(), QString("f%1").arg(i),
                            "Modern", "Homes");
    // nothing is fetched for rooms not yet shown
    QCOMPARE(model.queuedThumbnails(), 0);
    QList<QStandardItem *> shown;
    QCOMPARE(model.showPending(15, shown), empty);
    // Each built item counts as queued, even though these rooms have an empty thumbnail URL. The
    // count is read before the event loop can run and end the fetches.
    QCOMPARE(model.queuedThumbnails(), built);
    QCOMPARE(shown.size(), built);
    QCOMPARE(model.rowCount(), built);
    QCOMPARE(model.pendingCount(), pending - built);
    QStandardItem *first = shown.first();
    QCOMPARE(first->data(RoomModel::IdRole).toInt(), 1);
    // The short name is the first twelve characters, the last of them a space, followed by three
    // dots.
    QCOMPARE(first->data(RoomModel::ShortNameRole).toString(), QString("A room with ..."));
    QCOMPARE(first->data(RoomModel::LabelsRole).toString(), QString("Modern"));
    QCOMPARE(first->toolTip(), QString("所在目录:Homes"));

    // In the row "more" five rooms are still waiting, so this must drop the pending rooms as well
    // as the built ones.
    model.clearRooms();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.pendingCount(), 0);
}

void TestRoomModel::thumbnailFillsTheItem()
{
    const QString url = m_service->url("/thumbs/r1.png");
    // A file left by an earlier run would fill the item without asking the service.
    QFile::remove(PhotoManager::cachePathForUrl(url));
    RoomModel model;
    model.appendPending(1, "Hall", url, "f1", QString(), "Homes");
    QList<QStandardItem *> shown;
    model.showPending(15, shown);
    QTRY_VERIFY(!shown.first()->data(RoomModel::PixmapRole).value<QPixmap>().isNull());
    QCOMPARE(shown.first()->data(RoomModel::PixmapRole).value<QPixmap>().size(), QSize(40, 30));
}

void TestRoomModel::endedFetchesLeaveNothingBehind()
{
    RoomModel model;
    for (int id = 1; id <= 5; ++id) {
        const QString url = m_service->url(QString("/thumbs/ended%1.png").arg(id));
        QFile::remove(PhotoManager::cachePathForUrl(url));
        model.appendPending(id, QString("Room %1").arg(id), url, QString("f%1").arg(id), QString(), "Homes");
    }
    QList<QStandardItem *> shown;
    model.showPending(15, shown);
    // No event has been handled since the page was built, so all five fetches still count.
    QCOMPARE(model.queuedThumbnails(), 5);
    for (QStandardItem *item : qAsConst(shown))
        QTRY_VERIFY(!item->data(RoomModel::PixmapRole).value<QPixmap>().isNull());
    // each fetch's token goes when the fetch has ended, not with the model
    QTRY_COMPARE(model.queuedThumbnails(), 0);
    // a second page fetches again, and lets go again
    const QString url = m_service->url("/thumbs/ended6.png");
    QFile::remove(PhotoManager::cachePathForUrl(url));
    model.appendPending(6, "Room 6", url, "f6", QString(), "Homes");
    model.showPending(15, shown);
    QCOMPARE(model.queuedThumbnails(), 1);
    QTRY_COMPARE(model.queuedThumbnails(), 0);
    QTRY_VERIFY(!shown.last()->data(RoomModel::PixmapRole).value<QPixmap>().isNull());
}

// The worker's report of a fetch arrives while a synchronous request waits:
// the row is as it was until the wait has returned, then it takes the picture.
void TestRoomModel::thumbnailEndedDuringAWaitFillsAfterIt()
{
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(40, 30, Qt::green));
    // The service keeps this reply back until release() names it, so the test decides when the
    // fetch ends.
    held.held = true;
    m_service->onPath("/thumbs/held/", held);
    const QString url = m_service->url("/thumbs/held/r7.png");
    QFile::remove(PhotoManager::cachePathForUrl(url));
    RoomModel model;
    auto *engine = model.findChild<ThreadPoolEngine *>();
    QVERIFY(engine);
    std::atomic<int> reports{0};
    // A direct connection runs the lambda in the emitting thread, so the report is counted even
    // while its handling in the model's thread is put off. That is why the counter is atomic.
    connect(engine, &ThreadPoolEngine::sFinished, engine, [&reports] { ++reports; }, Qt::DirectConnection);
    model.appendPending(7, "Hall", url, "f7", QString(), "Homes");
    QList<QStandardItem *> shown;
    model.showPending(15, shown);
    QVERIFY(m_service->waitForHeld(1));

    // Both start at values the checks below reject. A QVERIFY that fails inside the lambda leaves
    // only the lambda, and the test must not pass on untouched values.
    bool filledDuringWait = true;
    int fetchesDuringWait = -1;
    QuietWaitFixture::duringARequest(m_service, 0, [&] {
        m_service->release("r7.png");
        QVERIFY(QTest::qWaitFor([&reports] { return reports.load() == 1; }, 10000));
        // a call queued after the report has run once this one has
        bool marker = false;
        // Without this marker an empty row could just mean that the report had not been delivered
        // yet.
        QMetaObject::invokeMethod(&model, [&marker] { marker = true; }, Qt::QueuedConnection);
        QVERIFY(QTest::qWaitFor([&marker] { return marker; }, 10000));
        filledDuringWait = !shown.first()->data(RoomModel::PixmapRole).value<QPixmap>().isNull();
        fetchesDuringWait = model.queuedThumbnails();
    });
    QVERIFY(!filledDuringWait);
    QCOMPARE(fetchesDuringWait, 1);
    QTRY_VERIFY(!shown.first()->data(RoomModel::PixmapRole).value<QPixmap>().isNull());
    QCOMPARE(model.queuedThumbnails(), 0);
}

void TestRoomModel::markedItemDrawsTheHook()
{
    const QString url = "http://pictures.invalid/marked.png";
    // With the picture in the cache, the pixmap is ready as soon as createItem() returns, and the
    // host is never needed.
    store(url, 100, 80, Qt::blue);
    RoomModel model;
    QStandardItem *item = model.createItem(7, "Hall", url, "f7", true, nullptr);
    const QImage picture = item->data(RoomModel::PixmapRole).value<QPixmap>().toImage();
    QCOMPARE(picture.size(), QSize(100, 80));
    int marked = 0;
    // The square runs from 35 to 64 across and 25 to 54 down, the middle 30 by 30 of a 100 by 80
    // picture. More than 100 of its 900 pixels must differ from blue, and points two pixels
    // outside each side must not.
    for (int y = 25; y < 55; ++y) {
        for (int x = 35; x < 65; ++x)
            marked += picture.pixelColor(x, y) != QColor(Qt::blue);
    }
    QVERIFY(marked > 100);
    for (const QPoint &outside : {QPoint(33, 40), QPoint(66, 40), QPoint(50, 23), QPoint(50, 56)})
        QCOMPARE(picture.pixelColor(outside), QColor(Qt::blue));

    const QImage plain =
        model.createItem(8, "Bare", url, "f8", false, nullptr)->data(RoomModel::PixmapRole).value<QPixmap>().toImage();
    // Both items use the same cached picture, so a blue centre also shows that the first item's
    // mark was not painted into the cache.
    QCOMPARE(plain.pixelColor(50, 40), QColor(Qt::blue));
    // createItem() adds the row itself, without appendPending() or showPending().
    QCOMPARE(model.rowCount(), 2);
}

void TestRoomModel::moveAndDelete()
{
    exec("INSERT INTO room (id, cid, name) VALUES (7, 3, 'Hall'), (9, 3, 'Loft'), (11, 3, 'Stay')");
    RoomViewUtil util;
    QVERIFY(!util.moveRooms(QString(), 20));
    QVERIFY(util.moveRooms("7,9", 20));
    // The list is split at its commas and an entry that is not a number is dropped: 9 is deleted,
    // while "11) OR (1=1" matches nothing and room 11 stays.
    QVERIFY(util.deleteRooms("9,11) OR (1=1"));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("SELECT id, cid FROM room ORDER BY id"));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + ":" + query.value(1).toString();
    QCOMPARE(rows, (QStringList{"7:20", "11:3"}));
    // The apostrophe must reach the table unchanged and must not end the statement's text.
    QVERIFY(util.insertRoom("12", "5", "O'Brien's room", "u12"));
    QVERIFY(query.exec("SELECT name FROM room WHERE id = 12") && query.next());
    QCOMPARE(query.value(0).toString(), QString("O'Brien's room"));
}

VOMIX_TEST_MAIN(TestRoomModel)
#include "tst_roommodel.moc"
