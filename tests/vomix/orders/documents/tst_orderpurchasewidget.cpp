/*
 * Exercises the purchase page from its header and product cells to sending, renaming and
 * exporting. Product labels come from an order_format table filled once in initTestCase(), user
 * data and the title from settings reset before each test, and server answers from a fake service.
 * Sending and renaming open a dialog and block the click until it is answered, so the answerer or
 * timer that deals with it has to be running before the click. What follows the click can then be
 * checked without waiting.
 */
#include "testmain.h"

#include "button.h"
#include "clientordergroup.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "folderopener.h"
#include "localschema.h"
#include "orderdata.h"
#include "orderpurchasemodel.h"
#include "orderpurchasewidget.h"
#include "renamedlg.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QUrl>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The purchase order: header and title, product cells from the local order
// formats, the send to the factory against the fake maker service.
class TestOrderPurchaseWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sendButtonOnlyBeforeOrdering_data();
    void sendButtonOnlyBeforeOrdering();
    void sendAnswer_data();
    void sendAnswer();
    void secondPressDuringTheSendSendsNothing();
    void groupFreedByItsOwnerIsLeftAlone();
    void renamedTitleSurvivesANewPage_data();
    void renamedTitleSurvivesANewPage();
    void cellsRunSixRowsToAPair();
    void exportTakesTheDocument();

private:
    static QString gridText(QGridLayout *grid, int row, int column);

    // Shared by the tests and emptied in init(), so request counts start from zero.
    FakeMakerService m_service;
};

void TestOrderPurchaseWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("purchase1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    VDataBase::getInstance()->setName(QStringLiteral("purchase"));
    // Creates the tables in the database named above, so it has to run before the statement on
    // order_format is prepared.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.prepare(QStringLiteral("insert into order_format (script_id, label, priority) values (?, ?, ?)")));
    // Seven labels, one more than a column pair holds, so the last one has to start the second
    // pair. The loop index becomes their priority.
    const QStringList labels { "总宽", "总高", "扇数", "开向", "把手", "玻璃", "锁具" };
    for (int i = 0; i < labels.size(); ++i) {
        query.addBindValue(12);
        query.addBindValue(labels.at(i));
        query.addBindValue(i);
        QVERIFY(query.exec());
    }
    // a format of another product, and one whose id would break glued SQL
    query.addBindValue(13);
    query.addBindValue(QStringLiteral("其他"));
    query.addBindValue(0);
    QVERIFY(query.exec());
    // Reports success and opens nothing, so the export test brings up no file manager.
    FolderOpener::setOpener([](const QUrl &) { return true; });
}

void TestOrderPurchaseWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
    VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("东店"));
    VSetting().setValue(QStringLiteral("telephone"), QStringLiteral("13900000000"));
    VSetting().setValue(QStringLiteral("factory_name"), QStringLiteral("木门厂"));
    // The rename test leaves its title in this setting. Without the removal a later page would
    // start with that one and not with the factory's name.
    VSetting().remove(QStringLiteral("purchase_title"));
}

QString TestOrderPurchaseWidget::gridText(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return label ? label->text() : QStringLiteral("<none>");
}

// The button is hidden for the seven statuses from 已定货 on and shown for anything else, an empty or
// unknown status included.
void TestOrderPurchaseWidget::sendButtonOnlyBeforeOrdering_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("shown");
    QTest::newRow("未量尺寸") << "未量尺寸" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("other") << "草稿" << true;
    QTest::newRow("已定货") << "已定货" << false;
    QTest::newRow("已回传") << "已回传" << false;
    QTest::newRow("已确认") << "已确认" << false;
    QTest::newRow("已开始生产") << "已开始生产" << false;
    QTest::newRow("已发货") << "已发货" << false;
    QTest::newRow("已到货") << "已到货" << false;
    QTest::newRow("已安装") << "已安装" << false;
}

void TestOrderPurchaseWidget::sendButtonOnlyBeforeOrdering()
{
    QFETCH(QString, status);
    QFETCH(bool, shown);
    ClientOrderGroup group;
    group.status = status;
    group.address = QStringLiteral("东街1号");
    group.contractNo = QStringLiteral("HT-9");
    OrderPurchaseWidget page;
    page.setOrderGroup(&group);
    page.show();
    auto *send = page.findChild<Button *>(QStringLiteral("btnSend"));
    QCOMPARE(send->text(), QStringLiteral("发送给厂家"));
    QCOMPARE(send->isVisible(), shown);
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("lblName"))->text(), QStringLiteral("东店"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("lblTelephone"))->text(), QStringLiteral("13900000000"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("lblAddress"))->text(), QStringLiteral("东街1号"));
    QCOMPARE(page.findChild<QLabel *>(QStringLiteral("lblContract"))->text(), QStringLiteral("HT-9"));
}

void TestOrderPurchaseWidget::sendAnswer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("yes") << QByteArray("yes") << "发送成功！";
    QTest::newRow("no") << QByteArray("no") << "发送失败：no";
}

// Runs the whole send with an accepting and a refusing answer. A "yes" changes the caller's group,
// raises the signal and closes the page; a "no" leaves all three as they were.
void TestOrderPurchaseWidget::sendAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, message);
    const bool sent = answer == "yes";
    m_service.onCommand(QStringLiteral("client_order_count"), FakeMakerService::text("4"));
    m_service.onCommand(QStringLiteral("send_orders"), FakeMakerService::text(answer));
    ClientOrderGroup group;
    group.id = QStringLiteral("31");
    group.status = QStringLiteral("未量尺寸");
    group.isSend = QStringLiteral("0");
    OrderPurchaseWidget page;
    page.setOrderGroup(&group);
    page.show();
    QSignalSpy spy(&page, &OrderPurchaseWidget::sSendOrder);
    // Answers both the question and the result message. The click returns after the second, so the
    // count of 2 can be checked at once.
    WarnAnswerer answerer;
    auto *send = page.findChild<Button *>(QStringLiteral("btnSend"));
    QTest::mouseClick(send, Qt::LeftButton);

    QCOMPARE(answerer.messages.size(), 2);
    QCOMPARE(answerer.messages.at(0), QStringLiteral("是否发送至厂家？"));
    QCOMPARE(answerer.messages.at(1), message);
    const QString code = m_service.lastRequest(QStringLiteral("send_orders")).queryValue(QStringLiteral("group_code"));
    // The code is nickname, date and the next number: the server counts 4 orders, so this one gets
    // 5.
    QCOMPARE(code, QStringLiteral("东店-") + QDate::currentDate().toString(QStringLiteral("yyMMdd")) + QStringLiteral("-5"));
    QCOMPARE(m_service.lastRequest(QStringLiteral("send_orders")).queryValue(QStringLiteral("id")), QStringLiteral("31"));
    QCOMPARE(group.status, sent ? QStringLiteral("已定货") : QStringLiteral("未量尺寸"));
    QCOMPARE(group.isSend, sent ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(spy.count(), sent ? 1 : 0);
    QCOMPARE(page.isVisible(), !sent);
    // Whatever the answer, the button works again and no override cursor is left behind.
    QVERIFY(send->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
}

void TestOrderPurchaseWidget::secondPressDuringTheSendSendsNothing()
{
    m_service.onCommand(QStringLiteral("client_order_count"), FakeMakerService::text("0"));
    // The count is answered at once and only the send itself is held, so the second press falls
    // into the middle of the send.
    FakeMakerService::Reply held = FakeMakerService::text("no");
    held.held = true;
    m_service.onCommand(QStringLiteral("send_orders"), held);
    ClientOrderGroup group;
    group.id = QStringLiteral("31");
    OrderPurchaseWidget page;
    page.setOrderGroup(&group);
    page.show();
    auto *send = page.findChild<Button *>(QStringLiteral("btnSend"));
    // Starts as true, so the check below also fails if the callback never runs.
    bool enabledWhileHeld = true;
    // The first click is still blocked in its send while this runs. The second press and the
    // release therefore have to happen in here; after the click it would be too late.
    m_service.whenHeld(QStringLiteral("send_orders"), this, [&] {
        enabledWhileHeld = send->isEnabled();
        QTest::mouseClick(send, Qt::LeftButton);
        m_service.releaseAll();
    });
    WarnAnswerer answerer;
    QTest::mouseClick(send, Qt::LeftButton);
    QVERIFY(!enabledWhileHeld);
    // Gives a second send time to arrive before the requests are counted.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("send_orders")), 1);
    // One question and one result: the second press did not even ask.
    QCOMPARE(answerer.messages, QStringList({ "是否发送至厂家？", "发送失败：no" }));
}

// The page works on a group it does not own. If that group is deleted while the question is open,
// the page must notice after the answer and send nothing.
void TestOrderPurchaseWidget::groupFreedByItsOwnerIsLeftAlone()
{
    m_service.onCommand(QStringLiteral("client_order_count"), FakeMakerService::text("0"));
    m_service.onCommand(QStringLiteral("send_orders"), FakeMakerService::yes());
    auto *group = new ClientOrderGroup;
    group->id = QStringLiteral("31");
    OrderPurchaseWidget page;
    page.setOrderGroup(group);
    page.show();
    QSignalSpy spy(&page, &OrderPurchaseWidget::sSendOrder);
    // the owner lets the group go while the question is open
    QTimer freeing;
    freeing.setInterval(5);
    // The open question runs its own event loop, in which this timer fires. Finding the WarnDlg
    // under the page shows that the question is up, and setting the pointer to null prevents a
    // second delete.
    connect(&freeing, &QTimer::timeout, this, [&] {
        if (group && page.findChild<WarnDlg *>()) {
            delete group;
            group = nullptr;
        }
    });
    freeing.start();
    WarnAnswerer answerer;
    QTest::mouseClick(page.findChild<Button *>(QStringLiteral("btnSend")), Qt::LeftButton);
    // Shows that the group really went away during the click; otherwise the checks below would
    // prove nothing.
    QVERIFY(!group);
    // Not even the order count was asked for, which comes before the send.
    QCOMPARE(m_service.requestCount(), 0);
    QCOMPARE(spy.count(), 0);
}

void TestOrderPurchaseWidget::renamedTitleSurvivesANewPage_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("renamed") << true;
    QTest::newRow("cancelled") << false;
}

void TestOrderPurchaseWidget::renamedTitleSurvivesANewPage()
{
    QFETCH(bool, accept);
    OrderPurchaseWidget page;
    page.show();
    auto *title = page.findChild<Button *>(QStringLiteral("lblTitle"));
    QCOMPARE(title->text(), QStringLiteral("木门厂采购单"));
    // a RenameDlg given a parent is drawn inside it, out of sight of the
    // modal-window answerer
    QString preset;
    QString label;
    QTimer answering;
    answering.setInterval(10);
    connect(&answering, &QTimer::timeout, this, [&] {
        // Checks every 10 ms until the dialog exists and is visible, because the click that opens
        // it does not return before it is answered.
        auto *rename = page.findChild<RenameDlg *>();
        if (!rename || !rename->isVisible())
            return;
        // Stopped before answering, so the handler can't run a second time on the same dialog.
        answering.stop();
        preset = rename->text();
        label = DialogAnswerer::labelTexts(rename).join(QLatin1Char('|'));
        rename->findChild<QLineEdit *>()->setText(QStringLiteral("东店进货单"));
        if (accept)
            rename->agree();
        else
            rename->disagree();
    });
    answering.start();
    QTest::mouseClick(title, Qt::LeftButton);
    // A stopped timer means that the dialog did appear and was answered.
    QVERIFY(!answering.isActive());
    QCOMPARE(preset, QStringLiteral("木门厂采购单"));
    QVERIFY2(label.contains(QStringLiteral("请输入新的标题：")), qPrintable(label));
    const QString expected = accept ? QStringLiteral("东店进货单") : QStringLiteral("木门厂采购单");
    QCOMPARE(title->text(), expected);
    // After a cancel the setting holds the default title, although init() had removed it.
    QCOMPARE(VSetting().text(QStringLiteral("purchase_title")), expected);
    // A page built from scratch, with nothing but the setting to tell it the title.
    OrderPurchaseWidget next;
    QCOMPARE(next.findChild<Button *>(QStringLiteral("lblTitle"))->text(), expected);
}

// The label at index i goes to row i % 6 of column pair i / 6, with the label on the left and its
// value on the right. 锁具 at index 6 thus lands in row 0, columns 2 and 3.
void TestOrderPurchaseWidget::cellsRunSixRowsToAPair()
{
    OrderData line;
    // Picks the formats stored under script_id 12.
    line.photo_id = QStringLiteral("12");
    line.product_name = QStringLiteral("平开门");
    line.note = QStringLiteral("加急");
    line.width = QStringLiteral("900");
    line.height = QStringLiteral("2100");
    line.count = QStringLiteral("2");
    // Width and height are fields of the line; these values are found by their label, whatever
    // their place in the list.
    line.list1 = { QVariantMap{ { "label", "开向" }, { "value", "左开" } },
                   QVariantMap{ { "label", "锁具" }, { "value", "静音锁" } } };
    OrderData other;
    other.photo_id = QStringLiteral("12' or '1'='1");
    OrderPurchaseWidget page;
    page.setOrders({ &line, &other });
    QCOMPARE(page.cells().size(), 2);
    QGridLayout *grid = page.cells().first()->attributeGrid();
    QCOMPARE(gridText(grid, 0, 0), QStringLiteral("总宽："));
    QCOMPARE(gridText(grid, 0, 1), QStringLiteral("900"));
    QCOMPARE(gridText(grid, 1, 1), QStringLiteral("2100"));
    // no fall-back for the leaf count here
    QCOMPARE(gridText(grid, 2, 0), QStringLiteral("扇数："));
    // The value stays empty even though line.count is 2.
    QCOMPARE(gridText(grid, 2, 1), QString());
    QCOMPARE(gridText(grid, 3, 1), QStringLiteral("左开"));
    QCOMPARE(gridText(grid, 5, 0), QStringLiteral("玻璃："));
    QCOMPARE(gridText(grid, 0, 2), QStringLiteral("锁具："));
    QCOMPARE(gridText(grid, 0, 3), QStringLiteral("静音锁"));
    // The seven labels end one row above, so the format stored for product 13 has not slipped in.
    QCOMPARE(gridText(grid, 1, 2), QStringLiteral("<none>"));
    QCOMPARE(page.cells().first()->findChild<QLabel *>(QStringLiteral("lblPname"))->text(), QStringLiteral("平开门"));
    QCOMPARE(page.cells().first()->findChild<QLabel *>(QStringLiteral("lblNote"))->text(), QStringLiteral("加急"));
    // an id that would widen glued SQL finds no format
    QCOMPARE(page.cells().last()->attributeGrid()->count(), 0);
    // a new list replaces the cells
    page.setOrders({ &other });
    QCOMPARE(page.cells().size(), 1);
    // Looks for the widgets themselves: the old cells must be gone from the document and not
    // merely from the list.
    QCOMPARE(page.document()->findChildren<OrderPurchaseModel *>().size(), 1);
}

void TestOrderPurchaseWidget::exportTakesTheDocument()
{
    ClientOrderGroup group;
    OrderPurchaseWidget page;
    page.setOrderGroup(&group);
    page.resize(1200, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTest::mouseClick(page.findChild<Button *>(QStringLiteral("btnExport")), Qt::LeftButton);
    QImage saved;
    QVERIFY(saved.load(page.lastExport(), "JPEG"));
    // The image has the size of the document and not that of the 1200 by 800 window.
    QCOMPARE(saved.size(), page.document()->size());
    // white page, the title's blue text within the title's rectangle
    const QRect title = page.findChild<Button *>(QStringLiteral("lblTitle"))->geometry();
    // A spot 60 rows below the title, near its right end, where the page is blank. The bound of
    // 225 leaves room for JPEG noise.
    const QColor blank = saved.pixelColor(title.right() - 3, title.bottom() + 60);
    QVERIFY2(blank.red() > 225 && blank.green() > 225 && blank.blue() > 225, qPrintable(blank.name()));
    bool blue = false;
    // Antialiasing and JPEG blur the letters, so one clearly blue pixel is enough, and both loops
    // stop as soon as it is found.
    for (int y = title.top(); y <= title.bottom() && !blue; ++y)
        for (int x = title.left(); x <= title.right() && !blue; ++x) {
            const QColor c = saved.pixelColor(x, y);
            blue = c.blue() > 150 && c.red() < 110 && c.green() < 110;
        }
    QVERIFY(blue);
}

VOMIX_TEST_MAIN(TestOrderPurchaseWidget)
#include "tst_orderpurchasewidget.moc"
