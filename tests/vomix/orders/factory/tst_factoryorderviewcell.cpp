/*
 * Tests a list cell that shows one order group, reading its child widgets by object name and its
 * texts, filter and sort keys by direct calls. Most tests fill a FactoryOrderGroup with a fixed
 * record, hand the cell a pointer to it, and compare what the cell shows; the group stays with the
 * test, so changing a field and calling refresh() acts like an outside update. Release clicks
 * travel through the "order" network instance to a local fake service shared by the tests. That
 * instance is pointed at the fake once, before the tests, while replies and recorded requests are
 * cleared before each one.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "factoryordergroup.h"
#include "factoryorderviewcell.h"
#include "fakemakerservice.h"
#include "shownastooltip.h"
#include "testenvironment.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopWidget>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;

namespace {

// Global because a Qt message handler is a plain function pointer and can't carry a test object or
// captures.
QStringList g_sizeWarnings;

// While installed, this replaces the normal output: a message without the searched text is
// dropped, not printed.
void keepSizeWarnings(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Matches the wording Qt uses when a widget is given a minimum or maximum size below zero.
    if (message.contains(QLatin1String("Negative sizes")))
        g_sizeWarnings << message;
}

} // namespace

// One line of the factory's order-group list: its columns, filter and sort
// texts, and the release toggle against the fake maker service.
class TestFactoryOrderViewCell : public QObject
{
    Q_OBJECT

private slots:
    // QTest finds the private slots through the meta-object and runs them in this order.
    // initTestCase() runs once and init() before each test and each data row; a slot ending in
    // _data supplies the rows for the slot of the same name.
    void initTestCase();
    void init();

    void columnsShowTheRecord();
    void tipsShowDataAsTyped();
    void amountsThatAreNoAmountShowNone_data();
    void amountsThatAreNoAmountShowNone();
    void narrowDesktopKeepsWidths();
    void narrowCellCutsTheColumnsOff();
    void filterKey_data();
    void filterKey();
    void sortTextIsTheWidgetText();
    void listCellMakesItsWidgetsWhenShown();
    void statusColour_data();
    void statusColour();
    void releaseToggle_data();
    void releaseToggle();
    void secondPressDuringTheWaitSendsNothing();
    void clicksBecomeSignals();

private:
    // Not a slot, so QTest doesn't take it for a test.
    static void fill(FactoryOrderGroup &group);

    // Lives as long as the test object, so the address handed out in initTestCase() stays good for
    // all tests.
    FakeMakerService m_service;
};

void TestFactoryOrderViewCell::initTestCase()
{
    // Static keeps the bytes behind constData() alive after this function returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("cell1"));
    // Requests sent through the "order" instance now end up at the fake service, where the release
    // tests count and inspect them.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestFactoryOrderViewCell::init()
{
    // Without this clearing, replies set by one row would answer the next, and the exact request
    // counts in the release tests would include earlier requests.
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
}

// Fills the group through read(), which also derives values: 1000 to pay and 250 paid leave 750.0,
// and the status 已确认 is later shown as 已签字. Tests that assign a field afterwards bypass read(), so
// they must set dependent fields such as left_money themselves.
void TestFactoryOrderViewCell::fill(FactoryOrderGroup &group)
{
    group.read({ { "id", "41" }, { "customer_id", "7" }, { "customer_name", QStringLiteral("南岭家居") },
                 { "group_code", "NL-160322-1" }, { "buyer_addr", QStringLiteral("河畔路3号") },
                 { "money", "1000" }, { "pay_money", "250" }, { "create_time", "2016-03-22 10:11:12" },
                 { "delivery_time", "2016-04-02 08:00:00" }, { "delivery_company", QStringLiteral("顺丰") },
                 { "delivery_phone", "95338" }, { "delivery_number", "SF9" },
                 { "status", QStringLiteral("已确认") }, { "note", QStringLiteral("加急") },
                 { "finance_pass", "0" }, { "update_type", "1" } });
}

void TestFactoryOrderViewCell::columnsShowTheRecord()
{
    FactoryOrderGroup group;
    fill(group);
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    // isVisible() is true only when the parents are shown too, so the check on widget_new further
    // down needs the cell on screen.
    cell.show();
    QCOMPARE(cell.height(), 60);
    QCOMPARE(cell.groupId(), QStringLiteral("41"));
    QCOMPARE(cell.orderGroup(), &group);
    // The column drops the century and the time of day, while the tip keeps the full stamp.
    QCOMPARE(cell.findChild<QLabel *>("lblCreateTime")->text(), QStringLiteral("16-03-22"));
    QCOMPARE(cell.findChild<QLabel *>("lblCreateTime")->toolTip(), QStringLiteral("2016-03-22 10:11:12"));
    // The delivery column is shorter still: 2016-04-02 08:00:00 becomes month and day.
    QCOMPARE(cell.findChild<Button *>("lblSendTime")->text(), QStringLiteral("04-02"));
    QCOMPARE(cell.findChild<QLabel *>("lblMoney")->text(), QStringLiteral("1000.0"));
    QCOMPARE(cell.findChild<Button *>("lblPayMoney")->text(), QStringLiteral("250.0"));
    QCOMPARE(cell.findChild<QLabel *>("lblLeftMoney")->text(), QStringLiteral("750.0"));
    QCOMPARE(cell.findChild<Button *>("btnPass")->text(), QStringLiteral("未通过"));
    // The record was read with 已确认; the factory sees that state under its own word.
    QCOMPARE(cell.findChild<QLabel *>("lblStatus")->text(), QStringLiteral("已签字"));
    QCOMPARE(cell.findChild<Button *>("lblDelivery")->toolTip(),
             QStringLiteral("公司:顺丰\n电话:95338\n单号:SF9\n发货时间:2016-04-02 08:00:00"));
    QVERIFY(cell.findChild<QWidget *>("widget_new")->isVisible());
    QVERIFY(!cell.findChild<QLabel *>("lblNew")->pixmap()->isNull());

    // A payment booked elsewhere reaches the cell with refresh(); the
    // create date is not one of the columns it sets again.
    group.pay_money = QStringLiteral("1000.0");
    // Assigning pay_money recalculates nothing, so the remainder is set by hand: 1000 to pay less
    // 1000 paid is 0.0.
    group.left_money = QStringLiteral("0.0");
    group.create_time = QStringLiteral("2020-01-01 00:00:00");
    // A missing delivery time has to blank the column instead of leaving the old 04-02 standing.
    group.delivery_time.clear();
    cell.refresh();
    QCOMPARE(cell.findChild<Button *>("lblPayMoney")->text(), QStringLiteral("1000.0"));
    QCOMPARE(cell.findChild<QLabel *>("lblLeftMoney")->text(), QStringLiteral("0.0"));
    QCOMPARE(cell.findChild<QLabel *>("lblCreateTime")->text(), QStringLiteral("16-03-22"));
    QCOMPARE(cell.findChild<Button *>("lblSendTime")->text(), QString());

    FactoryOrderGroup plain;
    // A date shorter than usual only loses its first two characters: 2016-3 shows as 16-3, without
    // padding or being thrown away. An update_type of 0 hides the new mark.
    plain.read({ { "id", "42" }, { "update_type", "0" }, { "create_time", "2016-3" } });
    FactoryOrderViewCell other;
    other.setOrderGroup(&plain);
    other.show();
    QVERIFY(!other.findChild<QWidget *>("widget_new")->isVisible());
    QCOMPARE(other.findChild<QLabel *>("lblCreateTime")->text(), QStringLiteral("16-3"));
}

// A group's sum or payment that is no amount shows none, and so does what
// is left to pay; it sorts below every amount. One left out is 0.
// A note, address or carrier typed with markup shows in its tip as typed.
void TestFactoryOrderViewCell::tipsShowDataAsTyped()
{
    FactoryOrderGroup group;
    fill(group);
    group.note = QStringLiteral("<b>急</b> & 1");
    // The line break matters as well as the tags: rich text would fold it into a space, so a tip
    // that only escaped the tags would fail the comparison.
    group.buyer_addr = QStringLiteral("<i>河畔路</i>\n3号");
    group.delivery_company = QStringLiteral("<u>顺丰</u>");
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    cell.show();
    // Looks the widget up by name and passes its raw tip to the helper, since the raw string may
    // hold escapes that the user never sees.
    const auto shown = [&cell](const char *name) {
        return VomixTest::shownAsToolTip(cell.findChild<QWidget *>(QLatin1String(name))->toolTip());
    };
    QCOMPARE(shown("lblNote"), group.note);
    QCOMPARE(shown("lblAddress"), group.buyer_addr);
    QCOMPARE(shown("lblDelivery"), QStringLiteral("公司:<u>顺丰</u>\n电话:95338\n单号:SF9\n发货时间:2016-04-02 08:00:00"));
    // A code without markup has to come through unchanged too.
    QCOMPARE(shown("lblCode"), QStringLiteral("NL-160322-1"));
}

void TestFactoryOrderViewCell::amountsThatAreNoAmountShowNone_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QStringList>("shown"); // sum, paid, left
    // A thousands separator and a currency sign make the sum unreadable as an amount. The
    // remainder is blank as well, since it needs both figures, but the valid payment still shows.
    QTest::newRow("sum 1,200元") << QStringLiteral("1,200元") << "250" << QStringList{ "", "250.0", "" };
    QTest::newRow("sum abc, paid abc") << "abc"
                                       << "abc" << QStringList{ "", "", "" };
    QTest::newRow("paid 1,200元") << "1000" << QStringLiteral("1,200元") << QStringList{ "1000.0", "", "" };
    // An empty sum counts as 0, unlike an unreadable one, so the remainder is 0 - 250 = -250.0.
    QTest::newRow("sum left out") << ""
                                  << "250" << QStringList{ "0.0", "250.0", "-250.0" };
    QTest::newRow("amounts") << "1000"
                             << "250" << QStringList{ "1000.0", "250.0", "750.0" };
}

void TestFactoryOrderViewCell::amountsThatAreNoAmountShowNone()
{
    QFETCH(QString, money);
    QFETCH(QString, paid);
    QFETCH(QStringList, shown);
    FactoryOrderGroup group;
    group.read({ { "id", "41" }, { "money", money }, { "pay_money", paid } });
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    cell.show();
    const QStringList texts{ cell.findChild<QLabel *>("lblMoney")->text(),
                             cell.findChild<Button *>("lblPayMoney")->text(),
                             cell.findChild<QLabel *>("lblLeftMoney")->text() };
    QCOMPARE(texts, shown);
    // none sorts below a group of nothing, owed or paid
    FactoryOrderGroup nothing;
    nothing.read({ { "id", "42" }, { "money", "0" }, { "pay_money", "0" } });
    // This cell is never shown and so has no widgets; its sort keys come from the record alone.
    FactoryOrderViewCell zero(nullptr, FactoryOrderViewCell::Widgets::WhenShown);
    zero.setOrderGroup(&nothing);
    // Columns 3 to 5 are sum, paid and left, in the order of the shown list, hence the offset of
    // 3. Where only the payment is unreadable, columns 4 and 5 are compared and column 3 is
    // skipped.
    for (int column = 3; column <= 5; ++column) {
        if (shown.at(column - 3).isEmpty())
            QVERIFY(cell.sortKey(column) < zero.sortKey(column));
    }
}

void TestFactoryOrderViewCell::narrowDesktopKeepsWidths()
{
    // The offscreen desktop is narrower than the fixed columns.
    const int desktop = QApplication::desktop()->geometry().width();
    // Guards the premise of the test: on a desktop of 897 or wider the next check would no longer
    // exercise the lower limit.
    QVERIFY(desktop < 897);
    QCOMPARE(FactoryOrderViewCell::flexibleWidth(desktop), 0);
    // The fixed columns take 897, so 1897 leaves 1000. Below 897 the result stops at 0; a desktop
    // of 800 would otherwise give -97, which is no valid widget width.
    QCOMPARE(FactoryOrderViewCell::flexibleWidth(1897), 1000);

    g_sizeWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepSizeWarnings);
    FactoryOrderGroup group;
    fill(group);
    {
        // The inner scope builds, fills and destroys the cell while the handler is in place, so
        // warnings from the whole of its life are caught.
        FactoryOrderViewCell cell;
        cell.setOrderGroup(&group);
    }
    // Restored before the check, because a failing QVERIFY2 returns at once and would leave the
    // handler swallowing the messages of later tests.
    qInstallMessageHandler(previous);
    QVERIFY2(g_sizeWarnings.isEmpty(), qPrintable(g_sizeWarnings.join('\n')));
}

void TestFactoryOrderViewCell::narrowCellCutsTheColumnsOff()
{
    FactoryOrderGroup group;
    fill(group);
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    // Far less than the columns need, so a layout that squeezed them would show up in the widths
    // checked below.
    cell.resize(300, 60);
    cell.show();
    auto *customer = cell.findChild<Button *>(QStringLiteral("lblCustomer"));
    auto *detail = cell.findChild<Button *>(QStringLiteral("btnDetail"));
    QWidget *row = customer->parentWidget();
    // the row keeps its columns side by side past the cell's right edge
    QTRY_COMPARE(row->height(), 60);
    QCOMPARE(row->pos(), QPoint(0, 0));
    QCOMPARE(customer->width(), 100);
    QCOMPARE(detail->width(), 115);
    // The detail button starts beyond the visible 300, which shows that the columns are clipped
    // and not shrunk to fit.
    QVERIFY(detail->x() > 300);
    QVERIFY(row->width() > detail->geometry().right());
    // and spans a wide cell
    cell.resize(3000, 60);
    // Polled, since the layout may only follow the resize once events are processed.
    QTRY_COMPARE(row->width(), 3000);
    QCOMPARE(row->height(), 60);
}

void TestFactoryOrderViewCell::filterKey_data()
{
    QTest::addColumn<QString>("financePass");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("matches");
    // An empty filter hides nothing.
    QTest::newRow("empty key") << "0" << "" << true;
    // Matches part of the displayed word 已签字, not the raw 已确认 given to read().
    QTest::newRow("status") << "0" << QStringLiteral("签字") << true;
    QTest::newRow("customer") << "0" << QStringLiteral("南岭") << true;
    QTest::newRow("code") << "0" << "160322" << true;
    QTest::newRow("address") << "0" << QStringLiteral("河畔") << true;
    QTest::newRow("company") << "0" << QStringLiteral("顺丰") << true;
    // The filter looks at the full stamp: the time of day is found although the column shows only
    // 16-03-22.
    QTest::newRow("create time") << "0" << "10:11" << true;
    QTest::newRow("delivery time") << "0" << "04-02" << true;
    QTest::newRow("case sensitive") << "0" << "nl-160322" << false;
    QTest::newRow("note is no field") << "0" << QStringLiteral("加急") << false;
    QTest::newRow("unreleased by word") << "0" << QStringLiteral("未通过") << true;
    // 未通过 contains 通过, so a plain substring search would list unreleased orders under the released
    // word. The release words therefore have to match as a whole, unlike the other fields.
    QTest::newRow("released word on unreleased") << "0" << QStringLiteral("通过") << false;
    QTest::newRow("released by word") << "1" << QStringLiteral("通过") << true;
    QTest::newRow("unreleased word on released") << "1" << QStringLiteral("未通过") << false;
}

void TestFactoryOrderViewCell::filterKey()
{
    QFETCH(QString, financePass);
    QFETCH(QString, key);
    QFETCH(bool, matches);
    FactoryOrderGroup group;
    fill(group);
    group.finance_pass = financePass;
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    QCOMPARE(cell.matchesKey(key), matches);
}

void TestFactoryOrderViewCell::sortTextIsTheWidgetText()
{
    FactoryOrderGroup group;
    fill(group);
    // Never shown, yet its labels can be found below: a cell made without the WhenShown option
    // builds its widgets straight away.
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    // The position in this list is the column number used by columnText() and sortKey().
    const char *names[] = { "lblCustomer", "lblCode",       "lblAddress",  "lblMoney",
                            "lblPayMoney", "lblLeftMoney",  "btnPass",     "lblCreateTime",
                            "lblSendTime", "lblDelivery",   "lblStatus",   "lblNote" };
    for (int column = 0; column < 12; ++column) {
        auto *widget = cell.findChild<QLabel *>(QLatin1String(names[column]));
        QVERIFY(widget);
        // The buttons are labels too, but QLabel::text() isn't virtual, so a Button has to be
        // asked through its own type.
        auto *button = qobject_cast<Button *>(widget);
        const QString text = button ? button->text() : widget->text();
        // Two empty strings would compare equal and prove nothing, so the record must fill each
        // column.
        QVERIFY2(!text.isEmpty(), names[column]);
        QCOMPARE(cell.columnText(column), text);
    }
    // Numbers outside 0 to 11 fall back to column 0, the customer name.
    QCOMPARE(cell.columnText(12), QStringLiteral("南岭家居"));
    QCOMPARE(cell.columnText(-1), QStringLiteral("南岭家居"));
}

void TestFactoryOrderViewCell::listCellMakesItsWidgetsWhenShown()
{
    FactoryOrderGroup group;
    fill(group);
    FactoryOrderViewCell cell(nullptr, FactoryOrderViewCell::Widgets::WhenShown);
    cell.setOrderGroup(&group);
    QVERIFY(!cell.hasWidgets());
    QVERIFY(cell.findChildren<QWidget *>().isEmpty());
    // The height is fixed before any widget exists, so a list can place the cell without building
    // it.
    QCOMPARE(cell.height(), 60);
    // filter, sort and batch read the record, not the widgets
    QStringList unshown;
    for (int column = 0; column < 12; ++column)
        unshown << cell.columnText(column);
    QVERIFY(cell.matchesKey(QStringLiteral("南岭")));
    QVERIFY(!cell.isChecked());
    // Sort keys are whole numbers in thousandths: the remaining 750.0 becomes 750000.
    QCOMPARE(cell.sortKey(5).value, 750000);

    // Showing the cell is what triggers the building of its widgets, which must then agree with
    // the texts collected beforehand.
    cell.show();
    QVERIFY(cell.hasWidgets());
    const char *names[] = { "lblCustomer", "lblCode",       "lblAddress",  "lblMoney",
                            "lblPayMoney", "lblLeftMoney",  "btnPass",     "lblCreateTime",
                            "lblSendTime", "lblDelivery",   "lblStatus",   "lblNote" };
    for (int column = 0; column < 12; ++column) {
        auto *widget = cell.findChild<QLabel *>(QLatin1String(names[column]));
        QVERIFY2(widget, names[column]);
        auto *button = qobject_cast<Button *>(widget);
        QCOMPARE(button ? button->text() : widget->text(), unshown.at(column));
        QCOMPARE(cell.columnText(column), unshown.at(column));
    }
    QCOMPARE(cell.findChild<QLabel *>("lblStatus")->styleSheet(), FactoryOrderViewCell::statusStyle(group.status));
    QCOMPARE(cell.findChild<QLabel *>("lblCreateTime")->toolTip(), QStringLiteral("2016-03-22 10:11:12"));
    QVERIFY(cell.findChild<QWidget *>("widget_new")->isVisible());
    // laid out over the whole cell once shown
    auto *customer = cell.findChild<Button *>(QStringLiteral("lblCustomer"));
    QTRY_COMPARE(customer->parentWidget()->height(), 60);

    // a payment booked while the cell was out of sight shows once it is in sight
    FactoryOrderGroup later;
    fill(later);
    FactoryOrderViewCell unseen(nullptr, FactoryOrderViewCell::Widgets::WhenShown);
    unseen.setOrderGroup(&later);
    later.pay_money = QStringLiteral("1000");
    later.left_money = QStringLiteral("0.0");
    // refresh() has to work with no widgets to update; the later show() then builds them from the
    // current record.
    unseen.refresh();
    // The field holds 1000 without decimals, so the formatting happens when the column text is
    // made.
    QCOMPARE(unseen.columnText(4), QStringLiteral("1000.0"));
    unseen.show();
    QCOMPARE(unseen.findChild<Button *>("lblPayMoney")->text(), QStringLiteral("1000.0"));
    QCOMPARE(unseen.findChild<QLabel *>("lblLeftMoney")->text(), QStringLiteral("0.0"));
}

void TestFactoryOrderViewCell::statusColour_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("style");
    QTest::newRow("new") << QStringLiteral("已定货") << "background-color: rgb(242, 72, 34);";
    QTest::newRow("unsigned") << QStringLiteral("已回传") << "background-color: rgb(242, 152, 1);";
    QTest::newRow("signed") << QStringLiteral("已确认") << "background-color: rgb(75, 227, 0);";
    QTest::newRow("producing") << QStringLiteral("已开始生产") << "background-color: rgb(15, 130, 220);";
    QTest::newRow("shipped") << QStringLiteral("已发货") << "background-color: rgb(140, 38, 173);";
    QTest::newRow("arrived") << QStringLiteral("已到货") << "background-color: rgb(140, 132, 59);";
    // A status without a colour of its own gives an empty style sheet, not a leftover or default
    // colour.
    QTest::newRow("installed") << QStringLiteral("已安装") << "";
}

void TestFactoryOrderViewCell::statusColour()
{
    QFETCH(QString, status);
    QFETCH(QString, style);
    FactoryOrderGroup group;
    fill(group);
    // The rows name raw statuses, so each one covers the translation by factoryStatus() as well as
    // the colour chosen from its result.
    group.status = FactoryOrderGroup::factoryStatus(status);
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    QCOMPARE(cell.findChild<QLabel *>("lblStatus")->styleSheet(), style);
    QCOMPARE(cell.findChild<QFrame *>("line_color")->styleSheet(), style);
}

// An empty command marks a row where the status alone blocks the change: one notice appears and
// nothing is sent. In the other rows the flag flips only on the reply "yes".
void TestFactoryOrderViewCell::releaseToggle_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("pass");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("passAfter");

    QTest::newRow("release new order") << QStringLiteral("新订单") << "0" << QByteArray("yes") << "pass_order_groups"
                                       << QStringLiteral("提示|是否确认放行该订单,放行后将不能撤回！") << "1";
    QTest::newRow("release refused") << QStringLiteral("已签字") << "0" << QByteArray("no right")
                                     << "pass_order_groups"
                                     << QStringLiteral("提示|是否确认放行该订单,放行后将不能撤回！") << "0";
    QTest::newRow("unsigned not released") << QStringLiteral("未签字") << "0" << QByteArray("yes") << ""
                                           << QStringLiteral("提示|该订单未签字,不能放行！") << "0";
    QTest::newRow("withdraw signed") << QStringLiteral("已签字") << "1" << QByteArray("yes")
                                     << "back_pass_order_groups" << QStringLiteral("提示|撤回放行？") << "0";
    // An empty reply counts as a refusal too, and the failure notice then ends without a reason.
    QTest::newRow("withdraw refused") << QStringLiteral("已签字") << "1" << QByteArray("")
                                      << "back_pass_order_groups" << QStringLiteral("提示|撤回放行？") << "1";
    QTest::newRow("producing not withdrawn") << QStringLiteral("正在生产") << "1" << QByteArray("yes") << ""
                                             << QStringLiteral("提示|该订单已生产不能撤回！") << "1";
}

void TestFactoryOrderViewCell::releaseToggle()
{
    QFETCH(QString, status);
    QFETCH(QString, pass);
    QFETCH(QByteArray, reply);
    QFETCH(QString, command);
    QFETCH(QString, question);
    QFETCH(QString, passAfter);

    m_service.setDefaultReply(FakeMakerService::text(reply));
    FactoryOrderGroup group;
    fill(group);
    group.status = status;
    group.finance_pass = pass;
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    cell.show();
    // Must exist before the click, since the click opens the question and doesn't return until it
    // has been answered.
    ConfirmAnswerer answerer(true);
    QTest::mouseClick(cell.findChild<Button *>("btnPass"), Qt::LeftButton);

    // Checked first because calling first() on an empty list is not allowed.
    QVERIFY(!answerer.questions.isEmpty());
    QCOMPARE(answerer.questions.first(), question);
    if (command.isEmpty()) {
        QCOMPARE(m_service.requestCount(), 0);
        QCOMPARE(answerer.questions.size(), 1);
    } else {
        // Needs no polling: the click returns only after the service has answered.
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(m_service.lastRequest().command(), command);
        QCOMPARE(m_service.lastRequest().queryValue(QStringLiteral("ids")), QStringLiteral("41"));
        if (reply != "yes") {
            // The failure notice is a second dialog and may appear after the click has returned,
            // so its arrival is polled.
            QTRY_COMPARE(answerer.questions.size(), 2);
            QCOMPARE(answerer.questions.at(1), QStringLiteral("提示|操作失败") + QString::fromUtf8(reply));
        }
    }
    QCOMPARE(group.finance_pass, passAfter);
    const QString shown = passAfter == QLatin1String("0") ? QStringLiteral("未通过") : QStringLiteral("通过");
    QCOMPARE(cell.findChild<Button *>("btnPass")->text(), shown);
    // Sets the button from the record again, which would expose a text changed on the button but
    // not in the group.
    cell.refresh();
    QCOMPARE(cell.findChild<Button *>("btnPass")->text(), shown);
    QCOMPARE(cell.matchesKey(shown), true);
}

void TestFactoryOrderViewCell::secondPressDuringTheWaitSendsNothing()
{
    // A held reply keeps the first click waiting, which opens the gap in which the second one is
    // made.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service.onCommand(QStringLiteral("pass_order_groups"), held);
    FactoryOrderGroup group;
    fill(group);
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    cell.show();
    auto *pass = cell.findChild<Button *>("btnPass");
    ConfirmAnswerer answerer(true);
    bool pressedAgain = false;
    // Runs inside the first click's wait. The second click has to come before releaseAll(), or the
    // wait would already be ending; without the release the first click would stay stuck until the
    // request timed out.
    m_service.whenHeld(QStringLiteral("pass_order_groups"), this, [&] {
        // the click waits for the answer: a second one sends nothing
        QTest::mouseClick(pass, Qt::LeftButton);
        pressedAgain = true;
        m_service.releaseAll();
    });
    QTest::mouseClick(pass, Qt::LeftButton);
    // Had the callback never run, a single request would prove nothing about a second press.
    QVERIFY(pressedAgain);
    QCOMPARE(m_service.requestCount(QStringLiteral("pass_order_groups")), 1);
    // The second press is dropped before the question, not merely before sending.
    QCOMPARE(answerer.questions.size(), 1);
    QCOMPARE(group.finance_pass, QStringLiteral("1"));
}

void TestFactoryOrderViewCell::clicksBecomeSignals()
{
    FactoryOrderGroup group;
    fill(group);
    FactoryOrderViewCell cell;
    cell.setOrderGroup(&group);
    cell.show();
    // The spies record only what is emitted after they are made, so they come before the clicks.
    QSignalSpy detail(&cell, &FactoryOrderViewCell::sClicked);
    QSignalSpy customer(&cell, &FactoryOrderViewCell::sClickedCustomer);
    QSignalSpy pay(&cell, &FactoryOrderViewCell::sPayMoney);
    QSignalSpy delivery(&cell, &FactoryOrderViewCell::sDeliveryClicked);
    QSignalSpy sendTime(&cell, &FactoryOrderViewCell::sSendTimeClicked);
    QTest::mouseClick(cell.findChild<Button *>("btnDetail"), Qt::LeftButton);
    QTest::mouseClick(cell.findChild<Button *>("lblCustomer"), Qt::LeftButton);
    QTest::mouseClick(cell.findChild<Button *>("lblPayMoney"), Qt::LeftButton);
    QTest::mouseClick(cell.findChild<Button *>("lblDelivery"), Qt::LeftButton);
    QTest::mouseClick(cell.findChild<Button *>("lblSendTime"), Qt::LeftButton);
    QCOMPARE(detail.count(), 1);
    QCOMPARE(customer.count(), 1);
    // The customer signal carries the id and name from the record, so a receiver needn't look into
    // the group.
    QCOMPARE(customer.first(), (QVariantList { QStringLiteral("7"), QStringLiteral("南岭家居") }));
    QCOMPARE(pay.count(), 1);
    QCOMPARE(delivery.count(), 1);
    QCOMPARE(sendTime.count(), 1);
    QVERIFY(!cell.isChecked());
    cell.findChild<QCheckBox *>("checkBox")->setChecked(true);
    QVERIFY(cell.isChecked());
}

// The .moc file included below holds the meta-object code for the Q_OBJECT class declared in this
// source file; without it the class would not link.
VOMIX_TEST_MAIN(TestFactoryOrderViewCell)
#include "tst_factoryorderviewcell.moc"
