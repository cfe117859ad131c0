/*
 * Feeds an OrderSaleWidget with order groups and order lines and checks the header table, the
 * amount labels, the bill's model and the settings it leaves behind. One fake service and the
 * "order" network object serve the whole run, while init resets replies, requests and the sale
 * settings before each test. The tests that use both set the group before the orders. The
 * other-money rows come later by network, so the row counts that depend on them follow a QTRY wait
 * or a round trip.
 */
#include "testmain.h"

#include "button.h"
#include "clientordergroup.h"
#include "fakemakerservice.h"
#include "orderdata.h"
#include "ordersalewidget.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The sale bill: header, order and other-money rows against the fake maker
// service, the column title toggle and the remembered contact lines.
class TestOrderSaleWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void billShowsGroupLinesAndOtherMoney();
    // Qt Test pairs a slot with its _data twin by name and runs the test, init included, once for
    // each row.
    void billShowsItsAmountsExactly_data();
    void billShowsItsAmountsExactly();
    void otherMoneyOfAnEarlierGroupAddsNothing();
    void unreadableOtherMoneyAddsNothing();
    void sizeTitleToggles();
    void contactFieldsWriteAllThreeKeys();
    void titleFromSettings_data();
    void titleFromSettings();
    void groupInfoReplyAppends();

private:
    static QStringList rowTexts(const OrderSaleWidget &bill, int row);
    static void fillGroup(ClientOrderGroup &group);

    // Lives as long as the test object, because the "order" network object keeps this service's
    // URL from initTestCase on.
    FakeMakerService m_service;
};

void TestOrderSaleWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("sale1"));
    // The widget's other-money requests go through the "order" object, so without this URL they
    // would not reach m_service.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestOrderSaleWidget::init()
{
    m_service.clearReplies();
    // unreadableOtherMoneyAddsNothing expects exactly one request, so those of earlier tests must
    // not be counted.
    m_service.clearRequests();
    // The default title is built from this name; titleFromSettings expects 木门厂销售单.
    VSetting().setValue(QStringLiteral("factory_name"), QStringLiteral("木门厂"));
    // Removed rather than emptied: the "missing" title row and the check that sale_statement is
    // still invalid need keys that do not exist.
    for (const char *key : { "sale_title", "sale_phone", "sale_address", "sale_statement" })
        VSetting().remove(QString::fromLatin1(key));
}

// Reads a model row as display texts, one for each column, so that a whole row compares at once. A
// cell without data becomes an empty string and keeps its place in the list.
QStringList TestOrderSaleWidget::rowTexts(const OrderSaleWidget &bill, int row)
{
    QStringList texts;
    for (int column = 0; column < bill.model()->columnCount(); ++column)
        texts << bill.model()->index(row, column).data().toString();
    return texts;
}

void TestOrderSaleWidget::fillGroup(ClientOrderGroup &group)
{
    group.id = QStringLiteral("31");
    group.customerName = QStringLiteral("张三");
    group.phone = QStringLiteral("13800001111");
    group.address = QStringLiteral("东街1号");
    // The header shows the date alone with a two-digit year: 2016-05-03 10:20:30 becomes 16-05-03.
    group.createTime = QStringLiteral("2016-05-03 10:20:30");
    group.measureTime = QStringLiteral("2016-05-04");
    // Deliberately not a full date; the header cell for it is expected to stay empty.
    group.installTime = QStringLiteral("16");
    group.note = QStringLiteral("加急");
    group.payMoney = QStringLiteral("1250");
    group.money = QStringLiteral("3000");
    // Agrees with the other two amounts, 3000 - 1250 = 1750. Tests that change money or payMoney
    // leave this field as it is.
    group.balance = QStringLiteral("1750");
}

void TestOrderSaleWidget::billShowsGroupLinesAndOtherMoney()
{
    // The reply mixes JSON strings and numbers, price "50" in one entry and 200 in the other; both
    // must end up as plain text in the bill.
    m_service.onCommand(QStringLiteral("load_order_group_other_money"),
                        FakeMakerService::json("[{\"name\":\"运费\",\"price\":\"50\",\"quantity\":\"2\",\"money\":100},"
                                               "{\"name\":\"安装费\",\"price\":200,\"quantity\":1,\"money\":200}]"));
    ClientOrderGroup group;
    fillGroup(group);
    OrderData first;
    first.position = QStringLiteral("客厅");
    first.product_name = QStringLiteral("平开门");
    first.color = QStringLiteral("白");
    first.price = QStringLiteral("100");
    first.width = QStringLiteral("900");
    first.height = QStringLiteral("2100");
    first.area = QStringLiteral("1.89");
    first.money_final = QStringLiteral("189");
    first.user_note = QStringLiteral("轻放");
    // Has a product name only, which shows that a line with its other fields empty still gets a
    // row.
    OrderData second;
    second.product_name = QStringLiteral("推拉门");
    OrderSaleWidget bill;
    bill.setOrderGroup(&group);
    bill.setOrders({ &first, &second });

    auto *header = bill.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    // In the header table the values sit in columns 1, 3 and 5.
    QCOMPARE(header->item(0, 1)->text(), QStringLiteral("张三"));
    QCOMPARE(header->item(0, 3)->text(), QStringLiteral("13800001111"));
    QCOMPARE(header->item(0, 5)->text(), QStringLiteral("东街1号"));
    QCOMPARE(header->item(1, 1)->text(), QStringLiteral("16-05-03"));
    QCOMPARE(header->item(1, 3)->text(), QStringLiteral("16-05-04"));
    QCOMPARE(header->item(1, 5)->text(), QString());
    QCOMPARE(header->item(2, 1)->text(), QStringLiteral("加急"));
    // Amounts carry at least one decimal, so "1250" reads 1250.0.
    QCOMPARE(bill.findChild<QLabel *>(QStringLiteral("lblPay"))->text(), QStringLiteral("1250.0"));
    QCOMPARE(bill.findChild<QLabel *>(QStringLiteral("lblMoney"))->text(), QStringLiteral("3000.0"));
    QCOMPARE(bill.findChild<QLabel *>(QStringLiteral("lblleftMoney"))->text(), QStringLiteral("1750.0"));

    // One title row, two orders and two other-money rows make 5. The last two exist only once the
    // reply is in, hence the wait; it also ensures that the request read next has been made.
    QTRY_COMPARE(bill.model()->rowCount(), 5);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_order_group_other_money")).queryValue(QStringLiteral("gid")),
             QStringLiteral("31"));
    // The column titles are row 0 of the model itself, so order lines start at row 1.
    QCOMPARE(rowTexts(bill, 0), QStringList({ "图片", "位置", "产品", "颜色", "单价", "总宽*总高", "面积/数量", "金额",
                                              "客户备注" }));
    QCOMPARE(rowTexts(bill, 1), QStringList({ "", "客厅", "平开门", "白", "100", "900*2100", "1.89", "189", "轻放" }));
    QCOMPARE(rowTexts(bill, 2).at(2), QStringLiteral("推拉门"));
    // Other money shares the order columns: the name stands under the product, then unit price,
    // quantity and amount; the columns without a counterpart stay empty.
    QCOMPARE(rowTexts(bill, 3), QStringList({ "", "", "运费", "", "50", "", "2", "100", "" }));
    QCOMPARE(rowTexts(bill, 4), QStringList({ "", "", "安装费", "", "200", "", "1", "200", "" }));
    // An override cursor covers the whole application, so none may remain after the reply.
    QVERIFY(!QApplication::overrideCursor());
}

void TestOrderSaleWidget::billShowsItsAmountsExactly_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QStringList>("shown"); // 总金额, 定金, 余额
    // 3000 - 99.95 = 2900.05, while the group's own balance still says 1750: the third label has
    // to follow from the other two amounts.
    QTest::newRow("deposit 99.95") << "3000" << "99.95" << QStringList { "3000.0", "99.95", "2900.05" };
    QTest::newRow("a cent") << "0.01" << "0" << QStringList { "0.01", "0.0", "0.01" };
    // 1234567.85 - 99.95 = 1234467.90, shown as 1234467.9: trailing zeros go, but one decimal
    // stays.
    QTest::newRow("millions") << "1234567.85" << "99.95" << QStringList { "1234567.85", "99.95", "1234467.9" };
    // Ten significant digits; formatting with Qt's default precision of six would lose the cents.
    // The balance is a round ten million and must not turn into exponent notation.
    QTest::newRow("past ten million") << "10000000.01" << "0.01" << QStringList { "10000000.01", "0.01", "10000000.0" };
}

void TestOrderSaleWidget::billShowsItsAmountsExactly()
{
    QFETCH(QString, money);
    QFETCH(QString, deposit);
    QFETCH(QStringList, shown);
    ClientOrderGroup group;
    fillGroup(group);
    group.money = money;
    group.payMoney = deposit;
    OrderSaleWidget bill;
    bill.setOrderGroup(&group);
    QCOMPARE((QStringList { bill.findChild<QLabel *>(QStringLiteral("lblMoney"))->text(),
                            bill.findChild<QLabel *>(QStringLiteral("lblPay"))->text(),
                            bill.findChild<QLabel *>(QStringLiteral("lblleftMoney"))->text() }),
             shown);
    // no group, no amounts
    bill.setOrderGroup(nullptr);
    QCOMPARE(bill.findChild<QLabel *>(QStringLiteral("lblPay"))->text(), QString());
    QCOMPARE(bill.findChild<QLabel *>(QStringLiteral("lblMoney"))->text(), QString());
}

// Replays a race: the reply for group 1 is held back until the bill already shows group 2, then
// let through. Its row must not appear in the later group's bill.
void TestOrderSaleWidget::otherMoneyOfAnEarlierGroupAddsNothing()
{
    FakeMakerService::Reply held =
        FakeMakerService::json("[{\"name\":\"旧运费\",\"price\":\"1\",\"quantity\":\"1\",\"money\":\"1\"}]");
    held.held = true;
    // The service outlives this function, so the handler copies the held reply instead of
    // referring to a local. It returns false for other commands, which it does not answer.
    m_service.onRequest([held](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_order_group_other_money"))
            return false;
        reply = request.queryValue(QStringLiteral("gid")) == QLatin1String("1")
                    ? held
                    : FakeMakerService::json("[{\"name\":\"新运费\",\"price\":\"2\",\"quantity\":\"1\",\"money\":\"2\"}]");
        return true;
    });
    ClientOrderGroup earlier;
    earlier.id = QStringLiteral("1");
    ClientOrderGroup later;
    later.id = QStringLiteral("2");
    OrderData line;
    OrderSaleWidget bill;
    bill.setOrderGroup(&earlier);
    bill.setOrders({ &line });
    // The first request has to be at the service before the group changes; otherwise there would
    // be no late reply to test.
    QVERIFY(m_service.waitForHeld(1));
    bill.setOrderGroup(&later);
    bill.setOrders({});
    // The title row plus the one row of group 2; the order list is empty, yet the other money is
    // still loaded.
    QTRY_COMPARE(bill.model()->rowCount(), 2);
    // Lets the late reply go and waits until the network object has dealt with it. Counting
    // earlier would pass even if the row were added a moment later.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("gid=1"), VNetwork::getInstance(QStringLiteral("order"))));
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(bill.model()->rowCount(), 2);
    QCOMPARE(rowTexts(bill, 1).at(2), QStringLiteral("新运费"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestOrderSaleWidget::unreadableOtherMoneyAddsNothing()
{
    // Not JSON, so the reply holds no rows to read.
    m_service.onCommand(QStringLiteral("load_order_group_other_money"), FakeMakerService::text("<html>"));
    ClientOrderGroup group;
    fillGroup(group);
    OrderData line;
    OrderSaleWidget bill;
    bill.setOrderGroup(&group);
    bill.setOrders({ &line });
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_order_group_other_money")), 1);
    // Title and order line already make 2 rows before any reply, so the count below says something
    // only after the reply has been processed.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QTRY_VERIFY(!QApplication::overrideCursor());
    QCOMPARE(bill.model()->rowCount(), 2);
}

void TestOrderSaleWidget::sizeTitleToggles()
{
    OrderData line;
    line.width = QStringLiteral("900");
    line.height = QStringLiteral("2100");
    OrderSaleWidget bill;
    bill.setOrders({ &line });
    // Calls the slot directly with the cell's index, in place of a click in the view. Column 5 of
    // row 0 is the size title, the only cell clicked here that switches.
    bill.doClicked(bill.model()->index(0, 5));
    QCOMPARE(bill.model()->index(0, 5).data().toString(), QStringLiteral("总高*总宽"));
    QCOMPARE(bill.model()->index(0, 5).data(Qt::ToolTipRole).toString(), QStringLiteral("单价切换高宽排序！"));
    // other cells change nothing, the line's own size stays
    bill.doClicked(bill.model()->index(1, 5));
    bill.doClicked(bill.model()->index(0, 4));
    QCOMPARE(bill.model()->index(1, 5).data().toString(), QStringLiteral("900*2100"));
    QCOMPARE(bill.model()->index(0, 5).data().toString(), QStringLiteral("总高*总宽"));
    // A second click on the title brings back the first order, so the switch has just two states.
    bill.doClicked(bill.model()->index(0, 5));
    QCOMPARE(bill.model()->index(0, 5).data().toString(), QStringLiteral("总宽*总高"));
}

void TestOrderSaleWidget::contactFieldsWriteAllThreeKeys()
{
    // Two keys are stored and the statement is left out, so that a write to either kind can be
    // told apart.
    VSetting().setValue(QStringLiteral("sale_phone"), QStringLiteral("0571-1"));
    VSetting().setValue(QStringLiteral("sale_address"), QStringLiteral("西街"));
    OrderSaleWidget bill;
    bill.show();
    auto *phone = bill.findChild<QLineEdit *>(QStringLiteral("lineEdit_Phone"));
    QCOMPARE(phone->text(), QStringLiteral("0571-1"));
    QCOMPARE(bill.findChild<QLineEdit *>(QStringLiteral("lineEdit_address"))->text(), QStringLiteral("西街"));
    // showing the remembered texts writes nothing back
    QVERIFY(!VSetting().value(QStringLiteral("sale_statement")).isValid());
    auto *statement = bill.findChild<QLineEdit *>(QStringLiteral("lineEdit_statement"));
    statement->setFocus();
    // Two key presses; the setting must hold the full text after the last one, with no further
    // step to save it.
    QTest::keyClicks(statement, QStringLiteral("ok"));
    QCOMPARE(VSetting().text(QStringLiteral("sale_statement")), QStringLiteral("ok"));
    // Editing one field must leave the texts of the other two as they were.
    QCOMPARE(VSetting().text(QStringLiteral("sale_phone")), QStringLiteral("0571-1"));
    QCOMPARE(VSetting().text(QStringLiteral("sale_address")), QStringLiteral("西街"));
}

void TestOrderSaleWidget::titleFromSettings_data()
{
    // A QVariant rather than a QString, because an invalid one stands for a key that was never
    // written, as opposed to one stored empty.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("title");
    // Missing and empty both fall back to the factory name followed by 销售单.
    QTest::newRow("missing") << QVariant() << "木门厂销售单";
    QTest::newRow("empty") << QVariant(QString()) << "木门厂销售单";
    QTest::newRow("set") << QVariant(QStringLiteral("东店销售单")) << "东店销售单";
}

void TestOrderSaleWidget::titleFromSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, title);
    if (stored.isValid())
        VSetting().setValue(QStringLiteral("sale_title"), stored);
    OrderSaleWidget bill;
    QCOMPARE(bill.findChild<Button *>(QStringLiteral("lblTitle"))->text(), title);
}

void TestOrderSaleWidget::groupInfoReplyAppends()
{
    OrderSaleWidget bill;
    bill.setOrders({});
    // Waits until no override cursor is up before taking the base count that the later sums start
    // from.
    QTRY_VERIFY(!QApplication::overrideCursor());
    const int before = bill.model()->rowCount();
    auto *table = bill.findChild<QTableView *>(QStringLiteral("tableView"));
    QString orders;
    // Builds eight order objects; the comma goes in front of each but the first, which keeps the
    // array valid JSON.
    for (int i = 0; i < 8; ++i)
        orders += QStringLiteral("%1{\"product_name\":\"门%2\",\"width\":\"9\",\"height\":\"2\"}")
                      .arg(i ? QStringLiteral(",") : QString())
                      .arg(i);
    // Passes the reply text straight to the slot, so the service plays no part in it.
    bill.loadOrderGroupInfoDone(QStringLiteral("{\"orders\":[") + orders
                                + QStringLiteral("],\"other_moneys\":[{\"name\":\"运费\",\"money\":\"5\"}]}"));
    // Eight orders and one other-money entry are added after the rows already there, orders first.
    QCOMPARE(bill.model()->rowCount(), before + 9);
    QCOMPARE(rowTexts(bill, before).at(5), QStringLiteral("9*2"));
    QCOMPARE(rowTexts(bill, before + 8).at(2), QStringLiteral("运费"));
    // Nine added rows give a minimum height of 60 + 540 = 600.
    QCOMPARE(table->minimumHeight(), 60 + 9 * 60);
    // Unreadable text must neither add rows nor clear those already shown.
    bill.loadOrderGroupInfoDone(QStringLiteral("no json"));
    QCOMPARE(bill.model()->rowCount(), before + 9);
}

// The .moc include below is needed because the Q_OBJECT class is defined in a source file rather
// than a header.
VOMIX_TEST_MAIN(TestOrderSaleWidget)
#include "tst_ordersalewidget.moc"
