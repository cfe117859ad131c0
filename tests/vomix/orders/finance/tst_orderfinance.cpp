/*
 * Tests the order finance screen: the cells and six sums it builds from a JSON list, its search,
 * its three column views, the order password dialog and the payment centre. The list tests pass
 * JSON straight to fillList(), while the password and payment tests go through a fake HTTP
 * service. Columns 7 to 12 and the six sums run in the same order, customer amounts before factory
 * amounts, and several checks rely on that offset of 7. Settings shared by the tests are put back
 * in init().
 */
#include "testmain.h"

#include "button.h"
#include "clientpassworddlg.h"
#include "fakemakerservice.h"
#include "money.h"
#include "orderfinance.h"
#include "paymentwidget.h"
#include "searchbox.h"
#include "testenvironment.h"
#include "testlog.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"

#include <QDesktopWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The finance list: its columns and sums, the search, the three views and
// the order password against the fake maker service.
class TestOrderFinance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void rowShowsBothPairsOfAmounts();
    void searchSumsTheListedOrders();
    void unreadableListClearsTheSums();
    void rowsAndSumsShowTheExactAmounts_data();
    void rowsAndSumsShowTheExactAmounts();
    void viewsShowTheirColumns();
    void passwordReachesTheServiceAndNoLog_data();
    void passwordReachesTheServiceAndNoLog();
    void paymentCentreIsMadeOnce();

private:
    // Three orders that mix JSON numbers with texts, and leave some fields out or unreadable.
    static QString orders();
    static QStringList rowTexts(OrderFinance &finance, int row);
    // The sum of one amount column as its cells read, in cents; -1 when a
    // cell holds text no amount reads from.
    static qint64 columnCents(OrderFinance &finance, int column);
    // Answers the password dialog (a frame inside the screen) with `password`.
    static void answerPassword(QTimer &timer, OrderFinance &finance, const QString &password);

    FakeMakerService m_service;
};

// Starts the log in the test's data directory, because the password test reads it back.
void TestOrderFinance::initTestCase()
{
    // Static, so that the pointer passed to InitLogSystem stays valid for the rest of the run.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("finance1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

// The id is sent as cid by the password and payment requests. The stored price_password is removed
// so that no test starts with one left by another.
void TestOrderFinance::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
    VSetting().remove(QStringLiteral("price_password"));
}

// G1 has full amounts, G2 has an unreadable payment and no c_pay_money, and G3 is complete but
// sent as texts. Two phone numbers begin with 1380000, which the search test relies on.
QString TestOrderFinance::orders()
{
    return QStringLiteral("[{\"buyer_name\":\"张三\",\"buyer_addr\":\"东街\",\"buyer_phone\":\"13800001111\","
                          "\"group_code\":\"G1\",\"create_time\":\"2018-05-01 10:20:30\",\"measure_time\":\"\","
                          "\"install_time\":\"2018-06-01\",\"money\":1000,\"pay_money\":\"300\",\"c_money\":800,"
                          "\"c_pay_money\":800,\"note\":\"加急\"},"
                          "{\"buyer_name\":\"李四\",\"buyer_phone\":\"13900002222\",\"group_code\":\"G2\","
                          "\"money\":\"50.25\",\"pay_money\":\"x\",\"c_money\":\"40\"},"
                          "{\"buyer_name\":\"王五\",\"buyer_phone\":\"13800003333\",\"group_code\":\"G3\","
                          "\"money\":\"200\",\"pay_money\":\"200\",\"c_money\":\"150\",\"c_pay_money\":\"100\"}]");
}

// Texts of one row across its columns, hidden ones included, since hiding a column does not remove
// its items.
QStringList TestOrderFinance::rowTexts(OrderFinance &finance, int row)
{
    QStringList texts;
    for (int column = 0; column < finance.table()->columnCount(); ++column)
        texts << finance.table()->item(row, column)->text();
    return texts;
}

qint64 TestOrderFinance::columnCents(OrderFinance &finance, int column)
{
    qint64 sum = 0;
    for (int row = 0; row < finance.table()->rowCount(); ++row) {
        const QString text = finance.table()->item(row, column)->text();
        // An empty cell stands for an amount that could not be read. It adds nothing, just as the
        // screen's own sum leaves it out.
        if (text.isEmpty())
            continue;
        bool ok = false;
        // Adds whole cents, so that no binary fraction can blur the comparison with the sum shown.
        sum += Money::units(text, Money::Cents, &ok);
        if (!ok)
            return -1;
    }
    return sum;
}

void TestOrderFinance::rowShowsBothPairsOfAmounts()
{
    OrderFinance finance;
    finance.fillList(orders());
    QCOMPARE(finance.table()->columnCount(), 15);
    QCOMPARE(finance.table()->rowCount(), 3);
    // Columns 7 to 9 are the customer's sum, payment and rest, 10 to 12 the same for the factory.
    // Column 13 is the difference of the two sums, 1000 - 800 = 200.
    QCOMPARE(rowTexts(finance, 0),
             QStringList({ "张三", "东街", "13800001111", "G1", "2018-05-01", "", "2018-06-01", "1000.0", "300.0", "700.0",
                           "800.0", "800.0", "0.0", "200.0", "加急" }));
    // a paid amount that is no amount ("x") shows as nothing, and so does
    // what is still open; a missing one is nothing paid
    QCOMPARE(rowTexts(finance, 1).mid(7, 7), QStringList({ "50.25", "", "", "40.0", "0.0", "40.0", "10.25" }));
    QCOMPARE(finance.table()->item(0, 3)->textAlignment(), int(Qt::AlignCenter));
    // Ordered is 1000 + 50.25 + 200 = 1250.25 and paid is 300 + 200 = 500. The rest is 700 and not
    // 750.25, because G2 with its unreadable payment has none. For the factory 800 + 40 + 150 =
    // 990, less 900 paid, leaves 90.
    QCOMPARE(finance.sumTexts(), QStringList({ "1250.25", "500.0", "700.0", "990.0", "900.0", "90.0" }));
    QCOMPARE(finance.orders().size(), 3);
}

// The search narrows the table and the sums, while orders() keeps the full list, so clearing the
// box brings the rows back without a new load.
void TestOrderFinance::searchSumsTheListedOrders()
{
    OrderFinance finance;
    finance.fillList(orders());
    finance.searchBox()->lineEdit()->setText(QStringLiteral("1380000"));
    QCOMPARE(finance.table()->rowCount(), 2);
    QCOMPARE(finance.table()->item(1, 0)->text(), QStringLiteral("王五"));
    // G1 and G3 remain: 1000 + 200 = 1200 for the customer, and 800 + 150 = 950 for the factory
    // with 900 paid.
    QCOMPARE(finance.sumTexts(), QStringList({ "1200.0", "500.0", "700.0", "950.0", "900.0", "50.0" }));
    finance.searchBox()->lineEdit()->setText(QStringLiteral("G2"));
    QCOMPARE(finance.table()->rowCount(), 1);
    // case counts
    finance.searchBox()->lineEdit()->setText(QStringLiteral("g2"));
    QCOMPARE(finance.table()->rowCount(), 0);
    QCOMPARE(finance.sumTexts(), QStringList({ "0.0", "0.0", "0.0", "0.0", "0.0", "0.0" }));
    finance.searchBox()->lineEdit()->clear();
    QCOMPARE(finance.table()->rowCount(), 3);
    QCOMPARE(finance.orders().size(), 3);
}

// Fills a good list first, so that the test shows old rows and sums being cleared and not merely
// an empty start.
void TestOrderFinance::unreadableListClearsTheSums()
{
    OrderFinance finance;
    finance.fillList(orders());
    QCOMPARE(finance.sumTexts().first(), QStringLiteral("1250.25"));
    finance.fillList(QStringLiteral("<html>"));
    QCOMPARE(finance.table()->rowCount(), 0);
    QVERIFY(finance.orders().isEmpty());
    // no row is left, so no sum is either
    QCOMPARE(finance.sumTexts(), QStringList({ "0.0", "0.0", "0.0", "0.0", "0.0", "0.0" }));
}

void TestOrderFinance::rowsAndSumsShowTheExactAmounts_data()
{
    // each order's amount as the reply carries it (a JSON number or text),
    // paid `paid`, with a factory amount of 0.01 of which nothing is paid
    QTest::addColumn<QStringList>("amounts");
    // One payment for all orders of the row, written as JSON like the amounts. Quotes inside the
    // string make it a JSON text instead of a number.
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("open");

    QTest::newRow("a cent") << QStringList{ "0.01" } << "0" << QStringList{ "0.01" } << "0.01" << "0.01";
    QTest::newRow("99.95") << QStringList{ "\"99.95\"" } << "0" << QStringList{ "99.95" } << "99.95" << "99.95";
    QTest::newRow("three of 10.05") << QStringList{ "10.05", "\"10.05\"", "10.05" } << "0"
                                    << QStringList{ "10.05", "10.05", "10.05" } << "30.15" << "30.15";
    // 3 * 10.05 = 30.15, less three payments of 0.1, leaves 29.85.
    QTest::newRow("cents paid") << QStringList{ "10.05", "10.05", "10.05" } << "\"0.1\""
                                << QStringList{ "10.05", "10.05", "10.05" } << "30.15" << "29.85";
    QTest::newRow("123,456.78") << QStringList{ "123456.78" } << "0" << QStringList{ "123456.78" } << "123456.78"
                                << "123456.78";
    // One amount arrives as a number and one as text. The trailing zero of .80 is dropped in the
    // cell.
    QTest::newRow("1,234,567.80 and .85") << QStringList{ "1234567.80", "\"1234567.85\"" } << "0"
                                          << QStringList{ "1234567.8", "1234567.85" } << "2469135.65"
                                          << "2469135.65";
    // With 10000000 paid on each order a single cent is left, so 0.02 in all. Any rounding of the
    // large amounts would swallow it.
    QTest::newRow("10,000,000.01") << QStringList{ "10000000.01", "\"10000000.01\"" } << "10000000"
                                   << QStringList{ "10000000.01", "10000000.01" } << "20000000.02" << "0.02";
    // A negative amount lowers the sum: 100 - 50.25 = 49.75.
    QTest::newRow("negative") << QStringList{ "-50.25", "100" } << "0" << QStringList{ "-50.25", "100.0" } << "49.75"
                              << "49.75";
    // An empty text and null both count as 0 and show 0.0, unlike unreadable text, which leaves
    // the cell blank.
    QTest::newRow("empty is nothing") << QStringList{ "\"\"", "null", "5" } << "0"
                                      << QStringList{ "0.0", "0.0", "5.0" } << "5.0" << "5.0";
    QTest::newRow("abc is no amount") << QStringList{ "\"abc\"", "5" } << "0" << QStringList{ "", "5.0" } << "5.0"
                                      << "5.0";
    // The thousands separator alone is enough to make a text no amount.
    QTest::newRow("1,200元 is no amount") << QStringList{ "\"1,200元\"", "\"1,200\"", "5" } << "0"
                                         << QStringList{ "", "", "5.0" } << "5.0" << "5.0";
}

// Each row shows its exact amounts and each sum is the sum of the cells
// above it: three orders of 10.05 make 30.15, not rows of 10.1 over 30.2.
void TestOrderFinance::rowsAndSumsShowTheExactAmounts()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, paid);
    QFETCH(QStringList, rows);
    QFETCH(QString, sum);
    QFETCH(QString, open);
    QStringList list;
    for (int i = 0; i < amounts.size(); ++i) {
        // %1 stands in both the name and the code, so the first arg() fills both, giving codes G0,
        // G1 and so on. The second arg() puts in amount and payment in one step.
        list << QStringLiteral("{\"buyer_name\":\"客户%1\",\"group_code\":\"G%1\",\"money\":%2,"
                               "\"pay_money\":%3,\"c_money\":0.01,\"c_pay_money\":0}")
                    .arg(i)
                    .arg(amounts.at(i), paid);
    }
    OrderFinance finance;
    finance.fillList(QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']'));
    // An order with an unreadable amount still gets its row.
    QCOMPARE(finance.table()->rowCount(), rows.size());
    QStringList shown;
    for (int row = 0; row < rows.size(); ++row)
        shown << finance.table()->item(row, 7)->text();
    // Column 7 holds the customer's sum, the one amount that differs between the orders here.
    QCOMPARE(shown, rows);
    // Index 0 is the sum ordered and index 2 what is left to pay.
    QCOMPARE(finance.sumTexts().at(0), sum);
    QCOMPARE(finance.sumTexts().at(2), open);
    // every sum, the factory's too, is what the cells of its column add up to
    for (int i = 0; i < 6; ++i)
        QCOMPARE(columnCents(finance, 7 + i), Money::units(finance.sumTexts().at(i)));
    // Each order adds one cent of factory amount, so the sum in cents equals the number of rows:
    // three orders make 0.03, which is 3.
    QCOMPARE(Money::units(finance.sumTexts().at(3)), qint64(rows.size()));

    // a search sums the orders it lists from the same amounts
    finance.searchBox()->lineEdit()->setText(QStringLiteral("G0"));
    // G0 is the code of the first order. The data has too few orders for another code to contain
    // it.
    QCOMPARE(finance.table()->rowCount(), 1);
    // Holds for an unreadable first amount too: its blank cell counts as 0 and the sum reads 0.0.
    QCOMPARE(columnCents(finance, 7), Money::units(finance.sumTexts().at(0)));
    QCOMPARE(finance.sumTexts().at(3), QStringLiteral("0.01"));
}

// Clicks through the three view buttons and checks which columns and sum labels each view leaves
// visible, and how the width is shared out.
void TestOrderFinance::viewsShowTheirColumns()
{
    OrderFinance finance;
    finance.fillList(orders());
    finance.show();
    // The label checks use isVisible(), which needs a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&finance));
    // Both helpers include the last column, and a single column in the wrong state makes them
    // fail.
    const auto hidden = [&finance](int from, int to) {
        for (int column = from; column <= to; ++column) {
            if (!finance.table()->isColumnHidden(column))
                return false;
        }
        return true;
    };
    const auto shown = [&finance](int from, int to) {
        for (int column = from; column <= to; ++column) {
            if (finance.table()->isColumnHidden(column))
                return false;
        }
        return true;
    };
    QTest::mouseClick(finance.findChild<Button *>(QStringLiteral("btnUser")), Qt::LeftButton);
    QCOMPARE(finance.mode(), QStringLiteral("user"));
    // The customer view keeps the customer's three amounts and hides the factory's. The sum labels
    // follow the same split.
    QVERIFY(shown(7, 9) && hidden(10, 12));
    QVERIFY(finance.findChild<QLabel *>(QStringLiteral("sum0"))->isVisible());
    QVERIFY(!finance.findChild<QLabel *>(QStringLiteral("sum3"))->isVisible());
    QVERIFY(finance.findChild<Button *>(QStringLiteral("btnUser"))->isChecked());
    const int w = QApplication::desktop()->width();
    // Three of the fifteen columns are hidden, so each share is a twelfth of the desktop width,
    // rounded down.
    QCOMPARE(finance.table()->columnWidth(0), w / 12);
    QCOMPARE(finance.table()->columnWidth(13), w / 12);

    QTest::mouseClick(finance.findChild<Button *>(QStringLiteral("btnFactor")), Qt::LeftButton);
    QVERIFY(hidden(7, 9) && shown(10, 12));
    // column 11 takes what the whole shares leave
    QCOMPARE(finance.table()->columnWidth(11), w - (w / 12) * 11);
    QVERIFY(!finance.findChild<QLabel *>(QStringLiteral("sum0"))->isVisible());
    // The buttons exclude each other: choosing the factory view releases the customer button.
    QVERIFY(!finance.findChild<Button *>(QStringLiteral("btnUser"))->isChecked());

    QTest::mouseClick(finance.findChild<Button *>(QStringLiteral("btnAll")), Qt::LeftButton);
    QCOMPARE(finance.mode(), QStringLiteral("all"));
    QVERIFY(shown(7, 12));
    QVERIFY(finance.findChild<QLabel *>(QStringLiteral("sum0"))->isVisible());
    QVERIFY(finance.findChild<QLabel *>(QStringLiteral("sum3"))->isVisible());
    // With no column hidden the width is divided by fifteen.
    QCOMPARE(finance.table()->columnWidth(0), w / 15);
}

// Polls until the dialog is visible, then fills it in and saves. It has to be started before
// setPassword(), which returns only after the dialog is done. Timer and screen are captured by
// reference, so the caller must keep both alive until then.
void TestOrderFinance::answerPassword(QTimer &timer, OrderFinance &finance, const QString &password)
{
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &finance, [&finance, password, &timer] {
        auto *dialog = finance.findChild<ClientPasswordDlg *>();
        if (!dialog || !dialog->isVisible())
            return;
        // Stops before the click, so that a further tick during the save cannot submit the dialog
        // twice.
        timer.stop();
        // The password is entered the same way in both fields.
        dialog->findChild<QLineEdit *>(QStringLiteral("letOne"))->setText(password);
        dialog->findChild<QLineEdit *>(QStringLiteral("letTwo"))->setText(password);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    });
    timer.start();
}

// Each row gives the service's reply and the warnings it should cause: none for yes, one for a
// refusal.
void TestOrderFinance::passwordReachesTheServiceAndNoLog_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("yes") << QByteArray("yes") << QStringList();
    QTest::newRow("refused") << QByteArray("no") << QStringList({ QStringLiteral("设置密码错误！") });
}

void TestOrderFinance::passwordReachesTheServiceAndNoLog()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, messages);
    m_service.onCommand(QStringLiteral("set_order_password"), FakeMakerService::text(answer));
    OrderFinance finance;
    finance.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finance));
    // The reply is part of the password, so each data row looks for its own text in the log.
    const QString password = QStringLiteral("Secr3t%1").arg(QString::fromLatin1(answer));
    QTimer timer;
    answerPassword(timer, finance, password);
    // Collects the warnings, so it has to exist before setPassword() can raise one.
    WarnAnswerer warnings;
    finance.setPassword();
    QCOMPARE(warnings.messages, messages);
    // The dialog leads to one request in total, whatever the reply.
    QCOMPARE(m_service.requestCount(), 1);
    const FakeMakerService::Request request = m_service.requests().first();
    QCOMPARE(request.path, QStringLiteral("/order"));
    QCOMPARE(request.command(), QStringLiteral("set_order_password"));
    QCOMPARE(request.queryValue(QStringLiteral("cid")), QStringLiteral("21"));
    QCOMPARE(request.queryValue(QStringLiteral("password")), password);
    // The cookie carries the session_id stored in initTestCase().
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=finance1"));
    const QString log = VomixTest::logText();
    // The command has to be in the log, or the missing password below would prove nothing: an
    // empty log would lack it as well.
    QVERIFY(log.contains(QStringLiteral("set_order_password")));
    QVERIFY(!log.contains(password));
}

// The payment page is created at the first opening and kept, while its list is requested anew at
// each opening.
void TestOrderFinance::paymentCentreIsMadeOnce()
{
    m_service.onCommand(QStringLiteral("load_all_payment"),
                        FakeMakerService::json(R"([{"id":"3","factory_name":"木门厂","status":"0"}])"));
    OrderFinance finance;
    // No page exists until it is asked for.
    QVERIFY(!finance.paymentCentre());
    finance.showPayment();
    PaymentWidget *centre = finance.paymentCentre();
    QVERIFY(centre);
    QCOMPARE(centre->parentWidget(), &finance);
    QVERIFY(centre->isVisible());
    QVERIFY(m_service.waitForRequests(1));
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_all_payment")).queryValue(QStringLiteral("cid")),
             QStringLiteral("21"));
    QTRY_COMPARE(centre->table()->rowCount(), 1);
    // every opening reloads the same page
    finance.showPayment();
    // The same pointer shows that the second opening made no new page. The request count then
    // shows that it did load again.
    QCOMPARE(finance.paymentCentre(), centre);
    QVERIFY(m_service.waitForRequests(2));
    QCOMPARE(m_service.requestCount(QStringLiteral("load_all_payment")), 2);
    // Waits until no override cursor is set, so a busy cursor cannot outlive the test.
    QTRY_VERIFY(!QApplication::overrideCursor());
}

VOMIX_TEST_MAIN(TestOrderFinance)
#include "tst_orderfinance.moc"
