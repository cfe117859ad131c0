/*
 * Drives the factory's order manager window through its real buttons and header captions, with a
 * fake maker service answering the commands. Each test sets the replies, builds a manager through
 * makeManager(), acts on cells found by position, and then compares three things that must agree:
 * the request sent, the group record and the text of the cell. Replies can be held back, which
 * lets a test look at the window during a load or deliver an answer after its list has been
 * replaced. Replies have to be set before the action that asks for them.
 */
#include "testmain.h"

#include "adddeliverycompanydialog.h"
#include "button.h"
#include "choosedatewidget.h"
#include "confirmanswerer.h"
#include "deliverymanagewidget.h"
#include "deliverypopupview.h"
#include "deliverysearchbox.h"
#include "factorymanagerfixture.h"
#include "factoryorderdetaildlg.h"
#include "factoryordergroup.h"
#include "factoryordermanagedlg.h"
#include "factoryorderviewcell.h"
#include "fakemakerservice.h"
#include "factorypaymentwidget.h"
#include "payprocessdlg.h"
#include "scanorderwidget.h"
#include "sendguard.h"
#include "setorderdeliverywidget.h"
#include "testenvironment.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"
#include "xdateedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;
namespace Fixture = FactoryManagerFixture;

namespace {

const QString kList = QStringLiteral("load_factory_order_group");

// Reduces cells to their group ids in the given order, so one comparison checks both which cells
// are there and how they are sorted.
QStringList ids(const QList<FactoryOrderViewCell *> &cells)
{
    QStringList result;
    for (FactoryOrderViewCell *cell : cells)
        result << cell->groupId();
    return result;
}

// The check box must already exist. A cell gets its widgets only on coming into sight, so in a
// long list it has to be scrolled to first; otherwise findChild() returns null and the call
// crashes.
void check(FactoryOrderViewCell *cell)
{
    cell->findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(true);
}

// Has the same need as check(): the cell must have been in sight, or the result is null.
Button *cellButton(FactoryOrderViewCell *cell, const char *name)
{
    return cell->findChild<Button *>(QLatin1String(name));
}

} // namespace

// The factory's order manager against the fake maker service: the status
// tabs and date range, the newest list only, the local filter and the sort,
// the batch commands and the per-group dialogs.
class TestFactoryOrderManageDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void opensOnNewOrdersOfTheYear();
    void tabLoadsItsStatusAndDisablesTabs_data();
    void tabLoadsItsStatusAndDisablesTabs();
    void lateReplyOfEarlierDatesAddsNothing();
    void filterKeepsCellsByAnyField_data();
    void filterKeepsCellsByAnyField();
    void sortsByValueOfAColumn_data();
    void sortsByValueOfAColumn();
    void longListShowsTheCellsScrolledTo();
    void scrollingAwayFromTheFocusStays();
    void longListMakesWidgetsOnlyForCellsInSight();
    void dealerFilterSearchesTheServerByName();
    void releaseRefusesAnUnsignedGroup();
    void releaseSendsCheckedIdsHiddenIncluded();
    void productionRefusesAnUnreleasedGroup();
    void shippingRemovesTheShippedCells();
    void detailOpensOnTheCellsRecord();
    void paymentRefreshesTheAmounts();
    void deliverySavedOnlyOnYes_data();
    void deliverySavedOnlyOnYes();
    void clearingUnbindsTheDeliveryForm();
    void addedCompanyReloadsThePickerOnce();
    void shippingDayGoesOutWithItsTime();
    void otherScreensAreMadeOnce();
    void companyTypingTakesThePickersPhone();

private:
    FactoryOrderManageDlg *makeManager(const QVariantList &groups);
    void answerLists(const QVariantList &groups);

    // One service for all tests, so whatever a test sets or counts in it has to be reset in
    // init().
    FakeMakerService m_service;
};

void TestFactoryOrderManageDlg::initTestCase()
{
    // Static, since the log system is given a bare pointer into this array.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("manager1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

// Clears first and then sets the replies that several tests need without naming them: the delivery
// companies, an empty order list for the detail dialog and the group update. A test may set its
// own reply for the same command afterwards. The user type is written again each time because
// settings outlast a single test.
void TestFactoryOrderManageDlg::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    VSetting().setValue(QStringLiteral("user_type"), 0);
    m_service.onCommand(QStringLiteral("load_delivery_company"),
                        FakeMakerService::json(R"([{"id":"3","name":"顺路物流","phone":" 555-1 ","note":""},
                                                   {"id":"4","name":"Cargo Lines","phone":"777","note":""}])"));
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json(R"({"orders":[]})"));
    m_service.onCommand(QStringLiteral("set_group_update"), FakeMakerService::yes());
}

// The reply stays in force for later list loads until it is set again, so a change of dates or tab
// gets the same groups unless the test calls this first.
void TestFactoryOrderManageDlg::answerLists(const QVariantList &groups)
{
    m_service.onCommand(kList, FakeMakerService::json(Fixture::list(groups)));
}

// Returns a shown manager whose first list has arrived; the caller owns it. The reply is set
// before the window is made, because opening it already loads a list.
FactoryOrderManageDlg *TestFactoryOrderManageDlg::makeManager(const QVariantList &groups)
{
    answerLists(groups);
    auto *manager = new FactoryOrderManageDlg;
    manager->show();
    // The QTRY macros leave with a plain return on failure, which a function returning a pointer
    // cannot contain, so each sits in a lambda of its own. After a failure the test is marked as
    // failed but the manager is still returned.
    [&] { QTRY_COMPARE(manager->cells().size(), groups.size()); }();
    // For an empty list the cell count matches from the start, so the tabs being enabled again is
    // what shows that the load has ended.
    [&] { QTRY_VERIFY(manager->tabs().first()->isEnabled()); }();
    return manager;
}

// The first request runs from 1 January to today under the tab for new orders. The tab's caption
// is the status sent to the server, whereas the group in the reply carries a status of its own,
// 已定货, and is still listed.
void TestFactoryOrderManageDlg::opensOnNewOrdersOfTheYear()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ Fixture::group("1", "NL-1", "已定货") }));
    const FakeMakerService::Request request = m_service.lastRequest(kList);
    const QDate today = QDate::currentDate();
    QCOMPARE(request.queryValue("status"), QStringLiteral("新订单"));
    QCOMPARE(request.queryValue("from"), QDate(today.year(), 1, 1).toString(Qt::ISODate));
    QCOMPARE(request.queryValue("to"), today.toString(Qt::ISODate));
    QVERIFY(manager->tab(QStringLiteral("新订单"))->isChecked());
    QCOMPARE(manager->headerStrip()->height(), 28);
}

// quotedActions stands for the release and production buttons, which show and hide together, and
// producingAction for the shipping button. The header is 28 high above a filled list and 30 above
// an empty one.
void TestFactoryOrderManageDlg::tabLoadsItsStatusAndDisablesTabs_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("quotedActions");
    QTest::addColumn<bool>("producingAction");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("header");
    QTest::newRow("quoted") << QStringLiteral("已报价") << Fixture::list({ Fixture::group("4", "Q-4", "已回传") })
                            << true << false << 1 << 28;
    // A reply that cannot be parsed must end the load like an empty list: no cells, and the tabs
    // usable again.
    QTest::newRow("producing, not json") << QStringLiteral("正在生产") << QByteArray("<html>") << false << true << 0
                                         << 30;
    QTest::newRow("all, empty") << QStringLiteral("所有订单") << QByteArray("[]") << false << false << 0 << 30;
}

void TestFactoryOrderManageDlg::tabLoadsItsStatusAndDisablesTabs()
{
    QFETCH(QString, caption);
    QFETCH(QByteArray, reply);
    QFETCH(bool, quotedActions);
    QFETCH(bool, producingAction);
    QFETCH(int, cells);
    QFETCH(int, header);
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ Fixture::group("1", "NL-1", "已定货") }));
    // Leaves the default range, so that the next request can prove that a tab click keeps the
    // dates chosen before.
    manager->dateEdit()->setDates(QDate(2017, 2, 1), QDate(2017, 4, 30));
    QTRY_COMPARE(manager->cells().size(), 1);
    QTRY_VERIFY(manager->tabs().first()->isEnabled());

    FakeMakerService::Reply held = FakeMakerService::json(reply);
    // Held back so the state between click and reply can be examined; with an immediate answer the
    // tabs might be enabled again before the checks run.
    held.held = true;
    m_service.onCommand(kList, held);
    QTest::mouseClick(manager->tab(caption), Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    const FakeMakerService::Request request = m_service.heldRequests().first();
    QCOMPARE(request.queryValue("status"), caption);
    QCOMPARE(request.queryValue("from"), QStringLiteral("2017-02-01"));
    QCOMPARE(request.queryValue("to"), QStringLiteral("2017-04-30"));
    // All tabs and the search stay locked while a list is on its way, so no second click can start
    // another load from them.
    for (Button *tab : manager->tabs())
        QVERIFY(!tab->isEnabled());
    QVERIFY(!manager->actionButton("btnSearchAll")->isEnabled());
    QVERIFY(manager->tab(caption)->isChecked());
    QVERIFY(!manager->tab(QStringLiteral("新订单"))->isChecked());
    // isHidden() reads the button's own flag and does not depend on whether its parents are
    // showing.
    QCOMPARE(!manager->actionButton("btnPassOrders")->isHidden(), quotedActions);
    QCOMPARE(!manager->actionButton("btnProduceOrders")->isHidden(), quotedActions);
    QCOMPARE(!manager->actionButton("btnSendOrders")->isHidden(), producingAction);
    // The old cells are gone as soon as the load starts, not when the reply comes.
    QVERIFY(manager->cells().isEmpty());

    m_service.releaseAll();
    QTRY_VERIFY(manager->tabs().first()->isEnabled());
    QVERIFY(manager->actionButton("btnSearchAll")->isEnabled());
    QCOMPARE(manager->cells().size(), cells);
    QCOMPARE(manager->headerStrip()->height(), header);
}

// Two date changes follow each other while the first is still unanswered. Only the reply to the
// latest request may fill the list, in whatever order the replies arrive.
void TestFactoryOrderManageDlg::lateReplyOfEarlierDatesAddsNothing()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({}));
    // the spring's list is held back until the summer's has filled
    m_service.onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves the request to the replies set by command, so the summer's range
        // gets the list from answerLists() and only the spring's is held.
        if (request.command() != kList || request.queryValue("from") != QLatin1String("2017-03-01"))
            return false;
        reply = FakeMakerService::json(
            Fixture::list({ Fixture::group("1", "SP-1", "已定货"), Fixture::group("2", "SP-2", "已定货") }));
        reply.held = true;
        return true;
    });
    answerLists({ Fixture::group("9", "SU-9", "已定货") });
    manager->dateEdit()->setDates(QDate(2017, 3, 1), QDate(2017, 5, 31));
    QVERIFY(m_service.waitForHeld(1));
    manager->dateEdit()->setDates(QDate(2017, 6, 1), QDate(2017, 8, 31));
    QTRY_COMPARE(ids(manager->cells()), QStringList { "9" });
    // Waits until the network object has dealt with the late reply. Without this the checks below
    // would pass simply because it had not arrived yet.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("from=2017-03-01"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(ids(manager->cells()), QStringList { "9" });
    // Records and cells are counted apart, since a stale reply could add groups that never show as
    // cells.
    QCOMPARE(manager->groups().size(), 1);
    QCOMPARE(manager->visibleCellsInOrder().size(), 1);
}

// The key is looked for in the words a cell shows, not only in the raw record. Group 2 has the
// status 已回传 and is found by 未签字; groups 2 and 3 have finance_pass 0 and are found by 未通过, while
// group 1 was made with 1.
void TestFactoryOrderManageDlg::filterKeepsCellsByAnyField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty") << QString() << QStringList { "1", "2", "3" };
    QTest::newRow("contract") << QStringLiteral("B-2") << QStringList { "2" };
    QTest::newRow("address") << QStringLiteral("河畔路3") << QStringList { "3" };
    QTest::newRow("status word") << QStringLiteral("未签字") << QStringList { "2" };
    QTest::newRow("delivery") << QStringLiteral("顺路") << QStringList { "1" };
    QTest::newRow("not released") << QStringLiteral("未通过") << QStringList { "2", "3" };
    // Lower case b-2 must not find B-2.
    QTest::newRow("case-sensitive") << QStringLiteral("b-2") << QStringList {};
}

void TestFactoryOrderManageDlg::filterKeepsCellsByAnyField()
{
    QFETCH(QString, key);
    QFETCH(QStringList, shown);
    QVariantMap first = Fixture::group("1", "A-1", "已定货", "1000", "1");
    first.insert(QStringLiteral("delivery_company"), QStringLiteral("顺路物流"));
    QScopedPointer<FactoryOrderManageDlg> manager(
        makeManager({ first, Fixture::group("2", "B-2", "已回传"), Fixture::group("3", "C-3", "已确认") }));
    // QLineEdit reports a change only when the text differs. The field starts out empty, so
    // without this step the row with the empty key would never run the filter.
    manager->searchEdit()->setText(QStringLiteral("x"));
    manager->searchEdit()->setText(key);
    QCOMPARE(ids(manager->shownCells()), shown);
    // The filtered cells and the cells laid out in the view have to be the same, in the same
    // order.
    QCOMPARE(ids(manager->visibleCellsInOrder()), shown);
}

// Expected orders are ascending by number or full date. Unpaid is amount minus paid: 200 for group
// 1, 0.05 for 2, 0.5 for 3 and 799.95 for 4, which gives 2, 3, 1, 4. For the amounts, groups 2 and
// 4 both have 1000 and stay in list order.
void TestFactoryOrderManageDlg::sortsByValueOfAColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("sorted");
    // as text the amounts would go 1000.0, 1000.0, 200.0, 35.5 and the days
    // by what the cells show ("01-05" before "12-30")
    QTest::newRow("amount") << 3 << QStringList { "3", "1", "2", "4" };
    QTest::newRow("paid") << 4 << QStringList { "1", "3", "4", "2" };
    QTest::newRow("unpaid") << 5 << QStringList { "2", "3", "1", "4" };
    QTest::newRow("created") << 7 << QStringList { "2", "4", "3", "1" };
    QTest::newRow("delivery") << 8 << QStringList { "4", "2", "1", "3" };
}

void TestFactoryOrderManageDlg::sortsByValueOfAColumn()
{
    QFETCH(int, column);
    QFETCH(QStringList, sorted);
    QVariantMap a = Fixture::group("1", "A-1", "已定货", "200");
    QVariantMap b = Fixture::group("2", "B-2", "已定货", "1000");
    QVariantMap c = Fixture::group("3", "C-3", "已定货", "35.5");
    QVariantMap d = Fixture::group("4", "D-4", "已定货", "1000");
    a["pay_money"] = "0";
    b["pay_money"] = "999.95";
    c["pay_money"] = "35";
    d["pay_money"] = "200.05";
    // Groups 1 and 3 were created on the same day, so only the time of day puts 3 before 1.
    a["create_time"] = "2017-05-23 14:20:05";
    b["create_time"] = "1999-05-01 08:00:00";
    c["create_time"] = "2017-05-23 10:00:00";
    d["create_time"] = "2001-01-01 08:00:00";
    // The delivery days cross a year's end: 2017-12-30 has to come before 2018-01-05, although the
    // cells show only month and day.
    a["delivery_time"] = "2018-01-05 00:00:00";
    b["delivery_time"] = "2017-12-30 00:00:00";
    c["delivery_time"] = "2018-02-01 00:00:00";
    d["delivery_time"] = "2017-03-01 00:00:00";
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ a, b, c, d }));
    QTest::mouseClick(manager->headerCaption(column), Qt::LeftButton);
    // equal keys keep their list order
    QCOMPARE(ids(manager->visibleCellsInOrder()), sorted);
    // Sorting by another column while a filter is set must not bring the filtered cells back.
    manager->searchEdit()->setText(QStringLiteral("C-3"));
    QTest::mouseClick(manager->headerCaption(1), Qt::LeftButton);
    QCOMPARE(ids(manager->visibleCellsInOrder()), QStringList { "3" });
}

// Checks positions in pixels. A cell is 60 high and the next one starts 61 below it, so the cell
// at index n begins at n * 61 and a scroll value of 20 * 61 = 1220 puts index 20 at the top edge.
void TestFactoryOrderManageDlg::longListShowsTheCellsScrolledTo()
{
    QVariantList groups;
    for (int i = 1; i <= 40; ++i)
        groups << Fixture::group(QString::number(i), QStringLiteral("L-%1").arg(i), QStringLiteral("已定货"));
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager(groups));
    auto *scroll = manager->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    QVERIFY(scroll);
    QWidget *viewport = scroll->viewport();
    // where a cell shows in the viewport, or nothing when it is not on screen
    auto onScreen = [viewport](FactoryOrderViewCell *cell) {
        // The null rectangle stands for a hidden cell and equals none of the positions expected
        // below. For a visible cell the rectangle is in viewport coordinates, so it already
        // includes the scrolling.
        return cell->isVisible() ? QRect(cell->mapTo(viewport, QPoint()), cell->size()) : QRect();
    };
    QScrollBar *bar = scroll->verticalScrollBar();
    // The range of the bar is known only once the window has been laid out; before that, setting a
    // value would be cut to 0.
    QTRY_VERIFY(bar->maximum() > 0);
    FactoryOrderViewCell *first = manager->visibleCellsInOrder().first();
    FactoryOrderViewCell *last = manager->visibleCellsInOrder().last();
    QTRY_COMPARE(onScreen(first), QRect(0, 0, viewport->width(), 60));

    bar->setValue(bar->maximum());
    QTRY_VERIFY(viewport->rect().contains(onScreen(last)));
    // At the end of the range the last cell touches the lower edge, with no gap left after it.
    // QRect::bottom() is top + height - 1, hence the - 1 here.
    QCOMPARE(onScreen(last).bottom(), viewport->height() - 1);
    const QList<FactoryOrderViewCell *> order = manager->visibleCellsInOrder();
    const int before = order.indexOf(last) - 1;
    QCOMPARE(onScreen(order.at(before)).top(), onScreen(last).top() - 61);
    // back up to a cell in the middle, the view's size settled
    bar->setValue(20 * 61);
    QTRY_COMPARE(onScreen(order.at(20)), QRect(0, 0, viewport->width(), 60));
    QCOMPARE(onScreen(order.at(21)).top(), 61);
    // A cell scrolled out of sight is hidden, not just moved outside the viewport.
    QVERIFY(!last->isVisible());

    // the filtered list is shorter than the view: its cells from the top
    manager->searchEdit()->setText(QStringLiteral("L-4"));
    // The key is matched as part of the text, so L-4 finds L-40 as well.
    QCOMPARE(ids(manager->visibleCellsInOrder()), (QStringList { "4", "40" }));
    QTRY_COMPARE(onScreen(manager->visibleCellsInOrder().at(0)), QRect(0, 0, viewport->width(), 60));
    QTRY_COMPARE(onScreen(manager->visibleCellsInOrder().at(1)), QRect(0, 61, viewport->width(), 60));
    // Index 2 is group 3, which the filter drops; it must not stay on screen behind the two that
    // are left.
    QVERIFY(!manager->cells().at(2)->isVisible());

    // sorted by contract number, the other way round
    manager->searchEdit()->clear();
    // Contract numbers sort as text, which puts L-10 directly after L-1 and before L-2.
    QTest::mouseClick(manager->headerCaption(1), Qt::LeftButton);
    FactoryOrderViewCell *top = manager->visibleCellsInOrder().first();
    QCOMPARE(top->groupId(), QStringLiteral("1"));
    bar->setValue(0);
    QTRY_COMPARE(onScreen(top), QRect(0, 0, viewport->width(), 60));
    QTRY_COMPARE(onScreen(manager->visibleCellsInOrder().at(1)).top(), 61);
    QCOMPARE(manager->visibleCellsInOrder().at(1)->groupId(), QStringLiteral("10"));
}

// Hiding a widget that has the focus makes Qt pass the focus on, and a scroll area may scroll to
// wherever it lands. The list must stay at the end that was scrolled to.
void TestFactoryOrderManageDlg::scrollingAwayFromTheFocusStays()
{
    QVariantList groups;
    for (int i = 1; i <= 40; ++i)
        groups << Fixture::group(QString::number(i), QStringLiteral("L-%1").arg(i), QStringLiteral("已定货"));
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager(groups));
    manager->activateWindow();
    // A widget has the focus only inside the active window, so the check box could not take it
    // earlier.
    QVERIFY(QTest::qWaitForWindowActive(manager.data()));
    auto *box = manager->cells().first()->findChild<QCheckBox *>(QStringLiteral("checkBox"));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QScrollBar *bar = manager->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    // Waits until the new position has been laid out; by then the first cell, with its check box,
    // has gone out of sight.
    QTRY_VERIFY(manager->cells().last()->isVisible());
    // the focus leaving the cell out of sight does not pull the list back
    QApplication::processEvents();
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(!manager->cells().first()->isVisible());
}

// With 300 groups, building each cell's widgets at once would be costly, so a cell starts with its
// record alone. Text, sorting and batch commands have to work on cells without widgets too. The
// numbers are padded to three digits, M-001 to M-300, so their text order equals their numeric
// order.
void TestFactoryOrderManageDlg::longListMakesWidgetsOnlyForCellsInSight()
{
    QVariantList groups;
    for (int i = 1; i <= 300; ++i)
        groups << Fixture::group(QString::number(i), QStringLiteral("M-%1").arg(i, 3, 10, QLatin1Char('0')),
                                 QStringLiteral("已确认"));
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager(groups));
    m_service.onCommand(QStringLiteral("pass_order_groups"), FakeMakerService::yes());
    QScrollBar *bar = manager->findChild<QScrollArea *>(QStringLiteral("scrollArea"))->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    const auto withWidgets = [&manager] {
        int made = 0;
        for (FactoryOrderViewCell *cell : manager->cells())
            made += cell->hasWidgets() ? 1 : 0;
        return made;
    };
    const int inSight = withWidgets();
    QVERIFY(inSight > 0);
    // The limit of 40 leaves room for different window sizes but still fails when the whole list
    // of 300 is built.
    QVERIFY2(inSight < 40, qPrintable(QString::number(inSight)));
    FactoryOrderViewCell *last = manager->cells().last();
    QVERIFY(!last->hasWidgets());
    // columnText() answers from the record, so it works before the cell has a label to show it.
    QCOMPARE(last->columnText(1), QStringLiteral("M-300"));

    // sorted by a column, the cells out of sight sort with the others
    manager->doClickedHeader(1);
    QCOMPARE(manager->visibleCellsInOrder().first()->groupId(), QStringLiteral("1"));
    QCOMPARE(manager->visibleCellsInOrder().last()->groupId(), QStringLiteral("300"));

    bar->setValue(bar->maximum());
    QTRY_VERIFY(last->isVisible());
    QVERIFY(last->hasWidgets());
    QCOMPARE(cellButton(last, "lblCustomer")->text(), last->columnText(0));
    // A jump to the end may build one more screenful, not the cells passed on the way. With 10
    // cells in sight at first, fewer than 22 may exist now.
    QVERIFY(withWidgets() < 2 * inSight + 2);

    // a checked cell out of sight again goes with the batch; one never
    // shown was never checked
    check(last);
    bar->setValue(0);
    QTRY_VERIFY(!last->isVisible());
    ConfirmAnswerer answers;
    QTest::mouseClick(manager->actionButton("btnPassOrders"), Qt::LeftButton);
    // Only group 300 was ticked, so its id goes out alone, and cells that never had a check box
    // count as unticked.
    QCOMPARE(m_service.lastRequest(QStringLiteral("pass_order_groups")).queryValue("ids"), QStringLiteral("300"));
    QCOMPARE(last->columnText(6), QStringLiteral("通过"));
}

// A click on the dealer's name asks the server for that name under the current tab's status and
// without a date range, then applies the name as the local filter. The reply also holds a group of
// another dealer, to show that the local filter works on top of the server's answer.
void TestFactoryOrderManageDlg::dealerFilterSearchesTheServerByName()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ Fixture::group("1", "A-1", "已定货") }));
    QVariantMap other = Fixture::group("6", "F-6", "已定货");
    other.insert(QStringLiteral("customer_name"), QStringLiteral("西山家居"));
    answerLists({ Fixture::group("5", "E-5", "已定货"), other });
    // QPointer turns null when its object is deleted, so it reveals whether the label was
    // destroyed inside its own click handler.
    QPointer<Button> customer = cellButton(manager->cells().first(), "lblCustomer");
    QTest::mouseClick(customer, Qt::LeftButton);
    // the label outlives its own click; the list is rebuilt after it
    QVERIFY(customer);
    QTRY_COMPARE(ids(manager->cells()), (QStringList { "5", "6" }));
    const FakeMakerService::Request request = m_service.lastRequest(kList);
    QCOMPARE(request.queryValue("key"), QStringLiteral("东城门窗"));
    QCOMPARE(request.queryValue("status"), QStringLiteral("新订单"));
    QVERIFY(!request.query.hasQueryItem(QStringLiteral("from")));
    QCOMPARE(ids(manager->shownCells()), QStringList { "5" });
    QVERIFY(!manager->actionButton("btnShowAll")->isHidden());
    // Showing all only lifts the filter: both loaded groups appear, the search field is emptied
    // and the button hides itself again.
    QTest::mouseClick(manager->actionButton("btnShowAll"), Qt::LeftButton);
    QCOMPARE(ids(manager->shownCells()), (QStringList { "5", "6" }));
    QVERIFY(manager->searchEdit()->text().isEmpty());
    QVERIFY(manager->actionButton("btnShowAll")->isHidden());
}

// One unsigned group stops the whole batch. Groups 1 and 3 could be released, yet nothing is sent,
// no record changes, and the notice names the contract that stands in the way.
void TestFactoryOrderManageDlg::releaseRefusesAnUnsignedGroup()
{
    QScopedPointer<FactoryOrderManageDlg> manager(
        makeManager({ Fixture::group("1", "A-1", "已确认"), Fixture::group("2", "B-2", "已回传"),
                      Fixture::group("3", "C-3", "已确认") }));
    m_service.onCommand(QStringLiteral("pass_order_groups"), FakeMakerService::yes());
    for (FactoryOrderViewCell *cell : manager->cells())
        check(cell);
    // Must exist before the click, since it answers the message boxes that the click opens. It
    // records each one as title and text joined by a bar.
    ConfirmAnswerer answers;
    QTest::mouseClick(manager->actionButton("btnPassOrders"), Qt::LeftButton);
    QCOMPARE(answers.questions, QStringList { QStringLiteral("提示|B-2未签字，不能放行！") });
    QCOMPARE(m_service.requestCount(QStringLiteral("pass_order_groups")), 0);
    for (FactoryOrderGroup *group : manager->groups())
        QCOMPARE(group->finance_pass, QStringLiteral("0"));
}

// Ticks count even on cells hidden by the filter: groups 1 and 3 are ticked, only 1 is shown, and
// the ids sent are 1,3. Released groups stay in the list, unlike those sent to production or
// shipped.
void TestFactoryOrderManageDlg::releaseSendsCheckedIdsHiddenIncluded()
{
    QScopedPointer<FactoryOrderManageDlg> manager(
        makeManager({ Fixture::group("1", "A-1", "已确认"), Fixture::group("2", "B-2", "已确认"),
                      Fixture::group("3", "C-3", "已确认") }));
    m_service.onCommand(QStringLiteral("pass_order_groups"), FakeMakerService::yes());
    check(manager->cells().at(0));
    check(manager->cells().at(2));
    manager->searchEdit()->setText(QStringLiteral("A-1"));
    QCOMPARE(ids(manager->shownCells()), QStringList { "1" });
    ConfirmAnswerer answers;
    QTest::mouseClick(manager->actionButton("btnPassOrders"), Qt::LeftButton);
    QCOMPARE(answers.questions, QStringList { QStringLiteral("提示|确认批量放行?") });
    QCOMPARE(m_service.lastRequest(QStringLiteral("pass_order_groups")).queryValue("ids"), QStringLiteral("1,3"));
    QCOMPARE(manager->groups().at(0)->finance_pass, QStringLiteral("1"));
    QCOMPARE(manager->groups().at(1)->finance_pass, QStringLiteral("0"));
    QCOMPARE(manager->groups().at(2)->finance_pass, QStringLiteral("1"));
    QCOMPARE(manager->cells().at(2)->columnText(6), QStringLiteral("通过"));
    QCOMPARE(manager->cells().size(), 3);
}

// Both groups are signed and differ only in the last argument, the release flag: 1 for A-1, 0 for
// B-2.
void TestFactoryOrderManageDlg::productionRefusesAnUnreleasedGroup()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager(
        { Fixture::group("1", "A-1", "已确认", "1000", "1"), Fixture::group("2", "B-2", "已确认", "1000", "0") }));
    m_service.onCommand(QStringLiteral("produce_order_groups"), FakeMakerService::yes());
    check(manager->cells().at(0));
    check(manager->cells().at(1));
    {
        // The block ends this answerer before the next one is made, so each holds only the
        // questions of its own click.
        ConfirmAnswerer answers;
        QTest::mouseClick(manager->actionButton("btnProduceOrders"), Qt::LeftButton);
        QCOMPARE(answers.questions, QStringList { QStringLiteral("提示|B-2未放行！") });
    }
    QCOMPARE(m_service.requestCount(QStringLiteral("produce_order_groups")), 0);
    // With the unreleased group unticked the same button goes through, and only the group sent to
    // production leaves the list.
    manager->cells().at(1)->findChild<QCheckBox *>(QStringLiteral("checkBox"))->setChecked(false);
    ConfirmAnswerer answers;
    QTest::mouseClick(manager->actionButton("btnProduceOrders"), Qt::LeftButton);
    QCOMPARE(m_service.lastRequest(QStringLiteral("produce_order_groups")).queryValue("ids"), QStringLiteral("1"));
    QCOMPARE(ids(manager->cells()), QStringList { "2" });
}

// A reply other than yes leaves the cells and their ticks as they were; the second click sends
// both ids without ticking again. The raw reply is added to the failure message, here "no".
void TestFactoryOrderManageDlg::shippingRemovesTheShippedCells()
{
    QScopedPointer<FactoryOrderManageDlg> manager(
        makeManager({ Fixture::group("1", "A-1", "已开始生产"), Fixture::group("2", "B-2", "已开始生产") }));
    m_service.onCommand(QStringLiteral("send_order_groups"), FakeMakerService::text("no"));
    for (FactoryOrderViewCell *cell : manager->cells())
        check(cell);
    {
        ConfirmAnswerer answers;
        QTest::mouseClick(manager->actionButton("btnSendOrders"), Qt::LeftButton);
        QCOMPARE(answers.questions,
                 (QStringList { QStringLiteral("提示|确认发货?"), QStringLiteral("提示|操作失败no") }));
    }
    QCOMPARE(manager->cells().size(), 2);
    m_service.onCommand(QStringLiteral("send_order_groups"), FakeMakerService::yes());
    ConfirmAnswerer answers;
    QTest::mouseClick(manager->actionButton("btnSendOrders"), Qt::LeftButton);
    QCOMPARE(m_service.lastRequest(QStringLiteral("send_order_groups")).queryValue("ids"), QStringLiteral("1,2"));
    QVERIFY(manager->cells().isEmpty());
    QVERIFY(manager->visibleCellsInOrder().isEmpty());
    // the records stay until the next list; a sort touches no deleted cell
    QCOMPARE(manager->groups().size(), 2);
    // Sorting walks the cells again, so a pointer left behind to a removed cell would be used at
    // this point.
    QTest::mouseClick(manager->headerCaption(3), Qt::LeftButton);
    QVERIFY(manager->shownCells().isEmpty());
}

// The dialog works on the record of the cell that was clicked, not on a copy. The test writes into
// that record and emits the dialog's signals itself, in place of a user editing there.
void TestFactoryOrderManageDlg::detailOpensOnTheCellsRecord()
{
    QScopedPointer<FactoryOrderManageDlg> manager(
        makeManager({ Fixture::group("1", "A-1", "已定货"), Fixture::group("2", "B-2", "已定货") }));
    FactoryOrderViewCell *second = manager->cells().at(1);
    QTest::mouseClick(cellButton(second, "btnDetail"), Qt::LeftButton);
    QVERIFY(manager->detailDialog());
    QTRY_COMPARE(m_service.lastRequest(QStringLiteral("load_factory_order")).queryValue("gid"), QStringLiteral("2"));
    QVERIFY(manager->detailDialog()->isVisible());
    // a change written into the record shows in the cell
    manager->groups().at(1)->pay_money = QStringLiteral("300.0");
    // The signal carries no data. The cell reads its record again, which is why the new amount has
    // to be written first.
    emit manager->detailDialog()->setUpdateOrderGroup();
    QCOMPARE(second->columnText(4), QStringLiteral("300.0"));
    // a status change takes the cell off the list
    emit manager->detailDialog()->sStatusChange(QStringLiteral("新订单"), QStringLiteral("已报价"));
    QCOMPARE(ids(manager->cells()), QStringList { "1" });
}

// The payment changes the paid and the unpaid column and leaves the total alone: 1000 - 250.5 =
// 749.5. The cell shows the new amounts without another list being loaded.
void TestFactoryOrderManageDlg::paymentRefreshesTheAmounts()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ Fixture::group("1", "A-1", "已定货", "1000") }));
    m_service.onCommand(QStringLiteral("update_pay_factory"), FakeMakerService::yes());
    FactoryOrderViewCell *cell = manager->cells().first();
    QTest::mouseClick(cellButton(cell, "lblPayMoney"), Qt::LeftButton);
    QVERIFY(manager->payDialog());
    QTest::keyClicks(manager->payDialog()->findChild<QLineEdit *>(QStringLiteral("leCurrentPay")), "250.5");
    QTest::mouseClick(manager->payDialog()->findChild<Button *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(m_service.lastRequest(QStringLiteral("update_pay_factory")).queryValue("gid"), QStringLiteral("1"));
    QCOMPARE(cell->columnText(3), QStringLiteral("1000.0"));
    QCOMPARE(cell->columnText(4), QStringLiteral("250.5"));
    QCOMPARE(cell->columnText(5), QStringLiteral("749.5"));
}

// company is what record and cell must hold afterwards: the new name after yes, the old one after
// any other reply.
void TestFactoryOrderManageDlg::deliverySavedOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QStringList>("warnings");
    QTest::newRow("yes") << QByteArray("yes") << QStringLiteral("顺路物流") << QStringList {};
    QTest::newRow("refused") << QByteArray("no") << QStringLiteral("老物流")
                             << QStringList { QStringLiteral("保存出错：no") };
}

// The group starts with one company and the form is given another, so a change written before the
// server agreed would show up in the refused row.
void TestFactoryOrderManageDlg::deliverySavedOnlyOnYes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, company);
    QFETCH(QStringList, warnings);
    QVariantMap group = Fixture::group("1", "A-1", "已定货");
    group.insert(QStringLiteral("delivery_company"), QStringLiteral("老物流"));
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ group }));
    m_service.onCommand(QStringLiteral("set_factory_order_group_delivery"), FakeMakerService::text(reply));
    FactoryOrderViewCell *cell = manager->cells().first();
    QTest::mouseClick(cellButton(cell, "lblDelivery"), Qt::LeftButton);
    SetOrderDeliveryWidget *form = manager->deliveryDialog();
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->companyBox()->text(), QStringLiteral("老物流"));
    form->companyBox()->setText(QStringLiteral("顺路物流"));
    auto *number = form->findChild<QLineEdit *>(QStringLiteral("letNumber"));
    // The ampersand separates fields in a form body. Unless it is escaped when sent, the number
    // would be cut off after SF.
    QTest::keyClicks(number, "SF&1");
    // Has to be there before the click, to catch the warning of the refused row.
    WarnAnswerer warn;
    QSignalSpy saved(form, &SetOrderDeliveryWidget::sSetDeliveryOk);
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
    // The send guard keeps the button marked as sending until the reply has been handled, so this
    // is the point from which the results can be read.
    QTRY_VERIFY(!SendGuard::isSending(form->findChild<Button *>(QStringLiteral("btnYes"))));
    QTRY_COMPARE(warn.messages, warnings);
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("set_factory_order_group_delivery"));
    bool ok = false;
    const QVariantMap sent = parse(request.formValue("data"), ok).toMap();
    QCOMPARE(sent.value("id").toString(), QStringLiteral("1"));
    QCOMPARE(sent.value("delivery_company").toString(), QStringLiteral("顺路物流"));
    QCOMPARE(sent.value("delivery_number").toString(), QStringLiteral("SF&1"));
    QCOMPARE(manager->groups().first()->delivery_company, company);
    QCOMPARE(cell->columnText(9), company);
    QCOMPARE(saved.count(), warnings.isEmpty() ? 1 : 0);
    // After a refusal the form stays open with what was typed; it closes only on success.
    QCOMPARE(form->isVisible(), !warnings.isEmpty());
}

// The form points at a group that belongs to the list, and a new list deletes the groups. Here a
// save is still waiting for its reply when that happens, so the form has to let go of the record
// before the reply comes in.
void TestFactoryOrderManageDlg::clearingUnbindsTheDeliveryForm()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ Fixture::group("1", "A-1", "已定货") }));
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service.onCommand(QStringLiteral("set_factory_order_group_delivery"), held);
    QTest::mouseClick(cellButton(manager->cells().first(), "lblDelivery"), Qt::LeftButton);
    SetOrderDeliveryWidget *form = manager->deliveryDialog();
    QSignalSpy saved(form, &SetOrderDeliveryWidget::sSetDeliveryOk);
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    // a new list deletes the record the form is saving
    answerLists({ Fixture::group("2", "B-2", "已定货") });
    manager->dateEdit()->setDates(QDate(2017, 1, 1), QDate(2017, 2, 1));
    QTRY_COMPARE(ids(manager->cells()), QStringList { "2" });
    // The form is both unbound and closed, so it cannot save into a group that no longer exists.
    QVERIFY(!form->orderGroup());
    QVERIFY(!form->isVisible());
    // The late yes must really have been handled before the checks, or they would prove nothing.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("set_factory_order_group_delivery"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    // The late yes is not reported as a save, and the line below checks that it did not land in
    // the first group of the new list either.
    QCOMPARE(saved.count(), 0);
    QVERIFY(manager->groups().first()->delivery_company.isEmpty());
}

// Counts the loads of the company list: 1 when the delivery form first opens, none when it is
// reopened, 2 when the company screen opens, and 3 when the form opens after a company was added.
void TestFactoryOrderManageDlg::addedCompanyReloadsThePickerOnce()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ Fixture::group("1", "A-1", "已定货") }));
    FactoryOrderViewCell *cell = manager->cells().first();
    QTest::mouseClick(cellButton(cell, "lblDelivery"), Qt::LeftButton);
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_delivery_company")), 1);
    manager->deliveryDialog()->close();
    QTest::mouseClick(cellButton(cell, "lblDelivery"), Qt::LeftButton);

    QTest::mouseClick(manager->actionButton("btnDeliveryManage"), Qt::LeftButton);
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_delivery_company")), 2);
    m_service.onCommand(QStringLiteral("add_delivery_company"), FakeMakerService::text("12"));
    DeliveryManageWidget *companies = manager->deliveryManage();
    QTRY_COMPARE(companies->companies().size(), 2);
    QTest::mouseClick(companies->findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    AddDeliveryCompanyDialog *dialog = companies->companyDialog();
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("快达"));
    QTest::mouseClick(dialog->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // The new company joins the screen's list from the reply alone; the load counted so far stays
    // at 2.
    QTRY_COMPARE(companies->companies().size(), 3);

    // The first click finds the reload setting on and fetches the list again, the second finds it
    // cleared and uses what is there.
    QTest::mouseClick(cellButton(cell, "lblDelivery"), Qt::LeftButton);
    QTest::mouseClick(cellButton(cell, "lblDelivery"), Qt::LeftButton);
    // Sends a request of its own through the same network object and waits for it, so a surplus
    // load would have reached the service before the count is read.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("load_delivery_company")), 3);
    QCOMPARE(VSetting().value(QStringLiteral("reload_delivery_company")).toBool(), false);
}

// The picker yields only a date, but request and record carry midnight with it, in the same form
// as the times in the lists. The cell cuts 2017-06-01 00:00:00 down to 06-01.
void TestFactoryOrderManageDlg::shippingDayGoesOutWithItsTime()
{
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ Fixture::group("1", "A-1", "已定货") }));
    m_service.onCommand(QStringLiteral("update_date_factory"), FakeMakerService::yes());
    FactoryOrderViewCell *cell = manager->cells().first();
    QTest::mouseClick(cellButton(cell, "lblSendTime"), Qt::LeftButton);
    QVERIFY(manager->dateDialog() && manager->dateDialog()->isVisible());
    // Called directly in place of a click on a day in the calendar.
    manager->dateDialog()->doSelected(QDate(2017, 6, 1));
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("update_date_factory"));
    QCOMPARE(request.queryValue("column"), QStringLiteral("delivery_time"));
    QCOMPARE(request.queryValue("value"), QStringLiteral("2017-06-01 00:00:00"));
    QCOMPARE(request.queryValue("gid"), QStringLiteral("1"));
    QCOMPARE(manager->groups().first()->delivery_time, QStringLiteral("2017-06-01 00:00:00"));
    QCOMPARE(cell->columnText(8), QStringLiteral("06-01"));
}

// Opens three further screens twice. Each is created on first use as a child of the manager and
// shown again later, so findChildren() must find one of each.
void TestFactoryOrderManageDlg::otherScreensAreMadeOnce()
{
    m_service.onCommand(QStringLiteral("load_all_factory_payment"), FakeMakerService::json("[]"));
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({}));
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(manager->actionButton("btnPayment"), Qt::LeftButton);
        QTest::mouseClick(manager->actionButton("btnScanOrder"), Qt::LeftButton);
        QTest::mouseClick(manager->actionButton("btnDeliveryManage"), Qt::LeftButton);
    }
    QCOMPARE(manager->findChildren<FactoryPaymentWidget *>().size(), 1);
    QCOMPARE(manager->findChildren<ScanOrderWidget *>().size(), 1);
    QCOMPARE(manager->findChildren<DeliveryManageWidget *>().size(), 1);
    QVERIFY(manager->scanOrders()->isVisible());
    // the payments and the companies are asked again at every showing
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_all_factory_payment")), 2);
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_delivery_company")), 2);
}

// The phone field has two sources. Binding a group puts in the group's own number, and typing a
// company takes the number from the picker, which then replaces it.
void TestFactoryOrderManageDlg::companyTypingTakesThePickersPhone()
{
    QVariantMap group = Fixture::group("1", "A-1", "已定货");
    group.insert(QStringLiteral("delivery_phone"), QStringLiteral("own-1"));
    QScopedPointer<FactoryOrderManageDlg> manager(makeManager({ group }));
    QTest::mouseClick(cellButton(manager->cells().first(), "lblDelivery"), Qt::LeftButton);
    SetOrderDeliveryWidget *form = manager->deliveryDialog();
    // The model is missing until the companies have arrived, so it is tested for null first.
    // Typing before both rows are loaded would find no company to take a phone from.
    QTRY_VERIFY(form->companyBox()->popup()->sourceModel()
                && form->companyBox()->popup()->sourceModel()->rowCount() == 2);
    // bound to a group: its own phone, whatever the picker holds
    form->setOrderGroup(manager->groups().first());
    auto *phone = form->findChild<QLineEdit *>(QStringLiteral("letPhone"));
    QCOMPARE(phone->text(), QStringLiteral("own-1"));
    // Part of a name is enough: Car finds Cargo Lines among the companies set in init(), whose
    // phone is 777.
    QTest::keyClicks(form->companyBox(), "Car");
    QCOMPARE(phone->text(), QStringLiteral("777"));
}

// The meta-object code of the test class comes from the .moc include that follows, as the class
// has no header.
VOMIX_TEST_MAIN(TestFactoryOrderManageDlg)
#include "tst_factoryordermanagedlg.moc"
