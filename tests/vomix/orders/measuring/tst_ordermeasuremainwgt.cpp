/*
 * Runs the measuring orders page against a fake maker service and checks both what the page shows
 * and what it asks the service for. The service is started once; init() resets it and shows a new
 * page before a test, and cleanup() closes that page again. Orders built by order() reach the
 * table through cases(), which hands the page, its two commands and its loaders to the shared list
 * checks. The filter tests press the mouse on the state column's header and read the requests that
 * follow, a count first and then page one. Replies come later than the calls, so checks on rows
 * and requests have to wait for them.
 */
#include "testmain.h"

#include "consumerorderfixture.h"
#include "ordercommonheaderview.h"
#include "ordermeasuremaintableview.h"
#include "ordermeasuremainwgt.h"
#include "popupanswerer.h"
#include "screenchecks.h"
#include "windowsizes.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTextDocument>
#include <QTimer>

using namespace ConsumerOrderFixture;
using VomixTest::PopupAnswerer;

namespace {

// The defaults make an unmeasured order: state 1 and the all-zero time, which the table shows as
// "--". The key `extra` has no column, so it can reach a test only if the record is carried along
// whole.
QVariantMap order(int id, int state = 1, const QString &measured = "0000-00-00 00:00:00",
                  const QVariantList &lines = {})
{
    return QVariantMap{{"id", id},
                       {"name", QStringLiteral("客户%1").arg(id)},
                       {"address", QStringLiteral("地址%1").arg(id)},
                       {"create_time", "2016-05-20 09:30:00"},
                       {"custom_orders", lines},
                       {"measure_time", measured},
                       {"measure_user", "李工"},
                       {"measure_state", state},
                       {"grouporder_time", "0000-00-00 00:00:00"},
                       {"ps", QStringLiteral("备注%1").arg(id)},
                       {"extra", "kept"}};
}

} // namespace

// The measuring orders page: counting and paging by state, the rows, the
// state filter of the header and opening an order.
class TestOrderMeasureMainWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_service = startService(this); }

    void init()
    {
        // The reset comes before the page is made, so that requests of the new page meet a service
        // already in its starting state.
        resetService(m_service);
        m_page = new OrderMeasureMainWgt;
        QVERIFY(showPage(m_page));
    }

    void cleanup()
    {
        // Qt Test runs cleanup() after a failed test too, so a test may return early at a failed
        // check without closing its page.
        closePage(m_page, m_service);
        m_page = nullptr;
    }

    void rowsShowTheOrders()
    {
        // The price column adds up amount * vip_price + other_price over the lines, so other_price
        // counts once per line, not once per piece: 2 * 100 + 5 = 205 and 1 * 50.5 + 0 = 50.5 give
        // the 255.5 expected below.
        const QVariantList lines{QVariantMap{{"amount", 2}, {"vip_price", 100}, {"other_price", 5}},
                                 QVariantMap{{"amount", 1}, {"vip_price", 50.5}, {"other_price", 0}}};
        QVariantMap measured = order(2, 2, "2016-06-02 08:00:00", lines);
        measured.insert("grouporder_time", "2016-06-03 09:00:00");
        // One order for each way the measure time can look: all zeros, a real time and an empty
        // text.
        cases().showOrders({order(1), measured, order(3, 1, "")});
        QStandardItemModel *model = m_page->table()->itemModel();
        QCOMPARE(model->columnCount(), 9);
        // Joins the nine cells of a row into one list, so that a column out of place shows up in a
        // single comparison.
        const auto row = [model](int r) {
            QStringList texts;
            for (int c = 0; c < 9; ++c)
                texts << model->index(r, c).data().toString();
            return texts;
        };
        QCOMPARE(row(0), (QStringList{"客户1", "地址1", "2016-05-20 09:30:00", "0", "--", "李工", "未测量", "--",
                                      "备注1"}));
        QCOMPARE(row(1), (QStringList{"客户2", "地址2", "2016-05-20 09:30:00", "255.5", "2016-06-02 08:00:00",
                                      "李工", "已测量", "2016-06-03 09:00:00", "备注2"}));
        // An empty time stays empty; "--" stands for the all-zero time.
        QCOMPARE(row(2).at(4), QString(""));
        // The colour of the state cell follows measure_state: the second row has state 2 and the
        // first has state 1.
        QCOMPARE(model->index(1, 6).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 68, 0));
        QCOMPARE(model->index(0, 6).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(83, 83, 83));
        // the state column's header carries the filter mark
        QCOMPARE(model->horizontalHeaderItem(6)->data(Qt::UserRole + 2).toString(), QString(":/images/arrow_down.png"));
        // The header item holds just a path, which would compare equal even if the image were not
        // built into the program; loading it proves that it is there.
        QVERIFY(!QPixmap(":/images/arrow_down.png").isNull());
    }

    // On a 1280x720 screen a long address or note fits no cell: its cell
    // carries the whole text, as typed, in its tooltip.
    void cutCellsCarryTheirWholeText()
    {
        m_page->resize(1280, 640);
        QVariantMap longer = order(1);
        longer.insert("address", QStringLiteral("杭州市滨江区样品花园 8 幢 1502"));
        longer.insert("ps", QStringLiteral("<b>急</b> 周六上午上门，先电话联系业主确认时间"));
        cases().showOrders({longer, order(2)});
        // Layout follows the resize through the event loop. Waiting here keeps the search for cut
        // texts from measuring cells at their old width.
        QTRY_COMPARE(m_page->table()->width() < 1280, true);
        // The list holds the texts that were found cut; joined line by line it becomes the failure
        // message.
        const QStringList cut = VomixTest::ScreenChecks::cutTexts(m_page);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QStandardItemModel *model = m_page->table()->itemModel();
        QCOMPARE(model->index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("杭州市滨江区样品花园 8 幢 1502"));
        // markup in a note shows as typed, not bold
        const QString noteTip = model->index(0, 8).data(Qt::ToolTipRole).toString();
        // Qt shows a tooltip as rich text only if the text looks like it. An escaped note that did
        // not look rich would show its entities literally, so the tip has to pass this test and
        // also give back the typed note as its plain text.
        QVERIFY(Qt::mightBeRichText(noteTip));
        QTextDocument shown;
        shown.setHtml(noteTip);
        QCOMPARE(shown.toPlainText(), longer.value("ps").toString());
    }

    // At every window size the list fits its table without a sideways
    // scroll: the times whole, the state column wide enough for its caption
    // and filter mark, the free text taking what is left; a wider window
    // widens the text columns.
    void columnsFitTheTable_data()
    {
        VomixTest::addPageSizeRows();
    }

    void columnsFitTheTable()
    {
        QFETCH(QSize, pageSize);
        m_page->resize(pageSize);
        QVariantMap measured = order(2, 2, "2016-06-02 08:00:00");
        measured.insert("grouporder_time", "2016-06-03 09:00:00");
        measured.insert("address", QStringLiteral("杭州市滨江区样品花园 8 幢 1502 室，电梯到 15 楼右转"));
        cases().showOrders({order(1), measured});
        OrderMeasureMainTableView *table = m_page->table();
        QStandardItemModel *model = table->itemModel();
        // Text widths are measured in the font the model gives the cell, since the widget's own
        // font may differ. Row 1 is used because it has all three times filled in; in row 0 two of
        // them are the short "--".
        const QFontMetrics cell(model->index(1, 2).data(Qt::FontRole).value<QFont>());
        // the columns are fitted again once the rows are laid out
        QTRY_VERIFY(table->columnWidth(2) > cell.horizontalAdvance(model->index(1, 2).data().toString()));
        // The header's length is the sum of its column widths. Equal to the viewport's width, it
        // leaves neither a gap at the right nor a part to scroll to.
        QTRY_COMPARE(table->horizontalHeader()->length(), table->viewport()->width());
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        // Without this bound a table squeezed into a narrow strip could still pass the fit above;
        // the page may use less than 200 pixels of width around it.
        QTRY_VERIFY(table->viewport()->width() > pageSize.width() - 200);
        // Columns 2, 4 and 7 hold the creation, measuring and group order times. The width must
        // exceed the text's, not just equal it.
        for (int column : {2, 4, 7})
            QVERIFY2(table->columnWidth(column) > cell.horizontalAdvance(model->index(1, column).data().toString()),
                     qPrintable(QStringLiteral("column %1 is %2 wide").arg(column).arg(table->columnWidth(column))));
        // The bound follows the real image, so a wider mark asks for a wider column: a mark of 10
        // pixels would need 2 * (30 + 10) = 80.
        const int mark = QPixmap(QStringLiteral(":/images/arrow_down.png")).width();
        QVERIFY(table->columnWidth(OrderMeasureMainTableView::StateColumn) >= 2 * (30 + mark));
        for (int column : OrderMeasureMainTableView::textColumns())
            QVERIFY(table->columnWidth(column) >= 100);
        const QStringList cut = VomixTest::ScreenChecks::cutTexts(m_page);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // Only the wide sizes are asked to give the address more room; on the narrow ones the
        // floor of 100 pixels is enough.
        if (pageSize.width() > 1400)
            QVERIFY(table->columnWidth(1) > 160);
    }

    void headerMenuFiltersFromPageOne()
    {
        cases().showOrders({order(1), order(2)});
        // Moving to page 2 first gives the check on pageno its meaning: the 1 expected after the
        // filter changes cannot be left over from the page shown before. The requests up to here
        // are then cleared, so that the counts below start at zero.
        cases().askPage(2);
        QVERIFY(m_service->waitForRequests(3));
        m_service->clearRequests();

        QCOMPARE(chooseInHeaderMenu("已测量"), (QStringList{"全部", "", "未测量", "", "已测量"}));
        QTRY_COMPARE(m_service->requestCount(), 2);
        QList<FakeMakerService::Request> sent = m_service->requests();
        QCOMPARE(sent.at(0).command(), QString("get_consumer_measure_order_count_with_state"));
        // The count names just the user and the state; the page request adds the page size and
        // number. Both must carry the same state, or the pager would count other orders than the
        // table lists.
        QCOMPARE(dataOf(sent.at(0)), (QVariantMap{{"uid", "77"}, {"state", "2"}}));
        QCOMPARE(sent.at(1).command(), QString("get_consumer_measure_order_with_state"));
        QCOMPARE(dataOf(sent.at(1)), (QVariantMap{{"uid", "77"}, {"state", "2"}, {"pagesize", 7}, {"pageno", 1}}));

        // The header opens its menu only over a table with rows, so the second choice has to wait
        // for the rows of the first.
        QTRY_COMPARE(m_page->table()->model()->rowCount(), 2);
        m_service->clearRequests();
        chooseInHeaderMenu("全部");
        QTRY_COMPARE(m_service->requestCount(), 2);
        sent = m_service->requests();
        // Showing all orders is sent as a list of both states, not as an empty state or a missing
        // key.
        QCOMPARE(dataOf(sent.at(0)).value("state").toString(), QString("1,2"));
        QCOMPARE(dataOf(sent.at(1)).value("state").toString(), QString("1,2"));
        QCOMPARE(dataOf(sent.at(1)).value("pageno").toInt(), 1);
    }

    void headerMenuNeedsRowsAndTheStateColumn()
    {
        OrderCommonHeaderView *header = m_page->table()->headerView();
        // Mouse events go to the header's viewport, so the point is taken in viewport coordinates:
        // 20 pixels into the section and half way down.
        const QPoint state(header->sectionViewportPosition(6) + 20, header->height() / 2);
        // Watches from before the first press to the end, so the single count below covers both
        // cases: the state column over an empty table and another column over a filled one.
        PopupAnswerer menus;
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, state);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, state);
        cases().showOrders({order(1)});
        // Worked out only now, because the columns are fitted again once there are rows.
        const QPoint name(header->sectionViewportPosition(0) + 20, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, name);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, name);
        QCOMPARE(menus.menusSeen(), 0);
    }

    // The bodies of these tests live in the shared list checks; what belongs to this page, such as
    // its commands and loaders, comes from cases().
    void countThenFirstPage() { cases().countThenFirstPage(); }
    void refreshAsksTheShownPageAgain() { cases().refreshAsksTheShownPageAgain(); }

    void doubleClickEmitsTheWholeRecord()
    {
        cases().doubleClickEmitsTheWholeRecord(&OrderMeasureMainWgt::tableViewMeasureDoubleClicked,
                                               {order(1), order(2, 2, "2016-06-02 08:00:00")}, 1, 8);
    }

    void countOfNothingKeepsTheRows() { cases().countOfNothingKeepsTheRows(); }
    void onlyTheLastPageAskedFills() { cases().onlyTheLastPageAskedFills(); }
    void countAndPageKeepTheirOwnAnswers() { cases().countAndPageKeepTheirOwnAnswers(); }

    // The filter changed while the first filter's count was on its way: its
    // late count neither pages nor fills the table.
    void onlyTheLastFilterFills()
    {
        // Holds the count and page replies so that the test can choose their order. The state in
        // the request picks the answer: 30 orders for filter 1 and 3 for filter 2. Returning false
        // leaves other commands to the service's usual replies.
        m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
            const bool first = dataOf(request).value("state").toString() == "1";
            if (request.command() == "get_consumer_measure_order_count_with_state")
                reply = FakeMakerService::text(first ? "30" : "3");
            else if (request.command() == "get_consumer_measure_order_with_state")
                reply = FakeMakerService::json(json(first ? QVariantList{order(1), order(2)} : QVariantList{order(9, 2)}));
            else
                return false;
            reply.held = true;
            return true;
        });
        QNetworkAccessManager *manager = orderNetwork();
        m_page->loadData("1");
        QVERIFY(m_service->waitForHeld(1));
        m_page->loadData("2");
        QVERIFY(m_service->waitForHeld(2));
        // Held replies are numbered from 0 in order of arrival, so 1 is the count for filter 2.
        // Once released it makes the page ask for its rows, and that request becomes number 1 in
        // turn, behind the old count still held at 0.
        QVERIFY(m_service->releaseAt(1));
        QVERIFY(m_service->waitForHeld(2));
        QCOMPARE(dataOf(m_service->heldRequests().at(1)),
                 (QVariantMap{{"uid", "77"}, {"state", "2"}, {"pagesize", 7}, {"pageno", 1}}));
        // Three orders at 7 a page make one page. The old count of 30 would make five, so the
        // pager shows which count was used.
        QCOMPARE(m_page->pager()->pageCount(), 1);

        QVERIFY(m_service->releaseAndWaitHandled("cmd=get_consumer_measure_order_with_state", manager));
        QCOMPARE(m_page->table()->model()->rowCount(), 1);
        // This is the late count of filter 1, arriving when the table is already filled for filter
        // 2.
        QVERIFY(m_service->releaseAndWaitHandled("cmd=get_consumer_measure_order_count_with_state", manager));
        QCOMPARE(m_page->table()->model()->rowCount(), 1);
        QCOMPARE(m_page->table()->allDataList().first().toMap().value("id").toInt(), 9);
        QCOMPARE(m_page->pager()->pageCount(), 1);
        // A full trip to the service and back gives a page request wrongly started by the late
        // count time to arrive before the requests are counted.
        QVERIFY(m_service->roundTrip(manager));
        QCOMPARE(m_service->requestCount("get_consumer_measure_order_with_state"), 1);
        QCOMPARE(m_page->stateFilter(), QString("2"));
    }

    // A page of the filter before, answered after the filter changed, is
    // not shown.
    void pageOfTheFilterBeforeStaysOut() { cases().pageOfTheLoadBeforeStaysOut(); }

private:
    // Loads filter on the unmeasured orders; another load on the measured.
    ListCases<OrderMeasureMainWgt> cases()
    {
        // The lambdas capture this local pointer instead of `this`, so the returned cases stay
        // bound to the page of the running test.
        OrderMeasureMainWgt *page = m_page;
        return {m_service, page, "get_consumer_measure_order_count_with_state", "get_consumer_measure_order_with_state",
                [](int id) { return order(id); }, [page] { page->loadData("1"); }, [page] { page->loadData("2"); },
                {{"state", "1"}}};
    }

    // Presses the state column's header and picks `entry` in the menu;
    // gives what the menu offered.
    QStringList chooseInHeaderMenu(const QString &entry)
    {
        OrderCommonHeaderView *header = m_page->table()->headerView();
        const QPoint state(header->sectionViewportPosition(6) + 20, header->height() / 2);
        // Has to exist before the press, since it picks the entry while the menu is open; the
        // texts it saw are read afterwards.
        PopupAnswerer menus(PopupAnswerer::choose(entry));
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, state);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, state);
        return menus.texts();
    }

    FakeMakerService *m_service = nullptr;
    // Made anew in init() and null between tests.
    OrderMeasureMainWgt *m_page = nullptr;
};

// The test class is declared in a .cpp file, so the moc output must be included below it for its
// signals and slots to be built.
VOMIX_TEST_MAIN(TestOrderMeasureMainWgt)
#include "tst_ordermeasuremainwgt.moc"
