/*
 * Drives a real matching window through its rooms, products, colours, materials, exports, order
 * panel and layout, and checks it by pixels, signals, stored cart lines and the requests a local
 * HTTP service received. The database rows, settings and cached pictures are laid down once, and
 * each test gets a new window. Most flows run in one order: open a room, put a product in, wait
 * for the material lists, then click or change a colour and wait again for the picture. The
 * database, settings and fixture materials are shared by the tests, so one that changes product,
 * material or colour rows puts them back through a scope guard. Prices are checked by filling the
 * same panel from a product page scene and comparing the two results.
 */
#include "testmain.h"

#include "bomlistview.h"
#include "colorinfo.h"
#include "colorlistview.h"
#include "compositionfixture.h"
#include "customerorder.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "listroles.h"
#include "matchdlg.h"
#include "matchscene.h"
#include "matchview.h"
#include "button.h"
#include "catelog.h"
#include "editdlg.h"
#include "orderview.h"
#include "outlinelabel.h"
#include "photomanager.h"
#include "polygonitem.h"
#include "popupanswerer.h"
#include "productdetailview.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "productdetailrecord.h"
#include "productpagefixture.h"
#include "productshowwidgetex.h"
#include "screenchecks.h"
#include "uploadthread.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;

// The matching window on a stored room and product, with the composition
// view rendering the product into the room's areas.
class TestMatchDlg : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. init() and cleanup() run round every test,
    // and for a test with a _data twin round each of its rows, so rows never share a window.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs these slots in the order they are declared. A slot whose name ends in _data
    // isn't a test itself: it fills the table for the slot of the same name, which then runs once
    // for each row.
    void productFillsTheRoom();
    void colourFiltersAndRenders();
    void colourClickedAfterAMaterialShowsInTheRoom();
    void chosenSwatchKeepsItsColours();
    void colourPictureArrivingLaterShowsInTheRoom();
    void pickedMaterialIsRenderedOnceItsAreasAreIn();
    void defaultMatchingPostsAndQueuesThumbnail();
    void defaultMatchingRefused_data();
    void defaultMatchingRefused();
    void qrTextOfFactoryUser();
    void productWhileListsLoad();
    void overlayMovesNineteenWidgets();
    void savedChoicesApplyToTheirTabs_data();
    void savedChoicesApplyToTheirTabs();
    void colourFiltersEveryMaterialList();
    void exportToFileSaysHowItWent_data();
    void exportToFileSaysHowItWent();
    void nextExportOpensWhereTheLastWrote_data();
    void nextExportOpensWhereTheLastWrote();
    void exportMenuOffers_data();
    void exportMenuOffers();
    void albumExportNeedsANewPage_data();
    void albumExportNeedsANewPage();
    void detailTabAndItsPicture_data();
    void detailTabAndItsPicture();
    void catalogueSlidesForTheMaterialTab();
    void editorToolsUnderTheBackButton();
    void rightEdgeScrollsThePicture();
    void defaultProductOnceWithItsOwnPicture();
    void productAfterResetWhileListsLoad();
    void topButtonsShowTheirFaces();
    void orderPanelOrdersTheProductShown();
    void orderPanelPricesEveryAreasMaterial_data();
    void orderPanelPricesEveryAreasMaterial();
    void roomPricesAsTheProductPage_data();
    void roomPricesAsTheProductPage();
    void roomStartsInThePagesDefaultColour_data();
    void roomStartsInThePagesDefaultColour();
    void nothingCoversAnything_data();
    void nothingCoversAnything();
    void roomTakesTheWindowWithoutTheControls();
    void controlsComeBackFromTheRoom_data();
    void controlsComeBackFromTheRoom();
    void tabScrollArrowsOnlyWhereNeeded_data();
    void tabScrollArrowsOnlyWhereNeeded();
    void searchFieldSaysWhatItSearches();
    void onlyTheOpenTabShowsItsList_data();
    void onlyTheOpenTabShowsItsList();
    void orderPanelRowsShowWhole_data();
    void orderPanelRowsShowWhole();
    void escapeLeavesAsItOpens();
    void escapeLeavesFromAFieldClickedInto();
    void escapeClosesTheOrderPanelFirst_data();
    void escapeClosesTheOrderPanelFirst();
    void orderPanelsCartOpensTheOrders();

private:
    // The check macros return from the function they stand in. A check that fails inside one of
    // these helpers marks the test as failed, but by default the caller goes on with its next
    // statement.
    void openRoom();
    void openProduct();
    void openPricedProduct();
    void clickMaterial(const QString &area, int id);
    // Returns its findings as text and fails nothing itself, so a caller can gather faults from
    // several states and report them together.
    QStringList catalogueOutsideTheRoom(const QString &state) const;
    void toggleControls();
    void waitForCatalogue();
    static ProductInfo product5();
    // One order as the user sees it and as it is stored, so that the room window and the product
    // page can be compared field by field.
    struct PricedLine
    {
        // The labels hold the text with its currency and unit, for example "1089.3 元/平方".
        QString unitLabel;
        QString totalLabel;
        // The figures as the form's own getters give them, kept beside the label texts so that
        // both are compared.
        QString moneyUnit;
        QString moneyAll;
        // The breakdown of the price, one pair for each line: its title first, its amount second.
        // The order of the lines counts in a comparison.
        QList<QPair<QString, QString>> rows;
        QMap<QString, QString> attributes;
        QVariantMap cart; // the line 下单 stored
    };
    // Empties the shopping cart before and after it places the order, so a line that a test wants
    // to keep must be read before this is called.
    static PricedLine order(ProductDetailWgt *form);
    // Reads the user type and the client id from the settings and most prices from the database,
    // so both must be set up before the call.
    static PricedLine orderFromProductPage(const QString &id, const QString &name, const QString &listPrice,
                                           const QList<QPair<QString, QString>> &areas, const ColorInfo &colour);
    // Bounds and not an exact colour, because saved room pictures are JPEGs and the product is
    // drawn scaled. The door's 220,30,30 passes. The product's own 250,250,250 fails on green and
    // the frame's 30,30,220 on red.
    static bool isRed(const QColor &c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }

    // Owned through QObject parenthood, so it lasts as long as this test object does.
    FakeMakerService *m_service = nullptr;
    // Made in init() and deleted in cleanup(). A test that needs another kind of window deletes
    // this one and puts its own here, and cleanup() then deletes that.
    MatchDlg *m_dlg = nullptr;
    // Takes the room pictures the tests save. The folder goes when the test object does.
    QTemporaryDir m_dir;
};

// Materials 11 and 13, the defaults of product 5. One is nearly pure red and the other nearly pure
// blue, so a single pixel tells which material lies there.
const QColor kDoor(220, 30, 30);
const QColor kFrame(30, 30, 220);

// Everything laid down here is shared by the tests. The pixel positions they read and the ids they
// expect follow from the outlines, sizes and ids below.
void TestMatchDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting setting;
    // Values the tests look for later: the session id in the cookie of a post, the host and the
    // uid in the QR text.
    setting.setValue("session_id", "sess-match");
    setting.setValue("site_host", "shop.example.com");
    setting.setValue("uid", "77");
    // Each named connection gets a path of its own on the one service, so the path of a request
    // shows which connection sent it: the detail picture is expected under /card/. The key
    // "defalut" must be spelled as it is here.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/index.php?"));
    VNetwork::getInstance("room")->setServerUrl(m_service->url("/room/index.php?"));
    VNetwork::getInstance("album")->setServerUrl(m_service->url("/album/index.php?"));
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    CompositionFixture::openDatabase("matching");
    // Material id and the colour it is drawn in. Materials 14 to 17 aren't in this first set; the
    // tests that need them set the materials anew and go back to these three.
    CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}});

    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Room 41 has two outlines in fractions of its picture. On 400x300 they cover x 40 to 160 and
    // x 240 to 360, both from y 30 to 270, so x 200 lies between them and shows the bare room.
    QVERIFY(query.exec("INSERT INTO room(id,name,select_area,shelter_area,bounding,file_url,pid,door_count,"
                       "door_vcount,overlap) VALUES(41,'客厅','0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t"
                       "0.6,0.1;0.9,0.1;0.9,0.9;0.6,0.9;t','','','files/match41.png',0,1,1,0)"));
    // Only the left outline has a row of its own here. Its id 31 is the one the default matching
    // is expected to post.
    QVERIFY(query.exec("INSERT INTO room_area(id,rid,name,select_area,door_count,door_vcount,overlap,"
                       "door_hstype,door_vstype) VALUES(31,41,'','0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t',1,1,0,0,1)"));
    // Put straight into the picture cache, so the room opens without a download. The grey differs
    // from the materials and from the product, and 400x300 gives the 4:3 shape the layout tests
    // measure.
    ProductPageFixture::cachePicture("files/match41.png", QColor(128, 128, 128), 400, 300);
    // a room whose default product is 5
    QVERIFY(query.exec("INSERT INTO room(id,name,select_area,shelter_area,bounding,file_url,pid,door_count,"
                       "door_vcount,overlap) VALUES(42,'书房','','','','files/match41.png',5,1,1,0)"));
    // Room 42 has one area, with the same outline as the left one of room 41, so the pixel at
    // 100,90 lies in the door there too.
    QVERIFY(query.exec("INSERT INTO room_area(id,rid,name,select_area,door_count,door_vcount,overlap,"
                       "door_hstype,door_vstype) VALUES(32,42,'','0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t',1,1,0,0,1)"));

    QVERIFY(query.exec("INSERT INTO product(id,name,file_url,thumb_url) VALUES(5,'推拉门','p/p5.png','')"));
    // Nearly white, to tell the product's own picture from the grey room and from its materials.
    ProductPageFixture::cachePicture("p/p5.png", QColor(250, 250, 250), 200, 200);
    // The door covers the top two fifths of the product and the frame the bottom two fifths, so
    // the fifth between them shows the product's own picture. In room 41 that puts the door at y
    // 30 to 126 and the frame at y 174 to 270. bids lists the materials an area offers and
    // default_bid the one it starts with.
    QVERIFY(query.exec("INSERT INTO product_area(id,pid,name,select_area,bids,type,ellipse,horizontal,vertical,"
                       "rotate,priority,default_bid) VALUES"
                       "(101,5,'门','0,0;1,0;1,0.4;0,0.4;t','11,12',0,0,0,0,0,1,11),"
                       "(102,5,'框','0,0.6;1,0.6;1,1;0,1;t','13',0,0,0,0,0,2,13)"));
    // The three materials share catalogue 1, so of the two catalogues added below only the first
    // has anything to show.
    QVERIFY(query.exec("INSERT INTO bom(id,cid,name,thumb_url,file_url) VALUES(11,1,'m11','','b/m11.png'),"
                       "(12,1,'m12','','b/m12.png'),(13,1,'m13','','b/m13.png')"));
    QVERIFY(query.exec("INSERT INTO color(id,cid,name,file_url,thumb_url) VALUES(3,1,'白','c3','c3')"));
    // Ties colour 3 to product 5 and names the picture of the product in that colour. It is the
    // product's only colour, so its colour list has one row.
    QVERIFY(query.exec("INSERT INTO color_setting(id,pid,color_id,thumb_url,file_url) VALUES(1,5,3,'','p/p5c3.png')"));
    // Close to the plain picture but clearly yellower: 240,240,200 against 250,250,250. An exact
    // comparison in the band between the areas tells which of the two was drawn.
    ProductPageFixture::cachePicture("p/p5c3.png", QColor(240, 240, 200), 200, 200);
    QVERIFY(query.exec("INSERT INTO bom_catelog(id,lid,name,priority,f_id) VALUES(1,1,'木纹',1,0),(2,1,'石材',2,0)"));
    // The column is quoted because FROM is a word of SQL.
    QVERIFY(query.exec("INSERT INTO product_detail(pid,content,priority,file_url,`from`) "
                       "VALUES(5,'正面',1,'d/d5.png',0)"));
    ProductPageFixture::cachePicture("d/d5.png", QColor(20, 160, 20), 120, 90);

    // a priced product: two areas of two materials each, by the square
    // metre, by the piece and by the metre of frame
    QVERIFY(query.exec("INSERT INTO product(id,name,file_url,thumb_url,price,unit) "
                       "VALUES(6,'衣柜','p/p5.png','','1000.50',0)"));
    // Product 6 reuses the outlines and the picture of product 5. Each of its areas offers two
    // materials and starts with the first: 14 for the door, 16 for the frame.
    QVERIFY(query.exec("INSERT INTO product_area(id,pid,name,select_area,bids,type,ellipse,horizontal,vertical,"
                       "rotate,priority,default_bid) VALUES"
                       "(103,6,'门','0,0;1,0;1,0.4;0,0.4;t','14,15',0,0,0,0,0,1,14),"
                       "(104,6,'框','0,0.6;1,0.6;1,1;0,1;t','16,17',0,0,0,0,0,2,16)"));
    // The unit codes decide how a price counts: 0 by the square metre, 1 by the piece, 3 by the
    // metre. m16 and m17 differ in unit as well as price, so choosing between them changes the way
    // the total is worked out.
    QVERIFY(query.exec("INSERT INTO bom(id,cid,name,thumb_url,file_url,price,unit) VALUES"
                       "(14,1,'m14','','b/m14.png','88.80',0),(15,1,'m15','','b/m15.png','120.35',0),"
                       "(16,1,'m16','','b/m16.png','20.05',1),(17,1,'m17','','b/m17.png','35.10',3)"));
}

// Resets what earlier tests may have left behind in the service and the settings before the window
// is built.
void TestMatchDlg::init()
{
    // Tests count requests from zero and take the first or last one recorded, so both the canned
    // replies and the record must be empty.
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting setting;
    // 0 is the factory user and 1 a dealer. Some tests switch to the dealer, and the next one must
    // start as the factory again.
    setting.setValue("user_type", 0);
    // An empty map means no watermark, which is why the export tests look for the menu entry
    // marked 无水印.
    setting.setValue("watermark", QVariantMap());
    setting.setValue("room_id", "41");
    // 1 leaves out the count and detail tabs, so a product with two areas gives three tabs. Tests
    // that need the others build a window with 0.
    m_dlg = new MatchDlg(1);
    // The usual state for these tests. The album tests turn it off, because the album entry isn't
    // offered off line.
    m_dlg->setOffline(true);
}

// The upload thread is one shared object that outlives the window. Its jobs are cancelled and the
// thread is waited for, so that an upload queued by one test doesn't run on into the next.
void TestMatchDlg::cleanup()
{
    delete m_dlg;
    m_dlg = nullptr;
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
}

// Returned by value, so a test can change its copy, as the one that turns the id into 6 does,
// without touching the others. It carries no colour.
ProductInfo TestMatchDlg::product5()
{
    ProductInfo info;
    info.id = "5";
    info.name = "推拉门";
    info.fileUrl = "p/p5.png";
    return info;
}

// Opened from a window whose field holds the keys, the matching window
// takes them at once: Escape closes it without a click into it first, and
// the window it came from holds the keys again.
void TestMatchDlg::escapeLeavesAsItOpens()
{
    // Lives on the stack, so it is still there when the matching window has closed and its focus
    // is looked at.
    QWidget opener;
    auto *field = new QLineEdit(&opener);
    opener.resize(400, 300);
    opener.show();
    opener.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&opener));
    field->setFocus();
    // Proves that the keys really are in the other window first. Without this the test could pass
    // with no window holding them.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));

    // Set before the window opens, so that a close signal at any point from here on is counted.
    QSignalSpy closed(m_dlg, &MatchDlg::sClose);
    openRoom();
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    QTRY_VERIFY(m_dlg->isActiveWindow());
    // Nothing has been clicked in the matching window, so whatever holds the keys now got them
    // from the opening alone.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus && m_dlg->isAncestorOf(focus), focus ? focus->metaObject()->className() : "nothing");
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!m_dlg->isVisible());
    QCOMPARE(closed.count(), 1);
    QVERIFY(opener.isVisible());
    // QWidget::focusWidget() gives the child a window remembers for its keys, which holds even if
    // the window manager hasn't made the opener active again yet.
    QCOMPARE(opener.focusWidget(), static_cast<QWidget *>(field));
}

// A field clicked into holds the keys, not the room's view: Escape there
// leaves the window all the same, and only once.
void TestMatchDlg::escapeLeavesFromAFieldClickedInto()
{
    openPricedProduct();
    m_dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dlg));
    QSignalSpy closed(m_dlg, &MatchDlg::sClose);
    // Opens the door's tab and makes a choice in it. The search field is checked and used with a
    // material list open.
    clickMaterial("门", 15);
    // Without a name findChild takes the first match, direct children before deeper ones. A
    // further line edit placed directly in the window could therefore change which field this
    // finds.
    auto *search = m_dlg->findChild<QLineEdit *>();
    QVERIFY(search && search->isVisible());
    QTest::mouseClick(search, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(search));
    QWidget *focus = QApplication::focusWidget();
    // The view is ruled out by name: if it still held the keys, this would only repeat the case of
    // Escape pressed in the room.
    QVERIFY2(focus && m_dlg->isAncestorOf(focus) && focus != m_dlg->view(),
             focus ? focus->metaObject()->className() : "nothing");
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!m_dlg->isVisible());
    // Exactly one signal: the key passes from the field up to the window and must not be handled
    // twice on its way.
    QCOMPARE(closed.count(), 1);
}

// Each row puts the keys somewhere else before the first Escape. The outcome is the same for all
// three.
void TestMatchDlg::escapeClosesTheOrderPanelFirst_data()
{
    QTest::addColumn<QString>("keys"); // where the keys are when Escape is pressed
    QTest::newRow("where 订单详情 left them") << "button";
    QTest::newRow("in the room") << "room";
    QTest::newRow("in the search field") << "search";
}

// With 订单详情 open, Escape closes the panel and the window stays; the next
// Escape leaves the window, once.
void TestMatchDlg::escapeClosesTheOrderPanelFirst()
{
    QFETCH(QString, keys);
    openPricedProduct();
    m_dlg->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dlg));
    QSignalSpy closed(m_dlg, &MatchDlg::sClose);
    // Found by object name as a plain QWidget, since clicking it needs nothing of its own class.
    auto *order = m_dlg->findChild<QWidget *>(QStringLiteral("btnOrder"));
    QVERIFY(order && order->isVisible());
    QTest::mouseClick(order, Qt::LeftButton);
    ProductDetailWgt *panel = m_dlg->detailForm();
    QTRY_VERIFY(panel->isVisible());
    // The "button" row does nothing here: the keys stay wherever the click on the order button
    // left them.
    if (keys == "room") {
        m_dlg->view()->setFocus(Qt::OtherFocusReason);
    } else if (keys == "search") {
        clickMaterial("门", 15);
        // Choosing a material must not close the panel, or the first Escape below would have
        // nothing to close but the window.
        QTRY_VERIFY(panel->isVisible());
        auto *search = m_dlg->findChild<QLineEdit *>();
        QVERIFY(search && search->isVisible());
        QTest::mouseClick(search, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(search));
    }
    QTRY_VERIFY(QApplication::focusWidget());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(m_dlg->isAncestorOf(focus), focus->metaObject()->className());

    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(panel->isHidden());
    QVERIFY(m_dlg->isVisible());
    // The first Escape is used up by the panel. A count of 1 here would mean that the same key
    // press also reached the window.
    QCOMPARE(closed.count(), 0);

    // Looked up afresh, because the widget that held the keys may have been hidden together with
    // the panel. The second Escape goes wherever they are now.
    QTRY_VERIFY(QApplication::focusWidget());
    focus = QApplication::focusWidget();
    QVERIFY2(m_dlg->isAncestorOf(focus), focus->metaObject()->className());
    QTest::keyClick(focus, Qt::Key_Escape);
    QTRY_VERIFY(!m_dlg->isVisible());
    QCOMPARE(closed.count(), 1);
}

// The order panel's cart icon leads to the order centre, as the product
// page's does: the room window leaves and the order centre is asked for once.
void TestMatchDlg::orderPanelsCartOpensTheOrders()
{
    // Counts the calls, so a second opening by the same press would show as 2.
    int opened = 0;
    CustomerOrder::setOrderCentreOpener([&opened] { ++opened; });
    // The opener holds a reference to the local counter and is kept outside this test. It is
    // replaced by an empty function on every way out, also after a failed check, so that it can't
    // be called once the counter is gone.
    const auto restore = qScopeGuard([] { CustomerOrder::setOrderCentreOpener(std::function<void()>()); });
    openPricedProduct();
    QSignalSpy closed(m_dlg, &MatchDlg::sClose);
    auto *order = m_dlg->findChild<QWidget *>(QStringLiteral("btnOrder"));
    QVERIFY(order && order->isVisible());
    QTest::mouseClick(order, Qt::LeftButton);
    ProductDetailWgt *panel = m_dlg->detailForm();
    QTRY_VERIFY(panel->isVisible());
    QLabel *cart = panel->form()->labelCart;
    QVERIFY(cart->isVisible());
    // A press alone, without a release: the label acts as soon as the button goes down.
    QTest::mousePress(cart, Qt::LeftButton);
    QTRY_COMPARE(opened, 1);
    // Read without waiting: by the time the opener has been called, the window must already have
    // left.
    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(closed.count(), 1);
}

// Starts from a reset window, so a test may call it again to open the room anew. It returns once
// both outlines of room 41 are in the scene; no product is in yet.
void TestMatchDlg::openRoom()
{
    m_dlg->reset();
    m_dlg->setRoom("41", QString(), "files/match41.png");
    QTRY_COMPARE(m_dlg->view()->matchScene()->areas().size(), 2);
}

// Waits for the material lists only. The composition and the room picture may still be rendering
// when this returns, so a test that reads pixels has to wait for them itself.
void TestMatchDlg::openProduct()
{
    openRoom();
    ProductInfo info = product5();
    m_dlg->fillProduct(&info);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
}

// Product 6 in room 41, the window shown so its lists take clicks.
void TestMatchDlg::openPricedProduct()
{
    // Shown before the product goes in, because clickMaterial() needs visible lists to click.
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    openRoom();
    ProductInfo info;
    info.id = "6";
    info.name = "衣柜";
    info.fileUrl = "p/p5.png";
    m_dlg->fillProduct(&info);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
    // One list for each area of product 6.
    QCOMPARE(m_dlg->bomLists().size(), 2);
}

// Clicks the material's cell in the area's list, as the user does.
void TestMatchDlg::clickMaterial(const QString &area, int id)
{
    // Lists are told apart by their whatsThis text, which holds the name of the area.
    BomListView *list = nullptr;
    for (BomListView *candidate : m_dlg->bomLists()) {
        if (candidate->whatsThis() == area)
            list = candidate;
    }
    QVERIFY2(list, qPrintable(area));
    // A list that isn't in the open tab is hidden and has no cell to click, so its tab is opened
    // first.
    m_dlg->tabWidget()->setCurrentWidget(list);
    QTRY_VERIFY(list->isVisible());
    QModelIndex cell;
    QTRY_VERIFY(list->proxy()->rowCount() > 0);
    // Rows are taken from the proxy, the model the view shows. A row number of the list model
    // underneath could point to another cell once the list is filtered.
    for (int row = 0; row < list->proxy()->rowCount() && !cell.isValid(); ++row) {
        if (list->proxy()->index(row, 0).data(ListRole::Id).toInt() == id)
            cell = list->proxy()->index(row, 0);
    }
    QVERIFY2(cell.isValid(), qPrintable(QStringLiteral("%1/%2").arg(area).arg(id)));
    // The cell may lie outside the visible part. Scrolling brings it in, and the layout is then
    // done at once, because a view may put it off and visualRect() would give an old place for the
    // click.
    list->scrollTo(cell);
    list->doItemsLayout();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
}

// Follows one product from the tabs through the composition into the saved room picture.
void TestMatchDlg::productFillsTheRoom()
{
    openProduct();
    QTabWidget *tabs = m_dlg->tabWidget();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    // The room tab first, then one tab for each area, titled with its name.
    QCOMPARE(titles, (QStringList{"场景", "门", "框"}));
    QCOMPARE(m_dlg->bomLists().size(), 2);
    // each group's default material is applied in the composition
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 11);
    QCOMPARE(CompositionFixture::named(m_dlg->orderView(), "框").value(0)->appliedBomId(), 13);

    // both unnamed room areas show the product: door material above, frame below
    const QString path = m_dir.filePath("room.jpg");
    // The picture is saved again on each try, since rendering goes on in the meantime, and the
    // pixels are read only after a save that succeeded. Both points lie at y 90, inside the door's
    // band of y 30 to 126, one in each outline.
    QTRY_VERIFY(m_dlg->view()->saveImage(path, false)
                && isRed(QImage(path).pixelColor(100, 90)) && isRed(QImage(path).pixelColor(300, 90)));
    const QImage saved(path);
    // y 230 lies in the frame's band of y 174 to 270. Blue has only to be strong, as JPEG changes
    // the exact value.
    QVERIFY2(saved.pixelColor(100, 230).blue() > 150, qPrintable(saved.pixelColor(100, 230).name()));
    QCOMPARE(saved.pixelColor(200, 150), QColor(128, 128, 128)); // between the areas: the room
}

void TestMatchDlg::colourFiltersAndRenders()
{
    openProduct();
    QTRY_COMPARE(m_dlg->colorView()->listModel()->rowCount(), 1);
    ColorInfo colour;
    // Filled by hand with what fillColor() is to work from: the id, the name and the picture of
    // this product in the colour.
    colour.id = 3;
    colour.name = "白";
    colour.settingFileUrl = "p/p5c3.png";
    // A copy from before the change. Its size serves for the positions read afterwards.
    const QImage before = m_dlg->view()->productImage();
    QCOMPARE(before.pixelColor(before.width() / 2, before.height() / 2), QColor(250, 250, 250));
    m_dlg->fillColor(&colour);
    // The choice and the composition's own picture change within the call, as the coloured picture
    // is in the cache. Only the rendered product below needs waiting for.
    QCOMPARE(m_dlg->product().color.id, 3);
    QCOMPARE(m_dlg->orderView()->fullPicture().pixelColor(0, 0), QColor(240, 240, 200));
    // the band between the two materials shows the product in its new colour
    QTRY_COMPARE(m_dlg->view()->productImage().pixelColor(before.width() / 2, before.height() / 2),
                 QColor(240, 240, 200));
    const QImage after = m_dlg->view()->productImage();
    // One fifth of the way down lies in the door. Its material must still cover the product's new
    // picture.
    QVERIFY(isRed(after.pixelColor(after.width() / 2, after.height() / 5)));
}

// A colour chosen once the user has picked a material: every list picks
// its material again, and the room shows the product in the new colour.
void TestMatchDlg::colourClickedAfterAMaterialShowsInTheRoom()
{
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    openProduct();
    // Lets the default materials finish first. Their change signals would otherwise fall into the
    // count started below.
    QVERIFY(CompositionFixture::rendersDone(m_dlg->orderView()));
    // Takes positions in tenths and fetches the picture anew on each call, so that it can be used
    // inside a waiting check. 5,2 is the door, 5,5 the band between the areas and 5,9 the frame.
    const auto shown = [this](int x, int y) {
        const QImage image = m_dlg->view()->productImage();
        return image.pixelColor(image.width() * x / 10, image.height() * y / 10);
    };
    QTRY_COMPARE(shown(5, 5), QColor(250, 250, 250));
    QSignalSpy over(m_dlg->orderView(), &OrderView::sChangeOver);
    // The door's other material, which is green. It isn't the default, so a later fall back to the
    // default would show as red.
    clickMaterial("门", 12);
    QTRY_COMPARE(over.count(), 1);
    QTRY_VERIFY(shown(5, 2).green() > 180 && shown(5, 2).red() < 90);
    // Only the area the user picked in is listed; the frame still has its default and isn't named.
    QCOMPARE(m_dlg->appliedGroups(), QStringList{"门"});

    ColorListView *colours = m_dlg->colorView();
    // The click needs the colour list on screen and with its single row in.
    QTRY_VERIFY(colours->isVisible() && colours->proxy()->rowCount() == 1);
    const QModelIndex swatch = colours->proxy()->index(0, 0);
    QCOMPARE(swatch.data(ListRole::Name).toString(), QStringLiteral("白"));
    colours->scrollTo(swatch);
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualRect(swatch).center());
    QCOMPARE(m_dlg->product().color.id, 3);
    // between the two areas: the product's own picture in the colour chosen
    QTRY_COMPARE_WITH_TIMEOUT(shown(5, 5), QColor(240, 240, 200), 20000);
    // the materials stay as they were picked
    // the lists pick their materials again, and the composition says when they are in
    QTRY_VERIFY(over.count() >= 2 && CompositionFixture::rendersDone(m_dlg->orderView()));
    // 12 and not the default 11: choosing a colour makes the lists pick again, and they must pick
    // what the user had chosen.
    QCOMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 12);
    QTRY_VERIFY(shown(5, 2).green() > 180 && shown(5, 2).red() < 90);
    QVERIFY2(shown(5, 9).blue() > 150, qPrintable(shown(5, 9).name()));

    // the next material picked after the colour is shown too
    over.clear();
    // Back to the default material, with the signal count cleared before. The room must follow
    // this pick too and keep the product's new colour.
    clickMaterial("门", 11);
    QTRY_VERIFY_WITH_TIMEOUT(isRed(shown(5, 2)), 20000);
    QCOMPARE(shown(5, 5), QColor(240, 240, 200));
}

// The chosen colour's swatch is drawn in its own colours, not tinted by
// the selection.
void TestMatchDlg::chosenSwatchKeepsItsColours()
{
    // A colour unlike the materials, the product and the highlight, so each pixel that equals it
    // comes from the swatch.
    const QColor walnut(120, 80, 50);
    // "c3" is the address stored for colour 3. The start of the run puts no picture there, so the
    // swatch drawn here comes from this test alone.
    const QString swatchFile = PhotoManager::cachePathForUrl("c3");
    ProductPageFixture::cachePicture("c3", walnut, 60, 40);
    // The cache is shared by the tests. The file is removed on every way out, so that later ones
    // find the colour without a picture again.
    const auto removeSwatch = qScopeGuard([swatchFile] { QFile::remove(swatchFile); });
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    openProduct();
    ColorListView *colours = m_dlg->colorView();
    QTRY_VERIFY(colours->isVisible() && colours->proxy()->rowCount() == 1);
    const QModelIndex swatch = colours->proxy()->index(0, 0);
    // The icon is loaded after the row appears. Without this wait the grab below could show an
    // item with no swatch.
    QTRY_VERIFY(!swatch.data(Qt::DecorationRole).value<QIcon>().isNull());
    colours->scrollTo(swatch);
    QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualRect(swatch).center());
    QTRY_VERIFY(colours->selectionModel()->isSelected(swatch));

    // down the middle of the chosen item: the swatch's own colour, and the
    // frame that marks the choice round it
    const QRect cell = colours->visualRect(swatch);
    // Grabbed from the viewport, whose coordinates visualRect() uses, so the cell's rectangle fits
    // the image as it stands.
    const QImage shown = colours->viewport()->grab().toImage();
    int own = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        own += shown.pixelColor(cell.center().x(), y) == walnut;
    // Qt's usual drawing tints the icon of a selected item, and a tinted swatch would leave no
    // pixel exactly equal to the walnut. More than ten in one column show that it is drawn
    // untinted.
    QVERIFY2(own > 10, qPrintable(shown.pixelColor(cell.center()).name()));
    const QColor frame = colours->palette().color(QPalette::Highlight);
    int framed = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        framed += shown.pixelColor(cell.center().x(), y) == frame;
    // The column crosses the frame at the top and again at the bottom, so even a frame one pixel
    // thick gives two.
    QVERIFY(framed >= 2);
}

// Off line the product's picture in a colour may not be here yet: it is
// fetched, and the room shows the colour once it is in.
void TestMatchDlg::colourPictureArrivingLaterShowsInTheRoom()
{
    openProduct();
    const auto shown = [this] {
        const QImage image = m_dlg->view()->productImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    // The plain product must be in the room first, or the colour seen later would not prove a
    // change.
    QTRY_COMPARE(shown(), QColor(250, 250, 250));
    // A copy left in the cache by an earlier run would be used at once, and nothing would be
    // fetched.
    QFile::remove(PhotoManager::cachePathForUrl("p/p5c9.png"));
    FakeMakerService::Reply picture;
    picture.body = VomixTest::encodedPicture(200, 200, QColor(90, 90, 90));
    picture.contentType = "image/png";
    // The service keeps the reply back until release(), so the state before the picture arrives
    // can be checked without depending on timing.
    picture.held = true;
    m_service->onPath("/p/p5c9.png", picture);
    ColorInfo colour;
    colour.id = 9;
    colour.name = "烟灰";
    colour.settingFileUrl = "p/p5c9.png";
    m_dlg->fillColor(&colour);
    QVERIFY(m_service->waitForHeld(1));
    // The choice counts as made while its picture is still on the way.
    QCOMPARE(m_dlg->product().color.id, 9);
    QVERIFY(m_service->release("/p/p5c9.png"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QColor(90, 90, 90), 20000);
    // The late picture replaces only the product's own one: the door at one fifth of the height
    // stays red.
    const QImage after = m_dlg->view()->productImage();
    QVERIFY(isRed(after.pixelColor(after.width() / 2, after.height() / 5)));
}

// The composition reports the change once the chosen material's areas are
// in, also after the defaults have rendered: the room then shows it.
void TestMatchDlg::pickedMaterialIsRenderedOnceItsAreasAreIn()
{
    openProduct();
    // The defaults are rendered before the spy is set, so the single signal expected below belongs
    // to the pick.
    QVERIFY(CompositionFixture::rendersDone(m_dlg->orderView()));
    const auto doorColour = [this] {
        const QImage image = m_dlg->view()->productImage();
        return image.pixelColor(image.width() / 2, image.height() / 5);
    };
    QTRY_VERIFY(isRed(doorColour()));
    QSignalSpy over(m_dlg->orderView(), &OrderView::sChangeOver);
    BomListView *doors = m_dlg->bomLists().value(0);
    QVERIFY(doors);
    QCOMPARE(doors->whatsThis(), QStringLiteral("门"));
    // Picks without a mouse, since the window isn't shown in this test: first the list's current
    // material, then the signal that a click would send.
    doors->setCurrentBom("12", "m12");
    doors->emitBomClicked(false);
    QTRY_COMPARE(over.count(), 1);
    QCOMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 12);
    // Read once and without waiting. The signal has just come, and the picture must be right by
    // then; a waiting check here would hide a signal sent too early.
    const QColor door = doorColour();
    QVERIFY2(door.green() > 180 && door.red() < 90, qPrintable(door.name()));
}

// Storing the product as the room's default takes two things: a post to the service, and a
// thumbnail of the room handed to the upload thread.
void TestMatchDlg::defaultMatchingPostsAndQueuesThumbnail()
{
    openProduct();
    m_service->onCommand("save_default_pid", FakeMakerService::yes());
    QSignalSpy queued(UploadThread::getInstance(), &UploadThread::sAddImage);
    // Returns with the request already answered, so the checks below need no wait. The window is
    // off line here and posts all the same.
    m_dlg->setDefault();
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request post = m_service->lastRequest();
    QCOMPARE(post.command(), QStringLiteral("save_default_pid"));
    QVERIFY(post.cookie().contains("sess-match"));
    bool ok = false;
    const QVariantMap sent = parse(post.formValue("data"), ok).toMap();
    QVERIFY(ok);
    // Room area id to product id. The right outline of room 41 has no row in room_area, so the map
    // holds one entry, 31 to 5.
    QCOMPARE(sent.value("area").toMap(), (QVariantMap{{"31", "5"}}));
    QCOMPARE(sent.value("pid").toString(), QStringLiteral("5"));
    QCOMPARE(sent.value("roomId").toString(), QStringLiteral("41"));
    QCOMPARE(queued.count(), 1);
    // The spy's arguments: the key the picture is stored under, then the id of the room it belongs
    // to.
    QVERIFY(queued.first().first().toString().contains("room_thumb"));
    QCOMPARE(queued.first().at(1).toString(), QStringLiteral("41"));
    // The thumbnail is written as the room's id in the roomTemp folder and is 250 high, scaled
    // down from the 300 of the room picture.
    QCOMPARE(QImage(Fendal::VPaths::childPath(Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), "roomTemp"),
                                              "41.jpg"))
                 .height(),
             250);
}

// Two ways of being refused: an answer that gives its reason, which is shown after 设置失败, and an
// answer that can't be parsed, which gets a message of its own.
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
    // The answer is arranged before the call, because a modal dialog would otherwise hold the test
    // inside setDefault().
    answerer.acceptNext();
    m_dlg->setDefault();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('/')));
    // Without the service's consent no thumbnail goes out, so the stored picture can't show a
    // matching that wasn't saved.
    QCOMPARE(queued.count(), 0);
}

// The text carries the user, the product, the dealer, the colour and then one pair of area id and
// material id for each area.
void TestMatchDlg::qrTextOfFactoryUser()
{
    openProduct();
    ColorInfo colour;
    colour.id = 3;
    colour.settingFileUrl = "p/p5c3.png";
    m_dlg->fillColor(&colour);
    const QString text = m_dlg->qrText();
    // A factory user has no dealer, so cid is 0 whatever the stored id may be.
    QVERIFY2(text.startsWith("http://shop.example.com/vomix.php?uid=77&pid=5&cid=0&color_id=3"), qPrintable(text));
    // 101 is the door and 102 the frame, with their default materials 11 and 13. Either order of
    // the two pairs is accepted.
    QVERIFY2(text.endsWith("&102=13&101=11") || text.endsWith("&101=11&102=13"), qPrintable(text));

    // For a dealer the same text carries the dealer's own id as cid. init() sets the user type
    // back for the next test.
    VSetting().setValue("user_type", 1);
    VSetting().setValue("id", "9");
    QVERIFY(m_dlg->qrText().contains("&cid=9&color_id=3"));
}

void TestMatchDlg::productWhileListsLoad()
{
    openRoom();
    ProductInfo info = product5();
    m_dlg->fillProduct(&info);
    // Checked straight after the call and without waiting, since the rest of the test is about the
    // time in which the lists are still loading.
    QVERIFY(m_dlg->isLoadingBoms());
    DialogAnswerer answerer;
    answerer.acceptNext();
    // The same product under another id, enough to tell which of the two the window holds at the
    // end.
    ProductInfo next = product5();
    next.id = "6";
    m_dlg->fillProduct(&next);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("正在加载上一个产品信息，请稍等！")),
             qPrintable(answerer.lastSeen().texts.join('/')));
    // The notice doesn't refuse the second product: the window holds it, and its lists are loaded
    // afterwards.
    QCOMPARE(m_dlg->product().id, QStringLiteral("6"));
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
}

// enterFullScreent() is a switch: one call slides the controls away, the next one brings them
// back.
void TestMatchDlg::overlayMovesNineteenWidgets()
{
    QCOMPARE(m_dlg->overlayCount(), 19);
    QWidget *back = m_dlg->findChild<QWidget *>("btnBack");
    const QPoint start = back->pos();
    m_dlg->enterFullScreent();
    QVERIFY(m_dlg->overlayRunning());
    // If the call weren't ignored it would turn the movement round, and the button would not end
    // 100 px to the left.
    m_dlg->enterFullScreent(); // ignored while moving
    QTRY_VERIFY(!m_dlg->overlayRunning());
    QCOMPARE(back->pos(), start - QPoint(100, 0));
    m_dlg->enterFullScreent();
    QTRY_VERIFY(!m_dlg->overlayRunning());
    // Back at exactly the old place, so repeated switching doesn't shift the controls bit by bit.
    QCOMPARE(back->pos(), start);
}

// ids, groups and names run side by side, one entry of each for one saved choice. door and frame
// are the materials expected in the end; the frame isn't named by any row and keeps its default
// 13.
void TestMatchDlg::savedChoicesApplyToTheirTabs_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("door");
    QTest::addColumn<int>("frame");
    QTest::newRow("one group") << QStringList{"12"} << QStringList{"门"} << QStringList{"m12"} << 12 << 13;
    // every entry of the group applies, from the last to the first
    QTest::newRow("group twice") << QStringList{"11", "12"} << QStringList{"门", "门"} << QStringList{"m11", "m12"}
                                 << 11 << 13;
    // a position past the material lists leaves that tab alone
    QTest::newRow("beyond the lists") << QStringList{"11", "11", "12"} << QStringList{"a", "b", "门"}
                                      << QStringList{"m11", "m11", "m12"} << 11 << 13;
}

// The saved choices are applied over a product whose defaults are in, the state in which they have
// to win.
void TestMatchDlg::savedChoicesApplyToTheirTabs()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, names);
    QFETCH(int, door);
    QFETCH(int, frame);
    openProduct();
    // Waits for the default first. If it arrived after the saved choice it would replace it.
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 11);
    m_dlg->setIdLists(ids, groups, names);
    // The list takes the choice within the call, while the composition below follows when the
    // material's areas are in.
    QCOMPARE(m_dlg->bomLists().at(0)->currentBom()->id, door);
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), door);
    QCOMPARE(CompositionFixture::named(m_dlg->orderView(), "框").value(0)->appliedBomId(), frame);
    // The groups are reported as they were given, repeated names and names without a tab included.
    QCOMPARE(m_dlg->appliedGroups(), groups);
}

void TestMatchDlg::colourFiltersEveryMaterialList()
{
    // material 12 comes in colour 4 only; 11 and 13 in colour 3
    CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}},
                                     {{11, {{"color_id", "3"}}}, {12, {{"color_id", "4"}}}, {13, {{"color_id", "3,4"}}}});
    // The product goes in after the materials are set, as its lists are filled from them while it
    // loads.
    openProduct();
    const QList<BomListView *> lists = m_dlg->bomLists();
    QCOMPARE(lists.size(), 2);
    // Without a colour chosen both door materials are listed, although they come in different
    // colours.
    QTRY_COMPARE(lists.at(0)->listModel()->rowCount(), 2);
    QTRY_COMPARE(lists.at(1)->listModel()->rowCount(), 1);
    ColorInfo colour;
    colour.id = 4;
    colour.name = "灰";
    colour.settingFileUrl = "p/p5c3.png";
    m_dlg->fillColor(&colour);
    QCOMPARE(lists.at(0)->listModel()->rowCount(), 1);
    // The row's user role carries the material's id. In colour 4 the door is left with 12 alone.
    QCOMPARE(lists.at(0)->listModel()->index(0, 0).data(Qt::UserRole).toInt(), 12);
    // Material 13 comes in colours 3 and 4, so the frame's list keeps its one row through both
    // changes.
    QCOMPARE(lists.at(1)->listModel()->rowCount(), 1);
    // Going from one colour to another filters the whole list again and not the rows left over
    // from before: 11, hidden a moment ago, comes back.
    colour.id = 3;
    m_dlg->fillColor(&colour);
    QCOMPARE(lists.at(0)->listModel()->rowCount(), 1);
    QCOMPARE(lists.at(0)->listModel()->index(0, 0).data(Qt::UserRole).toInt(), 11);
    QCOMPARE(lists.at(1)->listModel()->rowCount(), 1);
    CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}});
}

// One row writes to a folder that exists, the other to one that doesn't, which must give the
// failure notice and no file.
void TestMatchDlg::exportToFileSaysHowItWent_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("written") << true;
    QTest::newRow("no such folder") << false;
}

// 导出为文件 says where the picture went, or that it could not be written,
// in the product page's words; the chooser starts outside the program's folder.
void TestMatchDlg::exportToFileSaysHowItWent()
{
    QFETCH(bool, folderExists);
    openRoom();
    m_dlg->show();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = folderExists ? dir.path() : dir.filePath("missing");
    const QString file = QDir(folder).filePath("room.jpg");
    QAction *exportPlain = nullptr;
    // The entry is found by its text. init() left the watermark empty, so the one without a
    // watermark is there.
    for (QAction *action : m_dlg->findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("导出为文件(无水印)"))
            exportPlain = action;
    }
    QVERIFY(exportPlain);
    DialogAnswerer answerer;
    QString startedIn;
    // Runs while the file chooser is open. trigger() below doesn't return until the dialogs are
    // closed, so what the lambda refers to is still alive.
    answerer.answerNext([&startedIn, file](QWidget *dialog) {
        auto *chooser = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(chooser);
        startedIn = chooser->directory().absolutePath();
        // The name is also typed into the chooser's own field, which Qt calls fileNameEdit, so
        // that the full path stands there even when its folder doesn't exist.
        chooser->selectFile(file);
        if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        // done() is protected in QFileDialog and public in QDialog, hence the cast to the base
        // class.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    // The second answer is for the notice that follows the chooser. Answers are used up in the
    // order they were given.
    answerer.acceptNext();
    exportPlain->trigger();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(QDir(startedIn) != QDir(QCoreApplication::applicationDirPath()));
    // The file exists exactly when its folder did, so a failed export doesn't create the folder on
    // the way.
    QCOMPARE(QFileInfo::exists(file), folderExists);
    QCOMPARE(answerer.lastSeen().objectName, QStringLiteral("exportNotice"));
    // The failure text names the path and the reason, and both texts show the path with the
    // platform's own separators.
    const QString said = folderExists
            ? QStringLiteral("已导出到：\n%1").arg(QDir::toNativeSeparators(file))
            : QStringLiteral("导出失败，未能写入：\n%1\n文件夹不存在").arg(QDir::toNativeSeparators(file));
    QVERIFY2(answerer.lastSeen().texts.contains(said), qPrintable(answerer.lastSeen().texts.join('|')));
}

// Each row types a path and names the folder in which the next chooser must open.
void TestMatchDlg::nextExportOpensWhereTheLastWrote_data()
{
    QTest::addColumn<QString>("typed");     // below the scratch folder
    QTest::addColumn<QString>("nextStart"); // the same
    QTest::newRow("written") << "rooms/a.jpg"
                             << "rooms";
    // a name typed into folders not made: the nearest one that is
    QTest::newRow("no such folder") << "rooms/missing/deeper/a.jpg"
                                    << "rooms";
}

// Each 导出为文件 offers the room's name and the day in the folder the last
// export went to, not the user's folder again and with an empty name.
void TestMatchDlg::nextExportOpensWhereTheLastWrote()
{
    QFETCH(QString, typed);
    QFETCH(QString, nextStart);
    openRoom();
    m_dlg->show();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only rooms is made. In the second row missing/deeper doesn't exist, so going up from there
    // ends in rooms.
    QVERIFY(QDir().mkpath(dir.filePath("rooms")));
    QAction *exportPlain = nullptr;
    for (QAction *action : m_dlg->findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("导出为文件(无水印)"))
            exportPlain = action;
    }
    QVERIFY(exportPlain);
    // 客厅 is the name room 41 has in the database; openRoom() hands no such text to the window.
    const QString offered = QStringLiteral("客厅 %1.jpg").arg(QDate::currentDate().toString("yyyy-MM-dd"));
    struct Seen
    {
        QString folder;
        QString name;
    };
    // Notes what a chooser offers before anything is typed into it. Used for both choosers, so
    // their names are compared on the same footing.
    auto look = [](QWidget *dialog, Seen &seen) {
        auto *chooser = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(chooser);
        seen.folder = QDir::cleanPath(chooser->directory().absolutePath());
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        seen.name = name->text();
    };
    DialogAnswerer answerer;
    Seen first;
    const QString file = dir.filePath(typed);
    // Looks first and types afterwards; the other way round, the name noted would be the one typed
    // here.
    answerer.answerNext([&](QWidget *dialog) {
        look(dialog, first);
        auto *chooser = static_cast<QFileDialog *>(dialog);
        chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(file);
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
    answerer.acceptNext(); // where it went, or why not
    exportPlain->trigger();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(first.name, offered);

    Seen second;
    answerer.answerNext([&](QWidget *dialog) {
        look(dialog, second);
        // The second chooser is cancelled, so nothing is written and no notice follows. That is
        // why a single answer is enough this time.
        static_cast<QFileDialog *>(dialog)->reject();
    });
    exportPlain->trigger();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(second.folder, QDir::cleanPath(dir.filePath(nextStart)));
    QCOMPARE(second.name, offered);
}

// The watermark decides the wording of the entries. Whether the album entry is offered at all
// depends on being on line and being a factory user.
void TestMatchDlg::exportMenuOffers_data()
{
    QTest::addColumn<bool>("watermark");
    QTest::addColumn<bool>("offline");
    QTest::addColumn<int>("userType");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("watermark on") << true << false << 0 << QStringList{"导出为文件", "导出到画册"};
    QTest::newRow("watermark off") << false << false << 0 << QStringList{"导出为文件(无水印)", "导出到画册（无水印）"};
    QTest::newRow("dealer") << false << false << 1 << QStringList{"导出为文件(无水印)"};
    QTest::newRow("offline") << true << true << 0 << QStringList{"导出为文件"};
}

void TestMatchDlg::exportMenuOffers()
{
    QFETCH(bool, watermark);
    QFETCH(bool, offline);
    QFETCH(int, userType);
    QFETCH(QStringList, offered);
    // These settings are read when the menu is built, so they are in place before
    // initExportWidget() is called.
    VSetting().setValue("watermark", QVariantMap{{"using", watermark}});
    VSetting().setValue("user_type", userType);
    m_dlg->setOffline(offline);
    m_service->onCommand("load_album_cover", FakeMakerService::json(R"([{"id":"12","name":"新品画册"},{"id":"14","name":"样板间"}])"));
    // Must exist before the menu opens: a popup menu runs its own event loop, and the popup
    // answerer is what sees its entries and closes it.
    PopupAnswerer popups;
    m_dlg->initExportWidget();
    QCOMPARE(popups.menusSeen(), 1);
    QStringList texts;
    for (const PopupAnswerer::Entry &entry : popups.entries()) {
        // Entries without a text, such as separators, are left out of the comparison.
        if (!entry.text.isEmpty())
            texts << entry.text;
    }
    QCOMPARE(texts, offered);
    // Two entries mean that albums are offered. The last one then holds a submenu of the covers
    // the service named, in the service's order.
    if (offered.size() > 1) {
        QCOMPARE(popups.entries().last().subTexts, (QStringList{"新品画册", "样板间"}));
        QCOMPARE(m_service->lastRequest().command(), QStringLiteral("load_album_cover"));
    } else {
        // Without the album entry the covers aren't even asked for.
        QCOMPARE(m_service->requestCount(), 0);
    }
}

// The service answers a new page with its number. Anything else, such as "no", means that no page
// was made.
void TestMatchDlg::albumExportNeedsANewPage_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("created");
    QTest::newRow("page made") << QByteArray("345") << true;
    QTest::newRow("refused") << QByteArray("no") << false;
}

void TestMatchDlg::albumExportNeedsANewPage()
{
    QFETCH(QByteArray, page);
    QFETCH(bool, created);
    openProduct();
    // The album entry needs the window on line.
    m_dlg->setOffline(false);
    m_service->onCommand("load_album_cover", FakeMakerService::json(R"([{"id":"12","name":"新品画册"}])"));
    m_service->onCommand("add_album", FakeMakerService::text(page));
    m_service->onCommand("save_album_area", FakeMakerService::yes());
    {
        // In a block of its own, so the popup answerer is gone before the dialog answerer starts
        // to watch for windows.
        PopupAnswerer popups;
        m_dlg->initExportWidget();
        QCOMPARE(popups.menusSeen(), 1);
    }
    QSignalSpy queued(UploadThread::getInstance(), &UploadThread::sAddImage);
    DialogAnswerer answerer;
    // A dialog is expected only for the refusal.
    if (!created)
        answerer.acceptNext();
    // Drops the request for the covers, so that the first one on record is add_album.
    m_service->clearRequests();
    // false asks for the menu without a watermark, and its first entry is the one album the
    // service named.
    QAction *album = m_dlg->albumMenu(false)->actions().value(0);
    QVERIFY(album);
    QCOMPARE(album->text(), QStringLiteral("新品画册"));
    album->trigger();

    const FakeMakerService::Request add = m_service->requests().value(0);
    QCOMPARE(add.command(), QStringLiteral("add_album"));
    QCOMPARE(add.queryValue("aid"), QStringLiteral("12"));
    QCOMPARE(add.queryValue("priority"), QStringLiteral("1"));
    // The page's picture is written before the service is asked, under the id of the product, 5,
    // and in the room picture's full size. It is there even when the page is refused.
    const QImage file(Fendal::VPaths::childPath(Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), "albumTemp"), "5.jpg"));
    QCOMPARE(file.size(), QSize(400, 300));
    if (!created) {
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY2(answerer.lastSeen().texts.contains("保存出错no"), qPrintable(answerer.lastSeen().texts.join('/')));
        // nothing is filed under a page that does not exist
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(queued.count(), 0);
        return;
    }
    // The page first, then its areas. The second request needs the number that the first one
    // returned.
    QCOMPARE(m_service->requestCount(), 2);
    const FakeMakerService::Request spots = m_service->lastRequest();
    QCOMPARE(spots.command(), QStringLiteral("save_album_area"));
    QCOMPARE(spots.queryValue("id"), QStringLiteral("345"));
    bool ok = false;
    const QVariantList areas = parse(spots.formValue("data"), ok).toList();
    QVERIFY(ok);
    // Both outlines of room 41 show product 5, so both are posted as spots of the page.
    QCOMPARE(areas.size(), 2);
    QStringList outlines;
    for (const QVariant &area : areas) {
        QCOMPARE(area.toMap().value("pid").toString(), QStringLiteral("5"));
        QCOMPARE(area.toMap().value("name").toString(), QString());
        outlines << area.toMap().value("area").toString();
    }
    // The order of the areas isn't relied on. As text "0.1" sorts before "0.6", so the left
    // outline comes first.
    outlines.sort();
    QCOMPARE(outlines.first(), QStringLiteral("0.1,0.1;0.4,0.1;0.4,0.9;0.1,0.9;t"));
    QCOMPARE(queued.count(), 1);
    const QString key = queued.first().first().toString();
    // filed under the new page
    QVERIFY2(key.contains("/album/") && key.contains("345_"), qPrintable(key));
    QCOMPARE(queued.first().at(1).toString(), QStringLiteral("5"));
    // The picture also lies in the cache under its future address, in full size.
    QCOMPARE(QImage(PhotoManager::cachePathForUrl(key)).size(), QSize(400, 300));
}

// One row answers with a picture, the other never answers. Both must lead to the viewer, with and
// without a picture in it.
void TestMatchDlg::detailTabAndItsPicture_data()
{
    QTest::addColumn<bool>("answers");
    QTest::newRow("answers") << true;
    QTest::newRow("silent") << false;
}

void TestMatchDlg::detailTabAndItsPicture()
{
    QFETCH(bool, answers);
    // init() built a window without these tabs. It is replaced by one of the other kind, which
    // cleanup() deletes like the first.
    delete m_dlg;
    m_dlg = new MatchDlg(0);
    m_dlg->setOffline(true);
    openProduct();
    QTabWidget *tabs = m_dlg->tabWidget();
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QVERIFY2(titles.count("产品详情") == 1 && titles.count("扇数设置") == 1, qPrintable(titles.join('/')));
    ProductDetailView *details = m_dlg->detailView();
    QVERIFY(details);
    // One row for the single detail stored for product 5.
    QCOMPARE(details->detailModel()->rowCount(), 1);

    FakeMakerService::Reply picture;
    bool backClicked = false;
    if (answers) {
        picture.body = VomixTest::encodedPicture(160, 120, QColor(20, 160, 20));
        picture.contentType = "image/png";
        // the window waits for the picture: a click on its back button
        // meanwhile goes nowhere
        picture.held = true;
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
        // Called while productDetailClick() is still waiting. The click comes before the release,
        // so it falls into the time in which the window must not react to it.
        m_service->whenHeld("/card/d/", this, [this, &backClicked] {
            // If the click got through, the window would leave, and the check further down that it
            // is still visible would fail.
            QTest::mouseClick(m_dlg->findChild<QWidget *>("btnBack"), Qt::LeftButton);
            backClicked = true;
            m_service->release("/card/d/");
        });
    } else {
        // The service takes the request and never replies, so only the time-out can end the wait.
        picture.action = FakeMakerService::Reply::Hang;
    }
    m_service->onPath("/card/d/", picture);
    // The time-out belongs to the whole program and not to this window. It is kept here and put
    // back straight after the call, before any check can leave the test.
    const int timeout = VNetwork::commandTimeout();
    // only the silent server meets the short clock: the held picture is
    // waited for however slow the machine
    if (!answers)
        VNetwork::setCommandTimeout(400);
    RoomInfo info;
    info.thumbUrl = "d/d5.png"; // where the detail list keeps the address
    QElapsedTimer clock;
    clock.start();
    // Doesn't return until the picture is in or the time has run out, which is why the viewer is
    // checked below without waiting.
    m_dlg->productDetailClick(info);
    VNetwork::setCommandTimeout(timeout);
    // The detail picture is fetched through the "card" connection, as its path shows.
    QCOMPARE(m_service->lastRequest().path, QStringLiteral("/card/d/d5.png"));
    auto *viewer = m_dlg->findChild<QWidget *>("detailViewer");
    QVERIFY(viewer && !viewer->isHidden());
    auto *shown = viewer->findChild<QLabel *>("detailPicture");
    QVERIFY(shown);
    if (answers) {
        QVERIFY(shown->pixmap() && !shown->pixmap()->isNull());
        QCOMPARE(shown->pixmap()->toImage().pixelColor(10, 10), QColor(20, 160, 20));
        QVERIFY(backClicked);
        QVERIFY(m_dlg->isVisible());
    } else {
        // a silent server holds the window no longer than the time-out
        QVERIFY(!shown->pixmap() || shown->pixmap()->isNull());
        // The time-out was 400 ms. At least 300 shows that the window did wait and leaves some
        // room for coarse timers.
        QVERIFY(clock.elapsed() >= 300);
    }
    QTest::mouseClick(viewer->findChild<QPushButton *>("detailBackButton"), Qt::LeftButton);
    // Waited for, because the viewer may be deleted only after the click has been dealt with.
    QTRY_VERIFY(!m_dlg->findChild<QWidget *>("detailViewer"));
}

// The catalogue belongs to the material tabs. Its button does nothing on the room tab, and on a
// material tab it slides the panel in and out.
void TestMatchDlg::catalogueSlidesForTheMaterialTab()
{
    openProduct();
    ColorInfo colour;
    colour.id = 3;
    colour.settingFileUrl = "p/p5c3.png";
    m_dlg->fillColor(&colour); // the lists collect the catalogues of what they show
    Catelog *panel = m_dlg->catelogPanel();
    QCOMPARE(panel->allItems().size(), 2);
    // The panel waits just beyond the window's right edge when it is away, so its x is then the
    // window's width.
    const int w = m_dlg->width();
    QPropertyAnimation *slide = nullptr;
    // The animation has no name to look for; it is recognised by the widget it moves.
    for (auto *animation : m_dlg->findChildren<QPropertyAnimation *>()) {
        if (animation->targetObject() == panel)
            slide = animation;
    }
    QVERIFY(slide);

    m_dlg->tabWidget()->setCurrentIndex(0); // the rooms: no catalogue
    m_dlg->showBomCatelog();
    // isHidden() is asked because the window itself isn't shown in this test: isVisible() would be
    // false for the panel in either case.
    QVERIFY(panel->isHidden());
    QVERIFY(!m_dlg->isCatelogShown());

    m_dlg->selectTab("门");
    m_dlg->showBomCatelog();
    QVERIFY(!panel->isHidden());
    QVERIFY(m_dlg->isCatelogShown());
    // The materials on show are of catalogue 1. Its entry is offered, and the entry of catalogue
    // 2, which has none of them, stays hidden.
    QVERIFY(!panel->allItems().at(0)->isHidden());
    QVERIFY(panel->allItems().at(1)->isHidden());
    // The panel's place is only final when the slide has stopped.
    QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
    // at the room picture's right edge, against the colour column, not over it
    const QRect picture(m_dlg->view()->pos(), m_dlg->view()->size());
    // The panel's right edge meets the left edge of the colour column exactly, with neither a gap
    // nor an overlap.
    QCOMPARE(panel->x() + panel->width(), m_dlg->colorView()->x());
    QVERIFY2(picture.contains(panel->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                    .arg(panel->x())
                                                                    .arg(panel->y())
                                                                    .arg(panel->width())
                                                                    .arg(panel->height())));

    m_dlg->showBomCatelog(); // a second press puts it away
    QVERIFY(!m_dlg->isCatelogShown());
    QTRY_VERIFY(panel->isHidden());
    QCOMPARE(panel->x(), w);
}

// The editor covers the same window, so its back button must take the very place of the window's
// own, with the title set off from it by a fixed distance.
void TestMatchDlg::editorToolsUnderTheBackButton()
{
    openRoom();
    m_dlg->roomEdit();
    EditDlg *editor = m_dlg->editor();
    QVERIFY(editor && !editor->isHidden());
    const QPoint back = m_dlg->findChild<QWidget *>("btnBack")->pos();
    QCOMPARE(editor->findChild<QWidget *>("btnEditBack")->pos(), back);
    QCOMPARE(editor->findChild<QWidget *>("lblEditTitle")->pos(), back + QPoint(-10, 22));
}

void TestMatchDlg::rightEdgeScrollsThePicture()
{
    openRoom();
    MatchView *view = m_dlg->view();
    // Enlarged four times, the room no longer fits into the view and there is something to scroll.
    view->setTransform(QTransform::fromScale(4, 4));
    QScrollBar *bar = view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(0);
    const int h = view->height();
    // the strip is the picture's: the points are the view's
    auto moveTo = [this, view](const QPoint &at) {
        // The event goes to the window, so the view's point is translated into the window's
        // coordinates first.
        QMouseEvent move(QEvent::MouseMove, view->mapTo(m_dlg, at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_dlg, &move);
    };
    // Half way down the strip, which begins 67 px below the top of the view.
    const int y = 67 + (h - 67) / 2;
    // 30 px from the right edge is outside the strip and 10 px is inside it.
    moveTo(QPoint(view->width() - 30, y)); // left of the strip
    QCOMPARE(bar->value(), 0);
    moveTo(QPoint(view->width() - 10, 40)); // above it
    QCOMPARE(bar->value(), 0);
    moveTo(QPoint(view->width() - 10, y));
    // For a view 667 high y is 367, and with a maximum of 1000 the bar goes to 1000 x 367 / 600 =
    // 611. The product is taken in 64 bits, so a large maximum can't overflow it.
    QCOMPARE(bar->value(), int(qint64(bar->maximum()) * y / (h - 67)));
    QVERIFY(bar->value() > 0 && bar->value() < bar->maximum());
    moveTo(QPoint(view->width() - 5, h - 1));
    // At the lowest point the quotient is above 1, and the scroll bar holds the value at its
    // maximum.
    QCOMPARE(bar->value(), bar->maximum());
}

void TestMatchDlg::defaultProductOnceWithItsOwnPicture()
{
    DialogAnswerer answerer;
    answerer.acceptNext(); // taken only if a dialog comes up
    // as the room library does: without a cropped room it puts in an empty product
    int over = 0;
    // The empty product must not push out the one that the room brings along. If it did, the
    // checks on product 5 below would fail.
    connect(m_dlg, &MatchDlg::sOver, this, [this, &over] {
        ++over;
        ProductInfo nothing;
        m_dlg->openWithProduct(&nothing, QVariantList(), QString());
    });
    // the second time the window is in product mode and the room's picture
    // is in the cache: it is there at once
    for (int round = 0; round < 2; ++round) {
        m_dlg->reset();
        m_dlg->setRoom("42", QString(), "files/match41.png");
        // Room 42 has a single outline.
        QTRY_COMPARE(m_dlg->view()->matchScene()->areas().size(), 1);
        // The product is never handed over by this test. It comes from the room's own row, which
        // names product 5.
        QTRY_VERIFY(m_dlg->product().id == QLatin1String("5") && m_dlg->bomLists().size() == 2
                    && !m_dlg->isLoadingBoms());
        // the composition holds the product's picture, not the room's
        QCOMPARE(m_dlg->orderView()->fullPicture().pixelColor(0, 0), QColor(250, 250, 250));
        const QString path = m_dir.filePath("default.jpg");
        QTRY_VERIFY(m_dlg->view()->saveImage(path, false) && isRed(QImage(path).pixelColor(100, 90)));
        // The area in the scene carries the id of the product put into it, 5, and not 32, the id
        // of its row in room_area.
        QCOMPARE(m_dlg->view()->matchScene()->areas().first()->areaId(), 5);
    }
    // The signal comes for the first opening and not again for the second, so the empty product is
    // put in once.
    QCOMPARE(over, 1);
    // The answer prepared above is still unused: no dialog came up in either round.
    QCOMPARE(answerer.pending(), 1);
}

void TestMatchDlg::productAfterResetWhileListsLoad()
{
    DialogAnswerer answerer;
    answerer.acceptNext(); // taken only if a dialog comes up
    openRoom();
    ProductInfo info = product5();
    m_dlg->fillProduct(&info);
    // The lists must still be loading at the moment of the reset, or the test would cover nothing
    // but a plain second opening.
    QVERIFY(m_dlg->isLoadingBoms());
    // the window is opened anew: the lists that were loading go with it
    openRoom();
    // True at once after opening anew: the old loading is dropped and not waited out. If it still
    // counted, the next product would bring up the notice about the previous one.
    QVERIFY(!m_dlg->isLoadingBoms());
    ProductInfo again = product5();
    m_dlg->fillProduct(&again);
    QCOMPARE(m_dlg->bomLists().size(), 2);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
    // The defaults arrive in the new lists, so nothing of the dropped loading blocks them.
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 11);
    QCOMPARE(answerer.pending(), 1);
}

void TestMatchDlg::topButtonsShowTheirFaces()
{
    const QStringList names{"btnBack", "btnOrder", "btnQRCode", "btnExport", "btnDoorOpening", "btnMoreProduct"};
    QList<QImage> faces;
    for (const QString &name : names) {
        auto *button = m_dlg->findChild<QWidget *>(name);
        QVERIFY(button);
        // grab() draws the button without the window being shown.
        const QImage face = button->grab().toImage();
        // the orange disc near the rim, the white glyph somewhere inside
        const QColor rim = face.pixelColor(face.width() / 2, 4);
        // Bounds for an orange: strong red, a green between 41 and 109 and hardly any blue. White
        // fails on green, black on red.
        QVERIFY2(rim.red() > 200 && rim.green() > 40 && rim.green() < 110 && rim.blue() < 60,
                 qPrintable(name + " " + rim.name()));
        bool glyph = false;
        // Searches the middle of the button for a bright pixel. The disc has little blue, so only
        // the white glyph can pass both bounds.
        for (int y = 15; y < 45 && !glyph; ++y)
            for (int x = 15; x < 45 && !glyph; ++x)
                glyph = face.pixelColor(x, y).blue() > 200 && face.pixelColor(x, y).green() > 200;
        QVERIFY2(glyph, qPrintable(name));
        faces << face;
    }
    // each button its own glyph
    for (int i = 1; i < faces.size(); ++i)
        QVERIFY2(faces.at(i) != faces.at(i - 1), qPrintable(names.at(i)));
    // the captions under them lie on a dark backing
    const QImage caption = m_dlg->findChild<OutlineLabel *>()->grab().toImage();
    // A pixel in the corner, away from the letters: dark and fairly opaque where there is a
    // backing, transparent where there is none.
    const QColor corner = caption.pixelColor(1, 1);
    QVERIFY2(corner.alpha() > 100 && corner.red() < 60, qPrintable(corner.name(QColor::HexArgb)));
}

// Two window sizes, since the height left for the lists changes with the window.
void TestMatchDlg::onlyTheOpenTabShowsItsList_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x900") << QSize(1600, 900);
}

// The lists of the tabs not open stay hidden: none peeks out under the
// open tab's list.
void TestMatchDlg::onlyTheOpenTabShowsItsList()
{
    QFETCH(QSize, size);
    m_dlg->setGeometry(QRect(QPoint(0, 0), size));
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    openProduct();
    QTabWidget *tabs = m_dlg->tabWidget();
    QVERIFY(tabs->count() > 1);
    // The tab open after loading, the first and the last. The list is built before the loop
    // changes the current tab, so its first value is the tab the window had chosen itself.
    for (int open : {tabs->currentIndex(), 0, tabs->count() - 1}) {
        tabs->setCurrentIndex(open);
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->widget(i)->isVisible() == (i == open),
                     qPrintable(QStringLiteral("%1 with %2 open").arg(tabs->tabText(i), tabs->tabText(open))));
    }
}

// Writes the main function. Tests defined further down run as well, since they are declared in the
// class, whose slots the included moc file lists.
VOMIX_TEST_MAIN(TestMatchDlg)
// The room window's order panel prices the product the room shows and
// orders it; with no product shown it orders nothing.
void TestMatchDlg::orderPanelOrdersTheProductShown()
{
    // its materials priced 0: one without a price leaves the panel none
    const QVariantMap free{{"price", "0"}};
    // The price of 0 is set twice, here for the lists of the room and below in the database, so
    // neither source leaves a material without a price.
    CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}},
                                     {{11, free}, {12, free}, {13, free}});
    const auto restore = qScopeGuard([] {
        CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}});
        // Back to NULL and not to 0: the other tests expect these materials to have no price at
        // all.
        QSqlQuery(VDataBase::getInstance()->getDataBase()).exec("UPDATE bom SET price = NULL WHERE id IN (11, 12, 13)");
    });
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("UPDATE bom SET price = 0 WHERE id IN (11, 12, 13)"));
    QVERIFY(query.exec("DELETE FROM shopping_cart"));
    openRoom();
    auto *panel = m_dlg->findChild<ProductDetailWgt *>();
    QVERIFY(panel);
    // Called by name through the meta object. The window lives in this thread, so the slot has run
    // when the call returns.
    QVERIFY(QMetaObject::invokeMethod(m_dlg, "doOrder"));
    {
        VomixTest::DialogAnswerer answerer;
        answerer.acceptNext();
        QTest::mouseClick(panel->form()->btnPlace, Qt::LeftButton);
        QTRY_COMPARE(answerer.pending(), 0);
        // With a room but no product the panel opens, and placing the order gives this notice and
        // stores nothing.
        QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("没有可下单的产品")));
    }
    QVERIFY(query.exec("SELECT COUNT(1) FROM shopping_cart") && query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    // Ends the read, so that it isn't left open while the panel writes to the same table later on.
    query.finish();

    // priced by the piece as the library has it
    QVERIFY(query.exec("UPDATE product SET price = '2100', unit = 1 WHERE id = 5"));
    // Declared before the product is used, so the price goes back to NULL even if a check below
    // fails.
    const auto unpriced = qScopeGuard([] {
        QSqlQuery(VDataBase::getInstance()->getDataBase()).exec("UPDATE product SET price = NULL, unit = NULL WHERE id = 5");
    });
    ProductInfo info = product5();
    m_dlg->fillProduct(&info);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
    QVERIFY(QMetaObject::invokeMethod(m_dlg, "doOrder"));
    QCOMPARE(panel->form()->labelName->text(), QString("推拉门"));
    // By the piece the price doesn't depend on the size, and the materials cost 0, so the unit
    // price and the total are both 2100.
    QCOMPARE(panel->form()->labelMoneyUnit->text(), QString("2100 元/套"));
    QCOMPARE(panel->form()->labelMoneyAll->text(), QString("2100 元"));
    QTest::mouseClick(panel->form()->btnPlace, Qt::LeftButton);
    QVERIFY(query.exec("SELECT name, commodityID, unit, money_all FROM shopping_cart"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("推拉门"));
    QCOMPARE(query.value(1).toString(), QString("5"));
    QCOMPARE(query.value(2).toInt(), 1);
    QCOMPARE(query.value(3).toDouble(), 2100.0);
    // One press stores one line. A second row would mean that the order was placed twice.
    QVERIFY(!query.next());
}

void TestMatchDlg::orderPanelPricesEveryAreasMaterial_data()
{
    // Material ids in the order in which they are clicked. An empty list leaves both areas with
    // their defaults.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("door");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("totalText");
    QTest::addColumn<double>("unitPrice");
    QTest::addColumn<double>("total");
    // The choices as the cart stores them in one text: the areas with the names of their
    // materials, then the width and the height in millimetres.
    QTest::addColumn<QString>("rules");
    // 1000 x 1000 mm: one square metre, four metres of frame. The product
    // costs 1000.50 the square metre; m14 88.80 and m15 120.35 the square
    // metre, m16 20.05 the piece, m17 35.10 the metre. The unit price sums
    // what is priced by area or length, the total what each comes to.
    // defaults m14, m16: 1000.50 + 88.80; 1000.50 + 88.80 + 20.05
    QTest::newRow("each area's default") << QList<int>{} << 14 << 16 << "1089.3 元/平方" << "1109.35 元" << 1089.30
                                         << 1109.35 << "框:m16;门:m14;宽:1000;高:1000";
    // m15, m17: 1000.50 + 120.35 + 35.10; 1000.50 + 120.35 + 4 x 35.10
    QTest::newRow("both areas chosen") << QList<int>{15, 17} << 15 << 17 << "1155.95 元/平方" << "1261.25 元" << 1155.95
                                       << 1261.25 << "框:m17;门:m15;宽:1000;高:1000";
    // the frame's m17 first, then the door's m15: the frame keeps m17
    QTest::newRow("frame chosen first") << QList<int>{17, 15} << 15 << 17 << "1155.95 元/平方" << "1261.25 元" << 1155.95
                                       << 1261.25 << "框:m17;门:m15;宽:1000;高:1000";
    // m14 kept, m17: 1000.50 + 88.80 + 35.10; 1000.50 + 88.80 + 140.40
    QTest::newRow("frame only") << QList<int>{17} << 14 << 17 << "1124.4 元/平方" << "1229.7 元" << 1124.40 << 1229.70
                                << "框:m17;门:m14;宽:1000;高:1000";
}

// The panel prices the product with the material of every area, also
// choices made while it is open, and 下单 stores what it shows.
void TestMatchDlg::orderPanelPricesEveryAreasMaterial()
{
    // Every row follows the same path: panel open, materials clicked, labels waited for, order
    // placed, stored line read back. "both areas chosen" clicks 15 in 门 and 17 in 框, and then
    // expects m15 and m17 in the panel as well as in the cart.
    QFETCH(QList<int>, clicks);
    QFETCH(int, door);
    QFETCH(int, frame);
    QFETCH(QString, unitText);
    QFETCH(QString, totalText);
    QFETCH(double, unitPrice);
    QFETCH(double, total);
    QFETCH(QString, rules);
    CompositionFixture::setMaterials(
            {{11, kDoor}, {12, Qt::green}, {13, kFrame}, {14, Qt::yellow}, {15, Qt::cyan}, {16, Qt::magenta},
             {17, Qt::darkGreen}},
            {{14, {{"price", "88.80"}, {"unit", "0"}}}, {15, {{"price", "120.35"}, {"unit", "0"}}},
             {16, {{"price", "20.05"}, {"unit", "1"}}}, {17, {{"price", "35.10"}, {"unit", "3"}}}});
    // Back to the three materials without prices that the other tests work with.
    const auto restore = qScopeGuard(
            [] { CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}}); });
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM shopping_cart"));

    openPricedProduct();
    // Opened before the clicks, so the prices shown first are those of the defaults and have to
    // follow each choice.
    QVERIFY(QMetaObject::invokeMethod(m_dlg, "doOrder"));
    auto *panel = m_dlg->detailForm();
    QVERIFY(panel->isVisible());
    for (int id : clicks)
        clickMaterial(id < 16 ? "门" : "框", id);
    // A click is done when the composition has taken the material. The panel's prices are waited
    // for separately after that.
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), door);
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "框").value(0)->appliedBomId(), frame);
    QTRY_COMPARE(panel->form()->labelMoneyUnit->text(), unitText);
    QTRY_COMPARE(panel->form()->labelMoneyAll->text(), totalText);
    QCOMPARE(panel->attrValues().value("门"), QStringLiteral("m%1").arg(door));
    QCOMPARE(panel->attrValues().value("框"), QStringLiteral("m%1").arg(frame));

    QTest::mouseClick(panel->form()->btnPlace, Qt::LeftButton);
    QVERIFY(query.exec("SELECT name, commodityID, rules, money_unit, money_all FROM shopping_cart"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QString("衣柜"));
    QCOMPARE(query.value(1).toString(), QString("6"));
    QCOMPARE(query.value(2).toString(), rules);
    // QCOMPARE allows doubles a tiny difference, so sums such as 1000.50 + 88.80 needn't match to
    // the last bit.
    QCOMPARE(query.value(3).toDouble(), unitPrice);
    QCOMPARE(query.value(4).toDouble(), total);
    QVERIFY(!query.next());
}

// What a product's order panel shows and what its 下单 stores.
TestMatchDlg::PricedLine TestMatchDlg::order(ProductDetailWgt *form)
{
    // What is shown is read first and the order placed afterwards, so a change that the press
    // makes to the panel can't slip into the labels.
    PricedLine line;
    line.unitLabel = form->form()->labelMoneyUnit->text();
    line.totalLabel = form->form()->labelMoneyAll->text();
    line.moneyUnit = form->moneyUnit();
    line.moneyAll = form->moneyAll();
    QWidget *panel = form->form()->detail_price_widget;
    // Each item of the breakdown's layout must be a widget with at least two labels directly in
    // it, title before amount. A line built in another way would break this loop.
    for (int i = 0; i < panel->layout()->count(); ++i) {
        const QList<QLabel *> labels =
                panel->layout()->itemAt(i)->widget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        line.rows << qMakePair(labels.at(0)->text(), labels.at(1)->text());
    }
    line.attributes = form->attrValues();
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The cart is emptied first, so the one row read below can only come from this press.
    query.exec("DELETE FROM shopping_cart");
    QTest::mouseClick(form->form()->btnPlace, Qt::LeftButton);
    query.exec("SELECT name, commodityID, unit, money_unit, money_all, width, height, rules FROM shopping_cart");
    if (query.next()) {
        // Kept under the column names, so comparing two orders compares the whole stored line in
        // one step. If nothing was stored the map stays empty.
        for (int i = 0; i < query.record().count(); ++i)
            line.cart.insert(query.record().fieldName(i), query.value(i));
    }
    query.exec("DELETE FROM shopping_cart");
    return line;
}

// The product page's panel for the product with a material in each area
// (area name, material id), as its scene hands them to the record: the
// prices the page's lists carried, the product's as its list showed it.
TestMatchDlg::PricedLine TestMatchDlg::orderFromProductPage(const QString &id, const QString &name,
                                                            const QString &listPrice,
                                                            const QList<QPair<QString, QString>> &areas,
                                                            const ColorInfo &colour)
{
    // The scene owns the product once it is added, and the material items are children of the
    // product, so all of them go when this function returns.
    VXProductScene scene;
    auto *product = new VXProductItem;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The note, the fixed price and the unit come from the database. The list price is handed in
    // by the caller, since the page gets it from its list.
    query.exec("SELECT note, base_price, unit FROM product WHERE id = " + id);
    query.next();
    product->setProductData(id, name, query.value(0).toString(), QString(), listPrice, query.value(1).toString(),
                            query.value(2).toInt());
    // A colour whose id isn't above 0 counts as none, which is how a caller orders the plain
    // product.
    if (colour.id > 0)
        product->setColor(QString::number(colour.id), colour.name, colour.price, QString(), colour.unit.toInt());
    scene.addItem(product);
    scene.activeProductItem(product);
    for (const auto &area : areas) {
        // The area's name serves as its id too. The outline plays no part in the prices; it only
        // gives the item a shape.
        auto *item = new VXBomItem({{"id", area.first}, {"name", area.first},
                                    {"select_area", "0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5"}}, product);
        query.exec("SELECT name, price, retail_price, unit FROM bom WHERE id = " + area.second);
        query.next();
        Bom bom;
        bom.id = area.second;
        bom.name = query.value(0).toString();
        bom.price = query.value(1).toString();
        bom.retailPrice = query.value(2).toString();
        bom.unit = query.value(3).toInt();
        item->setBom(bom);
    }
    const VSetting setting;
    ProductDetailWgt form;
    // The same record and the same kind of panel as on the page, filled for the user the settings
    // name at this moment.
    form.updateProductDetail(ProductDetailRecord::build(&scene, setting.isFactory(), setting.value("id").toString()));
    return order(&form);
}

// The user type picks whose prices count. The coefficient and the retail price concern the dealer,
// and the unit is that of the products.
void TestMatchDlg::roomPricesAsTheProductPage_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("retail");
    QTest::addColumn<int>("unit");

    QTest::newRow("factory") << 0 << "" << "" << 0;
    QTest::newRow("dealer with a coefficient") << 1 << "1.5" << "" << 0;
    // Has a coefficient and a retail price at once, so the room and the page must agree on which
    // of the two wins.
    QTest::newRow("dealer, retail prices set") << 1 << "1.5" << "99.5" << 0;
    QTest::newRow("by the piece") << 1 << "" << "" << 1;
}

// The same product with the same choices costs the same in the room window
// as on the product page, line for line: the room's own product (the room
// opened from the room library) and one put in with 更多产品.
void TestMatchDlg::roomPricesAsTheProductPage()
{
    // Two rounds: first the product that room 42 brings along, without a colour, then product 6
    // from the picker, with colour 3. Each round compares the room's panel with the page's.
    QFETCH(int, userType);
    QFETCH(QString, coefficient);
    QFETCH(QString, retail);
    QFETCH(int, unit);

    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Set up before the first change, so the rows, the dealer's tables, the user type and the
    // fixture's materials go back on every way out.
    const auto restore = qScopeGuard([] {
        QSqlQuery undo(VDataBase::getInstance()->getDataBase());
        undo.exec("UPDATE product SET price = NULL, base_price = NULL, unit = NULL, note = NULL WHERE id = 5");
        undo.exec("UPDATE product SET price = '1000.50', base_price = NULL, unit = 0 WHERE id = 6");
        undo.exec("UPDATE bom SET price = NULL, retail_price = NULL, unit = NULL WHERE id IN (11, 12, 13)");
        undo.exec("UPDATE bom SET retail_price = NULL WHERE id IN (14, 15, 16, 17)");
        undo.exec("UPDATE color SET price = NULL, retail_price = NULL, unit = NULL WHERE id = 3");
        undo.exec("DELETE FROM client_coefficient");
        undo.exec("DELETE FROM client_bom_price");
        undo.exec("DELETE FROM shopping_cart");
        VSetting().setValue("user_type", 0);
        CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}});
    });
    // the room's own product 5 and product 6, each with a fixed price and
    // a material in each area; the dealer 9 has its own price for m13
    QVERIFY(query.exec(QStringLiteral("UPDATE product SET price = '1700', base_price = '300', unit = %1, "
                                      "note = '左开' WHERE id = 5").arg(unit)));
    // The fixed price differs from the list price, 1700 against 2250, so a panel that took the one
    // for the other would show it.
    QVERIFY(query.exec(QStringLiteral("UPDATE product SET price = '2250', base_price = '1700', unit = %1 WHERE id = 6")
                               .arg(unit)));
    QVERIFY(query.exec("UPDATE bom SET price = '80', unit = 1 WHERE id = 11"));
    QVERIFY(query.exec("UPDATE bom SET price = '12.35', unit = 3 WHERE id = 13"));
    // Materials 11 and 14 are the door's defaults of the two products. In rows without a retail
    // price the column gets an empty text and not NULL.
    QVERIFY(query.exec("UPDATE bom SET retail_price = '" + retail + "' WHERE id IN (11, 14)"));
    QVERIFY(query.exec("UPDATE color SET price = '27', retail_price = '" + retail + "', unit = 1 WHERE id = 3"));
    // 10.1 for the dealer against the general 12.35, so it shows whether the dealer's own price is
    // used in both places.
    QVERIFY(query.exec("INSERT INTO client_bom_price(id, client_id, bid, price) VALUES(1, 9, 13, '10.1')"));
    // Without a coefficient the table stays empty, which is a case of its own and not the same as
    // a coefficient of 1.
    if (!coefficient.isEmpty())
        QVERIFY(query.exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(9, '" + coefficient + "')"));
    VSetting setting;
    setting.setValue("user_type", userType);
    setting.setValue("id", 9);
    // The dealer is client 9, the one the rows above belong to. The factory user has client 0, for
    // which nothing is stored.
    setting.setValue("client_id", userType == 1 ? "9" : "0");
    // the room's materials as its lists carry them: the factory's prices
    CompositionFixture::setMaterials(
            {{11, kDoor}, {12, Qt::green}, {13, kFrame}, {14, Qt::yellow}, {15, Qt::cyan}, {16, Qt::magenta},
             {17, Qt::darkGreen}},
            {{11, {{"price", "80"}, {"unit", "1"}}}, {13, {{"price", "12.35"}, {"unit", "3"}}},
             {14, {{"price", "88.80"}, {"unit", "0"}}}, {16, {{"price", "20.05"}, {"unit", "1"}}}});

    // as the room library opens a room: with no cropped room it puts in an
    // empty product and the room keeps its own
    connect(m_dlg, &MatchDlg::sOver, this, [this] {
        ProductInfo nothing;
        m_dlg->openWithProduct(&nothing, QVariantList(), QString());
    });
    // From here on nothing names product 5: the window has to find the product, its unit, its note
    // and its prices by itself.
    m_dlg->reset();
    m_dlg->setRoom("42", QString(), "files/match41.png");
    QTRY_VERIFY(m_dlg->product().id == QLatin1String("5") && m_dlg->bomLists().size() == 2
                && !m_dlg->isLoadingBoms());
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 11);
    QVERIFY(QMetaObject::invokeMethod(m_dlg, "doOrder"));
    // order() empties the cart when it is done, so the page's order below starts from the same
    // state.
    const PricedLine ownInRoom = order(m_dlg->detailForm());
    const PricedLine ownOnPage = orderFromProductPage("5", "推拉门", "1700", {{"门", "11"}, {"框", "13"}}, ColorInfo());
    QCOMPARE(ownInRoom.cart.value("name").toString(), QStringLiteral("推拉门"));
    // Two panels without a price would agree in everything. This rules out that the comparison
    // passes on empty labels.
    QVERIFY(!ownInRoom.totalLabel.isEmpty());
    QCOMPARE(ownInRoom.rows, ownOnPage.rows);
    QCOMPARE(ownInRoom.unitLabel, ownOnPage.unitLabel);
    QCOMPARE(ownInRoom.totalLabel, ownOnPage.totalLabel);
    QCOMPARE(ownInRoom.moneyUnit, ownOnPage.moneyUnit);
    QCOMPARE(ownInRoom.moneyAll, ownOnPage.moneyAll);
    QCOMPARE(ownInRoom.attributes, ownOnPage.attributes);
    QCOMPARE(ownInRoom.cart, ownOnPage.cart);
    // The unit is also checked against the row's own value, which catches a unit that both sides
    // got wrong in the same way.
    QCOMPARE(ownInRoom.cart.value("unit").toInt(), unit);

    // 更多产品: the picker hands over what its row holds
    auto *picker = m_dlg->findChild<ProductShowWidgetEx *>();
    QVERIFY(picker);
    // Carries the id, the name and the picture but no price, so the window must look the prices up
    // itself.
    ProductInfo picked;
    picked.id = "6";
    picked.name = "衣柜";
    picked.fileUrl = "p/p5.png";
    // The signal stands for a click on a product in the picker, which then needn't be opened or
    // filled.
    emit picker->sProclicked(&picked, false);
    QTRY_VERIFY(m_dlg->product().id == QLatin1String("6") && !m_dlg->isLoadingBoms());
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 14);
    ColorInfo colour;
    colour.id = 3;
    colour.name = "白";
    colour.price = "27";
    colour.unit = "1";
    // The colour comes after the product's lists are in and has a price by the piece, so it adds a
    // charge that isn't in the first round.
    m_dlg->fillColor(&colour);
    QVERIFY(QMetaObject::invokeMethod(m_dlg, "doOrder"));
    const PricedLine pickedInRoom = order(m_dlg->detailForm());
    const PricedLine pickedOnPage = orderFromProductPage("6", "衣柜", "2250", {{"门", "14"}, {"框", "16"}}, colour);
    QVERIFY(!pickedInRoom.totalLabel.isEmpty());
    QCOMPARE(pickedInRoom.rows, pickedOnPage.rows);
    QCOMPARE(pickedInRoom.unitLabel, pickedOnPage.unitLabel);
    QCOMPARE(pickedInRoom.totalLabel, pickedOnPage.totalLabel);
    QCOMPARE(pickedInRoom.moneyUnit, pickedOnPage.moneyUnit);
    QCOMPARE(pickedInRoom.attributes, pickedOnPage.attributes);
    QCOMPARE(pickedInRoom.cart, pickedOnPage.cart);
    // The first line of the breakdown is the fixed price of product 6, 1700, and not its list
    // price of 2250.
    QCOMPARE(pickedInRoom.rows.value(0), qMakePair(QStringLiteral("固定价格"), QStringLiteral("￥1700元")));
}

// The default colour is either named by the product's info row or, when that says 0, taken from
// the first colour setting. Both ways lead to colour 3 here.
void TestMatchDlg::roomStartsInThePagesDefaultColour_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("defaultCid"); // of the product's info row
    QTest::addColumn<QString>("retail");

    QTest::newRow("factory, the colour named") << 0 << "3" << "";
    QTest::newRow("dealer, the colour named") << 1 << "3" << "35";
    QTest::newRow("none named: the first colour setting") << 1 << "0" << "";
}

// A room opened as the room library opens it, its own product put in and
// nothing clicked: the product is in the colour its page starts it in,
// shown chosen in the colour list, and the panel prices it as the page does.
void TestMatchDlg::roomStartsInThePagesDefaultColour()
{
    QFETCH(int, userType);
    QFETCH(QString, defaultCid);
    QFETCH(QString, retail);

    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The info row is removed as well. Left in place, it would give product 5 a starting colour in
    // the tests that expect the plain picture.
    const auto restore = qScopeGuard([] {
        QSqlQuery undo(VDataBase::getInstance()->getDataBase());
        undo.exec("DELETE FROM product_info");
        undo.exec("UPDATE product SET price = NULL, base_price = NULL, unit = NULL, note = NULL WHERE id = 5");
        undo.exec("UPDATE bom SET price = NULL, unit = NULL WHERE id IN (11, 13)");
        undo.exec("UPDATE color SET price = NULL, retail_price = NULL, unit = NULL WHERE id = 3");
        undo.exec("DELETE FROM client_coefficient");
        undo.exec("DELETE FROM shopping_cart");
        VSetting().setValue("user_type", 0);
    });
    // This row alone makes the product start in a colour. The settings of product 5 are otherwise
    // those the other tests use.
    QVERIFY(query.exec("INSERT INTO product_info(pid, default_cid) VALUES(5, " + defaultCid + ")"));
    QVERIFY(query.exec("UPDATE product SET price = '1700', base_price = '300', unit = 0, note = '左开' WHERE id = 5"));
    QVERIFY(query.exec("UPDATE bom SET price = '80', unit = 1 WHERE id = 11"));
    QVERIFY(query.exec("UPDATE bom SET price = '12.35', unit = 3 WHERE id = 13"));
    QVERIFY(query.exec("UPDATE color SET price = '20', retail_price = '" + retail + "', unit = 1 WHERE id = 3"));
    QVERIFY(query.exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(9, '1.5')"));
    // Both user types are given the id 9, and only the dealer is also client 9, so the coefficient
    // of 1.5 belongs to the dealer alone.
    VSetting setting;
    setting.setValue("user_type", userType);
    setting.setValue("id", 9);
    setting.setValue("client_id", userType == 1 ? "9" : "0");

    connect(m_dlg, &MatchDlg::sOver, this, [this] {
        ProductInfo nothing;
        m_dlg->openWithProduct(&nothing, QVariantList(), QString());
    });
    m_dlg->reset();
    m_dlg->setRoom("42", QString(), "files/match41.png");
    QTRY_VERIFY(m_dlg->product().id == QLatin1String("5") && m_dlg->bomLists().size() == 2
                && !m_dlg->isLoadingBoms());
    QTRY_COMPARE(CompositionFixture::named(m_dlg->orderView(), "门").value(0)->appliedBomId(), 11);
    // Nothing was clicked and fillColor() wasn't called, so the colour can only come from the
    // product's own default.
    QCOMPARE(m_dlg->product().color.id, 3);
    // The list marks the colour a little later than the product takes it, hence the wait.
    QTRY_COMPARE(m_dlg->colorView()->currentItemId(), QStringLiteral("3"));

    QVERIFY(QMetaObject::invokeMethod(m_dlg, "doOrder"));
    const PricedLine inRoom = order(m_dlg->detailForm());
    // The colour as the page's list carries it: the general price of 20. A retail price from the
    // row has to be found by the record itself.
    ColorInfo white;
    white.id = 3;
    white.name = "白";
    white.price = "20";
    white.unit = "1";
    const PricedLine onPage = orderFromProductPage("5", "推拉门", "1700", {{"门", "11"}, {"框", "13"}}, white);
    // Makes sure that a colour is in the order at all. Two panels without one would agree just as
    // well.
    QCOMPARE(inRoom.attributes.value("色卡"), QStringLiteral("白"));
    QVERIFY(!inRoom.totalLabel.isEmpty());
    QCOMPARE(inRoom.rows, onPage.rows);
    QCOMPARE(inRoom.unitLabel, onPage.unitLabel);
    QCOMPARE(inRoom.totalLabel, onPage.totalLabel);
    QCOMPARE(inRoom.moneyUnit, onPage.moneyUnit);
    QCOMPARE(inRoom.moneyAll, onPage.moneyAll);
    QCOMPARE(inRoom.attributes, onPage.attributes);
    QCOMPARE(inRoom.cart, onPage.cart);
}

// Three window sizes, each with the order panel open and closed. The panel takes height from the
// colour list, so the two cases lay the right column out differently.
void TestMatchDlg::nothingCoversAnything_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("panelOpen"); // else closed by its × before 目录 opens
    for (const QSize &size : {QSize(1280, 720), QSize(1600, 900), QSize(1920, 1080)}) {
        const QByteArray name = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        QTest::newRow(name + ", order panel open") << size << true;
        QTest::newRow(name + ", order panel closed") << size << false;
    }
}

// The catalogue panel, where it shows, lies inside the room picture's part
// and is no taller than the entries it shows.
QStringList TestMatchDlg::catalogueOutsideTheRoom(const QString &state) const
{
    Catelog *catalogue = m_dlg->catelogPanel();
    // A catalogue that isn't shown can't cover anything, so there is nothing to report.
    if (!catalogue->isVisible())
        return {};
    QStringList faults;
    const QRect panel = catalogue->geometry();
    const QRect room = m_dlg->view()->geometry();
    const QString where = QStringLiteral("%1,%2 %3x%4").arg(panel.x()).arg(panel.y()).arg(panel.width()).arg(
            panel.height());
    if (!room.contains(panel))
        faults << state + ": the catalogue (" + where + ") leaves the room";
    // The heights of the entries on show, added up. Entries of catalogues without a material in
    // the list are hidden and don't count.
    int entries = 0;
    for (Button *entry : catalogue->allItems()) {
        if (!entry->isHidden())
            entries += entry->height();
    }
    // A panel lower than its entries is allowed; one higher than them would cover the room with an
    // empty strip.
    if (panel.height() > entries)
        faults << state + QStringLiteral(": the catalogue (%1) is taller than its %2 px of entries").arg(where).arg(
                         entries);
    return faults;
}

// The catalogue panel's slide, waited out.
void TestMatchDlg::waitForCatalogue()
{
    // A slide that has already stopped passes at once, so this may be called whether or not the
    // catalogue was moving.
    for (auto *animation : m_dlg->findChildren<QPropertyAnimation *>()) {
        if (animation->targetObject() == m_dlg->catelogPanel())
            QTRY_COMPARE(animation->state(), QAbstractAnimation::Stopped);
    }
}

// One click of the room's margin, waited out.
void TestMatchDlg::toggleControls()
{
    m_dlg->enterFullScreent();
    // The controls first, the catalogue second. A further switch while the controls move would be
    // ignored, so the wait is part of each click.
    QTRY_VERIFY(!m_dlg->overlayRunning());
    waitForCatalogue();
}

// At the sizes the window is given, with the product in, its materials'
// tab chosen, the order panel and the catalogue in: every panel, list,
// button and caption and the room picture lie side by side inside the
// window, the room picture whole at its own shape, every text whole and
// readable.
void TestMatchDlg::nothingCoversAnything()
{
    QFETCH(QSize, size);
    QFETCH(bool, panelOpen);
    // Read when the window is built, so it is set first and the window from init() is replaced.
    // The guard turns it off again for the other tests.
    VSetting().setValue("show_content", true); // 目录 is offered
    const auto restore = qScopeGuard([] { VSetting().setValue("show_content", false); });
    delete m_dlg;
    m_dlg = new MatchDlg(1);
    m_dlg->setOffline(true);
    m_dlg->setGeometry(QRect(QPoint(0, 0), size));
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    // Fails early if the window couldn't take the size asked for; the positions below would then
    // be measured for another one.
    QCOMPARE(m_dlg->size(), size);
    openProduct();
    ColorInfo colour;
    colour.id = 3;
    colour.settingFileUrl = "p/p5c3.png";
    m_dlg->fillColor(&colour); // the lists collect the catalogues of what they show
    m_dlg->selectTab("门");
    // The panel is opened in both cases and in one of them closed again by its button, so "closed"
    // also covers what closing leaves behind.
    m_dlg->doOrder();
    if (!panelOpen) {
        QTest::mouseClick(m_dlg->detailForm()->form()->btnClose, Qt::LeftButton);
        QVERIFY(m_dlg->detailForm()->isHidden());
    }
    Catelog *catalogue = m_dlg->catelogPanel();
    m_dlg->showBomCatelog();
    QVERIFY(m_dlg->isCatelogShown());
    for (auto *animation : m_dlg->findChildren<QPropertyAnimation *>()) {
        if (animation->targetObject() == catalogue)
            QTRY_COMPARE(animation->state(), QAbstractAnimation::Stopped);
    }

    // A name for the message and a rectangle in the window's coordinates. Widgets and the drawn
    // picture can be compared with each other this way, whatever their parents are.
    struct Part
    {
        QString name;
        QRect rect;
    };
    QList<Part> parts;
    const auto add = [this, &parts](const QString &name, QWidget *widget) {
        // A part that isn't visible fails here by name. Left out without a word, it would make the
        // comparison below pass too easily.
        QVERIFY2(widget && widget->isVisible(), qPrintable(name));
        parts << Part{name, QRect(widget->mapTo(m_dlg, QPoint(0, 0)), widget->size())};
    };
    for (const char *name : {"btnBack", "btnOrder", "btnQRCode", "btnExport", "btnDoorOpening", "btnMoreProduct",
                             "btnCatelog"})
        add(QString::fromLatin1(name), m_dlg->findChild<QWidget *>(QString::fromLatin1(name)));
    for (OutlineLabel *caption : m_dlg->findChildren<OutlineLabel *>())
        add(caption->text(), caption);
    add("色卡", m_dlg->findChild<QLabel *>("lblColor"));
    add("colour list", m_dlg->colorView());
    if (panelOpen)
        add("order panel", m_dlg->detailForm());
    add("tabs", m_dlg->tabWidget()->tabBar());
    add("materials of 门", m_dlg->tabWidget()->currentWidget());
    add("search", m_dlg->findChild<QLineEdit *>());
    add("catalogue", catalogue);
    // the room picture as the view draws it
    MatchView *view = m_dlg->view();
    // The scene's rectangle as the view's present scale and scroll position put it on screen. Its
    // size can differ from the view's, which may leave a margin round the picture.
    const QRect picture = view->mapFromScene(view->pictureItem()->sceneBoundingRect()).boundingRect();
    QVERIFY2(view->viewport()->rect().contains(picture), "the room picture is not shown whole");
    parts << Part{"room picture", picture.translated(view->viewport()->mapTo(m_dlg, QPoint(0, 0)))};
    // at its own 4:3
    QVERIFY2(qAbs(picture.width() * 3.0 / (picture.height() * 4.0) - 1.0) < 0.02,
             qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())));

    const QRect window(QPoint(0, 0), size);
    const auto where = [](const Part &part) {
        return QStringLiteral("%1 (%2,%3 %4x%5)")
                .arg(part.name)
                .arg(part.rect.x())
                .arg(part.rect.y())
                .arg(part.rect.width())
                .arg(part.rect.height());
    };
    // Faults are collected and reported together, so one run shows each overlap and not just the
    // first.
    QStringList faults;
    for (int i = 0; i < parts.size(); ++i) {
        if (!window.contains(parts.at(i).rect))
            faults << where(parts.at(i)) + " leaves the window";
        // Starting after i takes each pair once and never compares a part with itself. Parts that
        // only touch share no pixel and don't count as overlapping.
        for (int j = i + 1; j < parts.size(); ++j) {
            if (parts.at(i).rect.intersects(parts.at(j).rect))
                faults << where(parts.at(i)) + " lies over " + where(parts.at(j));
        }
    }
    // the tabs' titles whole in theirs
    QTabBar *bar = m_dlg->tabWidget()->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // The tab must be at least as wide as its title in the bar's font, otherwise the text
        // would be shortened.
        if (bar->tabRect(i).width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
            faults << "the tab " + bar->tabText(i) + " is cut";
    }
    faults << VomixTest::ScreenChecks::cutTexts(m_dlg) << VomixTest::ScreenChecks::unreadableTexts(m_dlg)
           << VomixTest::ScreenChecks::misshapenPictures(m_dlg);
    faults << catalogueOutsideTheRoom("shown");
    // The list is empty from here on, so whatever the second check at the end reports comes from
    // the later states.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));

    if (panelOpen) {
        // the panel closed, the colour list takes its place back
        const int listHeight = m_dlg->colorView()->height();
        QTest::mouseClick(m_dlg->detailForm()->form()->btnClose, Qt::LeftButton);
        QVERIFY(m_dlg->detailForm()->isHidden());
        // A hidden widget keeps its size, so the panel's height can still be read: the colour list
        // must have grown by exactly that much.
        QCOMPARE(m_dlg->colorView()->height(), listHeight + m_dlg->detailForm()->height());
        faults << catalogueOutsideTheRoom("the order panel closed under it");
        // The catalogue is still in, so the first press puts it away and the second brings it in
        // again, now against the other layout.
        m_dlg->showBomCatelog();
        QTRY_VERIFY(catalogue->isHidden());
        m_dlg->showBomCatelog();
        QVERIFY(m_dlg->isCatelogShown());
        waitForCatalogue();
        faults << catalogueOutsideTheRoom("opened again");
        // The panel comes back while the catalogue is in, the reverse of the order in which they
        // were opened before.
        m_dlg->doOrder();
        faults << catalogueOutsideTheRoom("the order panel opened again");
    }
    // the controls away and back, and 目录 pressed again
    toggleControls();
    faults << catalogueOutsideTheRoom("the controls away");
    toggleControls();
    faults << catalogueOutsideTheRoom("the controls back");
    m_dlg->showBomCatelog();
    // One press brings the catalogue in, so it must have been away after the controls returned.
    // Had it still counted as shown, the press would have put it away.
    QVERIFY(m_dlg->isCatelogShown());
    waitForCatalogue();
    faults << catalogueOutsideTheRoom("目录 pressed after the controls came back");
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
}

// A click on the room puts the controls away: the room is then drawn as
// large as the whole window lets it, and goes back between them after the
// next click, at its own shape both times.
void TestMatchDlg::roomTakesTheWindowWithoutTheControls()
{
    m_dlg->setGeometry(0, 0, 1280, 720);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    openRoom();
    MatchView *view = m_dlg->view();
    // The picture as it is drawn, in the window's coordinates and worked out anew on each call, so
    // the two states can be compared directly.
    const auto shown = [this, view] {
        const QRect picture = view->mapFromScene(view->pictureItem()->sceneBoundingRect()).boundingRect();
        return picture.translated(view->viewport()->mapTo(m_dlg, QPoint(0, 0)));
    };
    m_dlg->doOrder(); // the order panel open stays beside the room
    // Measured with the order panel already open, as it stays open through both switches.
    const QRect between = shown();
    m_dlg->enterFullScreent();
    QTRY_VERIFY(!m_dlg->overlayRunning());
    const QRect whole = shown();
    // 400x300 in 1280x720: as high as the window
    QVERIFY2(whole.height() >= 700 && QRect(0, 0, 1280, 720).contains(whole)
                     && !whole.intersects(m_dlg->detailForm()->geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(whole.x()).arg(whole.y()).arg(whole.width()).arg(whole.height())));
    QVERIFY(qAbs(whole.width() * 3.0 / (whole.height() * 4.0) - 1.0) < 0.02);
    m_dlg->enterFullScreent();
    QTRY_VERIFY(!m_dlg->overlayRunning());
    // The exact rectangle from before: switching away and back must not leave another scale or a
    // shift behind.
    QCOMPARE(shown(), between);
}

// The size and the open panel change the margin that the picture leaves in the view, and with it
// the place where a click lands.
void TestMatchDlg::controlsComeBackFromTheRoom_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("panelOpen");
    QTest::newRow("1280x720, order panel closed") << QSize(1280, 720) << false;
    QTest::newRow("1280x720, order panel open") << QSize(1280, 720) << true;
    QTest::newRow("1600x900, order panel open") << QSize(1600, 900) << true;
}

// With the controls away, a click on the room where no area lies brings
// them back, the order panel open or not, whatever margin the picture
// leaves; so does the black where the colour column stood. A click there
// with the controls shown leaves them.
void TestMatchDlg::controlsComeBackFromTheRoom()
{
    QFETCH(QSize, size);
    QFETCH(bool, panelOpen);
    m_dlg->setGeometry(QRect(QPoint(0, 0), size));
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    openRoom();
    if (panelOpen)
        m_dlg->doOrder();
    QWidget *back = m_dlg->findChild<QWidget *>("btnBack");
    MatchView *view = m_dlg->view();
    // the middle of the picture, between the room's two areas
    const auto roomMiddle = [view] {
        return view->mapFromScene(view->pictureItem()->sceneBoundingRect().center());
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, roomMiddle());
    // The click is delivered at once, so a movement it had started would already be running here.
    QVERIFY(!m_dlg->overlayRunning());
    QVERIFY(back->x() >= 0);

    toggleControls();
    // The back button stands for the controls: its x is below 0 while they are away and at least 0
    // when they are back.
    QVERIFY(back->x() < 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, roomMiddle());
    QTRY_VERIFY(!m_dlg->overlayRunning());
    QVERIFY2(back->x() >= 0, "the room did not bring the controls back");

    if (panelOpen) {
        toggleControls();
        QVERIFY(back->x() < 0);
        const QRect panel = m_dlg->detailForm()->geometry();
        // Half way between the top of the window and the top of the panel, where the colour list
        // stands when the controls are shown.
        const QPoint column(panel.center().x(), panel.top() / 2);
        // No widget lies there now, so the click belongs to the window itself and not to a child
        // of it.
        QCOMPARE(m_dlg->childAt(column), nullptr);
        QTest::mouseClick(m_dlg, Qt::LeftButton, {}, column);
        QTRY_VERIFY(!m_dlg->overlayRunning());
        QVERIFY2(back->x() >= 0, "the black above the order panel did not bring the controls back");
    }
}

// before is 0 where no product is shown first. The rows with twelve areas shown before check that
// the scroll position of the longer row isn't kept for the shorter one.
void TestMatchDlg::tabScrollArrowsOnlyWhereNeeded_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("before"); // the areas of a product shown before, scrolled to its end
    QTest::addColumn<int>("areas");
    QTest::addColumn<bool>("shown"); // the window shown before the product comes
    QTest::addColumn<int>("hideDetail"); // 0: with the count and detail tabs, as the product page opens it
    QTest::newRow("1280x720, two areas") << QSize(1280, 720) << 0 << 2 << true << 1;
    QTest::newRow("1600x900, two areas") << QSize(1600, 900) << 0 << 2 << true << 1;
    QTest::newRow("1280x720, five areas") << QSize(1280, 720) << 0 << 5 << true << 1;
    QTest::newRow("1280x720, two areas, put in hidden") << QSize(1280, 720) << 0 << 2 << false << 1;
    QTest::newRow("1280x720, three areas and the page's tabs") << QSize(1280, 720) << 0 << 3 << true << 0;
    QTest::newRow("1280x720, four areas and the page's tabs, put in hidden") << QSize(1280, 720) << 0 << 4 << false
                                                                             << 0;
    QTest::newRow("1280x720, twelve areas") << QSize(1280, 720) << 0 << 12 << true << 1;
    QTest::newRow("1920x1080, twelve areas, put in hidden") << QSize(1920, 1080) << 0 << 12 << false << 1;
    QTest::newRow("1280x720, two areas after twelve") << QSize(1280, 720) << 12 << 2 << true << 1;
    QTest::newRow("1600x900, three areas after twelve") << QSize(1600, 900) << 12 << 3 << true << 1;
}

// The tab row shows no scroll arrow where its tabs fit; where they do not,
// both arrows show side by side and bring the last tab whole into view.
void TestMatchDlg::tabScrollArrowsOnlyWhereNeeded()
{
    // Sets up its own products, puts them in before or after the window is shown, and then
    // measures the tabs to decide which of the two outcomes applies.
    QFETCH(QSize, size);
    QFETCH(int, before);
    QFETCH(int, areas);
    QFETCH(bool, shown);
    QFETCH(int, hideDetail);
    if (hideDetail == 0) {
        delete m_dlg;
        m_dlg = new MatchDlg(0);
        m_dlg->setOffline(true);
    }
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Removes both products whether or not the second was made. Deleting rows that aren't there
    // changes nothing.
    const auto restore = qScopeGuard([] {
        QSqlQuery undo(VDataBase::getInstance()->getDataBase());
        undo.exec("DELETE FROM product WHERE id IN (8, 9)");
        undo.exec("DELETE FROM product_area WHERE pid IN (8, 9)");
    });
    // The areas get ids of 100 times the product and upwards: 800 to 811 for twelve areas of
    // product 8. That keeps them clear of those of products 5 and 6, and of product 9, which start
    // at 900.
    const auto addProduct = [&query](int id, int count) {
        QVERIFY(query.exec(QStringLiteral("INSERT INTO product(id,name,file_url,thumb_url) "
                                          "VALUES(%1,'组合柜','p/p5.png','')").arg(id)));
        // The areas share one outline and one material. Only their number and their names, which
        // become the tab titles, matter here.
        for (int i = 0; i < count; ++i) {
            QVERIFY(query.exec(QStringLiteral("INSERT INTO product_area(id,pid,name,select_area,bids,type,ellipse,"
                                              "horizontal,vertical,rotate,priority,default_bid) VALUES"
                                              "(%1,%2,'柜门面板%3','0,0;1,0;1,0.4;0,0.4;t','11',0,0,0,0,0,%3,11)")
                                       .arg(id * 100 + i)
                                       .arg(id)
                                       .arg(i + 1)));
        }
    };
    // Both products are stored before either is put in, since the window reads the areas from the
    // database.
    addProduct(8, areas);
    if (before > 0)
        addProduct(9, before);
    const auto putIn = [this](const QString &id) {
        ProductInfo info;
        info.id = id;
        info.name = "组合柜";
        info.fileUrl = "p/p5.png";
        m_dlg->fillProduct(&info);
        QTRY_VERIFY(!m_dlg->isLoadingBoms());
    };
    QTabBar *bar = m_dlg->tabWidget()->tabBar();
    m_dlg->setGeometry(QRect(QPoint(0, 0), size));
    if (shown) {
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    }
    openRoom();
    if (before > 0) {
        putIn("9");
        QTRY_COMPARE(bar->count(), before + 1);
        // Choosing the last of thirteen tabs scrolls the row to its end, the state that the next
        // product must not inherit.
        bar->setCurrentIndex(bar->count() - 1);
    }
    putIn("8");
    // the rooms, an area's materials each, and from the product page the
    // count setting
    QTRY_COMPARE(bar->count(), areas + (hideDetail ? 1 : 2));
    if (!shown) {
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    }
    QCoreApplication::processEvents(); // the layout the new tabs asked for

    int tabsWidth = 0;
    // The width the tabs want together, compared below with the width the bar has.
    for (int i = 0; i < bar->count(); ++i)
        tabsWidth += bar->tabRect(i).width();
    QList<QToolButton *> arrows;
    // The scroll arrows are tool buttons that QTabBar makes for itself. They exist even when they
    // aren't needed, so only the visible ones count.
    for (QToolButton *arrow : bar->findChildren<QToolButton *>()) {
        if (arrow->isVisible())
            arrows << arrow;
    }
    const QRect search = m_dlg->findChild<QLineEdit *>()->geometry();
    const QRect barRect(bar->mapTo(m_dlg, QPoint(0, 0)), bar->size());
    QVERIFY2(barRect.right() < search.left(), "the tabs run under the search field");
    // Decided by measuring and not by the row of the table, as the width of the titles depends on
    // the font of the machine.
    if (tabsWidth <= barRect.width()) {
        QVERIFY2(arrows.isEmpty(), qPrintable(QStringLiteral("%1 arrow(s) beside tabs of %2 px in %3 px")
                                                      .arg(arrows.size())
                                                      .arg(tabsWidth)
                                                      .arg(barRect.width())));
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
        return;
    }
    QCOMPARE(arrows.size(), 2);
    // The children come in the order they were made, which need not be their order on screen.
    std::sort(arrows.begin(), arrows.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
    QToolButton *left = arrows.first();
    QToolButton *right = arrows.last();
    QVERIFY(bar->rect().contains(left->geometry()) && bar->rect().contains(right->geometry()));
    QVERIFY2(qAbs(right->x() - (left->x() + left->width())) <= 2, "the arrows are not a pair");
    QVERIFY(right->isEnabled());
    // The click count is limited, so an arrow that never switches off ends in a failed check and
    // not in an endless loop.
    for (int i = 0; i < 40 && right->isEnabled(); ++i)
        QTest::mouseClick(right, Qt::LeftButton);
    QVERIFY(!right->isEnabled());
    // At the right end the way back must be open.
    QVERIFY(left->isEnabled());
    // the last tab whole, left of the arrows
    const QRect last = bar->tabRect(bar->count() - 1);
    // The visible part of the bar ends where the arrows begin, so the last tab has to end before
    // the left one.
    QVERIFY2(last.left() >= 0 && last.right() < left->x(),
             qPrintable(QStringLiteral("%1..%2, arrows at %3").arg(last.left()).arg(last.right()).arg(left->x())));
    for (int i = 0; i < 40 && left->isEnabled(); ++i)
        QTest::mouseClick(left, Qt::LeftButton);
    // After the whole way back the first tab begins at the bar's left edge again.
    QCOMPARE(bar->tabRect(0).left(), 0);
}

// The field beside 目录 says what it searches, and its words show whole.
void TestMatchDlg::searchFieldSaysWhatItSearches()
{
    m_dlg->setGeometry(0, 0, 1280, 720);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    auto *search = m_dlg->findChild<QLineEdit *>();
    QVERIFY(search);
    // The hint text must fit into the field less 25 px for the magnifier and 10 px to spare.
    const QString hint = search->placeholderText();
    QVERIFY2(hint.startsWith(QStringLiteral("搜索")), qPrintable(hint));
    // beside the magnifier drawn over its left end
    QVERIFY(search->fontMetrics().horizontalAdvance(hint) <= search->width() - 25 - 10);
    // drawn: the empty field shows ink right of the magnifier
    const QImage shown = search->grab().toImage();
    // The field's own background, taken near its right end, where the hint doesn't reach.
    const QColor ground = shown.pixelColor(search->width() - 3, search->height() / 2);
    int ink = 0;
    // Counts the pixels that stand out from the background, starting right of the magnifier so
    // that its strokes aren't taken for letters. Each comparison adds 1 or 0.
    for (int x = 30; x < search->width() - 5; ++x) {
        for (int y = 5; y < search->height() - 5; ++y)
            ink += VomixTest::ScreenChecks::contrast(shown.pixelColor(x, y), ground) > 2.0;
    }
    QVERIFY2(ink > 20, "the empty field shows no words");
}

void TestMatchDlg::orderPanelRowsShowWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("1600x900") << QSize(1600, 900);
}

// A product with materials as the library names them, its breakdown open: every row of the order panel shows whole, with no
// bar to scroll sideways, and the panel lies clear of the room and the
// window's other controls.
void TestMatchDlg::orderPanelRowsShowWhole()
{
    // Long names and large prices make the rows wide. The panel has to take the width it needs,
    // and the room has to make way for it.
    QFETCH(QSize, size);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO product(id,name,file_url,thumb_url,price,unit) "
                       "VALUES(8,'推拉衣柜 双开门','p/p5.png','','12800.50',0)"));
    QVERIFY(query.exec("INSERT INTO product_area(id,pid,name,select_area,bids,type,ellipse,horizontal,vertical,"
                       "rotate,priority,default_bid) VALUES"
                       "(105,8,'门板','0,0;1,0;1,0.4;0,0.4;t','18',0,0,0,0,0,1,18),"
                       "(106,8,'边框','0,0.6;1,0.6;1,1;0,1;t','19',0,0,0,0,0,2,19)"));
    // The door is priced by the square metre and the frame by the metre, so the frame's amount
    // grows with the width typed at the end.
    QVERIFY(query.exec("INSERT INTO bom(id,cid,name,thumb_url,file_url,price,unit) VALUES"
                       "(18,1,'白橡木实木复合板 哑光','','b/m18.png','1288.80',0),"
                       "(19,1,'铝镁合金窄边框 香槟金','','b/m19.png','135.10',3)"));
    // The names are given here too, since the lists of the room take their materials from the
    // fixture.
    CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}, {18, Qt::yellow}, {19, Qt::cyan}},
                                     {{18, {{"price", "1288.80"}, {"unit", "0"}, {"name", "白橡木实木复合板 哑光"}}},
                                      {19, {{"price", "135.10"}, {"unit", "3"}, {"name", "铝镁合金窄边框 香槟金"}}}});
    // Product 8 is used by the tab test as well, under the same id. Each test removes its own
    // rows, so neither finds the other's.
    const auto restore = qScopeGuard([] {
        CompositionFixture::setMaterials({{11, kDoor}, {12, Qt::green}, {13, kFrame}});
        QSqlQuery clean(VDataBase::getInstance()->getDataBase());
        clean.exec("DELETE FROM product WHERE id = 8");
        clean.exec("DELETE FROM product_area WHERE pid = 8");
        clean.exec("DELETE FROM bom WHERE id IN (18, 19)");
    });

    m_dlg->setGeometry(QRect(QPoint(0, 0), size));
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    QCOMPARE(m_dlg->size(), size);
    openRoom();
    ProductInfo info;
    info.id = "8";
    info.name = "推拉衣柜 双开门";
    info.fileUrl = "p/p5.png";
    m_dlg->fillProduct(&info);
    QTRY_VERIFY(!m_dlg->isLoadingBoms());
    m_dlg->doOrder();
    ProductDetailWgt *panel = m_dlg->detailForm();
    QVERIFY(panel->isVisible());
    // The rows can only be measured with the long names in them, and these arrive with the
    // material.
    QTRY_COMPARE(panel->attrValues().value("门板"), QString("白橡木实木复合板 哑光"));
    // A click on the total opens the breakdown, which adds the rows this test is about.
    QTest::mouseClick(panel->form()->labelMoneyAll, Qt::LeftButton);
    QVERIFY(panel->form()->detail_price_widget->isVisible());

    QScrollArea *area = panel->form()->scrollArea;
    QWidget *viewport = area->viewport();
    // Measures afresh on each call, so that it can be repeated until the panel has settled. It
    // returns texts, which then serve as the message of a failed check.
    const auto rowFaults = [panel, area, viewport] {
        QStringList found;
        if (area->horizontalScrollBar()->isVisible())
            found << "the panel scrolls sideways";
        for (QLabel *label : area->widget()->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            // Positions are taken relative to the viewport, the part of the scroll area that can
            // be seen. right() is the last pixel inside a rectangle, so it must stay below the
            // viewport's width.
            const QRect shown(label->mapTo(viewport, QPoint(0, 0)), label->size());
            if (shown.left() < 0 || shown.right() >= viewport->width())
                found << QStringLiteral("\"%1\" lies beyond the panel's edge").arg(label->text());
        }
        return found << VomixTest::ScreenChecks::cutTexts(panel);
    };
    // the panel follows its rows once they are laid out
    QTRY_VERIFY2_WITH_TIMEOUT(rowFaults().isEmpty(), qPrintable(rowFaults().join("\n")), 10000);
    QStringList faults;
    const QRect place = panel->geometry();
    if (!m_dlg->rect().contains(place))
        faults << "the panel leaves the window";
    // Their places are compared with the panel's as geometry(), which is relative to the parent,
    // so each widget listed here should share the panel's parent.
    QList<QWidget *> others{m_dlg->view(), m_dlg->colorView(), m_dlg->findChild<QLabel *>("lblColor"),
                            m_dlg->tabWidget()};
    for (const char *name : {"btnBack", "btnOrder", "btnQRCode", "btnExport", "btnDoorOpening", "btnMoreProduct"})
        others << m_dlg->findChild<QWidget *>(QString::fromLatin1(name));
    for (OutlineLabel *caption : m_dlg->findChildren<OutlineLabel *>())
        others << caption;
    for (QWidget *other : others) {
        // Parts that are hidden at the moment can't be covered and are passed over.
        if (other->isVisible() && other->geometry().intersects(place))
            faults << QStringLiteral("the panel lies over %1").arg(
                    other->objectName().isEmpty() ? QString::fromLatin1(other->metaObject()->className())
                                                  : other->objectName());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));

    // with the controls away, a size typed makes the frame's amount longer
    // than any row was: the panel widens beside the room, and the controls
    // stay away
    toggleControls();
    // Confirms the starting state, so that the last check shows the controls stayed away and
    // weren't merely never gone.
    QVERIFY(m_dlg->findChild<QWidget *>("btnBack")->x() < 0);
    const int before = panel->width();
    // Typed key by key as a user would, so the panel goes through each width on the way and must
    // end up right for the last one.
    QTest::keyClicks(panel->form()->editWidth, "9999999");
    QTRY_VERIFY2_WITH_TIMEOUT(panel->width() > before, qPrintable(QString::number(before)), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(rowFaults().isEmpty(), qPrintable(rowFaults().join("\n")), 10000);
    // The panel grows to the left: its right edge stays on the window's last column of pixels, and
    // the room next to it has to give way.
    QCOMPARE(panel->geometry().right(), m_dlg->width() - 1);
    QVERIFY(!m_dlg->view()->geometry().intersects(panel->geometry()));
    QVERIFY(m_dlg->findChild<QWidget *>("btnBack")->x() < 0);
}

#include "tst_matchdlg.moc"
