/*
 * Runs a local fake service and the real page classes through an online half and then an offline
 * half, comparing pixmaps, signals and the requests the service logged. A local database supplies
 * one product and one room, and init() puts settings, addresses, replies and the picture folder
 * back to an online start. Each test first waits for the pictures to arrive, then calls
 * goOffline(), which empties the request log, and builds new scene and model objects. What these
 * show must therefore come from what the online half left behind, and picturesAsked() must stay at
 * zero.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenemodel.h"
#include "vxproductsceneroommodel.h"
#include "vxroomitem.h"
#include "downloadmanager.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// A factory opens a product page online, which fetches the product's
// picture; signed in offline later, the page shows that picture from the
// data folder and asks the service for nothing, whatever address the
// offline session has for it.
class TestProductPictureOffline : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init() and cleanup() around every data row, not once per function, so the
    // three endpoint rows of each test all start online with no pictures stored.
    void init();
    void cleanup();
    void pictureSeenOnlineShowsOffline_data();
    void pictureSeenOnlineShowsOffline();
    void roomPicturesSeenOnlineShowOffline_data();
    void roomPicturesSeenOnlineShowOffline();

private:
    QModelIndex productRow(int id, const QString &pictureUrl);
    // Counts since the last clearRequests(), so the online and offline halves are counted
    // separately.
    int picturesAsked() const;
    // The offline session, its service's address as `endpoint` says.
    void goOffline(const QString &endpoint);

    FakeMakerService *m_service = nullptr;
    QStandardItemModel m_products;
    QString m_apiUrl;
};

namespace {

const QString Picture = QStringLiteral("pics/p8.png");
const QString RoomThumb = QStringLiteral("rooms/r3_t.png");
const QString RoomPicture = QStringLiteral("rooms/r3.png");

// Samples the middle pixel because scaling the icon into 40 x 40 may change its size but not the
// colour of a plain picture. An icon with no pixmap yet gives an invalid QColor, which equals no
// expected colour, so the QTRY checks keep polling.
QColor centreOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(40, 40).toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

void TestProductPictureOffline::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_apiUrl = m_service->url("/api/index.php?");
    VDataBase::getInstance()->setName("productpictureoffline");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO product(id,name,rids,file_url) VALUES(8,'Wardrobe','','%1')")
                               .arg(Picture)));
    // The id 3 is the one the room test passes to loadData("3") and roomClicked(), and the two
    // paths must match those served in init().
    QVERIFY(query.exec(QStringLiteral("INSERT INTO room(id,name,select_area,thumb_url,file_url) "
                                      "VALUES(3,'Kitchen','0.1,0.1;0.9,0.1;0.9,0.9;t','%1','%2')")
                               .arg(RoomThumb, RoomPicture)));
    VNetwork::setCommandTimeout(30000);
}

void TestProductPictureOffline::init()
{
    VSetting settings;
    settings.setValue("session_id", "sess-offline");
    settings.setValue("user_type", "0");
    settings.setValue("folder_name", "13800000000");
    settings.setValue("isOffLine", false);
    settings.setValue("no_network", false);
    VNetwork::getInstance("defalut")->setServerUrl(m_apiUrl);
    VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    // A picture left by the previous data row would otherwise be found on disk, and the online
    // half could not count its download.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    m_service->clearReplies();
    m_service->clearRequests();
    // Any request without a reply of its own, such as a command, gets an empty JSON list.
    m_service->setDefaultReply(FakeMakerService::json("[]"));
    // pictures lie beside the service's command address
    m_service->onPath("/api/" + Picture,
                      FakeMakerService::Reply { 200, VomixTest::encodedPicture(300, 150, Qt::darkBlue), "image/png" });
    // The three pictures differ in both size and colour, so a check on either one tells thumbnail,
    // room picture and product picture apart.
    m_service->onPath("/api/" + RoomThumb,
                      FakeMakerService::Reply { 200, VomixTest::encodedPicture(60, 40, Qt::darkGreen), "image/png" });
    m_service->onPath("/api/" + RoomPicture,
                      FakeMakerService::Reply { 200, VomixTest::encodedPicture(400, 200, Qt::darkRed), "image/png" });
    // the sign-in keeps the address the pictures are named after
    PhotoManager::keepServerRoot();
    m_products.clear();
}

void TestProductPictureOffline::cleanup()
{
    VSetting settings;
    settings.setValue("isOffLine", false);
    settings.setValue("no_network", false);
    VNetwork::getInstance("defalut")->setServerUrl(m_apiUrl);
}

QModelIndex TestProductPictureOffline::productRow(int id, const QString &pictureUrl)
{
    auto *row = new QStandardItem(QStringLiteral("product %1").arg(id));
    row->setData(id, Qt::UserRole);
    row->setData(QStringLiteral("product %1").arg(id), 257);
    row->setData(pictureUrl, 266);
    row->setData(1, 273);
    // The item has a valid index only once it is in the model, so it is appended before index() is
    // taken. The index stays usable until init() clears m_products.
    m_products.appendRow(row);
    return row->index();
}

int TestProductPictureOffline::picturesAsked() const
{
    // Commands go to index.php under the same /api/ path, so the .png ending is what keeps them
    // out of the count.
    return m_service->requestCount(
            [](const FakeMakerService::Request &request) { return request.path.startsWith("/api/") && request.path.endsWith(".png"); });
}

void TestProductPictureOffline::goOffline(const QString &endpoint)
{
    VSetting settings;
    settings.setValue("isOffLine", true);
    settings.setValue("no_network", true);
    // The value "same" matches neither branch and leaves the address set by init() in place.
    if (endpoint == QLatin1String("none"))
        VNetwork::getInstance("defalut")->setServerUrl(QString());
    else if (endpoint == QLatin1String("other"))
        VNetwork::getInstance("defalut")->setServerUrl("http://127.0.0.1:9/other/index.php?");
    // Drops the online half's requests, so a later count of 0 speaks for the offline session
    // alone.
    m_service->clearRequests();
}

void TestProductPictureOffline::pictureSeenOnlineShowsOffline_data()
{
    // the service's address as the offline session has it: none after an
    // offline sign-in, the same after the switch to offline, another one
    // after a sign-in that failed on its way
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("offline sign-in") << "none";
    QTest::newRow("switched offline") << "same";
    QTest::newRow("left by a failed sign-in") << "other";
}

void TestProductPictureOffline::pictureSeenOnlineShowsOffline()
{
    QFETCH(QString, endpoint);

    // --- online: the page fetches the picture -----------------------------
    {
        QWidget host;
        auto *scene = new VXProductScene(&host);
        scene->setSceneRect(0, 0, 800, 400);
        auto *model = new VXProductSceneModel(&host);
        model->setScene(scene);
        // The spy must be in place before load(), which is expected to emit the signal before it
        // returns: the count is compared at once, without waiting.
        QSignalSpy downloading(model, &VXProductSceneModel::productImageDownloading);
        model->load(productRow(8, Picture));
        QCOMPARE(downloading.count(), 1);
        QVERIFY(scene->productItem());
        // The reply arrives through the event loop, so this polls until the pixmap has the served
        // 300 x 150 size.
        QTRY_COMPARE_WITH_TIMEOUT(scene->productItem()->pixmap().size(), QSize(300, 150), 20000);
        QCOMPARE(picturesAsked(), 1);
    }

    // --- offline --------------------------------------------------------------
    goOffline(endpoint);

    QWidget host;
    auto *scene = new VXProductScene(&host);
    scene->setSceneRect(0, 0, 800, 400);
    auto *model = new VXProductSceneModel(&host);
    model->setScene(scene);
    QSignalSpy downloading(model, &VXProductSceneModel::productImageDownloading);
    model->load(productRow(8, Picture));
    QVERIFY(scene->productItem());
    // Compared without polling, unlike online: the stored picture has to be in the item as soon as
    // load() returns.
    QCOMPARE(scene->productItem()->pixmap().size(), QSize(300, 150));
    QCOMPARE(downloading.count(), 0);
    // a marker sent after the page's requests: no picture went before it
    VNetwork::getInstance("product")->runCmd("&cmd=marker");
    QCOMPARE(picturesAsked(), 0);
}

void TestProductPictureOffline::roomPicturesSeenOnlineShowOffline_data()
{
    pictureSeenOnlineShowsOffline_data();
}

// The product page's rooms: their thumbnails and pictures, fetched online,
// show offline from the data folder.
void TestProductPictureOffline::roomPicturesSeenOnlineShowOffline()
{
    QFETCH(QString, endpoint);
    {
        VXProductSceneRoomModel rooms;
        rooms.loadData("3");
        QCOMPARE(rooms.rowCount(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(centreOf(rooms.item(0)->icon()), QColor(Qt::darkGreen), 20000);
        const QString picture = rooms.item(0)->data(VXProductSceneRoomModel::FilePathRole).toString();
        // Reads the file again on each poll; a missing or unreadable file gives an empty size, so
        // waiting goes on until the whole picture can be loaded.
        QTRY_COMPARE_WITH_TIMEOUT(QImage(picture).size(), QSize(400, 200), 20000);
        // No transfer may still be running when the requests are counted and the session goes
        // offline.
        QTRY_COMPARE(DownloadManager::getInstance()->runningCount(), 0);
        // One request for the thumbnail and one for the room picture.
        QCOMPARE(picturesAsked(), 2);
    }

    goOffline(endpoint);
    VXProductSceneRoomModel rooms;
    rooms.loadData("3");
    QCOMPARE(rooms.rowCount(), 1);
    QTRY_COMPARE(centreOf(rooms.item(0)->icon()), QColor(Qt::darkGreen));
    const QString picture = rooms.item(0)->data(VXProductSceneRoomModel::FilePathRole).toString();
    // The point 200,100 is the middle of the 400 x 200 picture; dark red shows that the path leads
    // to the full picture and not to the green thumbnail.
    QCOMPARE(QImage(picture).pixelColor(200, 100), QColor(Qt::darkRed));
    // the room shown in the page's scene is that picture
    QWidget host;
    auto *scene = new VXProductScene(&host);
    scene->setSceneRect(0, 0, 800, 400);
    auto *model = new VXProductSceneModel(&host);
    model->setScene(scene);
    model->load(productRow(8, Picture));
    QVERIFY(scene->productItem());
    scene->roomClicked(QVariantMap{ { "id", "3" }, { "file_url", RoomPicture } });
    QVERIFY(scene->roomItem());
    QVERIFY(!scene->roomItem()->pixmap().isNull());
    // Covers downloads that were queued or started but have not reached the service, which the
    // request count below could not show.
    QCOMPARE(DownloadManager::getInstance()->runningCount() + DownloadManager::getInstance()->waitingCount(), 0);
    // The marker goes to the /product/ address, so picturesAsked() does not count it.
    VNetwork::getInstance("product")->runCmd("&cmd=marker");
    QCOMPARE(picturesAsked(), 0);
}

VOMIX_TEST_MAIN(TestProductPictureOffline)
#include "tst_productpictureoffline.moc"
