/*
 * Runs the matching window against stored rows, cached pictures and a fake maker service, and
 * checks its tabs, rendered pixels, requests and messages. initTestCase stores one room and one
 * product that the cases share; init builds a new window for each case and cleanup deletes it. A
 * case first calls openRoom or openProduct, which wait for the loading, then acts on the window
 * and reads the result. The settings, the network objects and the upload thread outlive the
 * window, so init and cleanup have to settle them between cases.
 */
#include "testmain.h"

#include "bomlistview.h"
#include "colorinfo.h"
#include "colorlistview.h"
#include "compositionfixture.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "matchdlg.h"
#include "matchscene.h"
#include "matchview.h"
#include "orderview.h"
#include "polygonitem.h"
#include "productpagefixture.h"
#include "uploadthread.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The matching window on a stored room and product, with the composition
// view rendering the product into the room's areas.
class TestMatchDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void productFillsTheRoom();
    void colourFiltersAndRenders();
    void defaultMatchingPostsAndQueuesThumbnail();
    void defaultMatchingRefused_data();
    void defaultMatchingRefused();
    void qrTextOfFactoryUser();
    void productWhileListsLoad();
    void overlayMovesNineteenWidgets();

private:
    void openRoom();
    void openProduct();
    static ProductInfo product5();
    // The limits are loose because the room picture is saved as JPEG, where colours shift a
    // little: kDoor (220,30,30) passes, the grey room (128,128,128) and kFrame (30,30,220) do not.
    static bool isRed(const QColor &c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }

    FakeMakerService *m_service = nullptr;
    MatchDlg *m_dlg = nullptr;
    QTemporaryDir m_dir;
};

const QColor kDoor(220, 30, 30);
const QColor kFrame(30, 30, 220);

// The database has to be open before the rows go in, and the rows refer to each other by id: the
// bids of product areas 101 and 102 name the materials given to setMaterials. If a QVERIFY fails
// here, Qt Test skips the cases.
void TestMatchDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting setting;
    setting.setValue("session_id", "sess-match");
    setting.setValue("site_host", "shop.example.com");
    setting.setValue("uid", "77");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/index.php?"));
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
    CompositionFixture::openDatabase("matching");
    CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}});

    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The two outlines are corner points as fractions of the picture. On the 400 x 300 picture the
    // first runs from x 40 to 160 and y 30 to 270, the second from x 240 to 360 at the same
    // height.
    QVERIFY(query.exec("INSERT INTO room(id,name,select_area,shelter_area,bounding,file_url,pid,door_count,"
                       "door_vcount,overlap) VALUES(41,'客厅','0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t"
                       "0.6,0.1;0.9,0.1;0.9,0.9;0.6,0.9;t','','','files/match41.png',0,1,1,0)"));
    QVERIFY(query.exec("INSERT INTO room_area(id,rid,name,select_area,door_count,door_vcount,overlap,"
                       "door_hstype,door_vstype) VALUES(31,41,'','0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t',1,1,0,0,1)"));
    ProductPageFixture::cachePicture("files/match41.png", QColor(128, 128, 128), 400, 300);

    QVERIFY(query.exec("INSERT INTO product(id,name,file_url,thumb_url) VALUES(5,'推拉门','p/p5.png','')"));
    ProductPageFixture::cachePicture("p/p5.png", QColor(250, 250, 250), 200, 200);
    // The door covers the top 0.4 of the product and the frame the part from 0.6 down. The band
    // between belongs to neither, so the product picture itself shows there. The default materials
    // are 11 for the door and 13 for the frame.
    QVERIFY(query.exec("INSERT INTO product_area(id,pid,name,select_area,bids,type,ellipse,horizontal,vertical,"
                       "rotate,priority,default_bid) VALUES"
                       "(101,5,'门','0,0;1,0;1,0.4;0,0.4;t','11,12',0,0,0,0,0,1,11),"
                       "(102,5,'框','0,0.6;1,0.6;1,1;0,1;t','13',0,0,0,0,0,2,13)"));
    QVERIFY(query.exec("INSERT INTO bom(id,cid,name,thumb_url,file_url) VALUES(11,1,'m11','','b/m11.png'),"
                       "(12,1,'m12','','b/m12.png'),(13,1,'m13','','b/m13.png')"));
    QVERIFY(query.exec("INSERT INTO color(id,cid,name,file_url,thumb_url) VALUES(3,1,'白','c3','c3')"));
    QVERIFY(query.exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(1,5,3,'','p/p5c3.png')"));
    ProductPageFixture::cachePicture("p/p5c3.png", QColor(240, 240, 200), 200, 200);
}

void TestMatchDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting setting;
    // Set back to 0 because qrTextOfFactoryUser leaves it at 1.
    setting.setValue("user_type", 0);
    setting.setValue("watermark", QVariantMap());
    setting.setValue("room_id", "41");
    m_dlg = new MatchDlg(1);
    m_dlg->setOffline(true);
}

void TestMatchDlg::cleanup()
{
    delete m_dlg;
    m_dlg = nullptr;
    // The upload thread outlives the window. Cancelling and then waiting keeps a thumbnail queued
    // in one case from running into the next.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

ProductInfo TestMatchDlg::product5()
{
    ProductInfo info;
    info.id = "5";
    info.name = "推拉门";
    info.fileUrl = "p/p5.png";
    return info;
}

void TestMatchDlg::openRoom()
{
    m_dlg->reset();
    m_dlg->setRoom("41", QString(), "files/match41.png");
    QTRY_COMPARE(m_dlg->view()->matchScene()->areas().size(), 2);
}

void TestMatchDlg::openProduct()
{
    openRoom();
    ProductInfo info = product5();
    m_dlg->fillProduct(&info);
    // fillProduct returns while the material lists are still loading, as productWhileListsLoad
    // shows, so tabs and materials cannot be compared earlier.
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
}

void TestMatchDlg::productFillsTheRoom()
{
    openProduct();
    QTabWidget *tabs = m_dlg->tabWidget();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles, (QStringList{"场景", "门", "框"}));
    QCOMPARE(m_dlg->bomLists().size(), 2);
    // each group's default material is applied in the composition
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 11);
    QCOMPARE(CompositionFixture::named(m_dlg->orderView(), "框").value(0)->appliedBomId(), 13);

    // both unnamed room areas show the product: door material above, frame below
    const QString path = m_dir.filePath("room.jpg");
    // Saves and reads the file again on each try, because the rendering may end later than the
    // lists. Row 90 lies (90 - 30) / 240 = 0.25 down the area, within the door's 0.4.
    QTRY_VERIFY(m_dlg->view()->saveImage(path, false)
                && isRed(QImage(path).pixelColor(100, 90)) && isRed(QImage(path).pixelColor(300, 90)));
    const QImage saved(path);
    // (230 - 30) / 240 is about 0.83 down the area, past 0.6 and so on the blue frame.
    QVERIFY2(saved.pixelColor(100, 230).blue() > 150, qPrintable(saved.pixelColor(100, 230).name()));
    QCOMPARE(saved.pixelColor(200, 150), QColor(128, 128, 128)); // between the areas: the room
}

void TestMatchDlg::colourFiltersAndRenders()
{
    openProduct();
    QTRY_COMPARE(m_dlg->colorView()->listModel()->rowCount(), 1);
    ColorInfo colour;
    colour.id = 3;
    colour.name = "白";
    colour.settingFileUrl = "p/p5c3.png";
    // The middle is 0.5 down, in the band between door and frame, so it shows the product picture
    // before a colour is chosen.
    const QImage before = m_dlg->view()->productImage();
    QCOMPARE(before.pixelColor(before.width() / 2, before.height() / 2), QColor(250, 250, 250));
    m_dlg->fillColor(&colour);
    QCOMPARE(m_dlg->product().color.id, 3);
    QCOMPARE(m_dlg->orderView()->fullPicture().pixelColor(0, 0), QColor(240, 240, 200));
    // the band between the two materials shows the product in its new colour
    QTRY_COMPARE(m_dlg->view()->productImage().pixelColor(before.width() / 2, before.height() / 2),
                 QColor(240, 240, 200));
    const QImage after = m_dlg->view()->productImage();
    QVERIFY(isRed(after.pixelColor(after.width() / 2, after.height() / 5)));
}

void TestMatchDlg::defaultMatchingPostsAndQueuesThumbnail()
{
    openProduct();
    m_service->onCommand("save_default_pid", FakeMakerService::yes());
    QSignalSpy queued(UploadThread::getInstance(), &UploadThread::sAddImage);
    m_dlg->setDefault();
    // Not waited for: the request has to have arrived by the time setDefault returns. The count of
    // 1 also tells that opening the room and the product asked the service for nothing.
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request post = m_service->lastRequest();
    QCOMPARE(post.command(), QStringLiteral("save_default_pid"));
    QVERIFY(post.cookie().contains("sess-match"));
    bool ok = false;
    const QVariantMap sent = parse(post.formValue("data"), ok).toMap();
    QVERIFY(ok);
    // The key is the id of the room_area row, the value the product shown in that area.
    QCOMPARE(sent.value("area").toMap(), (QVariantMap{{"31", "5"}}));
    QCOMPARE(sent.value("pid").toString(), QStringLiteral("5"));
    QCOMPARE(sent.value("roomId").toString(), QStringLiteral("41"));
    QCOMPARE(queued.count(), 1);
    QVERIFY(queued.first().first().toString().contains("room_thumb"));
    QCOMPARE(queued.first().at(1).toString(), QStringLiteral("41"));
    QCOMPARE(QImage(Fendal::VPaths::childPath(Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), "roomTemp"),
                                              "41.jpg"))
                 .height(),
             250);
}

// Qt Test runs this first and then defaultMatchingRefused once per row, with init and cleanup
// around each run. The msg of a readable reply is shown after a fixed prefix; a reply that is not
// JSON gets a message of its own.
void TestMatchDlg::defaultMatchingRefused_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::newRow("json") << QByteArray(R"({"flag":"no","msg":"房间已删除"})") << "设置失败：房间已删除";
    QTest::newRow("not json") << QByteArray("error 500") << "数据解析失败";
}

void TestMatchDlg::defaultMatchingRefused()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    openRoom();
    m_service->onCommand("save_default_pid", FakeMakerService::text(reply));
    QSignalSpy queued(UploadThread::getInstance(), &UploadThread::sAddImage);
    DialogAnswerer answerer;
    answerer.acceptNext();
    m_dlg->setDefault();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(queued.count(), 0);
}

void TestMatchDlg::qrTextOfFactoryUser()
{
    openProduct();
    ColorInfo colour;
    colour.id = 3;
    colour.settingFileUrl = "p/p5c3.png";
    m_dlg->fillColor(&colour);
    const QString text = m_dlg->qrText();
    QVERIFY2(text.startsWith("http://shop.example.com/vomix.php?uid=77&pid=5&cid=0&color_id=3"), qPrintable(text));
    // Each pair is a product area id and its applied material id. Either order of the two areas is
    // accepted.
    QVERIFY2(text.endsWith("&102=13&101=11") || text.endsWith("&101=11&102=13"), qPrintable(text));

    // The same window is asked again, so qrText has to read the settings at each call. With
    // user_type 0 cid was 0; with user_type 1 it is the stored id, here 9.
    VSetting().setValue("user_type", 1);
    VSetting().setValue("id", "9");
    QVERIFY(m_dlg->qrText().contains("&cid=9&color_id=3"));
}

void TestMatchDlg::productWhileListsLoad()
{
    openRoom();
    ProductInfo info = product5();
    m_dlg->fillProduct(&info);
    QVERIFY(m_dlg->isLoadingBoms());
    DialogAnswerer answerer;
    answerer.acceptNext();
    // A second product while the first one's lists are loading brings up the notice, yet product()
    // gives the new id 6 afterwards, and the loading still has to come to an end.
    ProductInfo next = product5();
    next.id = "6";
    m_dlg->fillProduct(&next);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("正在加载上一个产品信息，请稍等！")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(m_dlg->product().id, QStringLiteral("6"));
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
}

void TestMatchDlg::overlayMovesNineteenWidgets()
{
    QCOMPARE(m_dlg->overlayCount(), 19);
    QWidget *back = m_dlg->findChild<QWidget *>("btnBack");
    // The back button stands in for the overlay: one toggle moves it 100 to the left, the next
    // brings it back.
    const QPoint start = back->pos();
    m_dlg->enterFullScreent();
    QVERIFY(m_dlg->overlayRunning());
    m_dlg->enterFullScreent(); // ignored while moving
    QTRY_VERIFY(!m_dlg->overlayRunning());
    QCOMPARE(back->pos(), start - QPoint(100, 0));
    m_dlg->enterFullScreent();
    QTRY_VERIFY(!m_dlg->overlayRunning());
    QCOMPARE(back->pos(), start);
}

VOMIX_TEST_MAIN(TestMatchDlg)
#include "tst_matchdlg.moc"
