/*
 * Exercises the scanned-order table against a fake service and a fixture that supplies three
 * orders with the ids a1, b2 and c3. A load reply goes in through fillOrders, and the tests read
 * the result from the model's columns and from the record behind each row. Searches rebuild the
 * rows from the loaded orders, so many tests search after a change to see whether it reached those
 * orders and not just the visible rows. Saves run asynchronously and are awaited with a signal
 * spy, while deletes are checked straight after the call. The tests share one service, and init()
 * resets its replies, its requests, the timeout and the session.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "scanorderfixture.h"
#include "scanordermodel.h"
#include "scanorderview.h"
#include "scanorderviewutil.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QFont>
#include <QItemSelectionModel>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The scanned-order table: rows from a load reply with the attributes
// merged in, pricing and its one save per load, searches over the orders
// as they stand after deletes and edits, and the delete and save answers.
class TestScanOrderView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadReplyBecomesRows();
    void createTime_data();
    void createTime();
    void detailColumnLooksLikeALink();
    void unreadableReplyGivesNoRows_data();
    void unreadableReplyGivesNoRows();
    void firstOrderIsPricedAndSavedOncePerLoad();
    void pricedMoneyKeepsItsCents_data();
    void pricedMoneyKeepsItsCents();
    void searchNarrowsOverOwnValues_data();
    void searchNarrowsOverOwnValues();
    void deletedOrderStaysGone();
    void refusedOrUnansweredDeleteKeepsRows_data();
    void refusedOrUnansweredDeleteKeepsRows();
    void editedOrderIsSearchedAsEdited();
    void selectionKeepsItsOrderForPrinting();
    void failedOrUnansweredSaveIsShown_data();
    void failedOrUnansweredSaveIsShown();

private:
    // Texts of one column in the current row order, so a single comparison covers row count, order
    // and content.
    static QStringList column(const ScanOrderView &view, int column);
    // Selects whole rows in the order given, which matters to the tests that compare selection
    // order with row order.
    static void select(ScanOrderView &view, const QList<int> &rows);
    // this test's saves: the session of each test tells late saves of an
    // earlier one apart
    QList<FakeMakerService::Request> saves() const;

    // Shared by all tests of the class, so a request sent late by one test can arrive while the
    // next one runs.
    FakeMakerService m_service;
};

void TestScanOrderView::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("scan1"));
    // Requests made through the instance named "scan_order" go to the fake service from here on.
    VNetwork::getInstance(QStringLiteral("scan_order"))->setServerUrl(m_service.url(QStringLiteral("/scan?")));
    ScanOrderFixture::open(QStringLiteral("scanorderview"));
    ScanOrderFixture::insertScript();
}

void TestScanOrderView::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // The running test's name becomes the session id. It comes back in the PHPSESSID cookie, which
    // saves() uses to pick out this test's requests.
    VSetting().setValue(QStringLiteral("session_id"), QString::fromLatin1(QTest::currentTestFunction()));
    // Two tests shorten the timeout to 300, so it is set back here before each test.
    VNetwork::setCommandTimeout(30000);
    // Loading orders triggers a price save, so even tests that don't look at saves need an answer
    // for this command.
    m_service.onCommand(QStringLiteral("update_order_money"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("delete_scan_orders"), FakeMakerService::yes());
}

QStringList TestScanOrderView::column(const ScanOrderView &view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

QList<FakeMakerService::Request> TestScanOrderView::saves() const
{
    QList<FakeMakerService::Request> found;
    // The whole cookie is compared, so a session name that merely begins like this one doesn't
    // match.
    const QByteArray cookie = "PHPSESSID=" + QByteArray(QTest::currentTestFunction());
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.command() == QLatin1String("update_order_money") && request.cookie() == cookie)
            found << request;
    }
    return found;
}

void TestScanOrderView::select(ScanOrderView &view, const QList<int> &rows)
{
    // Starts from an empty selection. The Select flag below adds rows without dropping those
    // already chosen, so the order of the calls is the order of selection.
    view.selectionModel()->clearSelection();
    for (int row : rows)
        view.selectionModel()->select(view.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TestScanOrderView::loadReplyBecomesRows()
{
    ScanOrderView view;
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    QCOMPARE(view.model()->rowCount(), 3);
    QCOMPARE(view.model()->columnCount(), 12);
    QCOMPARE(column(view, 0), QStringList({ "13800001111", "13900002222", "13811113333" }));
    QCOMPARE(column(view, 1), QStringList({ "张三", "李四", "王五" }));
    // the attributes under their labels; the order without any shows blanks
    QCOMPARE(column(view, 3), QStringList({ "1200", "900", "" }));
    QCOMPARE(column(view, 4), QStringList({ "1500", "1000", "" }));
    QCOMPARE(column(view, 5), QStringList({ "2", "1", "" }));
    QCOMPARE(column(view, 6), QStringList({ "白色", "银色", "" }));
    QCOMPARE(column(view, 7), QStringList({ "100", "80", "" }));
    QCOMPARE(column(view, 10), QStringList({ "17-05-12", "17-05-12", "17-05-12" }));
    QCOMPARE(column(view, 11), QStringList({ "详情", "详情", "详情" }));
    // the record of a row carries its attributes
    const QVariantMap second = view.orderAt(1);
    QCOMPARE(second.value(QStringLiteral("id")).toString(), QStringLiteral("b2"));
    QCOMPARE(second.value(QStringLiteral("型材颜色")).toString(), QStringLiteral("银色"));
    QCOMPARE(second.value(QStringLiteral("scan_id")).toString(), QStringLiteral("sb2"));
    // Filling the table makes no row current, and -1 stands for that state until an index is set.
    QCOMPARE(view.currentRow(), -1);
    view.setCurrentIndex(view.model()->index(2, 4));
    QCOMPARE(view.currentRow(), 2);
}

void TestScanOrderView::createTime_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shown");
    // The century is dropped and the time of day cut off: "2017-05-12 10:20:30" shows as
    // "17-05-12".
    QTest::newRow("full") << "2017-05-12 10:20:30" << "17-05-12";
    // A text shorter than a full date must not be padded or rejected: "2017-5" gives "17-5".
    QTest::newRow("short") << "2017-5" << "17-5";
    QTest::newRow("empty") << "" << "";
}

void TestScanOrderView::createTime()
{
    QFETCH(QString, time);
    QFETCH(QString, shown);
    ScanOrderView view;
    QVariantMap order = ScanOrderFixture::order(QStringLiteral("t1"), QStringLiteral("1"), QStringLiteral("n"));
    order.insert(QStringLiteral("create_time"), time);
    view.appendOrder(order, {});
    QCOMPARE(view.model()->index(0, 10).data().toString(), shown);
}

void TestScanOrderView::detailColumnLooksLikeALink()
{
    ScanOrderView view;
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    const QModelIndex detail = view.model()->index(0, 11);
    const QModelIndex other = view.model()->index(0, 3);
    QCOMPARE(detail.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    QVERIFY(detail.data(Qt::FontRole).value<QFont>().underline());
    // The plain column returns no font at all, so the underline belongs to the detail column and
    // is no default of the table.
    QVERIFY(!other.data(Qt::FontRole).isValid());
    QCOMPARE(other.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QVERIFY(view.editTriggers() == QAbstractItemView::NoEditTriggers);
    QCOMPARE(view.model()->headerData(9, Qt::Horizontal).toString(), QStringLiteral("金额"));
}

void TestScanOrderView::unreadableReplyGivesNoRows_data()
{
    QTest::addColumn<QString>("reply");
    QTest::newRow("not JSON") << "no";
    // Valid JSON with attributes but no orders must end like an unreadable reply, with no rows.
    QTest::newRow("no orders") << "{\"attrs\":{}}";
    QTest::newRow("empty") << "";
}

void TestScanOrderView::unreadableReplyGivesNoRows()
{
    QFETCH(QString, reply);
    ScanOrderView view;
    // A good load comes first so that there are earlier orders that a failed load could wrongly
    // leave behind.
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    view.clearRows();
    view.fillOrders(reply);
    QCOMPARE(view.model()->rowCount(), 0);
    // nothing of the earlier load is left to find
    view.searchOrders(QString());
    QCOMPARE(view.model()->rowCount(), 0);
}

void TestScanOrderView::firstOrderIsPricedAndSavedOncePerLoad()
{
    ScanOrderView view;
    // The spy is connected before the load, because the load itself starts the save that is
    // counted.
    QSignalSpy saved(view.util(), &ScanOrderViewUtil::sDoSaveDone);
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    // 1.2 m × 1.5 m at 100
    QCOMPARE(column(view, 8), QStringList({ "1.8", "0", "0" }));
    QCOMPARE(column(view, 9), QStringList({ "180.0", "0", "0" }));
    QCOMPARE(view.orderAt(0).value(QStringLiteral("money")).toString(), QStringLiteral("180.0"));
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
    QCOMPARE(saves().size(), 1);
    bool ok = false;
    const QVariantMap body = parse(saves().first().formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    // The save sends exactly these three fields, so the merged attributes must not slip into the
    // body.
    QCOMPARE(body, QVariantMap({ { "money", "180.0" }, { "area", "1.8" }, { "id", "a1" } }));

    // searches show the computed price and send nothing
    view.searchOrders(QStringLiteral("138"));
    // "138" matches the numbers 13800001111 and 13811113333. The first row is then a1 again, which
    // is the case where a search might price and save a second time.
    QCOMPARE(column(view, 2).size(), 2);
    QCOMPARE(column(view, 9), QStringList({ "180.0", "0" }));
    view.searchOrders(QString());
    QCOMPARE(view.model()->rowCount(), 3);
    // a marker save after them: an extra save would have been sent before it
    view.saveOrderMoney(QStringLiteral("marker"), QStringLiteral("1"), QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 10000);
    QCOMPARE(saved.last().at(0).toString(), QStringLiteral("marker"));
    // One save from the load and one from the marker. A save sent by either search would make this
    // three.
    QCOMPARE(saves().size(), 2);
}

// The formula's money is shown and saved with every cent: six digits and
// one decimal made 234,567.89 into 234568.0.
void TestScanOrderView::pricedMoneyKeepsItsCents_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("money");
    // With a height of 1000 in each row, a width of 1000 gives an area of 1, so the money must
    // equal the price digit for digit.
    QTest::newRow("0.13") << "1000" << "0.13" << "0.13";
    QTest::newRow("99.95") << "1000" << "99.95" << "99.95";
    // 1.5 times 100.05 is 150.075, which must round up to 150.08.
    QTest::newRow("100.05 x 1.5") << "1500" << "100.05" << "150.08";
    QTest::newRow("234,567.89") << "1000" << "234567.89" << "234567.89";
    QTest::newRow("1,234,567.89") << "1000" << "1234567.89" << "1234567.89";
    // Ten significant digits, enough to show any shortening to fewer digits on the way to the
    // text.
    QTest::newRow("10,000,000.01") << "1000" << "10000000.01" << "10000000.01";
}

void TestScanOrderView::pricedMoneyKeepsItsCents()
{
    QFETCH(QString, width);
    QFETCH(QString, price);
    QFETCH(QString, money);
    ScanOrderView view;
    QSignalSpy saved(view.util(), &ScanOrderViewUtil::sDoSaveDone);
    bool ok = false;
    // The attributes are keyed by the order's id, so the "a1" here must match the id of the order
    // above for the two to be merged.
    const QByteArray reply = serialize(
            QVariantMap { { "orders", QVariantList { ScanOrderFixture::order(QStringLiteral("a1"), QStringLiteral("13800001111"),
                                                                             QStringLiteral("张三"), true) } },
                          { "attrs", QVariantMap { { "a1", ScanOrderFixture::attrs(width, QStringLiteral("1000"), "1",
                                                                                   QStringLiteral("白色"), price) } } } },
            ok);
    QVERIFY(ok);
    view.fillOrders(QString::fromUtf8(reply));
    QCOMPARE(column(view, 9), QStringList({ money }));
    // The same text must appear in the cell, in the record and in the saved body, since each of
    // them could be formatted separately.
    QCOMPARE(view.orderAt(0).value(QStringLiteral("money")).toString(), money);
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
    QCOMPARE(saves().size(), 1);
    const QVariantMap body = parse(saves().first().formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(body.value(QStringLiteral("money")).toString(), money);
}

void TestScanOrderView::searchNarrowsOverOwnValues_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("138") << "138" << QStringList({ "a1", "c3" });
    QTest::newRow("name") << "李四" << QStringList({ "b2" });
    // Attributes are merged into the record but not searched. "银色" is the colour of b2 and still
    // finds nothing.
    QTest::newRow("an attribute value alone") << "银色" << QStringList();
    QTest::newRow("a width alone") << "1200" << QStringList();
    // The price worked out during the load counts as the order's own value, so a search finds it
    // although the reply did not bring it.
    QTest::newRow("the computed money") << "180.0" << QStringList({ "a1" });
    // The scan id of b2 is "sb2", so a search that ignored case would find it here.
    QTest::newRow("case kept") << "SB2" << QStringList();
    QTest::newRow("empty") << "" << QStringList({ "a1", "b2", "c3" });
}

void TestScanOrderView::searchNarrowsOverOwnValues()
{
    QFETCH(QString, key);
    QFETCH(QStringList, ids);
    ScanOrderView view;
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    view.searchOrders(key);
    QStringList shown;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        shown << view.orderAt(row).value(QStringLiteral("id")).toString();
    QCOMPARE(shown, ids);
}

void TestScanOrderView::deletedOrderStaysGone()
{
    ScanOrderView view;
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    select(view, { 2, 0 });
    view.deleteSelected();
    // No waiting is needed: by the time deleteSelected() returns, the answer has been handled and
    // the rows are gone.
    QCOMPARE(m_service.requestCount(QStringLiteral("delete_scan_orders")), 1);
    // in row order, whatever order they were selected in
    QCOMPARE(m_service.lastRequest(QStringLiteral("delete_scan_orders")).queryValue(QStringLiteral("ids")),
             QStringLiteral("a1,c3"));
    QCOMPARE(column(view, 1), QStringList({ "李四" }));
    // "1" occurs in the numbers of both deleted orders as well as in the remaining one, so a
    // deleted order still in the loaded list would show up.
    view.searchOrders(QStringLiteral("1"));
    QCOMPARE(column(view, 1), QStringList({ "李四" }));
    view.searchOrders(QString());
    QCOMPARE(column(view, 1), QStringList({ "李四" }));
}

void TestScanOrderView::refusedOrUnansweredDeleteKeepsRows_data()
{
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("message");
    // The text of the answer is appended to the message. In the row below there is no answer, so
    // nothing follows the colon.
    QTest::newRow("refused") << false << "删除出错:no";
    QTest::newRow("never answered") << true << "删除出错:";
}

void TestScanOrderView::refusedOrUnansweredDeleteKeepsRows()
{
    QFETCH(bool, hang);
    QFETCH(QString, message);
    FakeMakerService::Reply reply = FakeMakerService::text("no");
    if (hang) {
        reply.action = FakeMakerService::Reply::Hang;
        // The service never answers, so the call ends by timeout. The short value keeps the test
        // from waiting out the usual 30000.
        VNetwork::setCommandTimeout(300);
    }
    m_service.onCommand(QStringLiteral("delete_scan_orders"), reply);
    ScanOrderView view;
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    select(view, { 1 });
    // It has to exist before the delete, because the warning is raised and answered inside that
    // call.
    WarnAnswerer answerer;
    view.deleteSelected();
    QCOMPARE(answerer.messages, QStringList({ message }));
    QCOMPARE(view.model()->rowCount(), 3);
    // Goes back to the loaded orders, to show that the failed delete removed nothing there either.
    view.searchOrders(QString());
    QCOMPARE(view.model()->rowCount(), 3);
}

void TestScanOrderView::editedOrderIsSearchedAsEdited()
{
    ScanOrderView view;
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    // A changed copy of the merged record, with the id left as b2. The row changes only when the
    // copy is handed to updateOrder().
    QVariantMap edited = view.orderAt(1);
    edited.insert(QStringLiteral("总宽"), QStringLiteral("950"));
    edited.insert(QStringLiteral("area"), QStringLiteral("0.95"));
    edited.insert(QStringLiteral("money"), QStringLiteral("76.0"));
    view.updateOrder(edited);
    QCOMPARE(view.model()->index(1, 3).data().toString(), QStringLiteral("950"));
    QCOMPARE(view.model()->index(1, 9).data().toString(), QStringLiteral("76.0"));
    // the old money is gone from the loaded orders, the new one is found
    view.searchOrders(QStringLiteral("76.0"));
    QCOMPARE(column(view, 1), QStringList({ "李四" }));
    // The search has moved the order to row 0, and its record must still carry the edited width,
    // although widths are not searched.
    QCOMPARE(view.orderAt(0).value(QStringLiteral("总宽")).toString(), QStringLiteral("950"));
    view.searchOrders(QString());
    QCOMPARE(column(view, 9), QStringList({ "180.0", "76.0", "0" }));

    // a row recalculated in place is what a search shows again
    view.setRowAreaMoney(QStringLiteral("5.0"), QStringLiteral("0.05"), 2);
    QCOMPARE(view.orderAt(2).value(QStringLiteral("area")).toString(), QStringLiteral("0.05"));
    view.searchOrders(QStringLiteral("王五"));
    QCOMPARE(column(view, 9), QStringList({ "5.0" }));
}

void TestScanOrderView::selectionKeepsItsOrderForPrinting()
{
    ScanOrderView view;
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    QVERIFY(view.selectedOrders().isEmpty());
    select(view, { 2, 0 });
    QStringList ids;
    for (const QVariant &order : view.selectedOrders())
        ids << order.toMap().value(QStringLiteral("id")).toString();
    // Printing gets the orders as they were selected, c3 before a1, whereas
    // deletedOrderStaysGone() expects its ids in row order for the same selection.
    QCOMPARE(ids, QStringList({ "c3", "a1" }));
}

void TestScanOrderView::failedOrUnansweredSaveIsShown_data()
{
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("message");
    // The message names the order's id and ends with the text the service sent.
    QTest::newRow("refused") << false << "保存订单a1的金额出错:error";
    QTest::newRow("never answered") << true << "保存订单a1的金额出错:";
}

void TestScanOrderView::failedOrUnansweredSaveIsShown()
{
    QFETCH(bool, hang);
    QFETCH(QString, message);
    FakeMakerService::Reply reply = FakeMakerService::text("error");
    if (hang) {
        reply.action = FakeMakerService::Reply::Hang;
        // Set before the load, because the save that has to time out starts during fillOrders().
        VNetwork::setCommandTimeout(300);
    }
    m_service.onCommand(QStringLiteral("update_order_money"), reply);
    WarnAnswerer answerer;
    ScanOrderView view;
    QSignalSpy saved(view.util(), &ScanOrderViewUtil::sDoSaveDone);
    view.fillOrders(QString::fromUtf8(ScanOrderFixture::threeOrders()));
    // The done signal comes after a refusal and after a timeout too, so code that waits for it
    // isn't left hanging by a failed save.
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.messages, QStringList({ message }), 10000);
    // the table keeps the computed price
    QCOMPARE(view.model()->index(0, 9).data().toString(), QStringLiteral("180.0"));
}

// The moc include has to stay below the class, because the generated code needs the full class
// definition.
VOMIX_TEST_MAIN(TestScanOrderView)
#include "tst_scanorderview.moc"
