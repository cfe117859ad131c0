/*
 * Runs the sales orders page against a fake HTTP service and checks both what the page asks for
 * and what its table and pager show. loadData() asks for the count first; the answer sets the
 * pager, and that leads to the request for page 1, whose answer fills the table. Replies marked as
 * held stay open until a test releases them, which lets it choose the order in which answers
 * arrive. The service and the "consumerorder" VNetwork are shared by the whole run, while each
 * test gets a new page, so init() and cleanup() have to leave no reply or open request behind.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "ordersalemaintableview.h"
#include "ordersalemainwgt.h"
#include "paginationtool.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Name, address and remark carry the id, so a row shown in the table can be traced to its order.
// The default measuring time has a clock time, of which the table is expected to show the date
// only.
QVariantMap order(int id, const QVariantList &lines = {}, double deposit = 0,
                  const QString &preMeasure = QStringLiteral("2016-06-01 10:00:00"))
{
    return QVariantMap{{"id", QString::number(id)}, {"name", QStringLiteral("客户%1").arg(id)},
                       {"phone", "13800000000"}, {"address", QStringLiteral("地址%1").arg(id)},
                       {"create_time", "2016-05-20 09:30:00"}, {"pre_measure_time", preMeasure},
                       {"down_payment", deposit}, {"ps", QStringLiteral("备注%1").arg(id)}, {"measure_state", 0},
                       {"custom_orders", lines}};
}

// The lines add up to 2 × 100 + 30 = 230 and 1 × 50.5 + 0 = 50.5, together 280.5. other_price
// counts once for a line, not once for each piece; otherwise the first line would be 260.
const QVariantList twoLines{QVariantMap{{"amount", 2}, {"vip_price", 100}, {"other_price", 30}},
                            QVariantMap{{"amount", 1}, {"vip_price", 50.5}, {"other_price", 0}}};

QByteArray json(const QVariant &value)
{
    bool ok = true;
    return serialize(value, ok);
}

// Decodes the JSON in the form field "data". Anything that is not a JSON object gives an empty
// map, which then fails the caller's comparison.
QVariantMap dataOf(const FakeMakerService::Request &request)
{
    bool ok = false;
    return parse(request.formValue("data"), ok).toMap();
}

} // namespace

// The sales orders page: counting, paging, the rows' totals and opening one.
class TestOrderSaleMainWgt : public QObject
{
    Q_OBJECT

private slots:
    // The session id and uid set here come back in the checks: "s52" in the PHPSESSID cookie and
    // "77" in the posted data.
    void initTestCase()
    {
        m_service = new FakeMakerService(this);
        VSetting().setValue("session_id", "s52");
        VSetting().setValue("uid", "77");
        VNetwork::getInstance("consumerorder")->setServerUrl(m_service->url("/consumer.php?"));
    }

    // The service outlives the tests, so replies and requests of the previous one are dropped
    // before the new page can send anything.
    void init()
    {
        m_service->clearReplies();
        m_service->clearRequests();
        m_page = new OrderSaleMainWgt;
        m_page->resize(1900, 1000);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }

    // The page goes first, so answers released afterwards find no page to fill. Some tests end
    // with a reply still held, as countAndPageKeepTheirOwnAnswers does, and a failed one can stop
    // at any point; waiting for zero open requests keeps those out of the next test.
    void cleanup()
    {
        delete m_page;
        m_page = nullptr;
        m_service->releaseAll();
        QTRY_COMPARE(m_service->openRequests(), 0);
    }

    // Both replies are held, so each request can be examined while nothing else is on its way.
    // Seeing the page request only after the count is released proves the order.
    void countThenFirstPage()
    {
        FakeMakerService::Reply count = FakeMakerService::text("15");
        count.held = true;
        m_service->onCommand("get_consumer_order_count", count);
        FakeMakerService::Reply page = FakeMakerService::json(json(QVariantList{order(1), order(2)}));
        page.held = true;
        m_service->onCommand("get_consumer_order", page);

        m_page->loadData();
        QVERIFY(m_service->waitForHeld(1));
        const FakeMakerService::Request first = m_service->heldRequests().first();
        QCOMPARE(first.command(), QString("get_consumer_order_count"));
        QCOMPARE(first.cookie(), QByteArray("PHPSESSID=s52"));
        QCOMPARE(dataOf(first), (QVariantMap{{"uid", "77"}}));
        QVERIFY(m_service->releaseAt(0));

        // The released count is no longer among the held requests, so the first one is now the
        // page request.
        QVERIFY(m_service->waitForHeld(1));
        const FakeMakerService::Request second = m_service->heldRequests().first();
        QCOMPARE(second.command(), QString("get_consumer_order"));
        bool ok = false;
        // The raw text is kept because the pattern below needs it: a quoted "1" does not match,
        // and \b stops 1 from matching the start of 10.
        const QString raw = second.formValue("data");
        QCOMPARE(parse(raw, ok).toMap(), (QVariantMap{{"uid", "77"}, {"pagesize", 7}, {"pageno", 1}}));
        // numbers, not texts
        QVERIFY2(raw.contains(QRegularExpression("\"pageno\"\\s*:\\s*1\\b"))
                         && raw.contains(QRegularExpression("\"pagesize\"\\s*:\\s*7\\b")),
                 qPrintable(raw));
        // 15 orders at 7 to a page make 7 + 7 + 1, so three pages.
        QCOMPARE(m_page->pager()->pageCount(), 3);
        QCOMPARE(m_page->currentPage(), 1);
        QVERIFY(m_service->releaseAt(0));
        // The table shows the two records of the reply, whatever the count of 15 said.
        QTRY_COMPARE(m_page->table()->model()->rowCount(), 2);
        // One count and one page: setting up the pager must not ask for the first page twice.
        QCOMPARE(m_service->requestCount(), 2);
    }

    // The cells are name, address, creation time, total, deposit, rest, measuring date and remark.
    // In the first row the rest is 280.5 - 100 = 180.5.
    void rowsShowTotalsAndDates_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("two lines") << order(1, twoLines, 100)
                                   << QStringList{"客户1", "地址1", "2016-05-20 09:30:00", "280.5", "100", "180.5",
                                                  "2016-06-01", "备注1"};
        // The rest does not go below zero: 280.5 - 300 shows "0" and not "-19.5".
        QTest::newRow("deposit above the total") << order(2, twoLines, 300)
                                                 << QStringList{"客户2", "地址2", "2016-05-20 09:30:00", "280.5",
                                                                "300", "0", "2016-06-01", "备注2"};
        // A zero date means that no date was set and shows as "--", with or without a clock time.
        QTest::newRow("no measuring date")
                << order(3, {}, 0, "0000-00-00")
                << QStringList{"客户3", "地址3", "2016-05-20 09:30:00", "0", "0", "0", "--", "备注3"};
        QTest::newRow("no measuring time either")
                << order(4, {}, 0, "0000-00-00 00:00:00")
                << QStringList{"客户4", "地址4", "2016-05-20 09:30:00", "0", "0", "0", "--", "备注4"};
        // An empty date stays empty; only the zero dates turn into "--".
        QTest::newRow("empty date") << order(5, {}, 2500000, "")
                                    << QStringList{"客户5", "地址5", "2016-05-20 09:30:00", "0", "2.5e+06", "0",
                                                   "", "备注5"};
    }

    void rowsShowTotalsAndDates()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, cells);
        showOrders({record});
        QStandardItemModel *model = m_page->table()->itemModel();
        QCOMPARE(model->columnCount(), 8);
        QStringList shown;
        for (int column = 0; column < 8; ++column)
            shown << model->index(0, column).data().toString();
        QCOMPARE(shown, cells);
        QCOMPARE(model->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }

    void doubleClickEmitsTheWholeRecord()
    {
        QVariantList orders;
        // The deposit equals the id, so no two records are alike, and only id 4 has order lines.
        // It is at index 3, the row opened below.
        for (int id = 1; id <= 5; ++id)
            orders << order(id, id == 4 ? twoLines : QVariantList{}, id);
        showOrders(orders);
        QSignalSpy opened(m_page, &OrderSaleMainWgt::tableViewSaleDoubleClicked);
        OrderSaleMainTableView *table = m_page->table();
        // The remark is the last column and may lie outside the viewport, where a click would miss
        // its cell.
        table->scrollTo(table->model()->index(3, 7));
        const QPoint remark = table->visualRect(table->model()->index(3, 7)).center();
        // The single click must not open the order: exactly one signal is expected after both.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, remark);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, remark);
        QCOMPARE(opened.size(), 1);
        // The record has been to JSON and back. Comparing the whole map also covers keys the table
        // does not show, such as the phone and the order lines.
        QCOMPARE(opened.at(0).at(0).toMap(), orders.at(3).toMap());
    }

    void refreshAsksTheCurrentPageAgain()
    {
        // before any page there is nothing to ask for
        m_page->refreshCurrentPage();
        // A request sent by mistake could still be on its way, so a round trip is completed before
        // the count of zero is trusted.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("consumerorder")));
        QCOMPARE(m_service->requestCount(), 0);

        m_service->onCommand("get_consumer_order", FakeMakerService::json(json(QVariantList{order(1)})));
        // Called directly, without a count before it, to make page 3 the current one.
        m_page->onPageChanged(3, 0, 0);
        QTRY_COMPARE(m_page->table()->model()->rowCount(), 1);
        // Forgets the request for page 3, so that the wait below can only be met by the refresh.
        m_service->clearRequests();
        m_page->refreshCurrentPage();
        QVERIFY(m_service->waitForRequests(1));
        QCOMPARE(dataOf(m_service->lastRequest()).value("pageno").toInt(), 3);
    }

    // A count of 0 sets the pager to no pages and sends no page request, so the two rows from
    // before stay in the table.
    void countOfNothingKeepsTheRows()
    {
        showOrders({order(1), order(2)});
        m_service->clearRequests();
        FakeMakerService::Reply none = FakeMakerService::text("0");
        none.held = true;
        m_service->onCommand("get_consumer_order_count", none);
        m_page->loadData();
        QVERIFY(m_service->waitForHeld(1));
        // Returns once the answer has been handled; the round trip after it gives a wrongly sent
        // page request time to arrive before requests are counted.
        QVERIFY(m_service->releaseAndWaitHandled("get_consumer_order_count", VNetwork::getInstance("consumerorder")));
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("consumerorder")));
        QCOMPARE(m_service->requestCount(), 1);
        QCOMPARE(m_page->pager()->pageCount(), 0);
        QCOMPARE(m_page->table()->model()->rowCount(), 2);
    }

    // Pages answered out of order: the page asked for last is the one shown.
    void onlyTheLastPageAskedFills()
    {
        showOrders({order(1)});
        // Page n is answered with n - 1 rows: page 2 gives only order 20, page 3 gives orders 30
        // and 31. A row count of 2 can therefore only come from page 3.
        m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            if (request.command() != "get_consumer_order")
                return false;
            const int page = dataOf(request).value("pageno").toInt();
            reply = FakeMakerService::json(json(QVariantList{order(page * 10), order(page * 10 + 1)}.mid(0, page - 1)));
            reply.held = true;
            return true;
        });
        m_page->onPageChanged(2, 0, 0);
        QVERIFY(m_service->waitForHeld(1));
        m_page->onPageChanged(3, 0, 0);
        QVERIFY(m_service->waitForHeld(2));
        QCOMPARE(dataOf(m_service->heldRequests().at(1)).value("pageno").toInt(), 3);
        // Index 1 is the later request, page 3, so it is answered while page 2 is still held.
        QVERIFY(m_service->releaseAt(1));
        QTRY_COMPARE(m_page->table()->model()->rowCount(), 2);
        QCOMPARE(m_page->table()->itemModel()->index(0, 0).data().toString(), QString("客户30"));

        // page 2 answers late and changes nothing
        QVERIFY(m_service->releaseAndWaitHandled("cmd=get_consumer_order", VNetwork::getInstance("consumerorder")));
        // The late answer has been handled by now, so a plain comparison is enough; waiting could
        // not show that nothing changed.
        QCOMPARE(m_page->table()->model()->rowCount(), 2);
        QCOMPARE(m_page->table()->itemModel()->index(0, 0).data().toString(), QString("客户30"));
        QCOMPARE(m_page->currentPage(), 3);
    }

    // A count and a page on their way together: each answer is read as what
    // it answers, whichever comes first.
    void countAndPageKeepTheirOwnAnswers()
    {
        showOrders({order(1), order(2)});
        // Two orders fit on one page, so the three pages expected later can only come from the
        // held count.
        QCOMPARE(m_page->pager()->pageCount(), 1);
        FakeMakerService::Reply count = FakeMakerService::text("15");
        count.held = true;
        m_service->onCommand("get_consumer_order_count", count);
        FakeMakerService::Reply page = FakeMakerService::json(json(QVariantList{order(5)}));
        page.held = true;
        m_service->onCommand("get_consumer_order", page);

        m_page->loadData();
        QVERIFY(m_service->waitForHeld(1));
        m_page->onPageChanged(1, 0, 0);
        QVERIFY(m_service->waitForHeld(2));
        // Releases the page before the count, against the order in which they were asked for.
        QVERIFY(m_service->releaseAt(1));
        QTRY_COMPARE(m_page->table()->model()->rowCount(), 1);

        QVERIFY(m_service->releaseAndWaitHandled("cmd=get_consumer_order_count", VNetwork::getInstance("consumerorder")));
        // The page replies are still held, so the request that follows this count cannot change
        // the table before the checks below.
        QCOMPARE(m_page->pager()->pageCount(), 3);
        QCOMPARE(m_page->table()->model()->rowCount(), 1);
        QCOMPARE(m_page->table()->itemModel()->index(0, 0).data().toString(), QString("客户5"));
        // the new pager asks for its first page
        QVERIFY(m_service->waitForHeld(1));
        QCOMPARE(dataOf(m_service->heldRequests().first()).value("pageno").toInt(), 1);
    }

private:
    // Loads the page the way a user would, with a count that matches the list. The wait is on the
    // row count alone, so the list should differ in size from what the table already shows. The
    // replies stay registered until the test sets others.
    void showOrders(const QVariantList &orders)
    {
        m_service->onCommand("get_consumer_order_count", FakeMakerService::text(QByteArray::number(orders.size())));
        m_service->onCommand("get_consumer_order", FakeMakerService::json(json(orders)));
        m_page->loadData();
        QTRY_COMPARE(m_page->table()->model()->rowCount(), orders.size());
    }

    // The service is a child of the test object and lives for the whole run. The page has no
    // parent, so cleanup() deletes it.
    FakeMakerService *m_service = nullptr;
    OrderSaleMainWgt *m_page = nullptr;
};

VOMIX_TEST_MAIN(TestOrderSaleMainWgt)
#include "tst_ordersalemainwgt.moc"
