/*
 * Drives one shared product page against a fake service, whose replies a test can fail, hold back
 * or release, and a seeded local database. Replies come in through the event loop, so a test loads
 * a product, waits with the QTRY macros and then reads the page's tabs, scene, models and dialogs.
 * init() puts the usual answers and an empty view back before a test, and cleanup() drains open
 * requests after it. Changes to database rows or endpoints have to be undone by the test that
 * makes them. The last test destroys the page, so it must stay last.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "productpagefixture.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbaseview.h"
#include "vxbomitem.h"
#include "vxproductbomview.h"
#include "vxproductdetailmodel.h"
#include "vxproductscenecolormodel.h"
#include "vxproductscenemodel.h"
#include "vxproductgraphicsview.h"
#include "vxgraphicstextitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenebommodel.h"
#include "vxproductwidget.h"
#include "vxproductwidgetform.h"
#include "warnanswerer.h"
#include "productdetailwgt.h"
#include "productinfo.h"
#include "productitemdata.h"
#include "photomanager.h"
#include "productshowwidgetex.h"
#include "screenchecks.h"
#include "testpictures.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using namespace ProductPageFixture;

namespace {

// The colour most seen in `picture`, and the one that stands out most from it.
struct Ink
{
    QColor ground;
    // Equal to ground when the picture holds a single colour, so a contrast check on the pair then
    // fails instead of passing by accident.
    QColor ink;
};

// Counts the pixels per colour, takes the most frequent one as the ground, then picks the colour
// with the highest contrast against it. Frequency plays no part in the second choice: one stray
// pixel of a strong colour becomes the ink, so callers must cut borders out of the picture first.
Ink inkOf(const QImage &picture)
{
    QHash<QRgb, int> seen;
    // The alpha byte is forced to 0xff, so pixels that differ in transparency alone are counted as
    // one colour.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++seen[picture.pixel(x, y) | 0xff000000u];
    // Starting from -1 lets the first colour counted win. With an empty picture the loop does not
    // run, and both ground and ink end up black.
    QRgb ground = 0;
    int most = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    Ink found{QColor(ground), QColor(ground)};
    // With the strict comparison below, a colour replaces the ground as ink at a ratio above 1.0
    // and no sooner.
    double best = 1.0;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
        const double ratio = VomixTest::ScreenChecks::contrast(QColor(ground), QColor(it.key()));
        if (ratio > best) {
            best = ratio;
            found.ink = QColor(it.key());
        }
    }
    return found;
}

// Takes the area in the widget's own coordinates and reads its colours as the user sees them on
// the window.
Ink inkOf(QWidget *widget, const QRect &area)
{
    // The window is grabbed rather than the widget, so a background painted by a parent shows
    // through where the widget paints none itself. mapTo() moves the corner into window
    // coordinates; the size stays as it is.
    QWidget *window = widget->window();
    return inkOf(window->grab(QRect(widget->mapTo(window, area.topLeft()), area.size())).toImage());
}

} // namespace

// Runs the application's post routines, as QApplication's destructor does.
void qt_call_post_routines();

// The product page: a product shown by id with its materials, the tabs that
// wait for their three sources, stepping through the list, the notices.
class TestVXProductWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around each test function and
    // each row of its data. The other slots run in the order declared here, and one ending in
    // _data supplies the rows for its namesake.
    void initTestCase();
    void init();
    void cleanup();

    void productByIdShowsItsMaterials();
    void tabsWaitForAllThreeSources_data();
    void tabsWaitForAllThreeSources();
    void resetDropsTabsOfAnUnfinishedProduct();
    void catalogueAndSearchFilterTheCurrentTab();
    void unknownProductShowsNotice_data();
    void unknownProductShowsNotice();
    void nextAndPreviousHideAtTheEnds_data();
    void nextAndPreviousHideAtTheEnds();
    void nextMovesByOneProduct();
    void backWithAnUnsavedDescriptionAsks_data();
    void backWithAnUnsavedDescriptionAsks();
    void detailPictureOpensFullScreen();
    void roomAreaOfAnotherProductOpensIt();
    void fullScreenHidesTheBars();
    void pickerOpensTheChosenProduct();
    void detailDownloadEndsAtTheTimeLimit();
    void detailDownloadLetsNoClickThrough();
    void detailRecordPricesForTheSignedInAccount();
    void productByIdIsPricedByItsUnit();
    void pickerLiesOverTheOrderPanel();
    void orderPanelLeavesTheNextArrowReachable();
    void footShowsNoScrollBarWithNothingToScroll_data();
    void footShowsNoScrollBarWithNothingToScroll();
    void failedDescriptionSaveAsksBeforeLeaving_data();
    void failedDescriptionSaveAsksBeforeLeaving();
    void offlineDescriptionIsNotEdited();
    void pictureMenuHasItsOwnBackground();
    void failedReadsAreToldOncePerProduct_data();
    void failedReadsAreToldOncePerProduct();
    void failedMaterialListsAreToldOnce();
    void offlinePageSaysNothingOfTheService();
    void textAndDetailsSeenOnlineShowOffline_data();
    void textAndDetailsSeenOnlineShowOffline();
    void lateFailureOfAnEarlierProductSaysNothing();
    void descriptionFrameLiesRoundItsText();
    void descriptionKeysGoToItsText();
    void searchHintReadsAsAHint();
    void chosenTabReads();
    void chosenMaterialKeepsItsToneAndReads();
    void roomsLieApartWhenTheirPicturesArrive();
    void coloursLieApartWhenTheirPicturesArrive();
    // Must stay the last slot: it destroys the page that the tests before it share.
    void pageGoesBeforeTheApplication();

private:
    QStringList tabTitles() const;
    void holdSources();
    void answerSources();

    // Made in initTestCase() and used by all the tests. Its answers are replaced freely by a test,
    // since init() sets the usual ones again.
    FakeMakerService *m_service = nullptr;
    // The instance handed out by VXProductWidget::getInstance(), not made or deleted here.
    // pageGoesBeforeTheApplication() sets it to null, and cleanup() still runs after that, so
    // cleanup() must not use it.
    VXProductWidget *m_page = nullptr;
};

// The endpoints and the seeded products come before the first getInstance(), so that whatever the
// page reads or asks for while it is built meets the fake service and the test's own rows.
void TestVXProductWidget::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service, "sess-productpage");
    seedProducts("productpage");

    m_page = VXProductWidget::getInstance();
    QVERIFY(m_page);
    QCOMPARE(VXProductWidget::getInstance(), m_page);
    // The page has to be on screen: later tests ask isVisible() of its parts, grab its pixels and
    // send it mouse clicks.
    m_page->show();
}

// The qualified name is needed. Inside the class, plain answerSources would find this member,
// which takes no argument, and not the fixture's function.
void TestVXProductWidget::answerSources()
{
    ProductPageFixture::answerSources(m_service);
}

// Replaces the answers for the areas and the details with good ones that are held back until the
// test releases them. The details reply names one picture, 正面, served by the fake service itself.
// Call it before loading a product; answerSources() puts the usual answers back.
void TestVXProductWidget::holdSources()
{
    for (const char *command : {"load_pro_area", "load_product_detail"}) {
        // One side is made a QByteArray so that the characters are compared, not two pointers.
        FakeMakerService::Reply held = command == QByteArray("load_pro_area")
                ? FakeMakerService::json(areaReply(12))
                : FakeMakerService::json(QStringLiteral(R"([{"id":"1","name":"正面","file_url":"%1","thumb_url":""}])")
                                                 .arg(m_service->url("/pics/front.png")).toUtf8());
        held.held = true;
        m_service->onCommand(command, held);
    }
}

// Starts a test from the same state even when the one before stopped at a failed check: usual
// answers, an empty request log, online, and no product's tabs. The setting user_type is not put
// back here, so the tests that edit descriptions set it themselves.
void TestVXProductWidget::init()
{
    answerSources();
    m_service->clearRequests();
    VSetting().setValue("no_network", false);
    m_page->resetView();
}

void TestVXProductWidget::cleanup()
{
    // late replies of this test must not reach the next one
    m_service->releaseAll();
    // First the service has nothing left to answer, then a round trip on each of the two managers
    // gives the client the time to handle what was sent. The order matters: a round trip made
    // while replies are still open would prove nothing about them.
    QTRY_COMPARE(m_service->openRequests(), 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    // The limit belongs to VNetwork as a whole, not to one request. Tests cut it to 300 or 500 ms,
    // which would make the slower replies of later tests time out.
    VNetwork::setCommandTimeout(30000);
}

// Gives the titles from left to right, so comparing the list checks the number and the order of
// the tabs as well as their names.
QStringList TestVXProductWidget::tabTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_page->tabWidget()->count(); ++i)
        titles << m_page->tabWidget()->tabText(i);
    return titles;
}

// Loads product 12 and follows it from the synchronous part, the product item and the current
// index, to what arrives later: the three materials, the composed picture and the tabs.
void TestVXProductWidget::productByIdShowsItsMaterials()
{
    // The spy is in place before the load, so a render that ends early is counted too.
    QSignalSpy rendered(m_page->scene(), &VXProductScene::transRenderFinished);
    m_page->loadProductById("12");

    // Read straight after the call and without waiting: the product item must be there when
    // loadProductById() returns.
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QCOMPARE(product->getProductId(), QString("12"));
    // Qt::UserRole + 1 of the page's index gives the product's name, and Qt::UserRole its id, as
    // the end of this test reads it.
    QCOMPARE(m_page->currentIndex().data(Qt::UserRole + 1).toString(), QString("Arco"));
    QTRY_COMPARE(product->bomItems().size(), 3);

    // the composed picture carries each area's material where the area lies
    QTRY_VERIFY(!product->getRenderedPixmap().isNull());
    // One sample point per material area: red at the upper left, green at the upper right, blue
    // below. The comparison is exact, so blended or tinted material fails. Waiting on each colour
    // matters because a first picture may be composed before the materials have arrived.
    QTRY_COMPARE(product->getRenderedPixmap().toImage().pixelColor(50, 25), QColor(200, 30, 30));
    QTRY_COMPARE(product->getRenderedPixmap().toImage().pixelColor(150, 25), QColor(30, 200, 30));
    QTRY_COMPARE(product->getRenderedPixmap().toImage().pixelColor(100, 75), QColor(30, 30, 200));
    QVERIFY(rendered.count() > 0);

    // the index the page keeps still reads the product after the call
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    // Checked again once the tabs are up, since an index into a list that lived only during the
    // call would be invalid or read something else by now.
    QVERIFY(m_page->currentIndex().isValid());
    QCOMPARE(m_page->currentIndex().data(Qt::UserRole).toInt(), 12);
}

// Reads the price of one material from the page's detail record twice, first as a client with a
// price of its own and then as the factory, without loading the product again in between.
void TestVXProductWidget::detailRecordPricesForTheSignedInAccount()
{
    // Client 12 pays 77 for material 7. The id 901 serves to delete this row again at the end.
    exec("INSERT INTO client_bom_price(id, client_id, bid, price) VALUES(901, 12, 7, '77')");
    m_page->loadProductById("12");
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QTRY_COMPARE(product->bomItems().size(), 3);
    // The items exist before their materials are known. Until each has its id, the detail record
    // could not name the materials whose prices are checked below.
    for (VXBomItem *item : product->bomItems())
        QTRY_VERIFY(!item->getBomId().isEmpty());

    auto priceOfBom = [this](const QString &bid) {
        for (const QVariant &entry : m_page->productDetail().value("bomInfo").toList()) {
            if (entry.toMap().value("id").toString() == bid)
                return entry.toMap().value("price").toString();
        }
        return QStringLiteral("<none>");
    };

    // A dealer signed in as client 12 sees its own price of material 7.
    VSetting().setValue("user_type", "1");
    VSetting().setValue("id", "12");
    // The account is read from the settings when the prices are worked out, so this call has to
    // follow the two setValue() calls.
    m_page->updateProductDetailPrice();
    QCOMPARE(m_page->productDetail().value("name").toString(), QString("Arco"));
    QCOMPARE(m_page->productDetail().value("bomInfo").toList().size(), 3);
    QCOMPARE(priceOfBom("7"), QString("77"));

    // The factory sees the material's list price, 0 here.
    VSetting().setValue("user_type", "");
    m_page->updateProductDetailPrice();
    QCOMPARE(priceOfBom("7"), QString("0"));

    // Settings and database outlive the test: with client 12 or its price row left behind, later
    // tests would work with that account's prices.
    VSetting().setValue("id", "");
    exec("DELETE FROM client_bom_price WHERE id = 901");
}

// A product opened by its id (the picker, a room's area) is priced by the
// unit its record holds, as from the library's list: by the piece here.
void TestVXProductWidget::productByIdIsPricedByItsUnit()
{
    // Set before the load, because the unit is read from the product's row when the product is
    // opened.
    exec("UPDATE product SET unit = 1 WHERE id = 13");
    m_page->loadProductById("13");
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QCOMPARE(product->getProductId(), QString("13"));
    // The same unit is followed through three places: the index the page keeps, the product item
    // in the scene and, after the price update, the detail record.
    QCOMPARE(m_page->currentIndex().data(ProductRole::Unit).toInt(), 1);
    QCOMPARE(product->unit(), 1);
    m_page->updateProductDetailPrice();
    QCOMPARE(m_page->productDetail().value("unit").toInt(), 1);
    // Back to no unit, the value this row is left with for the later tests that open product 13.
    exec("UPDATE product SET unit = NULL WHERE id = 13");
}

void TestVXProductWidget::tabsWaitForAllThreeSources_data()
{
    // A row names which of the two held replies is released first. Both orders are tried, so that
    // neither reply can be the one that builds the tabs by itself.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("details last") << "load_pro_area" << "load_product_detail";
    QTest::newRow("areas last") << "load_product_detail" << "load_pro_area";
}

// Holds both replies, releases one and checks that no tab appears, then releases the other and
// checks the finished set. Two requests cover three sources because the reply to load_pro_area
// also carries the room ids in "rids".
void TestVXProductWidget::tabsWaitForAllThreeSources()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    holdSources();
    m_page->loadProductById("12");
    QVERIFY(m_service->waitForHeld(2));

    // The areas are handled by the manager "defalut" and the details by "product". Waiting on the
    // wrong one would let the checks below run before the reply was read. The key is spelt this
    // way throughout and must stay so.
    VNetwork *manager = VNetwork::getInstance(first == "load_pro_area" ? "defalut" : "product");
    QVERIFY(m_service->releaseAndWaitHandled(first, manager));
    QCOMPARE(m_page->tabWidget()->count(), 0);
    // Some bits but not the full set: the first reply has been counted, so the missing tabs come
    // from the page waiting and not from a reply that got lost.
    QVERIFY(m_page->readyBits() != 0);
    QVERIFY(m_page->readyBits() != VXProductWidget::AllReady);

    // Released without waiting for it to be handled, so the tabs are polled for.
    QVERIFY(m_service->release(last));
    // system_setting reads bom,detail,room; the two 门板 areas share a tab
    QTRY_COMPARE(tabTitles(), QStringList({"门板", "柜体", "产品详情", "场景"}));
    // The bits are cleared once the tabs are made, so the next product starts its own count from
    // nothing.
    QCOMPARE(m_page->readyBits(), 0);

    // The first tab's view works on a filter proxy, so the material model has to be fetched from
    // behind it. The null checks stop the test before a wrong type is used.
    auto *doors = qobject_cast<VXProductBomView *>(m_page->tabWidget()->widget(0));
    QVERIFY(doors);
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(doors->model());
    QVERIFY(proxy);
    auto *model = qobject_cast<VXProductSceneBomModel *>(proxy->sourceModel());
    QVERIFY(model);
    // the tab lists the materials of both records, in the order the areas
    // came (highest priority first, the later of equals first); the last of
    // them gives the current material
    QCOMPARE(model->areaName(), QString("门板"));
    QCOMPARE(model->currentBid(), QString("7"));
    // each tab's model asks for its materials once its tab is made, so the
    // requests may still be on their way to the service
    const auto asked = [this] {
        QStringList bids;
        // Keeps the material requests alone, in the order they arrived, as the page sends other
        // commands too.
        for (const FakeMakerService::Request &request : m_service->requests()) {
            if (request.command() == "load_bom_with_bids")
                bids << request.queryValue("bids");
        }
        return bids;
    };
    // One request per material tab, not per area: 门板 asks for 8 and 7 together, 柜体 for 9.
    QTRY_COMPARE_WITH_TIMEOUT(asked(), QStringList({"8,7", "9"}), 10000);

    // the catalogue box follows the tab shown
    m_page->tabWidget()->setCurrentIndex(3);
    // Entry 0, 目录, is the unfiltered choice. The catalogue 客厅 follows with its id 1 as item data.
    QCOMPARE(m_page->catelogBox()->count(), 2);
    QCOMPARE(m_page->catelogBox()->itemText(0), QString("目录"));
    QCOMPARE(m_page->catelogBox()->itemText(1), QString("客厅"));
    QCOMPARE(m_page->catelogBox()->itemData(1).toString(), QString("1"));
}

// Leaves product 12 two thirds done, resets, and opens product 13. Neither the bits nor the tabs
// collected for 12, nor its reply that comes in late, may show in 13.
void TestVXProductWidget::resetDropsTabsOfAnUnfinishedProduct()
{
    holdSources();
    // product 12: areas and rooms report, the details never do
    m_page->loadProductById("12");
    QVERIFY(m_service->waitForHeld(2));
    QVERIFY(m_service->releaseAndWaitHandled("load_pro_area", VNetwork::getInstance("defalut")));
    // The reply with the areas settles two sources at once, the rooms and the materials; the
    // details are still missing.
    QCOMPARE(m_page->readyBits(), VXProductWidget::RoomReady | VXProductWidget::BomReady);

    m_page->resetView();
    // Were the two bits kept, the details of product 13 would complete the set of 12 and its tabs
    // would be built before 13's own areas had arrived.
    QCOMPARE(m_page->readyBits(), 0);

    // product 13 completes its own set, without 12's tabs
    answerSources();
    m_page->loadProductById("13");
    QTRY_COMPARE(tabTitles(), QStringList({"抽屉", "产品详情", "场景"}));
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("13"));
    QStringList details;
    // The detail texts are noted now, to be compared after the late reply: a second detail row or
    // a replaced one would show as a difference.
    for (int row = 0; row < m_page->detailModel()->rowCount(); ++row)
        details << m_page->detailModel()->item(row)->text();

    // 12's details, still held, come in late: they change nothing
    QCOMPARE(m_service->heldCount(), 1);
    // The single reply still held is the one with 12's details.
    QVERIFY(m_service->releaseAt(0));
    // Waits until the client has handled the reply. Without this the checks below would run before
    // it arrived and would pass whatever the page did with it.
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance("product")));
    QCOMPARE(tabTitles(), QStringList({"抽屉", "产品详情", "场景"}));
    QStringList after;
    for (int row = 0; row < m_page->detailModel()->rowCount(); ++row)
        after << m_page->detailModel()->item(row)->text();
    QCOMPARE(after, details);
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("13"));
}

// Gives product 12 a second room in a second catalogue, then narrows the rooms tab by catalogue
// and by search text, and shows that the detail tab ignores the search.
void TestVXProductWidget::catalogueAndSearchFilterTheCurrentTab()
{
    exec("INSERT OR REPLACE INTO room_catelog(id, name) VALUES(2, '卧室')");
    exec("INSERT OR REPLACE INTO room(id, cid, name, select_area, file_url, thumb_url)"
         " VALUES(4, 2, 'Bed', '0.1,0.1;0.5,0.1;0.5,0.5;t', 'r/hall.png', '')");
    // The room ids stand in two places, the product's local row and the service's reply below, and
    // are changed in both so that they agree.
    exec("UPDATE product SET rids = '3,4' WHERE id = 12");
    m_service->onCommand("load_pro_area", FakeMakerService::json(QByteArray(areaReply(12)).replace("\"rids\":\"3\"", "\"rids\":\"3,4\"")));
    m_page->loadProductById("12");
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    m_page->tabWidget()->setCurrentIndex(3);
    auto *rooms = qobject_cast<VXBaseView *>(m_page->tabWidget()->widget(3));
    QVERIFY(rooms);
    // The view's model is the filtered one, so its row count is the number of rooms shown: Hall
    // and Bed before a filter is set.
    QCOMPARE(rooms->model()->rowCount(), 2);

    m_page->catelogBox()->setCurrentIndex(m_page->catelogBox()->findText("卧室"));
    QCOMPARE(rooms->model()->rowCount(), 1);
    QCOMPARE(rooms->model()->index(0, 0).data().toString(), QString("Bed"));
    // Entry 0 lifts the catalogue filter and brings both rooms back.
    m_page->catelogBox()->setCurrentIndex(0);
    QCOMPARE(rooms->model()->rowCount(), 2);

    // the empty field says what it filters
    QCOMPARE(m_page->searchField()->placeholderText(), QString("搜索场景和材料"));
    // Typed key by key, as a user would. "Hal" is a part of Hall and not of Bed, so one room
    // stays.
    QTest::keyClicks(m_page->searchField(), "Hal");
    QCOMPARE(rooms->model()->rowCount(), 1);
    QCOMPARE(rooms->model()->index(0, 0).data().toString(), QString("Hall"));

    // the detail tab is never filtered
    m_page->tabWidget()->setCurrentIndex(2);
    auto *details = qobject_cast<VXBaseView *>(m_page->tabWidget()->widget(2));
    QTest::keyClicks(m_page->searchField(), "zzz");
    // "zzz" is in no detail's name, so the one row would vanish if the search reached this tab.
    QCOMPARE(details->model()->rowCount(), 1);

    // The usual answers are put back by init(), but the database rows are not, so product 12 gets
    // its single room again here.
    exec("UPDATE product SET rids = '3' WHERE id = 12");
    exec("DELETE FROM room WHERE id = 4");
}

void TestVXProductWidget::unknownProductShowsNotice_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("no such row") << "999";
    // Begins with the id of a real product. Taken by its leading digits it would open product 12,
    // and pasted into a condition it would match every row; the page has to treat it as unknown.
    QTest::newRow("not a number") << "12 OR 1=1";
}

void TestVXProductWidget::unknownProductShowsNotice()
{
    QFETCH(QString, id);
    // A known product is on the page first, so that the test can tell what an unknown id removes
    // and what it leaves.
    m_page->loadProductById("12");
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    // Empties the log of what product 12 asked for, so the count of 0 below speaks of the unknown
    // id alone.
    m_service->clearRequests();

    m_page->loadProductById(id);
    QVERIFY(m_page->tipLabel()->isVisible());
    QCOMPARE(m_page->tipLabel()->text(), QString("产品不存在"));
    // the tabs are gone, the product stays and nothing is asked for
    QCOMPARE(m_page->tabWidget()->count(), 0);
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("12"));
    QCOMPARE(m_service->requestCount(), 0);
    // The page is shared, so the notice is taken away here and does not stand over the tests that
    // follow.
    m_page->tipLabel()->hide();
}

void TestVXProductWidget::nextAndPreviousHideAtTheEnds_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("next");
    QTest::addColumn<bool>("previous");
    // With three products the positions run from 0 to 2: position 0 has no previous one and
    // position 2 no next one. With a single product both are missing.
    QTest::newRow("first of three") << 3 << 0 << true << false;
    QTest::newRow("middle of three") << 3 << 1 << true << true;
    QTest::newRow("last of three") << 3 << 2 << false << true;
    QTest::newRow("one product") << 1 << 0 << false << false;
}

// The buttons depend on the number of indexes and the position alone, so the list holds empty
// items and no product is loaded.
void TestVXProductWidget::nextAndPreviousHideAtTheEnds()
{
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(bool, next);
    QFETCH(bool, previous);
    QStandardItemModel list;
    QList<QModelIndex> indexes;
    for (int i = 0; i < count; ++i) {
        list.appendRow(new QStandardItem);
        indexes << list.index(i, 0);
    }
    // The list goes first, since the position is judged against its length.
    m_page->updateProductIndex(indexes);
    m_page->updateSwitchProductButtonStatus(position);
    // isHidden() asks for the button's own flag. isVisible() would also be false whenever a parent
    // is not shown.
    QCOMPARE(!m_page->nextButton()->isHidden(), next);
    QCOMPARE(!m_page->previousButton()->isHidden(), previous);
}

// Walks a list of three products with the real buttons, 12 to 13 to 14 and back to 13, then leaves
// the list by opening a product by its id.
void TestVXProductWidget::nextMovesByOneProduct()
{
    QStandardItemModel list;
    QList<QModelIndex> indexes;
    for (int id : {12, 13, 14}) {
        auto *item = new QStandardItem(QString::number(id));
        // The roles the page reads from a list of products: the id as Qt::UserRole and the path of
        // the picture as Qt::UserRole + 10.
        item->setData(id, Qt::UserRole);
        item->setData(QStringLiteral("p/%1.png").arg(id == 12 ? "arco" : id == 13 ? "brio" : "cala"), Qt::UserRole + 10);
        list.appendRow(item);
        indexes << list.index(list.rowCount() - 1, 0);
    }
    // shown twice before a click: still one step per click
    m_page->loadProductScene(indexes.at(0));
    // Loading twice with a reset between would show a button connected once per load: one click
    // would then go from 12 past 13 to 14, and the first check after the click would fail.
    m_page->resetView();
    m_page->loadProductScene(indexes.at(0));
    m_page->updateProductIndex(indexes);
    m_page->updateSwitchProductButtonStatus(0);

    QTest::mouseClick(m_page->nextButton(), Qt::LeftButton);
    QCOMPARE(m_page->currentIndex(), indexes.at(1));
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("13"));
    QVERIFY(!m_page->nextButton()->isHidden());
    QVERIFY(!m_page->previousButton()->isHidden());

    QTest::mouseClick(m_page->nextButton(), Qt::LeftButton);
    QCOMPARE(m_page->currentIndex(), indexes.at(2));
    // Position 2 is the last, so the click that reaches it also hides the button that was clicked.
    QVERIFY(m_page->nextButton()->isHidden());

    QTest::mouseClick(m_page->previousButton(), Qt::LeftButton);
    QCOMPARE(m_page->currentIndex(), indexes.at(1));
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("13"));

    // a product shown by id is not in the list: the buttons do nothing
    m_page->loadProductById("14");
    QTest::mouseClick(m_page->previousButton(), Qt::LeftButton);
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("14"));
    QCOMPARE(m_page->currentIndex().data(Qt::UserRole).toInt(), 14);
}

namespace {

// Collects the plain text of the descriptions in the scene. The type is checked before the cast
// because items() returns items of other kinds too. The order is the scene's stacking order, which
// does not matter to callers comparing a single text.
QStringList descriptionTexts(VXProductScene *scene)
{
    QStringList texts;
    for (QGraphicsItem *item : scene->items()) {
        if (item->type() == VXGraphicsTextItem::Type)
            texts << static_cast<VXGraphicsTextItem *>(item)->toPlainText();
    }
    return texts;
}

} // namespace

// The back button, or Escape as the back button, with a description being
// edited: the page asks, 继续编辑 stays, 放弃 puts the description back as
// loaded and leaves.
void TestVXProductWidget::backWithAnUnsavedDescriptionAsks_data()
{
    // The columns say which way the page is left, what the question is answered with, and whether
    // the text was edited. In the two unchanged rows no question comes; drop is true there so that
    // the test takes the branch that expects the page left and nothing saved.
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("changed");
    QTest::newRow("back button, 继续编辑") << false << false << true;
    QTest::newRow("back button, 放弃") << false << true << true;
    QTest::newRow("Escape, 继续编辑") << true << false << true;
    QTest::newRow("Escape, 放弃") << true << true << true;
    // nothing to lose: no question, the page is left
    QTest::newRow("back button, nothing changed") << false << true << false;
    QTest::newRow("Escape, nothing changed") << true << true << false;
}

void TestVXProductWidget::backWithAnUnsavedDescriptionAsks()
{
    QFETCH(bool, byEscape);
    QFETCH(bool, drop);
    QFETCH(bool, changed);
    // A QVERIFY in here returns from the lambda and not from the test; the checks after the call
    // then report what did not happen.
    const auto back = [this, byEscape] {
        if (!byEscape) {
            QTest::mouseClick(m_page->form()->btn_back, Qt::LeftButton);
            return;
        }
        // The key goes to the window handle, like one from the platform, and is passed on by focus
        // and shortcuts. For that the page has to be the active window.
        m_page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_page));
        QTest::keyClick(m_page->windowHandle(), Qt::Key_Escape);
    };
    VSetting().setValue("user_type", "");
    // One text description with its position. It is the state that 放弃 has to bring back.
    m_service->onCommand("load_product_desp",
                         FakeMakerService::json(R"([{"is_picture":"0","content":"原来的描述","select_area":"0.1,0.1;t"}])"));
    m_page->loadProductById("12");
    QTRY_COMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
    QPushButton *description = m_page->form()->buttonDescription;
    description->click();
    QVERIFY(m_page->scene()->productDescriptionEditStatus());
    // The button's picture is the visible sign of the mode: the save picture while editing, the
    // add picture otherwise.
    QVERIFY(description->styleSheet().contains("save_product_description.png"));
    if (changed) {
        for (QGraphicsItem *item : m_page->scene()->items()) {
            if (item->type() == VXGraphicsTextItem::Type)
                static_cast<VXGraphicsTextItem *>(item)->setPlainText("改过的描述");
        }
    }
    // From here on a save_product_desp in the log comes from the way the page is left.
    m_service->clearRequests();

    {
        // Answers the page's question with 放弃 when drop is true and with 继续编辑 otherwise, and notes
        // each as title|text. The block ends its life before the second answerer below is made.
        ConfirmAnswerer answerer(drop);
        back();
        if (changed) {
            QTRY_COMPARE(answerer.questions, QStringList{"提示|描述未保存，是否放弃修改？"});
        } else {
            QTRY_VERIFY(!m_page->isVisible());
            QCOMPARE(answerer.questions, QStringList());
        }
    }
    if (!drop) {
        QVERIFY(m_page->isVisible());
        QVERIFY(m_page->scene()->productDescriptionEditStatus());
        QCOMPARE(descriptionTexts(m_page->scene()), QStringList{"改过的描述"});
        // saved, the page is left without a question
        description->click();
        QVERIFY(!m_page->scene()->productDescriptionEditStatus());
        // Would answer 继续编辑, so a question asked by mistake would also keep the page visible and
        // fail the next check.
        ConfirmAnswerer none(false);
        back();
        QTRY_VERIFY(!m_page->isVisible());
        QVERIFY(none.questions.isEmpty());
        QCOMPARE(m_service->requestCount("save_product_desp"), 1);
    } else {
        // Left by dropping or with nothing changed: editing is over, the button is back to its add
        // picture, the loaded text stands and nothing was sent.
        QTRY_VERIFY(!m_page->isVisible());
        QVERIFY(!m_page->scene()->productDescriptionEditStatus());
        QVERIFY(description->styleSheet().contains("add_product_description.png"));
        QCOMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
        QCOMPARE(m_service->requestCount("save_product_desp"), 0);
    }
    // Both branches end with the page hidden, while the tests that follow need it on screen.
    m_page->show();
}

// Clicks the one detail picture, checks the picture in the viewer by its colour, and closes the
// viewer with its own button.
void TestVXProductWidget::detailPictureOpensFullScreen()
{
    m_page->loadProductById("12");
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    m_page->tabWidget()->setCurrentIndex(2);
    auto *details = qobject_cast<VXBaseView *>(m_page->tabWidget()->widget(2));
    QVERIFY(details);
    // The view lays its items out later than the tab appears, and a click at the centre of an
    // invalid rectangle would hit nothing.
    QTRY_VERIFY(details->visualRect(details->model()->index(0, 0)).isValid());

    // An item view receives its mouse events in the viewport, and visualRect() is in viewport
    // coordinates.
    QTest::mouseClick(details->viewport(), Qt::LeftButton, {},
                      details->visualRect(details->model()->index(0, 0)).center());
    auto *viewer = m_page->findChild<QWidget *>("detailViewer");
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    auto *picture = viewer->findChild<QLabel *>("detailPicture");
    QVERIFY(picture);
    const QPixmap shown = picture->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::yellow));

    // Becomes null when the viewer is deleted, which shows that the back button destroys it and
    // does not merely hide it.
    QPointer<QWidget> gone(viewer);
    QTest::mouseClick(viewer->findChild<QPushButton *>("detailBackButton"), Qt::LeftButton);
    QTRY_VERIFY(!gone);
}

// Sends the scene's signal for a click on a room area directly, first with the product on the page
// and then with another one.
void TestVXProductWidget::roomAreaOfAnotherProductOpensIt()
{
    m_page->loadProductById("12");
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    // the tabs' material lists ask once their tabs are made
    QTRY_COMPARE(m_service->requestCount("load_bom_with_bids"), 2);
    m_service->clearRequests();

    // the area shows the product already on the page
    emit m_page->scene()->roomAreaItemClicked(12);
    QCOMPARE(m_page->tabWidget()->count(), 4);
    // A request caused by the click would still be on its way when the signal returns. After the
    // round trip it would be in the log, so the 0 below means something.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_service->requestCount(), 0);

    emit m_page->scene()->roomAreaItemClicked(13);
    // The product changes within the call, the tabs only when the replies are in.
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("13"));
    QTRY_COMPARE(tabTitles(), QStringList({"抽屉", "产品详情", "场景"}));
}

// Sends the view's signal twice. It toggles, so the starting state is checked first, and the
// second signal leaves the bars visible for the later tests.
void TestVXProductWidget::fullScreenHidesTheBars()
{
    const VXProductWidgetForm *form = m_page->form();
    QVERIFY(form->widget_top->isVisible());
    emit m_page->graphicsView()->switchFullScreen();
    QVERIFY(form->widget_top->isHidden());
    QVERIFY(form->widget_bomArea->isHidden());
    QVERIFY(form->widget_colorArea->isHidden());
    QVERIFY(form->graphicsView->isVisible());
    emit m_page->graphicsView()->switchFullScreen();
    QVERIFY(form->widget_top->isVisible());
    QVERIFY(form->widget_bomArea->isVisible());
    QVERIFY(form->widget_colorArea->isVisible());
}

// 全部产品 opened while the order panel shows lies over the panel.
void TestVXProductWidget::pickerLiesOverTheOrderPanel()
{
    m_page->loadProductById("12");
    QTest::mouseClick(m_page->form()->buttonOrderDetail, Qt::LeftButton);
    // The panel is asked for after the click, since there may be none before it.
    QVERIFY(m_page->productDetailForm() && m_page->productDetailForm()->isVisible());
    QTest::mouseClick(m_page->form()->btn_moreProduct, Qt::LeftButton);
    ProductShowWidgetEx *picker = m_page->productPicker();
    QVERIFY(picker && picker->isVisible());
    // For sibling widgets the order of children() is the stacking order: the later one is drawn on
    // top. The picker therefore has to come after the panel in the list.
    const QObjectList children = m_page->children();
    QVERIFY(children.indexOf(picker) > children.indexOf(m_page->productDetailForm()));
    // Panel and picker belong to the shared page and would cover it in the next tests.
    picker->hide();
    m_page->productDetailForm()->hide();
}

// The order panel never lies over the next-product arrow.
void TestVXProductWidget::orderPanelLeavesTheNextArrowReachable()
{
    m_page->loadProductById("12");
    QTest::mouseClick(m_page->form()->buttonOrderDetail, Qt::LeftButton);
    QWidget *form = m_page->productDetailForm();
    QVERIFY(form && form->isVisible());
    QPushButton *next = m_page->nextButton();
    // Product 12 was opened by its id, so the arrow may be hidden. It is shown for the check, as a
    // hidden widget is not found by childAt(), and put back afterwards.
    const bool wasShown = next->isVisible();
    next->show();
    QVERIFY(!form->geometry().intersects(next->geometry()));
    // childAt() gives the topmost visible child at that point, so this also notices something
    // other than the panel lying over the arrow.
    QCOMPARE(m_page->childAt(next->geometry().center()), next);
    next->setVisible(wasShown);
    form->hide();
}

void TestVXProductWidget::footShowsNoScrollBarWithNothingToScroll_data()
{
    QTest::addColumn<QString>("tab");
    QTest::newRow("rooms") << "场景";
    // An empty name stands for tab 0, so this row does not depend on what the first area is
    // called.
    QTest::newRow("materials") << QString(); // the first area's tab
}

// A tab whose few pictures fit shows no scroll bar along the page's foot.
void TestVXProductWidget::footShowsNoScrollBarWithNothingToScroll()
{
    QFETCH(QString, tab);
    m_page->loadProductById("12");
    QTRY_COMPARE(m_page->tabWidget()->count(), 4);
    // indexOf() gives -1 for a title that is not there; the check on the next line catches it
    // before it is used as an index.
    const int index = tab.isEmpty() ? 0 : tabTitles().indexOf(tab);
    QVERIFY(index >= 0);
    m_page->tabWidget()->setCurrentIndex(index);
    auto *view = qobject_cast<VXBaseView *>(m_page->tabWidget()->widget(index));
    QVERIFY(view);
    // While the view itself is not shown its scroll bar is not visible either, and the check below
    // would pass without saying anything.
    QTRY_VERIFY(view->isVisible());
    QVERIFY(!view->horizontalScrollBar()->isVisible());
}

void TestVXProductWidget::failedDescriptionSaveAsksBeforeLeaving_data()
{
    // The first column chooses between an answer that reports an error and a connection closed
    // with no answer, the second whether there is an edit to lose.
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<bool>("changed");
    QTest::newRow("error text") << false << true;
    QTest::newRow("connection closed") << true << true;
    QTest::newRow("error text, nothing changed") << false << false;
    QTest::newRow("connection closed, nothing changed") << true << false;
}

// A description the server did not take stays open for editing when kept
// (继续编辑), so 返回 asks first instead of leaving with it lost; and it
// can be dropped there, which leaves. With nothing changed from what was
// loaded there is nothing to lose: the failure is told, no question
// follows, and the editing ends on the texts as loaded.
void TestVXProductWidget::failedDescriptionSaveAsksBeforeLeaving()
{
    QFETCH(bool, dropped);
    QFETCH(bool, changed);
    VSetting().setValue("user_type", "");
    m_service->onCommand("load_product_desp",
                         FakeMakerService::json(R"([{"is_picture":"0","content":"原来的描述","select_area":"0.1,0.1;t"}])"));
    m_page->loadProductById("12");
    QTRY_COMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
    QPushButton *description = m_page->form()->buttonDescription;
    description->click();
    QVERIFY(m_page->scene()->productDescriptionEditStatus());
    if (changed) {
        for (QGraphicsItem *item : m_page->scene()->items()) {
            if (item->type() == VXGraphicsTextItem::Type)
                static_cast<VXGraphicsTextItem *>(item)->setPlainText("改过的描述");
        }
    }

    FakeMakerService::Reply failed = FakeMakerService::text("保存失败");
    // For the dropped connection the text of the answer no longer matters.
    if (dropped)
        failed.action = FakeMakerService::Reply::Drop;
    m_service->onCommand("save_product_desp", failed);
    DialogAnswerer answerer;
    // One box may come, the message of the failure. The size of seen() at the end shows whether
    // there was a second.
    answerer.acceptNext();
    if (!changed) {
        // Lives until the return below, so it covers both the failed save and the leaving, and a
        // question in either place would be noted.
        ConfirmAnswerer none(false);
        description->click();
        // pending() falls to 0 when the box has appeared and been answered; lastSeen() can be read
        // after that.
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.join(QString()).contains("描述保存失败"));
        QVERIFY(!m_page->scene()->productDescriptionEditStatus());
        QVERIFY(description->styleSheet().contains("add_product_description.png"));
        QCOMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
        QTest::mouseClick(m_page->form()->btn_back, Qt::LeftButton);
        QTRY_VERIFY(!m_page->isVisible());
        // Still empty after the page is gone: an edit with no change is not worth a question.
        QCOMPARE(none.questions, QStringList());
        QCOMPARE(answerer.seen().size(), 1);
        m_page->show();
        return;
    }
    {
        // the failure offers the same choice: kept for editing
        ConfirmAnswerer keep(false);
        description->click();
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.join(QString()).contains("描述保存失败"));
        // The question follows the failure message, so it is waited for separately. Answered with
        // keeping, it leaves the mode, the button's picture and the new text as they were.
        QTRY_COMPARE(keep.questions, QStringList{"提示|描述未保存，是否放弃修改？"});
    }
    QVERIFY(m_page->scene()->productDescriptionEditStatus());
    QVERIFY(description->styleSheet().contains("save_product_description.png"));
    QCOMPARE(descriptionTexts(m_page->scene()), QStringList{"改过的描述"});

    {
        ConfirmAnswerer keep(false);
        QTest::mouseClick(m_page->form()->btn_back, Qt::LeftButton);
        QTRY_COMPARE(keep.questions, QStringList{"提示|描述未保存，是否放弃修改？"});
    }
    QVERIFY(m_page->isVisible());
    QVERIFY(m_page->scene()->productDescriptionEditStatus());

    // dropped, the page is left, with nothing more sent
    m_service->clearRequests();
    {
        ConfirmAnswerer dropIt(true);
        QTest::mouseClick(m_page->form()->btn_back, Qt::LeftButton);
        QTRY_COMPARE(dropIt.questions, QStringList{"提示|描述未保存，是否放弃修改？"});
    }
    QTRY_VERIFY(!m_page->isVisible());
    QVERIFY(!m_page->scene()->productDescriptionEditStatus());
    QCOMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
    QCOMPARE(m_service->requestCount("save_product_desp"), 0);
    // Still the one message from the failed save; leaving the page added no other.
    QCOMPARE(answerer.seen().size(), 1);
    m_page->show();
}

// Signed in offline, 产品描述 says once per press that changes need the
// service and opens no editing: nothing could be saved, nothing is sent.
void TestVXProductWidget::offlineDescriptionIsNotEdited()
{
    VSetting().setValue("user_type", "");
    m_service->onCommand("load_product_desp",
                         FakeMakerService::json(R"([{"is_picture":"0","content":"原来的描述","select_area":"0.1,0.1;t"}])"));
    m_page->loadProductById("12");
    QTRY_COMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
    m_page->resetView();

    VSetting settings;
    // Both settings together make the offline state of this test, and both are put back together.
    settings.setValue("isOffLine", true);
    settings.setValue("no_network", true);
    // A failed check returns from the test at once. The guard runs then too, so the tests that
    // follow are online again.
    const auto online = qScopeGuard([] {
        VSetting settings;
        settings.setValue("isOffLine", false);
        settings.setValue("no_network", false);
    });
    m_page->loadProductById("12");
    // The text is there without a fresh answer being needed, so the button has something it could
    // have edited.
    QTRY_COMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
    m_service->clearRequests();

    QPushButton *description = m_page->form()->buttonDescription;
    VomixTest::WarnAnswerer answerer;
    description->click();
    // The full list is compared, so a second message from the same press would fail.
    QTRY_COMPARE(answerer.messages, QStringList{"离线模式下无法修改，请连接服务器后再试"});
    QVERIFY(!m_page->scene()->productDescriptionEditStatus());
    QVERIFY(description->styleSheet().contains("add_product_description.png"));
    // a second press (where the first would have saved) says it again and sends nothing
    description->click();
    QTRY_COMPARE(answerer.messages, QStringList({"离线模式下无法修改，请连接服务器后再试",
                                                  "离线模式下无法修改，请连接服务器后再试"}));
    QVERIFY(!m_page->scene()->productDescriptionEditStatus());
    QCOMPARE(descriptionTexts(m_page->scene()), QStringList{"原来的描述"});
    // Lets a save that was sent after all reach the log before it is counted.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    QCOMPARE(m_service->requestCount("save_product_desp"), 0);
}

void TestVXProductWidget::failedReadsAreToldOncePerProduct_data()
{
    // The action is kept as an int because the enum is not declared to Qt's meta-type system here;
    // the test casts it back.
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    // The action in this row has no effect: the managers are pointed at a closed port, so the
    // request does not reach the fake service.
    QTest::newRow("connection refused") << int(FakeMakerService::Reply::Answer) << true
                                        << "读取产品数据失败：连接被拒绝";
    QTest::newRow("no answer in time") << int(FakeMakerService::Reply::Hang) << false << "读取产品数据失败：请求超时";
    QTest::newRow("answer is no JSON") << int(FakeMakerService::Reply::Answer) << false << "读取产品数据失败：服务器出错";
}

// With the service away the colours, the areas and the details all fail:
// the user meets one message with the reason, and again for the next
// product opened.
void TestVXProductWidget::failedReadsAreToldOncePerProduct()
{
    QFETCH(int, action);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    FakeMakerService::Reply away = FakeMakerService::text("<html>502 Bad Gateway</html>");
    away.action = FakeMakerService::Reply::Action(action);
    for (const char *command : {"load_pro_area", "load_color_setting", "load_product_detail"})
        m_service->onCommand(command, away);
    // only the silent service meets the short clock: an answer, however slow
    // the machine, is read and its reason said
    if (away.action == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(500);
    if (refused) {
        // Both managers are redirected, since the details go through "product" and the areas
        // through "defalut". One left alone would still get its answer.
        for (const char *key : {"defalut", "product"})
            VNetwork::getInstance(key)->setServerUrl(
                    QStringLiteral("http://127.0.0.1:%1/%2/index.php?").arg(FakeMakerService::closedPort()).arg(key));
    }
    // The closed port would otherwise stay in use in every test after this one. The guard puts the
    // endpoints back on a failed check too.
    const auto restore = qScopeGuard([this] { pointEndpoints(m_service, "sess-productpage"); });

    // room for a box per failed request, so that one too many shows as such
    DialogAnswerer answerer;
    // A box without a prepared answer would not be seen by the answerer, so six are prepared where
    // two are expected: the three reads of two products.
    for (int i = 0; i < 6; ++i)
        answerer.acceptNext();
    for (const char *product : {"12", "14"}) {
        // Counts from the boxes already seen, so the second product has to bring exactly one more
        // of its own.
        const int before = answerer.seen().size();
        QSignalSpy areas(m_page->sceneModel(), &VXProductSceneModel::loadFailed);
        m_page->loadProductById(product);
        // This spy and the next are made after the load has started. That works as long as
        // failures are reported from the event loop, after the call has returned.
        QSignalSpy colours(m_page->colorModel(), &VXProductSceneColorModel::loadFailed);
        QSignalSpy details(m_page->detailModel(), &VXProductDetailModel::loadFailed);
        // every read has ended, and failed, before the count is taken
        QTRY_VERIFY_WITH_TIMEOUT(areas.count() == 1 && colours.count() == 1 && details.count() == 1, 20000);
        // Taken once the three reads have failed, so three boxes for three failures would show
        // here.
        QTRY_COMPARE(answerer.seen().size(), before + 1);
        QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
        QVERIFY2(answerer.lastSeen().texts.contains(message), qPrintable(answerer.lastSeen().texts.join('|')));
        QCOMPARE(m_page->colorModel()->rowCount(), 0);
        QCOMPARE(m_page->tabWidget()->count(), 0);
    }
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    // A last look after a round trip: two products, two messages, and none that trailed in later.
    QCOMPARE(answerer.seen().size(), 2);
}

// Each material area's list is a read of its own: two that fail make one
// message, like the page's other reads.
void TestVXProductWidget::failedMaterialListsAreToldOnce()
{
    m_service->onCommand("load_bom_with_bids", FakeMakerService::text("<html>busy</html>"));
    DialogAnswerer answerer;
    answerer.acceptNext();
    // A second answer is prepared although one box is expected, so a second box would be seen and
    // counted.
    answerer.acceptNext();
    m_page->loadProductById("12");
    QTRY_COMPARE(tabTitles(), QStringList({"门板", "柜体", "产品详情", "场景"}));
    QTRY_COMPARE(answerer.seen().size(), 1);
    QVERIFY2(answerer.lastSeen().texts.contains("读取产品数据失败：服务器出错"),
             qPrintable(answerer.lastSeen().texts.join('|')));
    int asked = 0;
    QTRY_COMPARE(m_service->openRequests(), 0);
    // The comparison gives 0 or 1, so the sum is the number of lists asked for. It must be 2; with
    // a single request one message would prove nothing.
    for (const FakeMakerService::Request &request : m_service->requests())
        asked += request.command() == "load_bom_with_bids";
    QCOMPARE(asked, 2);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(answerer.seen().size(), 1);
}

// Off line the page reads the local tables: a server that is away is no news.
void TestVXProductWidget::offlinePageSaysNothingOfTheService()
{
    VSetting().setValue("no_network", true);
    const auto online = qScopeGuard([] { VSetting().setValue("no_network", false); });
    for (const char *key : {"defalut", "product"})
        VNetwork::getInstance(key)->setServerUrl(
                QStringLiteral("http://127.0.0.1:%1/%2/index.php?").arg(FakeMakerService::closedPort()).arg(key));
    const auto restore = qScopeGuard([this] { pointEndpoints(m_service, "sess-productpage"); });

    DialogAnswerer answerer;
    answerer.acceptNext();
    m_page->loadProductById("12");
    // Waiting for the failed details is what gives the test its weight: without a failure in this
    // run, an absence of messages would be no result.
    QSignalSpy details(m_page->detailModel(), &VXProductDetailModel::loadFailed);
    // the details are still asked of the server, and fail
    QVERIFY(details.wait(20000));
    // The rooms come from the local tables, and here theirs is the one tab that is made.
    QTRY_COMPARE(tabTitles(), QStringList({"场景"}));
    QVERIFY(answerer.seen().isEmpty());
}

void TestVXProductWidget::textAndDetailsSeenOnlineShowOffline_data()
{
    QTest::addColumn<QString>("saved");
    // An empty text means the description is shown as it was read. The other row edits and saves
    // it first, and offline must then show the saved text and not the one loaded earlier.
    QTest::newRow("as read") << QString();
    QTest::newRow("as saved") << "改过的描述";
}

// The text over the picture and the tab 产品详情, seen online, show the same
// signed in offline, with the service away.
void TestVXProductWidget::textAndDetailsSeenOnlineShowOffline()
{
    QFETCH(QString, saved);
    VSetting().setValue("user_type", "");
    // the sign-in keeps the address the cached pictures are named after
    PhotoManager::keepServerRoot();
    // The content comes as HTML and descriptionTexts() gives plain text, so the paragraph tags are
    // missing from the comparison below.
    m_service->onCommand("load_product_desp",
                         FakeMakerService::json(R"([{"is_picture":"0","content":"<p>环保板材 · 静音五金</p>","select_area":"0.05,0.01;t"}])"));
    m_page->loadProductById("12");
    QTRY_COMPARE(tabTitles(), QStringList({"门板", "柜体", "产品详情", "场景"}));
    QTRY_COMPARE(descriptionTexts(m_page->scene()), QStringList{"环保板材 · 静音五金"});
    if (!saved.isEmpty()) {
        QPushButton *description = m_page->form()->buttonDescription;
        description->click();
        QVERIFY(m_page->scene()->productDescriptionEditStatus());
        for (QGraphicsItem *item : m_page->scene()->items()) {
            if (item->type() == VXGraphicsTextItem::Type)
                static_cast<VXGraphicsTextItem *>(item)->setPlainText(saved);
        }
        description->click();
        QVERIFY(!m_page->scene()->productDescriptionEditStatus());
        // The save has to have reached the service before the test goes offline, or there would be
        // nothing saved to show.
        QCOMPARE(m_service->requestCount("save_product_desp"), 1);
    }
    // Clears the page first, so that what shows after the next load comes from that load.
    m_page->resetView();

    VSetting settings;
    settings.setValue("isOffLine", true);
    settings.setValue("no_network", true);
    const auto online = qScopeGuard([] {
        VSetting settings;
        settings.setValue("isOffLine", false);
        settings.setValue("no_network", false);
    });
    // Closed ports make sure of it: text and details that appear now cannot have come from the
    // service.
    for (const char *key : {"defalut", "product"})
        VNetwork::getInstance(key)->setServerUrl(
                QStringLiteral("http://127.0.0.1:%1/%2/index.php?").arg(FakeMakerService::closedPort()).arg(key));
    const auto restore = qScopeGuard([this] { pointEndpoints(m_service, "sess-productpage"); });

    DialogAnswerer answerer;
    answerer.acceptNext();
    m_page->loadProductById("12");
    QTRY_VERIFY_WITH_TIMEOUT(tabTitles().contains("产品详情"), 20000);
    QCOMPARE(m_page->detailModel()->rowCount(), 1);
    QCOMPARE(m_page->detailModel()->item(0)->text(), QString("正面"));
    // The row decides what is expected: the text as read when nothing was saved, else the saved
    // one.
    QTRY_COMPARE(descriptionTexts(m_page->scene()),
                 QStringList{ saved.isEmpty() ? QString("环保板材 · 静音五金") : saved });
    // The reads behind the page fail in this state, and the user is told nothing of it.
    QVERIFY(answerer.seen().isEmpty());
}

// An answer that fails after the user moved on to the next product is not
// that product's news.
void TestVXProductWidget::lateFailureOfAnEarlierProductSaysNothing()
{
    FakeMakerService::Reply broken = FakeMakerService::text("<html>busy</html>");
    broken.held = true;
    for (const char *command : {"load_pro_area", "load_color_setting", "load_product_detail"})
        m_service->onCommand(command, broken);
    m_page->loadProductById("12");
    // The three requests must be waiting with their broken replies before the answers are changed,
    // or a late one would get a good answer.
    QVERIFY(m_service->waitForHeld(3));

    answerSources();
    m_page->loadProductById("13");
    QTRY_COMPARE(tabTitles(), QStringList({"抽屉", "产品详情", "场景"}));

    DialogAnswerer answerer;
    answerer.acceptNext();
    m_service->releaseAll();
    // The service is done when nothing is open; the round trips on both managers then give the
    // client the time to handle the failures, before the absence of a message is checked.
    QTRY_COMPARE(m_service->openRequests(), 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(m_page->currentIndex().data(Qt::UserRole).toInt(), 13);
}

// Editing the descriptions frames each text: the frame goes round the
// letters, never over them, whatever the size of the text.
void TestVXProductWidget::descriptionFrameLiesRoundItsText()
{
    VSetting().setValue("user_type", "");
    m_page->loadProductById("12");
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QTRY_VERIFY(!product->getRenderedPixmap().isNull());

    // Made by hand, as the usual answers bring no text of this size. The product item becomes its
    // parent and so its owner.
    auto *text = new VXGraphicsTextItem;
    text->setParentItem(product);
    text->setPlainText("WHM");
    QFont font = text->font();
    font.setPointSize(40);
    text->setFont(font);
    text->setDefaultTextColor(Qt::black);
    text->setPos(20, 10);
    // Pressed after the text is in place: switching to editing is what makes the text movable and
    // gives it its frame.
    m_page->form()->buttonDescription->click();
    QVERIFY(m_page->scene()->productDescriptionEditStatus());
    QVERIFY(text->isMovable());
    // The shared page must not stay in editing mode. The save is given a good answer first, since
    // a failed one could keep the editing open.
    const auto leave = qScopeGuard([this] {
        m_service->onCommand("save_product_desp", FakeMakerService::yes());
        if (m_page->scene()->productDescriptionEditStatus())
            m_page->form()->buttonDescription->click();
    });

    VXProductGraphicsView *view = m_page->graphicsView();
    const QImage shot = view->viewport()->grab().toImage();
    QVERIFY(!shot.isNull());
    // The base class is named on purpose: its rectangle is the text's own box, whatever the
    // derived item adds for the frame. It is then mapped through the scene into viewport pixels.
    const QRect box = view->mapFromScene(text->mapToScene(text->QGraphicsTextItem::boundingRect())).boundingRect();
    // The loops read 8 pixels beyond the box, so that margin has to lie within the grabbed
    // picture.
    QVERIFY(shot.rect().contains(box.adjusted(-8, -8, 8, 8)));
    // Accepts colours near ff4400, as the frame's edge may be blended with the picture below it:
    // red from 216 up, green from 29 to 107, blue below 40.
    auto isFrame = [](const QColor &c) {
        return qAbs(c.red() - 0xff) < 40 && qAbs(c.green() - 0x44) < 40 && c.blue() < 40;
    };
    int inside = 0;
    int round = 0;
    for (int y = box.top() - 8; y <= box.bottom() + 8; ++y) {
        for (int x = box.left() - 8; x <= box.right() + 8; ++x) {
            if (!isFrame(shot.pixelColor(x, y)))
                continue;
            // The box is taken one pixel smaller on each side. The mapping rounds to whole pixels,
            // so a frame pixel on the very edge still counts as outside.
            if (box.adjusted(1, 1, -1, -1).contains(x, y))
                ++inside;
            else
                ++round;
        }
    }
    // the text's own box holds the letters and nothing of the frame
    QCOMPARE(inside, 0);
    // A line one pixel wide round the box would have about 2 * (width + height) pixels. For a box
    // of 100 by 50 more than 300 are needed, so a thin frame or one with a side missing fails.
    QVERIFY2(round > 2 * (box.width() + box.height()), qPrintable(QString::number(round)));
    // and the letters are there, drawn in their colour
    int letters = 0;
    // Guards against passing with no text drawn at all. Pure black alone counts, so the smoothed
    // edges of the letters are left out.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            letters += shot.pixelColor(x, y) == QColor(Qt::black) ? 1 : 0;
    }
    QVERIFY(letters > 50);
}

// A menu over the product picture paints its own background rather than
// the picture's see-through one.
void TestVXProductWidget::pictureMenuHasItsOwnBackground()
{
    // The view is the parent, so the menu takes over the style sheet of the view, which is where a
    // see-through background would come from.
    QMenu menu(m_page->graphicsView());
    menu.addAction("设为封面");
    menu.addAction("生成款式");
    const QImage image = menu.grab().toImage();
    QVERIFY(!image.isNull());
    // Three pixels from the right edge at half height lies clear of the entries' words, so the
    // background itself is read.
    const QColor back = image.pixelColor(image.width() - 3, image.height() / 2);
    QCOMPARE(back.alpha(), 255);
}

// Opens the picker with its button and sends its signal for a chosen product, then opens it again
// to see that the same picker is used.
void TestVXProductWidget::pickerOpensTheChosenProduct()
{
    m_page->loadProductById("12");
    QTest::mouseClick(m_page->form()->btn_moreProduct, Qt::LeftButton);
    ProductShowWidgetEx *picker = m_page->productPicker();
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->parentWidget(), m_page);

    // Lives on the test's stack and is passed by address. That is enough because the signal is
    // delivered as a direct call; the page must not keep the pointer.
    ProductInfo chosen;
    chosen.id = "13";
    emit picker->sProclicked(&chosen, false);
    // Choosing hides the picker and does not delete it, so it is there for the next click.
    QVERIFY(picker->isHidden());
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("13"));
    QCOMPARE(m_page->currentIndex().data(Qt::UserRole + 1).toString(), QString("Brio"));

    // made once
    QTest::mouseClick(m_page->form()->btn_moreProduct, Qt::LeftButton);
    QCOMPARE(m_page->productPicker(), picker);
    // Comparing the pointer alone would not notice a second picker left among the page's children.
    QCOMPARE(m_page->findChildren<ProductShowWidgetEx *>().size(), 1);
    picker->hide();
}

// detailClicked() returns when the download has ended, so a picture that does not come would hold
// the page for as long as the limit allows.
void TestVXProductWidget::detailDownloadEndsAtTheTimeLimit()
{
    VNetwork::setCommandTimeout(300);
    QStandardItemModel details;
    auto *item = new QStandardItem("hang");
    // Qt::UserRole + 2 of a detail item holds the address of the full picture.
    item->setData(m_service->url("/pics/never.png"), Qt::UserRole + 2);
    details.appendRow(item);

    QElapsedTimer clock;
    clock.start();
    m_page->detailClicked(details.index(0, 0));
    // Far above the 300 ms set, to leave room for a slow machine, yet below the 30 seconds that
    // cleanup() restores, so a limit that is ignored would show.
    QVERIFY(clock.elapsed() < 20000);
    auto *viewer = m_page->findChild<QWidget *>("detailViewer");
    QVERIFY(viewer);
    // The viewer opens all the same, without a picture.
    QVERIFY(viewer->findChild<QLabel *>("detailPicture")->pixmap(Qt::ReturnByValue).isNull());
    viewer->close();
}

// The page waits for a detail picture: a click on "next product" meanwhile
// goes nowhere, then or later.
void TestVXProductWidget::detailDownloadLetsNoClickThrough()
{
    QStandardItemModel list;
    QList<QModelIndex> indexes;
    for (int id : {12, 13}) {
        auto *item = new QStandardItem(QString::number(id));
        item->setData(id, Qt::UserRole);
        item->setData(QStringLiteral("p/%1.png").arg(id == 12 ? "arco" : "brio"), Qt::UserRole + 10);
        list.appendRow(item);
        indexes << list.index(list.rowCount() - 1, 0);
    }
    m_page->loadProductScene(indexes.at(0));
    m_page->updateProductIndex(indexes);
    m_page->updateSwitchProductButtonStatus(0);
    // The click below aims at this button, so it has to be there: a hidden one would swallow the
    // click and the test would pass for nothing.
    QVERIFY(!m_page->nextButton()->isHidden());

    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(40, 80, Qt::yellow));
    held.held = true;
    m_service->onPath("/pics/held.png", held);
    QStandardItemModel details;
    auto *item = new QStandardItem("held");
    item->setData(m_service->url("/pics/held.png"), Qt::UserRole + 2);
    details.appendRow(item);
    bool clicked = false;
    // Runs while detailClicked() below is waiting, which is the one moment this test is about. It
    // also releases the picture, so the wait ends by itself and not at the time limit.
    m_service->whenHeld("/pics/held.png", this, [this, &clicked] {
        QTest::mouseClick(m_page->nextButton(), Qt::LeftButton);
        clicked = true;
        m_service->release("/pics/held.png");
    });

    m_page->detailClicked(details.index(0, 0));
    // Without this, a callback that did not run would leave the checks below true for the wrong
    // reason.
    QVERIFY(clicked);
    // Runs the event loop once more, so that a click merely put off would move the page now.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(m_page->currentIndex(), indexes.at(0));
    QCOMPARE(m_page->scene()->productItem()->getProductId(), QString("12"));
    auto *viewer = m_page->findChild<QWidget *>("detailViewer");
    QVERIFY(viewer);
    QVERIFY(!viewer->findChild<QLabel *>("detailPicture")->pixmap(Qt::ReturnByValue).isNull());
    viewer->close();
}

// The empty search field's hint is lighter than what is typed, yet readable.
// The description button hands the keys on: a Space typed after it is no
// second press ending the edit, a new text takes what is typed, spaces
// included, and a save the service takes is said.
void TestVXProductWidget::descriptionKeysGoToItsText()
{
    VSetting().setValue("user_type", "");
    // Starts with no descriptions, so the text typed below is the one expected in the scene.
    m_service->onCommand("load_product_desp", FakeMakerService::json("[]"));
    m_page->loadProductById("12");
    VXProductItem *product = m_page->scene()->productItem();
    QVERIFY(product);
    QTRY_VERIFY(!product->getRenderedPixmap().isNull());
    {
        // a page hidden while active and shown again stays the platform's
        // focus window with no active widget: another window first
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    m_page->activateWindow();
    QTRY_VERIFY(m_page->isActiveWindow());
    QPushButton *description = m_page->form()->buttonDescription;
    // Leaves editing with a save that succeeds, then removes the text. items() returns a list of
    // its own, so deleting while walking through it does not disturb the loop.
    const auto leave = qScopeGuard([this] {
        m_service->onCommand("save_product_desp", FakeMakerService::yes());
        if (m_page->scene()->productDescriptionEditStatus())
            m_page->form()->buttonDescription->click();
        for (QGraphicsItem *item : m_page->scene()->items()) {
            if (item->type() == VXGraphicsTextItem::Type)
                delete item;
        }
    });
    m_service->onCommand("save_product_desp", FakeMakerService::yes());
    m_service->clearRequests();

    QTest::mouseClick(description, Qt::LeftButton);
    QVERIFY(m_page->scene()->productDescriptionEditStatus());
    // The press itself has to move the focus. A button that keeps it would take the Space below as
    // another press and end the edit.
    QWidget *keys = QApplication::focusWidget();
    QVERIFY(keys);
    QVERIFY(keys != description);
    QTest::keyClick(keys, Qt::Key_Space);
    bool marker = false;
    // The timer fires from the event loop, so once the marker is set, what the key had queued has
    // had its turn.
    QTimer::singleShot(0, this, [&marker] { marker = true; });
    QTRY_VERIFY(marker);
    QVERIFY(m_page->scene()->productDescriptionEditStatus());
    QCOMPARE(m_service->requestCount("save_product_desp"), 0);

    // 添加文字描述: the editor opens with the keys in its text
    VXProductGraphicsView *view = m_page->graphicsView();
    DialogAnswerer answerer;
    QString typedInto;
    // The editor runs a loop of its own inside trigger(), so the typing is prepared here and
    // happens while the dialog is open.
    answerer.answerNext([&typedInto](QWidget *dialog) {
        QWidget *field = DialogAnswerer::focusOnceActive(dialog);
        QVERIFY(field);
        // The class is noted and compared after the dialog is gone. This tells whether the keys
        // reached the text field or, say, a button of the dialog.
        typedInto = field->metaObject()->className();
        // Selects what is in the field already, so that the typed text replaces it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "oak door");
        auto *ok = dialog->findChild<QWidget *>(QStringLiteral("btnOk"));
        QVERIFY(ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // The action reads the place from its data, as a point in view coordinates. A point on the
    // product is therefore mapped to the scene and then to the view.
    view->addTextAction()->setData(view->mapFromScene(product->mapToScene(20, 30)));
    view->addTextAction()->trigger();
    // trigger() returns after the editor is closed, so no waiting is needed here.
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(typedInto, QString("QTextEdit"));
    QCOMPARE(descriptionTexts(m_page->scene()), QStringList{"oak door"});
    QVERIFY(m_page->scene()->productDescriptionEditStatus());

    QTest::mouseClick(description, Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("save_product_desp"), 1);
    QVERIFY(!m_page->scene()->productDescriptionEditStatus());
    // The text in the request shows that the space between the words was typed and sent, not taken
    // by the button.
    QVERIFY(m_service->lastRequest("save_product_desp").formValue("data").contains("oak door"));
    QTRY_VERIFY(m_page->tipLabel()->isVisible());
    QCOMPARE(m_page->tipLabel()->text(), QString("描述已保存"));
    QVERIFY(QApplication::focusWidget() != description);
}

// Measures the field twice, empty with its hint and filled with the same words, and compares the
// two inks on the same ground.
void TestVXProductWidget::searchHintReadsAsAHint()
{
    m_page->loadProductById("12");
    QTRY_VERIFY_WITH_TIMEOUT(m_page->tabWidget()->count() > 0, 20000);
    QLineEdit *field = m_page->searchField();
    QVERIFY(field->isVisible());
    field->clear();
    // Two pixels are cut off on each side, as inkOf() would otherwise take a strong border line
    // for the ink.
    const Ink hint = inkOf(field, field->rect().adjusted(2, 2, -2, -2));
    // The same words as the hint give the same letter shapes, so the two measurements differ by
    // colour and not by how solidly the letters are drawn.
    field->setText(QStringLiteral("搜索场景和材料"));
    const Ink typed = inkOf(field, field->rect().adjusted(2, 2, -2, -2));
    field->clear();

    // Comparing the inks makes sense on one ground only.
    QCOMPARE(hint.ground, typed.ground);
    QVERIFY2(hint.ink.lightness() > typed.ink.lightness(),
             qPrintable(hint.ink.name() + " hint, typed " + typed.ink.name()));
    // Lighter than typed text has a lower end: below 3.0 to 1 the hint would be hard to read.
    QVERIFY2(VomixTest::ScreenChecks::contrast(hint.ink, hint.ground) >= 3.0,
             qPrintable(hint.ink.name() + " on " + hint.ground.name()));
}

// The chosen tab's title stands out from its tab, and the program's orange
// still marks which one is chosen.
void TestVXProductWidget::chosenTabReads()
{
    m_page->loadProductById("12");
    QTRY_VERIFY_WITH_TIMEOUT(m_page->tabWidget()->count() > 1, 20000);
    QTabBar *bar = m_page->tabWidget()->tabBar();
    // Two tabs are chosen in turn, so that a style that fits the first tab alone is noticed.
    for (int index : {0, 1}) {
        m_page->tabWidget()->setCurrentIndex(index);
        const QRect tab = bar->tabRect(index);
        const Ink chosen = inkOf(bar, tab);
        QVERIFY2(VomixTest::ScreenChecks::contrast(chosen.ink, chosen.ground) >= 3.0,
                 qPrintable(bar->tabText(index) + ": " + chosen.ink.name() + " on " + chosen.ground.name()));
        const QImage picture = bar->window()->grab(QRect(bar->mapTo(bar->window(), tab.topLeft()), tab.size())).toImage();
        // Looks for one pixel of exactly ff4400. inkOf() returns two colours and need not name the
        // orange, so the tab is searched pixel by pixel; both loops stop at the first hit.
        bool orange = false;
        for (int y = 0; y < picture.height() && !orange; ++y)
            for (int x = 0; x < picture.width() && !orange; ++x)
                orange = QColor(picture.pixel(x, y)) == QColor(0xff, 0x44, 0x00);
        QVERIFY2(orange, qPrintable(bar->tabText(index)));
    }
}

// A chosen material shows its picture in its own colours, marked by an
// orange frame, and its name reads on its plate: the style's tint and
// orange words on a grey band made both hard to see.
void TestVXProductWidget::chosenMaterialKeepsItsToneAndReads()
{
    const QString picture = m_service->url("/pics/oak-red.png");
    m_service->onPath("/pics/oak-red.png", FakeMakerService::text(VomixTest::encodedPicture(64, 64, QColor(200, 30, 30))));
    // The one record answers each material list, whichever ids are asked for. Its picture is a
    // plain red square, so its pixels can be counted by exact colour.
    QJsonObject record{{"id", 7}, {"cid", "1"}, {"catelog_name", "W"}, {"name", "Oak"}, {"unit", "2"}, {"price", "0"},
                    {"retail_price", "0"}, {"bids", "7"}, {"color_id", "0"}, {"is_replace", "1"},
                    {"thumb_url", picture}, {"file_url", picture}};
    m_service->onCommand("load_bom_with_bids",
                         FakeMakerService::json("[" + QJsonDocument(record).toJson(QJsonDocument::Compact) + "]"));
    m_page->loadProductById("12");
    QTRY_VERIFY_WITH_TIMEOUT(m_page->tabWidget()->count() > 1, 20000);
    m_page->tabWidget()->setCurrentIndex(0);
    auto *doors = qobject_cast<VXProductBomView *>(m_page->tabWidget()->widget(0));
    QVERIFY(doors);
    QTRY_VERIFY_WITH_TIMEOUT(doors->model()->rowCount() > 0, 10000);
    QModelIndex oak;
    // Waits for the row named Oak that also has its picture, looking it up again on each try
    // because rows can change meanwhile. The invalid index means not yet.
    QTRY_VERIFY_WITH_TIMEOUT((oak = [doors] {
        for (int row = 0; row < doors->model()->rowCount(); ++row) {
            const QModelIndex index = doors->model()->index(row, 0);
            if (index.data().toString() == QLatin1String("Oak") && !index.data(Qt::DecorationRole).isNull())
                return index;
        }
        return QModelIndex();
    }()).isValid(), 10000);
    // The first count has to be of the cell unchosen, and the page may already have marked the
    // current material.
    doors->clearSelection();
    doors->scrollTo(oak);
    QTRY_VERIFY(doors->visualRect(oak).isValid() && doors->viewport()->rect().contains(doors->visualRect(oak)));
    const QRect cell = doors->visualRect(oak);
    const QColor wood(200, 30, 30);
    const auto count = [](const QImage &image, const QColor &colour) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found += image.pixelColor(x, y) == colour ? 1 : 0;
        return found;
    };
    // the pointer off the cell: a hovered cell is drawn tinted
    QTest::mouseMove(m_page->nextButton());
    // once the cell is drawn with its picture, which a busy machine does late
    int plain = 0;
    // Keeps the last count as the measure for the chosen cell. Above 0 the picture has been drawn,
    // so the comparison below is not against nothing.
    QTRY_VERIFY_WITH_TIMEOUT((plain = count(doors->viewport()->grab(cell).toImage(), wood)) > 0, 20000);

    QTest::mouseClick(doors->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(doors->selectionModel()->isSelected(oak));
    // The click left the pointer over the cell, where hovering would tint it, so it is moved off
    // again before the grab.
    QTest::mouseMove(m_page->nextButton());
    const QImage chosen = doors->viewport()->grab(cell).toImage();
    // the frame may lie over the picture's edge, never a tint over all of it
    QVERIFY2(count(chosen, wood) >= plain * 3 / 4, qPrintable(QStringLiteral("%1 of %2").arg(count(chosen, wood)).arg(plain)));
    QVERIFY(count(chosen, QColor(255, 68, 0)) > 0);
    const int line = doors->fontMetrics().height();
    // Cuts out the lowest line of text, where the name stands, two pixels in from the sides and
    // the bottom so that the orange frame does not count as ink.
    const QImage name = chosen.copy(QRect(2, cell.height() - line - 2, cell.width() - 4, line));
    const double ratio = VomixTest::ScreenChecks::inkContrast(name);
    // Stricter than the 3.0 used for the hint and the tabs.
    QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
}

// The rooms' pictures come after the strip is laid out: each room then
// takes the room of its picture, none lies over another.
void TestVXProductWidget::roomsLieApartWhenTheirPicturesArrive()
{
    exec("INSERT OR REPLACE INTO room(id, cid, name, select_area, file_url, thumb_url)"
         " VALUES(4, 1, 'Den', '0.1,0.1;0.5,0.1;0.5,0.5;t', 'r/hall.png', '')");
    exec("UPDATE product SET rids = '3,4' WHERE id = 12");
    // Set up straight after the rows are changed, so product 12 has its one room back whichever
    // check ends the test.
    auto restore = qScopeGuard([] {
        exec("UPDATE product SET rids = '3' WHERE id = 12");
        exec("DELETE FROM room WHERE id = 4");
    });
    m_service->onCommand("load_pro_area", FakeMakerService::json(QByteArray(areaReply(12)).replace("\"rids\":\"3\"", "\"rids\":\"3,4\"")));
    m_page->loadProductById("12");
    QTRY_VERIFY_WITH_TIMEOUT(m_page->tabWidget()->count() > 1, 20000);
    VXBaseView *rooms = nullptr;
    for (int i = 0; i < m_page->tabWidget()->count(); ++i)
        if (m_page->tabWidget()->tabText(i) == QStringLiteral("场景")) {
            // The tab is brought to the front while searching for it, since its layout is what is
            // measured.
            m_page->tabWidget()->setCurrentIndex(i);
            rooms = qobject_cast<VXBaseView *>(m_page->tabWidget()->widget(i));
        }
    QVERIFY(rooms);
    QTRY_COMPARE(rooms->model()->rowCount(), 2);
    // a search that empties the strip, erased
    QTest::keyClicks(m_page->searchField(), "b");
    QCOMPARE(rooms->model()->rowCount(), 0);
    QTest::keyClick(m_page->searchField(), Qt::Key_Backspace);
    QCOMPARE(rooms->model()->rowCount(), 2);
    // Lets a delayed layout take place now, with the small cells that the pictures then have to
    // enlarge.
    QCoreApplication::processEvents();

    QPixmap picture(130, 100);
    picture.fill(Qt::darkYellow);
    // Set through the view's own model, the way an arriving picture changes the data behind a laid
    // out strip.
    for (int row : {0, 1})
        rooms->model()->setData(rooms->model()->index(row, 0), picture, Qt::DecorationRole);
    // The picture is 130 pixels wide, so a cell of 100 or more has been laid out again for it.
    // Before that the cells would be compared in their old places.
    QTRY_VERIFY(rooms->visualRect(rooms->model()->index(0, 0)).width() >= 100);
    const QRect first = rooms->visualRect(rooms->model()->index(0, 0));
    const QRect second = rooms->visualRect(rooms->model()->index(1, 0));
    QVERIFY2(!first.intersects(second), qPrintable(QStringLiteral("%1,%2 %3x%4 and %5,%6")
                                                        .arg(first.x()).arg(first.y()).arg(first.width())
                                                        .arg(first.height()).arg(second.x()).arg(second.y())));
}

// A product's colours shown for the first time have no pictures in the
// cache: the list lays out their captions alone, and each colour then takes
// the room of its picture when it arrives, caption and picture apart from
// the next colour's.
void TestVXProductWidget::coloursLieApartWhenTheirPicturesArrive()
{
    // A path of its own for each run, so that no picture of an earlier run is found in the cache.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    QStringList records;
    for (int i : {1, 2, 3}) {
        const QString thumb = m_service->url(QStringLiteral("/colours/%1/thumb%2.png").arg(stamp).arg(i));
        // The first number fills both the id and the name, and the products are 101 to 103.
        records << QStringLiteral(R"({"color_id":"%1","name":"胡桃木 %1","productId":"%2","is_binding":"1",)"
                                  R"("color_thumb_url":"%3","color_file_url":"","color_setting_thumb":"",)"
                                  R"("color_setting_file":"","price":"0","retail_price":"0","unit":"0"})")
                           .arg(i).arg(100 + i).arg(thumb);
    }
    FakeMakerService::Reply picture = FakeMakerService::text(VomixTest::encodedPicture(130, 100, Qt::darkYellow));
    picture.held = true;
    // Answers for the folder, so one held reply serves the three pictures thumb1 to thumb3.
    m_service->onPath(QStringLiteral("/colours/%1/").arg(stamp), picture);
    m_service->onCommand("load_color_setting", FakeMakerService::json(("[" + records.join(',') + "]").toUtf8()));

    m_page->loadProductById("12");
    QListView *colours = m_page->form()->colorListView;
    QTRY_COMPARE(colours->model()->rowCount(), 3);
    // Three held requests mean that the pictures are asked for and not yet there, the state in
    // which the captions alone are laid out.
    QVERIFY(m_service->waitForHeld(3));
    QCoreApplication::processEvents();
    // laid out with the captions alone
    QVERIFY(colours->visualRect(colours->model()->index(0, 0)).height() < 100);

    m_service->releaseAll();
    for (int row : {0, 1, 2})
        QTRY_VERIFY(!colours->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // The last row is waited for, as its new height shows that the layout was done again after the
    // pictures came.
    QTRY_VERIFY(colours->visualRect(colours->model()->index(2, 0)).height() >= 100);
    // Each row is compared with the one after it, 0 with 1 and 1 with 2.
    for (int row : {0, 1}) {
        const QRect one = colours->visualRect(colours->model()->index(row, 0));
        const QRect next = colours->visualRect(colours->model()->index(row + 1, 0));
        QVERIFY2(!one.intersects(next), qPrintable(QStringLiteral("row %1 at %2,%3 %4x%5, the next at %6,%7")
                                                       .arg(row).arg(one.x()).arg(one.y()).arg(one.width())
                                                       .arg(one.height()).arg(next.x()).arg(next.y())));
    }
}

// Runs the post routines while the application still lives and checks that the page is destroyed
// by them, before QApplication itself goes.
void TestVXProductWidget::pageGoesBeforeTheApplication()
{
    // Turns null when the page is deleted; the plain member would keep the old address.
    QPointer<VXProductWidget> page(m_page);
    qt_call_post_routines();
    QVERIFY(!page);
    // After the end no new page may be made, so getInstance() has to give null.
    QVERIFY(!VXProductWidget::getInstance());
    // The page is gone, and the member must not keep pointing at it.
    m_page = nullptr;
}

VOMIX_TEST_MAIN(TestVXProductWidget)
#include "tst_vxproductwidget.moc"
