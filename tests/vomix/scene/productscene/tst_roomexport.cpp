/*
 * Drives a product scene through its two exports of the room picture and checks the files, dialogs
 * and requests that come out. The fake maker service and the fake object store are set up once and
 * shared; the scene, its view, one door and the picture folder are new for each test. A test sets
 * the service's replies and queues the dialog answers first, then shows a room and exports it,
 * since the export runs its dialogs and page requests before it returns. The upload runs on a
 * thread shared by the tests, so its result is waited for instead of read at once.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "scenefixture.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxroomareaitem.h"
#include "vxroomitem.h"
#include "tiplabel.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QUrl>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// Keeping the room picture of the product scene: as a file in a chosen
// folder, or as a new album page with hot spots and an uploaded picture.
class TestRoomExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void snapshotShowsTheRoom();
    void folderExportWritesTheRoomPicture();
    void folderThatTakesNothingSaysSo();
    void cancelledFolderWritesNothing();
    void roomIdCannotLeaveTheFolder();
    void hotSpotsAreFractionsOfThePicture_data();
    void hotSpotsAreFractionsOfThePicture();
    void albumExportAddsPageHotSpotsAndUpload();
    void albumPictureIsCappedAndThumbnailed();
    void refusedPageSendsNoHotSpots_data();
    void refusedPageSendsNoHotSpots();
    void refusedHotSpotsStillUploadThePicture();

private:
    QString writePicture(const QString &name, int w, int h, const QColor &colour);
    void showRoom(const QString &id, const QString &picture, const QVariantList &areas);
    void exportToAlbum(const QString &albumId);
    QList<FakeMakerService::Request> requestsFor(const QString &command) const;

    FakeMakerService *m_service = nullptr;
    // Has no parent, so cleanupTestCase() deletes it; the service is a child of the test object
    // and needs no delete.
    FakeObjectStore *m_store = nullptr;
    QTemporaryDir *m_pictures = nullptr;
    // Parent of the scene and the view: deleting it is all that cleanup() does to take both away.
    QWidget *m_host = nullptr;
    QGraphicsView *m_view = nullptr;
    VXProductScene *m_scene = nullptr;
    VXProductItem *m_product = nullptr;
    // Holds the rows whose indexes are handed to the scene, so it has to outlive the click made on
    // them.
    QStandardItemModel m_rooms;
};

void TestRoomExport::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("folder_name", "acme");
    // Picture host and upload endpoint are the same local store, so what an upload puts there can
    // be looked up by its address.
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    settings.setValue("session_id", "sess-roomexport");
    // The three instances share one fake server but use different paths, so the path of a logged
    // request tells which instance sent it.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
    VNetwork::getInstance("album")->setServerUrl(m_service->url("/album/index.php?"));
    // The name is set before the database is asked for; the tables then go into the database that
    // getDataBase() returns.
    VDataBase::getInstance()->setName("roomexport");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestRoomExport::cleanupTestCase()
{
    // The uploads talk to the store, so they are cancelled and the thread is waited for before the
    // store is deleted.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
    delete m_store;
}

void TestRoomExport::init()
{
    m_pictures = new QTemporaryDir;
    m_rooms.clear();
    // Replies left from another test would answer this one, and old requests would spoil the exact
    // counts that the tests compare.
    m_service->clearReplies();
    m_service->clearRequests();
    m_host = new QWidget;
    m_scene = new VXProductScene(m_host);
    m_scene->setSceneRect(0, 0, 800, 400);
    m_view = new QGraphicsView(m_scene, m_host);
    m_view->resize(800, 400);
    // No test here sets the 17 that the album tests expect as hot spot pid and as temporary file
    // name; it comes with this door.
    m_product = SceneFixture::addDoor(m_scene, SceneFixture::redDoorPicture());
}

void TestRoomExport::cleanup()
{
    // Takes the scene and the view with it. The folder with the room pictures is removed only
    // after the scene that shows them is gone.
    delete m_host;
    m_host = nullptr;
    m_scene = nullptr;
    delete m_pictures;
    m_pictures = nullptr;
}

// The file is closed when the function returns, so the picture is complete on disk before a caller
// uses the path. The path comes back even if the file could not be opened.
QString TestRoomExport::writePicture(const QString &name, int w, int h, const QColor &colour)
{
    const QString path = m_pictures->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(VomixTest::encodedPicture(w, h, colour));
    return path;
}

// Puts the room into the model as a list row and passes its index to roomClicked(), as a click in
// a room list would. The room item is there when that call returns, but its areas are drawn later,
// hence the wait. A failed check leaves only this helper, not the test that called it.
void TestRoomExport::showRoom(const QString &id, const QString &picture, const QVariantList &areas)
{
    auto *row = new QStandardItem(QStringLiteral("room ") + id);
    row->setData(id, Qt::UserRole);
    // 260 and 261 lie above Qt::UserRole, which is 256, so they do not clash with the roles Qt
    // uses itself.
    row->setData(picture, 260);
    row->setData(areas, 261);
    m_rooms.appendRow(row);
    // An item has a valid index only once it is in a model, so the row is appended first.
    m_scene->roomClicked(row->index());
    QVERIFY(m_scene->roomItem());
    if (!areas.isEmpty())
        QTRY_VERIFY(m_scene->tipLabel()->isHidden()); // the areas are rendered
}

// The album id travels as the action's data, so the slot has to be reached through a triggered
// action and not by a plain call. Sender and scene live in the same thread, so the slot has
// finished when trigger() returns and the action may stand on the stack.
void TestRoomExport::exportToAlbum(const QString &albumId)
{
    QAction action;
    action.setData(albumId);
    connect(&action, &QAction::triggered, m_scene, &VXProductScene::exportRoomItemToAlbum);
    action.trigger();
}

// Picks the matching requests out of the log in the order they are kept there. The log is read
// afresh at each call, which lets QTRY_COMPARE repeat the call until a late request turns up.
QList<FakeMakerService::Request> TestRoomExport::requestsFor(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == command)
            found << request;
    }
    return found;
}

void TestRoomExport::snapshotShowsTheRoom()
{
    // With no view and no product either, the scene must give a null image and not fail.
    QVERIFY(VXProductScene().renderRoomSnapshot().isNull());
    QVERIFY(m_scene->renderRoomSnapshot().isNull()); // no room yet
    showRoom("8", writePicture("room8.png", 400, 200, Qt::darkGreen), {});
    const QImage snapshot = m_scene->renderRoomSnapshot();
    // The snapshot has the size of the room picture, not the 800 by 400 of the view.
    QCOMPARE(snapshot.size(), QSize(400, 200));
    // the room sits at half a pixel in the view: allow one pixel at the edge
    QCOMPARE(snapshot.pixelColor(1, 1), QColor(Qt::darkGreen));
    QCOMPARE(snapshot.pixelColor(200, 100), QColor(Qt::darkGreen));
    // The last pixel is (399, 199), so this one is two pixels inside the far corner.
    QCOMPARE(snapshot.pixelColor(397, 197), QColor(Qt::darkGreen));
}

void TestRoomExport::folderExportWritesTheRoomPicture()
{
    showRoom("8", writePicture("room8.png", 400, 200, Qt::darkGreen), {});
    QTemporaryDir target;
    VomixTest::DialogAnswerer answerer;
    // The answers are used in the order they are queued: first the folder dialog, then the notice.
    // A pending count of 0 afterwards shows that both dialogs came up.
    answerer.chooseFileNext(target.path());
    answerer.acceptNext();
    m_scene->exportRoomItemToDesktop();
    QCOMPARE(answerer.pending(), 0);
    const QImage written(target.filePath("8.jpg"));
    QCOMPARE(written.size(), QSize(400, 200));
    const QColor middle = written.pixelColor(200, 100);
    // JPEG does not keep colours exactly. The green of Qt::darkGreen is 128, so 121 to 135 passes.
    QVERIFY2(qAbs(middle.green() - QColor(Qt::darkGreen).green()) < 8, qPrintable(middle.name()));
    QVERIFY(middle.red() < 8);
    // the notice names the folder and the file written
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.lastSeen().objectName, QString("exportNotice"));
    QVERIFY2(answerer.lastSeen().texts.contains(
                     QString("已导出到：\n%1").arg(QDir::toNativeSeparators(QFileInfo(target.filePath("8.jpg")).absoluteFilePath()))),
             qPrintable(answerer.lastSeen().texts.join('|')));
}

void TestRoomExport::folderThatTakesNothingSaysSo()
{
    showRoom("8", writePicture("room8.png", 400, 200, Qt::darkGreen), {});
    QTemporaryDir target;
    // a folder in the file's place: the picture cannot be written
    QVERIFY(QDir(target.path()).mkdir("8.jpg"));
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(target.path());
    answerer.acceptNext();
    m_scene->exportRoomItemToDesktop();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.lastSeen().objectName, QString("exportNotice"));
    const QString text = answerer.lastSeen().texts.join('|');
    QVERIFY2(text.contains("导出失败") && text.contains("8.jpg") && !text.contains("已导出到"), qPrintable(text));
    // The failed export must leave the folder that was in its way untouched.
    QVERIFY(QFileInfo(target.filePath("8.jpg")).isDir());
}

void TestRoomExport::cancelledFolderWritesNothing()
{
    showRoom("80417", writePicture("room.png", 400, 200, Qt::darkGreen), {});
    // Listed after the room is shown, so that whatever loading the room adds is already in the
    // list and only the export could change it.
    const QStringList before = QDir(VPaths::dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    VomixTest::DialogAnswerer answerer;
    answerer.rejectNext();
    m_scene->exportRoomItemToDesktop();
    QCOMPARE(answerer.pending(), 0);
    // A cancelled choice gives an empty folder name; joined with the file name it would point to
    // the root of the disk, and without the slash's effect to the working folder.
    QVERIFY(!QFile::exists("/80417.jpg"));
    QVERIFY(!QFile::exists(QDir::currentPath() + "/80417.jpg"));
    QCOMPARE(QDir(VPaths::dataDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestRoomExport::roomIdCannotLeaveTheFolder()
{
    // Joined as it stands, this id would give chosen/../x.jpg, a file beside the chosen folder.
    // The folder is therefore made one level down, where its parent can be checked as well.
    showRoom("../x", writePicture("room.png", 400, 200, Qt::darkGreen), {});
    QTemporaryDir target;
    QVERIFY(QDir(target.path()).mkdir("chosen"));
    VomixTest::DialogAnswerer answerer;
    answerer.chooseFileNext(target.filePath("chosen"));
    answerer.acceptNext();
    m_scene->exportRoomItemToDesktop();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Hidden files are listed too, because a name made from this id may begin with a dot. The
    // exact name is left open; only the count and the ending matter.
    const QStringList written = QDir(target.filePath("chosen")).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(written.size(), 1);
    QVERIFY(written.first().endsWith(".jpg"));
}

void TestRoomExport::hotSpotsAreFractionsOfThePicture_data()
{
    QTest::addColumn<QString>("outline");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("area");

    // The type letter is glued to the last point in the outline but stands after its own semicolon
    // in the result. In pixels the first point is 0.5 * 500 = 250 and 0.25 * 400 = 100, and
    // dividing by the same size gives 0.5,0.25 again.
    QTest::newRow("quarter") << "0.5,0.25;0.8,0.25;0.8,0.75t" << QSize(500, 400) << "0.5,0.25;0.8,0.25;0.8,0.75;t";
    // 0.333333 of 300 is 99.9999 pixels; it must come back with all six digits.
    QTest::newRow("six digits") << "0.333333,0.1;0.5,0.1;0.5,0.5t" << QSize(300, 100)
                                << "0.333333,0.1;0.5,0.1;0.5,0.5;t";
}

void TestRoomExport::hotSpotsAreFractionsOfThePicture()
{
    QFETCH(QString, outline);
    QFETCH(QSize, picture);
    QFETCH(QString, area);

    VXRoomAreaItem item;
    item.setAreaData({{"select_area", outline}, {"area_type", "mask"}}, QPixmap(), picture.width(), picture.height());
    // roomHotSpots() is static and needs no scene: it takes the items, the product id and the
    // picture size. That size must be the one given to setAreaData(), or the fractions would
    // shift.
    const QVariantList spots = VXProductScene::roomHotSpots({&item}, "17", QSizeF(picture));
    QCOMPARE(spots.size(), 1);
    const QVariantMap spot = spots.first().toMap();
    QCOMPARE(spot.value("pid").toString(), QString("17"));
    QCOMPARE(spot.value("name").toString(), QString());
    QCOMPARE(spot.value("area").toString(), area);
    QVERIFY(VXProductScene::roomHotSpots({}, "17", QSizeF(picture)).isEmpty());
}

void TestRoomExport::albumExportAddsPageHotSpotsAndUpload()
{
    // The service answers add_album with the id of the new page. The hot spots and the picture
    // change must both carry this 345.
    m_service->onCommand("add_album", FakeMakerService::text("345"));
    m_service->onCommand("save_album_area", FakeMakerService::yes());
    m_service->onCommand("change_album_pic", FakeMakerService::yes());
    showRoom("9", writePicture("room9.png", 500, 400, Qt::darkBlue),
             {QVariantMap({{"select_area", "0.5,0.25;0.8,0.25;0.8,0.75t"}, {"area_type", "mask"}})});

    exportToAlbum("12");

    const QList<FakeMakerService::Request> added = requestsFor("add_album");
    QCOMPARE(added.size(), 1);
    QCOMPARE(added.first().queryValue("aid"), QString("12"));
    QCOMPARE(added.first().queryValue("priority"), QString("1"));
    const QList<FakeMakerService::Request> areas = requestsFor("save_album_area");
    QCOMPARE(areas.size(), 1);
    QCOMPARE(areas.first().queryValue("id"), QString("345"));
    const QJsonArray spots = QJsonDocument::fromJson(areas.first().formValue("data").toUtf8()).array();
    QCOMPARE(spots.size(), 1);
    QCOMPARE(spots.first().toObject().value("area").toString(), QString("0.5,0.25;0.8,0.25;0.8,0.75;t"));
    QCOMPARE(spots.first().toObject().value("pid").toString(), QString("17"));

    // The picture change is sent only after the upload, which runs on its own thread, so up to 30
    // seconds are allowed.
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("change_album_pic").size(), 1, 30000);
    const FakeMakerService::Request change = requestsFor("change_album_pic").first();
    QCOMPARE(change.path, QString("/album/index.php"));
    QCOMPARE(change.queryValue("id"), QString("345"));
    const QString key = change.queryValue("url");
    QVERIFY(!key.isEmpty());
    // The path of an address begins with a slash and the store's keys do not, so the first
    // character is dropped.
    QVERIFY2(m_store->hasObject(QUrl(key).path().mid(1)), qPrintable(key + " in " + m_store->keys().join(" ")));
    // The picture is also kept in the local cache under its new address, in the size of the
    // temporary file.
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(key)).size(), QImage(VPaths::dataDir() + "/albumTemp/17.jpg").size());
}

void TestRoomExport::albumPictureIsCappedAndThumbnailed()
{
    m_service->onCommand("add_album", FakeMakerService::text("346"));
    m_service->onCommand("save_album_area", FakeMakerService::yes());
    m_service->onCommand("change_album_pic", FakeMakerService::yes());
    showRoom("10", writePicture("room10.png", 400, 200, Qt::darkBlue), {});
    // loading shrinks a room picture; a composed room can still be this large
    QPixmap large(4000, 2000);
    large.fill(Qt::darkBlue);
    // Set on the item directly, which goes round the shrinking done on loading.
    m_scene->roomItem()->setPixmap(large);

    exportToAlbum("12");

    // 4000 by 2000 is scaled by 0.75 so that the longer side becomes 3000. The file is read
    // without waiting, as it is written before the export returns.
    QCOMPARE(QImage(VPaths::dataDir() + "/albumTemp/17.jpg").size(), QSize(3000, 1500));
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("change_album_pic").size(), 1, 30000);
    const QString key = requestsFor("change_album_pic").first().queryValue("url");
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(key)).size(), QSize(3000, 1500));
    // from the unscaled snapshot
    const QImage thumb(PhotoManager::cachePathForSizedUrl(key, "@600h_1l"));
    // 2000 / 5 = 400 high and 4000 / 5 = 800 wide; one pixel is allowed for rounding the width.
    QCOMPARE(thumb.height(), 400);
    QVERIFY(qAbs(thumb.width() - 800) <= 1);
}

void TestRoomExport::refusedPageSendsNoHotSpots_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("no") << QByteArray("no");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("negative") << QByteArray("-3");
    QTest::newRow("error page") << QByteArray("<b>error</b>");
    // This answer and the next contain a 12, but neither is a plain number. Taken over as a page
    // id, this one would add a second cmd to the query of the next request.
    QTest::newRow("path") << QByteArray("../12&cmd=x");
    QTest::newRow("number and text") << QByteArray("12abc");
}

void TestRoomExport::refusedPageSendsNoHotSpots()
{
    QFETCH(QByteArray, answer);
    m_service->onCommand("add_album", FakeMakerService::text(answer));
    showRoom("9", writePicture("room9.png", 500, 400, Qt::darkBlue), {});
    // The upload thread is shared with the other tests, so its task count is compared with the
    // count before the export and not with 0.
    const int tasks = UploadThread::getInstance()->taskCount();
    VomixTest::DialogAnswerer answerer;
    answerer.acceptNext();

    exportToAlbum("12");

    QCOMPARE(answerer.pending(), 0);
    // The notice must hold one text that is exactly the message with the server's answer behind
    // it, for example "保存出错no".
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("保存出错") + QString::fromUtf8(answer)),
             qPrintable(answerer.lastSeen().texts.join("|")));
    QCOMPARE(requestsFor("add_album").size(), 1);
    QVERIFY(requestsFor("save_album_area").isEmpty());
    QCOMPARE(UploadThread::getInstance()->taskCount(), tasks);
}

void TestRoomExport::refusedHotSpotsStillUploadThePicture()
{
    m_service->onCommand("add_album", FakeMakerService::text("347"));
    // The page already exists when its hot spots are refused, so the user is told and the picture
    // is still uploaded to page 347.
    m_service->onCommand("save_album_area", FakeMakerService::text("no"));
    m_service->onCommand("change_album_pic", FakeMakerService::yes());
    showRoom("11", writePicture("room11.png", 500, 400, Qt::darkBlue), {});
    VomixTest::DialogAnswerer answerer;
    answerer.acceptNext();

    exportToAlbum("12");

    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("保存热点出错")),
             qPrintable(answerer.lastSeen().texts.join("|")));
    // a room without areas sends an empty list
    const QJsonDocument spots = QJsonDocument::fromJson(requestsFor("save_album_area").first().formValue("data").toUtf8());
    // Checked on its own, because a body that is not JSON would also give an empty array below.
    QVERIFY(spots.isArray());
    QVERIFY(spots.array().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor("change_album_pic").size(), 1, 30000);
    QCOMPARE(requestsFor("change_album_pic").first().queryValue("id"), QString("347"));
}

VOMIX_TEST_MAIN(TestRoomExport)

#include "tst_roomexport.moc"
