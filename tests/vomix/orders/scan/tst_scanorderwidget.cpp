/*
 * Drives the whole scanned-order screen with real mouse clicks and key presses against a fake
 * service. Creating the screen already sends the load request, so replies must be set up first,
 * and most tests wait for the three fixture rows before they act. From there a click on a cell
 * selects a row, opens the edit form or recalculates a price, depending on the column. The tests
 * check the table, the form, the print sheet and the requests the service received. Held replies
 * fix the order of answers where a late one matters.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "fakemakerservice.h"
#include "orderattrwidget.h"
#include "scanorderadd.h"
#include "scanorderfixture.h"
#include "scanorderview.h"
#include "scanorderwidget.h"
#include "scanprintwidget.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"
#include "xdateedit.h"

#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The scanned-order screen against the fake service: the load of the
// chosen dates, searching, editing, recalculating, deleting and printing.
class TestScanOrderWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void opensWithTodaysOrders();
    void onlyTheNewestLoadFills();
    void searchFollowsTheTyping();
    void editOpensTheFormOnTheSelectedRow();
    void savedFormUpdatesItsOrder();
    void amountClickRecalculatesTheRow();
    void deleteAsksFirst();
    void warningsWithoutARow_data();
    void warningsWithoutARow();
    void printHandsOverTheSelectedOrders();

private:
    // Clicks the middle of a cell as a user would, so the view's own mouse handling and selection
    // take part.
    static void clickCell(ScanOrderView *view, int row, int column);
    // Looks a button up by its object name, so renaming it in the form breaks these tests at run
    // time and not at compile time. An unknown name gives null.
    static Button *button(ScanOrderWidget &screen, const char *name);
    static QStringList names(ScanOrderView *view);

    FakeMakerService m_service;
};

void TestScanOrderWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("scanwidget"));
    VNetwork::getInstance(QStringLiteral("scan_order"))->setServerUrl(m_service.url(QStringLiteral("/scan?")));
    ScanOrderFixture::open(QStringLiteral("scanorderwidget"));
    ScanOrderFixture::insertScript();
    // The edit form builds its inputs from the format stored here, and a later test expects the
    // same five.
    ScanOrderFixture::insertFormat(5);
}

void TestScanOrderWidget::init()
{
    // Some tests leave a held or special reply behind, so the ordinary ones are set up afresh
    // before each test.
    m_service.clearReplies();
    m_service.clearRequests();
    VNetwork::setCommandTimeout(30000);
    m_service.onCommand(QStringLiteral("load_scan_order"), FakeMakerService::json(ScanOrderFixture::threeOrders()));
    for (const char *command : { "update_order_money", "edit_scan_order", "delete_scan_orders" })
        m_service.onCommand(QLatin1String(command), FakeMakerService::yes());
}

void TestScanOrderWidget::clickCell(ScanOrderView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    // visualRect() is relative to the viewport, so a cell scrolled out of sight has to be brought
    // in before its rectangle can be clicked.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

Button *TestScanOrderWidget::button(ScanOrderWidget &screen, const char *name)
{
    return screen.findChild<Button *>(QLatin1String(name));
}

QStringList TestScanOrderWidget::names(ScanOrderView *view)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, 1).data().toString();
    return texts;
}

void TestScanOrderWidget::opensWithTodaysOrders()
{
    // No show() is needed: the load starts with the constructor.
    ScanOrderWidget screen;
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    QCOMPARE(m_service.requestCount(QStringLiteral("load_scan_order")), 1);
    const FakeMakerService::Request load = m_service.lastRequest(QStringLiteral("load_scan_order"));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(load.queryValue(QStringLiteral("from")), today);
    QCOMPARE(load.queryValue(QStringLiteral("to")), today);
    QCOMPARE(names(screen.orderView()), QStringList({ "张三", "李四", "王五" }));
    // The override cursor belongs to the whole application, so one left behind would outlive this
    // screen.
    QTRY_VERIFY(!QGuiApplication::overrideCursor());

    // "刷新" empties the table at once and fills it again
    QTest::mouseClick(button(screen, "btnRefresh"), Qt::LeftButton);
    // Checked without waiting, because the old rows must go when the button is pressed and not
    // when the answer comes.
    QCOMPARE(screen.orderView()->model()->rowCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    QCOMPARE(m_service.requestCount(QStringLiteral("load_scan_order")), 2);
}

void TestScanOrderWidget::onlyTheNewestLoadFills()
{
    FakeMakerService::Reply held = FakeMakerService::json(ScanOrderFixture::threeOrders());
    held.held = true;
    m_service.onCommand(QStringLiteral("load_scan_order"), held);
    ScanOrderWidget screen;
    // The first load must have reached the service before the reply is replaced below, or it would
    // be answered with yesterday's order.
    QVERIFY(m_service.waitForHeld(1));

    bool ok = false;
    const QByteArray yesterday = serialize(
        QVariantMap { { "orders", QVariantList { ScanOrderFixture::order(QStringLiteral("y1"), QStringLiteral("1"),
                                                                         QStringLiteral("昨日")) } },
                      { "attrs", QVariantMap() } },
        ok);
    m_service.onCommand(QStringLiteral("load_scan_order"), FakeMakerService::json(yesterday));
    // One step back changes the date and starts a second load while the first is still unanswered.
    QTest::mouseClick(screen.dateEdit()->prevButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(names(screen.orderView()), QStringList({ "昨日" }), 10000);
    QCOMPARE(m_service.lastRequest(QStringLiteral("load_scan_order")).queryValue(QStringLiteral("from")),
             QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));

    // today's answer comes last and changes nothing
    m_service.releaseAll();
    QTRY_VERIFY_WITH_TIMEOUT(!QGuiApplication::overrideCursor(), 10000);
    QCOMPARE(names(screen.orderView()), QStringList({ "昨日" }));
}

void TestScanOrderWidget::searchFollowsTheTyping()
{
    ScanOrderWidget screen;
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    auto *search = screen.findChild<QLineEdit *>(QStringLiteral("lineEdit_search"));
    // The rows follow each key without the search button. "139" occurs in 13900002222 alone, so
    // one row is left.
    QTest::keyClicks(search, QStringLiteral("139"));
    QCOMPARE(names(screen.orderView()), QStringList({ "李四" }));
    QTest::mouseClick(button(screen, "btnSearch"), Qt::LeftButton);
    QCOMPARE(names(screen.orderView()), QStringList({ "李四" }));
    // QLineEdit::clear() emits textChanged but not textEdited, so getting all rows back depends on
    // the screen following textChanged.
    search->clear();
    QCOMPARE(names(screen.orderView()), QStringList({ "张三", "李四", "王五" }));
}

void TestScanOrderWidget::editOpensTheFormOnTheSelectedRow()
{
    ScanOrderWidget screen;
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    // A click on the name column selects the row but must not create the form, which does not
    // exist until the edit button is pressed.
    clickCell(screen.orderView(), 1, 1);
    QVERIFY(!screen.editDialog());
    QTest::mouseClick(button(screen, "btnEdit"), Qt::LeftButton);
    ScanOrderAdd *form = screen.editDialog();
    QVERIFY(form);
    QVERIFY(form->isVisible());
    QCOMPARE(form->order().value(QStringLiteral("id")).toString(), QStringLiteral("b2"));
    QCOMPARE(form->basicInputs().size(), 5);
    // Remembered to show further down that opening the form again leaves it where it was.
    const QPoint placed = form->pos();

    // while the form is open a click on a row puts that order into it
    clickCell(screen.orderView(), 2, 0);
    QCOMPARE(screen.editDialog(), form);
    QCOMPARE(form->order().value(QStringLiteral("id")).toString(), QStringLiteral("c3"));
    // "详情" opens the same form, not moved again
    form->close();
    // With the form closed, a click on an ordinary column must not bring it back. The click on
    // column 11 does.
    clickCell(screen.orderView(), 0, 3);
    QVERIFY(form->isHidden());
    clickCell(screen.orderView(), 0, 11);
    QVERIFY(form->isVisible());
    QCOMPARE(form->order().value(QStringLiteral("id")).toString(), QStringLiteral("a1"));
    QCOMPARE(form->pos(), placed);
}

void TestScanOrderWidget::savedFormUpdatesItsOrder()
{
    ScanOrderWidget screen;
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    clickCell(screen.orderView(), 1, 1);
    QTest::mouseClick(button(screen, "btnEdit"), Qt::LeftButton);
    ScanOrderAdd *form = screen.editDialog();
    // The first input is the width, shown in column 3. It changes from 900 to 1000, and the price
    // has to follow.
    form->basicInputs().at(0)->textField()->setText(QStringLiteral("1000"));
    FakeMakerService::Reply held = FakeMakerService::yes();
    // The held answer leaves time to move to another row between the save and its result.
    held.held = true;
    m_service.onCommand(QStringLiteral("edit_scan_order"), held);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    // another row becomes current before the answer: the saved order is updated
    clickCell(screen.orderView(), 2, 1);
    m_service.releaseAll();
    // The form stays open until the service has answered and closes by itself after a yes.
    QTRY_VERIFY_WITH_TIMEOUT(form->isHidden(), 10000);
    ScanOrderView *view = screen.orderView();
    QCOMPARE(view->model()->index(1, 3).data().toString(), QStringLiteral("1000"));
    // 1.0 m × 1.0 m at 80
    QCOMPARE(view->model()->index(1, 8).data().toString(), QStringLiteral("1"));
    QCOMPARE(view->model()->index(1, 9).data().toString(), QStringLiteral("80.0"));
    // The row that was current when the answer came must stay blank, which shows that the update
    // followed the saved order and not the selection.
    QCOMPARE(view->model()->index(2, 3).data().toString(), QString());
}

void TestScanOrderWidget::amountClickRecalculatesTheRow()
{
    ScanOrderWidget screen;
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    ScanOrderView *view = screen.orderView();
    // The second order is not priced by the load, so the values below can only come from the
    // click.
    QCOMPARE(view->model()->index(1, 9).data().toString(), QStringLiteral("0"));
    clickCell(view, 1, 9);
    // 0.9 m × 1.0 m at 80
    QCOMPARE(view->model()->index(1, 8).data().toString(), QStringLiteral("0.9"));
    QCOMPARE(view->model()->index(1, 9).data().toString(), QStringLiteral("72.0"));
    QCOMPARE(view->orderAt(1).value(QStringLiteral("money")).toString(), QStringLiteral("72.0"));
    // The amount column recalculates and does nothing else, unlike the detail column, which opens
    // the form.
    QVERIFY(!screen.editDialog());
}

void TestScanOrderWidget::deleteAsksFirst()
{
    ScanOrderWidget screen;
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    clickCell(screen.orderView(), 0, 1);
    {
        // The inner scope ends this answerer before the one that says yes is created, so the two
        // never wait for a question together.
        ConfirmAnswerer no(false);
        QTest::mouseClick(button(screen, "btnDel"), Qt::LeftButton);
        QCOMPARE(no.questions.size(), 1);
        // Just the end of the question is compared, which leaves room for other text before it.
        QVERIFY(no.questions.first().endsWith(QStringLiteral("是否删除选中订单？")));
    }
    QCOMPARE(screen.orderView()->model()->rowCount(), 3);
    ConfirmAnswerer yes(true);
    QTest::mouseClick(button(screen, "btnDel"), Qt::LeftButton);
    QCOMPARE(yes.questions.size(), 1);
    // One request in total after both clicks, so the refused question sent none.
    QCOMPARE(m_service.requestCount(QStringLiteral("delete_scan_orders")), 1);
    QCOMPARE(m_service.lastRequest(QStringLiteral("delete_scan_orders")).queryValue(QStringLiteral("ids")),
             QStringLiteral("a1"));
    QCOMPARE(names(screen.orderView()), QStringList({ "李四", "王五" }));
    // The button must be usable again once the delete is over.
    QVERIFY(button(screen, "btnDel")->isEnabled());
}

void TestScanOrderWidget::warningsWithoutARow_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("message");
    // Each button has its own message for a missing selection, so the texts can't be merged into
    // one.
    QTest::newRow("修改") << "btnEdit" << "请选择订单行！";
    QTest::newRow("删除") << "btnDel" << "请选择要删除的行！";
    QTest::newRow("打印") << "btnPrint" << "请选择要打印的行！";
}

void TestScanOrderWidget::warningsWithoutARow()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, message);
    ScanOrderWidget screen;
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    // Created before the click, so that it is there to answer the warning the click raises.
    WarnAnswerer answerer;
    QTest::mouseClick(button(screen, buttonName.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(answerer.messages, QStringList({ message }));
    QCOMPARE(m_service.requestCount(QStringLiteral("delete_scan_orders")), 0);
    // Both windows are created on demand, so either no window exists yet or the existing one is
    // hidden.
    QVERIFY(!screen.editDialog() || screen.editDialog()->isHidden());
    QVERIFY(!screen.printWidget() || screen.printWidget()->isHidden());
}

void TestScanOrderWidget::printHandsOverTheSelectedOrders()
{
    ScanOrderWidget screen;
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(screen.orderView()->model()->rowCount(), 3, 10000);
    // The third row is selected first and the first row is added with Ctrl, so the selection order
    // is the reverse of the row order.
    clickCell(screen.orderView(), 2, 1);
    QTest::mouseClick(screen.orderView()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      screen.orderView()->visualRect(screen.orderView()->model()->index(0, 1)).center());
    QTest::mouseClick(button(screen, "btnPrint"), Qt::LeftButton);
    ScanPrintWidget *sheet = screen.printWidget();
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    // Two orders give three rows, since row 0 stands ahead of them. The blank width in row 1
    // belongs to c3 and the 1200 in row 2 to a1, so the sheet keeps the selection order.
    QCOMPARE(sheet->orderModel()->rowCount(), 3);
    QCOMPARE(sheet->orderModel()->index(1, 3).data().toString(), QString());
    QCOMPARE(sheet->orderModel()->index(2, 3).data().toString(), QStringLiteral("1200"));
    // The total of both orders with two decimals: 180.0 from a1 and 0 from c3, which was never
    // priced.
    QCOMPARE(sheet->moneyText(), QStringLiteral("180.00"));
    sheet->close();
    QTest::mouseClick(button(screen, "btnPrint"), Qt::LeftButton);
    // A second print reuses the same sheet, so closing it must hide it and not delete it.
    QCOMPARE(screen.printWidget(), sheet);
    QVERIFY(sheet->isVisible());
}

// As in the other tests, the moc output follows, because the class with its slots lives in this
// source file.
VOMIX_TEST_MAIN(TestScanOrderWidget)
#include "tst_scanorderwidget.moc"
