/*
 * Checks how the room and product lists fill themselves, from a fake service on line and from a
 * local SQLite database off line. Tests set up rows or replies, call a load function and then look
 * at three places: the source model, the proxy that filters it, and the signals and info objects
 * that a click produces. Long lists show 30 entries and a more item, which a click replaces with
 * the next entries. Loads finish from the event loop in several cases, so tests wait for a signal
 * or a condition before comparing. Thumbnails come from the same service as the commands, which is
 * why requests are sorted by path or command.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "quietwaitfixture.h"
#include "listmodel.h"
#include "listroles.h"
#include "localschema.h"
#include "photomanager.h"
#include "productinfo.h"
#include "productlistview.h"
#include "roominfo.h"
#include "roomlistview.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItem>

// Lets these pointers travel in a QVariant. The signal spies store arguments that way, and the
// tests take them out again with value().
Q_DECLARE_METATYPE(ProductInfo *)
Q_DECLARE_METATYPE(RoomInfo *)

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The room and product lists: loads on line and off line, pages through
// the more item, thumbnails, clicks and the record they send.
class TestRoomListView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roomsPageThroughTheMoreItem_data();
    void roomsPageThroughTheMoreItem();
    void filterShowsEveryPendingRoom_data();
    void filterShowsEveryPendingRoom();
    void positionFlags_data();
    void positionFlags();
    void quotedEmptyIdListLoadsNothing();
    void idLoadEndsInManageMode();
    void offLineIdsAreBound();
    void offLineFillWaitsForARequest();
    void offLineCatalogueIsBound();
    void overlappingLoadsShowTheRoomsOnce_data();
    void overlappingLoadsShowTheRoomsOnce();
    void pickedRoomsReplaceALoadOnItsWay();
    void handedOverRoomsReplaceTheShownOnes();
    void roomsFromThePicker();
    void roomsFromThePickerFetchTheirThumbnails();
    void roomThumbnailsKeepTheirShape();
    void productCatalogueShowsEverythingAtOnce();
    void offLineProductsPage();
    void aClickedProductKeepsItsPriceWhole_data();
    void aClickedProductKeepsItsPriceWhole();

private:
    static QByteArray roomsJson(int count, int firstId = 1);
    void insertRooms(int count, int cid, int firstId = 1);
    // The number in the path decides the colour that the service answers with, so a picture can be
    // traced back to its room.
    QString thumbUrl(int id) const { return m_service->url(QStringLiteral("/thumbs/r%1.png").arg(id)); }
    // Clicks the item in the given row of the proxy, which is what the user sees, not of the
    // source model.
    void release(ListView *list, int row);
    static QColor centreOf(const QIcon &icon);
    int thumbRequests() const;

    FakeMakerService *m_service = nullptr;
};

void TestRoomListView::initTestCase()
{
    // Registered before any signal spy is created, so that the spies can record signals with these
    // argument types.
    qRegisterMetaType<ProductInfo *>();
    qRegisterMetaType<RoomInfo *>();
    m_service = new FakeMakerService(this);
    VSetting settings;
    settings.setValue("session_id", "sess-rooms");
    settings.setValue("uid", "3");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    // The name comes before the first getDataBase call, so the schema is created in a database of
    // this test's own.
    VDataBase::getInstance()->setName("rooms");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // the room with id 40 has a blue thumbnail, 41 a green one of a room's
    // 3:2 shape, every other a red one
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false passes the request on, so commands get the replies that each test sets
        // for them.
        if (!request.path.startsWith(QLatin1String("/thumbs/")))
            return false;
        if (request.path == QLatin1String("/thumbs/r41.png")) {
            reply.body = VomixTest::encodedPicture(90, 60, Qt::green);
            return true;
        }
        const bool blue = request.path == QLatin1String("/thumbs/r40.png");
        reply.body = VomixTest::encodedPicture(40, 20, blue ? Qt::blue : Qt::red);
        return true;
    });
}

void TestRoomListView::init()
{
    // Only the list of requests is cleared. The thumbnail handler from initTestCase has to stay
    // for all tests.
    m_service->clearRequests();
    // An emptied cache makes every thumbnail a real request again. Otherwise a picture fetched by
    // one test would be missing from the count in the next.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    VSetting settings;
    settings.setValue("isOffLine", false);
    settings.setValue("user_type", 1);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM room"));
    QVERIFY(query.exec("DELETE FROM product"));
    QVERIFY(query.exec("DELETE FROM product_catelog"));
}

void TestRoomListView::cleanup()
{
    // Runs after each test and data row even when a check has failed, so an off line test cannot
    // leave the setting on for an on line one.
    VSetting().setValue("isOffLine", false);
}

QByteArray TestRoomListView::roomsJson(int count, int firstId)
{
    QStringList rooms;
    // Ids run from firstId to firstId + count - 1, so roomsJson(3, 11) gives 11, 12 and 13. Names
    // are padded to three digits, as in room011, which makes text order the same as number order
    // and lets a filter pick whole tens.
    for (int id = firstId; id < firstId + count; ++id)
        rooms << QStringLiteral("{\"id\":%1,\"name\":\"room%2\",\"thumb_url\":\"%3\",\"file_url\":\"files/r%1.jpg\"}")
                         .arg(id)
                         .arg(id, 3, 10, QLatin1Char('0'))
                         .arg(QStringLiteral("THUMB%1").arg(id));
    return '[' + rooms.join(',').toUtf8() + ']';
}

void TestRoomListView::insertRooms(int count, int cid, int firstId)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Prepared once and run for each room. The values are bound by position, so they must be added
    // in the order of the columns.
    QVERIFY(query.prepare("INSERT INTO room(id,cid,name,thumb_url,file_url) VALUES(?,?,?,?,?)"));
    for (int id = firstId; id < firstId + count; ++id) {
        query.addBindValue(id);
        query.addBindValue(cid);
        query.addBindValue(QStringLiteral("room%1").arg(id, 3, 10, QLatin1Char('0')));
        query.addBindValue(thumbUrl(id));
        query.addBindValue(QStringLiteral("files/r%1.jpg").arg(id));
        QVERIFY(query.exec());
    }
}

void TestRoomListView::release(ListView *list, int row)
{
    // The row is scrolled into view and laid out first, because visualRect has to give a place
    // inside the viewport for the mouse click to hit.
    const QModelIndex index = list->proxy()->index(row, 0);
    list->scrollTo(index);
    list->doItemsLayout();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

QColor TestRoomListView::centreOf(const QIcon &icon)
{
    // The middle pixel is enough to tell the one-coloured pictures apart and keeps clear of any
    // border around them.
    const QImage image = icon.pixmap(130, 100).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

int TestRoomListView::thumbRequests() const
{
    int count = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.path.startsWith(QLatin1String("/thumbs/")))
            ++count;
    return count;
}

void TestRoomListView::roomsPageThroughTheMoreItem_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("on line") << false;
    QTest::newRow("off line") << true;
}

void TestRoomListView::roomsPageThroughTheMoreItem()
{
    QFETCH(bool, offline);
    if (offline) {
        VSetting().setValue("isOffLine", true);
        insertRooms(65, 8);
    } else {
        QByteArray rooms = roomsJson(65);
        for (int id = 1; id <= 65; ++id)
            rooms.replace(QStringLiteral("\"THUMB%1\"").arg(id).toUtf8(), ('"' + thumbUrl(id) + '"').toUtf8());
        m_service->onCommand("load_rooms", FakeMakerService::json(rooms));
    }
    RoomListView list;
    list.resize(800, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.loadRoomsByCid("8");
    ListModel *model = list.listModel();
    // The first page has 30 rooms and the more item in row 30, which makes 31 rows of the 65
    // rooms.
    QTRY_COMPARE(model->rowCount(), 31);
    QCOMPARE(model->item(30)->data(ListRole::Id).toInt(), ListItemId::More);
    QCOMPARE(model->item(0)->data(ListRole::Id).toInt(), 1);
    if (!offline) {
        // All 65 rooms have been received although 30 are shown; the others wait in the list until
        // the more item is clicked.
        QCOMPARE(list.loadedCount(), 65);
        QCOMPARE(m_service->requests().first().queryValue("cid"), QString("8"));
    }

    // The click takes the more item away, adds the next 30 rooms and a new more item: 60 + 1 = 61
    // rows. The second click adds the last 5, and with nothing pending no more item follows.
    release(&list, 30);
    QCOMPARE(model->rowCount(), 61);
    QCOMPARE(model->item(60)->data(ListRole::Id).toInt(), ListItemId::More);
    release(&list, 60);
    QCOMPARE(model->rowCount(), 65);
    // Ids run from 1 to 65 without a gap or a repeat, so no room is lost or doubled where two
    // pages meet.
    for (int row = 0; row < 65; ++row)
        QCOMPARE(model->item(row)->data(ListRole::Id).toInt(), row + 1);

    // every thumbnail arrives once and lands on its own item
    for (int row = 0; row < 65; ++row)
        QTRY_VERIFY_WITH_TIMEOUT(!model->item(row)->icon().isNull(), 20000);
    // One request per room: paging must not ask again for the thumbnails of earlier pages.
    QCOMPARE(thumbRequests(), 65);
    // Row 39 is room 40, the only blue one. Its neighbours being red shows that pictures are not
    // shifted by a row.
    QCOMPARE(centreOf(model->item(39)->icon()), QColor(Qt::blue));
    QCOMPARE(centreOf(model->item(0)->icon()), QColor(Qt::red));
    QCOMPARE(centreOf(model->item(64)->icon()), QColor(Qt::red));
}

void TestRoomListView::filterShowsEveryPendingRoom_data()
{
    QTest::addColumn<bool>("offline");
    QTest::newRow("on line") << false;
    QTest::newRow("off line") << true;
}

void TestRoomListView::filterShowsEveryPendingRoom()
{
    QFETCH(bool, offline);
    if (offline) {
        VSetting().setValue("isOffLine", true);
        insertRooms(70, 3);
    } else {
        m_service->onCommand("load_rooms", FakeMakerService::json(roomsJson(70)));
    }
    RoomListView list;
    list.loadRoomsByCid("3");
    QTRY_COMPARE(list.listModel()->rowCount(), 31);
    // Just 30 of 70 rooms are in the model at this point. Filtering has to bring in the pending
    // ones first, or a match on a later page would not be found.
    list.filter("room06");
    QCOMPARE(list.listModel()->rowCount(), 70);
    QVERIFY(!list.moreItem());
    // "room06" matches room060 to room069, which is 10 rooms, and all of them lie beyond the first
    // page.
    QCOMPARE(list.proxy()->rowCount(), 10);
    list.filter(QString());
    // Clearing the filter shows all 70 rooms; the list does not go back to pages.
    QCOMPARE(list.proxy()->rowCount(), 70);
}

void TestRoomListView::positionFlags_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("flags");
    // The second argument of the click signal tells where the room stands: 0 for the first, 3 for
    // one in the middle, 1 for the last and 2 for an only room.
    QTest::newRow("three") << 3 << QList<int>{0, 3, 1};
    QTest::newRow("single") << 1 << QList<int>{2};
}

void TestRoomListView::positionFlags()
{
    QFETCH(int, count);
    QFETCH(QList<int>, flags);
    m_service->onCommand("load_rooms", FakeMakerService::json(roomsJson(count, 11)));
    RoomListView list;
    list.resize(800, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The signal is overloaded, so qOverload picks the version with a bool.
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadRoomsByCid("2");
    // Items must be there before the clicks, since release needs a row to aim at.
    QVERIFY(loaded.wait());
    QSignalSpy clicked(&list, &RoomListView::sRoomClicked);
    for (int row = 0; row < count; ++row)
        release(&list, row);
    QCOMPARE(clicked.count(), count);
    for (int row = 0; row < count; ++row)
        QCOMPARE(clicked.at(row).at(1).toInt(), flags.at(row));
    // The info object follows the latest click. With three rooms starting at id 11 that is the
    // last row, id 13, named room013.
    const RoomInfo *info = list.info();
    QCOMPARE(info->id, 10 + count);
    QCOMPARE(info->name, QStringLiteral("room%1").arg(10 + count, 3, 10, QLatin1Char('0')));
    QCOMPARE(info->fileUrl, QStringLiteral("files/r%1.jpg").arg(10 + count));
}

void TestRoomListView::quotedEmptyIdListLoadsNothing()
{
    RoomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadRoomsByIds("''");
    // The signal has already come when the call returns: with no ids there is nothing to wait for,
    // yet callers are still told that the load is over.
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(loaded.first().first().toBool(), true);
    QVERIFY(list.isManageMode());
    QCOMPARE(list.listModel()->rowCount(), 0);
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    // a picture an earlier case asked for may still arrive; commands only
    QStringList commands;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (!request.command().isEmpty())
            commands << request.command();
    }
    // The marker being the only command shows that no request for rooms was sent for the empty
    // list.
    QCOMPARE(commands, QStringList { QStringLiteral("marker") });
}

void TestRoomListView::idLoadEndsInManageMode()
{
    m_service->onCommand("load_room_with_rids", FakeMakerService::json(roomsJson(2, 3)));
    RoomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadRoomsByIds("3,4");
    QVERIFY(loaded.wait());
    // Manage mode is waited for separately, so the test does not depend on whether it is switched
    // on before or after the signal.
    QTRY_VERIFY(list.isManageMode());
    QCOMPARE(m_service->requests().first().queryValue("rids"), QString("3,4"));
    // The ids and names are joined with commas in the order of the rooms, without a comma at the
    // end.
    QCOMPARE(list.roomIdText(), QString("3,4"));
    QCOMPARE(list.nameText(), QString("room003,room004"));
}

void TestRoomListView::offLineIdsAreBound()
{
    VSetting().setValue("isOffLine", true);
    // Creates rooms 20, 21 and 22. Asking for 20 and 22 must leave out the one between them.
    insertRooms(3, 5, 20);
    RoomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadRoomsByIds("20,22");
    QVERIFY(loaded.wait());
    QCOMPARE(list.listModel()->rowCount(), 2);
    QCOMPARE(list.nameText(), QString("room020,room022"));
    // a list that is no list of ids reads nothing
    list.loadRoomsByIds("20) or (1=1");
    QVERIFY(loaded.wait());
    // Taken as SQL, the text would have matched all three rooms. The load still ends with its
    // signal, so whoever waits for it goes on.
    QCOMPARE(list.listModel()->rowCount(), 0);
    QCOMPARE(list.loadedCount(), 0);
}

// The rooms read off line come in after a short delay; when it runs out
// while a request is waited for, they fill the list once the wait is over.
void TestRoomListView::offLineFillWaitsForARequest()
{
    VSetting().setValue("isOffLine", true);
    insertRooms(3, 5, 20);
    RoomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    list.loadRoomsByIds("20,22");
    // Starts at a value no row count can have, so a 0 afterwards proves that the callback ran and
    // found the list empty.
    int rowsDuringWait = -1;
    QuietWaitFixture::duringARequest(m_service, 800, [&] { rowsDuringWait = list.listModel()->rowCount(); });
    QCOMPARE(rowsDuringWait, 0);
    QCOMPARE(loaded.count(), 0);
    // The spy was still empty after the request, so this is the first signal: the fill was put
    // off, not dropped and not done twice.
    QVERIFY(loaded.wait());
    QCOMPARE(list.listModel()->rowCount(), 2);
    QCOMPARE(list.nameText(), QString("room020,room022"));
}

void TestRoomListView::offLineCatalogueIsBound()
{
    VSetting().setValue("isOffLine", true);
    // Catalogue 1 has rooms 1 and 2, catalogue 2 has rooms 10 to 12. The different sizes tell from
    // the row count alone which one was read.
    insertRooms(2, 1, 1);
    insertRooms(3, 2, 10);
    RoomListView list;
    // shown, so the wait widget shows until the load has run
    list.resize(800, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Looked up by its object name, since the list offers no access to it.
    QWidget *wait = list.findChild<QWidget *>("WaitDlg");
    QVERIFY(wait);
    list.loadRoomsByCid("2");
    // The call returns while the wait widget still shows, so the load ends later from the event
    // loop and its end can be seen by the widget going away.
    QVERIFY(wait->isVisible());
    QTRY_VERIFY(!wait->isVisible());
    QCOMPARE(list.listModel()->rowCount(), 3);
    QCOMPARE(list.listModel()->item(0)->data(ListRole::Catalogue).toString(), QString("2"));
    // the catalogue is a value: as a text of SQL it would read every room
    list.loadRoomsByCid("1 or 1=1");
    // The rooms of the catalogue before are removed when the load starts, not when it ends. The
    // same comparison after the wait shows that nothing was added.
    QCOMPARE(list.listModel()->rowCount(), 0);
    QVERIFY(wait->isVisible());
    QTRY_VERIFY(!wait->isVisible());
    QCOMPARE(list.listModel()->rowCount(), 0);
    // and a real catalogue after it loads as before
    list.loadRoomsByCid("1");
    QTRY_VERIFY(!wait->isVisible());
    QCOMPARE(list.listModel()->rowCount(), 2);
}

void TestRoomListView::overlappingLoadsShowTheRoomsOnce_data()
{
    QTest::addColumn<bool>("offline");
    QTest::addColumn<bool>("byIds");
    QTest::newRow("catalogue on line") << false << false;
    QTest::newRow("catalogue off line") << true << false;
    QTest::newRow("ids on line") << false << true;
    QTest::newRow("ids off line") << true << true;
}

void TestRoomListView::overlappingLoadsShowTheRoomsOnce()
{
    QFETCH(bool, offline);
    QFETCH(bool, byIds);
    if (offline) {
        VSetting().setValue("isOffLine", true);
        insertRooms(3, 4, 1);
    } else {
        // Held replies keep both requests open, so the second load is certain to start before the
        // first is answered.
        FakeMakerService::Reply held = FakeMakerService::json(roomsJson(3));
        held.held = true;
        m_service->onCommand(byIds ? "load_room_with_rids" : "load_rooms", held);
    }
    RoomListView list;
    QSignalSpy loaded(&list, qOverload<bool>(&ListView::sLoadBomDone));
    auto load = [&] {
        if (byIds)
            list.loadRoomsByIds("1,2,3");
        else
            list.loadRoomsByCid("4");
    };
    // Counts only items with an id above zero, as the test's rooms have, so that an item of the
    // list's own does not change the result.
    auto rooms = [&list] {
        int count = 0;
        for (int row = 0; row < list.listModel()->rowCount(); ++row)
            count += list.listModel()->item(row)->data(ListRole::Id).toInt() > 0;
        return count;
    };
    // a second load within the answer time of the first
    load();
    load();
    // off line each load fills after 500 ms: a marker of that delay started
    // after both fires after both loads' timers
    bool marker = false;
    QTimer::singleShot(500, &list, [&marker] { marker = true; });
    if (offline) {
        // The third room may be there after the first timer already. Waiting for the marker lets
        // the second timer run out too, so that a doubled fill would show as 6 in the check below.
        QTRY_COMPARE(rooms(), 3);
        QTRY_VERIFY(marker);
    } else {
        QVERIFY(m_service->waitForHeld(2));
        const QString command = byIds ? "load_room_with_rids" : "load_rooms";
        // The answers are released one at a time, and each is fully handled before the next. Both
        // have therefore been through the list when the rooms are counted.
        QVERIFY(m_service->releaseAndWaitHandled(command, VNetwork::getInstance("defalut")));
        QVERIFY(m_service->releaseAndWaitHandled(command, VNetwork::getInstance("defalut")));
    }
    QCOMPARE(rooms(), 3);
    // The list's own collection of items must match the model, with none left over from the load
    // that was replaced.
    QCOMPARE(list.items().size(), 3);
    // An off line load by catalogue is left out here: the count and the names are checked for the
    // other three cases only.
    if (byIds || !offline) {
        QCOMPARE(list.loadedCount(), 3);
        QCOMPARE(list.nameText(), QString("room001,room002,room003"));
    }
    QVERIFY(loaded.count() >= (byIds || !offline ? 1 : 0));
}

void TestRoomListView::pickedRoomsReplaceALoadOnItsWay()
{
    FakeMakerService::Reply held = FakeMakerService::json(roomsJson(3));
    held.held = true;
    m_service->onCommand("load_room_with_rids", held);
    RoomListView list;
    list.loadRoomsByIds("1,2,3");
    // The request must have reached the service before rooms are picked, so that its answer is
    // truly late.
    QVERIFY(m_service->waitForHeld(1));
    QVariantMap rooms{{"9", QVariantMap{{"id", 9}, {"thumb_url", ""}, {"file_url", "f9"}}}};
    list.setRoomWithId("9", "nine", rooms);
    // The late answer brings rooms 1 to 3. It has to be ignored, because the picked room is the
    // newer choice.
    QVERIFY(m_service->releaseAndWaitHandled("load_room_with_rids", VNetwork::getInstance("defalut")));
    QCOMPARE(list.roomIdText(), QString("9"));
    // One picked room and the add item behind it make 2 rows.
    QCOMPARE(list.listModel()->rowCount(), 2);
    QCOMPARE(list.listModel()->item(0)->data(ListRole::Id).toInt(), 9);
    QCOMPARE(list.listModel()->item(1)->data(ListRole::Id).toInt(), ListItemId::Add);
}

// The matching window hands its room list over on every opening: each
// list replaces the rooms shown, it never adds to them.
void TestRoomListView::handedOverRoomsReplaceTheShownOnes()
{
    RoomListView list;
    list.resize(800, 200);
    list.show();
    const QString rooms = QString::fromUtf8(roomsJson(2));
    // Repeated three times, since rooms that were added instead of replaced would give 2, 4 and 6
    // rows.
    for (int opening = 0; opening < 3; ++opening) {
        list.parseRooms(rooms);
        QCOMPARE(list.listModel()->rowCount(), 2);
        QCOMPARE(list.listModel()->item(0)->data(ListRole::Id).toInt(), 1);
        QCOMPARE(list.listModel()->item(1)->data(ListRole::Id).toInt(), 2);
        QCOMPARE(list.loadedCount(), 2);
    }
    // a longer list pages as a load does, a shorter one drops the more item
    list.parseRooms(QString::fromUtf8(roomsJson(40, 10)));
    // 40 rooms are more than a page, so 30 are shown with the more item behind them.
    QCOMPARE(list.listModel()->rowCount(), 31);
    QVERIFY(list.moreItem());
    // Going back to two rooms has to drop the more item along with the rooms still pending, or a
    // click on it would bring in rooms of the older list.
    list.parseRooms(rooms);
    QCOMPARE(list.listModel()->rowCount(), 2);
    QVERIFY(!list.moreItem());
    // a click lands on the room it shows
    QSignalSpy clicked(&list, &RoomListView::sRoomClicked);
    release(&list, 1);
    // Row 1 must give id 2. Anything left from the longer list would show here as a click on the
    // wrong room.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().value<RoomInfo *>()->id, 2);
}

void TestRoomListView::roomsFromThePicker()
{
    RoomListView list;
    QSignalSpy added(&list, &ListView::sAddRoom);
    QVariantMap rooms{{"5", QVariantMap{{"id", 5}, {"thumb_url", thumbUrl(5)}, {"file_url", "f5"}}},
                      {"9", QVariantMap{{"id", 9}, {"thumb_url", thumbUrl(9)}, {"file_url", "f9"}}}};
    // The picker's texts end in a comma. The list drops it, so "5,9," is read back as "5,9" and no
    // empty third room appears.
    list.setRoomWithId("5,9,", "five,nine,", rooms);
    QCOMPARE(list.roomIdText(), QString("5,9"));
    QCOMPARE(list.nameText(), QString("five,nine"));
    QCOMPARE(list.listModel()->rowCount(), 3);
    QCOMPARE(list.listModel()->item(1)->data(ListRole::FileUrl).toString(), QString("f9"));
    QCOMPARE(list.listModel()->item(2)->data(ListRole::Id).toInt(), ListItemId::Add);
    // Picking announces the whole choice once, not once for each room.
    QCOMPARE(added.count(), 1);
    QCOMPARE(added.first().first().toString(), QString("5,9"));
    // their thumbnails land before the next test counts its own
    QTRY_VERIFY(!list.listModel()->item(0)->icon().isNull());
    QTRY_VERIFY(!list.listModel()->item(1)->icon().isNull());
}

void TestRoomListView::roomsFromThePickerFetchTheirThumbnails()
{
    RoomListView list;
    // A red and a blue picture are mixed on purpose: two of the same colour would hide thumbnails
    // that landed on each other's items.
    QVariantMap rooms{{"5", QVariantMap{{"id", 5}, {"thumb_url", thumbUrl(5)}, {"file_url", "f5"}}},
                      {"40", QVariantMap{{"id", 40}, {"thumb_url", thumbUrl(40)}, {"file_url", "f40"}}}};
    list.setRoomWithId("5,40", "five,forty", rooms);
    ListModel *model = list.listModel();
    QCOMPARE(model->rowCount(), 3);
    // neither is cached: both are fetched, each onto its own item
    QTRY_VERIFY(!model->item(0)->icon().isNull());
    QTRY_VERIFY(!model->item(1)->icon().isNull());
    QCOMPARE(centreOf(model->item(0)->icon()), QColor(Qt::red));
    QCOMPARE(centreOf(model->item(1)->icon()), QColor(Qt::blue));
    // one fetch each
    int fetched = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        fetched += request.path == QLatin1String("/thumbs/r5.png") || request.path == QLatin1String("/thumbs/r40.png");
    // Counted by path, so a late thumbnail of some other room does not disturb the result.
    QCOMPARE(fetched, 2);
}

// A room's thumbnail is drawn at the room's own shape, not as a square
// with white bands above and below it.
void TestRoomListView::roomThumbnailsKeepTheirShape()
{
    RoomListView list;
    list.resize(800, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QVariantMap rooms{{"41", QVariantMap{{"id", 41}, {"thumb_url", thumbUrl(41)}, {"file_url", "f41"}}}};
    list.setRoomWithId("41", "forty-one", rooms);
    // The picture has to be there before the viewport is grabbed, or the cell would be drawn
    // without it.
    QTRY_VERIFY_WITH_TIMEOUT(!list.listModel()->item(0)->icon().isNull(), 20000);

    const QRect cell = list.visualRect(list.proxy()->index(0, 0));
    const QImage shown = list.viewport()->grab().toImage();
    // Starts empty and grows to the smallest rectangle around all purely green pixels in the cell.
    // It stays empty if the picture was not drawn.
    QRect picture;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (shown.pixelColor(x, y) == QColor(Qt::green))
                picture |= QRect(x, y, 1, 1);
    QVERIFY(!picture.isEmpty());
    // The thumbnail is 90 by 60, a ratio of 1.5. The tolerance leaves room for rounding when it is
    // scaled and for mixed colours at its edges.
    QVERIFY2(qAbs(double(picture.width()) / picture.height() - 1.5) < 0.1,
             qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));
    // nothing white pads the picture into a square
    const int x = picture.center().x();
    // The ratio alone would not notice white bands, as only green is measured. So the pixels two
    // above and two below the picture are looked at as well, clear of any blended edge.
    QVERIFY(shown.pixelColor(x, picture.top() - 2) != QColor(Qt::white));
    QVERIFY(shown.pixelColor(x, picture.bottom() + 2) != QColor(Qt::white));
}

void TestRoomListView::productCatalogueShowsEverythingAtOnce()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO product_catelog(id,lid,name,f_id) VALUES(7,1,'doors',0)"));
    QVERIFY(query.prepare("INSERT INTO product(id,cid,name,price,thumb_url,file_url) VALUES(?,7,?,?,?,?)"));
    // 100 products are well over the 30 rooms of a page, so a list that paged here would show
    // fewer rows and a more item.
    for (int id = 1; id <= 100; ++id) {
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("door%1").arg(id));
        query.addBindValue(id * 10);
        query.addBindValue(thumbUrl(id));
        query.addBindValue(QStringLiteral("files/p%1.jpg").arg(id));
        QVERIFY(query.exec());
    }
    ProductListView list;
    list.resize(800, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy finished(&list, &ListView::sProLoadFinished);
    list.loadProduct("7");
    // Already counted when loadProduct returns: the products are read from the local database
    // within the call.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(list.listModel()->rowCount(), 100);
    QVERIFY(!list.moreItem());
    QCOMPARE(ProductListView::productMaps().size(), 100);

    QSignalSpy clicked(&list, &ProductListView::sProclicked);
    release(&list, 41);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().at(1).toBool(), false);
    auto *info = clicked.first().first().value<ProductInfo *>();
    QCOMPARE(info, list.info());
    // Compared with the clicked item and not with a fixed id, so the test says nothing about the
    // order in which products are shown.
    const QStandardItem *item = list.listModel()->item(41);
    QCOMPARE(info->id, item->data(ListRole::Id).toString());
    QCOMPARE(info->name, item->data(ListRole::Name).toString());
    QCOMPARE(info->price, item->data(ListRole::Price).toString());
    QCOMPARE(info->fileUrl, QStringLiteral("files/p%1.jpg").arg(info->id));
}

void TestRoomListView::offLineProductsPage()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare("INSERT INTO product(id,cid,name,thumb_url,file_url) VALUES(?,4,?,?,'f')"));
    // 31 is the smallest number that needs a second page: 30 products and one left over.
    for (int id = 1; id <= 31; ++id) {
        query.addBindValue(id);
        query.addBindValue(QStringLiteral("p%1").arg(id, 2, 10, QLatin1Char('0')));
        query.addBindValue(thumbUrl(id));
        QVERIFY(query.exec());
    }
    ProductListView list;
    // Off line is set on this list itself here, while the stored setting stays false as init left
    // it.
    list.setOffline(true);
    list.resize(800, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.loadProduct("4");
    // These 31 rows are 30 products and the more item. After the click there are again 31, now all
    // products, so the count alone does not show the change.
    QCOMPARE(list.listModel()->rowCount(), 31);
    QSignalSpy clicked(&list, &ProductListView::sProclicked);
    release(&list, 30);
    QCOMPARE(list.listModel()->rowCount(), 31);
    QVERIFY(!list.moreItem());
    // The last row is now product 31 where the more item stood. The click only turned the page,
    // and so no product click may be reported.
    QCOMPARE(list.listModel()->item(30)->data(ListRole::Id).toInt(), 31);
    QCOMPARE(clicked.count(), 0);
}

// The price handed on with a click is the amount itself in plain decimals,
// never a double's "1e+12"; text that is no amount goes on as it is.
void TestRoomListView::aClickedProductKeepsItsPriceWhole_data()
{
    // Put into the JSON as it stands, so a row can tell 2500000.0 from 2500000. The row that is
    // text has to bring its own quotes.
    QTest::addColumn<QString>("price"); // as the reply spells it
    QTest::addColumn<QString>("handed");
    QTest::newRow("a million million") << "1000000000000.0" << "1000000000000";
    QTest::newRow("two and a half million") << "2500000.0" << "2500000";
    QTest::newRow("ten million and cents") << "12345678.5" << "12345678.5";
    QTest::newRow("whole") << "99" << "99";
    QTest::newRow("no amount") << "\"1,200元\"" << "1,200元";
}

void TestRoomListView::aClickedProductKeepsItsPriceWhole()
{
    QFETCH(QString, price);
    QFETCH(QString, handed);
    ProductListView list;
    list.resize(800, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Filled straight from a reply's text, without a request. The empty thumbnail address leaves
    // nothing to fetch, so the price is all this test depends on.
    list.fillProducts(QStringLiteral(R"({"product":[{"id":1,"name":"table","price":%1,"thumb_url":"","file_url":"f"}]})")
                              .arg(price));
    QCOMPARE(list.listModel()->rowCount(), 1);
    QSignalSpy clicked(&list, &ProductListView::sProclicked);
    release(&list, 0);
    QCOMPARE(clicked.count(), 1);
    // Read from the info object after the click, as that is what the receiver of the signal gets
    // to see.
    QCOMPARE(list.info()->price, handed);
}

VOMIX_TEST_MAIN(TestRoomListView)
#include "tst_roomlistview.moc"
