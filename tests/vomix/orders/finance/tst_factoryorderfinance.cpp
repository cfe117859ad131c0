/*
 * Drives the dealer totals screen and the order group screen against a fake HTTP service and
 * compares their cells and total labels with fixed replies. init() registers the standard replies
 * before each test, and a test that needs other orders registers its own reply for the same
 * command. The screens load asynchronously, so the tests wait for the row count before they read
 * cells. Both screens name their total labels alike, which lets totals() read either one. Expected
 * amounts are texts, so the tests pin the display format as well as the sums.
 */
#include "testmain.h"

#include "factoryorderfinancecustomer.h"
#include "factoryorderfinancewidget.h"
#include "fakemakerservice.h"
#include "money.h"
#include "publicfunc.h"
#include "searchbox.h"
#include "testenvironment.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "xdateedit.h"

#include <QLabel>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// The ids match customer_id in the replies below, which carry no address or phone. Those have to
// come from this list.
const QByteArray kClients = R"({"clients":[
 {"id":"7","name":"东城门窗","address":"东城路1号","contact_phone":"1390000"},
 {"id":"8","name":"西山家居","address":"西山路2号","contact_phone":"1380000"}]})";
// The second dealer has paid more than was ordered, 450 against 300, which gives a negative rest.
const QByteArray kTotals = R"([
 {"customer_id":"7","all_money":"1500","all_pay_money":"200.55"},
 {"customer_id":"8","all_money":"300","all_pay_money":"450"}])";
// The first amount has no decimals and the second has two, so display and search can be told
// apart: 1500 is shown as 1500.0.
const QByteArray kOrders = R"([
 {"customer_id":"7","customer_name":"东城门窗","group_code":"NL-1","create_time":"2017-05-12 10:20:30","money":"1500","pay_money":"200","note":"加急"},
 {"customer_id":"7","customer_name":"东城门窗","group_code":"NL-2","create_time":"2017-06-02 08:00:00","money":"1234.56","pay_money":"0","note":""}])";

// Texts of one column from top to bottom. Every row needs an item in that column, since item()
// returns null for an empty cell.
QStringList column(QTableWidget *table, int at)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, at)->text();
    return texts;
}

// The three total labels in the order ordered, paid, left to pay. They are found by object name,
// so renaming a label in either screen breaks this helper.
QStringList totals(QWidget *screen)
{
    return { screen->findChild<QLabel *>(QStringLiteral("lblTotalMoney"))->text(),
             screen->findChild<QLabel *>(QStringLiteral("lblPay"))->text(),
             screen->findChild<QLabel *>(QStringLiteral("lblUnPay"))->text() };
}

} // namespace

// The finance centre: totals per dealer from the shared dealer list, its
// search, and a dealer's order groups for the same range.
class TestFactoryOrderFinance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void totalsPerDealerOfTheYear();
    void searchShowsTotalsOfTheRowsFound_data();
    void searchShowsTotalsOfTheRowsFound();
    void dealerNameOpensItsOrderGroups();
    void ordersSearchByTextAsSent_data();
    void ordersSearchByTextAsSent();
    void rowsAddUpToTheirTotals_data();
    void rowsAddUpToTheirTotals();
    void amountsThatAreNoAmountShowNone_data();
    void amountsThatAreNoAmountShowNone();

private:
    // Brings a screen to the state most tests start from: dealers known and both rows listed.
    void load(FactoryOrderFinanceCustomer &screen);

    FakeMakerService m_service;
};

// Stores the session and user id and points both network instances at the fake service before a
// screen exists. The paths /order and /friend keep the two apart.
void TestFactoryOrderFinance::initTestCase()
{
    VSetting settings;
    settings.setValue(QStringLiteral("session_id"), QStringLiteral("finance1"));
    settings.setValue(QStringLiteral("id"), QStringLiteral("21"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("friend-dolmu"))->setServerUrl(m_service.url(QStringLiteral("/friend?")));
}

// Clears the recorded requests too, so the request counts in a test cover that test alone.
void TestFactoryOrderFinance::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("load_all_client"), FakeMakerService::json(kClients));
    m_service.onCommand(QStringLiteral("load_factory_order_group_finance_customer"), FakeMakerService::json(kTotals));
    m_service.onCommand(QStringLiteral("load_factory_order_group_finance"), FakeMakerService::json(kOrders));
}

// Waits for the dealer list before asking for the totals, because the rows take name and address
// from it. Both waits have to pass before cells can be read.
void TestFactoryOrderFinance::load(FactoryOrderFinanceCustomer &screen)
{
    QTRY_COMPARE(screen.clients().size(), 2);
    screen.loadData();
    QTRY_COMPARE(screen.table()->rowCount(), 2);
}

void TestFactoryOrderFinance::totalsPerDealerOfTheYear()
{
    FactoryOrderFinanceCustomer screen;
    load(screen);
    // the shared dealer list, asked once by whoever came first
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_all_client")).queryValue("id"), QStringLiteral("21"));
    // The second screen has its dealers at once, without a wait, because the list is already
    // there.
    FactoryOrderFinanceCustomer second;
    QCOMPARE(second.clients().size(), 2);
    // The round trip comes before the count, so that a second dealer request would have had its
    // chance to arrive.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("load_all_client")), 1);

    const FakeMakerService::Request request =
        m_service.lastRequest(QStringLiteral("load_factory_order_group_finance_customer"));
    // With no dates chosen the range runs from the first of January to today, sent as ISO dates.
    const QDate today = QDate::currentDate();
    QCOMPARE(request.queryValue("from"), QDate(today.year(), 1, 1).toString(Qt::ISODate));
    QCOMPARE(request.queryValue("to"), today.toString(Qt::ISODate));
    QTableWidget *table = screen.table();
    QCOMPARE(column(table, 0), (QStringList { "东城门窗", "西山家居" }));
    QCOMPARE(column(table, 1), (QStringList { "东城路1号", "西山路2号" }));
    // Amounts keep at least one decimal and no needless zero: 1500 reads 1500.0, and 200.55 stays
    // as it is.
    QCOMPARE(column(table, 3), (QStringList { "1500.0", "300.0" }));
    QCOMPARE(column(table, 4), (QStringList { "200.55", "450.0" }));
    // Ordered minus paid per dealer: 1500 - 200.55 = 1299.45 and 300 - 450 = -150. The negative
    // rest is expected in red.
    QCOMPARE(column(table, 5), (QStringList { "1299.45", "-150.0" }));
    QCOMPARE(table->item(1, 5)->foreground().color(), QColor(Qt::red));
    // 1500 + 300 = 1800 and 200.55 + 450 = 650.55, which leaves 1149.45. The overpaid 150 lowers
    // the rest of the whole list.
    QCOMPARE(totals(&screen), (QStringList { "1800.0", "650.55", "1149.45" }));
}

// Each row gives a search key, the dealers it leaves and the totals of just those dealers.
void TestFactoryOrderFinance::searchShowsTotalsOfTheRowsFound_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("dealers");
    QTest::addColumn<QStringList>("sums");
    QTest::newRow("empty") << QString() << QStringList { "东城门窗", "西山家居" }
                           << QStringList { "1800.0", "650.55", "1149.45" };
    QTest::newRow("address") << QStringLiteral("西山路") << QStringList { "西山家居" }
                             << QStringList { "300.0", "450.0", "-150.0" };
    QTest::newRow("phone") << QStringLiteral("1390") << QStringList { "东城门窗" }
                           << QStringList { "1500.0", "200.55", "1299.45" };
    // 1500 is the first dealer's amount, yet it finds nobody: amounts are outside this search. An
    // empty table shows 0.0 in the totals, not blank labels.
    QTest::newRow("never an amount") << QStringLiteral("1500") << QStringList {} << QStringList { "0.0", "0.0", "0.0" };
}

void TestFactoryOrderFinance::searchShowsTotalsOfTheRowsFound()
{
    QFETCH(QString, key);
    QFETCH(QStringList, dealers);
    QFETCH(QStringList, sums);
    FactoryOrderFinanceCustomer screen;
    load(screen);
    // The x matches no dealer and empties the table first. Without it the empty key would change
    // nothing in an empty box, and that row would pass without a search.
    screen.searchBox()->setText(QStringLiteral("x"));
    screen.searchBox()->setText(key);
    QCOMPARE(column(screen.table(), 0), dealers);
    QCOMPARE(totals(&screen), sums);
}

void TestFactoryOrderFinance::dealerNameOpensItsOrderGroups()
{
    FactoryOrderFinanceCustomer screen;
    // isVisible() is false for a child of a hidden widget, so the screen is shown before the
    // orders are opened from it.
    screen.show();
    load(screen);
    screen.dateEdit()->setDates(QDate(2017, 5, 1), QDate(2017, 6, 30));
    // Changing the dates reloads the totals without a call to loadData(). The wait makes sure the
    // new range has reached the service before a dealer is opened with it.
    QTRY_COMPARE(m_service.lastRequest(QStringLiteral("load_factory_order_group_finance_customer")).queryValue("from"),
                 QStringLiteral("2017-05-01"));
    QTRY_COMPARE(screen.table()->rowCount(), 2);
    // a click on an amount does nothing
    screen.table()->cellClicked(0, 3);
    QVERIFY(!screen.ordersWidget());
    // Emitting the signal stands in for a mouse click. Column 0 holds the dealer name.
    screen.table()->cellClicked(0, 0);
    FactoryOrderFinanceWidget *orders = screen.ordersWidget();
    QVERIFY(orders && orders->isVisible());
    QTRY_COMPARE(orders->table()->rowCount(), 2);
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("load_factory_order_group_finance"));
    // The opened widget takes over the clicked dealer's id and the range chosen on the first
    // screen.
    QCOMPARE(request.queryValue("customer_id"), QStringLiteral("7"));
    QCOMPARE(request.queryValue("from"), QStringLiteral("2017-05-01"));
    QCOMPARE(request.queryValue("to"), QStringLiteral("2017-06-30"));
    // Handing over both range and dealer costs one request, not one for each.
    QCOMPARE(m_service.requestCount(QStringLiteral("load_factory_order_group_finance")), 1);
    QCOMPARE(orders->findChild<QLabel *>(QStringLiteral("lbCustomerName"))->text(), QStringLiteral("东城门窗"));
    // The orders reply has no address, so this column is filled from the dealer list. Both groups
    // belong to dealer 7 and show the same one.
    QCOMPARE(column(orders->table(), 1), (QStringList { "东城路1号", "东城路1号" }));
    // The time of day is dropped and the year cut to two digits: 2017-05-12 10:20:30 becomes
    // 17-05-12.
    QCOMPARE(column(orders->table(), 4), (QStringList { "17-05-12", "17-06-02" }));
    QCOMPARE(column(orders->table(), 5), (QStringList { "1500.0", "1234.56" }));
    // 1500 + 1234.56 = 2734.56, less the 200 paid leaves 2534.56.
    QCOMPARE(totals(orders), (QStringList { "2734.56", "200.0", "2534.56" }));
    // the orders' own range reloads the same dealer
    orders->dateEdit()->setDates(QDate(2017, 6, 1), QDate(2017, 6, 30));
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_factory_order_group_finance")), 2);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_factory_order_group_finance")).queryValue("customer_id"),
             QStringLiteral("7"));
}

// The keys are compared with the values of the reply, not with the cells. That is why 2017-05
// finds an order whose cell reads 17-05-12.
void TestFactoryOrderFinance::ordersSearchByTextAsSent_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("total");
    QTest::newRow("month of create_time")
        << QStringLiteral("2017-05") << QStringList { "NL-1" } << QStringLiteral("1500.0");
    QTest::newRow("amount as sent") << QStringLiteral("1500") << QStringList { "NL-1" } << QStringLiteral("1500.0");
    // The cell does read 1500.0, but the reply said 1500, so the longer key finds nothing.
    QTest::newRow("not as shown") << QStringLiteral("1500.0") << QStringList {} << QStringLiteral("0.0");
    QTest::newRow("note") << QStringLiteral("加急") << QStringList { "NL-1" } << QStringLiteral("1500.0");
    QTest::newRow("empty") << QString() << QStringList { "NL-1", "NL-2" } << QStringLiteral("2734.56");
}

// Uses the order screen on its own, so the dealer map and the range that the first screen would
// hand over are set here.
void TestFactoryOrderFinance::ordersSearchByTextAsSent()
{
    QFETCH(QString, key);
    QFETCH(QStringList, codes);
    QFETCH(QString, total);
    FactoryOrderFinanceWidget orders;
    // The map goes from dealer id to dealer record. A name is enough here, as no address is
    // checked.
    orders.setClients(
        { { QStringLiteral("7"), QVariantMap { { QStringLiteral("name"), QStringLiteral("东城门窗") } } } });
    orders.setDateRange(QDate(2017, 1, 1), QDate(2017, 12, 31));
    orders.loadOrders(QStringLiteral("7"));
    QTRY_COMPARE(orders.table()->rowCount(), 2);
    // Search for something absent first, so that the empty key is a real change and has to bring
    // both orders back.
    orders.searchBox()->setText(QStringLiteral("x"));
    orders.searchBox()->setText(key);
    QCOMPARE(column(orders.table(), 3), codes);
    QCOMPARE(totals(&orders).first(), total);
}

// Each row gives the amount and payment of one order, and the totals expected for three such
// orders.
void TestFactoryOrderFinance::rowsAddUpToTheirTotals_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QStringList>("sums");
    // rounded row by row these would show 10.1 three times under 30.2
    QTest::newRow("10.05 three times") << "10.05" << "0" << QStringList { "30.15", "0.0", "30.15" };
    // 3 * 0.05 = 0.15 and 3 * 0.01 = 0.03, which leaves 0.12. One decimal place would lose all of
    // these.
    QTest::newRow("cents paid") << "0.05" << "0.01" << QStringList { "0.15", "0.03", "0.12" };
    // 3 * 1234567.85 = 3703703.55, less 3 * 99.95 = 299.85, leaves 3703403.70, shown without its
    // last zero.
    QTest::newRow("millions") << "1234567.85" << "99.95" << QStringList { "3703703.55", "299.85", "3703403.7" };
}

// Checks the totals twice: against fixed texts, and against the sum of the cells as a user would
// add them up.
void TestFactoryOrderFinance::rowsAddUpToTheirTotals()
{
    QFETCH(QString, money);
    QFETCH(QString, paid);
    QFETCH(QStringList, sums);
    QVariantList rows;
    for (int i = 1; i <= 3; ++i) {
        rows << QVariantMap { { "customer_id", "7" }, { "group_code", QStringLiteral("T-%1").arg(i) },
                              { "create_time", "2017-05-12 10:20:30" }, { "money", money },
                              { "pay_money", paid }, { "note", "" } };
    }
    bool ok = false;
    // Takes the place of the reply that init() registered for this command, so it has to come
    // before loadOrders().
    m_service.onCommand(QStringLiteral("load_factory_order_group_finance"),
                        FakeMakerService::json(serialize(rows, ok)));
    FactoryOrderFinanceWidget orders;
    orders.setClients(
        { { QStringLiteral("7"), QVariantMap { { QStringLiteral("name"), QStringLiteral("东城门窗") } } } });
    orders.setDateRange(QDate(2017, 1, 1), QDate(2017, 12, 31));
    orders.loadOrders(QStringLiteral("7"));
    QTRY_COMPARE(orders.table()->rowCount(), 3);
    QCOMPARE(totals(&orders), sums);
    // each total is the sum of the amounts in the rows above it
    for (int at = 0; at < 3; ++at) {
        // Columns 5, 6 and 7 belong to totals 0, 1 and 2. Adding whole cents keeps the comparison
        // exact: 10.05 is 1005, and three of them make 3015.
        qint64 sum = 0;
        for (const QString &shown : column(orders.table(), 5 + at))
            sum += Money::units(shown);
        QCOMPARE(Money::units(totals(&orders).at(at)), sum);
    }
}

// A group's sum or payment that is no amount shows none and adds nothing to
// the totals, nor does what is left to pay of it; one left out is 0.
void TestFactoryOrderFinance::amountsThatAreNoAmountShowNone_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QStringList>("row"); // sum, paid, left of the middle group
    QTest::addColumn<QStringList>("sums");
    // The groups around the tested one are 100 with 40 paid, so 60 is left of each. The payment of
    // 10 still counts, 40 + 10 + 40 = 90, but the rest is 60 + 60 = 120 and not 200 - 90 = 110.
    QTest::newRow("sum 1,200元") << QStringLiteral("1,200元") << "10" << QStringList { "", "10.0", "" }
                                << QStringList { "200.0", "90.0", "120.0" };
    QTest::newRow("sum abc") << "abc"
                             << "10" << QStringList { "", "10.0", "" } << QStringList { "200.0", "90.0", "120.0" };
    // The mirror case: the sum of 50 counts, which gives 250, while the unreadable payment adds
    // nothing and the group's rest stays out of the 120.
    QTest::newRow("paid abc") << "50"
                              << "abc" << QStringList { "50.0", "", "" } << QStringList { "250.0", "80.0", "120.0" };
    // An empty text is a readable 0, so the cells show 0.0 where an unreadable amount leaves them
    // blank.
    QTest::newRow("left out") << ""
                              << "" << QStringList { "0.0", "0.0", "0.0" } << QStringList { "200.0", "80.0", "120.0" };
    // The control case with a readable group: 60 + 40 + 60 = 160 is left to pay.
    QTest::newRow("amounts") << "50"
                             << "10" << QStringList { "50.0", "10.0", "40.0" }
                             << QStringList { "250.0", "90.0", "160.0" };
}

// Puts the tested amounts between two ordinary groups, so that a bad value spoiling its neighbours
// or the totals would show.
void TestFactoryOrderFinance::amountsThatAreNoAmountShowNone()
{
    QFETCH(QString, money);
    QFETCH(QString, paid);
    QFETCH(QStringList, row);
    QFETCH(QStringList, sums);
    QVariantList rows;
    for (int i = 1; i <= 3; ++i) {
        const bool tested = i == 2;
        rows << QVariantMap { { "customer_id", "7" },
                              { "group_code", QStringLiteral("T-%1").arg(i) },
                              { "create_time", "2017-05-12 10:20:30" },
                              { "money", tested ? money : QStringLiteral("100") },
                              { "pay_money", tested ? paid : QStringLiteral("40") },
                              { "note", "" } };
    }
    bool ok = false;
    m_service.onCommand(QStringLiteral("load_factory_order_group_finance"),
                        FakeMakerService::json(serialize(rows, ok)));
    FactoryOrderFinanceWidget orders;
    orders.setClients(
        { { QStringLiteral("7"), QVariantMap { { QStringLiteral("name"), QStringLiteral("东城门窗") } } } });
    orders.setDateRange(QDate(2017, 1, 1), QDate(2017, 12, 31));
    orders.loadOrders(QStringLiteral("7"));
    QTRY_COMPARE(orders.table()->rowCount(), 3);
    // Row 1 is the tested middle group T-2. Columns 5 to 7 hold its sum, its payment and what is
    // left.
    QCOMPARE((QStringList { orders.table()->item(1, 5)->text(), orders.table()->item(1, 6)->text(),
                            orders.table()->item(1, 7)->text() }),
             row);
    QCOMPARE(totals(&orders), sums);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
VOMIX_TEST_MAIN(TestFactoryOrderFinance)
#include "tst_factoryorderfinance.moc"
