/*
 * Runs the factory's order detail against a fake service that lives as long as the test class. A
 * test first tells the service how to answer each command, then gives a group to the dialog with
 * setOrderGroup, which starts the load, and then checks three places: the request sent, the group
 * record, which the dialog changes in place, and the labels. Answers can be held back and released
 * later, which is how the tests bring about late replies. Since init empties replies and requests
 * before each test, request counts start at zero.
 */
#include "testmain.h"

#include "payprocessdlg.h"

#include "button.h"
#include "choosedatewidget.h"
#include "dialoganswerer.h"
#include "factorydetailfixture.h"
#include "factoryordergroup.h"
#include "factoryorderdetaildlg.h"
#include "factoryorderdetailmodel.h"
#include "factorysuborder.h"
#include "fakemakerservice.h"
#include "folderopener.h"
#include "orderdocumentoutput.h"
#include "ordermoneydetailwidget.h"
#include "payprocessdlg.h"
#include "photomanager.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"
#include "warnanswerer.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

namespace {

// Fills the pictures the service hands out, so the stamp test can tell bare picture from stamp.
const QColor kQuotationGreen(30, 160, 60);

// Each channel may be off by less than 40, which allows for soft edges yet keeps the colours used
// here apart: the red stamp (224, 32, 32) and the green (30, 160, 60) already differ by 194 in
// red.
bool nearColour(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

// Counts page objects in the raw bytes of the file, which works as long as they stand there
// uncompressed. The character after "/Page" is part of each pattern so that the page tree's "/Type
// /Pages" is not counted. Gives -1 when the file cannot be opened, which no expected page count
// equals.
int pdfPages(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
           + bytes.count("/Type /Page ");
}

} // namespace

// The factory's order detail: the detail load with its sub-order panels and
// quotation pictures, money, payments, dates, the quotation withdrawal and
// the export and print of the page, against the fake maker service.
class TestFactoryOrderDetailDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void detailFillsPanelsAndMoneyFlows();
    void stamps_data();
    void stamps();
    void updateMarkClearedOnlyOnYes_data();
    void updateMarkClearedOnlyOnYes();
    void lateDetailOfAnotherGroupFillsNothing();
    void paymentAndShippingDay();
    void groupTotalKeepsItsCents_data();
    void groupTotalKeepsItsCents();
    void paymentWindowFollowsTheGroup();
    void amountsThatAreNoAmountShowNone_data();
    void amountsThatAreNoAmountShowNone();
    void moneyLinesFollowTheGroup();
    void refusedDateChangesNothing();
    void quotationSentAndWithdrawn();
    void exportLeavesOutTheButtons();
    void printsOneBandPerPage_data();
    void printsOneBandPerPage();

private:
    static void fillGroup(FactoryOrderGroup &group, const QString &serverStatus);
    QByteArray detailReply(const QString &tag) const;

    FakeMakerService m_service;
    QList<QUrl> m_opened;
};

void TestFactoryOrderDetailDlg::initTestCase()
{
    // Static, because only a bare pointer to these bytes is handed over and they must outlive this
    // function.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("detail1"));
    // Both named connections are led to the fake service under different paths, so order commands
    // and the rest of the interface stay apart. This has to happen before a dialog sends its first
    // request.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VNetwork::getInstance(QStringLiteral("defalut"))->setServerUrl(m_service.url(QStringLiteral("/api/index.php?")));
    FactoryDetailFixture::open(QStringLiteral("factorydetail"));
    // Takes the place of the real opener: a folder to be opened is only noted and reported as
    // opened, so no file manager comes up during the run.
    FolderOpener::setOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

void TestFactoryOrderDetailDlg::cleanupTestCase()
{
    // The opener set in initTestCase captures this object, so it is replaced by an empty one
    // before the object goes away.
    FolderOpener::setOpener(FolderOpener::Opener());
}

// Restores the common start before each test, so a user type or reply left by one test does not
// reach the next. The replies set here are defaults: a test can set its own for the same command
// afterwards, as updateMarkClearedOnlyOnYes does.
void TestFactoryOrderDetailDlg::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    VSetting().setValue(QStringLiteral("user_type"), 0);
    // Answers picture requests under this path with one 600 x 300 green picture, whatever the file
    // name.
    m_service.onPath(QStringLiteral("/api/p/"), FakeMakerService::text(VomixTest::encodedPicture(600, 300, kQuotationGreen)));
    m_service.onCommand(QStringLiteral("set_group_update"), FakeMakerService::yes());
}

// Group 41 with 1000 to pay, nothing paid and no update mark. The amounts go in without decimals,
// but a group that was read and shown holds them as 1000.0 and 0.0, which is what tests compare
// for an untouched record. Fields set by a test must be set after this call.
void TestFactoryOrderDetailDlg::fillGroup(FactoryOrderGroup &group, const QString &serverStatus)
{
    group.read({ { "id", "41" }, { "group_code", "NL-1" }, { "create_time", "2017-05-23 14:20:05" },
                 { "status", serverStatus }, { "money", "1000" }, { "pay_money", "0" },
                 { "buyer_addr", QStringLiteral("河畔路3号") }, { "finance_pass", "0" }, { "update_type", "0" } });
}

// The tag goes into both picture names: "flow" gives p/flow-a.png and p/flow-b.png. Each test uses
// its own, so a picture cached by an earlier test is not taken for a fresh one. Sub-order 5 brings
// a stored money line, while sub-order 6 brings only width, height and colour to work its lines
// out from.
QByteArray TestFactoryOrderDetailDlg::detailReply(const QString &tag) const
{
    // two sub-orders: one with stored money lines, one to be worked out
    return QStringLiteral(R"({"orders":[{"id":"5","group_id":"41","order_code":"S-1","photo_id":"7","money_final":"250"},
        {"id":"6","group_id":"41","order_code":"S-2","photo_id":"7","money_final":"750"}],
        "attrs":{"6":[{"label":"宽","value":"1200"},{"label":"高","value":"2000"},{"label":"颜色","value":"白色"}]},
        "moneys":{"5":[{"name":"安装","price":"50","count":"5","discount":"10","money":"250"}]},
        "price_photos":[{"id":"1","file_url":"p/%1-a.png"},{"id":"2","file_url":"p/%1-b.png"}]})")
        .arg(tag)
        .toUtf8();
}

// Follows one group from the load to a saved change of its money lines. The first panel shows the
// line stored on the server; the second works out two lines, has one discounted and saves them,
// and the new total must reach the request, the group record and the label alike.
void TestFactoryOrderDetailDlg::detailFillsPanelsAndMoneyFlows()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json(detailReply("flow")));
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已定货"));
    FactoryOrderDetailDlg dialog;
    QSignalSpy updated(&dialog, &FactoryOrderDetailDlg::setUpdateOrderGroup);
    dialog.setOrderGroup(&group);
    dialog.show();
    // The load is answered through the event loop, so the panels are waited for; the checks after
    // it rely on the whole answer having been taken in.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.panels().size(), 2, 15000);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_factory_order")).queryValue(QStringLiteral("gid")),
             QStringLiteral("41"));
    QCOMPARE(dialog.subOrders().at(1)->attrs.size(), 3);
    QCOMPARE(dialog.subOrders().at(0)->moneys.size(), 1);
    QCOMPARE(group.price_photos.size(), 2);
    QCOMPARE(dialog.findChild<Button *>("lblMoney")->text(), QStringLiteral("￥1000.0"));
    // a new order shows the send button, not the quotation
    QVERIFY(dialog.findChild<Button *>("btnShowRecallWidget")->isVisible());
    QVERIFY(!dialog.findChild<QWidget *>("widget_price")->isVisible());
    QVERIFY(!dialog.findChild<Button *>("btnBackPrice")->isVisible());

    FactoryOrderDetailModel *first = dialog.panels().at(0);
    QTest::mouseClick(first->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    auto *table = first->moneyWidget()->findChild<QTableWidget *>("twMoney");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("安装"));
    QTest::mouseClick(first->moneyWidget()->findChild<Button *>("btnCancel"), Qt::LeftButton);

    // the second panel's lines come from the formulas, at the full price
    FactoryOrderDetailModel *second = dialog.panels().at(1);
    QTest::mouseClick(second->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    OrderMoneyDetailWidget *money = second->moneyWidget();
    table = money->findChild<QTableWidget *>("twMoney");
    QCOMPARE(table->rowCount(), 2);
    // Column 3 is the discount in tenths, so 10 is the full price, and column 4 is the line's
    // money.
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("10"));
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("120"));
    // Changing the cell recalculates the line at once: 120 x 5 / 10 = 60.0.
    table->item(1, 3)->setText(QStringLiteral("5"));
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("60.0"));
    QTest::mouseClick(money->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 15000);
    const FakeMakerService::Request sent = m_service.lastRequest(QStringLiteral("update_client_order_money"));
    QCOMPARE(sent.queryValue(QStringLiteral("order_id")), QStringLiteral("6"));
    QCOMPARE(sent.queryValue(QStringLiteral("group_id")), QStringLiteral("41"));
    bool parsedOk = false;
    // The lines travel as one list in the form data, with the row number as priority, so their
    // order survives the trip.
    const QVariantList sentLines = parse(sent.formValue(QStringLiteral("data")), parsedOk).toList();
    QVERIFY(parsedOk);
    QCOMPARE(sentLines.size(), 2);
    QCOMPARE(sentLines.at(0).toMap().value("priority").toString(), QStringLiteral("0"));
    QCOMPARE(sentLines.at(1).toMap().value("priority").toString(), QStringLiteral("1"));
    QCOMPARE(sentLines.at(1).toMap().value("discount").toString(), QStringLiteral("5"));
    // worked-out lines had no opening total: the group grows by 828
    QCOMPARE(group.money, QStringLiteral("1828"));
    QCOMPARE(group.left_money, QStringLiteral("1828.0"));
    QCOMPARE(dialog.findChild<Button *>("lblMoney")->text(), QStringLiteral("￥1828.0"));
    QCOMPARE(dialog.subOrders().at(1)->moneys.size(), 2);

    // closing worked-out lines without saving saves them
    QTest::mouseClick(dialog.panels().at(0)->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    // Still the one save from above: opening the stored line of the first panel sends nothing.
    QCOMPARE(m_service.requestCount(QStringLiteral("update_client_order_money")), 1);
}

void TestFactoryOrderDetailDlg::stamps_data()
{
    QTest::addColumn<QString>("serverStatus");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("receipt");
    // An arrived order carries both stamps, a signed or shipped one just the confirmation, and one
    // not yet signed neither.
    QTest::newRow("arrived") << QStringLiteral("已到货") << true << true;
    QTest::newRow("signed") << QStringLiteral("已确认") << true << false;
    QTest::newRow("shipped") << QStringLiteral("已发货") << true << false;
    QTest::newRow("unsigned") << QStringLiteral("已回传") << false << false;
}

// Reads single pixels of the loaded pictures: one where the red confirmation stamp lies, one where
// the blue receipt stamp lies and one in the lower right corner, which must stay green. The dialog
// is not shown, since setOrderGroup alone loads and stamps the pictures.
void TestFactoryOrderDetailDlg::stamps()
{
    QFETCH(QString, serverStatus);
    QFETCH(bool, confirm);
    QFETCH(bool, receipt);
    m_service.onCommand(QStringLiteral("load_factory_order"),
                        FakeMakerService::json(detailReply(QStringLiteral("stamp-%1").arg(QTest::currentDataTag()))));
    FactoryOrderGroup group;
    fillGroup(group, serverStatus);
    FactoryOrderDetailDlg dialog;
    dialog.setOrderGroup(&group);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.pictureLabels().size(), 2, 15000);
    for (QLabel *label : dialog.pictureLabels()) {
        const QImage picture = label->pixmap()->toImage();
        QCOMPARE(picture.size(), QSize(600, 300));
        // Compared with the expected flag and not just verified, so a stamp that should not be
        // there fails the test as well as a missing one.
        QCOMPARE(nearColour(picture.pixelColor(30, 95), QColor(0xe0, 0x20, 0x20)), confirm);
        QCOMPARE(nearColour(picture.pixelColor(310, 95), QColor(0x20, 0x40, 0xe0)), receipt);
        QVERIFY(nearColour(picture.pixelColor(580, 280), kQuotationGreen));
    }
}

void TestFactoryOrderDetailDlg::updateMarkClearedOnlyOnYes_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("markAfter");
    // Only the exact answer "yes" clears the mark; a refusal and an empty answer both leave it at
    // 1.
    QTest::newRow("yes") << QByteArray("yes") << "0";
    QTest::newRow("refused") << QByteArray("no") << "1";
    QTest::newRow("no answer") << QByteArray() << "1";
}

void TestFactoryOrderDetailDlg::updateMarkClearedOnlyOnYes()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, markAfter);
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    m_service.onCommand(QStringLiteral("set_group_update"), FakeMakerService::text(reply));
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已定货"));
    // Set after fillGroup, which reads in 0. The mark makes setOrderGroup tell the service that
    // the update was seen.
    group.update_type = QStringLiteral("1");
    FactoryOrderDetailDlg dialog;
    dialog.setOrderGroup(&group);
    // Checked with no wait in between, so setOrderGroup must send the request and deal with its
    // answer before it returns.
    QCOMPARE(m_service.requestCount(QStringLiteral("set_group_update")), 1);
    const FakeMakerService::Request sent = m_service.lastRequest(QStringLiteral("set_group_update"));
    QCOMPARE(sent.queryValue(QStringLiteral("gid")), QStringLiteral("41"));
    QCOMPARE(sent.queryValue(QStringLiteral("type")), QStringLiteral("1"));
    QCOMPARE(group.update_type, markAfter);
}

// The answer for group 41 is held back until the dialog shows group 42, and then let go. It may
// neither build panels in the dialog nor write pictures into the first group's record.
void TestFactoryOrderDetailDlg::lateDetailOfAnotherGroupFillsNothing()
{
    FakeMakerService::Reply held = FakeMakerService::json(detailReply("late"));
    held.held = true;
    m_service.onCommand(QStringLiteral("load_factory_order"), held);
    FactoryOrderGroup first;
    fillGroup(first, QStringLiteral("已定货"));
    FactoryOrderGroup second;
    fillGroup(second, QStringLiteral("已定货"));
    second.id = QStringLiteral("42");
    FactoryOrderDetailDlg dialog;
    dialog.setOrderGroup(&first);
    // The first request must have reached the service before the reply is exchanged below;
    // otherwise it would get the empty answer and nothing would be late.
    QVERIFY(m_service.waitForHeld(1));
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{\"orders\":[]}"));
    dialog.setOrderGroup(&second);
    QVERIFY(m_service.waitForRequests(2));
    m_service.releaseAll();
    // a marker request after the late answer
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QTRY_COMPARE(m_service.openRequests(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(dialog.panels().size(), 0);
    QVERIFY(first.price_photos.isEmpty());
}

// Books a payment, then sets the delivery day, then the finish day. An accepted change must show
// in the request, the record and the label; the payment and the delivery day are also counted as
// one setUpdateOrderGroup each.
void TestFactoryOrderDetailDlg::paymentAndShippingDay()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    m_service.onCommand(QStringLiteral("update_pay_factory"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("update_date_factory"), FakeMakerService::yes());
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已确认"));
    FactoryOrderDetailDlg dialog;
    QSignalSpy updated(&dialog, &FactoryOrderDetailDlg::setUpdateOrderGroup);
    dialog.setOrderGroup(&group);
    dialog.show();

    QTest::mouseClick(dialog.findChild<Button *>("lblPayMoney"), Qt::LeftButton);
    auto *pay = dialog.findChild<QWidget *>("PayProcessDlg");
    QVERIFY(pay && pay->isVisible());
    QTest::keyClicks(pay->findChild<QLineEdit *>("leCurrentPay"), QStringLiteral("500"));
    QTest::mouseClick(pay->findChild<Button *>("btnOk"), Qt::LeftButton);
    QCOMPARE(m_service.requestCount(QStringLiteral("update_pay_factory")), 1);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(dialog.findChild<Button *>("lblPayMoney")->text(), QStringLiteral("￥500.0"));
    QCOMPARE(group.pay_money, QStringLiteral("500"));
    // What is left is worked out again after the payment: 1000 - 500 = 500.0.
    QCOMPARE(group.left_money, QStringLiteral("500.0"));

    QTest::mouseClick(dialog.findChild<Button *>("lblDeliveryTime"), Qt::LeftButton);
    auto *picker = dialog.findChild<ChooseDateWidget *>();
    QVERIFY(picker && picker->isVisible());
    // Emitting the picker's signal stands for a click on that day. The day is sent and stored with
    // midnight as its time, while the label shows the short form 17-06-01.
    emit picker->clicked(QDate(2017, 6, 1));
    const FakeMakerService::Request sent = m_service.lastRequest(QStringLiteral("update_date_factory"));
    QCOMPARE(sent.queryValue(QStringLiteral("column")), QStringLiteral("delivery_time"));
    QCOMPARE(sent.queryValue(QStringLiteral("value")), QStringLiteral("2017-06-01 00:00:00"));
    QCOMPARE(sent.queryValue(QStringLiteral("gid")), QStringLiteral("41"));
    QCOMPARE(dialog.findChild<Button *>("lblDeliveryTime")->text(), QStringLiteral("17-06-01"));
    QCOMPARE(group.delivery_time, QStringLiteral("2017-06-01 00:00:00"));
    QCOMPARE(updated.count(), 2);

    // Uses the same command as the delivery day; the column name alone tells the service which
    // date is meant.
    dialog.doChangeFinish(QDate(2017, 6, 9));
    QCOMPARE(m_service.lastRequest(QStringLiteral("update_date_factory")).queryValue(QStringLiteral("column")),
             QStringLiteral("finish_time"));
    QCOMPARE(group.finish_time, QStringLiteral("2017-06-09 00:00:00"));
    QCOMPARE(dialog.findChild<Button *>("lblFinishTime")->text(), QStringLiteral("17-06-09"));
}

void TestFactoryOrderDetailDlg::groupTotalKeepsItsCents_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("shown");
    QTest::newRow("past a million gets 200") << "1234567.8" << "0" << "200" << "1234767.8" << "￥1234767.8";
    QTest::newRow("cents added") << "12345.65" << "0" << "0.5" << "12346.15" << "￥12346.2";
    QTest::newRow("lines saved unchanged") << "123456.7" << "123456.7" << "123456.7" << "123456.7" << "￥123456.7";
    QTest::newRow("ten million and a cent") << "10000000" << "0" << "0.01" << "10000000.01" << "￥10000000.0";
    QTest::newRow("lines lowered below zero") << "0.01" << "100.05" << "0" << "-100.04" << "￥-100.0";
    // a sum that is none stays none; lines opened with no total add theirs
    QTest::newRow("sum none") << "" << "0" << "200" << "" << "";
    // An empty opening total counts as 0, so the whole current total is added: 100 + 200 = 300.
    QTest::newRow("lines opened without a total") << "100" << "" << "200" << "300" << "￥300.0";
}

void TestFactoryOrderDetailDlg::groupTotalKeepsItsCents()
{
    QFETCH(QString, money);
    QFETCH(QString, opening);
    QFETCH(QString, current);
    QFETCH(QString, kept);
    QFETCH(QString, shown);
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已定货"));
    // Put straight into the record after fillGroup, so the amount under test does not pass through
    // read.
    group.money = money;
    FactoryOrderDetailDlg dialog;
    QSignalSpy updated(&dialog, &FactoryOrderDetailDlg::setUpdateOrderGroup);
    dialog.setOrderGroup(&group);
    // what a panel reports after its money lines were saved
    dialog.doUpdateMoney(opening, current);
    QCOMPARE(group.money, kept);
    QCOMPARE(dialog.findChild<Button *>("lblMoney")->text(), shown);
    // Announced once in each row, also where the total stays empty or unchanged.
    QCOMPARE(updated.count(), 1);
}

// The payment window and the two date pickers belong to the group they were opened for. They must
// close when another group comes up, and a payment reported for the old group must not be booked
// on the new one.
void TestFactoryOrderDetailDlg::paymentWindowFollowsTheGroup()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    m_service.onCommand(QStringLiteral("update_pay_factory"), FakeMakerService::yes());
    FactoryOrderGroup first;
    fillGroup(first, QStringLiteral("已确认"));
    FactoryOrderGroup second;
    fillGroup(second, QStringLiteral("已确认"));
    second.id = QStringLiteral("42");
    FactoryOrderDetailDlg dialog;
    dialog.setOrderGroup(&first);
    dialog.show();
    QTest::mouseClick(dialog.findChild<Button *>("lblPayMoney"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<Button *>("lblDeliveryTime"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<Button *>("lblFinishTime"), Qt::LeftButton);
    auto *pay = dialog.findChild<PayProcessDlg *>();
    QVERIFY(pay && pay->isVisible());
    const auto pickers = dialog.findChildren<ChooseDateWidget *>();
    // One picker for the delivery day and one for the finish day; both have to be open here, or
    // their closing below would prove nothing.
    QCOMPARE(pickers.size(), 2);

    // another group opened in the same detail: nothing is left open for the first
    dialog.setOrderGroup(&second);
    QVERIFY(!pay->isVisible());
    for (ChooseDateWidget *picker : pickers)
        QVERIFY(!picker->isVisible());

    // an answer for the first group never lands on the second
    emit pay->sChange(QStringLiteral("50.0%"), QStringLiteral("500"), 41);
    QCOMPARE(second.pay_money, QStringLiteral("0.0"));
    QCOMPARE(dialog.findChild<Button *>("lblPayMoney")->text(), QStringLiteral("￥0.0"));

    // opened again, the window books on the group shown
    QTest::mouseClick(dialog.findChild<Button *>("lblPayMoney"), Qt::LeftButton);
    QVERIFY(pay->isVisible());
    QTest::keyClicks(pay->findChild<QLineEdit *>("leCurrentPay"), QStringLiteral("99.95"));
    QTest::mouseClick(pay->findChild<Button *>("btnOk"), Qt::LeftButton);
    QCOMPARE(m_service.lastRequest(QStringLiteral("update_pay_factory")).queryValue(QStringLiteral("gid")),
             QStringLiteral("42"));
    QCOMPARE(second.pay_money, QStringLiteral("99.95"));
    QCOMPARE(first.pay_money, QStringLiteral("0.0"));
    QCOMPARE(dialog.findChild<Button *>("lblPayMoney")->text(), QStringLiteral("￥100.0"));
}

// A group's sum or payment that is no amount shows none, and no payment is
// worked out from it.
void TestFactoryOrderDetailDlg::amountsThatAreNoAmountShowNone_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("paidShown");
    // Text that merely begins with digits is no amount either: it must not be read as 1 or 1200.
    // The payment is judged on its own and still shows 0.0.
    QTest::newRow("sum 1,200元") << QStringLiteral("1,200元") << "0" << "" << "￥0.0";
    QTest::newRow("sum abc") << "abc"
                             << "0"
                             << ""
                             << "￥0.0";
    QTest::newRow("paid abc") << "1000"
                              << "abc"
                              << "￥1000.0"
                              << "";
    QTest::newRow("amounts") << "1000"
                             << "250"
                             << "￥1000.0"
                             << "￥250.0";
}

void TestFactoryOrderDetailDlg::amountsThatAreNoAmountShowNone()
{
    QFETCH(QString, money);
    QFETCH(QString, paid);
    QFETCH(QString, sum);
    QFETCH(QString, paidShown);
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    FactoryOrderGroup group;
    // Read in here and not by fillGroup, because the amounts under test have to go through read
    // themselves.
    group.read({ { "id", "41" }, { "status", QStringLiteral("已确认") }, { "money", money }, { "pay_money", paid },
                 { "finance_pass", "0" }, { "update_type", "0" } });
    FactoryOrderDetailDlg dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    QCOMPARE(dialog.findChild<Button *>("lblMoney")->text(), sum);
    QCOMPARE(dialog.findChild<Button *>("lblPayMoney")->text(), paidShown);
    // Must exist before the click, since the warning comes up and is answered within it.
    WarnAnswerer warns;
    QTest::mouseClick(dialog.findChild<Button *>("lblPayMoney"), Qt::LeftButton);
    auto *pay = dialog.findChild<PayProcessDlg *>();
    // Only when both labels show an amount may the payment window open, and then without a
    // warning.
    if (!sum.isEmpty() && !paidShown.isEmpty()) {
        QVERIFY(pay && pay->isVisible());
        QVERIFY(warns.messages.isEmpty());
        return;
    }
    // The window must not even have been created, so it cannot be found among the dialog's
    // children.
    QVERIFY(!pay);
    QCOMPARE(warns.messages, QStringList { QStringLiteral("订单的金额不是数目，不能收款") });
}

// A sub-order's money lines belong to the group they were opened for: the
// window goes when another group comes up, and lines of the first group saved
// after that never change the total of the second.
void TestFactoryOrderDetailDlg::moneyLinesFollowTheGroup()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json(detailReply("first")));
    // The save is held so that the group can be changed between the request and its answer.
    FakeMakerService::Reply heldSave = FakeMakerService::yes();
    heldSave.held = true;
    m_service.onCommand(QStringLiteral("update_client_order_money"), heldSave);
    FactoryOrderGroup first;
    fillGroup(first, QStringLiteral("新订单"));
    FactoryOrderGroup second;
    fillGroup(second, QStringLiteral("新订单"));
    second.id = QStringLiteral("42");
    second.money = QStringLiteral("500");
    FactoryOrderDetailDlg dialog;
    QSignalSpy updated(&dialog, &FactoryOrderDetailDlg::setUpdateOrderGroup);
    dialog.setOrderGroup(&first);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.panels().size(), 2, 15000);

    // the first group's worked-out lines are saved; the answer is on its way
    FactoryOrderDetailModel *firstPanel = dialog.panels().at(1);
    QTest::mouseClick(firstPanel->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    OrderMoneyDetailWidget *money = firstPanel->moneyWidget();
    QVERIFY(money && money->isVisible());
    QTest::mouseClick(money->findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    QCOMPARE(m_service.heldRequests().first().queryValue(QStringLiteral("group_id")), QStringLiteral("41"));

    // the second group comes up; its sub-orders are still on their way, so
    // the first group's panels are still there
    FakeMakerService::Reply heldLoad = FakeMakerService::json(
        detailReply("second").replace("\"group_id\":\"41\"", "\"group_id\":\"42\""));
    // Both sub-orders in this answer carry group_id 42, so their lines belong to the second group.
    // Holding it keeps the first group's panels in the dialog for the steps in between.
    heldLoad.held = true;
    m_service.onCommand(QStringLiteral("load_factory_order"), heldLoad);
    dialog.setOrderGroup(&second);
    // Two answers are held now, the save of group 41 and the load of group 42.
    QVERIFY(m_service.waitForHeld(2));
    QVERIFY(!money->isVisible());
    QCOMPARE(dialog.panels().at(1), firstPanel);

    // the first group's save is answered: the second group's total stays
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("cmd=update_client_order_money"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(second.money, QStringLiteral("500"));
    QCOMPARE(dialog.findChild<Button *>("lblMoney")->text(), QStringLiteral("￥500.0"));
    QCOMPARE(updated.count(), 0);
    QVERIFY(!money->isVisible());

    // the first group's panel opened again and saved under the second group: still nothing on the second
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    // The panel is still in the dialog, so its lines can still be opened and saved. That save goes
    // out as a second request, but it must not change the total shown, which is that of group 42.
    QTest::mouseClick(firstPanel->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    QVERIFY(money->isVisible());
    QTest::mouseClick(money->findChild<Button *>("btnSave"), Qt::LeftButton);
    // Waits until the client has handled the answer and not just until the service has seen the
    // request; the total could otherwise be checked before a wrong change is made.
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance(QStringLiteral("order")),
                                                  QStringLiteral("update_client_order_money")));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_client_order_money")), 2);
    QCOMPARE(second.money, QStringLiteral("500"));
    QCOMPARE(dialog.findChild<Button *>("lblMoney")->text(), QStringLiteral("￥500.0"));
    QCOMPARE(updated.count(), 0);

    // the second group's own sub-orders: their saved lines do count
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("cmd=load_factory_order"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    // From here on firstPanel and money may point to deleted widgets. The pointer is only
    // compared, and neither may be used again.
    QTRY_VERIFY(!dialog.panels().contains(firstPanel));
    QCOMPARE(dialog.panels().size(), 2);
    FactoryOrderDetailModel *secondPanel = dialog.panels().at(1);
    QTest::mouseClick(secondPanel->findChild<Button *>("btnReadMoney"), Qt::LeftButton);
    QTest::mouseClick(secondPanel->moneyWidget()->findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE(updated.count(), 1);
    QCOMPARE(m_service.lastRequest(QStringLiteral("update_client_order_money")).queryValue(QStringLiteral("group_id")),
             QStringLiteral("42"));
    // The same worked-out lines at full price, 768 + 120 = 888, are added to the 500 of the second
    // group: 500 + 888 = 1388.
    QCOMPARE(second.money, QStringLiteral("1388"));
    QCOMPARE(dialog.findChild<Button *>("lblMoney")->text(), QStringLiteral("￥1388.0"));
    // the first group's record was never touched from here
    QCOMPARE(first.money, QStringLiteral("1000.0"));
}

// An answer other than yes is shown to the user word for word. The record and the label keep the
// old day, and no update is announced.
void TestFactoryOrderDetailDlg::refusedDateChangesNothing()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    m_service.onCommand(QStringLiteral("update_date_factory"), FakeMakerService::text("locked"));
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已确认"));
    group.delivery_time = QStringLiteral("2017-05-30 00:00:00");
    FactoryOrderDetailDlg dialog;
    QSignalSpy updated(&dialog, &FactoryOrderDetailDlg::setUpdateOrderGroup);
    dialog.setOrderGroup(&group);
    dialog.show();
    WarnAnswerer warns;
    dialog.doChangeDelivery(QDate(2017, 6, 1));
    QCOMPARE(warns.messages, QStringList { QStringLiteral("locked") });
    QCOMPARE(group.delivery_time, QStringLiteral("2017-05-30 00:00:00"));
    QCOMPARE(dialog.findChild<Button *>("lblDeliveryTime")->text(), QStringLiteral("17-05-30"));
    QCOMPARE(updated.count(), 0);
}

// Takes a group through a quotation offered, a withdrawal refused and a withdrawal accepted, and
// then looks at what closing reports. Status, visible buttons and pictures must change together at
// each step and stay together when the service refuses.
void TestFactoryOrderDetailDlg::quotationSentAndWithdrawn()
{
    FakeMakerService::Reply detail = FakeMakerService::json("{}");
    // Held so the test knows when this answer has been dealt with. It brings no pictures, and the
    // picture count further down must not depend on when it lands.
    detail.held = true;
    m_service.onCommand(QStringLiteral("load_factory_order"), detail);
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已定货"));
    FactoryOrderDetailDlg dialog;
    QSignalSpy status(&dialog, &FactoryOrderDetailDlg::sStatusChange);
    dialog.setOrderGroup(&group);
    dialog.show();
    // the detail's answer is handled before the quotation arrives
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_factory_order"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    // The reply set before is a held one and would also catch later loads, such as that of the
    // second dialog below.
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));

    QPixmap picture(40, 30);
    picture.fill(kQuotationGreen);
    // The picture is laid into the cache under the path of its address, so it can be shown without
    // being fetched. Its size of 40 x 30 proves where it came from, as the service would have sent
    // 600 x 300. The folder is made first because save does not create it.
    const QString sentFile = PhotoManager::cachePathForUrl(QStringLiteral("p/sent-1.png"));
    QDir().mkpath(QFileInfo(sentFile).path());
    QVERIFY(picture.save(sentFile, "PNG"));
    dialog.offerPriceDone({ QVariantMap { { "file_url", QStringLiteral("p/sent-1.png") } } });
    QCOMPARE(group.status, QStringLiteral("未签字"));
    QVERIFY(dialog.findChild<QWidget *>("widget_price")->isVisible());
    QVERIFY(dialog.findChild<Button *>("btnBackPrice")->isVisible());
    QVERIFY(!dialog.findChild<Button *>("btnShowRecallWidget")->isVisible());
    QCOMPARE(dialog.pictureLabels().size(), 1);
    QCOMPARE(dialog.pictureLabels().first()->pixmap()->size(), QSize(40, 30));

    // refused: everything stays
    m_service.onCommand(QStringLiteral("back_recall_price"), FakeMakerService::text("no"));
    {
        // The block ends this answerer before the accepted withdrawal, so it is there for the
        // refusal alone.
        WarnAnswerer warns;
        QTest::mouseClick(dialog.findChild<Button *>("btnBackPrice"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(warns.messages.size(), 1, 15000);
        QCOMPARE(warns.messages.first(), QStringLiteral("撤回失败:no"));
    }
    QCOMPARE(group.status, QStringLiteral("未签字"));
    QCOMPARE(dialog.pictureLabels().size(), 1);

    m_service.onCommand(QStringLiteral("back_recall_price"), FakeMakerService::yes());
    QTest::mouseClick(dialog.findChild<Button *>("btnBackPrice"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(group.status, QStringLiteral("新订单"), 15000);
    bool parsedOk = false;
    const QVariantMap withdrawn =
        parse(m_service.lastRequest(QStringLiteral("back_recall_price")).formValue(QStringLiteral("data")), parsedOk).toMap();
    QVERIFY(parsedOk);
    // The whole map is compared, so the request may carry the group id and nothing else.
    QCOMPARE(withdrawn, (QVariantMap { { QStringLiteral("group_id"), QStringLiteral("41") } }));
    QVERIFY(dialog.pictureLabels().isEmpty());
    QVERIFY(dialog.findChild<Button *>("btnShowRecallWidget")->isVisible());

    // back where it was opened: closing announces nothing
    QTest::mouseClick(dialog.findChild<Button *>("btnBack"), Qt::LeftButton);
    QCOMPARE(status.count(), 0);

    // The counterpart: the group opens at 新订单, an offer moves it to 未签字 and it is left there, so
    // closing reports once, with the opening status first and the last one second. An offer
    // without pictures changes the status too.
    FactoryOrderDetailDlg again;
    QSignalSpy changed(&again, &FactoryOrderDetailDlg::sStatusChange);
    again.setOrderGroup(&group);
    again.offerPriceDone({});
    again.doCloseDlg();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first(), (QVariantList { QStringLiteral("新订单"), QStringLiteral("未签字") }));
}

// Exports the page with a click and checks the result three ways: one more file in the folder, a
// file that can be read back as a picture, and the grabbed picture kept by the dialog.
void TestFactoryOrderDetailDlg::exportLeavesOutTheButtons()
{
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json(detailReply("export")));
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已确认"));
    FactoryOrderDetailDlg dialog;
    dialog.setOrderGroup(&group);
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.panels().size(), 2, 15000);
    const int before = QDir(OrderDocumentOutput::exportFolder()).entryList(QDir::Files).size();
    QTest::mouseClick(dialog.findChild<Button *>("btnExport"), Qt::LeftButton);
    const QStringList files = QDir(OrderDocumentOutput::exportFolder()).entryList({ "*.jpg" }, QDir::Files);
    QCOMPARE(files.size(), before + 1);
    // The export must stay inside the test's own data folder and not write among the user's files.
    QVERIFY(OrderDocumentOutput::exportFolder().startsWith(VomixTest::TestEnvironment::dataDir()));
    QVERIFY(!dialog.lastGrab().isNull());
    auto *area = dialog.findChild<QWidget *>("widget_export");
    auto *row = dialog.findChild<QWidget *>("widget_btn");
    // The button row is on screen again once the export is over.
    QVERIFY(row->isVisible());
    const QString written = QDir(OrderDocumentOutput::exportFolder()).filePath(files.last());
    QVERIFY(!QImage(written, "JPG").isNull());
    QCOMPARE(dialog.lastGrab().width(), area->width());
}

// The page is cut into bands of 1024 pixels, one to a sheet: 2500 gives 1024 + 1024 + 452 and so 3
// pages, while 2048 fills exactly 2 and must not add an empty third.
void TestFactoryOrderDetailDlg::printsOneBandPerPage_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("pages");
    QTest::newRow("2500") << 2500 << 3;
    QTest::newRow("2048") << 2048 << 2;
}

void TestFactoryOrderDetailDlg::printsOneBandPerPage()
{
    QFETCH(int, height);
    QFETCH(int, pages);
    m_service.onCommand(QStringLiteral("load_factory_order"), FakeMakerService::json("{}"));
    FactoryOrderGroup group;
    fillGroup(group, QStringLiteral("已确认"));
    FactoryOrderDetailDlg dialog;
    dialog.setOrderGroup(&group);
    auto *contents = dialog.findChild<QWidget *>("scrollAreaWidgetContents");
    // A fixed height keeps the layout from resizing the contents, on which the page count depends.
    contents->setFixedHeight(height);
    dialog.show();
    QTRY_COMPARE(contents->height(), height);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("detail.pdf"));
    DialogAnswerer answerer;
    bool rowHidden = false;
    // Runs while the print dialog is open, inside the click below, so the captured references are
    // still valid. It notes whether the button row is hidden at that moment and turns the output
    // into a PDF file, so no printer is needed. A failing QVERIFY leaves just this lambda, not the
    // test.
    answerer.answerNext([pdf, &dialog, &rowHidden](QWidget *shown) {
        rowHidden = !dialog.findChild<QWidget *>("widget_btn")->isVisible();
        auto *print = qobject_cast<QPrintDialog *>(shown);
        QVERIFY(print);
        print->printer()->setOutputFormat(QPrinter::PdfFormat);
        print->printer()->setOutputFileName(pdf);
        print->done(QDialog::Accepted);
    });
    QTest::mouseClick(dialog.findChild<Button *>("btnPrint"), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(rowHidden);
    // Hidden while printing, the row must be back afterwards.
    QVERIFY(dialog.findChild<QWidget *>("widget_btn")->isVisible());
    QCOMPARE(pdfPages(pdf), pages);
    // The last grab is a full band in both rows, even where 2500 leaves only 452 pixels for it.
    QCOMPARE(dialog.lastGrab().height(), 1024);
}

VOMIX_TEST_MAIN(TestFactoryOrderDetailDlg)
#include "tst_factoryorderdetaildlg.moc"
