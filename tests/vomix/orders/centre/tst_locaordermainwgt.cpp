/*
 * Runs a LocaOrderMainWgt against a FakeMakerService and checks both sides of the talk: the
 * requests the page sends and what its table, pager, notice and dialogs show for the answers. A
 * test readies its replies first, then drives the page by its methods or by mouse, waits until the
 * expected state comes about, and counts requests only after a round trip on the same network
 * object. Replies can be held, dropped or left hanging, which lets a test look at the page while
 * an answer is outstanding. The service, the settings and the account ids are shared by the whole
 * run, while the page is made anew for each test. That is why init() empties the service before
 * making the page, and cleanup() waits until no request is left open.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localordermaintableview.h"
#include "localordertableviewitemoperationwidget.h"
#include "ordermessagebox.h"
#include "locaordermainwgt.h"
#include "ordercartoperationtableview.h"
#include "ordercartoperationwgt.h"
#include "ordercommonheaderview.h"
#include "paginationtool.h"
#include "screenchecks.h"
#include "tiplabel.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

QVariantMap group(int id, const QString &createTime = "2018-03-05 14:20:11")
{
    return QVariantMap{{"id", id}, {"name", QString("客户%1").arg(id)}, {"address", QString("地址%1").arg(id)},
                       {"tel", "13800000000"}, {"create_time", createTime}, {"down_payment", 800},
                       {"total_price", 750}, {"ps", "急"}, {"measure_time", "2018-03-01"}, {"end_time", "2018-04-01"},
                       {"special_requirements", ""},
                       {"orders", QVariantList{QVariantMap{{"id", id * 100 + 1}, {"name", "实木门 A01"},
                                                           {"price", 300}, {"offer_price", 300}, {"other_price", 50},
                                                           {"count", 1}, {"commodity_id", 4}, {"commodity_type", 1},
                                                           {"file_url", "o/1.png"}, {"ps", ""}, {"tid", 3}},
                                               QVariantMap{{"id", id * 100 + 2}, {"name", "复合门 B02"},
                                                           {"price", 400}, {"offer_price", 400}, {"count", 2},
                                                           {"commodity_id", 5}, {"commodity_type", 1},
                                                           {"file_url", "o/2.png"}, {"ps", "x"}, {"tid", 3}}}}};
}

// `total` is apart from the number of groups because the pager is set up from the total while the
// rows come from the list: a total of 10 with 3 groups gives 3 rows and 2 pages.
QByteArray listReply(int total, const QVariantList &groups)
{
    bool ok = true;
    return serialize(QVariantMap{{"data", QVariantMap{{"total_count", total}, {"order", groups}}}}, ok);
}

QVariantMap bodyOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(QString::fromUtf8(request.body), ok).toMap().value("data").toMap();
}

// The colour most seen in `picture`.
QColor mostSeen(const QImage &picture)
{
    // Every pixel is counted by its exact value, so the result is the background as long as plain
    // background covers more pixels than any single shade of the text on it.
    QHash<QRgb, int> seen;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++seen[picture.pixel(x, y)];
    QRgb most = 0;
    int times = -1;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > times) {
            most = it.key();
            times = it.value();
        }
    // An image without pixels leaves `most` at 0, which comes out as black.
    return QColor::fromRgb(most);
}

// Looks through all widgets of the application, so the box is found whatever its parent is. Hidden
// boxes are passed over, and the result is null while none is on screen, which lets callers wait
// on it with QTRY_VERIFY.
OrderMessageBox *messageBox()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *box = qobject_cast<OrderMessageBox *>(w))
            if (box->isVisible())
                return box;
    return nullptr;
}

} // namespace

// The local orders page: paging, search, checks, placing a group with the
// factory and opening one in the checkout.
class TestLocaOrderMainWgt : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase() once before the first test, init() and
    // cleanup() around every test function and, where there is a data table, around every row of
    // it.
    void initTestCase();
    void init();
    void cleanup();

    void firstDisplayFillsFromTheFirstAnswer();
    void anEmptyListIsShownAndReadAgain();
    void blankSearchListsAgain();
    void searchShowsAllMatchesAndThePagerRests();
    void refreshBeforeAnyPageSendsNothing();
    // A slot ending in _data is not run as a test of its own: it fills the table whose rows are
    // then fed one by one to the test of the same name.
    void aFailedRefreshKeepsTheRowsAndSaysSo_data();
    void aFailedRefreshKeepsTheRowsAndSaysSo();
    void aFailedFirstReadSaysSoAndRefreshAsksAgain();
    void theColumnsFitAndAReloadKeepsTheScroll_data();
    void theColumnsFitAndAReloadKeepsTheScroll();
    void aListAnsweredAfterASearchFillsNothing();
    void amountsAndTimes_data();
    void amountsAndTimes();
    void amountsShowTheirCents();
    void amountsThatAreNoAmountShowNone_data();
    void amountsThatAreNoAmountShowNone();
    void checksFollowTheRows();
    void placingSendsDetailThenEdit_data();
    void placingSendsDetailThenEdit();
    void placedOrderIsNotPlacedAgain();
    void placedCellWearsItsRowsColour_data();
    void placedCellWearsItsRowsColour();
    void placingQuestionBelongsToThePagesWindow();
    void failedDetailPlacesNothing_data();
    void failedDetailPlacesNothing();
    void secondPressWhilePlacingSendsNothing();
    void aSilentServerEndsThePlacing();
    void placingWithoutAnAnswerReadsThePageAgain();
    void doubleClickOpensTheCheckout();

private:
    void showGroups(const QVariantList &groups);
    QList<FakeMakerService::Request> requestsTo(const QString &route) const;
    QPoint cellCentre(int row, int column) const;
    QPushButton *placeButton(int row) const;
    QString pagerText() const;

    // Made once in initTestCase() and owned by this object as its QObject child; its replies and
    // recorded requests carry over between tests unless cleared.
    FakeMakerService *m_service = nullptr;
    // Belongs to the running test: made in init(), deleted in cleanup(), and without a parent in
    // between unless a test gives it one and takes it back.
    LocaOrderMainWgt *m_page = nullptr;
};

// Everything set here has to be in place before the first page is made and sends a request. The
// client id 34 comes back in the paths the tests expect, such as getLocalOrderList/34/1/7, and the
// nickname 门店甲 comes back as the customer of a placed order.
void TestLocaOrderMainWgt::initTestCase()
{
    // The signal spied on in doubleClickOpensTheCheckout() carries a FROMPAGE, and QSignalSpy can
    // only record arguments whose type is known to the meta-object system.
    qRegisterMetaType<FROMPAGE>("FROMPAGE");
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "s51");
    VSetting().setValue("nickname", "门店甲");
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
    VNetwork::getInstance("newOrder")->setServerUrl(m_service->url("/newOrder/"));
    AccountStatus::instance()->m_factoryId = "12";
    AccountStatus::instance()->m_clientId = "34";
}

void TestLocaOrderMainWgt::init()
{
    // Cleared before the page exists, so that whatever is recorded from here on was sent by this
    // test's page.
    m_service->clearReplies();
    m_service->clearRequests();
    // a dealer: its orders are filed under its client id
    VSetting().setValue("user_type", 1);
    m_page = new LocaOrderMainWgt;
    m_page->resize(1900, 1000);
    m_page->show();
    // The tests click at cell positions and ask for isVisible(), which is false for every child of
    // a window not shown, so a test starts only once the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

void TestLocaOrderMainWgt::cleanup()
{
    // Deleting a box takes it out of the application's widgets, so each turn finds the next
    // visible one and the loop ends when none is left.
    while (OrderMessageBox *box = messageBox())
        delete box;
    delete m_page;
    m_page = nullptr;
    // The page is gone before the held answers are let go, so they find no page to change. Waiting
    // for the open requests to reach 0 keeps a late answer from running into the next test.
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
}

// Matches by the beginning of the path, so "getOrderGroupDetail" also finds
// "getOrderGroupDetail/2". The requests keep the order the service recorded them in, which lets a
// test take last() as the newest one.
QList<FakeMakerService::Request> TestLocaOrderMainWgt::requestsTo(const QString &route) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.path.startsWith("/newOrder/" + route))
            found << request;
    return found;
}

// The point is in viewport coordinates, so a click using it must go to table->viewport() and not
// to the table itself.
QPoint TestLocaOrderMainWgt::cellCentre(int row, int column) const
{
    LocalOrderMainTableView *table = m_page->table();
    return table->visualRect(table->model()->index(row, column)).center();
}

// Column 8 holds a widget of its own in each row, and the button is reached through it. The result
// is null when the row has no such widget. A reload makes the rows' widgets anew, so a button got
// earlier may be gone: ask again after a reload, or keep it in a QPointer.
QPushButton *TestLocaOrderMainWgt::placeButton(int row) const
{
    LocalOrderMainTableView *table = m_page->table();
    auto *operation =
            qobject_cast<LocalOrderTableViewItemOperationWidget *>(table->indexWidget(table->model()->index(row, 8)));
    return operation ? operation->orderButton() : nullptr;
}

// Brings the page to a known first list. The reply stays registered afterwards, so a later refresh
// gets the same groups unless the test registers another one. The total equals the number of
// groups, so up to 7 groups make a single page.
void TestLocaOrderMainWgt::showGroups(const QVariantList &groups)
{
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(groups.size(), groups)));
    m_page->loadData(QString());
    QTRY_COMPARE(m_page->table()->model()->rowCount(), groups.size());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    // Counts all list requests since the last clearRequests(), so this helper fits once into a
    // test unless the requests are cleared in between. The round trip before it gives a needless
    // second request the time to arrive and be counted.
    QCOMPARE(requestsTo("getLocalOrderList").size(), 1);
}

// The first page is read once: its answer sets up the pager and fills the
// rows; the pager's call for page 1 as it is set up sends nothing again.
void TestLocaOrderMainWgt::firstDisplayFillsFromTheFirstAnswer()
{
    FakeMakerService::Reply held = FakeMakerService::json(listReply(10, {group(1), group(2), group(3)}));
    held.held = true;
    m_service->onPath("/newOrder/getLocalOrderList/", held);
    m_page->loadData(QString());
    QVERIFY(m_service->waitForHeld(1));
    // The path carries the client id 34, the page 1 and the page size 7.
    QCOMPARE(m_service->heldRequests().first().path, QString("/newOrder/getLocalOrderList/34/1/7"));
    // With the answer still held the table must be empty, which shows that the rows come from the
    // answer and from nothing else.
    QCOMPARE(m_page->table()->model()->rowCount(), 0);
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 3);
    QCOMPARE(m_page->currentPage(), 1);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(requestsTo("getLocalOrderList").size(), 1);
    // 10 orders at 7 to a page need 2 pages, although this answer brings only 3 groups.
    QVERIFY(pagerText().contains("共2页"));

    // page 2 is read when asked for, once
    QPushButton *pageTwo = nullptr;
    for (QPushButton *button : m_page->pager()->findChildren<QPushButton *>())
        if (button->text() == "2")
            pageTwo = button;
    QVERIFY(pageTwo);
    // The total stays at 10 so that the pager keeps its 2 pages. A single group with an id not
    // used before tells the second answer from the first by the row count alone, 3 against 1.
    m_service->clearReplies();
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(10, {group(8)})));
    QTest::mouseClick(pageTwo, Qt::LeftButton);
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 1);
    QCOMPARE(m_page->currentPage(), 2);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    // One request for page 1 and one for page 2: moving the pager must not read the page twice.
    QCOMPARE(requestsTo("getLocalOrderList").size(), 2);
    QCOMPARE(requestsTo("getLocalOrderList").last().path, QString("/newOrder/getLocalOrderList/34/2/7"));
}

// An empty list shows no rows, and 刷新 reads it again.
void TestLocaOrderMainWgt::anEmptyListIsShownAndReadAgain()
{
    showGroups({group(1)});
    m_service->clearReplies();
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(0, {})));
    m_page->loadData(QString());
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 0);
    // No orders is a valid answer and not a failed reading, so the notice must stay away.
    QVERIFY(!m_page->notice()->isVisible());
    m_service->clearReplies();
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(2, {group(1), group(2)})));
    // The refresh sends a request even though the last total was 0; an empty list still counts as
    // a page having been read.
    m_page->refreshCurrentPage(QString());
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 2);
}

void TestLocaOrderMainWgt::blankSearchListsAgain()
{
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(1, {group(1)})));
    // Blanks alone are no search term: the page falls back to listing from the server, and this
    // works even when no list was loaded before.
    m_page->Search("   ");
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 1);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(requestsTo("getLocalOrderList").size(), 1);
    QCOMPARE(requestsTo("searchOrder").size(), 0);
}

// The refresh is asked first and answered last. Without a guard on the page its 3 rows would
// replace the search result while the page still counts as searching.
void TestLocaOrderMainWgt::aListAnsweredAfterASearchFillsNothing()
{
    showGroups({group(1), group(2)});
    m_service->clearReplies();
    // The three row counts differ on purpose: 2 before, 1 from the search, 3 from the late list,
    // so the count alone says which answer filled the table.
    FakeMakerService::Reply held = FakeMakerService::json(listReply(3, {group(1), group(2), group(3)}));
    held.held = true;
    m_service->onPath("/newOrder/getLocalOrderList/", held);
    bool ok = true;
    m_service->onPath("/newOrder/searchOrder/",
                      FakeMakerService::json(serialize(QVariantMap{{"data", QVariantMap{{"order", QVariantList{group(7)}}}}}, ok)));
    m_page->refreshCurrentPage(QString());
    QVERIFY(m_service->waitForHeld(1));
    m_page->Search("七");
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 1);
    // Waits until the client has dealt with the released answer. Comparing sooner would pass
    // merely because the answer had not arrived yet.
    QVERIFY(m_service->releaseAndWaitHandled("getLocalOrderList", VNetwork::getInstance("newOrder")));
    QCOMPARE(m_page->table()->model()->rowCount(), 1);
    QVERIFY(m_page->isSearching());
}

void TestLocaOrderMainWgt::searchShowsAllMatchesAndThePagerRests()
{
    // Ten matches are more than the 7 of a page, so a search result cut to one page would show up
    // in the row count.
    QVariantList matches;
    for (int id = 1; id <= 10; ++id)
        matches << group(id);
    bool ok = true;
    m_service->onPath("/newOrder/searchOrder/",
                      FakeMakerService::json(serialize(QVariantMap{{"data", QVariantMap{{"order", matches}}}}, ok)));
    m_page->Search("门 & 窗");
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 10);
    QVERIFY(m_page->isSearching());
    const QList<FakeMakerService::Request> searches = requestsTo("searchOrder");
    QCOMPARE(searches.size(), 1);
    // The term reaches the service whole, with its blank and its ampersand, as part of the path
    // after the client id.
    QCOMPARE(searches.first().path, QString("/newOrder/searchOrder/34/门 & 窗"));

    // From here on any recorded request would come from pressing the pager, which must neither
    // read a page nor touch the rows found while a search is shown.
    m_service->clearRequests();
    QPushButton *pageTwo = nullptr;
    for (QPushButton *button : m_page->pager()->findChildren<QPushButton *>())
        if (button->text() == "2")
            pageTwo = button;
    QVERIFY(pageTwo);
    QTest::mouseClick(pageTwo, Qt::LeftButton);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(m_page->table()->model()->rowCount(), 10);
}

// No page has been asked for yet, so there is nothing to read again. This differs from a first
// reading that failed, after which a refresh does ask, as
// aFailedFirstReadSaysSoAndRefreshAsksAgain() checks.
void TestLocaOrderMainWgt::refreshBeforeAnyPageSendsNothing()
{
    m_page->refreshCurrentPage(QString());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(m_service->requestCount(), 0);
}

QString TestLocaOrderMainWgt::pagerText() const
{
    QStringList texts;
    // isVisibleTo() asks whether a label would show if the pager did, so labels hidden inside the
    // pager are left out whether or not the pager itself is on screen. The bar keeps neighbouring
    // texts from running together.
    for (QLabel *label : m_page->pager()->findChildren<QLabel *>())
        if (label->isVisibleTo(m_page->pager()))
            texts << label->text();
    return texts.join('|');
}

// With the service down or answering something else, 刷新 keeps the rows
// last read and says they are that, never an empty list of no orders.
void TestLocaOrderMainWgt::aFailedRefreshKeepsTheRowsAndSaysSo_data()
{
    // Three ways to get no list: the connection closes without an answer, the answer is not JSON,
    // or it is JSON but carries no data. All three must end in the same notice and the same rows.
    QTest::addColumn<int>("action");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("connection closed") << int(FakeMakerService::Reply::Drop) << QByteArray();
    QTest::newRow("error page") << int(FakeMakerService::Reply::Answer) << QByteArray("<html>502</html>");
    QTest::newRow("no list") << int(FakeMakerService::Reply::Answer) << QByteArray(R"({"msg":"no"})");
}

void TestLocaOrderMainWgt::aFailedRefreshKeepsTheRowsAndSaysSo()
{
    QFETCH(int, action);
    QFETCH(QByteArray, body);
    showGroups({group(1), group(2)});
    QVERIFY(!m_page->notice()->isVisible());
    const QString pager = pagerText();
    // 2 orders at 7 to a page make 1 page. The text is kept to compare it whole after the failure,
    // so that neither the page count nor any other visible label of the pager may change.
    QVERIFY(pager.contains("共1页"));

    m_service->clearReplies();
    FakeMakerService::Reply failed = FakeMakerService::json(body);
    failed.action = FakeMakerService::Reply::Action(action);
    m_service->onPath("/newOrder/getLocalOrderList/", failed);
    m_page->refreshCurrentPage(QString());
    QTRY_VERIFY(m_page->notice()->isVisible());
    QCOMPARE(m_page->notice()->text(), QString("刷新失败，以下是上次读取的订单"));
    QCOMPARE(m_page->table()->model()->rowCount(), 2);
    // The groups behind the rows are checked as well as the row count, since placing and opening
    // an order depend on the data and not only on the texts shown. Index 1 is the second group,
    // 客户2.
    QCOMPARE(m_page->table()->groups().value(1).toMap().value("name"), QVariant("客户2"));
    QCOMPARE(pagerText(), pager);

    // read again, the notice goes
    m_service->clearReplies();
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(3, {group(1), group(2), group(3)})));
    m_page->refreshCurrentPage(QString());
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 3);
    // Checked without waiting, so the notice has to be gone by the time the new rows can be seen.
    QVERIFY(!m_page->notice()->isVisible());
}

void TestLocaOrderMainWgt::aFailedFirstReadSaysSoAndRefreshAsksAgain()
{
    FakeMakerService::Reply closed;
    closed.action = FakeMakerService::Reply::Drop;
    m_service->onPath("/newOrder/getLocalOrderList/", closed);
    m_page->loadData(QString());
    QTRY_VERIFY(m_page->notice()->isVisible());
    // The words differ from those of a failed refresh because there are no rows from an earlier
    // reading to point to. The pager must not claim 0 pages either, as the number of orders is
    // unknown.
    QCOMPARE(m_page->notice()->text(), QString("读取订单失败"));
    QCOMPARE(m_page->table()->model()->rowCount(), 0);
    QVERIFY(!pagerText().contains("共0页"));

    m_service->clearReplies();
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(2, {group(1), group(2)})));
    m_page->refreshCurrentPage(QString());
    QTRY_COMPARE(m_page->table()->model()->rowCount(), 2);
    // the pager follows the same answer, not necessarily in the same turn
    QTRY_VERIFY(pagerText().contains("共1页"));
    QVERIFY(!m_page->notice()->isVisible());
}

// At 1600 and 1280 wide the 操作 column is in sight without a sideways
// scroll, and 刷新 leaves the rows where they were scrolled to.
void TestLocaOrderMainWgt::theColumnsFitAndAReloadKeepsTheScroll_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1600") << 1600;
    QTest::newRow("1280") << 1280;
}

void TestLocaOrderMainWgt::theColumnsFitAndAReloadKeepsTheScroll()
{
    QFETCH(int, width);
    // The height of 500 is too small for seven rows, which gives the table something to scroll;
    // the width tested is the given one less 40, 1560 or 1240.
    m_page->resize(width - 40, 500);
    showGroups({group(1), group(2), group(3), group(4), group(5), group(6), group(7)});
    LocalOrderMainTableView *table = m_page->table();
    QTRY_VERIFY(table->horizontalScrollBar()->maximum() == 0);
    QPushButton *place = placeButton(0);
    QVERIFY(place && place->isVisible());
    // The button's rectangle is carried over into viewport coordinates, because isVisible() stays
    // true for a widget that is scrolled out of sight or cut off at the edge.
    const QRect shown(place->mapTo(table->viewport(), QPoint(0, 0)), place->size());
    QVERIFY2(table->viewport()->rect().contains(shown), qPrintable(QString("%1 past %2").arg(shown.right()).arg(table->viewport()->width())));
    // Fitting must not be reached by squeezing: every column but the first, which holds the check
    // marks, keeps at least 100 pixels.
    for (int column = 1; column <= 8; ++column)
        QVERIFY2(table->columnWidth(column) >= 100, qPrintable(QString::number(column)));

    QVERIFY(table->verticalScrollBar()->maximum() > 0);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    const int down = table->verticalScrollBar()->value();
    QVERIFY(down > 0);
    // The rows are 7 before and after, so the row count can't tell when the reload is through. The
    // test waits for one more request instead, then for a round trip, and lets pending events run
    // before it reads the scroll position.
    const int asked = requestsTo("getLocalOrderList").size();
    m_page->refreshCurrentPage(QString());
    QTRY_COMPARE(requestsTo("getLocalOrderList").size(), asked + 1);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QTRY_COMPARE(table->model()->rowCount(), 7);
    QCoreApplication::processEvents();
    QCOMPARE(table->verticalScrollBar()->value(), down);
}

void TestLocaOrderMainWgt::amountsAndTimes_data()
{
    QTest::addColumn<QString>("createTime");
    QTest::addColumn<QString>("shown");
    // Date and time go on two lines only when the value has both. "2018-03-05 1420" has a blank
    // but no colon in its second part, so it stays on one line as it came.
    QTest::newRow("date and time") << "2018-03-05 14:20:11" << "2018-03-05\n14:20:11";
    QTest::newRow("date only") << "2018-03-05" << "2018-03-05";
    QTest::newRow("no colon") << "2018-03-05 1420" << "2018-03-05 1420";
}

void TestLocaOrderMainWgt::amountsAndTimes()
{
    QFETCH(QString, createTime);
    QFETCH(QString, shown);
    showGroups({group(7, createTime)});
    QStandardItemModel *model = m_page->table()->itemModel();
    QCOMPARE(model->item(0, 1)->text(), QString("客户7"));
    QCOMPARE(model->item(0, 2)->text(), QString("地址7"));
    QCOMPARE(model->item(0, 4)->text(), shown);
    // Columns 5, 6 and 7 are sum, deposit and balance. The deposit of 800 exceeds the sum of 750,
    // and the balance then shows 0 and not -50.
    QCOMPARE(model->item(0, 5)->text(), QString("750"));
    QCOMPARE(model->item(0, 6)->text(), QString("800"));
    QCOMPARE(model->item(0, 7)->text(), QString("0"));
}

// An order's money shows to the cent, as the checkout placed it.
void TestLocaOrderMainWgt::amountsShowTheirCents()
{
    QVariantMap placed = group(9);
    placed.insert("down_payment", 99.95);
    // The sum is made from the lines and not taken from total_price, which is still 750 here:
    // 14125.35 + 0.2 = 14125.55. The count of 3 does not multiply the price. The balance is
    // 14125.55 - 99.95 = 14025.6, shown without a trailing zero.
    placed.insert("orders", QVariantList{QVariantMap{{"price", 14125.35}, {"other_price", 0.2}, {"count", 3}}});
    showGroups({placed});
    QStandardItemModel *model = m_page->table()->itemModel();
    QCOMPARE(model->item(0, 5)->text(), QString("14125.55"));
    QCOMPARE(model->item(0, 6)->text(), QString("99.95"));
    QCOMPARE(model->item(0, 7)->text(), QString("14025.6"));
}

// A price that is no amount leaves the group without a sum and a balance,
// never 0 in its place; other costs and a deposit left out are none added.
void TestLocaOrderMainWgt::amountsThatAreNoAmountShowNone_data()
{
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("other");
    QTest::addColumn<QVariant>("deposit");
    QTest::addColumn<QStringList>("shown"); // sum, deposit, balance
    // Only the first line is changed, the second keeps its price of 400. With everything given,
    // 300 + 50 + 400 = 750 and 750 - 100 = 650; with other costs and deposit empty, 300 + 400 =
    // 700 and the deposit shows 0. An unreadable price or other cost blanks sum and balance but
    // leaves the deposit, and an unreadable deposit blanks itself and the balance but leaves the
    // sum.
    QTest::newRow("price 1,200元") << QVariant("1,200元") << QVariant(50) << QVariant(100)
                                  << QStringList{"", "100", ""};
    QTest::newRow("price empty") << QVariant("") << QVariant(50) << QVariant(100) << QStringList{"", "100", ""};
    QTest::newRow("price abc") << QVariant("abc") << QVariant(50) << QVariant(100) << QStringList{"", "100", ""};
    QTest::newRow("other costs abc") << QVariant(300) << QVariant("abc") << QVariant(100)
                                     << QStringList{"", "100", ""};
    QTest::newRow("deposit 1,200元") << QVariant(300) << QVariant(50) << QVariant("1,200元")
                                    << QStringList{"750", "", ""};
    QTest::newRow("other costs and deposit left out") << QVariant("300") << QVariant("") << QVariant("")
                                                      << QStringList{"700", "0", "700"};
    QTest::newRow("amounts") << QVariant("300") << QVariant("50") << QVariant("100")
                             << QStringList{"750", "100", "650"};
}

void TestLocaOrderMainWgt::amountsThatAreNoAmountShowNone()
{
    QFETCH(QVariant, price);
    QFETCH(QVariant, other);
    QFETCH(QVariant, deposit);
    QFETCH(QStringList, shown);
    QVariantMap placed = group(9);
    placed.insert("down_payment", deposit);
    // QVariant hands out copies, so the list and the line are taken out, changed and put back step
    // by step.
    QVariantList lines = placed.value("orders").toList();
    QVariantMap first = lines.first().toMap();
    first.insert("price", price);
    first.insert("other_price", other);
    lines.replace(0, first);
    placed.insert("orders", lines);
    showGroups({placed});
    QStandardItemModel *model = m_page->table()->itemModel();
    QCOMPARE((QStringList{model->item(0, 5)->text(), model->item(0, 6)->text(), model->item(0, 7)->text()}), shown);
}

void TestLocaOrderMainWgt::checksFollowTheRows()
{
    showGroups({group(1), group(2)});
    LocalOrderMainTableView *table = m_page->table();
    // A click in column 0 turns the row's check on or off. The header is checked only while all
    // rows are: not after the first click, yes after the second, and no longer once row 0 is taken
    // back.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 0));
    QCOMPARE(m_page->selectPrimaryKeys(), QStringList{"1"});
    QVERIFY(!table->headerView()->isChecked());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 0));
    QCOMPARE(m_page->selectPrimaryKeys(), (QStringList{"1", "2"}));
    QVERIFY(table->headerView()->isChecked());
    // The item holds the path of its picture as a string, not a pixmap, so the check state can be
    // read from the model.
    QCOMPARE(table->itemModel()->item(1, 0)->data(Qt::DecorationRole).toString(),
             QString(":/images/order_tableview_checked.png"));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 0));
    QVERIFY(!table->headerView()->isChecked());
    QCOMPARE(m_page->selectPrimaryKeys(), QStringList{"2"});
}

void TestLocaOrderMainWgt::placingSendsDetailThenEdit_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("said"); // the warning; none for the notice of success

    // The outcome is judged by status and body together. A 500 counts as failure even with "yes"
    // in its body, and on a 200 only a readable answer with "yes" is success. A refusal passes on
    // the server's own words, or stock words when there are none.
    QTest::newRow("yes") << 200 << QByteArray(R"({"msg":"yes"})") << false << QString();
    QTest::newRow("refused") << 200 << QByteArray(R"({"msg":"订单已下单"})") << false << "下单失败：订单已下单";
    QTest::newRow("refused without words") << 200 << QByteArray(R"({"msg":""})") << false
                                           << "下单失败：服务器没有接受";
    QTest::newRow("unreadable") << 200 << QByteArray("<html>") << false << "下单失败：服务器的回答无法读取";
    QTest::newRow("server error") << 500 << QByteArray(R"({"msg":"yes"})") << false << "下单失败：服务器出错（500）";
    QTest::newRow("no answer") << 200 << QByteArray() << true << "下单失败：请求超时";
}

// The saved order goes out as the checkout sends it, every field of every
// line, and the outcome is said: the notice, or the refusal or failure with
// its reason.
void TestLocaOrderMainWgt::placingSendsDetailThenEdit()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(bool, silent);
    QFETCH(QString, said);
    showGroups({group(1), group(2)});
    // one line's attributes only: the second line gets none
    m_service->onPath("/newOrder/getOrderGroupDetail/2",
                      FakeMakerService::json(R"({"data":[{"attrs":[{"value":"白","fid":1,"detail_id":11},)"
                                             R"({"value":"900","fid":2,"detail_id":-1},)"
                                             R"({"value":"门","fid":3,"detail_id":0}]}]})"));
    // Answers other than the silent one are held back, so that the test can look at the button
    // while the placing is under way.
    FakeMakerService::Reply held = FakeMakerService::json(reply, status);
    held.held = !silent;
    if (silent)
        held.action = FakeMakerService::Reply::Hang;
    const int timeout = VNetwork::commandTimeout();
    // The time-out is shared by all of VNetwork, so it is put back however the test ends,
    // including when a failed check returns early.
    const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });
    // a placing never answered ends after the command time-out
    if (silent)
        VNetwork::setCommandTimeout(2000);
    m_service->onPath("/newOrder/editOrder", held);
    // Forgets the list request made by showGroups(), so a list request counted later is the page
    // reading itself again.
    m_service->clearRequests();

    // The answer must be ready before the press: the question opens and is answered while
    // mouseClick() is still running, as the count right after the click shows.
    DialogAnswerer answerer;
    answerer.clickNext("是");
    QPushButton *button = placeButton(1);
    QVERIFY(button && button->isVisible());
    // Becomes null when the button is deleted, which is how the silent case later tells that the
    // rows were made anew.
    const QPointer<QPushButton> pressed(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QTRY_COMPARE(requestsTo("editOrder").size(), 1);
    QCOMPARE(requestsTo("getOrderGroupDetail").size(), 1);
    QCOMPARE(requestsTo("getOrderGroupDetail").first().path, QString("/newOrder/getOrderGroupDetail/2"));

    const FakeMakerService::Request sent = requestsTo("editOrder").first();
    QCOMPARE(sent.method, QByteArray("POST"));
    QCOMPARE(sent.path, QString("/newOrder/editOrder"));
    // Saved fields are not passed on as they are: commodity_id, commodity_type and count turn into
    // strings, file_url goes out as fileUrl, and id and price are left behind.
    const QVariantMap line1{{"commodity_id", "4"}, {"commodity_type", "1"}, {"count", "1"}, {"fileUrl", "o/1.png"},
                            {"name", "实木门 A01"}, {"offer_price", 300}, {"other_price", 50}, {"ps", ""},
                            {"tid", 3}};
    // The saved line has no other_price; the field is still sent, as null, so every line carries
    // the same fields.
    const QVariantMap line2{{"commodity_id", "5"}, {"commodity_type", "1"}, {"count", "2"}, {"fileUrl", "o/2.png"},
                            {"name", "复合门 B02"}, {"offer_price", 400}, {"other_price", QVariant()}, {"ps", "x"},
                            {"tid", 3}};
    // A detail_id of -1 is left out while 0 is sent, so only the negative one stands for having
    // none.
    const QVariantList attrs{QVariantMap{{"value", "白"}, {"fid", 1}, {"detail_id", 11}},
                             QVariantMap{{"value", "900"}, {"fid", 2}},
                             QVariantMap{{"value", "门"}, {"fid", 3}, {"detail_id", 0}}};
    // cid and customer come from the account and the settings, the rest from the saved group. gid
    // is the group's id, and state 0 is the value that marks an order as placed when it is listed
    // again.
    const QVariantMap expected{
            {"cid", "34"}, {"customer", "门店甲"}, {"name", "客户2"}, {"tel", "13800000000"}, {"address", "地址2"},
            {"ps", "急"}, {"measure_time", "2018-03-01"}, {"down_payment", 800}, {"end_time", "2018-04-01"},
            {"create_time", "2018-03-05 14:20:11"}, {"total_price", 750}, {"special_requirements", ""},
            {"state", 0}, {"gid", 2},
            {"order", QVariantList{QVariantMap{{"order", line1}, {"attr", attrs}},
                                   QVariantMap{{"order", line2}, {"attr", QVariantList()}}}}};
    bool ok = false;
    // Both sides are compared as text. That works because a QVariantMap keeps its keys sorted, and
    // it is strict about types: "1" and 1 are written differently.
    QCOMPARE(QString::fromUtf8(sent.body), QString::fromUtf8(serialize(QVariantMap{{"data", expected}}, ok)));

    if (!silent) {
        QVERIFY(!button->isEnabled());
        // The detail was answered at once, so the placing is the only held request and sits at
        // index 0.
        QVERIFY(m_service->releaseAt(0));
    }
    TipLabel *tip = nullptr;
    if (said.isEmpty()) {
        // The toast may not exist yet, so the pointer is fetched again on each try before its
        // visibility is asked.
        QTRY_VERIFY((tip = m_page->table()->toast()) && tip->isVisible());
        QCOMPARE(tip->text(), QString("下单成功！"));
        // the page asks for its current page again, to show the order placed
        QTRY_COMPARE(requestsTo("getLocalOrderList").size(), 1);
        QCOMPARE(requestsTo("getLocalOrderList").first().path, QString("/newOrder/getLocalOrderList/34/1/7"));
    } else {
        QTRY_VERIFY(messageBox());
        QCOMPARE(messageBox()->titleLabel()->text(), QString("警告"));
        QCOMPARE(messageBox()->textLabel()->text(), said);
        // The toast is only for success; a failure speaks through the message box alone.
        QVERIFY(!m_page->table()->toast());
        if (silent) {
            // no answer: the page is read again, its rows made anew
            QTRY_COMPARE(requestsTo("getLocalOrderList").size(), 1);
            // The order was listed again without a state, so the new row offers its button once
            // more. In the refused cases the page is not read again and the pressed button itself
            // comes back to life.
            QTRY_VERIFY(pressed.isNull());
            QTRY_VERIFY(placeButton(1) && placeButton(1)->isVisible());
            button = placeButton(1);
        }
        // the order may be placed again
        QTRY_VERIFY(button->isEnabled());
    }
}

// An order the factory already has offers no [下单], and a press that
// reaches the row anyway asks nothing and sends nothing.
void TestLocaOrderMainWgt::placedOrderIsNotPlacedAgain()
{
    QVariantMap placed = group(2);
    placed.insert("state", 0);
    QVariantMap saved = group(1);
    // State 4 is a saved order and keeps its button; state 0 is one the factory has and shows the
    // 已下单 label in its place.
    saved.insert("state", 4);
    showGroups({saved, placed});
    QVERIFY(placeButton(0)->isVisible());
    QVERIFY(!placeButton(1)->isVisible());
    // the placed row's cell says so rather than standing blank
    for (int row = 0; row < 2; ++row) {
        LocalOrderMainTableView *table = m_page->table();
        auto *operation = qobject_cast<LocalOrderTableViewItemOperationWidget *>(
                table->indexWidget(table->model()->index(row, 8)));
        QVERIFY(operation);
        QCOMPARE(operation->placedLabel()->isVisible(), row == 1);
        QCOMPARE(operation->placedLabel()->text(), QString("已下单"));
    }
    m_service->clearRequests();

    DialogAnswerer answerer;
    answerer.clickNext("是");
    // The hidden button can't be clicked, so the slot is called directly with the row and column
    // the button stands in. The refusal must therefore sit in the table and not only in the
    // button.
    m_page->table()->onOrderPressed(1, 8);
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(answerer.seen().size(), 0);
    // The prepared answer is still waiting, which proves that no question was asked.
    QCOMPARE(answerer.pending(), 1);
}

void TestLocaOrderMainWgt::placedCellWearsItsRowsColour_data()
{
    QTest::addColumn<int>("row");
    // Rows alternate between white and (245, 245, 245). Both are tested because a label with a
    // fixed background could match one of them and stand out on the other.
    QTest::newRow("plain row") << 0;
    QTest::newRow("alternate row") << 1;
}

// The 已下单 cell lies on its row as the other cells do: no box of another
// colour over the row's own, and its words stand out from it.
void TestLocaOrderMainWgt::placedCellWearsItsRowsColour()
{
    QFETCH(int, row);
    QVariantMap first = group(1);
    first.insert("state", 0);
    QVariantMap second = group(2);
    second.insert("state", 0);
    showGroups({first, second});
    LocalOrderMainTableView *table = m_page->table();
    auto *operation =
            qobject_cast<LocalOrderTableViewItemOperationWidget *>(table->indexWidget(table->model()->index(row, 8)));
    QVERIFY(operation);
    QTRY_VERIFY(operation->placedLabel()->isVisible());

    const QImage shown = table->viewport()->grab().toImage();
    // inside the grid lines: the cell's own paint and what lies on it
    const QRect cell = table->visualRect(table->model()->index(row, 8)).adjusted(2, 2, -2, -2);
    const QRect neighbour = table->visualRect(table->model()->index(row, 7)).adjusted(2, 2, -2, -2);
    // The corner of the balance cell beside it, inside the grid lines and away from the text,
    // gives the colour the row really has on screen.
    const QColor rowColour = shown.pixelColor(neighbour.topLeft());
    QCOMPARE(rowColour, row % 2 ? QColor(245, 245, 245) : QColor(Qt::white));
    const QImage picture = shown.copy(cell);
    // The words cover less of the cell than its background does, so the colour seen most must be
    // that of the row. The same is asked of the label's own area below, where a small box could
    // hide in the count of the whole cell.
    QCOMPARE(mostSeen(picture), rowColour);
    // the label's own area: no box of another colour behind the words
    const QRect words(operation->placedLabel()->mapTo(table->viewport(), QPoint(0, 0)),
                      operation->placedLabel()->size());
    QCOMPARE(mostSeen(shown.copy(words)), rowColour);
    QCOMPARE(shown.pixelColor(words.topLeft() + QPoint(1, 1)), rowColour);
    const double contrast = VomixTest::ScreenChecks::inkContrast(picture);
    QVERIFY2(contrast >= 3.0, qPrintable(QString::number(contrast)));
}

// The question before placing is the window's own dialog: without that
// window as its parent it would show as a stray window the window could hide.
void TestLocaOrderMainWgt::placingQuestionBelongsToThePagesWindow()
{
    QWidget window;
    window.resize(1920, 1020);
    // setParent() hides a widget, so the page has to be shown again before the window is.
    m_page->setParent(&window);
    // the page is deleted by cleanup(), not with the window
    const auto release = qScopeGuard([this] { m_page->setParent(nullptr); });
    m_page->move(0, 0);
    m_page->show();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    showGroups({group(1), group(2)});
    m_service->clearRequests();

    QPointer<QWidget> parent;
    bool asked = false;
    DialogAnswerer answerer;
    // Runs while the dialog is open, which is the time to read its parent, and then presses the
    // cancel button so that the click on the row's button can return.
    answerer.answerNext([&](QWidget *dialog) {
        asked = true;
        parent = dialog->parentWidget();
        QTest::mouseClick(dialog->findChild<QWidget *>("pushButtonCancle"), Qt::LeftButton);
    });
    QPushButton *button = placeButton(1);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(asked);
    QCOMPARE(answerer.lastSeen().className, QString("ConfirmDialog"));
    QCOMPARE(parent.data(), &window);
    QCOMPARE(parent->window(), button->window());
    // "取消" sends nothing
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(requestsTo("getOrderGroupDetail").size(), 0);
    QCOMPARE(requestsTo("editOrder").size(), 0);
}

void TestLocaOrderMainWgt::failedDetailPlacesNothing_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("detail");
    // Each answer fails on one point: a good body under status 500, a body that is not JSON, JSON
    // without data, and data that is an object where a list is due. An empty list is no failure:
    // secondPressWhilePlacingSendsNothing() places an order with it.
    QTest::newRow("server error") << 500 << QByteArray(R"({"data":[{"attrs":[]}]})");
    QTest::newRow("unreadable") << 200 << QByteArray("<html>");
    QTest::newRow("no list") << 200 << QByteArray(R"({"msg":"no"})");
    QTest::newRow("data no list") << 200 << QByteArray(R"({"data":{"attrs":[]}})");
}

void TestLocaOrderMainWgt::failedDetailPlacesNothing()
{
    QFETCH(int, status);
    QFETCH(QByteArray, detail);
    showGroups({group(1), group(2)});
    m_service->onPath("/newOrder/getOrderGroupDetail/2", FakeMakerService::json(detail, status));
    // Placing would succeed if it were sent, so finding no editOrder request shows that the failed
    // detail stopped it.
    m_service->onPath("/newOrder/editOrder", FakeMakerService::json(R"({"msg":"yes"})"));
    m_service->clearRequests();

    DialogAnswerer answerer;
    answerer.clickNext("是");
    // Two dialogs are expected in this order: the question answered with 是, then the warning,
    // which is accepted.
    answerer.acceptNext();
    QPushButton *button = placeButton(1);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(1).className, QString("WarnDlg"));
    QVERIFY(answerer.seen().at(1).texts.contains("读取订单详情失败，未下单！"));
    QTRY_VERIFY(button->isEnabled());
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(requestsTo("getOrderGroupDetail").size(), 1);
    QCOMPARE(requestsTo("editOrder").size(), 0);
    // Nothing was sent that could have changed the order, so the page has no reason to read its
    // list again and the rows with their button stay.
    QCOMPARE(requestsTo("getLocalOrderList").size(), 0);
    QVERIFY(!m_page->table()->toast());
}

void TestLocaOrderMainWgt::secondPressWhilePlacingSendsNothing()
{
    // A placing has two stages, reading the detail and then sending the order, and each is held in
    // turn to press again in the middle of it.
    showGroups({group(1), group(2)});
    FakeMakerService::Reply detail = FakeMakerService::json(R"({"data":[]})");
    detail.held = true;
    m_service->onPath("/newOrder/getOrderGroupDetail/2", detail);
    FakeMakerService::Reply placed = FakeMakerService::json(R"({"msg":"yes"})");
    placed.held = true;
    m_service->onPath("/newOrder/editOrder", placed);
    m_service->clearRequests();

    DialogAnswerer answerer;
    answerer.clickNext("是");
    // a second question must not come; answered, it would place again
    answerer.clickNext("是");
    QPushButton *button = placeButton(1);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The click above meets a disabled button. This call goes past the button straight to the
    // slot, so the table has to know by itself that a placing is under way.
    m_page->table()->onOrderPressed(1, 8);

    QVERIFY(m_service->release("getOrderGroupDetail/2"));
    // The detail has been let go, so the one request held now is the placing that follows it.
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().path, QString("/newOrder/editOrder"));
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    m_page->table()->onOrderPressed(1, 8);
    // One question seen and one answer left over: none of the four extra presses got as far as
    // asking.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.pending(), 1);

    QVERIFY(m_service->release("editOrder"));
    QTRY_COMPARE(requestsTo("getLocalOrderList").size(), 1);
    QCOMPARE(requestsTo("getOrderGroupDetail").size(), 1);
    QCOMPARE(requestsTo("editOrder").size(), 1);
    // the refilled row places again
    QTRY_VERIFY(placeButton(1) && placeButton(1)->isEnabled());
}

void TestLocaOrderMainWgt::aSilentServerEndsThePlacing()
{
    showGroups({group(1), group(2)});
    FakeMakerService::Reply silent;
    silent.action = FakeMakerService::Reply::Hang;
    // Only the detail hangs here, the first of the two stages, so no order has reached the service
    // when the time runs out.
    m_service->onPath("/newOrder/getOrderGroupDetail/2", silent);
    m_service->clearRequests();
    const int timeout = VNetwork::commandTimeout();
    VNetwork::setCommandTimeout(300);
    const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });

    DialogAnswerer answerer;
    answerer.clickNext("是");
    answerer.acceptNext();
    QPushButton *button = placeButton(1);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The click returns while the detail is still awaited, and the button is disabled for as long
    // as that takes.
    QVERIFY(!button->isEnabled());
    // the detail never comes: the placing ends as failed and may be tried again
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(answerer.seen().size(), 2);
    QVERIFY(answerer.seen().at(1).texts.contains("读取订单详情失败，未下单！"));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QCOMPARE(requestsTo("editOrder").size(), 0);
}

// The placing itself is held past the time limit while the service takes
// it: the page says so and reads its orders again, and the order the
// service placed comes back without its button, not to be placed twice.
void TestLocaOrderMainWgt::placingWithoutAnAnswerReadsThePageAgain()
{
    showGroups({group(1), group(2)});
    m_service->onPath("/newOrder/getOrderGroupDetail/2", FakeMakerService::json(R"({"data":[{"attrs":[]}]})"));
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes"})");
    held.held = true;
    m_service->onPath("/newOrder/editOrder", held);
    m_service->clearRequests();
    const int timeout = VNetwork::commandTimeout();
    // Time enough for the placing to reach the service and be held, yet short enough for the test
    // to sit out.
    VNetwork::setCommandTimeout(1500);
    const auto restore = qScopeGuard([timeout] { VNetwork::setCommandTimeout(timeout); });

    DialogAnswerer answerer;
    answerer.clickNext("是");
    QTest::mouseClick(placeButton(1), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    // the service has it now; its answer never comes
    QVariantMap placed = group(2);
    placed.insert("state", 0);
    // Registered only after the placing is held, and in place of the list from showGroups(), so
    // the reading that follows the time-out finds order 2 in state 0.
    m_service->onPath("/newOrder/getLocalOrderList/", FakeMakerService::json(listReply(2, {group(1), placed})));
    // The reading comes only after the command time-out has passed, so this wait is given more
    // than the usual five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(requestsTo("getLocalOrderList").size() == 1, 20000);
    QTRY_VERIFY(placeButton(1) && !placeButton(1)->isVisible());
    QVERIFY(placeButton(0)->isVisible());
    // One placing in all: a time-out must not lead to sending the order again, since the service
    // may have taken the first.
    QCOMPARE(requestsTo("editOrder").size(), 1);
}

void TestLocaOrderMainWgt::doubleClickOpensTheCheckout()
{
    showGroups({group(1), group(2)});
    OrderCartOperationWgt checkout;
    // The checkout sends requests of its own once an order is opened, so their answers are readied
    // before the double click. load_formats is matched by command and not by path.
    m_service->onPath("/newOrder/getOrderGroupDetail/2", FakeMakerService::json(R"({"data":[]})"));
    m_service->onCommand("load_formats", FakeMakerService::json("{}"));
    connect(m_page, &LocaOrderMainWgt::tableViewLocalOrderDoubleClicked, &checkout,
            &OrderCartOperationWgt::loadOrderGroup);
    QSignalSpy opened(m_page, &LocaOrderMainWgt::tableViewLocalOrderDoubleClicked);
    QWidget *viewport = m_page->table()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(1, 1));
    // A double click in column 1 opens nothing, one in column 2 does. The plain click before each
    // follows the order in which a real double click reaches the widget.
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(1, 1));
    QCOMPARE(opened.size(), 0);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(1, 2));
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, cellCentre(1, 2));
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.at(0).at(0).value<FROMPAGE>(), FROM_LOCAL_ORDER_PAGE);
    QCOMPARE(checkout.mode(), int(FROM_LOCAL_ORDER_PAGE));
    // The customer is filled in as the signal is handled, so it is read at once, while the two
    // order lines may need the answer and are waited for.
    QCOMPARE(checkout.customerEdit()->text(), QString("客户2"));
    QTRY_COMPARE(checkout.table()->model()->rowCount(), 2);
}

VOMIX_TEST_MAIN(TestLocaOrderMainWgt)
#include "tst_locaordermainwgt.moc"
