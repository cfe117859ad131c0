/*
 * Drives the order-group detail dialog through its buttons and slots. A test fills a
 * ClientOrderGroup, hands its address to the dialog, acts, and then compares the widgets, the
 * fields of that same group and the requests that reached the fake service. One service object
 * lives through the whole run. init() puts its replies and the shared settings back before a test,
 * so replies particular to a case are scripted afterwards and before the action that asks for
 * them. Prompts opened by a click are answered by helpers that must exist before the click,
 * because the click does not return until the prompt is closed.
 */
#include "testmain.h"

#include "button.h"
#include "clientordergroup.h"
#include "clientorderdetaildlgnew.h"
#include "clientpassworddlg.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "orderadd.h"
#include "orderaddwood.h"
#include "orderdata.h"
#include "orderdetailwidgetnew.h"
#include "orderdetailwidgetwood.h"
#include "orderedit.h"
#include "orderquotationwidget.h"
#include "payprocessdlg.h"
#include "personnelselect.h"
#include "reminddialog.h"
#include "renamedlg.h"
#include "testenvironment.h"
#include "testlog.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"
#include "xlineedit.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <functional>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

namespace {

// Answers, once, the first visible widget of class T: the detail dialog's
// own dialogs are drawn inside it, out of sight of the modal answerers.
template <typename T>
class ChildAnswer : public QObject
{
public:
    // Looks for a T every 10 ms from the moment of construction. The timer ticks only while an
    // event loop runs, which happens when a click opens a dialog and waits in it. Make the helper
    // before that click, and after the locals its answer captures by reference, so that it is
    // destroyed before them.
    explicit ChildAnswer(std::function<void(T *)> answer)
        : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        // A class template cannot carry Q_OBJECT, so the tick is a lambda rather than a slot. With
        // `this` as context the connection ends together with the helper.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // allWidgets() also lists child widgets, which topLevelWidgets() would leave out.
            // Instances that exist but are hidden are passed over until they show.
            for (QWidget *w : QApplication::allWidgets()) {
                auto *dialog = qobject_cast<T *>(w);
                if (dialog && dialog->isVisible()) {
                    // Stopped and counted before the answer runs: the answer may click buttons and
                    // process events itself, and a tick arriving then would answer the same dialog
                    // a second time.
                    m_timer.stop();
                    ++answered;
                    m_answer(dialog);
                    return;
                }
            }
        });
        m_timer.start();
    }
    // Ends as 0 or 1, since nothing restarts the timer. Tests compare it with 1 to prove that the
    // prompt really appeared; otherwise the checks inside the answer would be skipped without
    // notice.
    int answered = 0;

private:
    std::function<void(T *)> m_answer;
    QTimer m_timer;
};

// Searches the dialog's whole widget tree by object name. Callers use the result at once without a
// null check, so a button renamed in the dialog has to be renamed here too.
Button *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<Button *>(QLatin1String(name));
}

// Gives the text exactly as shown, with the currency sign where there is one. The label must exist
// under that name, as the pointer is not checked.
QString labelText(QWidget *dialog, const char *name)
{
    return dialog->findChild<QLabel *>(QLatin1String(name))->text();
}

} // namespace

// The dealer's order-group detail against the fake order service: the
// actions each status allows, money, lines, the quotation behind the order
// password, dates, contacts and personnel.
class TestClientOrderDetailDlgNew : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void controlsFollowTheStatus_data();
    void controlsFollowTheStatus();
    void sendingUsesTheDaysCount();
    void withdrawal_data();
    void withdrawal();
    void statusOptionOrderedMarksSent();
    void linesByOrderType_data();
    void linesByOrderType();
    void moneyKeepsItsCents();
    void amountsThatAreNoAmountShowNone_data();
    void amountsThatAreNoAmountShowNone();
    void paymentUpdatesPaidAndUnpaid();
    void paymentWindowFollowsTheGroup();
    void closingReports();
    void passwordSetReachesNoLog();
    void quotationBehindThePassword_data();
    void quotationBehindThePassword();
    void reminderWithoutPassword();
    void datesKeepTheirOrder();
    void addressArrivesWhole();
    void newInstallerIsAddedThenSet();
    void refusedPersonIsUndone();

private:
    void fill(ClientOrderGroup &group, const QString &status, const QString &isSend);
    // Member of the test object, so its address stays valid for the whole run; initTestCase()
    // gives that address to the network object only once.
    FakeMakerService m_service;
};

// Runs once before the first test. Logging starts first because two password tests later read the
// log, and the database gets its name before its handle is taken and the tables are made.
void TestClientOrderDetailDlgNew::initTestCase()
{
    // Static, so the characters behind constData() outlive this function should the log system
    // hold on to the pointer.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("detail1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VDataBase::getInstance()->setName(QStringLiteral("clientdetail"));
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Qt Test calls this before each test function and again before each data row, so a test may
// change replies and settings without putting them back.
void TestClientOrderDetailDlgNew::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // Commands without a reply of their own succeed. Tests for sending, status, address and date
    // changes lean on this and script nothing for those requests.
    m_service.setDefaultReply(FakeMakerService::yes());
    // The replies to these two loads are read as JSON, where a plain "yes" would not do. An empty
    // object and an empty array start the dialog without order lines and without personnel.
    m_service.onCommand(QStringLiteral("load_client_order_lines"), FakeMakerService::json("{}"));
    m_service.onCommand(QStringLiteral("load_personnel_select"), FakeMakerService::json("[]"));
    // This id comes back as "cid" in the password and personnel requests, and the nickname below
    // becomes the first part of the group code when an order is sent.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
    VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("东店"));
    VSetting().setValue(QStringLiteral("user_type"), 1);
    // linesByOrderType() switches this to wood; setting it here keeps that choice out of the tests
    // that follow.
    VSetting().setValue(QStringLiteral("order_type"), QString());
    VSetting().setValue(QStringLiteral("no_remind_password_finance"), true);
}

// The sums agree with one another: 100 in total less 40 paid leaves 60.0. "id" and "gid" differ on
// purpose, since several commands send the id 31 under the name "gid" while others send both, and
// the tests tell them apart by value. Only the measuring date is set, so the first date check has
// one bound to work against.
void TestClientOrderDetailDlgNew::fill(ClientOrderGroup &group, const QString &status, const QString &isSend)
{
    group.readMap({ { "id", "31" },
                    { "gid", "G31" },
                    { "status", status },
                    { "is_send", isSend },
                    { "money", "100" },
                    { "pay_money", "40" },
                    { "unpaid_money", "60.0" },
                    { "other_money", "0" },
                    { "measure_time", "2017-05-03 00:00:00" },
                    { "install_time", "" },
                    { "measure_name", "" },
                    { "install_name", "" },
                    { "measure_id", "0" },
                    { "install_id", "0" },
                    { "address", "东街1号" },
                    { "step", "2" } });
}

// The table pairs a status with the is_send flag. Sending is offered in the 未量尺寸 row alone.
// Withdrawal is offered in the other rows that are not sent and, among the sent ones, just for
// 已定货. The quotation panel needs a sent order that has got as far as 已回传 or later, so 已定货 stays
// without it even when sent.
void TestClientOrderDetailDlgNew::controlsFollowTheStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("isSend");
    QTest::addColumn<bool>("quotation");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("back");
    QTest::addColumn<bool>("statusButton");
    QTest::addColumn<QString>("options"); // the option shown, "-" for none
    // Three captions for the same button: the quotation alone, the delivery note with receipt once
    // goods are 已发货, and both documents from 已到货 on.
    const QString look = QStringLiteral("查看报价单");
    const QString ship = QStringLiteral("查看物流单,收货");
    const QString both = QStringLiteral("查看报价单,物流单");
    QTest::newRow("未量尺寸") << "未量尺寸" << "0" << false << look << true << false << true << "已定货";
    QTest::newRow("已定货 sent") << "已定货" << "1" << false << look << false << true << false << "-";
    QTest::newRow("已定货 not sent") << "已定货" << "0" << false << look << false << true << true << "已到货";
    QTest::newRow("已回传 sent") << "已回传" << "1" << true << look << false << false << false << "-";
    QTest::newRow("已回传 not sent") << "已回传" << "0" << false << look << false << true << true << "-";
    QTest::newRow("已开始生产 sent") << "已开始生产" << "1" << true << look << false << false << false << "-";
    QTest::newRow("已发货 sent") << "已发货" << "1" << true << ship << false << false << false << "-";
    QTest::newRow("已发货 not sent") << "已发货" << "0" << false << ship << false << true << true << "-";
    // The one sent row that still has a status button: goods that have arrived can be marked as
    // installed whichever way the flag stands.
    QTest::newRow("已到货 sent") << "已到货" << "1" << true << both << false << false << true << "已安装";
    QTest::newRow("已到货 not sent") << "已到货" << "0" << false << both << false << true << true << "已安装";
    QTest::newRow("已安装 sent") << "已安装" << "1" << true << both << false << false << false << "-";
    QTest::newRow("已安装 not sent") << "已安装" << "0" << false << both << false << true << false << "-";
    // 草稿 is a status none of the rows above names, so these two rows fix what happens when no
    // particular status matches.
    QTest::newRow("other sent") << "草稿" << "1" << false << look << false << false << false << "-";
    QTest::newRow("other not sent") << "草稿" << "0" << false << look << false << true << true << "-";
}

void TestClientOrderDetailDlgNew::controlsFollowTheStatus()
{
    QFETCH(QString, status);
    QFETCH(QString, isSend);
    QFETCH(bool, quotation);
    QFETCH(QString, caption);
    QFETCH(bool, send);
    QFETCH(bool, back);
    QFETCH(bool, statusButton);
    QFETCH(QString, options);
    ClientOrderGroup group;
    fill(group, status, isSend);
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    // Shown before the checks, because isVisible() is false for a child as long as its window is
    // hidden.
    dialog.show();
    QCOMPARE(dialog.findChild<QWidget *>(QStringLiteral("widgetQuotation"))->isVisible(), quotation);
    QCOMPARE(button(&dialog, "btnQuotation")->text(), caption);
    QCOMPARE(button(&dialog, "btnSend")->isVisible(), send);
    QCOMPARE(button(&dialog, "btnBack")->isVisible(), back);
    QCOMPARE(button(&dialog, "btnStatus")->isVisible(), statusButton);
    QCOMPARE(labelText(&dialog, "lblStatus"), status);
    if (statusButton) {
        // The option buttons sit in the menu, so their visibility can be read only while it is
        // open.
        QTest::mouseClick(button(&dialog, "btnStatus"), Qt::LeftButton);
        QVERIFY(dialog.statusMenu()->isVisible());
        QStringList shown;
        // Collects the visible options in order. Comparing with a list of one therefore also
        // proves that the other two are hidden: for 未量尺寸 the result must be exactly 已定货.
        for (const char *name : { "btnOptionA", "btnOptionB", "btnOptionC" }) {
            if (button(&dialog, name)->isVisible())
                shown << button(&dialog, name)->text();
        }
        // "-": the table leaves the options as they were
        if (options != QLatin1String("-"))
            QCOMPARE(shown, QStringList { options });
        // a second click closes it
        QTest::mouseClick(button(&dialog, "btnStatus"), Qt::LeftButton);
        QVERIFY(!dialog.statusMenu()->isVisible());
    }
}

// Follows one sending from the confirmation to the new state. Two orders already counted give the
// code suffix 3, so a group sent by 东店 on 3 May 2017 would carry 东店-170503-3.
void TestClientOrderDetailDlgNew::sendingUsesTheDaysCount()
{
    m_service.onCommand(QStringLiteral("client_order_count"), FakeMakerService::text("2"));
    ClientOrderGroup group;
    fill(group, QStringLiteral("未量尺寸"), QStringLiteral("0"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    // In place before the click, since two prompts open during it: the question whether to send
    // and the note that it worked. Their order in the list is the order of appearance.
    WarnAnswerer answerer;
    QTest::mouseClick(button(&dialog, "btnSend"), Qt::LeftButton);
    QCOMPARE(answerer.messages,
             QStringList({ QStringLiteral("已填写好采购信息,并确认发送至厂家？"), QStringLiteral("发送成功！") }));
    // No wait is needed here: the success note has already been recorded, and the request went out
    // before it.
    const auto request = m_service.lastRequest(QStringLiteral("send_orders"));
    QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("31"));
    QCOMPARE(request.queryValue(QStringLiteral("group_code")),
             QStringLiteral("东店-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("-3"));
    // The dialog writes the outcome into the caller's group as well as into its own label, and
    // both are checked.
    QCOMPARE(group.status, QStringLiteral("已定货"));
    QCOMPARE(group.isSend, QStringLiteral("1"));
    QCOMPARE(labelText(&dialog, "lblStatus"), QStringLiteral("已定货"));
    QVERIFY(!button(&dialog, "btnSend")->isVisible());
    QVERIFY(button(&dialog, "btnBack")->isVisible());
    // Asked separately from visibility, because a hidden button can still be left disabled, which
    // would show only when the button is needed again.
    QVERIFY(button(&dialog, "btnSend")->isEnabled());
}

// A withdrawal goes back one step: 已到货 to 已定货, and 已定货 to 未量尺寸.
void TestClientOrderDetailDlgNew::withdrawal_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("after");
    QTest::newRow("已到货") << "已到货" << QByteArray("yes") << "已定货";
    QTest::newRow("已定货") << "已定货" << QByteArray("yes") << "未量尺寸";
    // Here the service agrees, yet the status has no step back and stays. The next row stays as
    // well, but because the service refuses.
    QTest::newRow("已发货 stays") << "已发货" << QByteArray("yes") << "已发货";
    QTest::newRow("refused") << "已到货" << QByteArray("no") << "已到货";
}

// Holds the reply back to look at the dialog while the request is on its way, then releases it and
// checks the step taken, the data sent and the message for a refusal.
void TestClientOrderDetailDlgNew::withdrawal()
{
    QFETCH(QString, before);
    QFETCH(QByteArray, answer);
    QFETCH(QString, after);
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    // The held reply keeps the request open until releaseAt(); an immediate one could enable the
    // button again before the checks between the two presses.
    m_service.onCommand(QStringLiteral("back_order_group"), held);
    ClientOrderGroup group;
    fill(group, before, QStringLiteral("0"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    WarnAnswerer answerer;
    auto *back = button(&dialog, "btnBack");
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    // a second press while the first is on its way sends nothing
    QVERIFY(!back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(m_service.releaseAt(0));
    // In the rows whose status does not change this passes at once, so there it is the wait for
    // the button below that shows the reply has been handled.
    QTRY_COMPARE(group.status, after);
    QTRY_VERIFY(back->isEnabled());
    QCOMPARE(m_service.requestCount(QStringLiteral("back_order_group")), 1);
    bool ok = false;
    // This command carries its record as JSON in the form field "data", not in the query, so the
    // text is parsed before its fields are compared.
    const QVariantMap sent = parse(m_service.lastRequest(QStringLiteral("back_order_group"))
                                       .formValue(QStringLiteral("data")), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(sent.value("id").toString(), QStringLiteral("31"));
    QCOMPARE(sent.value("gid").toString(), QStringLiteral("G31"));
    // What goes out is the status before the step back; the new one is set on the group after the
    // answer.
    QCOMPARE(sent.value("status").toString(), before);
    QCOMPARE(sent.value("is_send").toString(), QStringLiteral("0"));
    if (answer != "yes")
        QTRY_COMPARE(answerer.messages, QStringList { QStringLiteral("撤回失败:no") });
    QCOMPARE(labelText(&dialog, "lblStatus"), after);
    // The flag stays at "0" for an order that steps back to 已定货, unlike when 已定货 is reached by
    // sending or through the status menu.
    QCOMPARE(group.isSend, QStringLiteral("0"));
}

// Choosing 已定货 from the menu has the same effect on the group as sending it: the flag turns to "1"
// too, although the request compared here is one for the status.
void TestClientOrderDetailDlgNew::statusOptionOrderedMarksSent()
{
    ClientOrderGroup group;
    fill(group, QStringLiteral("未量尺寸"), QStringLiteral("0"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    QTest::mouseClick(button(&dialog, "btnStatus"), Qt::LeftButton);
    // For 未量尺寸 the first option is the only one shown, as the status table has it.
    QTest::mouseClick(button(&dialog, "btnOptionA"), Qt::LeftButton);
    const auto request = m_service.lastRequest(QStringLiteral("update_order_group_status"));
    QCOMPARE(request.queryValue(QStringLiteral("status")), QStringLiteral("已定货"));
    // The parameter is called gid but holds the group's id 31, not its own gid G31.
    QCOMPARE(request.queryValue(QStringLiteral("gid")), QStringLiteral("31"));
    QCOMPARE(group.status, QStringLiteral("已定货"));
    QCOMPARE(group.isSend, QStringLiteral("1"));
    QVERIFY(!dialog.statusMenu()->isVisible());
    // The group now matches the row "已定货 sent", in which the status button is hidden.
    QVERIFY(!button(&dialog, "btnStatus")->isVisible());
}

void TestClientOrderDetailDlgNew::linesByOrderType_data()
{
    QTest::addColumn<QString>("orderType");
    QTest::newRow("door and window") << QString();
    QTest::newRow("wood") << QStringLiteral("wood");
}

// Loads the same two lines under both order types. The type decides which kind of widget shows
// them and how many of a line's attribute lists are filled.
void TestClientOrderDetailDlgNew::linesByOrderType()
{
    QFETCH(QString, orderType);
    // Set before the dialog is made, so the choice is there whether it is read on construction or
    // when the lines arrive.
    VSetting().setValue(QStringLiteral("order_type"), orderType);
    const bool wood = orderType == QLatin1String("wood");
    m_service.onCommand(QStringLiteral("load_client_order_lines"),
                        FakeMakerService::json(R"({"orders":[{"id":"5","product_name":"平开门","money_final":"30"},
                                                             {"id":"6","product_name":"推拉窗","money_final":"70"}],
                                                   "attrs":{"5":[{"label":"把手","value":"银"}],"6":[]},
                                                   "attrs_user":{"5":[{"label":"颜色","value":"白"}]},
                                                   "price_photos":[{"id":"1","file_url":""}]})"));
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    // setOrderGroup() starts the load and the lines come with the reply, so this has to run the
    // event loop.
    QTRY_COMPARE(dialog.orderLines().size(), 2);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_client_order_lines")).queryValue(QStringLiteral("gid")),
             QStringLiteral("31"));
    QCOMPARE(dialog.lineWidgets().size(), wood ? 0 : 2);
    QCOMPARE(dialog.woodWidgets().size(), wood ? 2 : 0);
    // The lists above say what the dialog keeps count of; these two searches say what really sits
    // in it, so a widget left over or never placed is noticed.
    QCOMPARE(dialog.findChildren<OrderDetailWidgetWood *>().size(), wood ? 2 : 0);
    QCOMPARE(dialog.findChildren<OrderDetailWidgetNew *>().size(), wood ? 0 : 2);
    OrderData *first = dialog.orderLines().first();
    QCOMPARE(first->product_name, QStringLiteral("平开门"));
    QCOMPARE(first->list1.size(), 1);
    // The second list is filled for wood orders alone, even though the reply holds entries under
    // both keys either way.
    QCOMPARE(first->list2.size(), wood ? 1 : 0);
    QCOMPARE(group.pricePhotos.size(), 1);
    // a later reply that is no JSON empties the lines and the price pictures
    dialog.fillOrderLines(QStringLiteral("not json"));
    QVERIFY(dialog.orderLines().isEmpty());
    // No event loop runs between the call and these searches, so the old widgets have to leave the
    // dialog at once; a deleteLater() by itself would leave them to be found.
    QVERIFY(dialog.findChildren<OrderDetailWidgetNew *>().isEmpty());
    QVERIFY(dialog.findChildren<OrderDetailWidgetWood *>().isEmpty());
    QVERIFY(group.pricePhotos.isEmpty());
}

// A line reports its old and its new price, and the group's sum moves by the difference. The
// second step goes above a million, where Qt's default number format with its six significant
// digits would turn to an exponent and lose the cents.
void TestClientOrderDetailDlgNew::moneyKeepsItsCents()
{
    m_service.onCommand(QStringLiteral("load_client_order_lines"),
                        FakeMakerService::json(R"({"orders":[{"id":"5","money_final":"30"}],"attrs":{}})"));
    ClientOrderGroup group;
    fill(group, QStringLiteral("未量尺寸"), QStringLiteral("0"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    QTRY_COMPARE(dialog.lineWidgets().size(), 1);
    // The cast holds because init() leaves the order type at the kind whose widgets are kept in
    // lineWidgets().
    auto *line = static_cast<OrderDetailWidgetNew *>(dialog.lineWidgets().first());
    // Sent in the line's place. 100 - 30 + 50 gives 120, and less the 40 paid leaves 80. The group
    // keeps the sum as "120", while the label and the balance carry one decimal.
    emit line->sUpdateMoney(QStringLiteral("30"), QStringLiteral("50"));
    QCOMPARE(labelText(&dialog, "lblTotal"), QStringLiteral("￥120.0"));
    QCOMPARE(group.money, QStringLiteral("120"));
    QCOMPARE(group.balance, QStringLiteral("80.0"));
    // The old price is what the last step set: 120 - 50 + 1234497.85 gives 1234567.85, and less 40
    // leaves 1234527.85.
    emit line->sUpdateMoney(QStringLiteral("50"), QStringLiteral("1234497.85"));
    QCOMPARE(group.money, QStringLiteral("1234567.85"));
    QCOMPARE(labelText(&dialog, "lblTotal"), QStringLiteral("￥1234567.85"));
    QCOMPARE(group.balance, QStringLiteral("1234527.85"));
    QVERIFY(dialog.isChanged());
}

// A group's sum that is no amount shows none and stays none when its lines
// change, and so does its balance; no payment is worked out from it.
void TestClientOrderDetailDlgNew::amountsThatAreNoAmountShowNone_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("total");   // shown
    QTest::addColumn<QString>("changed"); // the sum after a line went from 30 to 50
    QTest::addColumn<QString>("balance"); // then
    QTest::newRow("1,200元") << QStringLiteral("1,200元") << QString() << QString() << QString();
    QTest::newRow("abc") << QStringLiteral("abc") << QString() << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
    // The row to compare with: it goes through the same steps with a real sum, so empty results in
    // the others come from the text and not from the steps.
    QTest::newRow("an amount") << QStringLiteral("100") << QStringLiteral("￥100.0") << QStringLiteral("120")
                               << QStringLiteral("80.0");
}

// Checks the sum before the lines arrive, after one of them changes and, for the rows without an
// amount, when a payment is tried.
void TestClientOrderDetailDlgNew::amountsThatAreNoAmountShowNone()
{
    QFETCH(QString, money);
    QFETCH(QString, total);
    QFETCH(QString, changed);
    QFETCH(QString, balance);
    m_service.onCommand(QStringLiteral("load_client_order_lines"),
                        FakeMakerService::json(R"({"orders":[{"id":"5","money_final":"30"}],"attrs":{}})"));
    QWidget host;
    ClientOrderGroup group;
    fill(group, QStringLiteral("未量尺寸"), QStringLiteral("0"));
    // Replaces the 100 from fill() before the dialog sees the group; the paid 40 and the old
    // balance of 60.0 stay, so an empty balance later means it was cleared.
    group.money = money;
    auto *dialog = new ClientOrderDetailDlgNew(&host);
    dialog->setOrderGroup(&group);
    dialog->show();
    QCOMPARE(labelText(dialog, "lblTotal"), total);
    QTRY_COMPARE(dialog->lineWidgets().size(), 1);
    emit static_cast<OrderDetailWidgetNew *>(dialog->lineWidgets().first())
            ->sUpdateMoney(QStringLiteral("30"), QStringLiteral("50"));
    QCOMPARE(group.money, changed);
    // The expected label is built from the group's text: "120" is shown as "￥120.0". The balance
    // already has its decimal and gets only the sign.
    QCOMPARE(labelText(dialog, "lblTotal"), changed.isEmpty() ? QString() : QStringLiteral("￥") + changed + ".0");
    QCOMPARE(group.balance, balance);
    QCOMPARE(labelText(dialog, "lblUnpaid"), balance.isEmpty() ? QString() : QStringLiteral("￥") + balance);
    // The row with a real sum ends here, since the refusal below applies to sums that are no
    // amount.
    if (!total.isEmpty())
        return;
    WarnAnswerer answerer;
    QTest::mouseClick(button(dialog, "btnPaid"), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList{ QStringLiteral("订单的金额不是数目，不能收款") });
    // The payment window is a child of the dialog's parent, so the host is searched rather than
    // the dialog.
    QVERIFY(!host.findChild<PayProcessDlg *>());
}

// Enters 25 on top of the 40 already paid and follows the new figures to the service, the group
// and the button.
void TestClientOrderDetailDlgNew::paymentUpdatesPaidAndUnpaid()
{
    m_service.onCommand(QStringLiteral("update_pay_client"), FakeMakerService::yes());
    QWidget host;
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    auto *dialog = new ClientOrderDetailDlgNew(&host);
    dialog->setOrderGroup(&group);
    dialog->show();
    QTest::mouseClick(button(dialog, "btnPaid"), Qt::LeftButton);
    auto *pay = host.findChild<PayProcessDlg *>();
    QVERIFY(pay);
    // The window hangs on the host and not on the dialog, which is why this test gives the dialog
    // a parent.
    QCOMPARE(pay->parentWidget(), &host);
    QCOMPARE(pay->findChild<QLabel *>(QStringLiteral("leTotal"))->text(), QStringLiteral("100"));
    QCOMPARE(pay->findChild<QLabel *>(QStringLiteral("lePay"))->text(), QStringLiteral("40"));
    pay->findChild<QLineEdit *>(QStringLiteral("leCurrentPay"))->setText(QStringLiteral("25"));
    QTest::mouseClick(pay->findChild<Button *>(QStringLiteral("btnOk")), Qt::LeftButton);
    QCOMPARE(m_service.lastRequest(QStringLiteral("update_pay_client")).queryValue(QStringLiteral("gid")),
             QStringLiteral("31"));
    // The request carries the new total paid, 40 + 25 = 65, and not the 25 entered. The group then
    // holds "65.0", and 100 - 65 leaves "35.0".
    QCOMPARE(m_service.lastRequest(QStringLiteral("update_pay_client")).queryValue(QStringLiteral("pay")),
             QStringLiteral("65"));
    QCOMPARE(button(dialog, "btnPaid")->text(), QStringLiteral("￥65.0"));
    QCOMPARE(group.payMoney, QStringLiteral("65.0"));
    QCOMPARE(group.balance, QStringLiteral("35.0"));
    QCOMPARE(labelText(dialog, "lblUnpaid"), QStringLiteral("￥35.0"));
    // the payment dialog goes once it has closed
    QTRY_VERIFY(!host.findChild<PayProcessDlg *>());
}

// A payment window belongs to the group it was opened for: it goes when
// another group is shown, and what is paid lands on the group it was for.
void TestClientOrderDetailDlgNew::paymentWindowFollowsTheGroup()
{
    m_service.onCommand(QStringLiteral("update_pay_client"), FakeMakerService::yes());
    QWidget host;
    ClientOrderGroup first;
    fill(first, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderGroup second;
    fill(second, QStringLiteral("已回传"), QStringLiteral("1"));
    // Both groups keep the gid G31, so the id alone tells which of them a window and its request
    // belong to.
    second.id = QStringLiteral("32");
    second.money = QStringLiteral("1234567.85");
    second.payMoney = QStringLiteral("0.0");
    second.balance = QStringLiteral("1234567.85");
    auto *dialog = new ClientOrderDetailDlgNew(&host);
    dialog->setOrderGroup(&first);
    host.resize(1200, 900);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // pressed twice: still one window
    QTest::mouseClick(button(dialog, "btnPaid"), Qt::LeftButton);
    QTest::mouseClick(button(dialog, "btnPaid"), Qt::LeftButton);
    QTRY_COMPARE(host.findChildren<PayProcessDlg *>().size(), 1);
    // Turns null when the window is deleted, so the checks after the change of group can ask about
    // it without touching a dead object.
    QPointer<PayProcessDlg> pay = host.findChild<PayProcessDlg *>();
    QVERIFY(pay->isVisible());
    QCOMPARE(pay->groupId(), 31);

    dialog->setOrderGroup(&second);
    // The window may be gone already or just closed with its deletion still to come; either is
    // accepted here, and the next line waits for the deletion.
    QVERIFY(!pay || !pay->isVisible());
    QTRY_VERIFY(!pay);
    QCOMPARE(button(dialog, "btnPaid")->text(), QStringLiteral("￥0.0"));
    QCOMPARE(second.payMoney, QStringLiteral("0.0"));
    // Closing the window because another group is shown must not book anything.
    QCOMPARE(m_service.requestCount(QStringLiteral("update_pay_client")), 0);

    // opened again, the window is the shown group's and books on it alone
    QTest::mouseClick(button(dialog, "btnPaid"), Qt::LeftButton);
    pay = host.findChild<PayProcessDlg *>();
    QVERIFY(pay && pay->isVisible());
    QCOMPARE(pay->groupId(), 32);
    QCOMPARE(pay->findChild<QLabel *>(QStringLiteral("leTotal"))->text(), QStringLiteral("1234567.85"));
    pay->findChild<QLineEdit *>(QStringLiteral("leCurrentPay"))->setText(QStringLiteral("99.95"));
    QTest::mouseClick(pay->findChild<Button *>(QStringLiteral("btnOk")), Qt::LeftButton);
    const FakeMakerService::Request sent = m_service.lastRequest(QStringLiteral("update_pay_client"));
    QCOMPARE(sent.queryValue(QStringLiteral("gid")), QStringLiteral("32"));
    // Nothing was paid before, so the total sent equals the amount entered. 1234567.85 - 99.95
    // leaves 1234467.90, kept without the trailing zero.
    QCOMPARE(sent.queryValue(QStringLiteral("pay")), QStringLiteral("99.95"));
    QCOMPARE(second.payMoney, QStringLiteral("99.95"));
    QCOMPARE(second.balance, QStringLiteral("1234467.9"));
    QCOMPARE(button(dialog, "btnPaid")->text(), QStringLiteral("￥99.95"));
    // Still the very text from fill(): a group that was rewritten would hold "40.0" or another
    // sum.
    QCOMPARE(first.payMoney, QStringLiteral("40"));
    QTRY_VERIFY(!host.findChild<PayProcessDlg *>());
}

// Three closings of a dialog on one group: unchanged, with a changed sum, and with sum and status
// changed. Each has its own dialog because pending changes belong to it. The status case comes
// last, since it alters the shared group and the earlier blocks start from 未量尺寸.
void TestClientOrderDetailDlgNew::closingReports()
{
    ClientOrderGroup group;
    fill(group, QStringLiteral("未量尺寸"), QStringLiteral("0"));
    {
        ClientOrderDetailDlgNew dialog;
        dialog.setOrderGroup(&group);
        QSignalSpy status(&dialog, &ClientOrderDetailDlgNew::sStatusChange);
        QSignalSpy update(&dialog, &ClientOrderDetailDlgNew::setUpdateOrderGroup);
        // Nothing was changed, so neither signal may come. Adding the two counts checks both at
        // once.
        dialog.doCloseDlg();
        QCOMPARE(status.count() + update.count(), 0);
    }
    {
        ClientOrderDetailDlgNew dialog;
        dialog.setOrderGroup(&group);
        dialog.show();
        QSignalSpy status(&dialog, &ClientOrderDetailDlgNew::sStatusChange);
        QSignalSpy update(&dialog, &ClientOrderDetailDlgNew::setUpdateOrderGroup);
        // Changes the sum without touching the status, which has to be reported through the update
        // signal alone.
        dialog.addToTotal(10);
        QTest::mouseClick(button(&dialog, "btnClose"), Qt::LeftButton);
        QCOMPARE(status.count(), 0);
        QCOMPARE(update.count(), 1);
        QVERIFY(!dialog.isVisible());
    }
    {
        ClientOrderDetailDlgNew dialog;
        dialog.setOrderGroup(&group);
        dialog.show();
        QSignalSpy status(&dialog, &ClientOrderDetailDlgNew::sStatusChange);
        QSignalSpy update(&dialog, &ClientOrderDetailDlgNew::setUpdateOrderGroup);
        dialog.addToTotal(10);
        QTest::mouseClick(button(&dialog, "btnStatus"), Qt::LeftButton);
        QTest::mouseClick(button(&dialog, "btnOptionA"), Qt::LeftButton);
        QTest::mouseClick(button(&dialog, "btnClose"), Qt::LeftButton);
        // With both kinds of change the status signal stands for them: it comes once, with the
        // status at opening and the one at closing, and no update signal follows.
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QStringLiteral("未量尺寸"));
        QCOMPARE(status.at(0).at(1).toString(), QStringLiteral("已定货"));
        QCOMPARE(update.count(), 0);
    }
}

void TestClientOrderDetailDlgNew::quotationBehindThePassword_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("opens");
    QTest::newRow("right") << "Pw&1" << true;
    // Differs from the right one in the case of one letter, so a comparison that ignores case
    // would fail this row.
    QTest::newRow("wrong") << "pw&1" << false;
}

void TestClientOrderDetailDlgNew::quotationBehindThePassword()
{
    QFETCH(QString, entered);
    QFETCH(bool, opens);
    m_service.onCommand(QStringLiteral("load_order_password"), FakeMakerService::text("Pw&1"));
    // Ready for the quotation page, whose own load would otherwise get the "yes" from init() where
    // it expects JSON.
    m_service.onCommand(QStringLiteral("load_client_order_group"), FakeMakerService::json("{}"));
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    // Runs inside the click below. It checks that typing is masked before it enters the text and
    // confirms.
    ChildAnswer<RenameDlg> answer([&](RenameDlg *rename) {
        QCOMPARE(rename->findChild<QLineEdit *>()->echoMode(), QLineEdit::Password);
        rename->findChild<QLineEdit *>()->setText(entered);
        rename->agree();
    });
    WarnAnswerer answerer;
    auto *quotation = button(&dialog, "btnQuotation");
    QTest::mouseClick(quotation, Qt::LeftButton);
    QCOMPARE(answer.answered, 1);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_order_password")).queryValue(QStringLiteral("cid")),
             QStringLiteral("21"));
    auto *page = dialog.findChild<OrderQuotationWidget *>();
    // After a wrong password there may be no page at all, so a missing page counts as not open.
    QCOMPARE(page && page->isVisible(), opens);
    QCOMPARE(answerer.messages, opens ? QStringList() : QStringList { QStringLiteral("密码错误") });
    QVERIFY(quotation->isEnabled());
    // The stored password reaches the program in a reply, so this covers what is logged of answers
    // as well as what was typed. It runs in both rows.
    QVERIFY(!VomixTest::logText().contains(QStringLiteral("Pw&1")));
}

void TestClientOrderDetailDlgNew::reminderWithoutPassword()
{
    // Lets the reminder come up; init() has it switched off for the other tests.
    VSetting().setValue(QStringLiteral("no_remind_password_finance"), false);
    m_service.onCommand(QStringLiteral("load_order_password"), FakeMakerService::text(""));
    m_service.onCommand(QStringLiteral("load_client_order_group"), FakeMakerService::json("{}"));
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    QString shown;
    ChildAnswer<RemindDialog> answer([&](RemindDialog *remind) {
        shown = remind->findChild<QLabel *>(QStringLiteral("label"))->text();
        QCOMPARE(remind->remindKey(), QStringLiteral("finance"));
        // Declining must still lead on to the quotation, and no password may be set on the way.
        QTest::mouseClick(remind->findChild<Button *>(QStringLiteral("btnNo")), Qt::LeftButton);
    });
    QTest::mouseClick(button(&dialog, "btnQuotation"), Qt::LeftButton);
    QCOMPARE(answer.answered, 1);
    QCOMPARE(shown, QStringLiteral("您还未设置查看密码,是否需要立即设置？？"));
    QVERIFY(dialog.findChild<OrderQuotationWidget *>()->isVisible());
    QCOMPARE(m_service.requestCount(QStringLiteral("set_order_password")), 0);
}

// Sets a password through the dialog and checks that it arrives unaltered in the request while the
// log keeps no trace of it.
void TestClientOrderDetailDlgNew::passwordSetReachesNoLog()
{
    m_service.onCommand(QStringLiteral("set_order_password"), FakeMakerService::yes());
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    const QString password = QStringLiteral("Qz9x71ab");
    WarnAnswerer answerer;
    ChildAnswer<ClientPasswordDlg> answer([&](ClientPasswordDlg *entry) {
        entry->findChild<QLineEdit *>(QStringLiteral("letOne"))->setText(password);
        entry->findChild<QLineEdit *>(QStringLiteral("letTwo"))->setText(password);
        QTest::mouseClick(entry->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    });
    QTest::mouseClick(button(&dialog, "btnPassword"), Qt::LeftButton);
    QCOMPARE(answer.answered, 1);
    const auto request = m_service.lastRequest(QStringLiteral("set_order_password"));
    QCOMPARE(request.queryValue(QStringLiteral("password")), password);
    QCOMPARE(request.queryValue(QStringLiteral("cid")), QStringLiteral("21"));
    const QString log = VomixTest::logText();
    // Shows first that the command was logged; without this, an empty log would pass the next
    // check.
    QVERIFY(log.contains(QStringLiteral("set_order_password")));
    // Looks for the first three characters, so a password that was logged but cut short is found
    // too.
    QVERIFY(!log.contains(QStringLiteral("Qz9")));
    QVERIFY(answerer.messages.isEmpty());
}

// The installing day may not lie before the measuring day. Each setter is tried against the other
// date, and a refusal must neither send a request nor alter the group.
void TestClientOrderDetailDlgNew::datesKeepTheirOrder()
{
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    QCOMPARE(button(&dialog, "btnMeasureTime")->text(), QStringLiteral("17-05-03"));
    m_service.clearRequests();
    WarnAnswerer answerer;
    // One day before the measuring date of 3 May from fill(), so it is refused.
    dialog.doChangeInstall(QDate(2017, 5, 2));
    QCOMPARE(answerer.messages, QStringList { QStringLiteral("安装日期不能小于测量日期!") });
    // nothing went out before this marker
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_date_client")), 0);

    // The same day is allowed: the rule turns away earlier days, not equal ones. A day goes out
    // with midnight as its time and is shown as yy-MM-dd.
    dialog.doChangeInstall(QDate(2017, 5, 3));
    const auto request = m_service.lastRequest(QStringLiteral("update_date_client"));
    QCOMPARE(request.queryValue(QStringLiteral("column")), QStringLiteral("install_time"));
    QCOMPARE(request.queryValue(QStringLiteral("value")), QStringLiteral("2017-05-03 00:00:00"));
    QCOMPARE(request.queryValue(QStringLiteral("gid")), QStringLiteral("31"));
    QCOMPARE(button(&dialog, "btnInstallTime")->text(), QStringLiteral("17-05-03"));
    QCOMPARE(group.installTime, QStringLiteral("2017-05-03 00:00:00"));

    // a measuring day after the installing day is refused the same way
    dialog.doChangeMeasure(QDate(2017, 5, 4));
    // The messages add up over the test, so two means one new warning. 4 May is later than the
    // installing day of 3 May that was just accepted.
    QCOMPARE(answerer.messages.size(), 2);
    QCOMPARE(group.measureTime, QStringLiteral("2017-05-03 00:00:00"));
    QVERIFY(dialog.isChanged());
}

void TestClientOrderDetailDlgNew::addressArrivesWhole()
{
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    // Holds characters that mean something in a URL: unescaped, the & would split off a second cmd
    // parameter and the # would end the query. The whole text must come back from a single value.
    const QString address = QStringLiteral("东街1号&cmd=del 2=3 #5");
    QString preset;
    ChildAnswer<RenameDlg> answer([&](RenameDlg *rename) {
        preset = rename->text();
        rename->findChild<QLineEdit *>()->setText(address);
        rename->agree();
    });
    QTest::mouseClick(button(&dialog, "btnAddress"), Qt::LeftButton);
    QCOMPARE(answer.answered, 1);
    // The prompt opens with the present address, so a small correction does not mean typing it
    // anew.
    QCOMPARE(preset, QStringLiteral("东街1号"));
    const auto request = m_service.lastRequest(QStringLiteral("edit_order_group_address"));
    QCOMPARE(request.queryValue(QStringLiteral("address")), address);
    QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("31"));
    QCOMPARE(request.queryValue(QStringLiteral("gid")), QStringLiteral("G31"));
    QCOMPARE(group.address, address);
    QCOMPARE(button(&dialog, "btnAddress")->text(), address);
}

// A typed name that is not in the list takes two requests in a row: the person is added, and the
// id from that answer is then set on the group.
void TestClientOrderDetailDlgNew::newInstallerIsAddedThenSet()
{
    m_service.onCommand(QStringLiteral("load_personnel_select"),
                        FakeMakerService::json(R"([{"id":"4","type":"1","personnel_name":"老王"}])"));
    // The answer is the bare id of the new person; 12 has to turn up again in the second request
    // and in the group.
    m_service.onCommand(QStringLiteral("add_personnel"), FakeMakerService::text("12"));
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    QTest::mouseClick(button(&dialog, "btnInstallPeople"), Qt::LeftButton);
    auto *picker = dialog.findChild<PersonnelSelect *>();
    QVERIFY(picker && picker->isVisible());
    QCOMPARE(picker->mode(), QStringLiteral("1"));
    // The picker loads its names from the service, so wait for them before typing; an unknown name
    // can be told from a known one only with the list in place.
    QTRY_COMPARE(picker->installNames(), QStringList { QStringLiteral("老王") });
    QVERIFY(picker->installEdit()->text().isEmpty());
    picker->installEdit()->setText(QStringLiteral("小李 & 子"));
    QTest::mouseClick(picker->findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // Waits for the second request of the chain, which cannot go out until the first has been
    // answered with the id.
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("update_order_group_personnel")), 1);
    bool ok = false;
    const QVariantMap added =
        parse(m_service.lastRequest(QStringLiteral("add_personnel")).formValue(QStringLiteral("data")), ok).toMap();
    QCOMPARE(added.value("personnel_name").toString(), QStringLiteral("小李 & 子"));
    QCOMPARE(added.value("type").toString(), QStringLiteral("1"));
    QCOMPARE(added.value("cid").toString(), QStringLiteral("21"));
    const auto request = m_service.lastRequest(QStringLiteral("update_order_group_personnel"));
    QCOMPARE(request.queryValue(QStringLiteral("gid")), QStringLiteral("31"));
    QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("12"));
    QCOMPARE(request.queryValue(QStringLiteral("name")), QStringLiteral("小李 & 子"));
    // The same "1" as the picker's mode, sent in both requests, so the person is added and set in
    // the same role.
    QCOMPARE(request.queryValue(QStringLiteral("type")), QStringLiteral("1"));
    QCOMPARE(group.installerId, QStringLiteral("12"));
    QCOMPARE(button(&dialog, "btnInstallPeople")->text(), QStringLiteral("小李 & 子"));
    QVERIFY(!picker->isVisible());
    // The new name joins the picker's list without another load. The picker is hidden and not
    // deleted, so it can still be asked.
    QCOMPARE(picker->installNames().last(), QStringLiteral("小李 & 子"));
}

// Chooses an installer the service turns down and checks that the button, the id and the name all
// go back to what they were.
void TestClientOrderDetailDlgNew::refusedPersonIsUndone()
{
    m_service.onCommand(QStringLiteral("update_order_group_personnel"), FakeMakerService::text("no"));
    ClientOrderGroup group;
    fill(group, QStringLiteral("已回传"), QStringLiteral("1"));
    ClientOrderDetailDlgNew dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    WarnAnswerer answerer;
    // Called as the picker would, with the name first and then the id. The request compared next
    // proves that the choice was sent, so the undoing comes from the answer.
    dialog.doInstallSelect(QStringLiteral("老王"), QStringLiteral("4"));
    QCOMPARE(m_service.lastRequest(QStringLiteral("update_order_group_personnel")).queryValue(QStringLiteral("id")),
             QStringLiteral("4"));
    QCOMPARE(button(&dialog, "btnInstallPeople")->text(), QStringLiteral("无"));
    QCOMPARE(group.installerId, QStringLiteral("0"));
    QVERIFY(group.installerName.isEmpty());
    // Gives a late warning time to show before the next line claims that there was none: this
    // refusal is undone without a message.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QVERIFY(answerer.messages.isEmpty());
}

// The test class is declared in a .cpp file, so its meta-object code has to be included after it,
// as the next line does.
VOMIX_TEST_MAIN(TestClientOrderDetailDlgNew)
#include "tst_clientorderdetaildlgnew.moc"
