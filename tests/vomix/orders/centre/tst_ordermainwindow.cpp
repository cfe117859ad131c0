#include "testmain.h"

#include "accountstatus.h"
#include "button.h"
#include "confirmanswerer.h"
#include "dlgformat.h"
#include "fakemakerservice.h"
#include "folderopener.h"
#include "localordermaintableview.h"
#include "localschema.h"
#include "locaordermainwgt.h"
#include "ordercartmaintableview.h"
#include "ordercartmainwgt.h"
#include "ordercartoperationtableview.h"
#include "ordercartoperationwgt.h"
#include "ordercommonheaderview.h"
#include "ordergroupdetailpage.h"
#include "ordermainwindow.h"
#include "ordermessagebox.h"
#include "ordermeasureformatdialog.h"
#include "ordermeasureformattableview.h"
#include "ordermeasuremainwgt.h"
#include "ordermeasureoperationwgt.h"
#include "orderplacedetailwgt.h"
#include "orderplacemaintableview.h"
#include "orderplacemainwgt.h"
#include "orderplacematerialdialog.h"
#include "orderplaceoperationtableview.h"
#include "orderplaceoperationwgt.h"
#include "orderplaceprogresswgt.h"
#include "ordersalemainwgt.h"
#include "ordersaleoperationwgt.h"
#include "ordertableviewitemwidget.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <quazipfile.h>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Returns false when the statement fails, so the callers wrap it in QVERIFY and a typing error in
// the SQL or a table that does not exist shows at that line instead of as an odd result later.
bool exec(const QString &sql)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    return query.exec(sql);
}

// Serves both for the replies and for the bodies expected back in formatPosts. There the
// comparison is byte for byte, so the expected text has to come from the same serializer.
QByteArray json(const QVariant &value)
{
    bool ok = true;
    return serialize(value, ok);
}

// A row of the factory list: the group's own fields beside its orders. The code follows the id, so
// groupRow(2) carries "DD2", which lets a test tell which row was opened. The single order has id
// "71" in whichever row it stands, with the group's id repeated as its gid. Ids are strings here,
// unlike in localGroup().
QVariantMap groupRow(int id, const QString &dealer = "张三")
{
    return QVariantMap{{"group", QVariantMap{{"id", QString::number(id)}, {"order_code", QString("DD%1").arg(id)},
                                             {"customer", "门店甲"}, {"create_time", "2017-05-04 09:30:00"},
                                             {"price", "100"}, {"status", 1}, {"name", dealer}, {"tel", "1380"}}},
                       {"orders", QVariantList{QVariantMap{{"id", "71"}, {"gid", QString::number(id)}, {"status", 1},
                                                           {"name", "衣柜"}}}}};
}

// A row of the local list, with a numeric id and no order lines. The id comes back as text in the
// keys of the checked rows and in the delete path, as "1,3" in deletingLocalGroups.
QVariantMap localGroup(int id)
{
    return QVariantMap{{"id", id}, {"name", QString("客户%1").arg(id)}, {"address", "地址"}, {"tel", "1390"},
                       {"create_time", "2018-03-05 14:20:11"}, {"down_payment", 0}, {"total_price", 10},
                       {"orders", QVariantList()}};
}

// The local list's answer carries the count and the rows together, while the factory list gets
// them from two commands. The count is the number of rows given.
QByteArray localList(const QVariantList &groups)
{
    return json(QVariantMap{{"data", QVariantMap{{"total_count", groups.size()}, {"order", groups}}}});
}

// Lays out the nested panels of an overlay now, so its buttons have their places.
void settle()
{
    // Delivering a layout request can make an outer or inner layout post another one, so a few
    // passes are made. Only layout requests are delivered, which leaves timers and network answers
    // where they are.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Answers the order format editor, an overlay inside `root`, when it
// shows: clicks the button with this name and counts it.
void answerFormatEditor(QWidget *root, const QString &buttonName, int *seen)
{
    // A timer is used because the click that opens the editor returns only after the editor is
    // closed: the tests compare the count right after that click. The timer has to be running
    // beforehand and fires while the click is still being handled. It belongs to root and goes on
    // polling until root is deleted.
    auto *timer = new QTimer(root);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, root, [root, buttonName, seen] {
        auto *editor = root->findChild<DlgFormat *>();
        // The editor may not exist before the first opening, and it is kept hidden afterwards, so
        // it is looked up at each tick and passed over while hidden.
        if (!editor || !editor->isVisible())
            return;
        // Counts per tick, not per opening: an editor still visible after the click would be
        // counted again, so a test that expects 1 also checks that the button closed it. The
        // pointer leads to a local variable of the test, so root has to be deleted before more
        // events are processed; cleanup() deletes the window before it waits for anything.
        ++*seen;
        QTest::mouseClick(editor->findChild<Button *>(buttonName), Qt::LeftButton);
    });
    timer->start();
}

// An archive or entry that cannot be opened gives empty data. The XML reader then ends with an
// error at once, readCells() returns no cells, and the comparison in the test fails.
QByteArray zipEntry(const QString &zip, const QString &entry)
{
    QuaZipFile file(zip, entry);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Cells of the first sheet by reference ("E2"), shared strings resolved.
QMap<QString, QString> readCells(const QString &zip)
{
    // A cell refers to a shared string by its position, so the list has to grow in file order. One
    // t element is taken as one string; text split over several t elements would shift the numbers
    // after it.
    QStringList strings;
    QXmlStreamReader shared(zipEntry(zip, "xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        shared.readNext();
        if (shared.isStartElement() && shared.name() == QLatin1String("t"))
            strings << shared.readElementText();
    }
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(zipEntry(zip, "xl/worksheets/sheet1.xml"));
    QString ref;
    // Reference and kind stand on the c element while the value is in the v element inside it, so
    // both are kept from one to the other.
    bool sharedString = false;
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            ref = sheet.attributes().value("r").toString();
            sharedString = sheet.attributes().value("t") == QLatin1String("s");
        } else if (sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            const QString value = sheet.readElementText();
            // With t="s" the value is an index: a cell E2 holding 4 gets the fifth shared string.
            // Other values are taken as written. A cell without a v element does not enter the
            // map, which is why the expected maps leave blank cells out.
            cells.insert(ref, sharedString ? strings.value(value.toInt()) : value);
        }
    }
    return cells;
}

// The page of one factory order group as the window reads it.
class FakeDetailPage : public OrderGroupDetailPage
{
public:
    // The table is a child of the page and goes with it. The tests fill it directly for the
    // export.
    explicit FakeDetailPage(QWidget *parent = nullptr)
        : OrderGroupDetailPage(parent)
        , table(new OrderCommonTableView(this))
    {
    }

    int groupId() const override { return gid; }
    QStringList allOrderIds() const override { return ids; }
    QStringList allOrderPrices() const override { return prices; }
    QStringList selectedOrderIds() const override { return selected; }
    bool isHaveItemNoOffer() const override { return noOffer; }
    qint64 totalItemOffer() const override { return total; }
    void changePriceClickOffer() override { calls << "changePriceClickOffer"; }
    void changePriceNooffer() override { calls << "changePriceNooffer"; }
    void dynamicShowBtnQuoteAndReminder() override
    {
        // Noted before the signal goes out, so the list keeps the order in which the window called
        // even if a slot reacts to the signal with another call.
        calls << "dynamicShowBtnQuoteAndReminder";
        // Answers as a page with something to quote would. Without this signal the quote button
        // would not come back after a cancelled quote in actionButtonsFollowTheAccount.
        emit showBtnQuote();
    }
    void dynamicShowBtnOperaAndProductAndDeliver() override
    {
        calls << "dynamicShowBtnOperaAndProductAndDeliver";
        emit showBtnBatchProduct();
    }
    OrderCommonTableView *detailTable() const override { return table; }

    // The tests set these members directly before they trigger the window, which reads them
    // through the overrides above. The ids and the prices belong together by position.
    int gid = 0;
    QStringList ids;
    QStringList prices;
    QStringList selected;
    bool noOffer = false;
    // In cents: 123450 is asked about as 1234.5元.
    qint64 total = 0;
    // Names of the calls the window made, in order. It is not cleared between steps, so a later
    // comparison lists the earlier calls too.
    QStringList calls;
    OrderCommonTableView *table;
};

} // namespace

// The order centre window: its pages and top bar, the ways between the
// pages, and the actions on factory order groups against the fake service.
class TestOrderMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() before and cleanup() after each test function, and for a data-driven one
    // around each of its rows. initTestCase() runs once, before them all.
    void init();
    void cleanup();

    void firstDisplayIsTheCart();
    void pagesInTheirSlots();
    void localTabTwiceLoadsOnceAndRefreshAsksAgain();
    void factoryControlsByAccount_data();
    void factoryControlsByAccount();
    void balanceOpensTheCheckoutAndBack();
    void localGroupOpensAndReturnReloads();
    void factoryGroupOpensAndReturnKeepsTheList();
    void progressLinkOpensTheProgressPage();
    void progressPageLeavesOnEscape();
    void saleWithMeasuringHidesArrange_data();
    void saleWithMeasuringHidesArrange();
    void savedMeasureFormatsRebuildTheEditor();
    void measuredOrderIsPlacedThroughTheComposer();

    void actionButtonsFollowTheAccount_data();
    void actionButtonsFollowTheAccount();
    void cardQuoteSendsPricesAndReloads();
    void quoteConfirmAsksWithTheTotal_data();
    void quoteConfirmAsksWithTheTotal();
    void produceShowsTipAndRefreshes_data();
    void produceShowsTipAndRefreshes();
    void checkoutCardsShowWhatTheServerTook_data();
    void checkoutCardsShowWhatTheServerTook();
    void cardQuoteSaysWhatCameOfIt_data();
    void cardQuoteSaysWhatCameOfIt();
    void zeroQuoteIsAskedFirst_data();
    void zeroQuoteIsAskedFirst();
    void heldQuoteTakesNoSecondPressAndItsLateAnswerKeepsToItsLine();
    void deliveryCarriesTheLogisticsWhole();
    void cancelledDeliveryLeavesTheSelection();
    void deletingLocalGroups_data();
    void deletingLocalGroups();
    void deletingFactoryGroups();
    void aSecondPressWhileHeldSendsNothing_data();
    void aSecondPressWhileHeldSendsNothing();
    void formatPosts_data();
    void formatPosts();
    void formatEditorIsMadeOnce();
    void formatEditorCoversTheThirdAncestor();
    void exportWritesTheDetailTable();
    void exportWithoutPressedGroup();
    void composerExportsTheLinesItShows();

private:
    OrderMainWindow *makeWindow();
    void openPlacePageWithRows(const QVariantList &rows);
    void openLocalPageWithRows(const QVariantList &groups);
    FakeDetailPage *installDetailPage();
    QPushButton *button(const char *name) const;
    QList<FakeMakerService::Request> requestsOf(const QString &command) const;
    QList<FakeMakerService::Request> requestsTo(const QString &route) const;
    QPoint cellCentre(QAbstractItemView *view, int row, int column) const;
    // The tip may be null, since the window has none before the first message; several tests check
    // for exactly that. A tip that has been hidden again does not count as shown.
    bool tipShown(TipLabel *tip, const QString &text) const { return tip && tip->isVisible() && tip->text() == text; }
    // Opens factory group `gid` of two unquoted lines (ids `first`, first + 1)
    // in the checkout.
    OrderCartOperationWgt *openFactoryGroup(int gid, int first);
    // 报价 on the card, the price typed, 确定.
    void quoteOnCard(OrderTableViewItemWidget *card, const QString &price);
    OrderMessageBox *quoteFailure() const;

    // A child of the test object, made once and shared by the tests. Its replies and its record of
    // requests are emptied in init().
    FakeMakerService *m_service = nullptr;
    // Made without a parent except in formatEditorCoversTheThirdAncestor, and deleted in
    // cleanup(). A test that deletes it earlier sets it to null, or it would be deleted twice.
    OrderMainWindow *m_window = nullptr;
    // Folders the program asked to have opened. The opener set in initTestCase() records them here
    // in place of opening them.
    QList<QUrl> m_opened;
};

void TestOrderMainWindow::initTestCase()
{
    // Registered by name so that Qt can copy the value when a signal carrying it is delivered
    // through a queued connection.
    qRegisterMetaType<FROMPAGE>("FROMPAGE");
    m_service = new FakeMakerService(this);
    // This value has to come back in the session cookie that the quote and format tests compare.
    VSetting().setValue("session_id", "s53w");
    VSetting().setValue("client_id", "34");
    // The factory id is the first number in the path of the local list,
    // "/newOrder/getLocalOrderList/12/1/7".
    AccountStatus::instance()->m_factoryId = "12";
    AccountStatus::instance()->m_clientId = "34";
    // Each name is the key of one endpoint, and all four are pointed at the same local server
    // under different paths. The keys have to be spelled as they are here, because the tests ask
    // for the instances by the same text.
    VNetwork::getInstance("consumerorder")->setServerUrl(m_service->url("/consumer.php?"));
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/app/index.php?"));
    VNetwork::getInstance("newOrder")->setServerUrl(m_service->url("/newOrder/"));
    VNetwork::setCommandTimeout(10000);
    // The name is set before the database is first asked for, so that the tables are created in
    // the database the tests then write to.
    VDataBase::getInstance()->setName("ordercentre");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Takes the place of the system's file manager during the run. Returning true tells the
    // program that the folder was opened. The lambda holds the test object, which has to outlive
    // its use.
    FolderOpener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestOrderMainWindow::init()
{
    // The server outlives the single test. A reply left from the one before could answer a command
    // this test did not prepare, and old requests would spoil the counts.
    m_service->clearReplies();
    m_service->clearRequests();
    m_opened.clear();
    // 0 is the factory account and 1 the dealer, as the data rows name them. Tests about the
    // dealer set it again before they make the window.
    VSetting().setValue("user_type", 0);
    // The window reads these tables while it is being made, so a test inserts its own rows after
    // this and before makeWindow().
    QVERIFY(exec("DELETE FROM shopping_cart"));
    QVERIFY(exec("DELETE FROM new_format"));
    QVERIFY(exec("DELETE FROM measure_format"));
}

void TestOrderMainWindow::cleanup()
{
    // The window goes first, so that the answers released next find no window to act on. Deleting
    // null does nothing, which covers the tests that have already deleted it.
    delete m_window;
    m_window = nullptr;
    // Some tests end with an answer still held. These have to go out, or the wait for open
    // requests to reach zero would run into its limit.
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
    // Put back because cardQuoteSaysWhatCameOfIt shortens the limit for the row without an answer,
    // and the setting holds for all endpoints.
    VNetwork::setCommandTimeout(10000);
}

// The window is made large so that the cells and buttons lie inside the visible area: the clicks
// are sent to computed positions. It has to be shown before the tests can ask for visibility.
OrderMainWindow *TestOrderMainWindow::makeWindow()
{
    m_window = new OrderMainWindow(nullptr);
    m_window->resize(1900, 1100);
    m_window->show();
    // Only a warning, because QVERIFY contains a plain return and cannot stand in a function that
    // returns a value.
    if (!QTest::qWaitForWindowExposed(m_window))
        qWarning("the order centre did not show");
    return m_window;
}

// Looks through the children at any depth. The callers use the result without a check, so an
// unknown name ends the whole run with its text rather than as a null pointer.
QPushButton *TestOrderMainWindow::button(const char *name) const
{
    auto *found = m_window->findChild<QPushButton *>(QLatin1String(name));
    if (!found)
        qFatal("no button %s", name);
    return found;
}

// Copies of the recorded requests with this command, in the order of arrival, so first() and
// last() mean the earliest and the latest. The list is a snapshot; the QTRY checks call it again
// each time they look.
QList<FakeMakerService::Request> TestOrderMainWindow::requestsOf(const QString &command) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == command)
            found << request;
    return found;
}

// For the endpoint that puts its arguments into the path: the match is on the beginning, so
// "getLocalOrderList" finds "/newOrder/getLocalOrderList/12/1/7" whatever numbers follow.
QList<FakeMakerService::Request> TestOrderMainWindow::requestsTo(const QString &route) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.path.startsWith("/newOrder/" + route))
            found << request;
    return found;
}

// The position is in viewport coordinates, so the click has to go to the table's viewport() and
// not to the table itself. The rectangle is empty for a row or column that does not exist.
QPoint TestOrderMainWindow::cellCentre(QAbstractItemView *view, int row, int column) const
{
    return view->visualRect(view->model()->index(row, column)).center();
}

// Both answers are prepared before the click, which starts the loading. The page changes within
// the click, hence the plain comparison, while the rows come with the answers and are waited for.
// A check that fails in here leaves only this helper: the test is marked as failed but goes on in
// its own body.
void TestOrderMainWindow::openPlacePageWithRows(const QVariantList &rows)
{
    m_service->onCommand("load_order_group_count", FakeMakerService::text(QByteArray::number(rows.size())));
    m_service->onCommand("load_new_order_group", FakeMakerService::json(json(rows)));
    QTest::mouseClick(button("btnPlace"), Qt::LeftButton);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->placePage());
    QTRY_COMPARE(m_window->placePage()->tableview()->model()->rowCount(), rows.size());
}

// Works as openPlacePageWithRows() does, but with one answer that holds count and rows. The path
// is given without its numbers, so any page of the list gets the same rows.
void TestOrderMainWindow::openLocalPageWithRows(const QVariantList &groups)
{
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(localList(groups)));
    QTest::mouseClick(button("LocalOrderButton"), Qt::LeftButton);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->localOrderPage());
    QTRY_COMPARE(m_window->localOrderPage()->table()->model()->rowCount(), groups.size());
}

// Needs the window, so makeWindow() comes first. The page is made without a parent and becomes
// part of the window's stack, which then owns it; the tests keep only a plain pointer that is good
// while the window lives.
FakeDetailPage *TestOrderMainWindow::installDetailPage()
{
    auto *page = new FakeDetailPage;
    m_window->setDetailPage(page);
    return page;
}

// --- pages and navigation ---------------------------------------------------------

void TestOrderMainWindow::firstDisplayIsTheCart()
{
    // The line is inserted before the window is made, because the cart reads the table during that
    // time. Its later row count of 1 shows that this happened without a click.
    QVERIFY(exec("INSERT INTO shopping_cart (id, name, amount, money_unit, money_all, unit) VALUES (1, '衣柜', 2, 100, 200, 0)"));
    makeWindow();
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->cartPage());
    QCOMPARE(m_window->breadcrumbLeaf()->text(), QString("购物车"));
    QVERIFY(button("btnCart")->isChecked());
    QVERIFY(!button("LocalOrderButton")->isChecked());
    QVERIFY(!button("btnPlace")->isChecked());
    // Buttons that belong to other pages. The name is passed as the message, so a failure tells
    // which of them was showing.
    for (const char *name : {"btnMain", "btnReturn", "btnRefresh", "btnFormat", "btnDelete", "btnSearch",
                             "btnMeasureFormat", "btnQuote", "btnBatchOpera", "btnBatchProduct", "btnQuoteConfirm",
                             "btnQuoteCancel", "btnReminderKnot", "btnBatchDeliver", "btnExport"})
        QVERIFY2(!button(name)->isVisible(), name);
    // The breadcrumb already holds its text on this page but stays hidden; it shows only once a
    // page is opened from another one, as balanceOpensTheCheckoutAndBack checks.
    QVERIFY(!m_window->breadcrumbLeaf()->isVisible());
    QVERIFY(!m_window->titleLabel()->isVisible());
    QVERIFY(!m_window->searchEdit()->isVisible());
    for (const char *name : {"btnCart", "LocalOrderButton", "btnPlace"})
        QVERIFY2(button(name)->isVisible(), name);
    // the cart has loaded its line
    QCOMPARE(m_window->cartPage()->table()->model()->rowCount(), 1);
    // The cart is filled from the local database, so the first display must not ask the server for
    // anything.
    QCOMPARE(m_service->requestCount(), 0);
}

void TestOrderMainWindow::pagesInTheirSlots()
{
    makeWindow();
    QStackedWidget *stack = m_window->stackedWidget();
    // The number is compared again after the detail page was exchanged. An exchange that only
    // inserted the new page would give 13 here and push the pages behind it out of their slots.
    QCOMPARE(stack->count(), 12);
    QCOMPARE(stack->widget(OrderMainWindow::CartPage), m_window->cartPage());
    QCOMPARE(stack->widget(OrderMainWindow::CheckoutPage), m_window->checkoutPage());
    QCOMPARE(stack->widget(OrderMainWindow::SalePage), m_window->salePage());
    QCOMPARE(stack->widget(OrderMainWindow::SaleEditorPage), m_window->saleEditorPage());
    QCOMPARE(stack->widget(OrderMainWindow::MeasurePage), m_window->measurePage());
    QCOMPARE(stack->widget(OrderMainWindow::MeasureEditorPage), m_window->measureEditorPage());
    QCOMPARE(stack->widget(OrderMainWindow::PlacePage), m_window->placePage());
    QCOMPARE(stack->widget(OrderMainWindow::ProgressPage), m_window->progressPage());
    QCOMPARE(stack->widget(OrderMainWindow::LocalOrderPage), m_window->localOrderPage());
    QCOMPARE(stack->widget(OrderMainWindow::ComposerPage), m_window->composerPage());
    // the group detail page of the factory stands in its place from the start
    QVERIFY(qobject_cast<OrderPlaceDetailWgt *>(stack->widget(OrderMainWindow::DetailPage)));
    QCOMPARE(stack->widget(OrderMainWindow::DetailPage), m_window->detailPage());
    FakeDetailPage *detail = installDetailPage();
    QCOMPARE(stack->count(), 12);
    QCOMPARE(stack->widget(OrderMainWindow::DetailPage), detail);
    // A page with a slot of its own, checked again after the exchange, since the window addresses
    // its pages by these fixed positions.
    QCOMPARE(stack->widget(OrderMainWindow::LocalOrderPage), m_window->localOrderPage());
    QCOMPARE(OrderMainWindow::database().databaseName(), VDataBase::getInstance()->getDataBase().databaseName());
}

void TestOrderMainWindow::localTabTwiceLoadsOnceAndRefreshAsksAgain()
{
    makeWindow();
    openLocalPageWithRows({localGroup(1), localGroup(2)});
    QVERIFY(button("LocalOrderButton")->isChecked());
    QCOMPARE(m_window->breadcrumbLeaf()->text(), QString("本地订单"));
    // The number of loads is taken as found and later compared with one more, so the test does not
    // depend on how many requests the first opening makes.
    const int loads = requestsTo("getLocalOrderList").size();
    QVERIFY(loads > 0);
    QVERIFY(!button("btnFormat")->isVisible());
    QVERIFY(button("btnDelete")->isVisible());

    QTest::mouseClick(button("LocalOrderButton"), Qt::LeftButton);
    QVERIFY(button("LocalOrderButton")->isChecked());
    // "刷新" asks for the shown page again: the second click had asked nothing before it
    QTest::mouseClick(button("btnRefresh"), Qt::LeftButton);
    QVERIFY(m_service->waitForRequests(loads + 1));
    // The wait above is over as soon as one more request is there. The round trip gives a further
    // one time to arrive, so that the exact count below would notice a request from the second
    // click.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(requestsTo("getLocalOrderList").size(), loads + 1);
    QCOMPARE(requestsTo("getLocalOrderList").last().path, QString("/newOrder/getLocalOrderList/12/1/7"));
}

void TestOrderMainWindow::factoryControlsByAccount_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("factory");
    QTest::newRow("factory") << 0 << true;
    QTest::newRow("dealer") << 1 << false;
}

void TestOrderMainWindow::factoryControlsByAccount()
{
    // The account type is read from the settings, so it is written before the window is made.
    QFETCH(int, userType);
    QFETCH(bool, factory);
    VSetting().setValue("user_type", userType);
    makeWindow();
    openPlacePageWithRows({groupRow(1), groupRow(2)});
    QVERIFY(button("btnPlace")->isChecked());
    QVERIFY(!button("btnCart")->isChecked());
    QCOMPARE(m_window->breadcrumbLeaf()->text(), QString("厂家订单"));
    QCOMPARE(button("btnFormat")->isVisible(), factory);
    QCOMPARE(button("btnDelete")->isVisible(), factory);
    QVERIFY(button("btnRefresh")->isVisible());
    QVERIFY(m_window->searchEdit()->isVisible());

    // refresh asks for the current page again, with the trimmed search text
    m_window->searchEdit()->setText("  柜子 ");
    // Counted after the typing and before the click. Typing "  柜子 " alone must send nothing that
    // matters here; the refresh has to carry "柜子" without the blanks, and the page number 1.
    const int pages = requestsOf("load_new_order_group").size();
    QTest::mouseClick(button("btnRefresh"), Qt::LeftButton);
    QTRY_COMPARE(requestsOf("load_new_order_group").size(), pages + 1);
    bool ok = false;
    const QVariantMap data = parse(requestsOf("load_new_order_group").last().formValue("data"), ok).toMap();
    QCOMPARE(data.value("keyword"), QVariant("柜子"));
    QCOMPARE(data.value("pageno"), QVariant(1));
    // Still the one count from the opening of the page: a refresh asks only for the rows of the
    // current page. The search below brings it to 2, because another search text can mean another
    // number of groups.
    QCOMPARE(requestsOf("load_order_group_count").size(), 1);

    // search starts again with the count
    QTest::mouseClick(button("btnSearch"), Qt::LeftButton);
    QTRY_COMPARE(requestsOf("load_order_group_count").size(), 2);
}

void TestOrderMainWindow::balanceOpensTheCheckoutAndBack()
{
    QVERIFY(exec("INSERT INTO shopping_cart (id, name, amount, money_unit, money_all, unit) VALUES (1, '衣柜', 2, 100, 200, 0)"));
    makeWindow();
    // The signal is emitted as the cart would do it, with lines of the test's own, so no row has
    // to be ticked in the cart first.
    const QVariantList lines{QVariantMap{{"id", 1}, {"name", "衣柜"}, {"count", 2}}};
    emit m_window->cartPage()->btnBalanceClicked(FROM_CART_PAGE, lines);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->checkoutPage());
    QVERIFY(m_window->titleLabel()->isVisible());
    QCOMPARE(m_window->titleLabel()->text(), QString("本地订单"));
    QVERIFY(button("btnMain")->isVisible());
    QVERIFY(m_window->breadcrumbLeaf()->isVisible());
    // On a page opened from another one the breadcrumb names where it leads back to, and the title
    // names the page itself.
    QCOMPARE(m_window->breadcrumbLeaf()->text(), QString("购物车"));
    QVERIFY(!button("btnCart")->isVisible());
    // The way back is kept as a page, and btnMain below returns to it. The same checkout is opened
    // from three lists, so it cannot know by itself where it came from; mode() tells it what it
    // shows.
    QCOMPARE(m_window->returnPage(), m_window->cartPage());
    QCOMPARE(m_window->checkoutPage()->cartLines().size(), 1);
    QCOMPARE(m_window->checkoutPage()->cartLines().first().toMap().value("name"), QVariant("衣柜"));
    QCOMPARE(m_window->checkoutPage()->mode(), int(FROM_CART_PAGE));

    QTest::mouseClick(button("btnMain"), Qt::LeftButton);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->cartPage());
    QVERIFY(!m_window->titleLabel()->isVisible());
    QVERIFY(!button("btnMain")->isVisible());
    QVERIFY(button("btnCart")->isVisible());
    QVERIFY(button("btnCart")->isChecked());
}

void TestOrderMainWindow::localGroupOpensAndReturnReloads()
{
    makeWindow();
    // The detail answer carries no lines. This test is about the way to the checkout and back, not
    // about what stands in it.
    m_service->onPath("/newOrder/getOrderGroupDetail/", FakeMakerService::json(json(QVariantMap{{"msg", "yes"}})));
    openLocalPageWithRows({localGroup(1), localGroup(2)});
    LocalOrderMainTableView *table = m_window->localOrderPage()->table();
    // Column 2 is used to open a group. Column 0 holds the tick of the row, which the deletion
    // tests click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 2));
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 2));
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->checkoutPage());
    QCOMPARE(m_window->titleLabel()->text(), QString("本地订单"));
    QCOMPARE(m_window->checkoutPage()->mode(), int(FROM_LOCAL_ORDER_PAGE));
    QVERIFY(!m_window->searchEdit()->isVisible());
    QVERIFY(!button("btnDelete")->isVisible());

    // Taken just before the return, so that the wait below can only be met by a load the return
    // itself caused. The factory list behaves differently and keeps its rows.
    const int loads = requestsTo("getLocalOrderList").size();
    QTest::mouseClick(button("btnMain"), Qt::LeftButton);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->localOrderPage());
    QTRY_VERIFY(requestsTo("getLocalOrderList").size() > loads);
    QVERIFY(button("LocalOrderButton")->isChecked());
    QVERIFY(button("btnDelete")->isVisible());
}

void TestOrderMainWindow::factoryGroupOpensAndReturnKeepsTheList()
{
    makeWindow();
    openPlacePageWithRows({groupRow(1), groupRow(2)});
    // Marks where the requests of the opening end. The loop at the end of the test looks only at
    // those from here on.
    const int before = m_service->requestCount();
    OrderPlaceMainTableView *table = m_window->placePage()->tableview();
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 2));
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->checkoutPage());
    QCOMPARE(m_window->titleLabel()->text(), QString("厂家订单"));
    QCOMPARE(m_window->checkoutPage()->mode(), int(FROM_FACTORY_ORDER_PAGE));
    // Row 1 is the second group, made by groupRow(2), so its code is "DD2".
    QCOMPARE(m_window->checkoutPage()->groupMap().value("order_code"), QVariant("DD2"));
    QVERIFY(button("btnMain")->isVisible());
    QCOMPARE(button("btnMain")->text(), QString("订单"));
    QCOMPARE(m_window->breadcrumbLeaf()->text(), QString("厂家订单"));
    QVERIFY(!button("btnExport")->isVisible());
    QVERIFY(!button("btnRefresh")->isVisible());

    QTest::mouseClick(button("btnMain"), Qt::LeftButton);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->placePage());
    QVERIFY(button("btnPlace")->isChecked());
    QCOMPARE(m_window->placePage()->tableview()->model()->rowCount(), 2);
    // no list request followed: only what the checkout asked about the group
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("consumerorder")));
    // Goes through the commands themselves, because the checkout may ask about the group it shows
    // and the total number of new requests says nothing.
    for (int i = before; i < m_service->requestCount(); ++i) {
        const QString command = m_service->requests().at(i).command();
        QVERIFY2(command != "load_order_group_count" && command != "load_new_order_group", qPrintable(command));
    }
}

void TestOrderMainWindow::progressLinkOpensTheProgressPage()
{
    makeWindow();
    // One order with a single step that has an end time: one of one steps is done, so the page has
    // to show 100 percent.
    m_service->onCommand("get_order", FakeMakerService::json(json(QVariantList{
            QVariantMap{{"id", "71"}, {"oss", QVariantList{QVariantMap{{"step", "开料"}, {"end_time", "2017-05-05 10:00:00"}}}}}})));
    openPlacePageWithRows({groupRow(1)});
    emit m_window->placePage()->progressClicked(groupRow(1).value("orders").toList());
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->progressPage());
    QCOMPARE(m_window->titleLabel()->text(), QString("查看进度"));
    QCOMPARE(m_window->returnPage(), m_window->placePage());
    // A plain comparison, as the page has asked and has its answer by the time the signal returns.
    // A load that came back later would need a waiting check here and for the model below.
    QCOMPARE(requestsOf("get_order").size(), 1);
    QCOMPARE(requestsOf("get_order").first().queryValue("gid"), QString("1"));
    QCOMPARE(m_window->progressPage()->model()->rowCount(), 1);
    QCOMPARE(m_window->progressPage()->model()->item(0)->data(OrderPlaceProgressWgt::PercentRole).toInt(), 100);
}

// Escape leaves 查看进度 for the list it was opened from, which shows and
// holds the keys.
void TestOrderMainWindow::progressPageLeavesOnEscape()
{
    makeWindow();
    // Without an active window the application has no focus widget, and the key below would have
    // nowhere to go.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_service->onCommand("get_order", FakeMakerService::json(json(QVariantList{
            QVariantMap{{"id", "71"}, {"oss", QVariantList{QVariantMap{{"step", "开料"}, {"end_time", "2017-05-05 10:00:00"}}}}}})));
    openPlacePageWithRows({groupRow(1)});
    emit m_window->placePage()->progressClicked(groupRow(1).value("orders").toList());
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->progressPage());
    QWidget *focus = QApplication::focusWidget();
    // The focus may lie on the page itself or on a widget inside it; either way the key passes
    // through the page.
    QVERIFY(focus == m_window->progressPage() || m_window->progressPage()->isAncestorOf(focus));
    // Sent to the widget with the focus, as a real key would be, so the test also covers how
    // Escape gets from there to the page.
    QTest::keyClick(focus, Qt::Key_Escape);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->placePage());
    QVERIFY(m_window->placePage()->isVisible());
    QVERIFY(button("btnPlace")->isChecked());
    focus = QApplication::focusWidget();
    QVERIFY(focus == m_window->placePage() || m_window->placePage()->isAncestorOf(focus));
}

void TestOrderMainWindow::saleWithMeasuringHidesArrange_data()
{
    QTest::addColumn<int>("measureState");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("not measured") << 0 << false;
    QTest::newRow("measuring arranged") << 1 << true;
}

void TestOrderMainWindow::saleWithMeasuringHidesArrange()
{
    QFETCH(int, measureState);
    QFETCH(bool, hidden);
    makeWindow();
    const QVariantMap sale{{"id", "3"}, {"name", "客户"}, {"phone", "1380"}, {"measure_state", measureState},
                           {"create_time", "2016-05-20 09:30:00"}, {"custom_orders", QVariantList()}};
    // The state travels in the map of the sale itself: with measure_state 1 the editor hides its
    // button for arranging a measurement.
    emit m_window->salePage()->tableViewSaleDoubleClicked(sale);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->saleEditorPage());
    QCOMPARE(m_window->titleLabel()->text(), QString("销售"));
    // isHidden() tells whether the button itself was hidden, whether or not the widgets around it
    // are showing.
    QCOMPARE(m_window->saleEditorPage()->findChild<QPushButton *>("btnMeasure")->isHidden(), hidden);
    QCOMPARE(m_window->returnPage(), m_window->salePage());
}

void TestOrderMainWindow::savedMeasureFormatsRebuildTheEditor()
{
    // The measure formats refer to these rows through related_fid, so the ids 1 to 3 in the two
    // statements have to agree.
    QVERIFY(exec("INSERT INTO new_format (id, name, label, is_default, priority) VALUES "
                 "(1, '宽度', 'W', 1, 1), (2, '高度', 'H', 1, 2), (3, '厚度', 'T', 1, 3)"));
    QVERIFY(exec("INSERT INTO measure_format (id, name, priority, related_fid) VALUES "
                 "(1, 'W', 1, 1), (2, 'H', 2, 2), (3, 'T', 3, 3)"));
    makeWindow();
    QCOMPARE(m_window->measureEditorPage()->measureFormats().size(), 3);
    // The slot is called by its name, so the argument has to match its signature; invokeMethod()
    // returns false otherwise, and QVERIFY reports it.
    QVERIFY(QMetaObject::invokeMethod(m_window, "onMeasureBtnClicked", Q_ARG(bool, false)));
    QCOMPARE(m_window->stackedWidget()->currentWidget(), m_window->measurePage());
    QVERIFY(button("btnMeasureFormat")->isVisible());
    m_service->onCommand("replace_order_measure_format", FakeMakerService::text("yes"));
    QTest::mouseClick(button("btnMeasureFormat"), Qt::LeftButton);
    // A guarded pointer, as the dialog may delete itself after it was answered.
    QPointer<OrderMeasureFormatDialog> dialog = m_window->findChild<OrderMeasureFormatDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // lay the nested panels out now, so the cells have their places
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    OrderMeasureFormatTableView *table = dialog->table();
    // Row 1 is H, the second by priority. Removing it leaves W and T, the names compared below.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 0));
    QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
    // The confirmed change replaces the editor by a new one. The guarded pointer turns null when
    // the old one is deleted, and only then is the new one asked for.
    QPointer<OrderMeasureOperationWgt> old = m_window->measureEditorPage();
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QTRY_VERIFY(old.isNull());
    OrderMeasureOperationWgt *editor = m_window->measureEditorPage();
    QStringList names;
    for (const QVariant &format : editor->measureFormats())
        names << format.toMap().value("name").toString();
    QCOMPARE(names, (QStringList{"W", "T"}));
    // the new editor keeps its slot and its connections
    QCOMPARE(m_window->stackedWidget()->indexOf(editor), int(OrderMainWindow::MeasureEditorPage));
    QCOMPARE(m_window->stackedWidget()->widget(OrderMainWindow::LocalOrderPage), m_window->localOrderPage());
    // Emitted to see that the window's handling leads to the new editor; the following signal
    // comes from the new editor itself and works only if it was connected again after the
    // exchange.
    emit m_window->measurePage()->tableViewMeasureDoubleClicked(QVariantMap{{"id", "4"}, {"name", "客户"}});
    QCOMPARE(m_window->stackedWidget()->currentWidget(), editor);
    QCOMPARE(m_window->titleLabel()->text(), QString("测量"));
    emit editor->btnPlace2FactoryClicked(QVariantMap{{"gid", "4"}});
    QCOMPARE(m_window->titleLabel()->text(), QString("下单"));
    QVERIFY(button("btnReturn")->isVisible());
    QVERIFY(button("btnExport")->isVisible());
    // Two steps deep here: measurements, editor, composer. btnReturn goes back by one step to the
    // editor, and from there the way back has to be the list of measurements again.
    QTest::mouseClick(button("btnReturn"), Qt::LeftButton);
    QCOMPARE(m_window->stackedWidget()->currentWidget(), editor);
    QCOMPARE(m_window->returnPage(), m_window->measurePage());
    QVERIFY(!button("btnExport")->isVisible());
}

void TestOrderMainWindow::measuredOrderIsPlacedThroughTheComposer()
{
    QVERIFY(exec("INSERT INTO new_format (id, name, label, is_default, priority) VALUES (1, '宽度', 'W', 1, 1)"));
    makeWindow();
    QVERIFY(QMetaObject::invokeMethod(m_window, "onMeasureBtnClicked", Q_ARG(bool, false)));
    OrderMeasureOperationWgt *editor = m_window->measureEditorPage();
    emit m_window->measurePage()->tableViewMeasureDoubleClicked(QVariantMap{{"id", "4"}, {"name", "客户"}});
    // A measured line as the editor hands it over. Its rule "宽度:800" names the format inserted
    // above.
    const QVariantMap line{{"id", "11"},       {"name", "木门"}, {"amount", "2"}, {"file_url", ""},
                           {"vip_price", 100}, {"other_price", 5}, {"ps", ""},  {"rules", "宽度:800"},
                           {"measure_format_attr", QVariantList{}}};
    emit editor->btnPlace2FactoryClicked(
            QVariantMap{{"name", "王先生"}, {"phone", "138"}, {"gid", "41"}, {"custom_orders", QVariantList{line}}});
    OrderPlaceOperationWgt *composer = m_window->composerPage();
    QCOMPARE(m_window->stackedWidget()->currentWidget(), composer);
    QCOMPARE(m_window->titleLabel()->text(), QString("下单"));
    QCOMPARE(composer->tableView()->itemModel()->rowCount(), 1);

    // Opening the pages may have asked the server already. After the clearing, the counts below
    // belong to the placing alone.
    m_service->clearRequests();
    m_service->onCommand("add_order", FakeMakerService::text("yes"));
    m_service->onCommand("load_order_group_count", FakeMakerService::text("0"));
    m_service->onCommand("load_new_order_group", FakeMakerService::json("[]"));
    QTest::mouseClick(composer->placeButton(), Qt::LeftButton);
    QTRY_COMPARE(m_window->stackedWidget()->currentWidget(), m_window->placePage());
    QCOMPARE(requestsOf("add_order").size(), 1);
    // The number is the gid 41 from the map given to the composer, not the id 4 of the measurement
    // that was opened before.
    QCOMPARE(requestsOf("add_order").first().queryValue("consumer_gid"), QString("41"));
    // the factory list is asked for again
    QTRY_COMPARE(requestsOf("load_order_group_count").size(), 1);
    QVERIFY(!m_window->titleLabel()->isVisible());
}

// --- group actions ----------------------------------------------------------------------

void TestOrderMainWindow::actionButtonsFollowTheAccount_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("factory");
    QTest::newRow("factory") << 0 << true;
    QTest::newRow("dealer") << 1 << false;
}

void TestOrderMainWindow::actionButtonsFollowTheAccount()
{
    QFETCH(int, userType);
    QFETCH(bool, factory);
    VSetting().setValue("user_type", userType);
    makeWindow();
    FakeDetailPage *detail = installDetailPage();
    // The page only announces what could be done; the window decides by the account whether a
    // button appears. The test emits the signals itself to see that decision alone.
    emit detail->showBtnQuote();
    emit detail->showBtnBatchDeliver();
    emit detail->showBtnReminderKnot();
    QCOMPARE(button("btnQuote")->isVisible(), factory);
    QCOMPARE(button("btnBatchDeliver")->isVisible(), factory);
    // Stays hidden for both accounts, even though the page has just asked for it.
    QVERIFY(!button("btnReminderKnot")->isVisible());
    emit detail->hideBtnQuote();
    QVERIFY(!button("btnQuote")->isVisible());

    // The dealer has no quote button to click, so the rest applies to the factory row alone.
    if (!factory)
        return;
    // quoting swaps the buttons and lets the page take prices; cancelling swaps back
    emit detail->showBtnQuote();
    QVERIFY(button("btnQuote")->isVisible());
    QTest::mouseClick(button("btnQuote"), Qt::LeftButton);
    QVERIFY(!button("btnQuote")->isVisible());
    QVERIFY(!button("btnBatchDeliver")->isVisible());
    QVERIFY(button("btnQuoteConfirm")->isVisible());
    QVERIFY(button("btnQuoteCancel")->isVisible());
    QCOMPARE(detail->calls, QStringList{"changePriceClickOffer"});
    QTest::mouseClick(button("btnQuoteCancel"), Qt::LeftButton);
    QVERIFY(!button("btnQuoteConfirm")->isVisible());
    QVERIFY(button("btnQuote")->isVisible());
    // The order matters: first the page works out its buttons again, then it leaves the state in
    // which prices are taken. The first entry is still from the click on btnQuote.
    QCOMPARE(detail->calls, (QStringList{"changePriceClickOffer", "dynamicShowBtnQuoteAndReminder",
                                         "dynamicShowBtnOperaAndProductAndDeliver", "changePriceNooffer"}));
}

void TestOrderMainWindow::cardQuoteSendsPricesAndReloads()
{
    makeWindow();
    openPlacePageWithRows({groupRow(1)});
    m_window->searchEdit()->setText(" 门店 ");
    m_service->onCommand("provide_price", FakeMakerService::yes());
    // Ids and prices belong together by position and have to arrive in the same order: "11,12"
    // with "100,200.5".
    emit m_window->checkoutPage()->QuotedClicked(5, {"11", "12"}, {"100", "200.5"});
    // One count came from opening the page, the second from the reload after the accepted quote.
    QTRY_COMPARE(requestsOf("load_order_group_count").size(), 2);
    const FakeMakerService::Request quote = requestsOf("provide_price").first();
    QCOMPARE(quote.method, QByteArray("POST"));
    QCOMPARE(quote.queryValue("gid"), QString("5"));
    QCOMPARE(quote.formValue("ids"), QString("11,12"));
    QCOMPARE(quote.formValue("price"), QString("100,200.5"));
    QCOMPARE(quote.cookie(), QByteArray("PHPSESSID=s53w"));
    bool ok = false;
    QCOMPARE(parse(requestsOf("load_order_group_count").last().formValue("data"), ok).toMap().value("keyword"),
             QVariant("门店"));

    // an answer other than "yes" reloads nothing
    m_service->onCommand("provide_price", FakeMakerService::text("no"));
    emit m_window->checkoutPage()->QuotedClicked(5, {"11"}, {"1"});
    // Waits for the second quote to arrive, then lets a round trip pass, so that a wrong reload
    // would have been recorded before the count is compared.
    QTRY_COMPARE(requestsOf("provide_price").size(), 2);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
    QCOMPARE(requestsOf("load_order_group_count").size(), 2);
}

void TestOrderMainWindow::quoteConfirmAsksWithTheTotal_data()
{
    QTest::addColumn<bool>("noOffer");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<qint64>("total");
    // Each question is recorded as title, a bar and the text, in the order they were asked.
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("sent");
    // totals in cents
    QTest::newRow("all offered") << false << true << Q_INT64_C(123450) << QStringList{"提示|总计:1234.5元,是否报价?"}
                                 << true;
    // 250000000 cents are 2500000元. The number has to be written out: six significant digits, the
    // default for a double in QString, would give 2.5e+06.
    QTest::newRow("large total") << false << true << Q_INT64_C(250000000) << QStringList{"提示|总计:2500000元,是否报价?"}
                                 << true;
    // 234567850 cents give 2345678.5, eight digits that must all be kept, without a closing zero.
    QTest::newRow("cents of millions") << false << true << Q_INT64_C(234567850)
                                       << QStringList{"提示|总计:2345678.5元,是否报价?"} << true;
    // 1000000001 cents give 10000000.01: the single cent must not be lost beside ten million.
    QTest::newRow("ten million and a cent") << false << true << Q_INT64_C(1000000001)
                                            << QStringList{"提示|总计:10000000.01元,是否报价?"} << true;
    // Two questions, first about the lines without a price and then about the total; both have to
    // be accepted before anything is sent.
    QTest::newRow("a line without offer") << true << true << Q_INT64_C(1000)
                                          << QStringList{"提示|有产品未设置价格,是否继续?", "提示|总计:10元,是否报价?"}
                                          << true;
    // The refusal of the first question ends it: the total is not asked about and no quote goes
    // out.
    QTest::newRow("declined") << true << false << Q_INT64_C(1000) << QStringList{"提示|有产品未设置价格,是否继续?"} << false;
}

void TestOrderMainWindow::quoteConfirmAsksWithTheTotal()
{
    QFETCH(bool, noOffer);
    QFETCH(bool, yes);
    QFETCH(qint64, total);
    QFETCH(QStringList, questions);
    QFETCH(bool, sent);
    makeWindow();
    FakeDetailPage *detail = installDetailPage();
    detail->gid = 8;
    detail->ids = QStringList{"81", "82"};
    detail->prices = QStringList{"1000", "234.5"};
    detail->noOffer = noOffer;
    detail->total = total;
    // Refused on purpose. The test is about the questions and the request that goes out, and a
    // refusal starts no reload.
    m_service->onCommand("provide_price", FakeMakerService::text("no"));
    // Has to exist before the slot is called, because the slot waits for the answers to its
    // questions and returns only after them.
    ConfirmAnswerer answerer(yes);
    QMetaObject::invokeMethod(m_window, "onBtnQuoteConfirmPressed");
    QCOMPARE(answerer.questions, questions);
    if (sent) {
        QTRY_COMPARE(requestsOf("provide_price").size(), 1);
        const FakeMakerService::Request quote = requestsOf("provide_price").first();
        QCOMPARE(quote.queryValue("gid"), QString("8"));
        QCOMPARE(quote.formValue("ids"), QString("81,82"));
        QCOMPARE(quote.formValue("price"), QString("1000,234.5"));
    } else {
        // The round trip gives a quote sent by mistake the time to be recorded before the count is
        // compared with 0.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
        QCOMPARE(requestsOf("provide_price").size(), 0);
    }
}

// A card of the checkout shows "已生产" or its price once the server has
// taken it, and nothing changes on a refusal.
void TestOrderMainWindow::checkoutCardsShowWhatTheServerTook_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("taken");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("refused") << QByteArray("no") << false;
}

void TestOrderMainWindow::checkoutCardsShowWhatTheServerTook()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, taken);
    makeWindow();
    m_service->onCommand("begin_production", FakeMakerService::text(answer));
    m_service->onCommand("provide_price", FakeMakerService::text(answer));
    // The group's two lines, neither produced nor quoted. The first one is produced and the second
    // one quoted, so each card must change only in its own part.
    m_service->onPath("/newOrder/getOrderGroupDetail/8",
                      FakeMakerService::json(R"({"data":[{"id":1,"gid":8,"count":1,"price":10,"status":0,"attrs":[]},)"
                                             R"({"id":2,"gid":8,"count":1,"price":20,"status":0,"attrs":[]}]})"));
    OrderCartOperationWgt *checkout = m_window->checkoutPage();
    checkout->loadOrderGroup(FROM_FACTORY_ORDER_PAGE,
                             QVariantMap{{"groupId", 8}, {"groupMap", QVariantMap{{"status", 1}, {"name", "李四"}}}});
    QTRY_COMPARE(checkout->table()->model()->rowCount(), 2);
    OrderTableViewItemWidget *first = checkout->table()->card(0);
    OrderTableViewItemWidget *second = checkout->table()->card(1);
    auto *produce = first->findChild<QPushButton *>("pushButtonProduce");
    auto *state = first->findChild<QLabel *>("labelProduceStatus");

    // click() needs no mouse position. This test does not make the checkout the current page, so
    // its cards need not be visible.
    produce->click();
    QTRY_COMPARE(requestsOf("begin_production").size(), 1);
    QCOMPARE(requestsOf("begin_production").first().formValue("ids"), QString("1"));
    emit checkout->QuotedClicked(8, {"2"}, {"66.5"});
    QTRY_COMPARE(requestsOf("provide_price").size(), 1);
    if (taken) {
        QTRY_COMPARE(state->text(), QString("已生产"));
        QTRY_COMPARE(second->findChild<QLineEdit *>("lineEditFactorPrice")->text(), QString("￥66.5"));
    } else {
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
        // The answer has been read by now; this delivers what it may have posted, so an unwanted
        // change would show in the labels below.
        QCoreApplication::processEvents();
        QCOMPARE(state->text(), QString());
        QCOMPARE(second->findChild<QLineEdit *>("lineEditFactorPrice")->text(), QString("未报价"));
    }
    // Empty for both answers: producing the first line must not mark the second.
    QCOMPARE(second->findChild<QLabel *>("labelProduceStatus")->text(), QString());
}

OrderCartOperationWgt *TestOrderMainWindow::openFactoryGroup(int gid, int first)
{
    m_service->onPath(QString("/newOrder/getOrderGroupDetail/%1").arg(gid),
                      FakeMakerService::json(QString(R"({"data":[{"id":%1,"gid":%2,"count":1,"price":10,"status":0,"attrs":[]},)"
                                                     R"({"id":%3,"gid":%2,"count":1,"price":20,"status":0,"attrs":[]}]})")
                                                     .arg(first).arg(gid).arg(first + 1).toUtf8()));
    OrderCartOperationWgt *checkout = m_window->checkoutPage();
    checkout->loadOrderGroup(FROM_FACTORY_ORDER_PAGE,
                             QVariantMap{{"groupId", gid}, {"groupMap", QVariantMap{{"status", 1}, {"name", "李四"}}}});
    // The cards have to be on the visible page, since the tests press their buttons with the
    // mouse.
    m_window->stackedWidget()->setCurrentWidget(checkout);
    // The row count alone would not do: when a second group is opened the checkout still shows the
    // two lines of the one before, and the wait would end at once. The id of the first card tells
    // that the new lines are there. The wait only warns when it fails, as the function returns a
    // value; the callers check the rows.
    if (!QTest::qWaitFor([checkout, first] {
            return checkout->table()->model()->rowCount() == 2
                    && checkout->table()->card(0)->lineMap().value("id").toInt() == first;
        }, 20000))
        qWarning("the group's lines did not show");
    return checkout;
}

void TestOrderMainWindow::quoteOnCard(OrderTableViewItemWidget *card, const QString &price)
{
    // The price field is disabled at first, and this press opens it for typing. The steps have to
    // come in this order, since keys sent to a disabled field do nothing.
    QTest::mouseClick(card->findChild<QPushButton *>("pushButton_factorePrice"), Qt::LeftButton);
    QTest::keyClicks(card->findChild<QLineEdit *>("lineEditFactorPrice"), price);
    QTest::mouseClick(card->findChild<QPushButton *>("pushButtonOK"), Qt::LeftButton);
}

OrderMessageBox *TestOrderMainWindow::quoteFailure() const
{
    // The box is looked for among all widgets of the application and told by its object name,
    // wherever its parent is. One that was closed but still exists is passed over, so null means
    // that no failure is showing.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *box = qobject_cast<OrderMessageBox *>(widget))
            if (box->objectName() == "quoteFailure" && box->isVisible())
                return box;
    return nullptr;
}

// A line's 报价 says what came of it: taken, refused in the server's words,
// or failed with its reason; a price not taken is offered again on its card.
void TestOrderMainWindow::cardQuoteSaysWhatCameOfIt_data()
{
    // The enumeration is kept as an int in the table and turned back in the test, so it need not
    // be known to Qt's meta types.
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("stopped"); // nothing listens where the quote goes
    // Empty stands for success, and the test takes its short way out then. Otherwise it is the
    // whole text of the message box.
    QTest::addColumn<QString>("said");
    QTest::newRow("taken") << int(FakeMakerService::Reply::Answer) << QByteArray("yes") << false << QString();
    QTest::newRow("refused") << int(FakeMakerService::Reply::Answer) << QByteArray("价格有误") << false
                             << QString("报价失败：价格有误");
    // The reason is taken out of the msg field, so the user reads the same kind of sentence as for
    // a plain text answer.
    QTest::newRow("refused in json") << int(FakeMakerService::Reply::Answer)
                                     << QByteArray(R"({"msg":"该订单已报价"})") << false
                                     << QString("报价失败：该订单已报价");
    // A page of markup is not a reason to show to the user; a general text about the server takes
    // its place.
    QTest::newRow("error page") << int(FakeMakerService::Reply::Answer) << QByteArray("<html>500</html>") << false
                                << QString("报价失败：服务器出错");
    QTest::newRow("connection closed") << int(FakeMakerService::Reply::Drop) << QByteArray() << false
                                       << QString("报价失败：连接中断");
    QTest::newRow("no answer") << int(FakeMakerService::Reply::Hang) << QByteArray() << false
                               << QString("报价失败：请求超时");
    QTest::newRow("service stopped") << int(FakeMakerService::Reply::Answer) << QByteArray("yes") << true
                                     << QString("报价失败：连接被拒绝");
}

void TestOrderMainWindow::cardQuoteSaysWhatCameOfIt()
{
    QFETCH(int, action);
    QFETCH(QByteArray, answer);
    QFETCH(bool, stopped);
    QFETCH(QString, said);
    // only the unanswered quote waits out the time limit: short enough to
    // keep the test quick
    if (FakeMakerService::Reply::Action(action) == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(2000);
    VSetting().setValue("user_type", 0);
    makeWindow();
    FakeMakerService::Reply reply = FakeMakerService::text(answer);
    reply.action = FakeMakerService::Reply::Action(action);
    m_service->onCommand("provide_price", reply);
    OrderCartOperationWgt *checkout = openFactoryGroup(8, 1);
    QCOMPARE(checkout->table()->model()->rowCount(), 2);
    OrderTableViewItemWidget *second = checkout->table()->card(1);
    auto *price = second->findChild<QLineEdit *>("lineEditFactorPrice");
    auto *ok = second->findChild<QPushButton *>("pushButtonOK");
    // Shared by all tests, so its address has to be put back whatever happens here.
    VNetwork *order = VNetwork::getInstance("order");
    const QString serviceUrl = m_service->url("/order.php?");
    // Also runs when a check fails and the function returns early. Without it the tests that
    // follow would send to a port where nobody listens.
    auto restart = qScopeGuard([order, serviceUrl] { order->setServerUrl(serviceUrl); });
    if (stopped)
        order->setServerUrl(QString("http://127.0.0.1:%1/order.php?").arg(FakeMakerService::closedPort()));
    quoteOnCard(second, "66.5");
    if (!stopped) {
        // (a closed connection may be tried again by the network layer itself)
        QTRY_VERIFY(!requestsOf("provide_price").isEmpty());
        const FakeMakerService::Request quote = requestsOf("provide_price").first();
        QCOMPARE(quote.queryValue("gid"), QString("8"));
        QCOMPARE(quote.formValue("ids"), QString("2"));
        QCOMPARE(quote.formValue("price"), QString("66.5"));
        QCOMPARE(quote.cookie(), QByteArray("PHPSESSID=s53w"));
    }

    // Success: the tip shows, the price gets its currency sign, and the card offers no way to
    // change it again.
    if (said.isEmpty()) {
        QTRY_VERIFY(tipShown(m_window->quoteTip(), "报价成功!"));
        QCOMPARE(price->text(), QString("￥66.5"));
        QVERIFY(!price->isEnabled());
        QVERIFY(!second->findChild<QPushButton *>("pushButton_factorePrice")->isVisible());
        QVERIFY(!quoteFailure());
        return;
    }
    QTRY_VERIFY(quoteFailure());
    QCOMPARE(quoteFailure()->textLabel()->text(), said);
    // There is no tip at all in this case, since the window makes it only for a quote that was
    // taken.
    QVERIFY(!m_window->quoteTip());
    // the typed price is offered again, to send or to change
    QVERIFY(price->isEnabled());
    // The price stands as it was typed, without the currency sign that marks an accepted one.
    QCOMPARE(price->text(), QString("66.5"));
    QVERIFY(ok->isVisible());
    QCOMPARE(checkout->table()->card(0)->findChild<QLineEdit *>("lineEditFactorPrice")->text(), QString("未报价"));
    // the service back: the same price goes again
    order->setServerUrl(serviceUrl);
    // Taken as a difference, because the number sent so far varies: none for the stopped service,
    // and possibly more than one for a closed connection.
    const int sent = requestsOf("provide_price").size();
    m_service->onCommand("provide_price", FakeMakerService::yes());
    // The same button again without typing, so the price sent must be the one the card kept after
    // the failure.
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_COMPARE(requestsOf("provide_price").size(), sent + 1);
    QCOMPARE(requestsOf("provide_price").last().formValue("price"), QString("66.5"));
    QTRY_COMPARE(price->text(), QString("￥66.5"));
    QVERIFY(tipShown(m_window->quoteTip(), "报价成功!"));
}

// A quote of 0 is taken as it is and cannot be changed: it is asked first.
void TestOrderMainWindow::zeroQuoteIsAskedFirst_data()
{
    // Kept as text, because it has to be sent the way it was typed: "0" is sent and shown as "0".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::newRow("0, yes") << "0" << true << true;
    // Zero is judged by value and not by its text, so 0.00 is asked about as well.
    QTest::newRow("0.00, no") << "0.00" << false << true;
    // The answer column is false here: had the question been asked, the refusal would have stopped
    // the quote and the test would wait in vain for the request.
    QTest::newRow("0.01 is not asked") << "0.01" << false << false;
}

void TestOrderMainWindow::zeroQuoteIsAskedFirst()
{
    QFETCH(QString, typed);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    VSetting().setValue("user_type", 0);
    makeWindow();
    m_service->onCommand("provide_price", FakeMakerService::yes());
    OrderCartOperationWgt *checkout = openFactoryGroup(8, 1);
    QCOMPARE(checkout->table()->model()->rowCount(), 2);
    OrderTableViewItemWidget *card = checkout->table()->card(0);
    auto *price = card->findChild<QLineEdit *>("lineEditFactorPrice");
    ConfirmAnswerer answerer(yes);
    quoteOnCard(card, typed);
    // The question is asked within the press on the button, so the record is complete as soon as
    // quoteOnCard() returns.
    QCOMPARE(answerer.questions, asked ? QStringList{"提示|报价为0元,是否确定报价?"} : QStringList());
    if (yes || !asked) {
        QTRY_COMPARE(requestsOf("provide_price").size(), 1);
        QCOMPARE(requestsOf("provide_price").first().formValue("price"), typed);
        QTRY_COMPARE(price->text(), "￥" + typed);
        return;
    }
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
    QCOMPARE(requestsOf("provide_price").size(), 0);
    // declined: the price is there to be changed
    QVERIFY(price->isEnabled());
    // After the refusal the field still holds what was typed, without a currency sign, and the
    // confirm button stays for another try.
    QCOMPARE(price->text(), typed);
    QVERIFY(card->findChild<QPushButton *>("pushButtonOK")->isVisible());
}

// While a line's quote is out its card offers nothing to press again; an
// answer that comes after another group was opened leaves that group alone.
void TestOrderMainWindow::heldQuoteTakesNoSecondPressAndItsLateAnswerKeepsToItsLine()
{
    VSetting().setValue("user_type", 0);
    makeWindow();
    // The answer is a refusal, because that one would bring the price back for editing; on the
    // wrong card this would be easy to see.
    FakeMakerService::Reply held = FakeMakerService::text("价格有误");
    held.held = true;
    m_service->onCommand("provide_price", held);
    OrderCartOperationWgt *checkout = openFactoryGroup(8, 1);
    QCOMPARE(checkout->table()->model()->rowCount(), 2);
    // The card may be deleted when another group is opened, hence the guarded pointer.
    QPointer<OrderTableViewItemWidget> card = checkout->table()->card(1);
    quoteOnCard(card, "66.5");
    // The quote has reached the server and waits there. From here until releaseAt() the card is in
    // its waiting state.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(card->quoteWaiting());
    for (const char *name : {"pushButton_factorePrice", "pushButtonOK", "pushButtonCancel"})
        QVERIFY2(!card->findChild<QPushButton *>(name)->isVisible(), name);
    QVERIFY(!card->findChild<QLineEdit *>("lineEditFactorPrice")->isEnabled());
    // Passes while the quote is still held, so a second quote sent meanwhile would have been
    // recorded by the time of the count.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
    QCOMPARE(requestsOf("provide_price").size(), 1);

    // another group now, with lines 3 and 4
    openFactoryGroup(9, 3);
    QCOMPARE(checkout->table()->card(0)->lineMap().value("id").toInt(), 3);
    QVERIFY(m_service->releaseAt(0));
    QTRY_VERIFY(quoteFailure());
    QCOMPARE(quoteFailure()->textLabel()->text(), QString("报价失败：价格有误"));
    // Both lines of the new group have to look untouched: no price, the field closed and no button
    // to confirm.
    for (int row = 0; row < 2; ++row) {
        OrderTableViewItemWidget *shown = checkout->table()->card(row);
        QCOMPARE(shown->findChild<QLineEdit *>("lineEditFactorPrice")->text(), QString("未报价"));
        QVERIFY(!shown->findChild<QLineEdit *>("lineEditFactorPrice")->isEnabled());
        QVERIFY(!shown->findChild<QPushButton *>("pushButtonOK")->isVisible());
    }
    QCOMPARE(requestsOf("provide_price").size(), 1);
}

void TestOrderMainWindow::produceShowsTipAndRefreshes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("done");
    QTest::newRow("yes") << QByteArray("yes") << true;
    QTest::newRow("no") << QByteArray("no") << false;
    QTest::newRow("error text") << QByteArray("error: 1") << false;
}

void TestOrderMainWindow::produceShowsTipAndRefreshes()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, done);
    makeWindow();
    openPlacePageWithRows({groupRow(1)});
    // Put into the field without a search, to see what the reload makes of it.
    m_window->searchEdit()->setText("搜");
    m_service->onCommand("begin_production", FakeMakerService::text(answer));
    const int pages = requestsOf("load_new_order_group").size();
    emit m_window->checkoutPage()->productClicked(61);
    QTRY_COMPARE(requestsOf("begin_production").size(), 1);
    QCOMPARE(requestsOf("begin_production").first().formValue("ids"), QString("61"));
    if (done) {
        QTRY_VERIFY(tipShown(m_window->productionTip(), "生产成功!"));
        QTRY_COMPARE(requestsOf("load_new_order_group").size(), pages + 1);
        bool ok = false;
        // This reload goes out with an empty keyword although the field holds text, unlike the one
        // after a quote, which takes the text from the field.
        QCOMPARE(parse(requestsOf("load_new_order_group").last().formValue("data"), ok).toMap().value("keyword"),
                 QVariant(""));
    } else {
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
        QCOMPARE(requestsOf("load_new_order_group").size(), pages);
        QVERIFY(!m_window->productionTip());
    }

    // the batch takes the detail page's selection; an empty one sends nothing
    FakeDetailPage *detail = installDetailPage();
    // Nothing is selected yet. The next call has a selection, and the count of 2 below is made up
    // of the single card and this second batch; a request from the empty one would make it 3.
    QMetaObject::invokeMethod(m_window, "onBtnBatchProductPressed");
    detail->selected = QStringList{"62", "63"};
    QMetaObject::invokeMethod(m_window, "onBtnBatchProductPressed");
    QTRY_COMPARE(requestsOf("begin_production").size(), 2);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
    QCOMPARE(requestsOf("begin_production").size(), 2);
    QCOMPARE(requestsOf("begin_production").last().formValue("ids"), QString("62,63"));
}

void TestOrderMainWindow::deliveryCarriesTheLogisticsWhole()
{
    makeWindow();
    openPlacePageWithRows({groupRow(1)});
    // The first answer is held, so that the test can look at the moment between the two commands:
    // the logistics may follow only after the delivery was accepted.
    FakeMakerService::Reply begin = FakeMakerService::yes();
    begin.held = true;
    m_service->onCommand("begin_deliver", begin);
    m_service->onCommand("update_logistics", FakeMakerService::yes());
    emit m_window->checkoutPage()->deliverClicked(9);
    // The order is remembered while the dialog is open, so that sending knows it is for this one
    // and not for the selection on the detail page.
    QCOMPARE(m_window->deliveringOrderId(), 9);
    auto *dialog = m_window->findChild<OrderPlaceMaterialDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    settle();
    // Contains an ampersand, a plus, a percent sign and a line break, which have a meaning of
    // their own in a form body. Badly encoded, the text would arrive cut or changed.
    const QString text = "顺丰 & 德邦\n单号 SF+100%";
    dialog->materialEdit()->setPlainText(text);
    QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().formValue("ids"), QString("9"));
    // nothing about the logistics before begin_deliver said yes
    QCOMPARE(requestsOf("update_logistics").size(), 0);
    // Counted while the delivery is still held, so the reload waited for below belongs to its end.
    const int pages = requestsOf("load_new_order_group").size();
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(requestsOf("update_logistics").size(), 1);
    const FakeMakerService::Request logistics = requestsOf("update_logistics").first();
    QCOMPARE(logistics.formValue("ids"), QString("9"));
    QCOMPARE(logistics.formValue("logistics"), text);
    QTRY_VERIFY(tipShown(m_window->deliveryTip(), "发货成功!"));
    QTRY_COMPARE(requestsOf("load_new_order_group").size(), pages + 1);
    // -1 means that no single order is being delivered. Left at 9, the batch below would go out
    // for that order again.
    QCOMPARE(m_window->deliveringOrderId(), -1);

    // a later batch delivery goes to the selection
    FakeDetailPage *detail = installDetailPage();
    detail->selected = QStringList{"3", "4"};
    // Replaces the held answer, so that the batch runs through without a release.
    m_service->onCommand("begin_deliver", FakeMakerService::yes());
    QMetaObject::invokeMethod(m_window, "onBtnBatchDeliverPressed");
    dialog = m_window->findChild<OrderPlaceMaterialDialog *>();
    QVERIFY(dialog);
    settle();
    QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(requestsOf("update_logistics").size(), 2);
    QCOMPARE(requestsOf("begin_deliver").last().formValue("ids"), QString("3,4"));
    QCOMPARE(requestsOf("update_logistics").last().formValue("ids"), QString("3,4"));
    // Nothing was typed this time. The command is sent all the same, with an empty text.
    QCOMPARE(requestsOf("update_logistics").last().formValue("logistics"), QString());
}

void TestOrderMainWindow::cancelledDeliveryLeavesTheSelection()
{
    makeWindow();
    FakeDetailPage *detail = installDetailPage();
    detail->selected = QStringList{"5", "6"};
    m_service->onCommand("begin_deliver", FakeMakerService::text("no"));
    emit m_window->checkoutPage()->deliverClicked(9);
    QPointer<OrderPlaceMaterialDialog> dialog = m_window->findChild<OrderPlaceMaterialDialog *>();
    QVERIFY(dialog);
    settle();
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // The dialog deletes itself some time after the cancelling. The wait makes sure that the
    // lookup below finds the new dialog and not this one.
    QTRY_VERIFY(dialog.isNull());
    // Cancelling has to forget order 9 too; otherwise the batch would deliver it in place of 5 and
    // 6.
    QCOMPARE(m_window->deliveringOrderId(), -1);

    QMetaObject::invokeMethod(m_window, "onBtnBatchDeliverPressed");
    dialog = m_window->findChild<OrderPlaceMaterialDialog *>();
    QVERIFY(dialog);
    settle();
    QTest::mouseClick(dialog->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(requestsOf("begin_deliver").size(), 1);
    QCOMPARE(requestsOf("begin_deliver").first().formValue("ids"), QString("5,6"));
    // "no" to begin_deliver: no logistics
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("order")));
    QCOMPARE(requestsOf("update_logistics").size(), 0);
}

void TestOrderMainWindow::deletingLocalGroups_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("done");
    QTest::newRow("msg yes") << json(QVariantMap{{"msg", "yes"}}) << true;
    QTest::newRow("msg no") << json(QVariantMap{{"msg", "no"}}) << false;
    // The bare word, which the commands of the other endpoint answer with, is no success here: the
    // answer has to be JSON with msg "yes".
    QTest::newRow("not json") << QByteArray("yes") << false;
}

void TestOrderMainWindow::deletingLocalGroups()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, done);
    makeWindow();
    openLocalPageWithRows({localGroup(1), localGroup(2), localGroup(3)});
    m_service->onPath("/newOrder/deleteOrderGroups/", FakeMakerService::json(answer));

    // nothing checked: nothing asked, nothing sent
    ConfirmAnswerer answerer(true);
    // The answerer stands ready, so a question asked by mistake would be recorded rather than hold
    // up the test.
    QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
    QVERIFY(answerer.questions.isEmpty());

    LocalOrderMainTableView *table = m_window->localOrderPage()->table();
    // A click on column 0 ticks the row. Rows 0 and 2 give the keys "1" and "3", in the order of
    // the rows, and the path ends in "1,3".
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 2, 0));
    QCOMPARE(m_window->localOrderPage()->selectPrimaryKeys(), (QStringList{"1", "3"}));
    const int loads = requestsTo("getLocalOrderList").size();
    QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
    QCOMPARE(answerer.questions, QStringList{"提示|是否删除选中项?"});
    QTRY_COMPARE(requestsTo("deleteOrderGroups").size(), 1);
    QCOMPARE(requestsTo("deleteOrderGroups").first().path, QString("/newOrder/deleteOrderGroups/1,3"));
    if (done) {
        QTRY_VERIFY(tipShown(m_window->deletionTip(), "删除成功!"));
        QTRY_VERIFY(requestsTo("getLocalOrderList").size() > loads);
    } else {
        // After the refusal the list must stay as it is: the round trip leaves time for a reload
        // to be noticed before the counts are compared.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
        QCOMPARE(requestsTo("getLocalOrderList").size(), loads);
        QVERIFY(!m_window->deletionTip());
    }
}

void TestOrderMainWindow::deletingFactoryGroups()
{
    makeWindow();
    openPlacePageWithRows({groupRow(1), groupRow(2), groupRow(3)});
    m_service->onCommand("delete_order_group", FakeMakerService::yes());
    OrderPlaceMainTableView *table = m_window->placePage()->tableview();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 2, 0));

    // a "no" to the question sends nothing
    {
        // In a block of its own, so that this answerer is gone before the one that says yes is
        // made and the two do not answer the same question.
        ConfirmAnswerer answerer(false);
        QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
        QCOMPARE(answerer.questions, QStringList{"提示|是否删除选中项?"});
    }
    ConfirmAnswerer answerer(true);
    QTest::mouseClick(button("btnDelete"), Qt::LeftButton);
    // Exactly one, although the button was pressed twice: the declined press has sent nothing.
    QTRY_COMPARE(requestsOf("delete_order_group").size(), 1);
    QCOMPARE(requestsOf("delete_order_group").first().queryValue("idStr"), QString("2,3"));
    QTRY_VERIFY(tipShown(m_window->deletionTip(), "删除成功!"));
    // The list starts again with its count, as the number of groups has changed. The first of the
    // two came from opening the page.
    QTRY_COMPARE(requestsOf("load_order_group_count").size(), 2);
}

// The window's own sends: the button is off from the press to the answer,
// so a second press while the answer is held sends nothing; it comes back
// with the answer.
void TestOrderMainWindow::aSecondPressWhileHeldSendsNothing_data()
{
    // The button to press, a piece of the request's address by which its sends are counted, and
    // the endpoint over which the round trip goes.
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("endpoint");
    QTest::newRow("quote confirm") << "btnQuoteConfirm" << "cmd=provide_price" << "order";
    QTest::newRow("batch production") << "btnBatchProduct" << "cmd=begin_production" << "order";
    QTest::newRow("factory groups deleted") << "btnDelete" << "cmd=delete_order_group" << "order";
    QTest::newRow("local groups deleted") << "btnDelete" << "/newOrder/deleteOrderGroups/" << "newOrder";
}

void TestOrderMainWindow::aSecondPressWhileHeldSendsNothing()
{
    QFETCH(QString, pressed);
    QFETCH(QString, target);
    QFETCH(QString, endpoint);
    makeWindow();
    // Deleting needs a ticked row in the list the button works on; the same button serves the
    // local and the factory list. The other two take their data from the detail page.
    if (pressed == "btnDelete") {
        QAbstractItemView *table = nullptr;
        if (endpoint == "newOrder") {
            openLocalPageWithRows({localGroup(1), localGroup(2)});
            table = m_window->localOrderPage()->table();
        } else {
            openPlacePageWithRows({groupRow(1), groupRow(2)});
            table = m_window->placePage()->tableview();
        }
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 1, 0));
    } else {
        FakeDetailPage *detail = installDetailPage();
        detail->gid = 8;
        detail->ids = QStringList{"81"};
        detail->prices = QStringList{"10"};
        detail->total = 10;
        detail->selected = QStringList{"81"};
        // Brings the two buttons up without going through the quoting first; a hidden button could
        // not be pressed.
        emit detail->showBtnQuoteConfirm();
        emit detail->showBtnBatchProduct();
    }
    // Counts on the raw address, as one of the rows is told by its path and the others by a
    // command in the query.
    const auto sent = [this, target] {
        int count = 0;
        for (const FakeMakerService::Request &request : m_service->requests())
            count += request.rawTarget.contains(target.toUtf8()) ? 1 : 0;
        return count;
    };
    // Set only now, after the lists were loaded. Requests it returns false for are left to the
    // other replies. The refusal keeps the window from reloading, so the button's state is all
    // that changes.
    m_service->onRequest([target](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (!request.rawTarget.contains(target.toUtf8()))
            return false;
        reply = FakeMakerService::json(json(QVariantMap{{"msg", "no"}}));
        reply.held = true;
        return true;
    });
    ConfirmAnswerer answerer(true);
    QPushButton *control = button(pressed.toLatin1().constData());
    QVERIFY(control->isVisible());
    QTest::mouseClick(control, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // Not each action asks a question, so the number after the first press is taken as it is and
    // must not grow with the second.
    const int asked = answerer.questions.size();
    QVERIFY(!control->isEnabled());

    // The button is disabled, so this press must neither ask nor send.
    QTest::mouseClick(control, Qt::LeftButton);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance(endpoint)));
    QCOMPARE(sent(), 1);
    QCOMPARE(answerer.questions.size(), asked);

    // the answer gives the button back, and a new press sends again
    QVERIFY(m_service->releaseAt(0));
    QTRY_VERIFY(control->isEnabled());
    QTest::mouseClick(control, Qt::LeftButton);
    // This answer is held as well and is not waited for; cleanup() lets it go.
    QTRY_COMPARE(sent(), 2);
}

void TestOrderMainWindow::formatPosts_data()
{
    QTest::addColumn<QByteArray>("allAnswer");
    QTest::addColumn<QByteArray>("fixAnswer");
    // Names the command that gets no proper answer, and is empty when both are answered. The
    // answer column of that command is left blank, as it is not used.
    QTest::addColumn<QString>("hanging");
    QTest::addColumn<QString>("shown");
    // How many of the two posts go out: 1 when the first was not accepted.
    QTest::addColumn<int>("posts");
    QTest::newRow("both yes") << QByteArray("yes") << QByteArray("yes") << QString() << QString("保存成功") << 2;
    QTest::newRow("second no") << QByteArray("yes") << QByteArray("no") << QString() << QString("保存失败!") << 2;
    // a refused whole list stops there: no fixed formats for a list the server does not hold
    QTest::newRow("first error") << QByteArray("error") << QByteArray("yes") << QString() << QString("保存失败!") << 1;
    QTest::newRow("first no") << QByteArray("no") << QByteArray("yes") << QString() << QString("保存失败!") << 1;
    QTest::newRow("first no answer in time") << QByteArray() << QByteArray("yes") << QString("reset_all_formats")
                                             << QString("保存失败!") << 1;
    QTest::newRow("no answer in time") << QByteArray("yes") << QByteArray() << QString("reset_fix_formats")
                                       << QString("保存失败!") << 2;
}

void TestOrderMainWindow::formatPosts()
{
    QFETCH(QByteArray, allAnswer);
    QFETCH(QByteArray, fixAnswer);
    QFETCH(QString, hanging);
    QFETCH(QString, shown);
    QFETCH(int, posts);
    makeWindow();
    FakeMakerService::Reply all = FakeMakerService::text(allAnswer);
    FakeMakerService::Reply fix = FakeMakerService::text(fixAnswer);
    // A service that never answers: held until the save waits for it, then
    // its connection ends inside the answer (a connection closed before any
    // answer has its post sent again), however slow the machine; the other
    // post is answered whenever it comes.
    QObject silentScope;
    // Registered anew before each of the two saves. The local scope object ties the callback to
    // this function, so none is left over for a later test.
    const auto closeWhenHeld = [&] {
        if (!hanging.isEmpty())
            m_service->whenHeld(hanging, &silentScope, [this, hanging] { m_service->release(hanging); });
    };
    if (!hanging.isEmpty()) {
        // Changed before the replies are handed to the server below. The body would be a success
        // if it arrived; as the connection is cut at its start, the save has to fail all the same.
        FakeMakerService::Reply &silent = hanging == "reset_all_formats" ? all : fix;
        silent.held = true;
        silent.body = "yes";
        silent.action = FakeMakerService::Reply::Cut;
        silent.cutAfter = 0;
    }
    closeWhenHeld();
    m_service->onCommand("reset_all_formats", all);
    m_service->onCommand("reset_fix_formats", fix);
    m_service->onCommand("load_default_order_format",
                         FakeMakerService::json(json(QVariantList{QVariantMap{{"id", 2}, {"name", "固定"}}})));
    // The formats come as a map with the id as the key. Name and field contain &, = and +, which
    // have to survive the way to the server and back.
    m_service->onCommand("load_formats", FakeMakerService::json(json(QVariantMap{
            {"1", QVariantMap{{"name", "宽&高"}, {"fields", QVariantList{QVariantMap{{"id", 3}, {"name", "a=b+c"}}}}}}})));
    openPlacePageWithRows({groupRow(1)});
    QVERIFY(button("btnFormat")->isVisible());
    int editors = 0;
    // Started before the click, which returns only after the editor was answered and the posts are
    // done.
    answerFormatEditor(m_window, "btnConfirm", &editors);
    QTest::mouseClick(button("btnFormat"), Qt::LeftButton);
    QCOMPARE(editors, 1);
    QCOMPARE(m_window->formatsTip()->text(), shown);
    QVERIFY(m_window->formatsTip()->isVisible());

    // what the editor showed, as the server takes it back
    const QVariantList allFormats{QVariantMap{
            {"id", 1}, {"name", "宽&高"}, {"priority", 1},
            {"fields", QVariantList{QVariantMap{{"id", 3}, {"name", "a=b+c"}, {"options", QVariantList()},
                                                {"detail_id", 0}, {"priority", 1}}}}}};
    const QVariantList fixed{QVariantMap{{"id", 2}, {"name", "固定"}, {"options", QVariantList()}, {"detail_id", 0},
                                         {"priority", 1}}};
    // The two lists are joined in this order whatever the order of arrival, so index 0 is the
    // whole list and index 1 the other one.
    const QList<FakeMakerService::Request> requests = requestsOf("reset_all_formats") + requestsOf("reset_fix_formats");
    QCOMPARE(requests.size(), posts);
    QCOMPARE(requests.at(0).path, QString("/order.php"));
    QCOMPARE(requests.at(0).command(), QString("reset_all_formats"));
    QCOMPARE(requests.at(0).cookie(), QByteArray("PHPSESSID=s53w"));
    // The key "1" has become the field id, and what the server had left out is filled in: priority
    // 1, no options, detail_id 0. A single item gets priority 1 by its place.
    QCOMPARE(requests.at(0).formValue("data").toUtf8(), json(allFormats));
    if (posts > 1) {
        QCOMPARE(requests.at(1).command(), QString("reset_fix_formats"));
        QCOMPARE(requests.at(1).formValue("data").toUtf8(), json(fixed));
    }

    // saved again straight from the editor's lists: the same posts, and the
    // result the tip showed
    m_service->clearRequests();
    // Hidden so that the check below can only be met by a tip that the second save brings up.
    m_window->formatsTip()->hide();
    closeWhenHeld();
    // Returns when the posts are over, with true only if both were accepted. The lists are those
    // the editor still holds after it was closed.
    QCOMPARE(m_window->saveFormats(m_window->formatDialog()->allFormats(), m_window->formatDialog()->fixFormats()),
             shown == "保存成功");
    QCOMPARE(m_window->formatsTip()->text(), shown);
    QVERIFY(m_window->formatsTip()->isVisible());
    const QList<FakeMakerService::Request> again = requestsOf("reset_all_formats") + requestsOf("reset_fix_formats");
    QCOMPARE(again.size(), posts);
    QCOMPARE(again.at(0).formValue("data").toUtf8(), json(allFormats));
    if (posts > 1)
        QCOMPARE(again.at(1).formValue("data").toUtf8(), json(fixed));
}

// The editor is made once and kept; a failed load opens nothing, a
// cancelled editor posts nothing.
void TestOrderMainWindow::formatEditorIsMadeOnce()
{
    makeWindow();
    openPlacePageWithRows({groupRow(1)});
    m_service->onCommand("load_default_order_format", FakeMakerService::json("[]"));
    // An empty text is not a list of formats, so this load fails, while "{}" below is a valid
    // answer without formats.
    m_service->onCommand("load_formats", FakeMakerService::text(""));
    int editors = 0;
    answerFormatEditor(m_window, "btnCancel", &editors);
    QTest::mouseClick(button("btnFormat"), Qt::LeftButton);
    QPointer<DlgFormat> editor = m_window->formatDialog();
    QVERIFY(editor);
    // the window stands alone here: the editor lies inside it
    QCOMPARE(editor->parentWidget(), static_cast<QWidget *>(m_window));
    // The editor exists by now but was not shown: the failed load kept it closed.
    QCOMPARE(editors, 0);
    QVERIFY(!m_window->formatsTip()->isVisible());

    m_service->onCommand("load_formats", FakeMakerService::json("{}"));
    QTest::mouseClick(button("btnFormat"), Qt::LeftButton);
    QCOMPARE(editors, 1);
    QCOMPARE(m_window->formatDialog(), editor.data());
    QVERIFY(!m_window->formatsTip()->isVisible());
    // Asked once for two clicks, while the other formats are asked for at each click. So the
    // editor and its first load are kept, and only the second list is renewed.
    QCOMPARE(requestsOf("load_default_order_format").size(), 1);
    QCOMPARE(requestsOf("load_formats").size(), 2);
    QVERIFY(requestsOf("reset_all_formats").isEmpty());
    QVERIFY(requestsOf("reset_fix_formats").isEmpty());

    delete m_window;
    m_window = nullptr;
    // The editor lies inside the window, so it is deleted together with it and is gone at once.
    QVERIFY(editor.isNull());
}

// Inside the program the window sits three levels down: the editor goes to
// that ancestor, and away with the window.
void TestOrderMainWindow::formatEditorCoversTheThirdAncestor()
{
    m_service->onCommand("load_default_order_format", FakeMakerService::json("[]"));
    m_service->onCommand("load_formats", FakeMakerService::json("{}"));
    // On the stack, so its destructor would delete the window below it while m_window still
    // pointed there, and cleanup() would delete it again.
    QWidget top;
    auto *middle = new QWidget(&top);
    auto *inner = new QWidget(middle);
    // The ancestors are inner, middle and top, in this order, so top is the third. The window is
    // set up by hand because makeWindow() makes one without a parent.
    m_window = new OrderMainWindow(inner);
    // the window goes before its ancestors, also when a check fails
    const auto dropWindow = qScopeGuard([this] {
        delete m_window;
        m_window = nullptr;
    });
    top.resize(1900, 1100);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    openPlacePageWithRows({groupRow(1)});
    int editors = 0;
    // Watches from top, since the editor is not a child of the window here and would not be found
    // below it.
    answerFormatEditor(&top, "btnClose", &editors);
    QTest::mouseClick(button("btnFormat"), Qt::LeftButton);
    QCOMPARE(editors, 1);
    QPointer<DlgFormat> editor = m_window->formatDialog();
    QCOMPARE(editor->parentWidget(), &top);
    // The editor belongs to top and does not go with its parent this time, so the window has to
    // see to its deletion.
    delete m_window;
    m_window = nullptr;
    // from the event loop, so that a message inside it ends first
    QTRY_VERIFY(editor.isNull());
}

void TestOrderMainWindow::exportWritesTheDetailTable()
{
    makeWindow();
    openPlacePageWithRows({groupRow(1, "李四"), groupRow(2, "张三")});
    OrderPlaceMainTableView *groups = m_window->placePage()->tableview();
    // The press chooses the group whose dealer goes into the last column of the sheet. Row 1 is
    // the one with 张三.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(groups, 1, 1));
    QCOMPARE(groups->pressedRow(), 1);

    FakeDetailPage *detail = installDetailPage();
    OrderCommonTableView *table = detail->table;
    // The first two columns, one without a caption and the picture, and the last one with the
    // actions do not appear in the sheet, so 名称 comes to stand in column A.
    QVariantList headers{QVariantMap(), QVariantMap{{"display", "图片"}}};
    for (const char *caption : {"名称", "数量", "单价", "操作"})
        headers << QVariantMap{{"display", QString::fromUtf8(caption)}};
    table->setHeaderItems(headers);
    // Both lists go by row. The rules are pairs "name:value" divided by semicolons; the second
    // line also has parts that are no such pair, "坏" and "a:b:c", which have to be left out. The
    // attributes give text and value, and the first line has none.
    table->loadData(QVariantMap{
            {"rules", QVariantList{"颜色:白;尺寸:2000", "尺寸:1800;把手:银;坏;a:b:c"}},
            {"attr", QVariantList{QVariantMap(),
                                  QVariantMap{{"7", QVariantMap{{"text", "材质"}, {"value", "橡木"}}}}}}});
    const QList<QStringList> rows{{"", "", "衣柜", "2", "300", "生产"}, {"", "", "书柜", "1", "500", "发货"}};
    for (const QStringList &row : rows) {
        QList<QStandardItem *> items;
        for (const QString &text : row)
            items << new QStandardItem(text);
        table->itemModel()->appendRow(items);
    }

    QMetaObject::invokeMethod(m_window, "onPrintPressed");
    const QString path = m_window->lastExportPath();
    QVERIFY(!path.isEmpty());
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(QFileInfo(path).dir().absolutePath(), QDir(Fendal::VPaths::dataDir() + "/excel").absolutePath());
    // The name is the time to the second, with a number behind it if that name is taken.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d(-\\d+)?\\.xlsx$")
                     .match(QFileInfo(path).fileName())
                     .hasMatch(),
             qPrintable(path));

    const QMap<QString, QString> cells = readCells(path);
    // The names from the rules become columns after the fixed ones: 尺寸 and 颜色 from the first line,
    // 把手 added by the second, then 材质 from the attributes and the dealer last. A line without such
    // a value leaves its cell out, as F2 and E3.
    const QMap<QString, QString> expected{
            {"A1", "名称"}, {"B1", "数量"}, {"C1", "单价"}, {"D1", "尺寸"}, {"E1", "颜色"}, {"F1", "把手"},
            {"G1", "材质"}, {"H1", "下单人"},
            {"A2", "衣柜"}, {"B2", "2"}, {"C2", "300"}, {"D2", "2000"}, {"E2", "白"}, {"H2", "张三"},
            {"A3", "书柜"}, {"B3", "1"}, {"C3", "500"}, {"D3", "1800"}, {"F3", "银"}, {"G3", "橡木"}, {"H3", "张三"}};
    QCOMPARE(cells, expected);
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(QDir(m_opened.first().toLocalFile()).absolutePath(), QFileInfo(path).dir().absolutePath());

    // an export in the same second keeps the first
    QMetaObject::invokeMethod(m_window, "onPrintPressed");
    // Two exports may fall into the same second, so the second must take another name and leave
    // the first file alone.
    QVERIFY(m_window->lastExportPath() != path);
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(QFileInfo::exists(m_window->lastExportPath()));
}

void TestOrderMainWindow::exportWithoutPressedGroup()
{
    makeWindow();
    FakeDetailPage *detail = installDetailPage();
    OrderCommonTableView *table = detail->table;
    // The smallest table that still has the columns to be dropped, two in front and one behind, so
    // a single caption is left.
    table->setHeaderItems({QVariantMap(), QVariantMap(), QVariantMap{{"display", "名称"}}, QVariantMap()});
    table->itemModel()->appendRow({new QStandardItem, new QStandardItem, new QStandardItem("衣柜"), new QStandardItem});
    QMetaObject::invokeMethod(m_window, "onPrintPressed");
    QVERIFY(QFileInfo::exists(m_window->lastExportPath()));
    const QMap<QString, QString> cells = readCells(m_window->lastExportPath());
    // No group was pressed, so there is no dealer to write: the caption 下单人 stays in B1 and the
    // cell B2 is not there.
    QCOMPARE(cells, (QMap<QString, QString>{{"A1", "名称"}, {"B1", "下单人"}, {"A2", "衣柜"}}));
}

// 导出EXCEL over the composer writes the composer's lines as they show, and
// says where the sheet went.
void TestOrderMainWindow::composerExportsTheLinesItShows()
{
    // Three formats, which become the columns in the order of their priority. Only 宽度 has a label,
    // so a rule can name it in two ways.
    QVERIFY(exec("INSERT INTO new_format (id, name, label, is_default, priority) VALUES (1, '品名', '', 1, 1)"));
    QVERIFY(exec("INSERT INTO new_format (id, name, label, is_default, priority) VALUES (2, '宽度', 'W', 1, 2)"));
    QVERIFY(exec("INSERT INTO new_format (id, name, label, is_default, priority) VALUES (3, '高度', '', 1, 3)"));
    makeWindow();
    QVERIFY(QMetaObject::invokeMethod(m_window, "onMeasureBtnClicked", Q_ARG(bool, false)));
    OrderMeasureOperationWgt *editor = m_window->measureEditorPage();
    emit m_window->measurePage()->tableViewMeasureDoubleClicked(QVariantMap{{"id", "4"}, {"name", "客户"}});
    // Only the id, the name and the rules differ between the lines.
    const auto line = [](const QString &id, const QString &name, const QString &rules) {
        return QVariantMap{{"id", id},          {"name", name},       {"amount", "1"}, {"file_url", ""},
                           {"vip_price", 100},  {"other_price", 0},   {"ps", ""},      {"rules", rules},
                           {"measure_format_attr", QVariantList{}}};
    };
    emit editor->btnPlace2FactoryClicked(QVariantMap{
            {"name", "王先生"}, {"phone", "138"}, {"gid", "41"},
            {"custom_orders", QVariantList{line("11", "实木门 A01", "W:800;高度:2000;加急:是"),
                                           line("12", "复合门 B02", "宽度:900")}}});
    OrderPlaceOperationWgt *composer = m_window->composerPage();
    QCOMPARE(m_window->stackedWidget()->currentWidget(), composer);
    QVERIFY(button("btnExport")->isVisible());

    // Pressed over the composer, so the composer's lines have to be written and not the table of
    // the detail page.
    QTest::mouseClick(button("btnExport"), Qt::LeftButton);
    const QString path = m_window->lastExportPath();
    QVERIFY(QFileInfo::exists(path));
    const QMap<QString, QString> cells = readCells(path);
    // "W:800" reaches the column 宽度 through its label, "宽度:900" through its name. "加急:是" belongs
    // to no format and goes to 详情 as it is written. The second line has no height and nothing left
    // over, so C3 and D3 are absent.
    const QMap<QString, QString> expected{
            {"A1", "品名"},       {"B1", "宽度"}, {"C1", "高度"}, {"D1", "详情"},
            {"A2", "实木门 A01"}, {"B2", "800"},  {"C2", "2000"}, {"D2", "加急:是"},
            {"A3", "复合门 B02"}, {"B3", "900"}};
    QCOMPARE(cells, expected);

    auto *told = m_window->findChild<OrderMessageBox *>("exportMessage");
    // The message does not hold up the click: the test goes on while the box is still showing.
    QVERIFY(told && told->isVisible());
    QCOMPARE(told->titleLabel()->text(), QString("提示"));
    const QString text = told->textLabel()->text();
    // The path is compared with the separators of the platform, as the user sees it there.
    QVERIFY2(text.contains(QDir::toNativeSeparators(QFileInfo(path).absolutePath()))
                     && text.contains(QFileInfo(path).fileName()),
             qPrintable(text));
    QCOMPARE(m_opened.size(), 1);
}

// Provides the main function that runs the tests. The include after it is needed because the class
// with Q_OBJECT is defined in a .cpp, whose generated code is not compiled by itself.
VOMIX_TEST_MAIN(TestOrderMainWindow)
#include "tst_ordermainwindow.moc"
