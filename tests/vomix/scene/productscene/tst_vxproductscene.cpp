/*
 * Drives a product scene the way its page would and checks what each call leaves behind. A fake
 * maker service stands in for the network and a separate database holds the room rows; both are
 * set up once, while init() gives each test a new host widget, scene and door. The tests call the
 * scene's methods directly, then read its state or count its signals. Rooms come either from a
 * list row that carries its areas and a local picture, or from a map whose areas are in the
 * database and whose picture is fetched. For fetched pictures the service can hold back its reply,
 * so a test can look at the scene in the middle of a download.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "downloadmanager.h"
#include "editdlg.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vxbomitem.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxgraphicspixmapitem.h"
#include "vxgraphicstextitem.h"
#include "scenefixture.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxroomareaitem.h"
#include "vxroomitem.h"

#include <QDir>
#include <QDialog>
#include <QFile>
#include <QGraphicsView>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The product page's scene: the active product, the two modes, description
// editing, rooms picked from the list or by map (with the room picture
// downloaded), the room editor, and the watermark map.
class TestVXProductScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around each data row as well as around each plain test,
    // so the rows of the watermark and warning tests also start with a fresh scene.
    void init();
    void cleanup();

    void newSceneShowsNothing();
    void activeProductIsTheProductItem();
    void modesNeedTheirItems();
    void descriptionEditingTogglesAndSaves();
    void materialsAreGroupedLeftToRight();
    void roomRowPutsTheRoomBehindTheProduct();
    void roomByMapDownloadsItsPictureAndWiresOnce();
    void unrelatedDownloadChangesNothing();
    void lateRoomDownloadLeavesTheNewerRoom();
    void roomWithoutPictureWarnsOverTheView_data();
    void roomWithoutPictureWarnsOverTheView();
    void editorOpensOnceAndItsSaveReloads();
    void editorBelongsToTheSceneWindow();
    void watermarkTakesItsText_data();
    void watermarkTakesItsText();

private:
    static void exec(const QString &statement);
    static QString writePicture(const QString &name, int w, int h, const QColor &colour);
    static QVariantList twoAreas();
    static int pressArea(VXRoomAreaItem *area, QSignalSpy &spy);
    QModelIndex roomRow(const QString &id, const QString &path);

    FakeMakerService *m_service = nullptr;
    // Owns the scene, which in turn owns the product and the other items added to it; cleanup()
    // therefore deletes the host alone, and the two raw pointers below are valid only as long as
    // it lives.
    QWidget *m_host = nullptr;
    VXProductScene *m_scene = nullptr;
    VXProductItem *m_product = nullptr;
    // Outlives the scenes. Indexes handed out by roomRow() point into it and stay good until
    // init() clears it for the next test.
    QStandardItemModel m_rooms;
};

// Order matters here: the service must exist before its url() can be given to the network
// instances, and the database name is set before getDataBase() is asked for, so that the tables
// are created where the tests later look for them.
void TestVXProductScene::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-productscene");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
    VDataBase::getInstance()->setName("productscene");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestVXProductScene::init()
{
    // The tests insert rooms and areas under fixed ids and compare exact area counts, so rows left
    // by an earlier test must not remain.
    exec("DELETE FROM room");
    exec("DELETE FROM room_area");
    m_rooms.clear();
    // The page's view is the scene's parent; the notice sits over it.
    m_host = new QWidget;
    m_host->resize(800, 400);
    m_scene = new VXProductScene(m_host);
    m_scene->setSceneRect(0, 0, 800, 400);
    m_product = SceneFixture::addDoor(m_scene, SceneFixture::redDoorPicture());
}

void TestVXProductScene::cleanup()
{
    delete m_host;
    m_host = nullptr;
    m_scene = nullptr;
    // A room editor is a top-level window, and one still open would be counted by
    // editorOpensOnceAndItsSaveReloads(). topLevelWidgets() returns a list of its own, so deleting
    // a window does not disturb the list being walked.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<EditDlg *>(widget))
            delete widget;
    }
}

// A failed statement is reported with its text as a test failure. By default QVERIFY2 returns only
// from this helper, so the calling test still runs on to its next line.
void TestVXProductScene::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

// Returns the path even when the file could not be opened; the failure then shows in the caller's
// checks of the room picture. The QFile is destroyed on return, so the bytes are written out
// before the path reaches the scene.
QString TestVXProductScene::writePicture(const QString &name, int w, int h, const QColor &colour)
{
    const QString path = QDir(qEnvironmentVariable("VOMIX_HOME")).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(w, h, colour));
    return path;
}

// Each area is four x,y corners parted by semicolons, with a t after the last. The first spans x
// 0.1 to 0.3 and the second 0.5 to 0.9, so they do not overlap.
QVariantList TestVXProductScene::twoAreas()
{
    return {QVariantMap({{"select_area", "0.1,0.1;0.3,0.1;0.3,0.9;0.1,0.9t"}, {"area_type", "normal"}, {"door_count", 1}}),
            QVariantMap({{"select_area", "0.5,0.1;0.9,0.1;0.9,0.9;0.5,0.9t"}, {"area_type", "normal"}, {"door_count", 2}})};
}

// Sends a left press straight to the area, with no view and no lookup by position. The spy is
// emptied first and the event is delivered before sendEvent() returns, so the result counts the
// signals of this one press: 1 when the area is connected once, 2 if it were connected twice.
int TestVXProductScene::pressArea(VXRoomAreaItem *area, QSignalSpy &spy)
{
    spy.clear();
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    area->scene()->sendEvent(area, &press);
    return spy.count();
}

// Appends a list row in the form the scene reads: the id under Qt::UserRole (256), the picture
// path under 260 and the areas under 261. Nothing is written to the database, so a room picked
// this way gets its areas from the row alone.
QModelIndex TestVXProductScene::roomRow(const QString &id, const QString &path)
{
    auto *row = new QStandardItem(QStringLiteral("room ") + id);
    row->setData(id, Qt::UserRole);
    row->setData(path, 260);
    row->setData(twoAreas(), 261);
    m_rooms.appendRow(row);
    return row->index();
}

void TestVXProductScene::newSceneShowsNothing()
{
    VXProductScene scene;
    // Mode 1 is the product mode and 0 the room mode. A scene starts in 1 even though it has no
    // product yet.
    QCOMPARE(scene.mode(), 1);
    QVERIFY(!scene.productItem());
    QVERIFY(!scene.roomItem());
    QVERIFY(scene.bomItems().isEmpty());
    QVERIFY(scene.roomAreaItems().isEmpty());
    QVERIFY(!scene.productDescriptionEditStatus());
}

void TestVXProductScene::activeProductIsTheProductItem()
{
    auto *other = new VXProductItem;
    m_scene->addItem(other);
    // Adding a second product does not make it the current one; the door from init() stays until
    // activeProductItem() names another.
    QCOMPARE(m_scene->productItem(), m_product);
    // The false returned here is no refusal: the next check shows that the switch has taken place.
    QCOMPARE(m_scene->activeProductItem(other), false);
    QCOMPARE(m_scene->productItem(), other);
    QVERIFY(!m_product->isActive());
}

// The two modes treat a missing item differently. Room mode is entered even without a room, with
// only a debug message, while product mode is refused without a product and the mode stays as it
// was.
void TestVXProductScene::modesNeedTheirItems()
{
    VXProductScene empty;
    auto *text = new VXGraphicsTextItem;
    empty.addItem(text);
    empty.enterProductMode();
    QCOMPARE(empty.mode(), 1);
    // Has to be announced before the call that logs it. It also acts as a check, since Qt Test
    // fails the test when an announced message never arrives.
    QTest::ignoreMessage(QtDebugMsg, "[VXProductScene::enterRoomMode] RoomItem does not exist!");
    empty.enterRoomMode();
    QCOMPARE(empty.mode(), 0);
    QVERIFY(text->isVisible());
    empty.enterProductMode(); // still no product: stays in room mode
    QCOMPARE(empty.mode(), 0);

    m_scene->showTipLabel(true);
    // isHidden() tells whether the label itself was hidden. isVisible() would also need its
    // parents to be on screen, and the host is never shown in this test.
    QVERIFY(m_scene->tipLabel()->isHidden() == false);
    // Room mode and the visible label are set up first so that the checks after clear() see real
    // changes, from 0 back to 1 and from shown to hidden. The items go too, so m_product must not
    // be used after that call.
    m_scene->enterRoomMode();
    m_scene->clear();
    QCOMPARE(m_scene->mode(), 1);
    QVERIFY(m_scene->tipLabel()->isHidden());
    QVERIFY(m_scene->items().isEmpty());
}

void TestVXProductScene::descriptionEditingTogglesAndSaves()
{
    auto *picture = new VXGraphicsPixmapItem;
    auto *text = new VXGraphicsTextItem;
    m_scene->addItem(picture);
    m_scene->addItem(text);
    QSignalSpy saved(m_scene, &VXProductScene::productDescriptionSave);

    // The same call starts and ends editing. The first one makes both description items movable
    // and saves nothing.
    m_scene->descriptionClicked();
    QVERIFY(m_scene->productDescriptionEditStatus());
    QVERIFY(picture->isMovable() && text->isMovable());
    QCOMPARE(saved.count(), 0);

    // Ending the editing locks both items again and emits the save, once. The text item must still
    // be able to take the focus afterwards.
    m_scene->descriptionClicked();
    QVERIFY(!picture->isMovable() && !text->isMovable());
    QVERIFY(text->flags() & QGraphicsItem::ItemIsFocusable);
    QCOMPARE(saved.count(), 1);
}

void TestVXProductScene::materialsAreGroupedLeftToRight()
{
    // Builds the data of an area 0.2 wide and 0.5 high from its left edge: 0.3 gives
    // "0.3,0;0.5,0;0.5,0.5;0.3,0.5;t".
    auto area = [](const QString &name, double left) {
        const QString x1 = QString::number(left);
        const QString x2 = QString::number(left + 0.2);
        return QVariantMap{{"id", "a"}, {"name", name}, {"select_area", x1 + ",0;" + x2 + ",0;" + x2 + ",0.5;" + x1 + ",0.5;t"},
                           {"default_bid", "0"}, {"bids", ""}, {"priority", 1}, {"type", 0}, {"ellipse", 0}};
    };
    // The rightmost door is made first, so a grouping that merely kept the order of creation would
    // not pass.
    auto *right = new VXBomItem(area("doors", 0.3), m_product);
    auto *first = new VXBomItem(area("doors", 0.1), m_product);
    auto *second = new VXBomItem(area("doors", 0.1), m_product);
    auto *glass = new VXBomItem(area("glass", 0.5), m_product);

    const QMap<QString, QList<VXBomItem *>> groups = m_scene->bomItemsByName();
    // QMap keeps its keys sorted, which makes the order of the two names certain.
    QCOMPARE(groups.keys(), QStringList({"doors", "glass"}));
    // Equal left edges: the one met later in the lookup (from the top) goes in front.
    const QList<VXBomItem *> lookup = m_scene->bomItems();
    VXBomItem *front = lookup.indexOf(first) > lookup.indexOf(second) ? first : second;
    VXBomItem *behind = front == first ? second : first;
    // The index is the place within the name's own group: the doors get 0, 1 and 2 from left to
    // right, and the glass starts again at 0.
    QCOMPARE(groups.value("doors"), QList<VXBomItem *>({front, behind, right}));
    QCOMPARE(front->index(), 0);
    QCOMPARE(behind->index(), 1);
    QCOMPARE(right->index(), 2);
    QCOMPARE(glass->index(), 0);
}

void TestVXProductScene::roomRowPutsTheRoomBehindTheProduct()
{
    auto *description = new VXGraphicsPixmapItem;
    m_scene->addItem(description);
    // The 400 x 200 picture has bounds of 401 x 201 with the margin, so the position checked below
    // is (800 - 401) / 2 = 199.5 and (400 - 201) / 2 = 99.5.
    const QModelIndex row = roomRow("8", writePicture("room8.png", 400, 200, Qt::darkGreen));
    QSignalSpy clicked(m_scene, &VXProductScene::roomAreaItemClicked);

    m_scene->roomClicked(row);
    m_scene->roomClicked(row); // picked again: rebuilt, still wired once
    VXRoomItem *room = m_scene->roomItem();
    QVERIFY(room);
    QCOMPARE(room->roomId(), QString("8"));
    QCOMPARE(room->pixmap().size(), QSize(400, 200));
    QCOMPARE(m_scene->mode(), 0);
    QCOMPARE(m_scene->currentRoomIndex(), row);
    QVERIFY(room->isVisible());
    QVERIFY(!m_product->isVisible());
    QVERIFY(!description->isVisible());
    // centred in the 800 x 400 scene by its bounds, a selectable item's half-pixel margin included
    QCOMPARE(room->pos(), QPointF(199.5, 99.5));

    const QList<VXRoomAreaItem *> areas = room->areaItems();
    QCOMPARE(areas.size(), 2);
    QCOMPARE(m_scene->roomAreaItems().size(), 2);
    // The row was clicked twice, so a connection left over or made again would show here as two
    // signals for one press. The signal must carry the area's product id.
    for (VXRoomAreaItem *area : areas) {
        QCOMPARE(area->productId, 17);
        QCOMPARE(pressArea(area, clicked), 1);
        QCOMPARE(clicked.first().first().toInt(), 17);
    }
    // Looked at before the event loop runs again: the notice is still up after both clicks and
    // goes only when the waiting check below lets the render end arrive.
    QVERIFY(m_scene->tipLabel()->isHidden() == false);
    QTRY_VERIFY(m_scene->tipLabel()->isHidden()); // the room's render end

    // Going back hides the room instead of removing it, and brings back the description along with
    // the product.
    m_scene->enterProductMode();
    QVERIFY(m_product->isVisible() && description->isVisible());
    QVERIFY(!room->isVisible());
}

void TestVXProductScene::roomByMapDownloadsItsPictureAndWiresOnce()
{
    const QString address = m_service->url("/rooms/r7.png");
    // The map given to roomClicked() holds only the id and the address, so the outline, the mask
    // and the area checked later must come from these two rows.
    exec(QString("INSERT INTO room(id,name,select_area,shelter_area,file_url) "
                 "VALUES(7,'hall','0.1,0.1;0.9,0.1;0.9,0.9;0.1,0.9t','0.2,0.2;0.4,0.2;0.4,0.4t','%1')").arg(address));
    exec("INSERT INTO room_area(id,rid,select_area,door_count) VALUES(71,7,'0.1,0.1;0.3,0.1;0.3,0.5;0.1,0.5t',1)");
    // An unfinished file: there, but no picture yet.
    const QString local = PhotoManager::cachePathForUrl(address);
    // Placed exactly where the cache keeps the picture for this address, so a test for the file's
    // mere existence would take it for a finished download and never ask the service.
    QFile broken(local);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not yet");
    broken.close();

    FakeMakerService::Reply reply;
    reply.body = VomixTest::encodedPicture(400, 200, Qt::darkGreen);
    reply.contentType = "image/png";
    // Keeps the reply back until releaseAll(). It must be registered before the click, or the
    // request could be answered before the state in between has been checked.
    reply.held = true;
    m_service->onPath("/rooms/", reply);

    QSignalSpy clicked(m_scene, &VXProductScene::roomAreaItemClicked);
    m_scene->roomClicked(QVariantMap({{"id", "7"}, {"file_url", address}}));
    // Once the request has reached the service, the scene is in its waiting state: the notice says
    // that the picture is being downloaded, the mode is still 1, and the room item exists but has
    // no areas.
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_scene->tipLabel()->text(), QString("图片正在下载中"));
    QVERIFY(m_scene->tipLabel()->isHidden() == false);
    QCOMPARE(m_scene->mode(), 1);
    QVERIFY(m_scene->roomItem());
    QVERIFY(m_scene->roomItem()->areaItems().isEmpty());

    QVERIFY(m_service->releaseAll() == 1);
    // The switch to room mode comes with the arrival of the picture, through the event loop, hence
    // the waiting checks from here on.
    QTRY_COMPARE(m_scene->mode(), 0);
    VXRoomItem *room = m_scene->roomItem();
    // the area row, the room's outline, one mask
    QTRY_COMPARE(room->areaItems().size(), 3);
    QCOMPARE(room->pixmap().toImage().pixel(10, 10), QColor(Qt::darkGreen).rgb());
    QTRY_VERIFY(m_scene->tipLabel()->isHidden());
    // the download has ended and its completion has run by now
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
    QCoreApplication::processEvents();
    // By now a second completion for the same picture would have run as well; if it connected the
    // areas again, a press would count more than one signal.
    for (VXRoomAreaItem *area : room->areaItems()) {
        QCOMPARE(area->productId, 17);
        QCOMPARE(pressArea(area, clicked), 1);
    }
}

void TestVXProductScene::lateRoomDownloadLeavesTheNewerRoom()
{
    const QString address = m_service->url("/rooms/r6.png");
    exec(QString("INSERT INTO room(id,name,select_area,shelter_area,file_url) "
                 "VALUES(6,'porch','0.1,0.1;0.9,0.1;0.9,0.9;0.1,0.9t','','%1')").arg(address));
    exec("INSERT INTO room_area(id,rid,select_area,door_count) VALUES(61,6,'0.1,0.1;0.3,0.1;0.3,0.5;0.1,0.5t',1)");
    // The same unreadable file as in the test above forces a real download. It also gives the
    // later check something to wait for, as it only reads as 400 wide once the picture has
    // replaced it.
    const QString local = PhotoManager::cachePathForUrl(address);
    QFile broken(local);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not yet");
    broken.close();
    FakeMakerService::Reply reply;
    reply.body = VomixTest::encodedPicture(400, 200, Qt::darkGreen);
    reply.contentType = "image/png";
    reply.held = true;
    m_service->onPath("/rooms/", reply);

    m_scene->roomClicked(QVariantMap({{"id", "6"}, {"file_url", address}}));
    QVERIFY(m_service->waitForHeld(1));
    // another room is chosen while the first one's picture still comes
    m_scene->roomClicked(roomRow("8", writePicture("room8c.png", 400, 200, Qt::darkRed)));
    VXRoomItem *room = m_scene->roomItem();
    QCOMPARE(room->roomId(), QString("8"));
    QTRY_VERIFY(m_scene->tipLabel()->isHidden());
    const QList<VXRoomAreaItem *> areas = room->areaItems();
    // A pixmap's cacheKey() changes when the pixmap is replaced or altered, and rebuilt areas
    // would be other pointers. Together with the list above it shows whether a late completion
    // touched the room.
    const qint64 picture = room->pixmap().cacheKey();

    // The same download as another scene's (or the manager's) completion.
    emit DownloadManager::getInstance()->downloadFinishedWithData(
            QVariantMap({{"fileUrl", m_service->url("/rooms/r8.png")}, {"list", QVariantList{}}}));
    // The count of 1 also shows that room 8 made no request of its own.
    QCOMPARE(m_service->releaseAll(), 1);
    QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
    QVERIFY(QTest::qWaitFor([&] { return QImage(local).width() == 400; }));
    // the completions are queued to this thread: a marker queued now runs after them
    bool marker = false;
    QMetaObject::invokeMethod(this, [&marker] { marker = true; }, Qt::QueuedConnection);
    QTRY_VERIFY(marker);
    QCOMPARE(m_scene->roomItem(), room);
    QCOMPARE(room->roomId(), QString("8"));
    QCOMPARE(room->pixmap().cacheKey(), picture);
    QCOMPARE(room->areaItems(), areas);
    QCOMPARE(m_scene->mode(), 0);
}

void TestVXProductScene::unrelatedDownloadChangesNothing()
{
    const QModelIndex row = roomRow("8", writePicture("room8b.png", 400, 200, Qt::darkGreen));
    m_scene->roomClicked(row);
    VXRoomItem *room = m_scene->roomItem();
    const QList<VXRoomAreaItem *> before = room->areaItems();
    const qint64 picture = room->pixmap().cacheKey();
    // Product mode is entered on purpose: a completion wrongly taken for this room's picture would
    // turn the mode back to 0, which the last check would catch.
    m_scene->enterProductMode();

    // The first value is a map without the fileUrl key used in the test above, the second is not a
    // map at all. Both must be passed over.
    emit DownloadManager::getInstance()->downloadFinishedWithData(QVariantMap({{"url", "http://elsewhere/a.png"}}));
    emit DownloadManager::getInstance()->downloadFinishedWithData(QVariant("plain"));
    QCOMPARE(room->areaItems(), before);
    QCOMPARE(room->pixmap().cacheKey(), picture);
    QCOMPARE(m_scene->mode(), 1);
}

void TestVXProductScene::editorOpensOnceAndItsSaveReloads()
{
    exec("INSERT INTO room(id,name,select_area) VALUES(8,'study','0.1,0.1;0.9,0.1;0.9,0.9;0.1,0.9t')");
    m_scene->editRoom(); // no room yet: nothing
    QVERIFY(!m_scene->roomEditor());

    m_scene->roomClicked(roomRow("8", writePicture("room8c.png", 400, 200, Qt::darkGreen)));
    QCOMPARE(m_scene->roomItem()->areaItems().size(), 2);
    m_scene->editRoom();
    EditDlg *editor = m_scene->roomEditor();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    m_scene->editRoom();
    QCOMPARE(m_scene->roomEditor(), editor);
    int editors = 0;
    // The unchanged pointer alone would not reveal a second window opened beside the first, so the
    // windows themselves are counted.
    for (QWidget *widget : QApplication::topLevelWidgets())
        editors += qobject_cast<EditDlg *>(widget) ? 1 : 0;
    QCOMPARE(editors, 1);

    // Stored while the editor is open, as a save would do. The list row gave the room two areas,
    // so the three expected after regionChange() can only come from the database.
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(81,8,'0.1,0.1;0.3,0.1;0.3,0.5;0.1,0.5t')");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(82,8,'0.4,0.1;0.6,0.1;0.6,0.5;0.4,0.5t')");
    exec("INSERT INTO room_area(id,rid,select_area) VALUES(83,8,'0.7,0.1;0.9,0.1;0.9,0.5;0.7,0.5t')");
    QSignalSpy changed(m_scene, &VXProductScene::sRoomAreaChanged);
    emit editor->regionChange();
    QCOMPARE(m_scene->roomItem()->areaItems().size(), 3);
    // The scene passes the editor's signal on through its own signal of the same name, once.
    emit editor->sRoomAreaChanged(8);
    QCOMPARE(changed.count(), 1);
}

// The room editor is a window of its own over the window that shows the
// scene: kept above it, and gone with it.
void TestVXProductScene::editorBelongsToTheSceneWindow()
{
    exec("INSERT INTO room(id,name,select_area) VALUES(9,'hall','0.1,0.1;0.9,0.1;0.9,0.9;0.1,0.9t')");
    auto *window = new QWidget;
    // The view belongs to the window, but the scene still belongs to m_host. Deleting the window
    // therefore leaves the scene alive for the last check.
    new QGraphicsView(m_scene, window);
    m_scene->roomClicked(roomRow("9", writePicture("room9.png", 400, 200, Qt::darkCyan)));
    m_scene->editRoom();
    // A QPointer turns null when its object is destroyed, so the test can see the editor go
    // without touching a dead pointer.
    QPointer<EditDlg> editor = m_scene->roomEditor();
    QVERIFY(editor);
    QVERIFY(editor->isWindow());
    QVERIFY(editor->parentWidget());
    QCOMPARE(editor->parentWidget()->window(), window);
    QCOMPARE(editor->size(), QGuiApplication::primaryScreen()->availableGeometry().size());
    delete window;
    QVERIFY(editor.isNull());
    QCOMPARE(m_scene->roomEditor(), nullptr);
}

void TestVXProductScene::watermarkTakesItsText_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QColor>("color");

    // With type 1 the text comes from a brand: default_brand for user type 0, the first piece of
    // the comma-separated brand for user type 1. With type 0 the stored content is used.
    const QVariantMap byBrand({{"using", 1}, {"type", 1}, {"located", 1}, {"transparent", 50},
                               {"font_size", 20}, {"font_color", "255,0,0"}});
    QVariantMap ownText = byBrand;
    ownText.insert("type", 0);
    ownText.insert("content", "Brand text");
    QVariantMap emptyText = ownText;
    emptyText.insert("content", "");
    emptyText.insert("font_color", "1,2");
    // A colour needs exactly three numbers. Four here, or the two in emptyText, give an invalid
    // QColor.
    QVariantMap fourColours = byBrand;
    fourColours.insert("font_color", "1,2,3,4");

    QTest::newRow("factory brand") << byBrand << 0 << "" << "Factory" << QColor(255, 0, 0);
    QTest::newRow("dealer, first brand") << byBrand << 1 << "North,South" << "North" << QColor(255, 0, 0);
    // The first piece of ",South" is empty. The scene does not move on to South but uses the fixed
    // default text, as it does for an empty content.
    QTest::newRow("dealer, no first brand") << fourColours << 1 << ",South" << "水印内容" << QColor();
    QTest::newRow("own text") << ownText << 1 << "North" << "Brand text" << QColor(255, 0, 0);
    QTest::newRow("own text empty") << emptyText << 0 << "" << "水印内容" << QColor();
    QTest::newRow("nothing stored") << QVariantMap() << 0 << "" << "水印内容" << QColor();
}

void TestVXProductScene::watermarkTakesItsText()
{
    QFETCH(QVariantMap, stored);
    QFETCH(int, userType);
    QFETCH(QString, brand);
    QFETCH(QString, content);
    QFETCH(QColor, color);

    VSetting settings;
    // Settings last from one data row to the next, so the row with nothing stored has to remove
    // the key instead of just not writing it.
    if (stored.isEmpty())
        settings.remove("watermark");
    else
        settings.setValue("watermark", stored);
    settings.setValue("user_type", userType);
    settings.setValue("brand", brand);
    settings.setValue("default_brand", "Factory");

    QSignalSpy loaded(m_scene, &VXProductScene::loadWaterMarkFinished);
    // The signal is emitted within the call, so it is counted without waiting, and it carries the
    // same map that watermarkMap() returns afterwards.
    m_scene->loadWaterMark();
    QCOMPARE(loaded.count(), 1);
    const QVariantMap map = loaded.first().first().toMap();
    QCOMPARE(map, m_scene->watermarkMap());
    QCOMPARE(map.value("content").toString(), content);
    QCOMPARE(map.value("font_family").toString(), QString("微软雅黑"));
    QCOMPARE(map.value("color").value<QColor>(), color);
    // These two are passed through unchanged. When nothing is stored, both sides are invalid
    // variants and compare equal.
    QCOMPARE(map.value("located"), stored.value("located"));
    QCOMPARE(map.value("transparent"), stored.value("transparent"));
}

// A room whose picture is not in yet: the page says so over the window its
// view lies in, and its render notice goes.
void TestVXProductScene::roomWithoutPictureWarnsOverTheView_data()
{
    QTest::addColumn<bool>("byMap");
    QTest::newRow("list row") << false;
    QTest::newRow("map") << true;
}

void TestVXProductScene::roomWithoutPictureWarnsOverTheView()
{
    QFETCH(bool, byMap);
    QWidget window;
    // The view lies in a window other than m_host, the scene's parent, so the test can tell which
    // of the two the message box is placed over.
    auto *view = new QGraphicsView(m_scene, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DialogAnswerer answerer;
    QWidget *over = nullptr;
    // Set up before the click because pending() is read as soon as roomClicked() returns: the box
    // has to open and be answered within that call. A box without a parent leaves the pointer
    // null, and the comparison with the view's window fails.
    answerer.answerNext([&over](QWidget *box) {
        over = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        static_cast<QDialog *>(box)->accept();
    });
    if (byMap) {
        // Unlike in the download test above, the room table has no row 7 here, since init()
        // emptied it.
        m_scene->roomClicked(QVariantMap({{"id", "7"}, {"file_url", m_service->url("/rooms/never.png")}}));
    } else {
        const QString missing = QDir(qEnvironmentVariable("VOMIX_HOME")).filePath("never.png");
        m_scene->roomClicked(roomRow("8", missing));
    }
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains("场景图片正在下载，请稍后"));
    QCOMPARE(over, view->window());
    QVERIFY(m_scene->tipLabel()->isHidden());
}

VOMIX_TEST_MAIN(TestVXProductScene)
#include "tst_vxproductscene.moc"
