/*
 * Drives the order sending form, alone or opened from the cart, against an in-process fake server
 * and checks what goes over the wire. Each test queues replies by command, builds a form under the
 * shared top window, waits for the customer list, fills in fields and presses the send button. It
 * then reads the recorded requests back as parsed JSON and looks at what the reply did to the form
 * or cart. Replies and lines are set up afresh for each test, while network addresses and settings
 * are process-wide. Replies must therefore be registered before the action that needs them, and
 * requests cleared just before the press whose traffic is counted.
 */
#include "testmain.h"

#include "addothermoneydialog.h"
#include "button.h"
#include "customersearchbox.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "ordercart.h"
#include "ordercartview.h"
#include "orderdata.h"
#include "ordersendview.h"
#include "ordersendwidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The sending form against the fake maker service: totals, the checks
// before sending, the body of the save and what a "yes" does to the cart.
class TestOrderSendWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once, and init() and cleanup() around every test function and
    // every data row, so each row of a table gets a new top window and an empty request list.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the test of the same name, which then runs once
    // per row.
    void totals_data();
    void totals();
    void bodyHoldsLinesGroupAndOtherMoney();
    void depositIsSentAsItsAmount_data();
    void depositIsSentAsItsAmount();
    void unknownBuyerIsSavedAsCustomer();
    void failedCustomerSaveLeavesTheOrderSendOn();
    void woodOrderGoesToOrderWood();
    void yesTakesTheSentLinesOutOfTheCart();
    void refusalKeepsEverything();
    void emptyBuyerSendsNothing();
    void installBeforeMeasureSendsNothing();

private:
    // The returned record belongs to m_lines and stays valid until cleanup(); callers must not
    // delete it.
    OrderData *line(const QString &name, const QString &money, const QString &discount);
    static QPixmap picture();
    QVariantMap sentData(const QString &command);
    bool nothingSent();
    void loaded(OrderSendWidget &form);

    // Lives as long as the test object, so the port behind the URLs set in initTestCase() stays
    // the same for all tests.
    FakeMakerService m_service;
    QTemporaryDir m_workDir;
    QString m_oldDir;
    // Holds the records by pointer, so growing the vector moves the unique_ptrs but not the
    // records. Two line() calls inside one setOrders() list therefore both yield usable addresses.
    std::vector<std::unique_ptr<OrderData>> m_lines;
    // Parent of the forms and carts. The QPointer turns null by itself once the widget is deleted.
    QPointer<QWidget> m_top;
};

void TestOrderSendWidget::initTestCase()
{
    // Comes back as the PHPSESSID cookie that bodyHoldsLinesGroupAndOtherMoney() compares.
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("send1"));
    // Each named instance gets its own path on the fake service, so the raw target of a request
    // shows which instance sent it: /wood? for the wood order, /order? for the plain one and for
    // the customer save.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/wood?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/default?")));
    // the form must leave the working directory alone
    m_oldDir = QDir::currentPath();
    // From here on a relative file write lands in this empty directory, where cleanup() would find
    // it.
    QVERIFY(QDir::setCurrent(m_workDir.path()));
}

void TestOrderSendWidget::init()
{
    // Replies and requests of the previous test go first; otherwise a held or refusing answer to
    // save_orders would carry over.
    m_service.clearReplies();
    m_service.clearRequests();
    // The form asks for this list by itself, so the reply must be in place before a form is built.
    // It holds one buyer, 张三 with id 12, whom the tests use as the known customer.
    m_service.onCommand(QStringLiteral("load_customer_quick"),
                        FakeMakerService::json(QStringLiteral("[{\"id\":\"12\",\"name\":\"张三\",\"telephone\":"
                                                              "\"13800001111\",\"address\":\"东街1号\"}]")
                                                   .toUtf8()));
    // woodOrderGoesToOrderWood() leaves "door" in this setting, so it is removed to give each test
    // the same start.
    VSetting().remove(QStringLiteral("order_type"));
    // The id is sent as cid=21 in the save requests, and the nickname below as the group's client.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
    VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("门店"));
    m_top = new QWidget;
    m_top->resize(1000, 800);
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top));
}

void TestOrderSendWidget::cleanup()
{
    // The widgets go before the records, because they were handed raw pointers to them and could
    // still read them while being destroyed.
    delete m_top;
    m_lines.clear();
    // An empty listing proves that the test left no file behind in the working directory. It is
    // checked after every test, so a failure points at the one that wrote it.
    QCOMPARE(QDir(m_workDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

OrderData *TestOrderSendWidget::line(const QString &name, const QString &money, const QString &discount)
{
    // The record is stored first and then filled through a raw pointer. Only name, final money and
    // discount vary; the rest are fixed values that the body checks can expect, such as area 1.80
    // with its trailing zero.
    m_lines.push_back(std::make_unique<OrderData>());
    OrderData *record = m_lines.back().get();
    record->product_name = name;
    record->photo_id = QStringLiteral("8");
    record->color = QStringLiteral("白");
    record->position = QStringLiteral("卧室");
    record->price = QStringLiteral("120");
    record->height = QStringLiteral("2000");
    record->width = QStringLiteral("900");
    record->count = QStringLiteral("2");
    record->area = QStringLiteral("1.80");
    record->money_final = money;
    record->discount = discount;
    record->user_note = QStringLiteral("轻放");
    record->user_select = QStringLiteral("把手:银;");
    record->overlap_width = QStringLiteral("0");
    record->overlap_count = QStringLiteral("0");
    return record;
}

QPixmap TestOrderSendWidget::picture()
{
    // One pixel of another colour sits off centre, so a flipped picture does not compare equal:
    // mirrored left to right it would move from x 1 to x 3, and top to bottom from y 2 to y 1.
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(1, 2, QColor(250, 0, 120));
    return QPixmap::fromImage(image);
}

QVariantMap TestOrderSendWidget::sentData(const QString &command)
{
    // Takes the first request with this command, so callers clear the list before the press they
    // look at. No such request and a body that does not parse both give an empty map.
    for (const FakeMakerService::Request &request : m_service.requests()) {
        if (request.command() == command) {
            bool ok = false;
            const QVariant data = parse(request.formValue(QStringLiteral("data")), ok);
            return ok ? data.toMap() : QVariantMap();
        }
    }
    return QVariantMap();
}

bool TestOrderSendWidget::nothingSent()
{
    // A round trip on the same instance comes before the look at the list, so that a save already
    // on its way is counted and not missed. A failed round trip proves nothing and gives false.
    if (!m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))))
        return false;
    for (const FakeMakerService::Request &request : m_service.requests()) {
        // The form loads the customer list unasked, so that command does not count as something
        // sent.
        if (request.command() != QLatin1String("load_customer_quick"))
            return false;
    }
    return true;
}

void TestOrderSendWidget::loaded(OrderSendWidget &form)
{
    // The list arrives through the event loop, so this polls until the name resolves. Tests need
    // it settled for two reasons: a buyer who is not in the list yet would be saved as a new
    // customer, and a late list request would upset the request counts.
    QTRY_COMPARE(form.customerBox()->idForName(QStringLiteral("张三")), QStringLiteral("12"));
}

void TestOrderSendWidget::totals_data()
{
    QTest::addColumn<QString>("money1");
    QTest::addColumn<QString>("money2");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("pay");
    QTest::addColumn<QString>("sent");
    // The final money already has the discount taken off, so gross adds it back: 100 + 50.5 + 10 =
    // 160.5. The amount to pay is 160.5 - 10 - 20 = 130.5.
    QTest::newRow("small") << "100" << "50.5" << "-20" << "￥160.5" << "￥10" << "￥130.5" << "130.5";
    // Seven digits before the point must come out in full, with no exponent and no lost half.
    QTest::newRow("millions") << "2345678" << "0.5" << "0" << "￥2345688.5" << "￥10" << "￥2345678.5"
                              << "2345678.5";
    // Cents add up exactly: 12345.65 + 0.50 + 0.01 = 12346.16, and the 10 of discount shows in the
    // gross alone.
    QTest::newRow("cents kept") << "12345.65" << "0.50" << "0.01" << "￥12356.15" << "￥10" << "￥12346.16"
                                << "12346.16";
    // 10000000.01 + 1234567.80 + 200 = 11234767.81, ten digits that a short float format would
    // round.
    QTest::newRow("ten million") << "10000000.01" << "1234567.80" << "200" << "￥11234577.81" << "￥10"
                                 << "￥11234767.81" << "11234767.81";
    // An empty line amount and the text "abc" both count as zero, leaving 99.95 to pay and 109.95
    // gross.
    QTest::newRow("no amount counts nothing") << "99.95" << "" << "abc" << "￥109.95" << "￥10" << "￥99.95"
                                              << "99.95";
    // Other money may cancel the order: 123456.79 - 123456.79 gives a plain "0", without a sign or
    // decimals.
    QTest::newRow("negative other") << "123456.78" << "0.01" << "-123456.79" << "￥123466.79" << "￥10" << "￥0"
                                    << "0";
}

void TestOrderSendWidget::totals()
{
    QFETCH(QString, money1);
    QFETCH(QString, money2);
    QFETCH(QString, other);
    QFETCH(QString, gross);
    QFETCH(QString, discount);
    QFETCH(QString, pay);
    QFETCH(QString, sent);
    OrderSendWidget form(m_top);
    // Only the first line carries a discount of 10; the second has a null string, which must add
    // nothing.
    form.setOrders({ line(QStringLiteral("门"), money1, QStringLiteral("10")),
                     line(QStringLiteral("窗"), money2, QString()) });
    // The text is set after the orders, so the totals have to follow a change of this field alone.
    form.findChild<QLineEdit *>(QStringLiteral("lineEdit_otherMoney"))->setText(other);
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lbMoney"))->text(), gross);
    QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lbDiscount"))->text(), discount);
    // The label holds rich text. Including the closing tag pins the end of the number, so that
    // ￥130.5 would not match a label showing ￥130.55.
    QVERIFY2(form.findChild<QLabel *>(QStringLiteral("lbPayMoney"))->text().contains(pay + QStringLiteral("</span>")),
             qPrintable(form.findChild<QLabel *>(QStringLiteral("lbPayMoney"))->text()));
    QCOMPARE(form.groupMap().value(QStringLiteral("money")).toString(), sent);
}

void TestOrderSendWidget::bodyHoldsLinesGroupAndOtherMoney()
{
    m_service.onCommand(QStringLiteral("save_orders"), FakeMakerService::yes());
    OrderSendWidget form(m_top);
    // Waiting here also gets the list request out of the way before the requests are cleared and
    // counted below.
    loaded(form);
    OrderData *withPicture = line(QStringLiteral("门"), QStringLiteral("100"), QStringLiteral("10"));
    withPicture->picture = picture();
    form.setOrders({ withPicture, line(QStringLiteral("窗"), QStringLiteral("50.5"), QString()) });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // other money through its dialog, a frame inside the form: one row of -20
    int answered = 0;
    // The click on label_Add does not return until the dialog is closed, so the dialog has to be
    // answered from a timer that is already running in that nested event loop.
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, &form, [&form, &answered] {
        auto *other = form.findChild<AddOtherMoneyDialog *>();
        // The timer keeps firing after the dialog was filled, and the counter makes sure that the
        // row is added once.
        if (!other || !other->isVisible() || answered)
            return;
        ++answered;
        other->addRow();
        other->view()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("运费")));
        other->view()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("-20")));
        other->view()->setItem(0, 2, new QTableWidgetItem(QStringLiteral("1")));
        QTest::mouseClick(other->findChild<QWidget *>(QStringLiteral("pbSave")), Qt::LeftButton);
    });
    answer.start();
    QTest::mouseClick(form.findChild<QWidget *>(QStringLiteral("label_Add")), Qt::LeftButton);
    // Checked right after the click with no waiting, which holds because the click itself blocked
    // until the dialog was done.
    QCOMPARE(answered, 1);
    QCOMPARE(form.findChild<QLineEdit *>(QStringLiteral("lineEdit_otherMoney"))->text(), QStringLiteral("-20"));

    form.customerBox()->setText(QStringLiteral("张三"));
    form.findChild<QLineEdit *>(QStringLiteral("lineEdit_telephone"))->setText(QStringLiteral("13800001111"));
    form.findChild<QLineEdit *>(QStringLiteral("lineEdit_address"))->setText(QStringLiteral("东街1号"));
    // setText() goes past the field's validator, so the blanks reach the form, which must send
    // "50.5" without them.
    form.findChild<QLineEdit *>(QStringLiteral("lineEdit_frontMoney"))->setText(QStringLiteral(" 50.5 "));
    m_service.clearRequests();
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    QVERIFY(m_service.waitForRequests(1));
    const FakeMakerService::Request request = m_service.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    // The "?&" comes from joining the server URL, which ends in "?", with parameters that each
    // start with "&".
    QCOMPARE(request.rawTarget, QByteArray("/order?&cmd=save_orders&cid=21"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=send1"));

    const QVariantMap data = sentData(QStringLiteral("save_orders"));
    const QVariantList orders = data.value(QStringLiteral("orders")).toList();
    QCOMPARE(orders.size(), 2);
    const QVariantMap first = orders.at(0).toMap();
    QCOMPARE(first.value(QStringLiteral("product_name")).toString(), QStringLiteral("门"));
    QCOMPARE(first.value(QStringLiteral("money_final")).toString(), QStringLiteral("100"));
    QCOMPARE(first.value(QStringLiteral("user_select")).toString(), QStringLiteral("把手:银;"));
    QCOMPARE(first.value(QStringLiteral("area")).toString(), QStringLiteral("1.80"));
    // Without a wood order type the key is left out altogether, not sent as an empty list.
    QVERIFY(!first.contains(QStringLiteral("attrs")));
    QImage decoded;
    // The picture travels as base64 PNG, which is lossless, so pixels can be compared exactly.
    // Both sides are brought to ARGB32 because QImage also counts a different pixel format as a
    // difference.
    QVERIFY(decoded.loadFromData(QByteArray::fromBase64(first.value(QStringLiteral("photo")).toString().toLatin1()),
                                 "PNG"));
    QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), picture().toImage().convertToFormat(QImage::Format_ARGB32));
    // A line without a picture has no photo data; a missing key would read as the same empty
    // string.
    QCOMPARE(orders.at(1).toMap().value(QStringLiteral("photo")).toString(), QString());

    const QVariantMap group = data.value(QStringLiteral("group")).toMap();
    QCOMPARE(group.value(QStringLiteral("name")).toString(), QStringLiteral("张三"));
    QCOMPARE(group.value(QStringLiteral("phone")).toString(), QStringLiteral("13800001111"));
    QCOMPARE(group.value(QStringLiteral("address")).toString(), QStringLiteral("东街1号"));
    // The one address field fills both address and project_addr.
    QCOMPARE(group.value(QStringLiteral("project_addr")).toString(), QStringLiteral("东街1号"));
    QCOMPARE(group.value(QStringLiteral("client")).toString(), QStringLiteral("门店"));
    // 100 + 50.5 - 20 = 130.5. The deposit of 50.5 is reported next to it in pay_money and is not
    // taken off.
    QCOMPARE(group.value(QStringLiteral("money")).toString(), QStringLiteral("130.5"));
    QCOMPARE(group.value(QStringLiteral("pay_money")).toString(), QStringLiteral("50.5"));
    QCOMPARE(group.value(QStringLiteral("other_money")).toString(), QStringLiteral("-20"));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Both dates start out as today. Only the day and the "T" are compared, since the time of day
    // cannot be known beforehand.
    QVERIFY(group.value(QStringLiteral("installDate")).toString().startsWith(today + QLatin1Char('T')));
    QVERIFY(group.value(QStringLiteral("measureDate")).toString().startsWith(today + QLatin1Char('T')));

    const QVariantList other = data.value(QStringLiteral("group_other_money")).toList();
    QCOMPARE(other.size(), 1);
    QCOMPARE(other.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("运费"));
    QCOMPARE(other.first().toMap().value(QStringLiteral("money")).toString(), QStringLiteral("-20"));
    // the buyer is known: no customer save
    QVERIFY(sentData(QStringLiteral("save_my_customer")).isEmpty());
    // The request is recorded before its reply has been handled, so the closing of the form has to
    // be waited for.
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestOrderSendWidget::depositIsSentAsItsAmount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sent");
    QTest::newRow("99.95") << "99.95" << "99.95" << "99.95";
    // The commas are refused while typing, and the closing zero is dropped on sending: shown as
    // 1234567.80, sent as 1234567.8.
    QTest::newRow("1,234,567.80") << "1,234,567.80" << "1234567.80" << "1234567.8";
    // A third decimal is neither refused nor rounded.
    QTest::newRow("a third place") << "10.005" << "10.005" << "10.005";
    QTest::newRow("none") << "" << "" << "";
    // The validator lets a lone point stand, as it may be the start of a number, but it reads as
    // no amount and goes out empty.
    QTest::newRow("a point only") << "." << "." << "";
    QTest::newRow("abc") << "abc" << "" << "";
    // The minus sign is refused, so a deposit cannot be typed as negative and the digits go in as
    // 500.
    QTest::newRow("-500") << "-500" << "500" << "500";
    QTest::newRow("1,200元") << "1,200元" << "1200" << "1200";
}

// What the 定金 field takes, typed key by key, goes out as the amount it
// reads: exactly, without the digits the field kept from being typed.
void TestOrderSendWidget::depositIsSentAsItsAmount()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, sent);
    m_service.onCommand(QStringLiteral("save_orders"), FakeMakerService::yes());
    OrderSendWidget form(m_top);
    loaded(form);
    form.setOrders({ line(QStringLiteral("门"), QStringLiteral("100"), QString()) });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A known buyer keeps the traffic to one request, which is what the wait below expects.
    form.customerBox()->setText(QStringLiteral("张三"));
    auto *deposit = form.findChild<QLineEdit *>(QStringLiteral("lineEdit_frontMoney"));
    deposit->setFocus();
    // key by key, as typed, through the field's validator ("元" has no key
    // of its own in the test's key table)
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent() delivers at once, so each character has been accepted or refused before the
        // next one comes.
        QApplication::sendEvent(deposit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(deposit, &release);
    }
    QCOMPARE(deposit->text(), shown);
    m_service.clearRequests();
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    QVERIFY(m_service.waitForRequests(1));
    const QVariantMap group = sentData(QStringLiteral("save_orders")).value(QStringLiteral("group")).toMap();
    // A missing key would also read as an empty string, so the rows that expect "" need this check
    // to mean anything.
    QVERIFY(group.contains(QStringLiteral("pay_money")));
    QCOMPARE(group.value(QStringLiteral("pay_money")).toString(), sent);
    QTRY_VERIFY(!form.isVisible());
}

void TestOrderSendWidget::unknownBuyerIsSavedAsCustomer()
{
    m_service.onCommand(QStringLiteral("save_orders"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("save_my_customer"), FakeMakerService::yes());
    OrderSendWidget form(m_top);
    loaded(form);
    form.setOrders({ line(QStringLiteral("门"), QStringLiteral("100"), QString()) });
    // The trailing blank makes this a different name from the 张三 in the list. The buyer counts as
    // new and is saved with the blank kept.
    form.customerBox()->setText(QStringLiteral("张三 "));
    form.findChild<QLineEdit *>(QStringLiteral("lineEdit_telephone"))->setText(QStringLiteral("139"));
    m_service.clearRequests();
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    // The order and the customer go out as two requests; they are looked up by command below, so
    // their sequence does not matter.
    QVERIFY(m_service.waitForRequests(2));
    const QVariantMap customer = sentData(QStringLiteral("save_my_customer"));
    QCOMPARE(customer.value(QStringLiteral("name")).toString(), QStringLiteral("张三 "));
    QCOMPARE(customer.value(QStringLiteral("cid")).toString(), QStringLiteral("21"));
    QCOMPARE(customer.value(QStringLiteral("telephone")).toString(), QStringLiteral("139"));
    bool found = false;
    for (const FakeMakerService::Request &request : m_service.requests())
        found = found || request.rawTarget == QByteArray("/order?&cmd=save_my_customer&cid=21");
    QVERIFY(found);
    QVERIFY(!sentData(QStringLiteral("save_orders")).isEmpty());
    // the customer list is asked for again after the customer's "yes"
    QVERIFY(m_service.waitForRequests(3));
    QCOMPARE(m_service.requests().last().command(), QStringLiteral("load_customer_quick"));
}

// The customer's save fails while the order's answer is still held: the
// button stays off, and a second press sends no second order.
void TestOrderSendWidget::failedCustomerSaveLeavesTheOrderSendOn()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    // A held reply is kept back until it is released, which leaves the order save pending while
    // the customer save is already refused.
    held.held = true;
    m_service.onCommand(QStringLiteral("save_orders"), held);
    m_service.onCommand(QStringLiteral("save_my_customer"), FakeMakerService::text("no"));
    OrderSendWidget form(m_top);
    loaded(form);
    form.setOrders({ line(QStringLiteral("门"), QStringLiteral("100"), QString()) });
    form.customerBox()->setText(QStringLiteral("李四"));
    m_service.clearRequests();
    DialogAnswerer answerer;
    // Armed before the press, since the message box opens as soon as the customer's answer is
    // handled.
    answerer.acceptNext();
    auto *send = form.findChild<Button *>(QStringLiteral("btnSend"));
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    QTRY_COMPARE(answerer.seen().size(), 1);
    // The server's own text "no" is appended to the form's message.
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("客户保存出错！no")));
    QVERIFY(!send->isEnabled());
    QTest::mouseClick(send, Qt::LeftButton);
    // After the round trip a second save would have been recorded, so the two counts below can be
    // relied on.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("save_orders")), 1);
    QCOMPARE(m_service.requestCount(QStringLiteral("save_my_customer")), 1);

    // It is the order's answer, not the customer's failure, that turns the button back on and
    // restores its text.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("save_orders"), VNetwork::getInstance(QStringLiteral("order"))));
    QVERIFY(send->isEnabled());
    QCOMPARE(send->text(), QStringLiteral("保存订单"));
}

void TestOrderSendWidget::woodOrderGoesToOrderWood()
{
    // Must be set before the form is built, because the form picks its command and network
    // instance from it.
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    m_service.onCommand(QStringLiteral("save_orders_wood"), FakeMakerService::yes());
    OrderSendWidget form(m_top);
    loaded(form);
    // read once: a later change of the setting does not move the form
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("door"));
    OrderData *wood = line(QStringLiteral("柜门"), QStringLiteral("300"), QString());
    // Of the three attributes 备注 is not sent. The other two are expected with 厚度 (U+539A) ahead of
    // 材质 (U+6750), the order of their code points and not the one written here, and the number 18
    // goes out as the string "18".
    wood->woodAttributes = { { QStringLiteral("材质"), QStringLiteral("橡木") },
                             { QStringLiteral("备注"), QStringLiteral("不送") },
                             { QStringLiteral("厚度"), 18 } };
    // The five strings are sent by position as price, count, discount, money and priority: 200,
    // 1.5, 0, 300, 1. An entry with just four, like 短行, is left out, so one row remains.
    wood->moneys = { { QStringLiteral("板材"),
                       QStringList({ QStringLiteral("200"), QStringLiteral("1.5"), QStringLiteral("0"),
                                     QStringLiteral("300"), QStringLiteral("1") }) },
                     { QStringLiteral("短行"),
                       QStringList({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4") }) } };
    form.setOrders({ wood });
    form.customerBox()->setText(QStringLiteral("张三"));
    m_service.clearRequests();
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    QVERIFY(m_service.waitForRequests(1));
    QCOMPARE(m_service.requests().first().rawTarget, QByteArray("/wood?&cmd=save_orders_wood&cid=21"));
    const QVariantMap sent = sentData(QStringLiteral("save_orders_wood")).value(QStringLiteral("orders")).toList()
                                 .first()
                                 .toMap();
    const QVariantList attrs = sent.value(QStringLiteral("attrs")).toList();
    QCOMPARE(attrs.size(), 2);
    QCOMPARE(attrs.at(0).toMap(), (QVariantMap { { "label", "厚度" }, { "value", "18" } }));
    QCOMPARE(attrs.at(1).toMap(), (QVariantMap { { "label", "材质" }, { "value", "橡木" } }));
    const QVariantList moneys = sent.value(QStringLiteral("moneys")).toList();
    QCOMPARE(moneys.size(), 1);
    QCOMPARE(moneys.first().toMap(), (QVariantMap { { "name", "板材" },   { "price", "200" }, { "count", "1.5" },
                                                    { "discount", "0" }, { "money", "300" }, { "priority", "1" } }));
}

void TestOrderSendWidget::yesTakesTheSentLinesOutOfTheCart()
{
    m_service.onCommand(QStringLiteral("save_orders"), FakeMakerService::yes());
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    // Kept as a pointer because the check at the end compares identity: the very same record has
    // to stay in the cart.
    OrderData *kept = line(QStringLiteral("窗"), QStringLiteral("50"), QString());
    cart->addOrder(line(QStringLiteral("门"), QStringLiteral("100"), QString()));
    cart->addOrder(kept);
    cart->addOrder(line(QStringLiteral("柜"), QStringLiteral("70"), QString()));
    cart->show();
    // visualRect() is only useful once the view has been laid out, so the cart must be on screen
    // before a row is clicked.
    QVERIFY(QTest::qWaitForWindowExposed(cart));
    const QModelIndex second = cart->view()->model()->index(1, 0);
    // Lines start out checked, so one click on the middle row takes it out of the selection; the
    // other two are the ones to be sent.
    QTest::mouseClick(cart->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      cart->view()->visualRect(second).center());
    QVERIFY(!cart->view()->isChecked(1));
    QTest::mouseClick(cart->findChild<Button *>(QStringLiteral("PbPayMoney")), Qt::LeftButton);
    OrderSendWidget *form = cart->sendWidget();
    QVERIFY(form && form->isVisible());
    loaded(*form);
    form->customerBox()->setText(QStringLiteral("张三"));
    // The spy is attached before the press so that a signal sent with the "yes" cannot be missed.
    QSignalSpy shown(cart, &OrderCart::sShowOrder);
    QTest::mouseClick(form->findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    QTRY_COMPARE(shown.size(), 1);
    QCOMPARE(cart->view()->orders(), QList<OrderData *>({ kept }));
    QCOMPARE(cart->view()->model()->rowCount(), 1);
    QVERIFY(!form->isVisible());
    QVERIFY(!cart->isVisible());
    auto *send = form->findChild<Button *>(QStringLiteral("btnSend"));
    // The form is hidden, not destroyed, so its button has to be ready for the next order.
    QVERIFY(send->isEnabled());
    QCOMPARE(send->text(), QStringLiteral("保存订单"));
}

void TestOrderSendWidget::refusalKeepsEverything()
{
    FakeMakerService::Reply refusal = FakeMakerService::text("库存不足");
    // Holding the answer gives the test time to see the form in its saving state, with the button
    // off and its text changed.
    refusal.held = true;
    m_service.onCommand(QStringLiteral("save_orders"), refusal);
    OrderCart *cart = OrderCart::getInstance(QStringLiteral("OrderCart"), m_top);
    cart->addOrder(line(QStringLiteral("门"), QStringLiteral("100"), QString()));
    cart->show();
    QTest::mouseClick(cart->findChild<Button *>(QStringLiteral("PbPayMoney")), Qt::LeftButton);
    OrderSendWidget *form = cart->sendWidget();
    loaded(*form);
    form->customerBox()->setText(QStringLiteral("张三"));
    auto *send = form->findChild<Button *>(QStringLiteral("btnSend"));
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!send->isEnabled());
    QCOMPARE(send->text(), QStringLiteral("保存中...."));

    // Created after the checks of the saving state and before the release, because the message box
    // opens while the released answer is being handled.
    DialogAnswerer answerer;
    answerer.acceptNext();
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("save_orders"), VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(answerer.seen().size(), 1);
    // The server's text follows the form's prefix, so the user reads the reason for the refusal.
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("保存出错:库存不足")));
    // Only a "yes" removes lines; here the line stays and the form stays open for another try.
    QCOMPARE(cart->view()->orders().size(), 1);
    QVERIFY(form->isVisible());
    QVERIFY(send->isEnabled());
    QCOMPARE(send->text(), QStringLiteral("保存订单"));
    QVERIFY(!QApplication::overrideCursor());
}

void TestOrderSendWidget::emptyBuyerSendsNothing()
{
    OrderSendWidget form(m_top);
    loaded(form);
    form.setOrders({ line(QStringLiteral("门"), QStringLiteral("100"), QString()) });
    // Blanks alone count as no buyer.
    form.customerBox()->setText(QStringLiteral("  "));
    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    // The box opens within the click, so no waiting is needed: the check comes before any request.
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains(QStringLiteral("请填写客户")));
    QVERIFY(nothingSent());
    QVERIFY(form.findChild<Button *>(QStringLiteral("btnSend"))->isEnabled());
}

void TestOrderSendWidget::installBeforeMeasureSendsNothing()
{
    OrderSendWidget form(m_top);
    loaded(form);
    form.setOrders({ line(QStringLiteral("门"), QStringLiteral("100"), QString()) });
    form.customerBox()->setText(QStringLiteral("张三"));
    auto *install = form.findChild<QDateTimeEdit *>(QStringLiteral("installDate"));
    DialogAnswerer answerer;
    // Two answers are armed because the same message comes twice, once when the date is changed
    // and once on sending.
    answerer.acceptNext();
    answerer.acceptNext();
    // The measure date is still today, so yesterday is one day too early and the warning appears
    // at once.
    install->setDate(QDate::currentDate().addDays(-1));
    QCOMPARE(answerer.seen().size(), 1);
    // The first warning does not settle the matter: sending checks the dates again and stops
    // before any save.
    QTest::mouseClick(form.findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 2);
    for (const DialogAnswerer::Seen &seen : answerer.seen())
        QVERIFY(seen.texts.contains(QStringLiteral("安装日期不能小于测量日期!")));
    QVERIFY(nothingSent());
}

// The test class is declared in a .cpp, so its moc output has to be included below, after the
// class definition.
VOMIX_TEST_MAIN(TestOrderSendWidget)
#include "tst_ordersendwidget.moc"
