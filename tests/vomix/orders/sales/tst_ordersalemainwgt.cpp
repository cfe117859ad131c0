/*
 * Drives the sales orders page against a fake service and checks what reaches its table. One
 * service serves the whole class, while init() and cleanup() give each test, and each data row of
 * a test, a page of its own. The table tests put records through cases().showOrders() and read the
 * cells back from the page's model. The paging tests hand over to the shared ListCases, which
 * cases() ties to this page, its two service commands and its load call. The expected sums are
 * worked out by hand in the rows, so the helpers order() and twoLines have to keep their numbers.
 */
#include "testmain.h"

#include "consumerorderfixture.h"
#include "ordersalemaintableview.h"
#include "ordersalemainwgt.h"
#include "screenchecks.h"
#include "windowsizes.h"

#include <QHeaderView>
#include <QScrollBar>

using namespace ConsumerOrderFixture;

namespace {

// Name, address and remark carry the id, so a cell that shows the wrong record is noticed. The
// default measuring time has a clock part, while the expected cell holds the date alone.
QVariantMap order(int id, const QVariantList &lines = {}, const QVariant &deposit = 0,
                  const QString &preMeasure = QStringLiteral("2016-06-01 10:00:00"))
{
    return QVariantMap{{"id", QString::number(id)}, {"name", QStringLiteral("客户%1").arg(id)},
                       {"phone", "13800000000"}, {"address", QStringLiteral("地址%1").arg(id)},
                       {"create_time", "2016-05-20 09:30:00"}, {"pre_measure_time", preMeasure},
                       {"down_payment", deposit}, {"ps", QStringLiteral("备注%1").arg(id)}, {"measure_state", 0},
                       {"custom_orders", lines}};
}

// Other costs count once per line, not per piece: 2 × 100 + 30 = 230 and 1 × 50.5 + 0 = 50.5,
// together 280.5. Counted per piece the total would be 310.5.
const QVariantList twoLines{QVariantMap{{"amount", 2}, {"vip_price", 100}, {"other_price", 30}},
                            QVariantMap{{"amount", 1}, {"vip_price", 50.5}, {"other_price", 0}}};

} // namespace

// The sales orders page: counting, paging, the rows' totals and opening one.
class TestOrderSaleMainWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_service = startService(this); }

    // Runs before each data row too, so no row sees the table another one filled. If the page does
    // not show, QVERIFY fails here and QtTest skips the test function itself.
    void init()
    {
        resetService(m_service);
        m_page = new OrderSaleMainWgt;
        QVERIFY(showPage(m_page));
    }

    void cleanup()
    {
        closePage(m_page, m_service);
        m_page = nullptr;
    }

    void countThenFirstPage() { cases().countThenFirstPage(); }

    void rowsShowTotalsAndDates_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QStringList>("cells");
        // The balance is the total less the deposit, 280.5 - 100 = 180.5, and the measuring time
        // loses its clock part.
        QTest::newRow("two lines") << order(1, twoLines, 100)
                                   << QStringList{"客户1", "地址1", "2016-05-20 09:30:00", "280.5", "100", "180.5",
                                                  "2016-06-01", "备注1"};
        // 280.5 - 300 would be -19.5; the balance stops at 0 while the deposit is still shown as
        // stored.
        QTest::newRow("deposit above the total") << order(2, twoLines, 300)
                                                 << QStringList{"客户2", "地址2", "2016-05-20 09:30:00", "280.5",
                                                                "300", "0", "2016-06-01", "备注2"};
        // A date of zeros shows as "--", and an order without lines has a total of 0, not an empty
        // cell.
        QTest::newRow("no measuring date")
                << order(3, {}, 0, "0000-00-00")
                << QStringList{"客户3", "地址3", "2016-05-20 09:30:00", "0", "0", "0", "--", "备注3"};
        QTest::newRow("no measuring time either")
                << order(4, {}, 0, "0000-00-00 00:00:00")
                << QStringList{"客户4", "地址4", "2016-05-20 09:30:00", "0", "0", "0", "--", "备注4"};
        // An empty date stays an empty cell, unlike the zero dates that turn into "--". The
        // deposit is large enough to show that amounts are written out in digits, never as
        // 2.5e+06.
        QTest::newRow("empty date") << order(5, {}, 2500000, "")
                                    << QStringList{"客户5", "地址5", "2016-05-20 09:30:00", "0", "2500000", "0",
                                                   "", "备注5"};
        // amounts as texts and numbers from the reply, every cent kept
        QTest::newRow("millions with cents")
                << order(6, {QVariantMap{{"amount", 1}, {"vip_price", "2345678.50"}, {"other_price", "0.01"}}}, 99.95)
                << QStringList{"客户6", "地址6", "2016-05-20 09:30:00", "2345678.51", "99.95", "2345578.56",
                               "2016-06-01", "备注6"};
        // 3 × 123456.78 + 0.5 = 370370.84, and with 12345.65 that makes 382716.49. The empty other
        // costs of the second line add nothing, and the larger deposit leaves a balance of 0.
        QTest::newRow("line times count")
                << order(7, {QVariantMap{{"amount", 3}, {"vip_price", 123456.78}, {"other_price", 0.5}},
                             QVariantMap{{"amount", 1}, {"vip_price", "12345.65"}, {"other_price", ""}}},
                         10000000.01)
                << QStringList{"客户7", "地址7", "2016-05-20 09:30:00", "382716.49", "10000000.01", "0",
                               "2016-06-01", "备注7"};
        // a price that is no amount leaves the order without a total and a
        // balance: none, never 0; other costs and a deposit left out add none
        const auto priced = [](const QVariant &vip, const QVariant &other) {
            // The second line is always a good one worth 50.5, so a bad first line has to empty
            // the whole total and not leave 50.5 standing.
            return QVariantList{QVariantMap{{"amount", 2}, {"vip_price", vip}, {"other_price", other}},
                                QVariantMap{{"amount", 1}, {"vip_price", 50.5}, {"other_price", 0}}};
        };
        const auto row = [](int id, const QString &total, const QString &deposit, const QString &balance) {
            return QStringList{QStringLiteral("客户%1").arg(id), QStringLiteral("地址%1").arg(id),
                               "2016-05-20 09:30:00", total, deposit, balance, "2016-06-01",
                               QStringLiteral("备注%1").arg(id)};
        };
        // An amount with a thousands comma and a unit is refused as a whole; reading just its
        // leading digits would give a wrong total.
        QTest::newRow("price 1,200元") << order(8, priced("1,200元", 30), 100) << row(8, "", "100", "");
        QTest::newRow("price empty") << order(8, priced("", 30), 100) << row(8, "", "100", "");
        QTest::newRow("price abc") << order(8, priced("abc", 30), 100) << row(8, "", "100", "");
        QTest::newRow("other costs abc") << order(8, priced(100, "abc"), 100) << row(8, "", "100", "");
        // A deposit that cannot be read empties its own cell and the balance, but the total does
        // not depend on it and stays.
        QTest::newRow("deposit abc") << order(8, priced(100, 30), "abc") << row(8, "280.5", "", "");
        // Here an empty text counts as 0 for both other costs and deposit: 2 × 100 + 50.5 = 250.5,
        // all of it still to pay.
        QTest::newRow("deposit left out") << order(8, priced("100", ""), "") << row(8, "250.5", "0", "250.5");
    }

    void rowsShowTotalsAndDates()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, cells);
        cases().showOrders({record});
        QStandardItemModel *model = m_page->table()->itemModel();
        QCOMPARE(model->columnCount(), 8);
        QStringList shown;
        for (int column = 0; column < 8; ++column)
            shown << model->index(0, column).data().toString();
        QCOMPARE(shown, cells);
        QCOMPARE(model->index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }

    // At every window size the list fits its table without a sideways
    // scroll, the time whole and the free text taking what is left; a cut
    // name, address or note carries its whole text in its tooltip.
    void columnsFitTheTable_data()
    {
        VomixTest::addPageSizeRows();
    }

    void columnsFitTheTable()
    {
        QFETCH(QSize, pageSize);
        m_page->resize(pageSize);
        // Only the first order gets the long texts; they are meant to outgrow their columns even
        // in a wide window.
        QVariantMap longer = order(1, twoLines, 100);
        longer.insert("address", QStringLiteral("杭州市滨江区样品花园 8 幢 1502 室，电梯到 15 楼右转再左转第二户"));
        longer.insert("ps", QStringLiteral("周六上午上门，先电话联系业主确认时间，带上样板和色卡"));
        cases().showOrders({longer, order(2)});
        OrderSaleMainTableView *table = m_page->table();
        QStandardItemModel *model = table->itemModel();
        // Measured with the font the model gives the cell, since the widget's own font may have
        // another width.
        const QFontMetrics cell(model->index(0, 2).data(Qt::FontRole).value<QFont>());
        // the columns are fitted again once the rows are laid out
        QTRY_VERIFY(table->columnWidth(2) > cell.horizontalAdvance(model->index(0, 2).data().toString()));
        // Equal lengths rule out both a gap at the right edge and columns running out of view.
        QTRY_COMPARE(table->horizontalHeader()->length(), table->viewport()->width());
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        for (int column : OrderSaleMainTableView::textColumns())
            QVERIFY(table->columnWidth(column) >= 100);
        const QStringList cut = VomixTest::ScreenChecks::cutTexts(m_page);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QCOMPARE(model->index(0, 1).data(Qt::ToolTipRole).toString(), longer.value("address").toString());
        QCOMPARE(model->index(0, 7).data(Qt::ToolTipRole).toString(), longer.value("ps").toString());
        if (pageSize.width() > 1400)
            QVERIFY(table->columnWidth(1) > 210);
    }

    void doubleClickEmitsTheWholeRecord()
    {
        QVariantList orders;
        // Only the fourth order has lines and each deposit equals its id, so a record taken from a
        // neighbouring row differs in more than its name. Row 3 and column 7 below count from
        // zero: the order with id 4, at its remark.
        for (int id = 1; id <= 5; ++id)
            orders << order(id, id == 4 ? twoLines : QVariantList{}, id);
        // the remark of the fourth order, lines and all
        cases().doubleClickEmitsTheWholeRecord(&OrderSaleMainWgt::tableViewSaleDoubleClicked, orders, 3, 7);
    }

    void refreshAsksTheCurrentPageAgain() { cases().refreshAsksTheShownPageAgain(); }
    void countOfNothingKeepsTheRows() { cases().countOfNothingKeepsTheRows(); }
    void onlyTheLastPageAskedFills() { cases().onlyTheLastPageAskedFills(); }
    void countAndPageKeepTheirOwnAnswers() { cases().countAndPageKeepTheirOwnAnswers(); }
    void pageOfTheLoadBeforeStaysOut() { cases().pageOfTheLoadBeforeStaysOut(); }

private:
    // Built anew at each call because m_page changes with every test. The load call captures the
    // local pointer and not the test object.
    ListCases<OrderSaleMainWgt> cases()
    {
        OrderSaleMainWgt *page = m_page;
        const auto load = [page] { page->loadData(); };
        return {m_service, page, "get_consumer_order_count", "get_consumer_order", [](int id) { return order(id); },
                load, load, {}};
    }

    FakeMakerService *m_service = nullptr;
    OrderSaleMainWgt *m_page = nullptr;
};

// The class with Q_OBJECT is declared in this source file, so the moc include below has to stay.
VOMIX_TEST_MAIN(TestOrderSaleMainWgt)
#include "tst_ordersalemainwgt.moc"
