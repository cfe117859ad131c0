/*
 * Runs the order group page against a fake HTTP service inside the test process and checks both
 * sides: the requests that go out and the table, pager and notice that come of the answers. A
 * search first asks for the number of groups and then, if there are any, for a page of them; a
 * refresh asks for the page alone. The tests register canned replies, drive the page by calls or
 * mouse clicks, and wait for requests or rows. Replies can be held back and released later, which
 * fixes the order of answers. The service and the network object outlive the single tests, while
 * the page is built anew for each run.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "ordercommonheaderview.h"
#include "orderplacemaintableview.h"
#include "orderplacemainwgt.h"
#include "paginationtool.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QPushButton>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// One order inside a group. The status is what the row text counts by: 1 goes under 已生产, 2 under
// 已发货 and 3 under 已收获, as the cases in rowTexts_data expect.
QVariantMap orderOf(int id, int status)
{
    return QVariantMap{{"id", QString::number(id)}, {"gid", "5"}, {"status", status}, {"name", "衣柜"}};
}

// One list entry as the service sends it: the group's own fields under "group" and its orders
// beside them. The order code is built from the id, so id 2 gives "DD2", and tests tell by column
// 1 which group a row shows. The price is present at any status, so a row that shows 未报价 does so
// because of its status and not for lack of a price.
QVariantMap groupRow(int id, int status, const QVariantList &orders = {},
                     const QString &createTime = "2017-05-04 09:30:00")
{
    return QVariantMap{{"group", QVariantMap{{"id", QString::number(id)}, {"order_code", QString("DD%1").arg(id)},
                                             {"customer", "门店甲"}, {"create_time", createTime},
                                             {"price", "1200.5"}, {"status", status}, {"name", "张三"}}},
                       {"orders", orders}};
}

QByteArray json(const QVariant &value)
{
    bool ok = true;
    return serialize(value, ok);
}

// The arguments of a request travel as JSON in the form field "data". Parsed values lose the
// difference in spelling between a number and a quoted number, so tests that care about it look at
// the raw field instead.
QVariantMap dataOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(request.formValue("data"), ok).toMap();
}

} // namespace

// The factory order groups: who asks for which groups, paging, what a row
// shows, checks, and the two ways out of the list.
class TestOrderPlaceMainWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cidByAccount_data();
    void cidByAccount();
    void countLeadsToPagesAndPageTwo();
    void searchWithoutMatchEmptiesTheTableAndSaysSo();
    void failedRefreshSaysTheRowsAreTheLastRead_data();
    void failedRefreshSaysTheRowsAreTheLastRead();
    void refreshBeforeAnyPageSendsNothing();
    void rowTexts_data();
    void rowTexts();
    void headerBoxAndRowChecks();
    void progressAndDetailSignals();
    void laterSearchWins();
    void countAndPageKeepTheirOwnAnswers();
    void operationColumnShowsWithoutSideScrolling_data();
    void operationColumnShowsWithoutSideScrolling();
    void newTagStaysInItsRow();

private:
    void showRows(const QVariantList &rows);
    QPoint cellCentre(int row, int column) const;

    // Child of the test object and shared by the whole run, so replies and recorded requests must
    // be cleared between tests.
    FakeMakerService *m_service = nullptr;
    // Lives for one test run, from init() to cleanup().
    OrderPlaceMainWgt *m_page = nullptr;
};

// Runs once, before the first test. The session id comes back as the PHPSESSID cookie and the
// client id as the dealer's cid in cidByAccount. The "consumerorder" network object is shared, so
// a test that changes its URL has to put it back.
void TestOrderPlaceMainWgt::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "s53");
    VSetting().setValue("client_id", "34");
    VNetwork::getInstance("consumerorder")->setServerUrl(m_service->url("/consumer.php?"));
}

// Runs before each data row as well as before each plain test. The account type is reset because
// cidByAccount leaves it changed.
void TestOrderPlaceMainWgt::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting().setValue("user_type", 0);
    m_page = new OrderPlaceMainWgt;
    // Large enough for the tests that click cells by position; the two layout tests shrink the
    // page themselves.
    m_page->resize(1900, 1100);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page));
}

// The page goes first, so that replies released afterwards have no page to fill. Waiting until no
// request is open keeps a late answer from running into the next test. Qt Test also calls this
// after a failed check, when replies may still be held.
void TestOrderPlaceMainWgt::cleanup()
{
    delete m_page;
    m_page = nullptr;
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
}

// The point is in viewport coordinates, so clicks that use it must go to table->viewport() and not
// to the table itself.
QPoint TestOrderPlaceMainWgt::cellCentre(int row, int column) const
{
    OrderPlaceMainTableView *table = m_page->tableview();
    return table->visualRect(table->model()->index(row, column)).center();
}

// Registers a count that matches the rows, runs a search with an empty keyword and waits for the
// table to fill. The wait looks at the row count alone, so it proves a load only when the table
// held another number of rows before; the tests call it once, on a fresh page. Both replies stay
// registered, and a later refresh gets the same rows again unless a test replaces them.
void TestOrderPlaceMainWgt::showRows(const QVariantList &rows)
{
    m_service->onCommand("load_order_group_count", FakeMakerService::text(QByteArray::number(rows.size())));
    m_service->onCommand("load_new_order_group", FakeMakerService::json(json(rows)));
    m_page->loadData(QString());
    QTRY_COMPARE(m_page->tableview()->model()->rowCount(), rows.size());
}

// The quotes are part of the expectation: a factory account (type 0) sends the number 0, a dealer
// (type 1) the client id as the string "34".
void TestOrderPlaceMainWgt::cidByAccount_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("cidJson");
    QTest::newRow("factory") << 0 << QString("\"cid\":0");
    QTest::newRow("dealer") << 1 << QString("\"cid\":\"34\"");
}

void TestOrderPlaceMainWgt::cidByAccount()
{
    QFETCH(int, userType);
    QFETCH(QString, cidJson);
    VSetting().setValue("user_type", userType);
    // The count says 3 while the page reply holds one group. The table is later expected to have
    // one row, since rows come from the page reply and the count serves the pager.
    m_service->onCommand("load_order_group_count", FakeMakerService::text("3"));
    m_service->onCommand("load_new_order_group", FakeMakerService::json(json(QVariantList{groupRow(1, 0)})));
    m_page->loadData("张");
    QVERIFY(m_service->waitForRequests(2));
    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.at(0).command(), QString("load_order_group_count"));
    QCOMPARE(requests.at(0).cookie(), QByteArray("PHPSESSID=s53"));
    QCOMPARE(dataOf(requests.at(0)).value("keyword"), QVariant("张"));
    // Matched on the raw text because the parsed map would not show whether cid was quoted. Blanks
    // are removed first, so the check does not depend on how the JSON is spaced.
    QVERIFY2(requests.at(0).formValue("data").remove(' ').contains(cidJson), qPrintable(requests.at(0).formValue("data")));
    QCOMPARE(requests.at(1).command(), QString("load_new_order_group"));
    QVERIFY2(requests.at(1).formValue("data").remove(' ').contains(cidJson), qPrintable(requests.at(1).formValue("data")));

    // a refresh keeps the account of the last search, whatever the setting says now
    VSetting().setValue("user_type", userType == 0 ? 1 : 0);
    // The first page has to be in before the refresh, because a refresh without a page sends
    // nothing.
    QTRY_COMPARE(m_page->tableview()->model()->rowCount(), 1);
    m_page->refreshCurrentPage("李");
    QVERIFY(m_service->waitForRequests(3));
    const FakeMakerService::Request refresh = m_service->requests().at(2);
    QCOMPARE(refresh.command(), QString("load_new_order_group"));
    QVERIFY(refresh.formValue("data").remove(' ').contains(cidJson));
    QCOMPARE(dataOf(refresh).value("keyword"), QVariant("李"));
}

void TestOrderPlaceMainWgt::countLeadsToPagesAndPageTwo()
{
    FakeMakerService::Reply count = FakeMakerService::text("8");
    // Holding the count keeps the search in its first step, so the request count can be checked
    // while no answer has arrived.
    count.held = true;
    m_service->onCommand("load_order_group_count", count);
    QVariantList seven;
    for (int id = 1; id <= 7; ++id)
        seven << groupRow(id, 1);
    m_service->onCommand("load_new_order_group", FakeMakerService::json(json(seven)));
    m_page->loadData(QString());
    QVERIFY(m_service->waitForHeld(1));
    // the page is asked for only once the count has built the pager
    QCOMPARE(m_service->requestCount(), 1);
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(m_page->tableview()->model()->rowCount(), 7);
    // 8 groups at 7 to a page make 2 pages, the second with a single group.
    QCOMPARE(m_page->pager()->pageCount(), 2);
    QVariantMap first = dataOf(m_service->requests().at(1));
    QCOMPARE(first.value("pageno"), QVariant(1));

    // Replaces the reply for page one. It must be set before the click, or page two would be
    // answered with the same seven rows and the wait for one row would time out.
    m_service->onCommand("load_new_order_group", FakeMakerService::json(json(QVariantList{groupRow(8, 1)})));
    QPushButton *second = nullptr;
    // The pager's buttons are told apart by their text, so the button labelled "2" stands for page
    // two.
    for (QPushButton *button : m_page->pager()->findChildren<QPushButton *>())
        if (button->text() == "2")
            second = button;
    QVERIFY(second);
    QTest::mouseClick(second, Qt::LeftButton);
    QTRY_COMPARE(m_page->tableview()->model()->rowCount(), 1);
    const FakeMakerService::Request page2 = m_service->lastRequest("load_new_order_group");
    const QString raw = page2.formValue("data");
    // The pattern wants bare numbers, and \b ends the match at the digit, so a page number of 20
    // or a page size of 70 would not pass.
    QVERIFY2(raw.contains(QRegularExpression("\"pageno\"\\s*:\\s*2\\b"))
                     && raw.contains(QRegularExpression("\"pagesize\"\\s*:\\s*7\\b")),
             qPrintable(raw));
    QCOMPARE(m_page->currentPage(), 2);
}

// A search that matches nothing ("ZZZ999") lists nothing and says so; no
// page is asked for after a count of none.
void TestOrderPlaceMainWgt::searchWithoutMatchEmptiesTheTableAndSaysSo()
{
    // Starts with two rows, so that the empty table later on is the work of the search and not the
    // state of a new page.
    showRows({groupRow(1, 1), groupRow(2, 1)});
    QVERIFY(!m_page->notice()->isVisible());
    // From here waitForRequests() and the request indexes count from the search on: 0 is its
    // count, 1 whatever comes next.
    m_service->clearRequests();
    m_service->onCommand("load_order_group_count", FakeMakerService::text("0"));
    m_page->loadData("ZZZ999");
    QVERIFY(m_service->waitForRequests(1));
    QTRY_COMPARE(m_page->tableview()->model()->rowCount(), 0);
    QCOMPARE(m_page->pager()->pageCount(), 0);
    QVERIFY(m_page->notice()->isVisible());
    QCOMPARE(m_page->notice()->text(), QString("没有找到相关订单"));
    // a marker: had a page request followed the count, it came before this one
    m_page->refreshCurrentPage("marker");
    QVERIFY(m_service->waitForRequests(2));
    QCOMPARE(dataOf(m_service->requests().at(1)).value("keyword"), QVariant("marker"));

    // a search that finds groups shows them and says nothing more
    m_service->onCommand("load_order_group_count", FakeMakerService::text("1"));
    m_service->onCommand("load_new_order_group", FakeMakerService::json(json(QVariantList{groupRow(3, 1)})));
    m_page->loadData("DD3");
    QTRY_COMPARE(m_page->tableview()->model()->rowCount(), 1);
    // Waited for instead of checked at once, so the notice may go away slightly after the row
    // appears.
    QTRY_VERIFY(!m_page->notice()->isVisible());
}

// Three ways to fail: an HTTP error status, a success status with a body that is not JSON, and no
// connection at all. In the last case the status and body are never served, because the request
// does not reach the service.
void TestOrderPlaceMainWgt::failedRefreshSaysTheRowsAreTheLastRead_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("down");
    QTest::newRow("server error") << 500 << QByteArray("<html>Internal Server Error</html>") << false;
    QTest::newRow("unreadable") << 200 << QByteArray("<html>") << false;
    QTest::newRow("service down") << 200 << QByteArray() << true;
}

// A refresh while the service is down keeps the rows and says they are the
// ones read before; the next refresh that works takes the word away.
void TestOrderPlaceMainWgt::failedRefreshSaysTheRowsAreTheLastRead()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, down);
    showRows({groupRow(1, 1), groupRow(2, 1)});
    VNetwork *network = VNetwork::getInstance("consumerorder");
    const QString serverUrl = network->getServerUrl();
    // A failed check returns from the test at once. The guard puts the URL back even then, since
    // the network object is shared and later tests would otherwise talk to the closed port.
    const auto restore = qScopeGuard([network, serverUrl] { network->setServerUrl(serverUrl); });
    if (down) {
        // a port nobody listens on: the connection is refused
        QTcpServer closed;
        // With no port given the system picks a free one. The number has to be read before
        // close(), after which the server no longer reports it.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        network->setServerUrl(QString("http://127.0.0.1:%1/consumer.php?").arg(port));
    }
    m_service->onCommand("load_new_order_group", FakeMakerService::text(body, status));
    m_page->refreshCurrentPage(QString());
    // Allows 20 seconds where QTRY_VERIFY waits 5, because a broken connection may take longer to
    // be reported than an answer.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->notice()->isVisible(), 20000);
    QCOMPARE(m_page->notice()->text(), QString("刷新失败，以下是上次读取的订单"));
    QCOMPARE(m_page->tableview()->model()->rowCount(), 2);
    // The second row still reads DD2, so the old rows were kept and not replaced by two others.
    QCOMPARE(m_page->tableview()->model()->index(1, 1).data().toString(), QString("DD2"));

    // Needed here as well as in the guard: the next refresh has to reach the service while the
    // test is still running.
    network->setServerUrl(serverUrl);
    m_service->onCommand("load_new_order_group", FakeMakerService::json(json(QVariantList{groupRow(4, 1)})));
    m_page->refreshCurrentPage(QString());
    QTRY_COMPARE(m_page->tableview()->model()->rowCount(), 1);
    // Checked without waiting: once the new row is in, the notice must already be gone.
    QVERIFY(!m_page->notice()->isVisible());
}

// Nothing sent cannot be waited for, so a search follows as a marker. Had the refresh sent a
// request, that one would be first in the list, with the keyword "x"; the first request is the
// search's count instead.
void TestOrderPlaceMainWgt::refreshBeforeAnyPageSendsNothing()
{
    m_page->refreshCurrentPage("x");
    m_service->onCommand("load_order_group_count", FakeMakerService::text("0"));
    m_page->loadData("marker");
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->requests().first().command(), QString("load_order_group_count"));
    QCOMPARE(dataOf(m_service->requests().first()).value("keyword"), QVariant("marker"));
}

// The cells are columns 1 to 6. Status 0 and 1 show 未报价, 2 and 3 show the price, and an unknown
// status such as 7 leaves both price and state empty. The space between date and time becomes a
// line break, and a date without a time stays on one line. Below the state come the orders counted
// by status, with kinds that have none left out: statuses 1, 1 and 3 give "已生产2, 已收获1".
void TestOrderPlaceMainWgt::rowTexts_data()
{
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("isNew");
    QTest::newRow("new, not opened") << groupRow(1, 0)
                                     << QStringList{"DD1", "门店甲", "2017-05-04\n09:30:00", "未报价", "厂家未查阅",
                                                    "[查看进度]"}
                                     << true;
    QTest::newRow("quoted, produced and received")
            << groupRow(2, 2, {orderOf(1, 1), orderOf(2, 1), orderOf(3, 3)}, "2017-05-04")
            << QStringList{"DD2", "门店甲", "2017-05-04", "1200.5", "厂家已报价\n已生产2, 已收获1", "[查看进度]"} << false;
    QTest::newRow("balance asked, all kinds")
            << groupRow(3, 3, {orderOf(1, 1), orderOf(2, 1), orderOf(3, 2), orderOf(4, 3), orderOf(5, 3), orderOf(6, 3)})
            << QStringList{"DD3", "门店甲", "2017-05-04\n09:30:00", "1200.5", "厂家提醒支付余额\n已生产2, 已发货1, 已收获3",
                           "[查看进度]"}
            << false;
    QTest::newRow("opened, only delivered") << groupRow(4, 1, {orderOf(1, 2)})
                                            << QStringList{"DD4", "门店甲", "2017-05-04\n09:30:00", "未报价",
                                                           "厂家已查阅\n已发货1", "[查看进度]"}
                                            << false;
    QTest::newRow("unknown state") << groupRow(5, 7) << QStringList{"DD5", "门店甲", "2017-05-04\n09:30:00", "", "",
                                                                    "[查看进度]"}
                                   << false;
}

void TestOrderPlaceMainWgt::rowTexts()
{
    QFETCH(QVariantMap, row);
    QFETCH(QStringList, cells);
    QFETCH(bool, isNew);
    showRows({row});
    QStandardItemModel *model = m_page->tableview()->itemModel();
    QStringList shown;
    for (int column = 1; column <= 6; ++column)
        shown << model->index(0, column).data().toString();
    QCOMPARE(shown, cells);
    // The mark for a new group is kept in a role of the order code cell and is expected for status
    // 0 alone.
    QCOMPARE(model->index(0, 1).data(Qt::UserRole + 1).toBool(), isNew);
    // The decoration is a resource path, not an icon, which is why the tests can compare the
    // checkbox state as a string.
    QCOMPARE(model->index(0, 0).data(Qt::DecorationRole).toString(), QString(":/images/order_tableview_unchecked.png"));
}

// Checks run both ways between the header box and the rows: the header sets the rows, and the rows
// decide whether the header stays checked.
void TestOrderPlaceMainWgt::headerBoxAndRowChecks()
{
    showRows({groupRow(11, 1), groupRow(12, 2), groupRow(13, 0)});
    OrderPlaceMainTableView *table = m_page->tableview();
    OrderCommonHeaderView *header = table->headerView();
    QSignalSpy changed(table, &OrderCommonTableView::checkStateChanged);

    // the header box checks every row
    const int boxX = header->sectionViewportPosition(0) + header->sectionSize(0) / 2;
    // The click goes to the header's viewport because a header view is a scroll area and takes its
    // mouse events there.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(boxX, header->height() / 2));
    QVERIFY(header->isChecked());
    // Keys are the group ids as strings, in row order.
    QCOMPARE(m_page->selectPrimaryKeys(), (QStringList{"11", "12", "13"}));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(table->model()->index(row, 0).data(Qt::DecorationRole).toString(),
                 QString(":/images/order_tableview_checked.png"));
    // At least one signal, so the test does not fix whether a change of three rows is told once or
    // row by row.
    QVERIFY(changed.count() >= 1);

    // one row unchecked by hand unchecks the header, and checked again checks it
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 0));
    QVERIFY(!header->isChecked());
    QCOMPARE(m_page->selectPrimaryKeys(), (QStringList{"11", "13"}));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 0));
    QVERIFY(header->isChecked());
    // the check lives in the row's group map
    QVERIFY(table->allDataList().at(1).toMap().value("group").toMap().value("checked").toBool());

    // a new page clears the checks
    QSignalSpy loaded(table, &OrderCommonTableView::checkStateChanged);
    // The service answers with the same three groups, so neither the row count nor the texts can
    // show that the page was loaded again. The signal is waited for instead, with a spy made after
    // the clicks so that their signals do not count.
    m_page->refreshCurrentPage(QString());
    QVERIFY(loaded.wait());
    QVERIFY(!header->isChecked());
    QVERIFY(m_page->selectPrimaryKeys().isEmpty());
    QCOMPARE(table->model()->index(1, 0).data(Qt::DecorationRole).toString(),
             QString(":/images/order_tableview_unchecked.png"));
}

// A single click in column 6 asks for progress and hands on the orders of that row. A double click
// opens the detail, except in the checkbox column 0 and the progress column 6, where clicks have
// their own meaning.
void TestOrderPlaceMainWgt::progressAndDetailSignals()
{
    const QVariantList orders{orderOf(1, 1), orderOf(2, 0)};
    showRows({groupRow(21, 2, orders), groupRow(22, 0)});
    OrderPlaceMainTableView *table = m_page->tableview();
    QSignalSpy progress(m_page, &OrderPlaceMainWgt::progressClicked);
    QSignalSpy detail(m_page, &OrderPlaceMainWgt::orderDetailClicked);

    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 6));
    QCOMPARE(progress.count(), 1);
    // takeFirst() empties the spy, so the next click is again expected to bring the count to 1.
    QCOMPARE(progress.takeFirst().first().toList(), orders);
    // a group without orders still asks, with an empty list
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 6));
    QCOMPARE(progress.count(), 1);
    QVERIFY(progress.takeFirst().first().toList().isEmpty());

    for (int column : {0, 6})
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, column));
    QCOMPARE(detail.count(), 0);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 3));
    QCOMPARE(detail.count(), 1);
    const QVariantMap opened = detail.first().first().toMap();
    QCOMPARE(opened.value("groupId"), QVariant(21));
    QCOMPARE(opened.value("groupMap").toMap().value("order_code"), QVariant("DD21"));
}

// On the page the order centre gives a 1280 or 1600 wide screen, with a
// full page of groups, 操作 shows whole: the table needs no side-scrolling.
void TestOrderPlaceMainWgt::operationColumnShowsWithoutSideScrolling_data()
{
    QTest::addColumn<QSize>("pageSize");
    QTest::newRow("1280x720") << QSize(1160, 632);
    QTest::newRow("1600x900") << QSize(1480, 812);
}

void TestOrderPlaceMainWgt::operationColumnShowsWithoutSideScrolling()
{
    QFETCH(QSize, pageSize);
    QVariantList rows;
    // id % 4 runs through the statuses 1, 2, 3, 0, so the longer state texts are among the rows
    // when the column widths are measured.
    for (int id = 1; id <= OrderPlaceMainWgt::GroupsPerPage; ++id)
        rows << groupRow(id, id % 4, {orderOf(1, 1), orderOf(2, 2), orderOf(3, 3)});
    showRows(rows);
    m_page->resize(pageSize);
    OrderPlaceMainTableView *table = m_page->tableview();
    // The vertical scroll bar has to be there before widths are compared, since it takes its room
    // from the viewport.
    QTRY_VERIFY(table->verticalScrollBar()->isVisible());
    // length() is the sum of the column widths; it may equal the viewport width but not exceed it.
    QTRY_VERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
    QVERIFY(!table->horizontalScrollBar()->isVisible());
    const QModelIndex operation = table->model()->index(0, 6);
    QVERIFY(table->visualRect(operation).right() < table->viewport()->width());
    const QFontMetrics metrics(operation.data(Qt::FontRole).value<QFont>());
    // Measured with the font the cell itself gives, so the text is known to fit its column and not
    // just the column to fit the view.
    QVERIFY(metrics.horizontalAdvance(operation.data().toString()) < table->columnWidth(6));
}

// The new tag sits inside the cell of its own row, clear of the lines
// between the rows; a group the factory opened has none.
void TestOrderPlaceMainWgt::newTagStaysInItsRow()
{
    // Groups 1 and 3 have status 0 and should carry a tag; group 2, with status 1, should not.
    showRows({groupRow(1, 0), groupRow(2, 1), groupRow(3, 0)});
    m_page->resize(1160, 632);
    OrderPlaceMainTableView *table = m_page->tableview();
    QTRY_VERIFY(table->horizontalHeader()->length() <= table->viewport()->width());
    const QImage shown = table->viewport()->grab().toImage();
    // Clearly red: strong in red and weak in green and blue, which leaves out grey text and lines.
    // Any other pixel this red in the viewport would be taken for a tag too.
    const auto isTag = [](QRgb pixel) { return qRed(pixel) > 150 && qGreen(pixel) < 80 && qBlue(pixel) < 80; };
    // One counter for each of the three rows.
    QList<int> tagPixels{0, 0, 0};
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (!isTag(shown.pixel(x, y)))
                continue;
            int row = -1;
            for (int r = 0; r < 3; ++r)
                if (table->visualRect(table->model()->index(r, 1)).adjusted(2, 2, -2, -2).contains(x, y))
                    row = r;
            QVERIFY2(row >= 0, qPrintable(QStringLiteral("a tag pixel at %1,%2 outside the cells").arg(x).arg(y)));
            ++tagPixels[row];
        }
    }
    // Well over a few stray pixels, so the tag is really drawn in both rows.
    QVERIFY(tagPixels.at(0) > 200);
    QCOMPARE(tagPixels.at(1), 0);
    QVERIFY(tagPixels.at(2) > 200);
}

void TestOrderPlaceMainWgt::laterSearchWins()
{
    // the first search's rows arrive after the second search's: they are dropped
    m_service->onCommand("load_order_group_count", FakeMakerService::text("1"));
    // The keyword picks the answer: "old" gives DD1 and is held, "new" gives DD2, anything else
    // DD3. Returning false leaves the count request to the reply registered above.
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "load_new_order_group")
            return false;
        bool ok = false;
        const QString keyword = parse(request.formValue("data"), ok).toMap().value("keyword").toString();
        const int id = keyword == "old" ? 1 : keyword == "new" ? 2 : 3;
        reply = FakeMakerService::json(json(QVariantList{groupRow(id, 1)}));
        reply.held = keyword == "old";
        return true;
    });
    m_page->loadData("old");
    // The page request of the first search must already be out; otherwise the second search would
    // overtake its count and there would be no late rows to drop.
    QVERIFY(m_service->waitForHeld(1));
    m_page->loadData("new");
    // While the table is empty the index is invalid and reads as an empty string, so polling it is
    // harmless.
    QTRY_COMPARE(m_page->tableview()->model()->index(0, 1).data().toString(), QString("DD2"));
    QSignalSpy loads(m_page->tableview(), &OrderCommonTableView::checkStateChanged);
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(m_service->openRequests(), 0);
    // a marker sent after the old answer went out
    m_page->refreshCurrentPage("marker");
    QTRY_COMPARE(m_page->tableview()->model()->index(0, 1).data().toString(), QString("DD3"));
    // The spy was made after DD2 was shown, and the marker's page accounts for the one signal.
    // Rows from the old search filling the table in between would have made it two.
    QCOMPARE(loads.count(), 1);
}

// A page asked while the count of a search is on its way: each answer
// fills what it answers, the page the table and the count the pager.
void TestOrderPlaceMainWgt::countAndPageKeepTheirOwnAnswers()
{
    showRows({groupRow(1, 1)});
    QCOMPARE(m_page->pager()->pageCount(), 1);
    // 15 groups at 7 to a page make 3 pages, which cannot be mistaken for the single page shown
    // before.
    FakeMakerService::Reply count = FakeMakerService::text("15");
    count.held = true;
    m_service->onCommand("load_order_group_count", count);
    FakeMakerService::Reply page = FakeMakerService::json(json(QVariantList{groupRow(5, 1)}));
    page.held = true;
    m_service->onCommand("load_new_order_group", page);
    m_page->loadData("甲");
    QVERIFY(m_service->waitForHeld(1));
    m_page->refreshCurrentPage("甲");
    QVERIFY(m_service->waitForHeld(2));
    // The page is answered first although the count was asked first, so a mix-up of the two
    // answers would show in the table or the pager.
    QVERIFY(m_service->release("load_new_order_group"));
    QTRY_COMPARE(m_page->tableview()->model()->index(0, 1).data().toString(), QString("DD5"));
    // Waits until the network object has dealt with the answer, so the page count can be compared
    // at once. The page reply is registered as held, so a page request that follows the count
    // stays open until cleanup().
    QVERIFY(m_service->releaseAndWaitHandled("load_order_group_count", VNetwork::getInstance("consumerorder")));
    QCOMPARE(m_page->pager()->pageCount(), 3);
}

VOMIX_TEST_MAIN(TestOrderPlaceMainWgt)
#include "tst_orderplacemainwgt.moc"
