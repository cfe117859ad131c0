/*
 * Drives a product window the way a salesperson would and checks what it shows, asks of the server
 * and stores in the cart. A fake server answers with canned replies, or the local tables stand in
 * for it. initTestCase connects the two once, init resets settings and replies before each run,
 * and open then creates or reuses the window and starts a load. Replies must be registered before
 * open, because requests leave while it runs; a held reply keeps a load unfinished until the test
 * releases it. Settings, database rows and cached pictures outlive a single test, so a changed
 * value has to be put back or be one that init resets.
 */
#include "testmain.h"

#include "animationclock.h"

#include "bomlistview.h"
#include "button.h"
#include "colorinfo.h"
#include "colorlistview.h"
#include "compositionfixture.h"
#include "customerorder.h"
#include "detailselection.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "listmodel.h"
#include "listroles.h"
#include "matchdlg.h"
#include "money.h"
#include "orderview.h"
#include "photomanager.h"
#include "productdetailview.h"
#include "productdetailwgt.h"
#include "productdetailrecord.h"
#include "productdetailwgtform.h"
#include "productinfo.h"
#include "productpagefixture.h"
#include "qrcodewidget.h"
#include "roomadddlg.h"
#include "roomlistview.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vjson.h"
#include "warnanswerer.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>

#include <qrencode.h>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Each of the three has one channel at 200 and two at 30, so any two differ by 170 in two
// channels. That is far beyond the tolerance of near(), and a rendered pixel can match one of them
// at most.
const QColor kRed(200, 30, 30);
const QColor kGreen(30, 200, 30);
const QColor kBlue(30, 30, 200);

// Compares channel by channel with a margin, since a material rendered into an area need not keep
// its exact colour. Use QCOMPARE instead where a pixel has to be untouched.
bool near(const QColor &a, const QColor &b)
{
    // The limit is exclusive: against a red of 30, a rendered 69 still passes and 70 does not. One
    // channel out of range is enough to fail.
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// Wraps area records, joined by commas by the caller, into a whole load_pro_area reply. An empty
// body gives an empty product_area array, which is a valid product without areas. The rooms part
// names no room.
QByteArray areas(const QString &body)
{
    // The rids value is two single quotes inside a JSON string, not an empty string, so the window
    // has to cope with a quoted empty list.
    return QStringLiteral(R"({"product_area":[%1],"rooms":{"rids":"''"}})").arg(body).toUtf8();
}

// Builds one area record of product 12 whose default material is its whole bids text. Pass a
// single id here, such as "7"; an area with several materials needs areaOf, which takes the
// default separately.
QString area(const QString &id, const QString &name, const QString &outline, const QString &bids, int priority)
{
    // The marker %4 stands twice, so one argument fills both bids and default_bid. The four
    // strings go in together in one arg call, and the number then takes the remaining marker %5.
    return QStringLiteral(R"({"id":"%1","pid":"12","name":"%2","select_area":"%3","bids":"%4","default_bid":"%4","priority":"%5"})")
            .arg(id, name, outline, bids)
            .arg(priority);
}

// An area offering several materials, `defaultBid` laid first.
QString areaOf(const QString &id, const QString &name, const QString &outline, const QString &bids,
               const QString &defaultBid, int priority)
{
    // The default may be any id of the list: bids "7,10" with default "7" lays material 7 first
    // and leaves 10 for the test to click.
    return QStringLiteral(R"({"id":"%1","pid":"12","name":"%2","select_area":"%3","bids":"%4","default_bid":"%5","priority":"%6"})")
            .arg(id, name, outline, bids, defaultBid)
            .arg(priority);
}

// The two outlines leave a strip from 0.45 to 0.55 of the height uncovered. A pixel at a quarter
// of the height therefore lies in the top area and one at three quarters in the bottom area.
const char kTopHalf[] = "0.05,0.05;0.95,0.05;0.95,0.45;0.05,0.45;t";
const char kBottomHalf[] = "0.05,0.55;0.95,0.55;0.95,0.95;0.05,0.95;t";


// How many connections leave `object` from `signal` ("sOver()"), as Qt
// lists them.
int receiversOf(QObject *object, const QString &signal)
{
    // A message handler is a plain function pointer, so the lambda cannot capture the list. A
    // static pointer can be used without capture and carries the list in; it is valid only between
    // the two qInstallMessageHandler calls.
    static QStringList *sink = nullptr;
    QStringList lines;
    sink = &lines;
    // While this handler is in place, any log text of the program lands in the list instead of the
    // log. One message may hold several lines, hence the split. The former handler is put back
    // straight after the dump.
    QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
                *sink << text.split(QLatin1Char('\n'));
            });
    object->dumpObjectInfo();
    qInstallMessageHandler(previous);
    sink = nullptr;
    int count = 0;
    // Remembers whether the lines being read belong to the wanted signal. A "signal:" heading
    // turns it on or off, the receivers under that heading are counted, and the incoming section
    // ends it so that connections into the object are not counted.
    bool inside = false;
    for (const QString &line : qAsConst(lines)) {
        const QString text = line.trimmed();
        if (text.startsWith(QLatin1String("signal:")))
            inside = text.endsWith(signal);
        else if (text.startsWith(QLatin1String("SIGNALS IN")))
            inside = false;
        else if (inside && (text.startsWith(QLatin1String("-->")) || text.startsWith(QLatin1String("<functor"))))
            ++count;
    }
    // Zero means either that nothing is connected or that the signal was not listed at all. A
    // misspelt signature therefore gives 0, not an error, and the callers compare with 1.
    return count;
}

} // namespace

// The customer product detail window on product 12 of the sample tables,
// against the fake maker service (mode 0) or the local tables (mode 1).
class TestCustomerOrder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test. It calls init and cleanup around each test
    // function, and for a function with a _data partner around each of its rows, so a row starts
    // with a new window too.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs the private slots as tests in the order they are declared. A function ending in
    // _data is not a test of its own but supplies the rows for the one named without that ending.
    void serverProductBuildsTabsByPriority();
    void groupsOfOnePriorityAllAppear();
    void emptyMaterialListLosesItsTab();
    void detailTabSurvivesAndOpensTheOverlay();
    void areaReplyThatIsNoJsonWarns();
    void localModeReadsTheTables();
    void colourClickRefillsAndIsCachedAfter();
    void prices_data();
    void prices();
    void roomButtonWithoutRoomsOpensThePicker();
    void roomsOpenTheMatchingWindow();
    void qrAddressAndPicture();
    void descriptionsSaved_data();
    void descriptionsSaved();
    void descriptionsOfAnOlderLoadAreNotAdded();
    void descriptionSaveOutcomeIsTold_data();
    void descriptionSaveOutcomeIsTold();
    void heldDescriptionSaveTakesNoSecondPress();
    void descriptionReadThatFailsIsTold_data();
    void descriptionReadThatFailsIsTold();
    void lateDescriptionFailureOfAnotherProductIsNotTold();
    void offlineShowsWhatWasReadOnline();
    void secondBackgroundFillsInItsShape();
    void controlsSlideOffAndBack();
    void silentPictureServerIsCutOff();
    void imageFileInTheTemporaryFolder();
    void productNameAndButtonModes();
    void settingAProductReleasesTheOldOne();
    void detailTabShowsTheNewestProductOnly();
    void materialFetchLetsNoClickThrough();
    void pictureFetchesLetNoClickThrough_data();
    void pictureFetchesLetNoClickThrough();
    void priceLabel_data();
    void priceLabel();
    void dealersMaterialPricedAsOnTheProductPage();
    void orderFromThePanelAddsTheLineShown();
    void panelPricedAsTheProductPage_data();
    void panelPricedAsTheProductPage();

private:
    // `prices` gives the materials' prices in the lists (id -> text).
    void answerServer(const QByteArray &areaReply, bool holdMaterials = false, const QVariantMap &prices = {});
    // Returns null when the area has no material list, so a caller checks the result before using
    // it.
    BomListView *materialList(const QString &area) const;
    void clickMaterial(const QString &area, int id);
    static void setCatalogue();
    // The mode counts only when this call creates the window. A later call in the same test reuses
    // the window with the mode it has and shows another product in it.
    void open(const QString &id, int mode, const QString &defaultCid = QString());
    QStringList tabTexts() const;
    bool loaded() const;
    QList<QPair<QString, QString>> priceRows() const;
    // What a panel shows and the cart line its 下单 stores.
    struct PricedLine
    {
        // The two labels are the texts as displayed, the two money texts are what the form returns
        // for the same values, and the cart holds the stored row by column name. Keeping them
        // apart lets a comparison show which of the three differs.
        QString unitLabel;
        QString totalLabel;
        QString moneyUnit;
        QString moneyAll;
        QList<QPair<QString, QString>> rows;
        QMap<QString, QString> attributes;
        QVariantMap cart;
    };
    // Both helpers are static and take the form, because they serve two forms: the panel inside
    // the window and the free-standing form that panelPricedAsTheProductPage builds for
    // comparison.
    static QList<QPair<QString, QString>> rowsOf(ProductDetailWgt *form);
    static PricedLine order(ProductDetailWgt *form);

    // Parented to the test object, so it lives through all the tests and is not deleted by hand.
    FakeMakerService *m_service = nullptr;
    // Null between tests. open creates a window only when this is null, and some tests create one
    // themselves; whoever deletes it has to set it back to null.
    CustomerOrder *m_window = nullptr;
};

// The order matters: the fixture's setUp comes first, then the "case" connection is pointed at the
// fake server, then the catalogue and the base price of product 12 are laid down for the tests to
// count on.
void TestCustomerOrder::initTestCase()
{
    m_service = new FakeMakerService(this);
    ProductPageFixture::setUp(m_service, QStringLiteral("customerorder"));
    VNetwork::getInstance("case")->setServerUrl(m_service->url("/case/index.php?"));
    setCatalogue();
    // Sold by the square metre at 120 and without a base price. Expected totals in the price tests
    // start from this 120, for example 139.99 with a material at 19.99.
    ProductPageFixture::exec("UPDATE product SET unit = '0', price = '120', base_price = '0' WHERE id = 12");
}

// Also called by tests that replaced the catalogue, to bring back the common one. It sets the
// whole map, so materials a test added, such as number 10, are gone afterwards.
void TestCustomerOrder::setCatalogue()
{
    // material 9 is made in colour 4 only; the others in every colour; each
    // priced 0, so a price that is no amount is one a test gives
    const QVariantMap free{{"price", "0"}};
    // The copy takes over the price of 0 and adds the colour limit. With colour 3 chosen, material
    // 9 drops out of its list, which colourClickRefillsAndIsCachedAfter relies on.
    QVariantMap nine = free;
    nine.insert("color_id", "4");
    CompositionFixture::setMaterials({{7, kRed}, {8, kGreen}, {9, kBlue}, {11, Qt::yellow}},
                                     {{7, free}, {8, free}, {9, nine}, {11, free}});
}

// Puts back what an earlier test may have changed, including one that stopped at a failed check
// before its own clean-up lines. A new test that alters another setting should restore it itself
// or add it here.
void TestCustomerOrder::init()
{
    // In milliseconds. The value is shared by the connections and one test lowers it to 3000, so
    // it is set again before each run.
    VNetwork::setCommandTimeout(5000);
    VSetting setting;
    setting.setValue("user_type", 0);
    setting.setValue("isOffLine", false);
    setting.setValue("isHide", true);
    setting.setValue("watermark", QVariantMap());
    // The three ids differ so that a mix-up shows: 77 appears as uid in the QR address, 42 as its
    // cid for user type 1, and 5 is the client whose prices and coefficient the price tests
    // insert.
    setting.setValue("uid", "77");
    setting.setValue("id", "42");
    setting.setValue("client_id", "5");
    setting.setValue("site_host", "shop.example.com");
    answerServer(ProductPageFixture::areaReply(12));
    // a request an earlier test left on its way (a detail or description
    // load) comes in now, not as one this test holds or counts
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    // Comes after the round trip on purpose. Clearing first would let a straggler from the earlier
    // test arrive later and be counted among this test's requests.
    m_service->clearRequests();
}

// Qt Test calls this after a failed test as well, so a window left open by an early return is
// still deleted here.
void TestCustomerOrder::cleanup()
{
    // Deleting null does nothing, so a test that already deleted its window, or never made one, is
    // fine as long as the pointer is null.
    delete m_window;
    m_window = nullptr;
    // the matching window's pictures queue uploads; none may outlive the test
    UploadThread::getInstance()->cancelAll();
    // cancelAll is followed by wait, so that the thread has ended before the next test starts with
    // new settings and replies.
    UploadThread::getInstance()->wait();
}

// Starts from an empty set of replies and gives each command that a load sends a harmless answer.
// Call it before open, and register a test's special replies after it, because clearReplies would
// remove those set earlier.
void TestCustomerOrder::answerServer(const QByteArray &areaReply, bool holdMaterials, const QVariantMap &prices)
{
    // Without this, a reply registered by the previous test, perhaps a held one, would go on
    // answering in this one.
    m_service->clearReplies();
    m_service->onCommand("get_card_file_url_with_product_background", FakeMakerService::json("[]"));
    m_service->onCommand("load_pro_area", FakeMakerService::json(areaReply));
    m_service->onCommand("load_color_setting", FakeMakerService::json("[]"));
    m_service->onCommand("load_cases_by_pid", FakeMakerService::json("[]"));
    m_service->onCommand("load_room_with_rids", FakeMakerService::json("[]"));
    m_service->onCommand("load_product_desp", FakeMakerService::json("[]"));
    m_service->onCommand("load_product_detail", FakeMakerService::json("[]"));
    m_service->onCommand("save_product_desp", FakeMakerService::yes());
    // The materials asked for, each a record of the catalogue; priced 0
    // unless `prices` names a price.
    m_service->onRequest([holdMaterials, prices](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves the request to the other replies. The rule takes only the
        // material command, whose answer depends on the ids asked for and so cannot be a fixed
        // text.
        if (request.command() != "load_bom_with_bids")
            return false;
        QStringList records;
        // Empty parts are skipped, so a list with stray commas such as ",7,8," yields just 7 and
        // 8. With no id left, the reply is "[]".
        for (const QString &id : request.queryValue("bids").split(',', Qt::SkipEmptyParts)) {
            if (id == "99")
                continue; // no such material
            records << QStringLiteral(R"({"id":"%1","name":"m%1","file_url":"b/m%1.png","thumb_url":"b/m%1.png","price":"%2"})")
                               .arg(id, prices.value(id, QStringLiteral("0")).toString());
        }
        // Asking for "7,8" gives two records in that order, and asking for "99" alone gives "[]",
        // the case of an area whose materials no longer exist.
        reply = FakeMakerService::json("[" + records.join(',').toUtf8() + "]");
        // A held reply is prepared but not sent, so loaded() stays false until the test releases
        // load_bom_with_bids.
        reply.held = holdMaterials;
        return true;
    });
}

// Fills a product record from the table, hands it to the window and starts the load. It returns
// without waiting for the answers, so callers follow it with QTRY_VERIFY(loaded()) wherever they
// need the lists complete.
void TestCustomerOrder::open(const QString &id, int mode, const QString &defaultCid)
{
    // Created with new and not deleted here, because the window takes the record over in
    // setProduct and frees it; settingAProductReleasesTheOldOne checks this.
    auto *info = new ProductInfo;
    info->id = id;
    info->defaultCid = defaultCid;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // A failed QVERIFY returns from this helper only. The test is marked as failed, but the
    // calling function carries on, so an unknown id shows up as this failure first.
    QVERIFY(query.exec("SELECT name, file_url, thumb_url, price, unit FROM product WHERE id = " + id) && query.next());
    info->name = query.value(0).toString();
    info->fileUrl = query.value(1).toString();
    info->thumbUrl = query.value(2).toString();
    info->price = query.value(3).toString();
    info->unit = query.value(4).toString();
    // The window is kept when one exists, so that a second open in a test shows the next product
    // in the same window. The tests about late answers of an earlier product depend on that.
    if (!m_window) {
        m_window = new CustomerOrder;
        m_window->setMode(mode);
    }
    m_window->loadProductBackground();
    m_window->setProduct(info);
    m_window->blockSignals(false);
    m_window->setButtonMode(2);
    m_window->applyWatermark();
    m_window->show();
    // Comes last because this call starts the load, so the product, the mode and the button mode
    // have to be in place by then.
    m_window->refreshProduct();
}

BomListView *TestCustomerOrder::materialList(const QString &area) const
{
    // The window's lists are of several kinds, and the rooms list is among them. The cast gives
    // null for those, and the area name is kept in whatsThis of a material list.
    for (QWidget *widget : m_window->listViews()) {
        auto *list = qobject_cast<BomListView *>(widget);
        if (list && list->whatsThis() == area)
            return list;
    }
    return nullptr;
}

// Clicks the material's cell in the area's list, as the salesperson does.
void TestCustomerOrder::clickMaterial(const QString &area, int id)
{
    BomListView *list = materialList(area);
    QVERIFY2(list, qPrintable(area));
    // Only the current page of a tab widget is shown, and a click needs a visible cell, so the
    // area's tab is brought to the front and awaited first.
    m_window->tabWidget()->setCurrentWidget(list);
    QTRY_VERIFY(list->isVisible());
    QModelIndex cell;
    // Searches the proxy, not the source model, because the view shows the proxy's rows; a row
    // number of the source could point at a different cell. The loop stops at the first match.
    for (int row = 0; row < list->proxy()->rowCount() && !cell.isValid(); ++row) {
        if (list->proxy()->index(row, 0).data(ListRole::Id).toInt() == id)
            cell = list->proxy()->index(row, 0);
    }
    QVERIFY2(cell.isValid(), qPrintable(QStringLiteral("%1/%2").arg(area).arg(id)));
    // Scrolling and laying out come before visualRect. Otherwise the rectangle could be outside
    // the viewport or date from before the layout, and the click would miss the cell.
    list->scrollTo(cell);
    list->doItemsLayout();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
}

QStringList TestCustomerOrder::tabTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_window->tabWidget()->count(); ++i)
        texts << m_window->tabWidget()->tabText(i);
    return texts;
}

// The count covers the loads the window waits for, not the descriptions: several tests see this
// true while a description reply is still held. Wait for those separately.
bool TestCustomerOrder::loaded() const
{
    return m_window->pending() <= 0;
}

// The panel's price rows in order: caption and amount, bare.
QList<QPair<QString, QString>> TestCustomerOrder::priceRows() const
{
    QList<QPair<QString, QString>> rows;
    // The row is taken by value because remove changes the string in place. Thus "￥180" and "180元"
    // both become "180", and the tests can compare plain amounts.
    for (auto row : rowsOf(m_window->detailForm()))
        rows << qMakePair(row.first, row.second.remove("￥").remove("元"));
    return rows;
}

// Reads the rows from the widgets themselves instead of from a price record, so a row that was
// computed but not displayed is missed by the comparison, as a customer would miss it.
QList<QPair<QString, QString>> TestCustomerOrder::rowsOf(ProductDetailWgt *form)
{
    QList<QPair<QString, QString>> rows;
    QLayout *panel = form->form()->detail_price_widget->layout();
    for (int i = 0; i < panel->count(); ++i) {
        // Direct children only: labels nested deeper inside a row would change the count and make
        // a price row look like something else.
        const QList<QLabel *> labels =
                panel->itemAt(i)->widget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        // Two labels make a price row, caption first and amount second. A widget in the panel with
        // any other number of labels is passed over.
        if (labels.size() == 2)
            rows << qMakePair(labels.at(0)->text(), labels.at(1)->text());
    }
    return rows;
}

// Collects what the form displays, then really places the order and reads back the stored row. The
// cart is emptied before and after, so two calls in one test do not see each other's line.
TestCustomerOrder::PricedLine TestCustomerOrder::order(ProductDetailWgt *form)
{
    PricedLine line;
    // The displayed values are taken before the button is pressed, so nothing the order does to
    // the form can alter them.
    line.unitLabel = form->form()->labelMoneyUnit->text();
    line.totalLabel = form->form()->labelMoneyAll->text();
    line.moneyUnit = form->moneyUnit();
    line.moneyAll = form->moneyAll();
    line.rows = rowsOf(form);
    line.attributes = form->attrValues();
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.exec("DELETE FROM shopping_cart");
    DialogAnswerer answerer;
    answerer.acceptNext(); // a refusal leaves the cart empty, and does not hang the test
    QTest::mouseClick(form->form()->btnPlace, Qt::LeftButton);
    query.exec("SELECT name, commodityID, unit, money_unit, money_all, width, height, rules FROM shopping_cart");
    // If the order was refused there is no row and the cart map stays empty, which the caller's
    // comparison then shows.
    if (query.next()) {
        // Keyed by column name, so two carts can be compared as a whole and a difference in any of
        // the selected columns counts.
        for (int i = 0; i < query.record().count(); ++i)
            line.cart.insert(query.record().fieldName(i), query.value(i));
    }
    query.exec("DELETE FROM shopping_cart");
    return line;
}

// Follows one full server load: a single area request with the right product and session, the tabs
// in order of priority, the default material, and finally the pixels.
void TestCustomerOrder::serverProductBuildsTabsByPriority()
{
    open("12", 0);
    QList<FakeMakerService::Request> asked;
    for (const auto &request : m_service->requests()) {
        if (request.command() == "load_pro_area")
            asked << request;
    }
    // Checked straight after open, with no wait: the area request has to be out by the time open
    // returns, and exactly once.
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().queryValue("pid"), QStringLiteral("12"));
    QVERIFY(asked.first().cookie().contains("sess-productpage"));

    QTRY_VERIFY(loaded());
    // 柜体 carries priority 1, 门板 priority 2; the empty rooms list keeps its tab
    QCOMPARE(tabTexts(), (QStringList{"场景", "柜体", "门板"}));
    QCOMPARE(m_window->attrBomId().value("柜体"), QStringLiteral("9"));

    OrderView *view = m_window->orderView();
    // The area item may not exist yet at the first tries. The retry goes on until the default
    // material 9 is applied, and only then is waiting for the render useful.
    QTRY_COMPARE(CompositionFixture::named(view, "柜体").value(0)->appliedBomId(), 9);
    QVERIFY(CompositionFixture::rendersDone(view));
    const QImage picture = view->renderToImage();
    QVERIFY2(near(picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4), kBlue),
             qPrintable(picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4).name()));
    // between the areas the product picture itself
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(128, 128, 128));
}

// Two areas share priority 1. If tabs were keyed by priority alone, one door would replace the
// other; expected are 柜体 with 0 first, then both doors in the order of the reply.
void TestCustomerOrder::groupsOfOnePriorityAllAppear()
{
    answerServer(areas(area("21", "左门", "0.05,0.05;0.45,0.05;0.45,0.45;0.05,0.45;t", "7", 1) + ","
                       + area("22", "右门", "0.55,0.05;0.95,0.05;0.95,0.45;0.55,0.45;t", "8", 1) + ","
                       + area("23", "柜体", "0.05,0.55;0.95,0.55;0.95,0.95;0.05,0.95;t", "9", 0)));
    open("12", 0);
    QTRY_VERIFY(loaded());
    QCOMPARE(tabTexts(), (QStringList{"场景", "柜体", "左门", "右门"}));
    QTRY_COMPARE(CompositionFixture::named(m_window->orderView(), "右门").value(0)->appliedBomId(), 8);
    QCOMPARE(m_window->attrNames(), (QStringList{"柜体", "左门", "右门"}));
}

// Area 22 offers only material 99, which answerServer leaves out, so its list comes back empty and
// 玻璃 gets no tab. The rooms tab is treated differently and stays although it is empty.
void TestCustomerOrder::emptyMaterialListLosesItsTab()
{
    answerServer(areas(area("21", "门", "0,0;1,0;1,0.4;0,0.4;t", "7", 1) + ","
                       + area("22", "玻璃", "0,0.6;1,0.6;1,1;0,1;t", "99", 2)));
    open("12", 0);
    QTRY_VERIFY(loaded());
    QCOMPARE(tabTexts(), (QStringList{"场景", "门"}));
}

void TestCustomerOrder::detailTabSurvivesAndOpensTheOverlay()
{
    // the materials answer only after the detail tab is in, so the tab
    // strip is rebuilt with it
    answerServer(areas(area("23", "柜体", "0.05,0.55;0.95,0.55;0.95,0.95;0.05,0.95;t", "9", 1)), true);
    m_service->onCommand("load_product_detail",
                         FakeMakerService::json(QStringLiteral(R"([{"id":"1","name":"正面","file_url":"%1","thumb_url":""}])")
                                                        .arg(m_service->url("/pics/front.png"))
                                                        .toUtf8()));
    m_service->onPath("/pics/front.png", FakeMakerService::text(VomixTest::encodedPicture(40, 80, Qt::yellow)));

    open("12", 0);
    // The detail tab appears while the material reply is still held. The next checks confirm that
    // state, since otherwise the rebuild of the tabs around an existing detail tab would not be
    // tested.
    QTRY_VERIFY(tabTexts().contains("产品详情"));
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!loaded());
    QVERIFY(m_service->release("load_bom_with_bids"));
    QTRY_VERIFY(loaded());
    QCOMPARE(tabTexts(), (QStringList{"场景", "柜体", "产品详情"}));

    // Index 2 follows from the order just compared: 场景 is 0, 柜体 is 1 and 产品详情 is 2.
    auto *details = qobject_cast<ProductDetailView *>(m_window->tabWidget()->widget(2));
    QVERIFY(details);
    m_window->tabWidget()->setCurrentIndex(2);
    QTRY_VERIFY(details->isVisible());
    const QRect cell = details->visualRect(details->model()->index(0, 0));
    QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(m_window->detailOverlay() && m_window->detailOverlay()->isVisible());
    auto *picture = m_window->detailOverlay()->findChild<QLabel *>("overlayPicture");
    QVERIFY(picture);
    const QImage shown = picture->pixmap(Qt::ReturnByValue).toImage();
    QVERIFY(!shown.isNull());
    // The centre pixel shows that the overlay holds the picture served for this entry and not a
    // placeholder of another colour.
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::yellow));
}

// A server that answers with a web page instead of JSON must lead to one message, no tabs and a
// window that stays open.
void TestCustomerOrder::areaReplyThatIsNoJsonWarns()
{
    answerServer("<html>busy</html>");
    VomixTest::WarnAnswerer answerer;
    open("12", 0);
    QTRY_COMPARE(answerer.messages.size(), 1);
    QVERIFY(answerer.messages.first().contains("读取产品信息出错"));
    QCOMPARE(m_window->tabWidget()->count(), 0);
    QVERIFY(m_window->isVisible());
}

// In local mode the areas come from the product_area table. The door's default is 8 although 7
// stands first in its list, so taking the first material instead of the default would fail here.
void TestCustomerOrder::localModeReadsTheTables()
{
    VSetting().setValue("isOffLine", true);
    ProductPageFixture::exec("DELETE FROM product_area");
    ProductPageFixture::exec("INSERT INTO product_area(id, pid, name, select_area, bids, default_bid, priority, type)"
                             " VALUES(21, 12, '门板', '0.05,0.05;0.95,0.05;0.95,0.45;0.05,0.45;t', '7,8', '8', 2, 0),"
                             " (23, 12, '柜体', '0.05,0.55;0.95,0.55;0.95,0.95;0.05,0.95;t', '9', '9', 1, 0)");
    open("12", 1);
    QTRY_VERIFY(loaded());
    QVERIFY(tabTexts().contains("门板"));
    QVERIFY(tabTexts().contains("柜体"));
    QTRY_COMPARE(CompositionFixture::named(m_window->orderView(), "门板").value(0)->appliedBomId(), 8);
    // The fake server is running and would answer, so a command sent by mistake would be seen here
    // and named in the failure text.
    for (const auto &request : m_service->requests()) {
        for (const char *command : {"load_pro_area", "load_bom_with_bids", "load_color_setting", "load_room_with_rids",
                                    "load_cases_by_pid", "load_product_detail"})
            QVERIFY2(request.command() != command, command);
    }
    ProductPageFixture::exec("DELETE FROM product_area");
    VSetting().setValue("isOffLine", false);
}

void TestCustomerOrder::colourClickRefillsAndIsCachedAfter()
{
    const QString url = m_service->url("/pics/arco-white.png");
    // Deletes a copy left from an earlier run. With the picture already cached there would be no
    // download and the count of 1 below would fail.
    QFile::remove(PhotoManager::cachePathForUrl(url));
    m_service->onPath("/pics/arco-white.png", FakeMakerService::text(VomixTest::encodedPicture(200, 100, Qt::white)));
    open("12", 0, "1"); // a default colour gives the form its colour row
    QTRY_VERIFY(loaded());
    QSignalSpy changed(m_window, &CustomerOrder::sAttrChanged);
    ColorInfo colour;
    colour.id = 3;
    colour.name = "白";
    colour.settingFileUrl = url;
    // Returns once the picture is in place: the download is counted directly afterwards without a
    // wait.
    m_window->fillColor(&colour);
    int downloads = 0;
    // Adding the comparison counts it as 1 or 0, so the sum is the number of requests for this one
    // picture.
    for (const auto &request : m_service->requests())
        downloads += request.path == "/pics/arco-white.png";
    QCOMPARE(downloads, 1);
    QCOMPARE(m_window->selection().colourId, QStringLiteral("3"));
    QCOMPARE(m_window->orderView()->fullPicture().pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(changed.last().at(0).toString(), QStringLiteral("色卡"));
    QCOMPARE(m_window->detailForm()->attrValues().value("色卡"), QStringLiteral("白"));
    // every material list was rebuilt for the colour: material 9 is not
    // made in it
    QMap<QString, int> rows;
    for (QWidget *widget : m_window->listViews()) {
        if (auto *list = qobject_cast<BomListView *>(widget))
            rows.insert(list->whatsThis(), list->listModel()->rowCount());
    }
    QCOMPARE(rows, (QMap<QString, int>{{"门板", 1}, {"柜体", 0}}));

    // The same colour again takes its picture from the cache, so the total over both clicks is
    // still 1.
    m_window->fillColor(&colour);
    downloads = 0;
    for (const auto &request : m_service->requests())
        downloads += request.path == "/pics/arco-white.png";
    QCOMPARE(downloads, 1);
}

// Each row gives a product price, a size in millimetres and what a dealer has agreed. The single
// price row and the total of the form must both equal the last column; an empty text there means
// that no amount is shown.
void TestCustomerOrder::prices_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("clientPrice");
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty form, per m²") << 0 << "0" << "120" << 1000 << 1000 << "" << "" << "120";
    // a product sold by the item costs its price whatever its size
    QTest::newRow("by the item") << 0 << "2" << "10" << 900 << 2100 << "" << "" << "10";
    // The dealer's own price wins over the coefficient: 80 is used as it stands, not 100 x 1.5 =
    // 150 and not 80 x 1.5 = 120.
    QTest::newRow("dealer's own price") << 1 << "1" << "100" << 1000 << 1000 << "80" << "1.5" << "80";
    QTest::newRow("dealer's coefficient") << 1 << "1" << "100" << 1000 << 1000 << "" << "1.5" << "150";
    QTest::newRow("dealer with neither") << 1 << "1" << "100" << 1000 << 1000 << "" << "" << "100";
    // exact cents, rounded once
    QTest::newRow("per m², cents") << 0 << "0" << "19.99" << 1234 << 567 << "" << "" << "13.99";
    // Sold by the set, so the 2 square metres of 1000 x 2000 do not count and 0.35 stays 0.35.
    QTest::newRow("per set, cents") << 0 << "1" << "0.35" << 1000 << 2000 << "" << "" << "0.35";
    // 19.99 x 1.5 is 29.985, which rounds up to 29.99. Binary floating point could land just below
    // the half cent and give 29.98.
    QTest::newRow("coefficient on cents") << 1 << "1" << "19.99" << 1000 << 1000 << "" << "1.5" << "29.99";
    // the largest amount over an area and by the set: nothing wraps; past
    // what cents hold, none
    QTest::newRow("largest amount per m²") << 0 << "0" << "1000000000000" << 3000 << 1000 << "" << ""
                                           << "3000000000000";
    // The area would be 1.89 square metres, but a set ignores it, so the amount comes through
    // unchanged to the last cent.
    QTest::newRow("largest amount per set") << 0 << "1" << "999999999999.99" << 900 << 2100 << "" << ""
                                            << "999999999999.99";
    QTest::newRow("past what cents hold") << 0 << "0" << "1000000000000" << 2000000000 << 2000000000 << "" << ""
                                          << "";
}

void TestCustomerOrder::prices()
{
    QFETCH(int, userType);
    QFETCH(QString, unit);
    QFETCH(QString, price);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, clientPrice);
    QFETCH(QString, coefficient);
    QFETCH(QString, expected);

    // A product without areas has no materials to add, so the total is the product's price alone.
    answerServer(areas(QString()));
    // Uses product 14, which leaves the price of product 12 untouched for the tests that count on
    // 120.
    ProductPageFixture::exec(QStringLiteral("UPDATE product SET unit = '%1', price = '%2', base_price = '0' WHERE id = 14")
                                     .arg(unit, price));
    // Both tables are emptied for each row, because a row that sets neither price nor coefficient
    // must not inherit those of the row before.
    ProductPageFixture::exec("DELETE FROM client_product_price");
    ProductPageFixture::exec("DELETE FROM client_coefficient");
    if (!clientPrice.isEmpty())
        ProductPageFixture::exec("INSERT INTO client_product_price(client_id, pid, price) VALUES(5, 14, '" + clientPrice + "')");
    if (!coefficient.isEmpty())
        ProductPageFixture::exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(5, '" + coefficient + "')");
    VSetting().setValue("user_type", userType);

    open("14", 0);
    ProductDetailWgt *form = m_window->detailForm();
    QVERIFY(form);
    // The size is set after open, so the form has to recompute. For 1234 x 567 the area is
    // 0.699678 square metres, and times 19.99 that is 13.9866, shown as 13.99.
    form->setWidth(width);
    form->setHeight(height);
    // no fixed price: no row of one
    QCOMPARE(priceRows(), (QList<QPair<QString, QString>>{{"产品价格", expected}}));
    QCOMPARE(form->moneyAll(), expected);
    VSetting().setValue("user_type", 0);
}

// With no rooms to show, the scene button offers a dialog for adding some. The matching window
// must not be created on the way.
void TestCustomerOrder::roomButtonWithoutRoomsOpensThePicker()
{
    answerServer(areas(QString()));
    m_service->onCommand("load_room_catelog", FakeMakerService::json("[]"));
    open("13", 0);
    QTRY_VERIFY(loaded());
    DialogAnswerer answerer;
    QWidget *over = nullptr;
    // Runs while the dialog is open. The parent is noted here because the dialog may be gone
    // afterwards, and reject closes it so that the click can return.
    answerer.answerNext([&over](QWidget *picker) {
        over = picker->parentWidget();
        static_cast<QDialog *>(picker)->reject();
    });
    QTest::mouseClick(m_window->sceneButton(), Qt::LeftButton);
    QTRY_COMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().className, QStringLiteral("RoomAddDlg"));
    // the picker lies over the order's window
    QCOMPARE(over, m_window->window());
    QVERIFY(!m_window->matchDlg());
}

// Checks the whole way from a room in the list to the matching window with the product and its
// material in it, and that opening it twice reuses the window.
void TestCustomerOrder::roomsOpenTheMatchingWindow()
{
    VSetting().setValue("isOffLine", true);
    ProductPageFixture::exec("INSERT OR REPLACE INTO room(id, cid, name, select_area, file_url, thumb_url)"
                             " VALUES(5, 1, 'Kitchen', '0.1,0.1;0.5,0.1;0.5,0.5;t', 'r/kitchen.png', 't/kitchen.png')");
    ProductPageFixture::cachePicture("r/kitchen.png", QColor(200, 220, 220), 400, 300);
    ProductPageFixture::exec("UPDATE product SET rids = '3,5' WHERE id = 12");
    ProductPageFixture::exec("DELETE FROM product_area");
    ProductPageFixture::exec("INSERT INTO product_area(id, pid, name, select_area, bids, default_bid, priority, type)"
                             " VALUES(23, 12, '柜体', '0.05,0.55;0.95,0.55;0.95,0.95;0.05,0.95;t', '9', '9', 1, 0)");
    open("12", 1);
    QTRY_VERIFY(loaded());
    auto *rooms = qobject_cast<RoomListView *>(m_window->listViews().value(0));
    QVERIFY(rooms);
    // Two rows for rids '3,5'. Room 5 is the second, which is why the matching window is expected
    // to mark row 1 below.
    QTRY_COMPARE(rooms->model()->rowCount(), 2);

    RoomInfo kitchen;
    kitchen.id = 5;
    kitchen.name = "Kitchen";
    kitchen.fileUrl = "r/kitchen.png";
    kitchen.thumbUrl = "t/kitchen.png";
    VomixTest::WarnAnswerer warnings;
    m_window->roomClick(&kitchen, 0);
    MatchDlg *match = m_window->matchDlg();
    QVERIFY(match);
    QVERIFY(match->isVisible());
    QCOMPARE(match->roomId(), QStringLiteral("5"));
    QTRY_COMPARE(match->roomList()->clickedIndex().row(), 1);
    QCOMPARE(VSetting().value("room_id").toString(), QStringLiteral("5"));
    // the room in, the window asks for the product (sOver) and gets it with
    // its areas and the chosen materials
    QTRY_VERIFY(match->productMode());
    QCOMPARE(match->product().id, QStringLiteral("12"));
    QTRY_VERIFY(!match->isLoadingBoms());
    QTRY_VERIFY(match->appliedGroups().contains("柜体"));

    // a second opening adds no second connection
    m_window->roomClick(&kitchen, 0);
    // The same window is used again, so connecting on each opening would pile up receivers. The
    // two counts below must remain 1, or one signal would be handled twice.
    QCOMPARE(m_window->matchDlg(), match);
    QCOMPARE(receiversOf(match, "sOver()"), 1);
    QCOMPARE(receiversOf(match, "sClose()"), 1);
    QTRY_VERIFY(match->productMode());
    QTRY_VERIFY(!match->isLoadingBoms());
    QVERIFY2(warnings.messages.isEmpty(), qPrintable(warnings.messages.join(' ')));

    // Puts back the rooms, areas and setting changed at the start, since the tables are shared
    // with the tests that follow.
    ProductPageFixture::exec("UPDATE product SET rids = '3' WHERE id = 12");
    ProductPageFixture::exec("DELETE FROM product_area");
    VSetting().setValue("isOffLine", false);
}

// Checks the text of the address first and then the picture, by encoding the same text again and
// comparing module by module.
void TestCustomerOrder::qrAddressAndPicture()
{
    ProductPageFixture::exec("DELETE FROM product_area");
    ProductPageFixture::exec("DELETE FROM bom_relationship");
    ProductPageFixture::exec("INSERT INTO product_area(id, pid, name, select_area, bids, default_bid, priority, type)"
                             " VALUES(21, 12, '门板', '', '7,8', '7', 2, 0), (22, 12, '门板', '', '7,8', '8', 2, 0)");
    ProductPageFixture::exec("INSERT INTO bom_relationship(bids, group_name) VALUES(',7,8,', 'pair')");
    open("12", 0);
    QTRY_VERIFY(loaded());

    const QString address = m_window->qrAddress();
    QVERIFY2(address.startsWith("http://shop.example.com/vomix.php?uid=77&pid=12&cid=0&color_id="), qPrintable(address));
    // Each area adds its id and the material on it: area 21 with its default 7 and area 22 with 8,
    // even though both areas have the same name.
    QVERIFY2(address.endsWith("&21=7&22=8"), qPrintable(address));

    VSetting().setValue("user_type", 1);
    // For user type 1 the address carries the stored id 42 as cid, while for user type 0 it was 0
    // above.
    QVERIFY(m_window->qrAddress().contains("&cid=42&"));
    VSetting().setValue("user_type", 0);

    m_window->createQRCode();
    QRCodeWidget *panel = m_window->qrWidget();
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(panel->fileName(), QStringLiteral("12"));
    const QImage picture = panel->pictures().value(0);
    QCOMPARE(picture.size(), QSize(280, 280));
    const QByteArray utf8 = address.toUtf8();
    // Version 0 lets libqrencode pick the smallest size that fits, at error correction level Q,
    // with the text taken as bytes and its case kept. The window's picture has to come from the
    // same settings, or the modules will not agree.
    QRcode *code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_Q, QR_MODE_8, 1);
    QVERIFY(code);
    // Pixels per module, as a fraction. With 41 modules it is about 6.83, so module 1 is sampled
    // at its centre, 1.5 x 6.83, which is pixel 10. Sampling centres keeps rounding at module
    // edges out of the test.
    const double cell = 280.0 / code->width;
    for (int row = 0; row < code->width; ++row) {
        for (int column = 0; column < code->width; ++column) {
            // In libqrencode's data there is one byte per module, row after row, and the lowest
            // bit says whether it is dark. The other bits describe the module's role and have to
            // be masked off.
            const bool dark = code->data[row * code->width + column] & 1;
            QCOMPARE(picture.pixel(int((column + 0.5) * cell), int((row + 0.5) * cell)),
                     dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    // The code was allocated by the library and goes back through its own function, not through
    // delete or free.
    QRcode_free(code);
    ProductPageFixture::exec("DELETE FROM product_area");
    ProductPageFixture::exec("DELETE FROM bom_relationship");
}

void TestCustomerOrder::descriptionsSaved_data()
{
    QTest::addColumn<bool>("withDescriptions");
    QTest::newRow("none") << false;
    QTest::newRow("one text, one picture") << true;
}

// The button works as a switch: the first press opens the descriptions for editing, the second
// saves them. The label's object name tells which of the two the next press will do.
void TestCustomerOrder::descriptionsSaved()
{
    QFETCH(bool, withDescriptions);
    open("12", 0);
    QTRY_VERIFY(loaded());
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("保存描述"));
    QString html;
    if (withDescriptions) {
        const QString picture = m_service->url("/pics/note.png");
        m_service->onPath("/pics/note.png", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::magenta)));
        // The fields are position, text, font, colour, picture address, whether it is a picture,
        // and scale. The apostrophe is there on purpose, to check that quotes are doubled in what
        // is sent.
        m_window->orderView()->addDescription({"0.1,0.1;t", "it's", QFont().toString(), "red", "", "0", "1"});
        m_window->orderView()->addDescription({"0.5,0.5;t", "", "", "", picture, "1", "2"});
        html = static_cast<QGraphicsTextItem *>(m_window->orderView()->textDescriptionItems().first())->toHtml();
        // The expected text doubles single quotes as the saved form does, so "it's" is compared as
        // "it''s".
        html.replace("'", "''");
    }
    m_service->clearRequests();
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("添加描述"));
    QList<FakeMakerService::Request> saves;
    // The outer parentheses keep the lambda's comma from splitting the macro's arguments. The
    // lambda starts from an empty list each time, so a retry does not count the same request
    // twice.
    QTRY_VERIFY_WITH_TIMEOUT(([&saves, this] {
                                 saves.clear();
                                 for (const auto &request : m_service->requests()) {
                                     if (request.command() == "save_product_desp")
                                         saves << request;
                                 }
                                 return !saves.isEmpty();
                             }()),
                             15000);
    QCOMPARE(saves.size(), 1);
    const FakeMakerService::Request saved = saves.first();
    QCOMPARE(saved.command(), QStringLiteral("save_product_desp"));
    QCOMPARE(saved.queryValue("id"), QStringLiteral("12"));
    const QString data = saved.formValue("data");
    const int cut = data.indexOf("AA_BB");
    // The marker cannot be at position 0, because even an empty list is written as "[]" before it.
    QVERIFY(cut > 0);
    bool ok = false;
    const QVariantList records = parse(data.left(cut), ok).toList();
    QVERIFY(ok);
    if (!withDescriptions) {
        QCOMPARE(data.mid(cut), QStringLiteral("AA_BB"));
        QVERIFY(records.isEmpty());
        return;
    }
    // After the five characters of the marker comes one block of HTML per record, each closed by
    // AB_BA. The picture has no HTML, so its block is just the closing mark.
    QCOMPARE(data.mid(cut + 5), html + "AB_BA" + "AB_BA");
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).toMap().value("isPicture").toString(), QStringLiteral("0"));
    QCOMPARE(records.at(1).toMap().value("isPicture").toString(), QStringLiteral("1"));
    QCOMPARE(records.at(1).toMap().value("scale").toString(), QStringLiteral("2"));
}

// Two loads of one product overlap and the older answer comes last. It must be dropped, not added
// beside the newer one.
void TestCustomerOrder::descriptionsOfAnOlderLoadAreNotAdded()
{
    const auto description = [](const QString &text) {
        bool ok = false;
        const QVariantMap record{{"select_area", "0.1,0.1;t"}, {"content", text}, {"font", QFont().toString()},
                                 {"color", "red"}, {"file_url", ""}, {"is_picture", "0"}, {"scale", "1"}};
        return serialize(QVariantList{record}, ok);
    };
    FakeMakerService::Reply older = FakeMakerService::json(description("older"));
    // The first request keeps this held reply even after a new one is registered for the command,
    // so the second load can overtake it.
    older.held = true;
    m_service->onCommand("load_product_desp", older);
    open("12", 0);
    QVERIFY(m_service->waitForHeld(1));
    QTRY_VERIFY(loaded());

    // the same product shown again: its descriptions come at once
    m_service->onCommand("load_product_desp", FakeMakerService::json(description("newer")));
    m_window->refreshProduct();
    QTRY_COMPARE(m_window->orderView()->textDescriptionItems().size(), 1);

    // the first load's answer, arriving last, adds nothing
    QVERIFY(m_service->releaseAndWaitHandled("load_product_desp", VNetwork::getInstance("product")));
    const QList<QGraphicsItem *> texts = m_window->orderView()->textDescriptionItems();
    QCOMPARE(texts.size(), 1);
    QVERIFY(static_cast<QGraphicsTextItem *>(texts.first())->toPlainText().contains("newer"));
}

// The message column holds the whole warning, and an empty one means the save succeeds in silence.
// In the refused row nothing reaches the server, so its answer column does not matter.
void TestCustomerOrder::descriptionSaveOutcomeIsTold_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    const int answered = int(FakeMakerService::Reply::Answer);
    QTest::newRow("saved") << answered << QByteArray("yes") << false << "";
    QTest::newRow("refused by the server") << answered << QByteArray("描述过长") << false << "描述保存失败（描述过长）";
    QTest::newRow("server holds its answer, then closes") << int(FakeMakerService::Reply::Drop) << QByteArray() << false
                                                          << "描述保存失败（请求超时）";
    QTest::newRow("connection refused") << answered << QByteArray() << true << "描述保存失败（连接被拒绝）";
}

// A save that is not answered "yes" says why and leaves the descriptions
// open for editing; a saved one says nothing.
void TestCustomerOrder::descriptionSaveOutcomeIsTold()
{
    QFETCH(int, action);
    QFETCH(QByteArray, answer);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    open("12", 0);
    QTRY_VERIFY(loaded());
    // Lets requests already queued on this connection finish before the reply or the address is
    // changed, so that they do not meet the failure meant for the save.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    reply.action = FakeMakerService::Reply::Action(action);
    // the closed connection ends the wait, however slow the machine: held
    // until the save waits for it, then closed
    if (reply.action == FakeMakerService::Reply::Drop) {
        reply.held = true;
        m_service->whenHeld("save_product_desp", this, [this] { m_service->release("save_product_desp"); });
    }
    m_service->onCommand("save_product_desp", reply);
    if (refused)
        VNetwork::getInstance("product")
                ->setServerUrl(QString("http://127.0.0.1:%1/product/index.php?").arg(FakeMakerService::closedPort()));
    // Runs when the function is left by any path, including a failed check. Otherwise the next
    // test would still talk to a closed port.
    const auto restore = qScopeGuard([this] {
        VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
    });
    VomixTest::WarnAnswerer answerer;

    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("保存描述"));
    m_service->clearRequests();
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    if (message.isEmpty()) {
        // the product's own late reads may come in between
        const auto saves = [this] {
            // Counts anew at each try of the wait below, and counts just the save command, as
            // other requests may arrive in the same span.
            int count = 0;
            for (const auto &request : m_service->requests())
                count += request.command() == QLatin1String("save_product_desp");
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(saves(), 1, 15000);
        // Another request answered on the same connection gives a second save or a late warning
        // time to show before the checks that expect none.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
        QTRY_VERIFY(m_window->descriptionButton()->isEnabled());
        QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("添加描述"));
        QVERIFY(answerer.messages.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(answerer.messages.size(), 1, 15000);
    QCOMPARE(answerer.messages.first(), message);
    // After a failure the label still says save, so the next press sends the descriptions again
    // instead of opening them anew.
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("保存描述"));
    QTRY_VERIFY(m_window->descriptionButton()->isEnabled());
}

void TestCustomerOrder::heldDescriptionSaveTakesNoSecondPress()
{
    open("12", 0);
    QTRY_VERIFY(loaded());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_product_desp", held);
    VomixTest::WarnAnswerer answerer;
    m_service->clearRequests();
    // The first press opens the descriptions for editing and the second starts the save, whose
    // answer is held.
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));

    // pressed again while the save is on its way: nothing more is sent
    QVERIFY(!m_window->descriptionButton()->isEnabled());
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("添加描述"));
    // A further save would have gone out before this request, so once it is answered the count
    // below is final.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    int saves = 0;
    for (const auto &request : m_service->requests())
        saves += request.command() == "save_product_desp";
    QCOMPARE(saves, 1);

    QVERIFY(m_service->releaseAndWaitHandled("save_product_desp", VNetwork::getInstance("product")));
    QTRY_VERIFY(m_window->descriptionButton()->isEnabled());
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("添加描述"));
    QVERIFY(answerer.messages.isEmpty());
}

// The mode column separates the two expectations: against the server a failed read is reported
// with its cause, while in local mode the same refusal stays silent.
void TestCustomerOrder::descriptionReadThatFailsIsTold_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");
    const int answered = int(FakeMakerService::Reply::Answer);
    QTest::newRow("not JSON") << 0 << answered << QByteArray("产品不存在") << false << "读取产品信息出错（产品不存在）";
    QTest::newRow("server holds its answer, then closes") << 0 << int(FakeMakerService::Reply::Drop) << QByteArray()
                                                          << false << "读取产品信息出错（请求超时）";
    QTest::newRow("connection refused") << 0 << answered << QByteArray() << true << "读取产品信息出错（连接被拒绝）";
    // the local tables show the product; a description the service cannot give is nothing to tell
    QTest::newRow("local mode, refused") << 1 << answered << QByteArray() << true << "";
}

void TestCustomerOrder::descriptionReadThatFailsIsTold()
{
    QFETCH(int, mode);
    QFETCH(int, action);
    QFETCH(QByteArray, answer);
    QFETCH(bool, refused);
    QFETCH(QString, message);
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    reply.action = FakeMakerService::Reply::Action(action);
    // no answer at all: held until the read waits for it, then closed,
    // however slow the machine
    if (reply.action == FakeMakerService::Reply::Drop) {
        reply.held = true;
        m_service->whenHeld("load_product_desp", this, [this] { m_service->release("load_product_desp"); });
    }
    // Registered before open, because the description request is part of the load that open
    // starts.
    m_service->onCommand("load_product_desp", reply);
    if (refused)
        VNetwork::getInstance("product")
                ->setServerUrl(QString("http://127.0.0.1:%1/product/index.php?").arg(FakeMakerService::closedPort()));
    const auto restore = qScopeGuard([this] {
        VNetwork::getInstance("product")->setServerUrl(m_service->url("/product/index.php?"));
        VSetting().setValue("isOffLine", false);
    });
    if (mode)
        VSetting().setValue("isOffLine", true);
    VomixTest::WarnAnswerer answerer;
    open("12", mode);
    // Waits for the end of the description request, whether it brought an answer or an error.
    // Without it the silent row could pass before the failure had even happened.
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance("product"), "load_product_desp", 15000));
    if (message.isEmpty()) {
        QTRY_VERIFY(loaded());
        QVERIFY(answerer.messages.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(answerer.messages.size(), 1, 15000);
    QCOMPARE(answerer.messages.first(), message);
}

void TestCustomerOrder::lateDescriptionFailureOfAnotherProductIsNotTold()
{
    // The text is no JSON, so the same answer would cause a warning if product 12 were still on
    // show.
    FakeMakerService::Reply held = FakeMakerService::text("产品不存在");
    held.held = true;
    m_service->onCommand("load_product_desp", held);
    VomixTest::WarnAnswerer answerer;
    open("12", 0);
    QVERIFY(m_service->waitForHeld(1));
    QTRY_VERIFY(loaded());

    // another product on show when the first one's answer comes
    m_service->onCommand("load_product_desp", FakeMakerService::json("[]"));
    // Reuses the window, so product 12's request is still waiting when product 13 takes its place.
    open("13", 0);
    QTRY_VERIFY(loaded());
    QVERIFY(m_service->releaseAndWaitHandled("load_product_desp", VNetwork::getInstance("product")));
    QVERIFY(answerer.messages.isEmpty());
}

// What the window read online shows offline: the descriptions as last
// answered, and a detail picture kept then. Offline nothing is asked of
// the service, a detail picture never kept shows as none, and a save of the
// descriptions says it needs the service and keeps them open for editing.
void TestCustomerOrder::offlineShowsWhatWasReadOnline()
{
    bool ok = false;
    const QVariantMap record{{"select_area", "0.1,0.1;t"}, {"content", "seen online"}, {"font", QFont().toString()},
                             {"color", "red"}, {"file_url", ""}, {"is_picture", "0"}, {"scale", "1"}};
    m_service->onCommand("load_product_desp", FakeMakerService::json(serialize(QVariantList{record}, ok)));
    const QString kept = m_service->url("/pics/kept-detail.png");
    const QString never = m_service->url("/pics/never-detail.png");
    QFile::remove(PhotoManager::cachePathForUrl(never));
    m_service->onPath("/pics/", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::cyan)));
    open("12", 0);
    // The descriptions must have arrived before the window is deleted, or there would be nothing
    // kept to show offline.
    QTRY_COMPARE(m_window->orderView()->textDescriptionItems().size(), 1);
    // the detail list kept this one when it fetched it
    const QString keptPath = PhotoManager::cachePathForUrl(kept);
    QVERIFY(QDir().mkpath(QFileInfo(keptPath).absolutePath()));
    QFile keptFile(keptPath);
    QVERIFY(keptFile.open(QIODevice::WriteOnly));
    keptFile.write(VomixTest::encodedPicture(20, 20, Qt::cyan));
    keptFile.close();
    // A new window is needed for the second half. With the old one, the text could come from its
    // memory and would prove nothing about what was stored.
    delete m_window;
    m_window = nullptr;

    VSetting().setValue("isOffLine", true);
    VSetting().setValue("no_network", true);
    auto online = qScopeGuard([] {
        VSetting().setValue("isOffLine", false);
        VSetting().setValue("no_network", false);
    });
    // The server would now answer with no descriptions. If the offline window asked after all, the
    // text seen online would not be what it shows.
    m_service->onCommand("load_product_desp", FakeMakerService::json("[]"));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    m_service->clearRequests();
    open("12", 1);
    QTRY_COMPARE(m_window->orderView()->textDescriptionItems().size(), 1);
    const auto *text = static_cast<QGraphicsTextItem *>(m_window->orderView()->textDescriptionItems().first());
    QVERIFY(text->toPlainText().contains("seen online"));

    for (const QString &address : {kept, never}) {
        RoomInfo info;
        info.thumbUrl = address;
        m_window->productDetailClick(info);
        QVERIFY(m_window->detailOverlay());
        auto *picture = m_window->detailOverlay()->findChild<QLabel *>("overlayPicture");
        QVERIFY(picture);
        // One comparison covers both addresses: the kept picture must be there, and the one not
        // kept must be null.
        QCOMPARE(picture->pixmap(Qt::ReturnByValue).isNull(), address == never);
    }
    VomixTest::WarnAnswerer answerer;
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("保存描述"));
    QTest::mouseClick(m_window->descriptionButton(), Qt::LeftButton);
    // The save is turned down on the spot with this message, and the count of save requests below
    // shows that nothing was sent.
    QTRY_COMPARE(answerer.messages, QStringList{ "离线模式下无法修改，请连接服务器后再试" });
    QCOMPARE(m_window->descriptionLabel()->objectName(), QStringLiteral("保存描述"));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("product")));
    QCOMPARE(m_service->requestCount("save_product_desp"), 0);
    QCOMPARE(m_service->requestCount("load_product_desp"), 0);
    QCOMPARE(m_service->requestCount([](const FakeMakerService::Request &request) {
                 return request.path.startsWith("/pics/");
             }),
             0);
}

void TestCustomerOrder::secondBackgroundFillsInItsShape()
{
    // two halves, so a stretch shows where each half lands, and yellow
    // edges that a wider picture cut about its middle leaves out
    QImage first(40, 20, QImage::Format_RGB32);
    first.fill(Qt::green);
    QImage second(40, 20, QImage::Format_RGB32);
    second.fill(Qt::red);
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            second.setPixelColor(x, y, Qt::blue);
    for (int y = 0; y < 20; ++y)
        for (int x : {0, 1, 2, 3, 36, 37, 38, 39})
            second.setPixelColor(x, y, Qt::yellow);
    QByteArray firstBytes, secondBytes;
    QBuffer a(&firstBytes), b(&secondBytes);
    a.open(QIODevice::WriteOnly);
    b.open(QIODevice::WriteOnly);
    first.save(&a, "PNG");
    second.save(&b, "PNG");
    m_service->onPath("/bg/first.png", FakeMakerService::text(firstBytes));
    m_service->onPath("/bg/second.png", FakeMakerService::text(secondBytes));
    m_service->onCommand("get_card_file_url_with_product_background",
                         FakeMakerService::json(QStringLiteral(R"([{"name":"currentBG","file_url":"%1","id":"1"},
                                                 {"name":"other","file_url":"%1","id":"2"},
                                                 {"name":"currentBG","file_url":"%2","id":"3"}])")
                                                        .arg(m_service->url("/bg/first.png"), m_service->url("/bg/second.png"))
                                                        .toUtf8()));
    // The replies have to be registered by now, because the window fetches its background while it
    // is being constructed.
    m_window = new CustomerOrder;
    m_window->resize(400, 300);
    // the window's own painting, without the controls over it
    QImage grabbed(m_window->size(), QImage::Format_ARGB32);
    grabbed.fill(Qt::black);
    // To cover 400 x 300, the 40 x 20 picture is enlarged 15 times to 600 x 300 and loses 100
    // pixels on each side. The yellow edges are 60 pixels wide and vanish. Stretched instead, they
    // would be 40 pixels wide and the samples at 5 would be yellow.
    m_window->render(&grabbed, QPoint(), QRegion(), QWidget::RenderFlags());
    // left half red, right half blue over the whole window, the 2:1
    // picture's sides cut off so that it keeps its shape in a 4:3 window
    QCOMPARE(grabbed.pixelColor(5, grabbed.height() - 5), QColor(Qt::red));
    QCOMPARE(grabbed.pixelColor(grabbed.width() / 2 - 5, 5), QColor(Qt::red));
    QCOMPARE(grabbed.pixelColor(grabbed.width() / 2 + 5, grabbed.height() - 5), QColor(Qt::blue));
    QCOMPARE(grabbed.pixelColor(grabbed.width() - 5, 5), QColor(Qt::blue));
}

// A click on the view slides the controls out and makes the view taller; the next one brings
// everything back. Positions are recorded first, as the distances are measured from them.
void TestCustomerOrder::controlsSlideOffAndBack()
{
    open("12", 0);
    QTRY_VERIFY(loaded());
    QList<QPoint> before;
    for (QWidget *widget : m_window->slidingWidgets())
        before << widget->pos();
    const int viewHeight = m_window->orderView()->height();
    QSignalSpy finished(m_window->animationGroup(), &QAbstractAnimation::finished);
    // Time is advanced by hand with run, so the half-way state after 200 ms can be examined
    // whatever the speed of the machine.
    VomixTest::AnimationClock clock;

    emit m_window->orderView()->viewClicked();
    clock.run(200);
    QVERIFY(m_window->backButton()->x() < before.first().x());
    emit m_window->orderView()->viewClicked(); // within 500 ms: ignored
    // The view has its full height, 50 more than the window, while the slide is still under way.
    QCOMPARE(m_window->orderView()->height(), m_window->height() + 50);
    clock.run(400);
    // One finished signal for two clicks confirms that the second one did not start or restart the
    // slide.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(m_window->backButton()->x(), before.first().x() - 100);
    // In the list of sliding widgets the first is the back button and number 10 is the tab widget.
    // Changing the order of that list means changing these indexes.
    QCOMPARE(m_window->tabWidget()->y(), before.at(10).y() + 400);

    emit m_window->orderView()->viewClicked();
    clock.run(600);
    QCOMPARE(finished.size(), 2);
    QList<QPoint> after;
    for (QWidget *widget : m_window->slidingWidgets())
        after << widget->pos();
    // Compares each widget with its own starting point, so a slide back that ends a few pixels off
    // for any of them fails.
    QCOMPARE(after, before);
    QCOMPARE(m_window->orderView()->height(), viewHeight);
}

// The background and colour pictures are fetched while the window waits: a
// server that never answers is cut off after the command time-out.
void TestCustomerOrder::silentPictureServerIsCutOff()
{
    // held until the end: the composition view's own download of the
    // colour picture must be able to finish before the program ends
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(10, 10, Qt::gray));
    held.held = true;
    m_service->onPath("/bg/never.png", held);
    m_service->onPath("/pics/never.png", held);
    // The command is asked for under the long clock and answered once the
    // clock is short: only the pictures after it meet the short one, however
    // slow the machine (a command cut off would leave the built-in background).
    FakeMakerService::Reply backgrounds =
            FakeMakerService::json(QStringLiteral(R"([{"name":"currentBG","file_url":"%1","id":"1"}])")
                                           .arg(m_service->url("/bg/never.png"))
                                           .toUtf8());
    backgrounds.held = true;
    m_service->onCommand("get_card_file_url_with_product_background", backgrounds);
    m_service->whenHeld("get_card_file_url_with_product_background", this, [this] {
        // Here the background command has arrived but is not yet answered. Lowering the time-out
        // and then releasing it makes the picture request that follows the first to run under 3000
        // ms.
        VNetwork::setCommandTimeout(3000);
        m_service->release("get_card_file_url_with_product_background");
    });
    QElapsedTimer clock;
    clock.start();
    m_window = new CustomerOrder;
    QVERIFY(m_window->background());
    // The window has a background object, but its picture is empty because the download was cut
    // off. The constructor returned all the same.
    QVERIFY(m_window->background()->isNull());

    ColorInfo colour;
    colour.id = 4;
    colour.name = "灰";
    colour.settingFileUrl = m_service->url("/pics/never.png");
    QFile::remove(PhotoManager::cachePathForUrl(colour.settingFileUrl));
    m_window->fillColor(&colour);
    // The colour counts as chosen even though its picture did not come, so a slow picture server
    // does not undo the choice.
    QCOMPARE(m_window->selection().colourId, QStringLiteral("4"));
    // two pictures cut off, never the held answers' wait without end
    QVERIFY(clock.elapsed() < 60000);
    // later fetches of the same pictures are answered at once: a download
    // started after the release must not wait on the held rule
    const FakeMakerService::Reply answered = FakeMakerService::text(VomixTest::encodedPicture(10, 10, Qt::gray));
    m_service->onPath("/bg/never.png", answered);
    m_service->onPath("/pics/never.png", answered);
    m_service->releaseAll();
    // Waits until no request is left open, so that a download still running does not reach into
    // the tests that follow.
    QTRY_COMPARE(m_service->openRequests(), 0);
}

void TestCustomerOrder::imageFileInTheTemporaryFolder()
{
    open("12", 0);
    QTRY_VERIFY(loaded());
    const QString path = m_window->getImageFile();
    QVERIFY2(path.startsWith(PhotoManager::tempFolder()), qPrintable(path));
    QVERIFY(path.endsWith(".jpg"));
    // Loading the file again shows that it is a readable picture and not just a name with the
    // right ending.
    const QImage saved(path);
    QVERIFY(!saved.isNull());
    QVERIFY(QFile::remove(path));
}

// The name has twelve characters, of which the label shows the first ten and three dots.
void TestCustomerOrder::productNameAndButtonModes()
{
    m_window = new CustomerOrder;
    auto *info = new ProductInfo;
    info->name = "一二三四五六七八九十十一";
    m_window->setProduct(info);
    QCOMPARE(m_window->productTypeLabel()->text(), QStringLiteral("一二三四五六七八九十..."));
    // isVisible is false for a child of a hidden window, so the button checks mean something only
    // once the window is shown.
    m_window->show();
    m_window->setButtonMode(1);
    QVERIFY(m_window->prevButton()->isVisible());
    QVERIFY(!m_window->nextButton()->isVisible());
    m_window->setButtonMode(4);
    QVERIFY(m_window->prevButton()->isVisible());
    QVERIFY(!m_window->nextButton()->isVisible());
    m_window->setButtonMode(0);
    QVERIFY(!m_window->prevButton()->isVisible());
    QVERIFY(m_window->nextButton()->isVisible());

    QSignalSpy previous(m_window, &CustomerOrder::sPreProduct);
    m_window->searchEdit()->setText("x");
    // Going to the previous product also empties the search field, so a search for the product
    // left behind does not stay on screen.
    m_window->doPre();
    QCOMPARE(previous.size(), 1);
    QVERIFY(m_window->searchEdit()->text().isEmpty());
}

void TestCustomerOrder::settingAProductReleasesTheOldOne()
{
    m_window = new CustomerOrder;
    // Each record shares this map; once no record holds it, it is alone.
    QMap<QString, QString> first{{"a", "1"}};
    QMap<QString, QString> second{{"b", "2"}};
    auto *one = new ProductInfo;
    one->auxMap = first;
    auto *two = new ProductInfo;
    two->auxMap = second;
    // The record's map and the local one share their data, so the local one is not alone. This
    // confirms the starting point; without it the later checks could pass for no reason.
    QVERIFY(!first.isDetached());
    m_window->setProduct(one);
    m_window->setProduct(two);
    QVERIFY(first.isDetached());
    QVERIFY(!second.isDetached());
    delete m_window;
    m_window = nullptr;
    // With the window gone its current record is freed too, so the window owns the record until it
    // is replaced or the window is deleted.
    QVERIFY(second.isDetached());
}

// Product 12's entries are held while 13 is opened; 13's land first, then
// 12's: the window keeps one detail tab, with 13's entries.
void TestCustomerOrder::detailTabShowsTheNewestProductOnly()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_product_detail")
            return false;
        bool ok = false;
        // The product id is not in the address of this request but in its form data, as JSON, so
        // the reply has to read it from there.
        const QString pid = parse(request.formValue("data"), ok).toMap().value("pid").toString();
        const QString entry = QStringLiteral(R"({"id":"%1","name":"%2","file_url":""})");
        QStringList entries{entry.arg("1", "正面" + pid)};
        // Product 12 gets two entries and product 13 one. A mixed or outdated list would differ in
        // its number of rows as well as in its texts.
        if (pid == "12")
            entries << entry.arg("2", "侧面12");
        reply = FakeMakerService::json("[" + entries.join(',').toUtf8() + "]");
        reply.held = true;
        return true;
    });
    VNetwork *details = VNetwork::getInstance("product");
    open("12", 0);
    QVERIFY(m_service->waitForHeld(1));
    open("13", 0);
    QVERIFY(m_service->waitForHeld(2));

    // Index 1 is the second request held, the one for product 13, so the newer answer arrives
    // before the older one.
    QVERIFY(m_service->releaseAt(1));
    QTRY_VERIFY(tabTexts().contains("产品详情"));
    QVERIFY(m_service->releaseAndWaitHandled("load_product_detail", details));
    // what 12's answer queued has run once a later request is answered
    QVERIFY(m_service->roundTrip(details));
    QTRY_VERIFY(loaded());

    QCOMPARE(tabTexts().count("产品详情"), 1);
    auto *view = qobject_cast<ProductDetailView *>(m_window->tabWidget()->widget(tabTexts().indexOf("产品详情")));
    QVERIFY(view);
    QCOMPARE(view->detailModel()->rowCount(), 1);
    QCOMPARE(view->detailModel()->index(0, 0).data().toString(), QStringLiteral("正面13"));
}

// The picture of a material not in the cache is fetched while the window
// waits on it with its areas in hand; a click on "next product" meanwhile
// (which shows another product and clears the areas) goes nowhere.
void TestCustomerOrder::materialFetchLetsNoClickThrough()
{
    // The area lists 7 and 10 and starts with 7, so the picture of 10 is not needed until the
    // click.
    answerServer(areas(areaOf("21", "门", kTopHalf, "7,10", "7", 1)));
    const QString url = m_service->url("/pics/m10.png");
    QFile::remove(PhotoManager::cachePathForUrl(url));
    QVariantMap catalogue = BomLogic::bomMap();
    catalogue.insert("10", QVariantMap{{"id", 10}, {"file_url", url}, {"name", "m10"}});
    BomLogic::setBomMap(catalogue);
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(64, 64, kGreen));
    held.held = true;
    m_service->onPath("/pics/m10.png", held);

    open("12", 0);
    QTRY_VERIFY(loaded());
    OrderView *view = m_window->orderView();
    QTRY_COMPARE(CompositionFixture::named(view, "门").value(0)->appliedBomId(), 7);
    // the main window shows the next product when asked
    m_window->setButtonMode(0);
    QSignalSpy next(m_window, &CustomerOrder::sNextProduct);
    // If the click did get through, product 13 would be opened right here in the middle of the
    // wait, and the product id checked below would no longer be 12.
    connect(m_window, &CustomerOrder::sNextProduct, this, [this] { open("13", 0); });
    bool clicked = false;
    // Runs once the picture request is waiting, which is while the click on the material has not
    // yet returned. It presses the button and then lets the picture come, which ends the wait.
    m_service->whenHeld("/pics/m10.png", this, [this, &clicked] {
        QTest::mouseClick(m_window->nextButton(), Qt::LeftButton);
        clicked = true;
        m_service->release("/pics/m10.png");
    });

    clickMaterial("门", 10);
    // Makes sure the button was pressed at all. Without the fetch the callback would not run, and
    // the check for no signal would pass emptily.
    QVERIFY(clicked);
    // Gives a click that was merely postponed the time to be delivered, so the count covers a late
    // reaction too.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(next.count(), 0);
    QCOMPARE(m_window->product()->id, QStringLiteral("12"));
    QCOMPARE(m_window->attrBomId().value("门"), QStringLiteral("10"));
    QVERIFY(CompositionFixture::rendersDone(view));
    QCOMPARE(CompositionFixture::named(view, "门").value(0)->appliedBomId(), 10);
    const QImage picture = view->renderToImage();
    QVERIFY2(near(picture.pixelColor(picture.width() / 2, picture.height() / 4), kGreen),
             qPrintable(picture.pixelColor(picture.width() / 2, picture.height() / 4).name()));
    // Takes material 10 out of the shared catalogue again.
    setCatalogue();
}

void TestCustomerOrder::pictureFetchesLetNoClickThrough_data()
{
    QTest::addColumn<QString>("fetch");
    QTest::newRow("colour picture") << "colour";
    QTest::newRow("detail picture") << "detail";
}

// The window waits for a colour's picture or a detail picture; a click on
// "next product" meanwhile is not taken, then or later.
void TestCustomerOrder::pictureFetchesLetNoClickThrough()
{
    QFETCH(QString, fetch);
    open("12", 0);
    QTRY_VERIFY(loaded());
    // A path of its own for each row, so the two rows share neither a cached picture nor a held
    // reply.
    const QString path = "/pics/held-" + fetch + ".png";
    const QString url = m_service->url(path);
    QFile::remove(PhotoManager::cachePathForUrl(url));
    FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::white));
    held.held = true;
    m_service->onPath(path, held);
    m_window->setButtonMode(0);
    QSignalSpy next(m_window, &CustomerOrder::sNextProduct);
    // Starts at -1, which no count can be. A final 0 therefore says two things: the callback ran,
    // and the click was not taken while the window waited.
    int duringWait = -1;
    m_service->whenHeld(path, this, [this, &next, &duringWait, path] {
        QTest::mouseClick(m_window->nextButton(), Qt::LeftButton);
        duringWait = next.count();
        m_service->release(path);
    });

    if (fetch == "colour") {
        ColorInfo colour;
        colour.id = 3;
        colour.name = "白";
        colour.settingFileUrl = url;
        m_window->fillColor(&colour);
        QCOMPARE(m_window->orderView()->fullPicture().pixelColor(0, 0), QColor(Qt::white));
    } else {
        RoomInfo info;
        info.thumbUrl = url;
        m_window->productDetailClick(info);
        QVERIFY(m_window->detailOverlay());
        auto *picture = m_window->detailOverlay()->findChild<QLabel *>("overlayPicture");
        QVERIFY(picture);
        QVERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());
    }
    QCOMPARE(duringWait, 0);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
    QCOMPARE(next.count(), 0);
}

// Each row lists clicks, list prices and perhaps a dealer's coefficient. Materials without a given
// price cost 0, so the defaults add nothing and a total is the product's price plus what the row
// names.
void TestCustomerOrder::priceLabel_data()
{
    QTest::addColumn<QStringList>("clicks");  // "area/material"
    QTest::addColumn<QVariantMap>("prices");  // material -> its price in the list
    QTest::addColumn<QString>("coefficient"); // a dealer's; none: the factory
    QTest::addColumn<QString>("expected");    // product 12's price and the areas' materials; empty: none
    QTest::addColumn<QString>("productPrice");

    const QStringList door{"门/8"};
    QTest::newRow("19.99") << door << QVariantMap{{"8", "19.99"}} << "" << "139.99" << "120";
    // The same material chosen three times counts once: 120 + 100.1 is 220.10, not 420.30.
    QTest::newRow("100.1 chosen three times") << QStringList{"门/8", "门/8", "门/8"} << QVariantMap{{"8", "100.1"}}
                                              << "" << "220.10" << "120";
    QTest::newRow("350.7") << door << QVariantMap{{"8", "350.7"}} << "" << "470.70" << "120";
    QTest::newRow("99.5") << door << QVariantMap{{"8", "99.5"}} << "" << "219.50" << "120";
    // Half a cent rounds up to 0.01 before it is added, hence 120.01.
    QTest::newRow("0.005") << door << QVariantMap{{"8", "0.005"}} << "" << "120.01" << "120";
    // a price that is no amount is no price: the total has none
    QTest::newRow("no price") << door << QVariantMap{{"8", ""}} << "" << "" << "120";
    QTest::newRow("no number") << door << QVariantMap{{"8", "abc"}} << "" << "" << "120";
    QTest::newRow("1,200元 for a dealer") << door << QVariantMap{{"8", "1,200元"}} << "1.5" << "" << "120";
    QTest::newRow("product 1,200元") << door << QVariantMap{{"8", "19.99"}} << "" << "" << "1,200元";
    QTest::newRow("product price empty") << QStringList{} << QVariantMap{} << "" << "" << "";
    QTest::newRow("coefficient no number") << door << QVariantMap{{"8", "19.99"}} << "abc" << "" << "120";
    QTest::newRow("a negative") << door << QVariantMap{{"8", "-5.25"}} << "" << "114.75" << "120";
    QTest::newRow("one material per area") << QStringList{"门/8", "柜体/11"}
                                           << QVariantMap{{"8", "19.99"}, {"11", "350.7"}} << "" << "490.69" << "120";
    // The second choice in the same area takes the place of the first: 120 + 0.1, with nothing
    // left of the 19.99.
    QTest::newRow("another material replaces") << QStringList{"门/8", "门/7"}
                                               << QVariantMap{{"8", "19.99"}, {"7", "0.1"}} << "" << "120.10" << "120";
    // The coefficient applies to the material, 19.99 x 1.5 = 29.985, rounded to 29.99, and the
    // product's 120 is added unchanged.
    QTest::newRow("dealer's coefficient") << door << QVariantMap{{"8", "19.99"}} << "1.5" << "149.99" << "120";
}

// The price label: the product's price and, per area, its chosen material,
// in exact cents.
void TestCustomerOrder::priceLabel()
{
    QFETCH(QStringList, clicks);
    QFETCH(QVariantMap, prices);
    QFETCH(QString, coefficient);
    QFETCH(QString, expected);
    QFETCH(QString, productPrice);

    ProductPageFixture::exec("UPDATE product SET price = '" + productPrice + "' WHERE id = 12");
    answerServer(areas(areaOf("21", "门", kTopHalf, "7,8", "7", 1) + "," + areaOf("23", "柜体", kBottomHalf, "9,11", "9", 2)),
                 false, prices);
    ProductPageFixture::exec("DELETE FROM client_coefficient");
    if (!coefficient.isEmpty()) {
        ProductPageFixture::exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(5, '" + coefficient + "')");
        VSetting().setValue("user_type", 1);
    }
    open("12", 0);
    QTRY_VERIFY(loaded());
    for (const QString &click : clicks) {
        // A click such as "门/8" is cut at the slash into the area's name and the material's id.
        clickMaterial(click.section('/', 0, 0), click.section('/', 1).toInt());
        QCOMPARE(m_window->attrBomId().value(click.section('/', 0, 0)), click.section('/', 1));
    }
    bool priced = false;
    const qint64 total = m_window->priceTotal(&priced);
    // Put back before the comparisons, since a failed one leaves the function at once and the
    // wrong price would stay in the table for later tests.
    ProductPageFixture::exec("UPDATE product SET price = '120' WHERE id = 12");
    QCOMPARE(m_window->priceLabel()->text(), expected.isEmpty() ? QString() : "￥" + expected);
    QCOMPARE(priced, !expected.isEmpty());
    // The total is compared as a whole number in Money's units, so the exact amount is checked and
    // not just its text.
    QCOMPARE(total, Money::units(expected));
    VSetting().setValue("user_type", 0);
    ProductPageFixture::exec("DELETE FROM client_coefficient");
}

// A dealer's material is priced by the rule of the product page and the
// room window: its retail price where one is set, before the coefficient.
void TestCustomerOrder::dealersMaterialPricedAsOnTheProductPage()
{
    ProductPageFixture::exec("UPDATE bom SET retail_price = '25' WHERE id = 8");
    ProductPageFixture::exec("DELETE FROM client_coefficient");
    ProductPageFixture::exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(5, '1.5')");
    VSetting().setValue("user_type", 1);
    // Restores the table rows and the user type even when a check fails half-way.
    const auto restore = qScopeGuard([] {
        ProductPageFixture::exec("UPDATE bom SET retail_price = NULL WHERE id = 8");
        ProductPageFixture::exec("DELETE FROM client_coefficient");
        VSetting().setValue("user_type", 0);
    });
    answerServer(areas(areaOf("21", "门", kTopHalf, "7,8", "7", 1) + "," + areaOf("23", "柜体", kBottomHalf, "9,11", "9", 2)),
                 false, QVariantMap{{"8", "19.99"}});
    open("12", 0);
    QTRY_VERIFY(loaded());
    clickMaterial("门", 8);
    // 120 + 25 = 145.00. The list price with the coefficient would have given 120 + 29.99 = 149.99
    // instead.
    QCOMPARE(m_window->attrBomId().value("门"), QStringLiteral("8"));
    // 120 and the retail 25, not 19.99 x 1.5
    QCOMPARE(m_window->priceLabel()->text(), QStringLiteral("￥145.00"));
}

// 下单 on the window's add-to-cart panel puts the product shown into the
// cart: its name and id, the size typed, the materials chosen and the price
// the panel shows for them.
void TestCustomerOrder::orderFromThePanelAddsTheLineShown()
{
    ProductPageFixture::exec("DELETE FROM shopping_cart");
    // Unit 1 makes the material count once per set whatever the width, so only the product's own
    // share grows with the size.
    ProductPageFixture::exec("UPDATE bom SET price = '35.5', unit = 1 WHERE id = 9");
    const auto restore = qScopeGuard([] {
        ProductPageFixture::exec("UPDATE bom SET price = 0, unit = NULL WHERE id = 9");
        ProductPageFixture::exec("DELETE FROM shopping_cart");
    });
    open("12", 0);
    QTRY_VERIFY(loaded());
    QTRY_COMPARE(m_window->attrBomId().value("柜体"), QStringLiteral("9"));
    QTest::mouseClick(m_window->orderButton(), Qt::LeftButton);
    ProductDetailWgt *form = m_window->detailForm();
    QVERIFY(form);
    QTRY_VERIFY(form->isVisible());

    // 120 a square metre over 1.5 x 1 m, and the set of 柜体's material
    QTest::keyClicks(form->form()->editWidth, "1500");
    // 1.5 m x 1 m x 120 gives 180, and the material's 35.5 makes 215.5. The height stays at 1000,
    // as the cart line shows below.
    QTRY_COMPARE(form->moneyAll(), QStringLiteral("215.5"));
    QCOMPARE(form->form()->labelMoneyAll->text(), QStringLiteral("215.5 元"));
    QCOMPARE(priceRows(), (QList<QPair<QString, QString>>{{"产品价格", "180"}, {"Pine", "35.5"}}));

    DialogAnswerer answerer;
    answerer.acceptNext(); // a refusal is seen, and does not hang the test
    QTest::mouseClick(form->form()->btnPlace, Qt::LeftButton);
    // No dialog may have appeared: the order goes through without a question or a refusal.
    QCOMPARE(answerer.seen().size(), 0);
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    QVERIFY(query.exec("SELECT name, commodityID, money_unit, money_all, width, height, rules FROM shopping_cart"));
    QVERIFY(query.next());
    QCOMPARE(query.value("name").toString(), QStringLiteral("Arco"));
    QCOMPARE(query.value("commodityID").toString(), QStringLiteral("12"));
    QCOMPARE(query.value("money_unit").toDouble(), 120.0);
    QCOMPARE(query.value("money_all").toDouble(), 215.5);
    QCOMPARE(query.value("width").toInt(), 1500);
    QCOMPARE(query.value("height").toInt(), 1000);
    const QString rules = query.value("rules").toString();
    // the product's note goes with it, as from the product page
    QVERIFY2(rules.endsWith("宽:1500;高:1000;备注:n"), qPrintable(rules));
    // A second row would mean that one press stored the line twice.
    QVERIFY(!query.next());
    QCOMPARE(form->cartCount(), 1);
}

// The rows cover the three ways a product is sold, with and without a base price. The retail text
// goes to both the door's material and the colour, and an empty one leaves the price to the
// dealer's coefficient.
void TestCustomerOrder::panelPricedAsTheProductPage_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("basePrice");
    QTest::addColumn<QString>("retail"); // of the door's material and of the colour

    QTest::newRow("per m², coefficient") << "0" << "300" << "";
    QTest::newRow("per m², retail prices") << "0" << "0" << "25";
    QTest::newRow("per set") << "1" << "300" << "";
    QTest::newRow("per item, retail prices") << "2" << "0" << "25";
}

// The same product with the same material, colour and sizes, for the same
// dealer, shows and stores in the window's panel what it does on the
// product page: the rows, the unit, 单价 and 总价 and the cart line.
void TestCustomerOrder::panelPricedAsTheProductPage()
{
    QFETCH(QString, unit);
    QFETCH(QString, basePrice);
    QFETCH(QString, retail);

    const auto restore = qScopeGuard([] {
        ProductPageFixture::exec("UPDATE product SET unit = '0', price = '120', base_price = '0' WHERE id = 12");
        ProductPageFixture::exec("UPDATE bom SET price = 0, unit = NULL, retail_price = NULL WHERE id IN (8, 9)");
        ProductPageFixture::exec("DELETE FROM color WHERE id = 3");
        ProductPageFixture::exec("DELETE FROM client_coefficient");
        ProductPageFixture::exec("DELETE FROM shopping_cart");
        setCatalogue();
        VSetting setting;
        setting.setValue("user_type", 0);
        setting.setValue("id", "42");
    });
    // every material made in every colour
    const QVariantMap free{{"price", "0"}};
    // The usual catalogue ties material 9 to colour 4. With colour 3 chosen below it would drop
    // out of 柜体, and the window would price one part fewer than the page.
    CompositionFixture::setMaterials({{7, kRed}, {8, kGreen}, {9, kBlue}}, {{7, free}, {8, free}, {9, free}});
    ProductPageFixture::exec(QStringLiteral("UPDATE product SET unit = '%1', price = '120', base_price = '%2' WHERE id = 12")
                                     .arg(unit, basePrice));
    ProductPageFixture::exec("UPDATE bom SET price = '19.99', unit = 0, retail_price = '" + retail + "' WHERE id = 8");
    ProductPageFixture::exec("UPDATE bom SET price = '35.5', unit = 1 WHERE id = 9");
    ProductPageFixture::exec("INSERT INTO color(id, cid, name, file_url, thumb_url, price, retail_price, unit) "
                             "VALUES(3, 1, '白', 'c3', 'c3', '27', '" + retail + "', 1)");
    ProductPageFixture::exec("DELETE FROM client_coefficient");
    ProductPageFixture::exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(5, '1.5')");
    VSetting setting;
    setting.setValue("user_type", 1);
    // The test dealer has id 5 in both settings, the same id that is passed to
    // ProductDetailRecord::build for the page, so both sides look up the same coefficient.
    setting.setValue("id", "5");
    setting.setValue("client_id", "5");

    // the window: 门 in material 8, 柜体 at its default 9, colour 白, 1500 x 800
    answerServer(areas(areaOf("21", "门", kTopHalf, "7,8", "7", 1) + "," + areaOf("23", "柜体", kBottomHalf, "9", "9", 2)),
                 false, QVariantMap{{"8", "19.99"}, {"9", "35.5"}});
    open("12", 0);
    QTRY_VERIFY(loaded());
    clickMaterial("门", 8);
    QCOMPARE(m_window->attrBomId().value("门"), QStringLiteral("8"));
    ColorInfo colour;
    colour.id = 3;
    colour.name = "白";
    colour.price = "27";
    colour.unit = "1";
    m_window->fillColor(&colour);
    ProductDetailWgt *panel = m_window->detailForm();
    QVERIFY(panel);
    panel->setWidth(1500);
    panel->setHeight(800);
    // Taken completely, cart line included, before the page is built. order empties the cart
    // again, so the page's order starts from the same state.
    const PricedLine inWindow = order(panel);

    // the product page: the same product, materials and colour in its scene
    VXProductScene scene;
    // Handed to the scene by addItem, which then owns it. The part items below are given the
    // product as their parent, so none of them is deleted by hand.
    auto *product = new VXProductItem;
    product->setProductData("12", "Arco", "n", QString(), "120", basePrice, unit.toInt());
    product->setColor("3", "白", "27", retail, 1);
    scene.addItem(product);
    scene.activeProductItem(product);
    const QList<QPair<QString, QString>> parts{{"门", "8"}, {"柜体", "9"}};
    for (const auto &part : parts) {
        auto *item = new VXBomItem({{"id", part.first}, {"name", part.first},
                                    {"select_area", "0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5"}}, product);
        QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
        // Prices come from the same table rows that were set above, so both sides start from equal
        // figures and a difference must come from the calculation.
        QVERIFY(query.exec("SELECT name, price, retail_price, unit FROM bom WHERE id = " + part.second) && query.next());
        Bom bom;
        bom.id = part.second;
        bom.name = query.value(0).toString();
        bom.price = query.value(1).toString();
        bom.retailPrice = query.value(2).toString();
        bom.unit = query.value(3).toInt();
        item->setBom(bom);
    }
    ProductDetailWgt page;
    page.updateProductDetail(ProductDetailRecord::build(&scene, false, "5"));
    page.setWidth(1500);
    page.setHeight(800);
    const PricedLine onPage = order(&page);

    // Guards against an empty agreement: two forms without any price would pass the comparisons
    // that follow.
    QVERIFY(!onPage.totalLabel.isEmpty());
    QCOMPARE(inWindow.rows, onPage.rows);
    QCOMPARE(inWindow.unitLabel, onPage.unitLabel);
    QCOMPARE(inWindow.totalLabel, onPage.totalLabel);
    QCOMPARE(inWindow.moneyUnit, onPage.moneyUnit);
    QCOMPARE(inWindow.moneyAll, onPage.moneyAll);
    QCOMPARE(inWindow.attributes, onPage.attributes);
    QCOMPARE(inWindow.cart, onPage.cart);
    QCOMPARE(inWindow.cart.value("unit").toString(), unit);
    // The text of the unit price ends in a slash and the unit's number. The last section after the
    // slash is compared, so "120/0" would give "0".
    QCOMPARE(inWindow.moneyUnit.section('/', -1), unit);
}

// The include that follows brings in the meta-object code for the class, which is declared in a
// .cpp and not in a header. It has to stay after the class, or the test will not build.
VOMIX_TEST_MAIN(TestCustomerOrder)
#include "tst_customerorder.moc"
