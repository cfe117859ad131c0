/*
 * Drives an OrderQuotationWidget with replies from a FakeMakerService and checks what it shows,
 * what it sends and what it writes into the group. initTestCase points both networks at the
 * service once. init then gives each case or data row a fresh set of replies, so requests are
 * counted from zero. A case fills a ClientOrderGroup, hands it to setOrderGroup, which loads
 * pictures and header, and then reads labels, pixels and recorded requests. Calls that open a
 * dialog return only after it closes, so answerers and timers must be armed before the click.
 * Networks, settings and log outlive the single case.
 */
#include "testmain.h"

#include "button.h"
#include "clientordergroup.h"
#include "clientpassworddlg.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "orderdeliverywidget.h"
#include "orderquotationwidget.h"
#include "testenvironment.h"
#include "testlog.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

namespace {

// The flat colour of the served price pictures. With green at 160 it passes neither isRed nor
// isBlue, so an unstamped pixel cannot be taken for a stamp.
const QColor kPrice(30, 160, 60);

// Bounds instead of one exact colour, so different shades of stamp red pass.
bool isRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 100 && c.blue() < 100;
}

bool isBlue(const QColor &c)
{
    return c.blue() > 150 && c.red() < 100 && c.green() < 120;
}

// Each channel may be off by less than 20: red 11 to 49, green 141 to 179, blue 41 to 79. The
// stamp tests need green below 100 or 120, so no pixel passes both this and one of them.
bool isPrice(const QColor &c)
{
    return qAbs(c.red() - kPrice.red()) < 20 && qAbs(c.green() - kPrice.green()) < 20
           && qAbs(c.blue() - kPrice.blue()) < 20;
}

} // namespace

// The factory quotation: price pictures stamped by status, the header from
// the quotation reply, the dealer's confirmations, the delivery view, the
// payment note and the order password, against the fake maker service.
class TestOrderQuotationWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first case, and init before each case and each data row.
    void initTestCase();
    void init();

    // Qt Test pairs a _data slot with its case by name, so the two must be renamed together.
    void statusDecidesStampsAndButtons_data();
    void statusDecidesStampsAndButtons();
    void headerFromTheQuotation_data();
    void headerFromTheQuotation();
    void quotationOfAnEarlierGroupFillsNothing();
    void confirmation_data();
    void confirmation();
    void groupFreedByItsOwnerIsLeftAlone();
    void deliveryShowsTheFourTexts();
    void payNoteTravelsEncoded();
    void passwordReachesTheServiceAndNoLog();
    void slowPictureEndsWithTheCommandTimeout();

private:
    static void fillGroup(ClientOrderGroup &group, const QString &status);
    QString picturePath(const QString &name) const;

    // One service for the whole run. The networks get its address only once, in initTestCase, so
    // it has to live as long as the test object.
    FakeMakerService m_service;
};

void TestOrderQuotationWidget::initTestCase()
{
    // Static, so the pointer handed to InitLogSystem stays valid after this function returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("quote1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    // Picture addresses in a group are relative, and their replies are registered below /api/, the
    // folder of this address.
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
}

void TestOrderQuotationWidget::init()
{
    // Replies and requests of the case before would otherwise stay: a command could get the wrong
    // answer, and the checks for exactly one or no request would count old ones.
    m_service.clearReplies();
    m_service.clearRequests();
    // Settings outlive a case, so both keys are put into a known state here. The 21 comes back as
    // cid in the password case.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
    VSetting().remove(QStringLiteral("price_password"));
    // One flat 600 by 300 picture for each address below /api/p/, so a pixel of another colour can
    // only come from a stamp.
    m_service.onPath(QStringLiteral("/api/p/"), FakeMakerService::text(VomixTest::encodedPicture(600, 300, kPrice)));
    // setOrderGroup asks for the quotation in each case. The empty object is a readable reply
    // without fields for those that don't care about the header.
    m_service.onCommand(QStringLiteral("load_client_order_group"), FakeMakerService::json("{}"));
}

// The id 31 and the gid 88 differ so that a case can tell which one was sent: the confirmations
// carry 31 under the name gid, while loading the quotation and saving the pay note carry 88 under
// the name id. Cases without data rows have no tag to make the picture names unique; they clear
// pricePhotos after this call.
void TestOrderQuotationWidget::fillGroup(ClientOrderGroup &group, const QString &status)
{
    group.id = QStringLiteral("31");
    group.gid = QStringLiteral("88");
    group.status = status;
    // a new name per test: the picture cache outlives each case
    group.pricePhotos = { QVariantMap { { "id", 1 }, { "file_url", QStringLiteral("p/%1-a.png").arg(QTest::currentDataTag()) } },
                          QVariantMap { { "id", 2 }, { "file_url", QStringLiteral("p/%1-b.png").arg(QTest::currentDataTag()) } } };
    group.deliveryCompany = QStringLiteral("顺丰");
    group.deliveryPhone = QStringLiteral("95338");
    group.deliveryNumber = QStringLiteral("SF100");
    group.deliveryNote = QStringLiteral("易碎");
}

// Stamps counts upwards: 0 is the bare picture, 1 adds the red confirmation stamp, 2 also the blue
// receipt stamp. The last three columns say which buttons show. 已定货 stands apart: no stamp, yet
// all three buttons.
void TestOrderQuotationWidget::statusDecidesStampsAndButtons_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("stamps");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("delivery");
    QTest::addColumn<bool>("receipt");
    QTest::newRow("已回传") << "已回传" << 0 << true << false << false;
    QTest::newRow("已确认") << "已确认" << 1 << false << false << false;
    QTest::newRow("已开始生产") << "已开始生产" << 1 << false << false << false;
    QTest::newRow("已发货") << "已发货" << 1 << false << true << true;
    QTest::newRow("已到货") << "已到货" << 2 << false << true << false;
    QTest::newRow("已安装") << "已安装" << 2 << false << true << false;
    QTest::newRow("已定货") << "已定货" << 0 << true << true << true;
}

void TestOrderQuotationWidget::statusDecidesStampsAndButtons()
{
    QFETCH(QString, status);
    QFETCH(int, stamps);
    QFETCH(bool, confirm);
    QFETCH(bool, delivery);
    QFETCH(bool, receipt);
    ClientOrderGroup group;
    fillGroup(group, status);
    OrderQuotationWidget quotation;
    // isVisible() is true only when the parents are shown too, so without this the rows that
    // expect a button would fail.
    quotation.show();
    // The photo labels are read right after this call without waiting, so it has to return with
    // both pictures loaded and stamped.
    quotation.setOrderGroup(&group);
    QCOMPARE(quotation.photoLabels().size(), 2);
    for (QLabel *label : quotation.photoLabels()) {
        const QImage picture = label->pixmap(Qt::ReturnByValue).toImage();
        QCOMPARE(picture.size(), QSize(600, 300));
        // Samples a point ten pixels inside the corner of each stamp. For 已发货, with one stamp, the
        // first must be red and the second still the price colour; for 已到货 they must be red and
        // blue.
        const QColor confirmPixel = picture.pixelColor(OrderQuotationWidget::ConfirmStampRect.left() + 10,
                                                       OrderQuotationWidget::ConfirmStampRect.top() + 10);
        const QColor receiptPixel = picture.pixelColor(OrderQuotationWidget::ReceiptStampRect.left() + 10,
                                                       OrderQuotationWidget::ReceiptStampRect.top() + 10);
        QVERIFY2(stamps >= 1 ? isRed(confirmPixel) : isPrice(confirmPixel), qPrintable(confirmPixel.name()));
        QVERIFY2(stamps >= 2 ? isBlue(receiptPixel) : isPrice(receiptPixel), qPrintable(receiptPixel.name()));
        // outside both stamps the price picture stays
        QVERIFY(isPrice(picture.pixelColor(580, 280)));
    }
    QCOMPARE(quotation.findChild<Button *>(QStringLiteral("btnConfirmQuotation"))->isVisible(), confirm);
    QCOMPARE(quotation.findChild<Button *>(QStringLiteral("btnShowDelivery"))->isVisible(), delivery);
    QCOMPARE(quotation.findChild<Button *>(QStringLiteral("btnConfirmRecived"))->isVisible(), receipt);
    auto *statusPhoto = quotation.findChild<QLabel *>(QStringLiteral("lblStatusPhoto"));
    // TextLabel is the text Qt Designer gives a new label, so finding it shows that this status
    // puts nothing there. The other statuses get a 200 by 150 picture.
    if (status == QStringLiteral("已定货"))
        QCOMPARE(statusPhoto->text(), QStringLiteral("TextLabel"));
    else
        QCOMPARE(statusPhoto->pixmap(Qt::ReturnByValue).size(), QSize(200, 150));
}

// The texts follow the order in which the case reads the labels: contract, address, creation, sum,
// note, delivery, receipt, pay note, paid, status. In the first row full dates shrink to month and
// day, while the finish_time 2016 is no full date and shows nothing. A sum of 1234.5 becomes
// 1234.50, and the paid amount given as the string 300 becomes 300.00.
void TestOrderQuotationWidget::headerFromTheQuotation_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("quotation")
        << QByteArray("{\"group_code\":\"东店-160503-1\",\"create_time\":\"2016-05-03 10:00:00\",\"status\":\"已回传\","
                      "\"money\":1234.5,\"pay_money\":\"300\",\"delivery_time\":\"2016-06-01\",\"finish_time\":\"2016\","
                      "\"buyer_addr\":\"东街\",\"note\":\"加急\",\"pay_note\":\"已付三百\"}")
        << QStringList({ "东店-160503-1", "东街", "05-03", "1234.50", "加急", "06-01", "", "已付三百", "300.00", "已回传" });
    // an amount that is no amount shows none, never 0.00; one left out is 0.00
    const auto amounts = [](const QByteArray &money, const QByteArray &paid) {
        // Both arguments are pasted in as raw JSON, so a string has to bring its own quotes, while
        // 300.5 and null go in bare.
        return QByteArray("{\"group_code\":\"G\",\"money\":") + money + ",\"pay_money\":" + paid + "}";
    };
    // The texts for a reply with only a group code and two amounts. The last one, the status, is
    // empty although the group itself says 已回传: the label follows the reply.
    const auto shown = [](const QString &money, const QString &paid) {
        return QStringList({ "G", "", "", money, "", "", "", "", paid, "" });
    };
    QTest::newRow("1,200元") << amounts("\"1,200元\"", "\"1,200元\"") << shown("", "");
    QTest::newRow("abc") << amounts("\"abc\"", "\"abc\"") << shown("", "");
    // The amounts are judged one by one: an unreadable sum must not blank the paid amount beside
    // it.
    QTest::newRow("sum abc, paid an amount") << amounts("\"abc\"", "300.5") << shown("", "300.50");
    QTest::newRow("left out") << amounts("\"\"", "null") << shown("0.00", "0.00");
    // A reply that cannot be parsed counts as one with all fields left out: empty texts and 0.00
    // for both amounts.
    QTest::newRow("no json") << QByteArray("<html>")
                             << QStringList({ "", "", "", "0.00", "", "", "", "", "0.00", "" });
}

void TestOrderQuotationWidget::headerFromTheQuotation()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, texts);
    // Takes the place of the empty object from init, so it must be registered before setOrderGroup
    // sends the request.
    m_service.onCommand(QStringLiteral("load_client_order_group"), FakeMakerService::json(reply));
    ClientOrderGroup group;
    fillGroup(group, QStringLiteral("已回传"));
    group.pricePhotos.clear();
    OrderQuotationWidget quotation;
    quotation.setOrderGroup(&group);
    // The wait cursor is the sign that the quotation is still loading. It has to be set by the
    // time setOrderGroup returns, or this check would pass before the reply is in.
    QTRY_VERIFY(!QApplication::overrideCursor());
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_client_order_group")).queryValue(QStringLiteral("id")),
             QStringLiteral("88"));
    QStringList shown;
    for (const char *name : { "lblContract", "lblAddress", "lblCreateTime", "lblMoney", "lblNote", "lblDeliveryTime",
                              "lblReciveTime" })
        shown << quotation.findChild<QLabel *>(QString::fromLatin1(name))->text();
    shown << quotation.findChild<QLineEdit *>(QStringLiteral("lineEdit_pay_note"))->text();
    shown << quotation.findChild<QLabel *>(QStringLiteral("lblPayMoney"))->text();
    shown << quotation.findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
    QCOMPARE(shown, texts);
}

// Two groups are set one after the other, and the answer for the first arrives last. The contract
// label has to stay at G2, since the late G1 belongs to a group no longer shown.
void TestOrderQuotationWidget::quotationOfAnEarlierGroupFillsNothing()
{
    // Answers each quotation request with its own id, so G1 and G2 tell whose reply filled the
    // label. Only the reply for id 1 is held back.
    m_service.onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != QLatin1String("load_client_order_group"))
            return false;
        const QString id = request.queryValue(QStringLiteral("id"));
        reply = FakeMakerService::json("{\"group_code\":\"G" + id.toUtf8() + "\"}");
        reply.held = id == QLatin1String("1");
        return true;
    });
    ClientOrderGroup earlier;
    earlier.gid = QStringLiteral("1");
    ClientOrderGroup later;
    later.gid = QStringLiteral("2");
    OrderQuotationWidget quotation;
    quotation.setOrderGroup(&earlier);
    // The first request must have reached the service before the group changes; otherwise there
    // might be no late answer to test.
    QVERIFY(m_service.waitForHeld(1));
    quotation.setOrderGroup(&later);
    auto *contract = quotation.findChild<QLabel *>(QStringLiteral("lblContract"));
    QTRY_COMPARE(contract->text(), QStringLiteral("G2"));
    // Waits until the network has dealt with the late reply. Without that, the comparison below
    // could run before G1 arrives and prove nothing.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("id=1"), VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(contract->text(), QStringLiteral("G2"));
    // Two loads were started, and the outdated one must give its wait cursor back as well.
    QTRY_VERIFY(!QApplication::overrideCursor());
}

// Only the answer yes moves the group on; no and an empty answer both leave the status as it was.
// Step is the status expected in the new progress entry, empty where none is added. Question is
// the title and text of the dialog, joined by a bar.
void TestOrderQuotationWidget::confirmation_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("question");
    QTest::newRow("quotation confirmed") << "已回传" << "btnConfirmQuotation" << "has_confirm" << QByteArray("yes")
                                         << "已确认" << "3" << "盖章确认|我已仔细核对报价单，确认无误！\n请厂家下单";
    QTest::newRow("quotation refused") << "已回传" << "btnConfirmQuotation" << "has_confirm" << QByteArray("no")
                                       << "已回传" << "" << "盖章确认|我已仔细核对报价单，确认无误！\n请厂家下单";
    QTest::newRow("receipt confirmed") << "已发货" << "btnConfirmRecived" << "do_take_delivery" << QByteArray("yes")
                                       << "已到货" << "6" << "确认收货|请收到货后，再确认收货！\n否则您可能钱货两空！";
    QTest::newRow("receipt refused") << "已发货" << "btnConfirmRecived" << "do_take_delivery" << QByteArray("")
                                     << "已发货" << "" << "确认收货|请收到货后，再确认收货！\n否则您可能钱货两空！";
}

void TestOrderQuotationWidget::confirmation()
{
    QFETCH(QString, from);
    QFETCH(QString, button);
    QFETCH(QString, command);
    QFETCH(QByteArray, answer);
    QFETCH(QString, to);
    QFETCH(QString, step);
    QFETCH(QString, question);
    const bool done = answer == "yes";
    // Held back so that the widget is still waiting for its answer when the second click comes.
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service.onCommand(command, held);
    ClientOrderGroup group;
    fillGroup(group, from);
    OrderQuotationWidget quotation;
    quotation.show();
    quotation.setOrderGroup(&group);
    QTRY_VERIFY(!QApplication::overrideCursor());
    QSignalSpy spy(&quotation, &OrderQuotationWidget::sUpdateStatus);
    auto *control = quotation.findChild<Button *>(button);
    // a click while the answer is held sends nothing more
    bool enabledWhileHeld = true;
    // Must be set up before the first click. That click returns only once the answer is in, so
    // this runs inside it, tries the second click and then lets the answer go, which ends the
    // wait.
    m_service.whenHeld(command, this, [&] {
        enabledWhileHeld = control->isEnabled();
        QTest::mouseClick(control, Qt::LeftButton);
        m_service.releaseAll();
    });
    ConfirmAnswerer confirmer(true);
    DialogAnswerer messages;
    // A refusal ends in a message box, which would block the click below for good if nothing
    // closed it.
    if (!done)
        messages.acceptNext();
    QTest::mouseClick(control, Qt::LeftButton);
    // The flag starts as true, so this also fails when the callback did not run at all.
    QVERIFY(!enabledWhileHeld);
    QCOMPARE(confirmer.questions, QStringList({ question }));
    // Two clicks, one request: the button was disabled during the second.
    QCOMPARE(m_service.requestCount(command), 1);
    QCOMPARE(m_service.lastRequest(command).queryValue(QStringLiteral("gid")), QStringLiteral("31"));
    QCOMPARE(group.status, to);
    QCOMPARE(spy.count(), done ? 1 : 0);
    QVERIFY(!QApplication::overrideCursor());
    if (done) {
        // fillGroup leaves the list empty, so the single entry is the one the confirmation added.
        QCOMPARE(group.progressList.size(), 1);
        const QVariantMap entry = group.progressList.first().toMap();
        QCOMPARE(entry.value("status").toString(), step);
        QCOMPARE(entry.value("people").toString(), QStringLiteral("经销商"));
        // The parsed date is valid only if the text matches the whole format.
        QVERIFY(QDateTime::fromString(entry.value("create_time").toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        QCOMPARE(quotation.findChild<QLabel *>(QStringLiteral("lblStatus"))->text(), to);
        QVERIFY(!control->isVisible());
        // The point (30, 30) must lie on the confirmation stamp. For the quotation row it has just
        // been drawn; a group at 已发货 had it before the click.
        QVERIFY(isRed(quotation.photoLabels().first()->pixmap(Qt::ReturnByValue).toImage().pixelColor(30, 30)));
        if (to == QStringLiteral("已到货"))
            QVERIFY(quotation.findChild<Button *>(QStringLiteral("btnShowDelivery"))->isVisible());
    } else {
        QCOMPARE(group.progressList.size(), 0);
        QCOMPARE(messages.seen().size(), 1);
        QCOMPARE(messages.seen().first().className, QStringLiteral("QMessageBox"));
        QVERIFY(messages.seen().first().texts.contains(QStringLiteral("确认出错！")));
    }
}

// The group is on the heap so that it can be deleted while doConfirmQuotation waits in its
// question. Although the question is then answered with yes, no request may go out and no signal
// may be sent.
void TestOrderQuotationWidget::groupFreedByItsOwnerIsLeftAlone()
{
    m_service.onCommand(QStringLiteral("has_confirm"), FakeMakerService::yes());
    auto *group = new ClientOrderGroup;
    fillGroup(*group, QStringLiteral("已回传"));
    group->pricePhotos.clear();
    OrderQuotationWidget quotation;
    quotation.show();
    quotation.setOrderGroup(group);
    QSignalSpy spy(&quotation, &OrderQuotationWidget::sUpdateStatus);
    // the owner lets the group go while the question is open
    QTimer freeing;
    freeing.setInterval(5);
    connect(&freeing, &QTimer::timeout, this, [&] {
        // The timer keeps firing until the question is found. The test on group stops a second
        // delete on later ticks.
        if (group && quotation.findChild<ConfirmDlg *>()) {
            delete group;
            group = nullptr;
        }
    });
    freeing.start();
    ConfirmAnswerer confirmer(true);
    quotation.doConfirmQuotation();
    // Only the timer clears the pointer, and only while a ConfirmDlg exists, so this shows that
    // the group went during the question.
    QVERIFY(!group);
    QCOMPARE(m_service.requestCount(QStringLiteral("has_confirm")), 0);
    QCOMPARE(spy.count(), 0);
    // With its group gone the widget has to return from both calls at once, without a delivery
    // dialog or a request.
    quotation.doShowDelivery();
    quotation.doSavePayNote();
    QCOMPARE(m_service.requestCount(QStringLiteral("save_pay_note")), 0);
}

void TestOrderQuotationWidget::deliveryShowsTheFourTexts()
{
    m_service.onCommand(QStringLiteral("load_delivery_company"), FakeMakerService::json("[]"));
    ClientOrderGroup group;
    fillGroup(group, QStringLiteral("已发货"));
    group.pricePhotos.clear();
    OrderQuotationWidget quotation;
    quotation.show();
    quotation.setOrderGroup(&group);
    // a dialog given a parent is drawn inside it: look for it there
    int height = 0;
    QStringList values;
    QStringList visibleEntries;
    QTimer answering;
    answering.setInterval(10);
    // The click on the button returns only when the dialog is closed, so a timer does the reading.
    // It skips ticks until the dialog is visible, because the height and the visible children mean
    // nothing earlier.
    connect(&answering, &QTimer::timeout, this, [&] {
        auto *dialog = quotation.findChild<OrderDeliveryWidget *>();
        if (!dialog || !dialog->isVisible())
            return;
        answering.stop();
        height = dialog->height();
        for (const char *name : { "lblCompany", "lblPhone", "lblNumber", "lblNote" })
            values << dialog->findChild<QLabel *>(QString::fromLatin1(name))->text();
        // Collects the entry fields and the set and no buttons that can be seen. The list has to
        // stay empty, as the dealer may only read here.
        for (QWidget *w : dialog->findChildren<QWidget *>())
            if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || w->objectName() == QLatin1String("btnSet")
                                   || w->objectName() == QLatin1String("btnNo")))
                visibleEntries << w->objectName();
        QTest::mouseClick(dialog->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
    });
    answering.start();
    QTest::mouseClick(quotation.findChild<Button *>(QStringLiteral("btnShowDelivery")), Qt::LeftButton);
    // The timer stops itself once it has found the dialog, so an active one would mean that none
    // appeared.
    QVERIFY(!answering.isActive());
    QCOMPARE(height, 200);
    QCOMPARE(values, QStringList({ "顺丰", "95338", "SF100", "易碎" }));
    QCOMPARE(visibleEntries, QStringList());
    // The dialog must not stay behind as a child of the widget after it is closed.
    QVERIFY(!quotation.findChild<OrderDeliveryWidget *>());
}

// The note is made of characters that mean something in a query: a bare & would end the value, %
// would start an escape and + could be read as a space. The service must decode exactly the text
// that was typed.
void TestOrderQuotationWidget::payNoteTravelsEncoded()
{
    m_service.onCommand(QStringLiteral("save_pay_note"), FakeMakerService::yes());
    ClientOrderGroup group;
    fillGroup(group, QStringLiteral("已回传"));
    group.pricePhotos.clear();
    OrderQuotationWidget quotation;
    quotation.setOrderGroup(&group);
    QTRY_VERIFY(!QApplication::overrideCursor());
    quotation.findChild<QLineEdit *>(QStringLiteral("lineEdit_pay_note"))->setText(QStringLiteral("定金&尾款=100%+"));
    WarnAnswerer answerer;
    quotation.doSavePayNote();
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("save_pay_note"));
    QCOMPARE(request.queryValue(QStringLiteral("id")), QStringLiteral("88"));
    QCOMPARE(request.queryValue(QStringLiteral("pay_note")), QStringLiteral("定金&尾款=100%+"));
    QCOMPARE(answerer.messages, QStringList({ "保存成功" }));
}

void TestOrderQuotationWidget::passwordReachesTheServiceAndNoLog()
{
    // Any answer but the expected one is an error to the widget; this text must turn up in its
    // warning.
    m_service.onCommand(QStringLiteral("set_order_password"), FakeMakerService::text("busy"));
    ClientOrderGroup group;
    fillGroup(group, QStringLiteral("已回传"));
    group.pricePhotos.clear();
    OrderQuotationWidget quotation;
    quotation.show();
    quotation.setOrderGroup(&group);
    QTRY_VERIFY(!QApplication::overrideCursor());
    const QString password = QStringLiteral("Quote7secret");
    QTimer timer;
    timer.setInterval(10);
    // Fills in and saves the password dialog from the timer, since the click that opens it returns
    // only after it closes.
    connect(&timer, &QTimer::timeout, this, [&] {
        auto *dialog = quotation.findChild<ClientPasswordDlg *>();
        if (!dialog || !dialog->isVisible())
            return;
        timer.stop();
        dialog->findChild<QLineEdit *>(QStringLiteral("letOne"))->setText(password);
        dialog->findChild<QLineEdit *>(QStringLiteral("letTwo"))->setText(password);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnSave")), Qt::LeftButton);
    });
    timer.start();
    WarnAnswerer warnings;
    QTest::mouseClick(quotation.findChild<Button *>(QStringLiteral("btnSetPassWord")), Qt::LeftButton);
    QCOMPARE(m_service.requestCount(QStringLiteral("set_order_password")), 1);
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("set_order_password"));
    QCOMPARE(request.queryValue(QStringLiteral("cid")), QStringLiteral("21"));
    QCOMPARE(request.queryValue(QStringLiteral("password")), password);
    QCOMPARE(warnings.messages, QStringList({ "设置密码出错：busy" }));
    const QString log = VomixTest::logText();
    // The command has to be in the log, or the missing password below would also be true of an
    // empty log.
    QVERIFY(log.contains(QStringLiteral("set_order_password")));
    QVERIFY(!log.contains(password));
}

// The picture request gets no answer, so only the timeout can end the loading inside
// setOrderGroup. The label is still made, with a null pixmap.
void TestOrderQuotationWidget::slowPictureEndsWithTheCommandTimeout()
{
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    m_service.onPath(QStringLiteral("/api/slow/"), hang);
    const int before = VNetwork::commandTimeout();
    VNetwork::setCommandTimeout(800);
    ClientOrderGroup group;
    group.status = QStringLiteral("已确认");
    group.pricePhotos = { QVariantMap { { "file_url", "slow/never.png" } }, QVariantMap { { "file_url", "''" } } };
    OrderQuotationWidget quotation;
    QElapsedTimer clock;
    clock.start();
    quotation.setOrderGroup(&group);
    // Put back before the first check: a failing check leaves the function at once, and later
    // cases would inherit the short timeout.
    VNetwork::setCommandTimeout(before);
    // The bound is ten times the timeout of 800, so a slow machine passes while an endless wait
    // does not.
    QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(quotation.photoLabels().size(), 2);
    QVERIFY(quotation.photoLabels().first()->pixmap(Qt::ReturnByValue).isNull());
    // "''" is no address: nothing is asked for it
    for (const FakeMakerService::Request &request : m_service.requests())
        QVERIFY(!request.path.contains(QStringLiteral("''")));
}

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// in a header.
VOMIX_TEST_MAIN(TestOrderQuotationWidget)
#include "tst_orderquotationwidget.moc"
