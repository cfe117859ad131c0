/*
 * Drives the money table of a sub-order through its real buttons, cells and title bar, and checks
 * both what it shows and what reaches a fake server. Lines come either from the order's stored
 * moneys or, when it has none, from formulas in the fixture's database, and that source decides
 * whether closing sends a save. A test registers the server's reply before the click that may
 * send, then waits for sUpdateMoney, or sends a marker request to show that nothing went out
 * before it. The server and the fixture database are shared by the tests, so replies and requests
 * are cleared before each one and a changed formula has to be put back.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "factorydetailfixture.h"
#include "factorysuborder.h"
#include "fakemakerservice.h"
#include "ordermoneydetailwidget.h"
#include "testenvironment.h"
#include "titlebar.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableWidget>

#include <algorithm>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;

// The money lines of a factory sub-order: stored lines, lines worked out by
// the formulas of the fixture's format, the amount of a row, and the save
// against the fake maker service.
class TestOrderMoneyDetailWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void storedLinesCloseWithoutSaving();
    void workedOutLinesSaveOnClose();
    void aFailedFormulaIsShownAndNeverSaved();
    void lockedGroupIsOnlyShown_data();
    void lockedGroupIsOnlyShown();
    void saveKeepsTheCentsOfEveryLine();
    void amountOfARow_data();
    void amountOfARow();
    void editsRecomputeTheRow();
    void aLineWhoseMoneyIsNoAmountIsNeverSaved_data();
    void aLineWhoseMoneyIsNoAmountIsNeverSaved();
    void refusedSaveKeepsTheWidget();
    void secondPressDuringTheSaveSendsNothing();
    void buttonsFollowTheStatus_data();
    void buttonsFollowTheStatus();

private:
    static QStringList row(QTableWidget *table, int r);
    static FactorySubOrder storedOrder();

    // One server for the whole class; init() empties it between tests.
    FakeMakerService m_service;
};

void TestOrderMoneyDetailWidget::initTestCase()
{
    // Static, so the pointer handed to the log system stays valid after this method returns.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("money1"));
    // The tests fetch this same "order" instance again for roundTrip(), so their marker travels
    // the way a save would.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    FactoryDetailFixture::open(QStringLiteral("moneydetail"));
}

// Without this a test would count the requests of the one before it, or be answered by that test's
// reply.
void TestOrderMoneyDetailWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
}

// A cell without an item reads as an empty string, so the list has one entry per column and can be
// compared whole.
QStringList TestOrderMoneyDetailWidget::row(QTableWidget *table, int r)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}

// Two stored lines that add up to 1250.5. Their money differs from what price and count give,
// 1000.0 and 50.0, so a test can tell a stored amount from one worked out again. The discounts "0"
// and "" are the two ways of storing none.
FactorySubOrder TestOrderMoneyDetailWidget::storedOrder()
{
    FactorySubOrder order;
    order.read({ { "id", "5" }, { "group_id", "41" }, { "order_code", "S-1" }, { "photo_id", "7" } });
    order.moneys = { QVariantMap { { "name", QStringLiteral("柜体") }, { "price", "500" }, { "count", "2" },
                                   { "discount", "0" }, { "money", "1000.5" } },
                     QVariantMap { { "name", QStringLiteral("安装") }, { "price", "50" }, { "count", "1" },
                                   { "discount", "" }, { "money", "250" } } };
    return order;
}

void TestOrderMoneyDetailWidget::storedLinesCloseWithoutSaving()
{
    FactorySubOrder order = storedOrder();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    auto *table = widget.findChild<QTableWidget *>("twMoney");
    QCOMPARE(table->rowCount(), 2);
    // shown as stored, a discount of "0" or none as the full price
    QCOMPARE(row(table, 0), (QStringList { QStringLiteral("柜体"), "500", "2", "10", "1000.5" }));
    QCOMPARE(row(table, 1), (QStringList { QStringLiteral("安装"), "50", "1", "10", "250" }));
    QVERIFY(!widget.linesFromFormat());

    // Stored lines need no save on closing. The single request counted at the end of the test
    // belongs to btnSave, so this click has sent nothing.
    QTest::mouseClick(widget.findChild<Button *>("btnCancel"), Qt::LeftButton);
    QVERIFY(!widget.isVisible());

    // an explicit save reports the stored total as it was opened
    widget.show();
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    QTest::mouseClick(widget.findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 15000);
    // The signal carries the total at opening and the total now. Nothing was edited, so both are
    // 1000.5 + 250 = 1250.5.
    QCOMPARE(updated.first(), (QVariantList { QStringLiteral("1250.5"), QStringLiteral("1250.5") }));
    QCOMPARE(m_service.requestCount(), 1);
}

// The order has attributes but no moneys, so the fixture's formulas supply the lines: 320 * 2.4 =
// 768 and 50 * 2.4 = 120.
void TestOrderMoneyDetailWidget::workedOutLinesSaveOnClose()
{
    FactorySubOrder order;
    order.read({ { "id", "6" }, { "group_id", "41" }, { "order_code", "S-2" }, { "photo_id", "7" } });
    order.attrs = FactoryDetailFixture::whiteDoorAttrs();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    auto *table = widget.findChild<QTableWidget *>("twMoney");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(row(table, 0), (QStringList { QStringLiteral("门扇"), "320", "2.4", "10", "768" }));
    QCOMPARE(row(table, 1), (QStringList { QStringLiteral("颜色加价"), "50", "2.4", "10", "120" }));
    QVERIFY(widget.linesFromFormat());
    // The angle brackets belong to the match, so nothing else may stand between the markup and
    // this text.
    QVERIFY(widget.findChild<TitleBar *>("title")->title().contains(QStringLiteral(">金额明细--S-2<")));

    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    // the title bar's close runs the save of lines not stored yet
    widget.findChild<TitleBar *>("title")->closeWindows();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 15000);
    // No lines were stored, so the old total is empty and not 0; the new one is 768 + 120 = 888.0.
    QCOMPARE(updated.first(), (QVariantList { QString(), QStringLiteral("888.0") }));
    QCOMPARE(m_service.requestCount(), 1);
    const FakeMakerService::Request sent = m_service.lastRequest();
    QCOMPARE(sent.command(), QStringLiteral("update_client_order_money"));
    QCOMPARE(sent.queryValue(QStringLiteral("order_id")), QStringLiteral("6"));
    QCOMPARE(sent.queryValue(QStringLiteral("group_id")), QStringLiteral("41"));
    bool ok = false;
    // The lines travel as one form field, while the order and group ids are part of the query.
    const QVariantList lines = parse(sent.formValue(QStringLiteral("data")), ok).toList();
    QVERIFY(ok);
    QCOMPARE(lines.size(), 2);
    // On the way to the server each line gets its row index as priority. It is not part of
    // savedLines(), as checked further down.
    QCOMPARE(lines.at(0).toMap().value("priority").toString(), QStringLiteral("0"));
    QCOMPARE(lines.at(1).toMap().value("priority").toString(), QStringLiteral("1"));
    QCOMPARE(lines.at(1).toMap().value("name").toString(), QStringLiteral("颜色加价"));
    QCOMPARE(lines.at(1).toMap().value("discount").toString(), QStringLiteral("10"));
    QCOMPARE(widget.savedLines().size(), 2);
    QVERIFY(!widget.savedLines().first().toMap().contains("priority"));
    QVERIFY(!widget.isVisible());
}

// A line whose formula fails shows no money, the widget says which line and
// why, and neither closing nor 保存 sends the lines.
void TestOrderMoneyDetailWidget::aFailedFormulaIsShownAndNeverSaved()
{
    // The open parenthesis turns the price formula of the second line into a syntax error; the
    // first line's formula is left intact.
    FactoryDetailFixture::exec("UPDATE script_money SET price = ? WHERE name = ?",
                               { QStringLiteral("颜色单价*("), QStringLiteral("颜色加价") });
    // A failing QVERIFY or QCOMPARE returns from the function at once. The guard still repairs the
    // formula then, and the tests after this one depend on it.
    const auto restore = qScopeGuard([] {
        FactoryDetailFixture::exec("UPDATE script_money SET price = ? WHERE name = ?",
                                   { QStringLiteral("颜色单价"), QStringLiteral("颜色加价") });
    });
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    FactorySubOrder order;
    order.read({ { "id", "6" }, { "group_id", "41" }, { "order_code", "S-2" }, { "photo_id", "7" } });
    order.attrs = FactoryDetailFixture::whiteDoorAttrs();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    auto *table = widget.findChild<QTableWidget *>("twMoney");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(row(table, 0), (QStringList { QStringLiteral("门扇"), "320", "2.4", "10", "768" }));
    // Only the price and the money that depends on it are empty; the count and the discount are
    // still worked out.
    QCOMPARE(row(table, 1), (QStringList { QStringLiteral("颜色加价"), "", "2.4", "10", "" }));
    auto *failure = widget.findChild<QLabel *>("lbFormulaFailure");
    QVERIFY(failure && failure->isVisible());
    QVERIFY2(failure->text().startsWith(QStringLiteral("“颜色加价”的公式无法计算：SyntaxError")), qPrintable(failure->text()));
    QCOMPARE(widget.formulaFailure(), failure->text());

    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    {
        // The answerer lives only in this block, so the title bar's close below runs without one.
        ConfirmAnswerer answerer(true);
        QTest::mouseClick(widget.findChild<Button *>("btnSave"), Qt::LeftButton);
        QTRY_COMPARE(answerer.questions.size(), 1);
        QVERIFY2(answerer.questions.first().contains(QStringLiteral("无法保存")), qPrintable(answerer.questions.first()));
        QVERIFY2(answerer.questions.first().contains(QStringLiteral("颜色加价")), qPrintable(answerer.questions.first()));
    }
    widget.findChild<TitleBar *>("title")->closeWindows();
    QVERIFY(!widget.isVisible());
    // The marker uses the same network object as a save. Once it is back, an earlier save would
    // have been counted; the marker itself is not, as the 0 below shows.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
    QCOMPARE(updated.count(), 0);

    // another sub-order whose lines work is saved as before
    FactoryDetailFixture::exec("UPDATE script_money SET price = ? WHERE name = ?",
                               { QStringLiteral("颜色单价"), QStringLiteral("颜色加价") });
    // Setting the order again works the lines out with the repaired formula and must clear the
    // earlier failure.
    widget.setOrder(&order);
    // The widget is closed by now, so isVisible() would be false in any case. isVisibleTo() asks
    // whether the label would show along with the widget.
    QVERIFY(!widget.findChild<QLabel *>("lbFormulaFailure")->isVisibleTo(&widget));
    QVERIFY(widget.formulaFailure().isEmpty());
}

// Covers both ways of closing. In a new order these same worked-out lines are saved on close, so
// the status alone must hold the save back.
void TestOrderMoneyDetailWidget::lockedGroupIsOnlyShown_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("byTitleBar");
    QTest::newRow("producing, 取消") << QStringLiteral("正在生产") << false;
    QTest::newRow("producing, close box") << QStringLiteral("正在生产") << true;
    QTest::newRow("unsigned, close box") << QStringLiteral("未签字") << true;
}

void TestOrderMoneyDetailWidget::lockedGroupIsOnlyShown()
{
    QFETCH(QString, status);
    QFETCH(bool, byTitleBar);
    FactorySubOrder order;
    order.read({ { "id", "6" }, { "group_id", "41" }, { "order_code", "S-2" }, { "photo_id", "7" } });
    order.attrs = FactoryDetailFixture::whiteDoorAttrs();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(status);
    widget.setOrder(&order);
    widget.show();
    // The clicks and keys below are sent to a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QVERIFY(widget.linesFromFormat());
    QVERIFY(!widget.isEditable());
    auto *table = widget.findChild<QTableWidget *>("twMoney");
    QCOMPARE(table->rowCount(), 2);

    // neither a double click nor F2 opens an editor on a cell
    auto editorOpen = [table] {
        // An item view creates its cell editors as children of the viewport, so a visible line
        // edit there means that editing has begun.
        const QList<QLineEdit *> editors = table->viewport()->findChildren<QLineEdit *>();
        return std::any_of(editors.cbegin(), editors.cend(), [](QLineEdit *editor) { return editor->isVisible(); });
    };
    const QRect cell = table->visualItemRect(table->item(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!editorOpen());
    // F2 acts on the current cell, so one is chosen first, in another column than the double
    // click.
    table->setCurrentCell(0, 2);
    QTest::keyClick(table, Qt::Key_F2);
    QVERIFY(!editorOpen());
    QCOMPARE(row(table, 0), (QStringList { QStringLiteral("门扇"), "320", "2.4", "10", "768" }));

    // A save would get a good answer here, so a missing signal can't be put down to a refused
    // request.
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    if (byTitleBar)
        widget.findChild<TitleBar *>("title")->closeWindows();
    else
        QTest::mouseClick(widget.findChild<Button *>("btnCancel"), Qt::LeftButton);
    QVERIFY(!widget.isVisible());
    // a marker behind the close: had a save gone out, it would be ahead of it
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("update_client_order_money")), 0);
    QCOMPARE(updated.count(), 0);
    // Empty because no save succeeded, even though the table shows two lines.
    QVERIFY(widget.savedLines().isEmpty());
}

// The sum 12345.65 + 0.5 = 12346.15 has seven significant digits. QString::number() gives a double
// six by default and would drop the last one.
void TestOrderMoneyDetailWidget::saveKeepsTheCentsOfEveryLine()
{
    FactorySubOrder order;
    order.read({ { "id", "8" }, { "group_id", "41" }, { "order_code", "S-3" }, { "photo_id", "7" } });
    order.moneys = { QVariantMap { { "name", QStringLiteral("柜体") }, { "price", "12345.65" }, { "count", "1" },
                                   { "discount", "10" }, { "money", "12345.65" } },
                     QVariantMap { { "name", QStringLiteral("把手") }, { "price", "0.5" }, { "count", "1" },
                                   { "discount", "10" }, { "money", "0.5" } } };
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    QTest::mouseClick(widget.findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 15000);
    // both totals to the cent, so the group's money moves by exactly the change
    QCOMPARE(updated.first(), (QVariantList { QStringLiteral("12346.15"), QStringLiteral("12346.15") }));
}

// The amount is price * count * discount / 10, given with one decimal. A discount of 8 thus means
// 80 percent: 50 * 2 * 8 / 10 = 80.0.
void TestOrderMoneyDetailWidget::amountOfARow_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("amount");
    QTest::newRow("discount 8") << "50" << "2" << "8" << "80.0";
    QTest::newRow("no discount is full") << "50" << "2" << "" << "100.0";
    QTest::newRow("area") << "320" << "2.4" << "10" << "768.0";
    // As a double 0.35 lies slightly below its decimal value, so printing it straight to one
    // decimal would give 0.3. The expected result is 0.4.
    QTest::newRow("rounded once") << "0.35" << "1" << "10" << "0.4";
    // 19.99 * 3 * 9.5 / 10 is 56.9715, which becomes 57.0 with its zero kept.
    QTest::newRow("exact tenth") << "19.99" << "3" << "9.5" << "57.0";
    // no number gives no money, never 0
    QTest::newRow("no number") << "abc" << "2" << "10" << "";
    // The text has to be a number as a whole; its leading digits are not read as 1 or 1200.
    QTest::newRow("price 1,200元") << QStringLiteral("1,200元") << "2" << "10" << "";
    QTest::newRow("no price") << "" << "2" << "10" << "";
    QTest::newRow("count no number") << "50" << "abc" << "10" << "";
    // Only an empty discount counts as the full price; other text that is no number leaves the
    // amount empty.
    QTest::newRow("discount no number") << "50" << "2" << "abc" << "";
}

void TestOrderMoneyDetailWidget::amountOfARow()
{
    QFETCH(QString, price);
    QFETCH(QString, count);
    QFETCH(QString, discount);
    QFETCH(QString, amount);
    QCOMPARE(OrderMoneyDetailWidget::amountText(price, count, discount), amount);
}

void TestOrderMoneyDetailWidget::editsRecomputeTheRow()
{
    FactorySubOrder order = storedOrder();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    auto *table = widget.findChild<QTableWidget *>("twMoney");
    // The name plays no part in the amount, so the stored 1000.5 stays although price and count
    // give 1000.0.
    table->item(0, 0)->setText(QStringLiteral("柜身"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("1000.5"));
    // 500 * 2 * 8 / 10 = 800.0; from this edit on the stored amount is gone.
    table->item(0, 3)->setText(QStringLiteral("8"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("800.0"));
    // An emptied discount is the full price again, worked out as 1000.0 and not put back to the
    // stored 1000.5.
    table->item(0, 3)->setText(QString());
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("1000.0"));
    // The money column is a result: a typed 5 gives way to the amount worked out from the other
    // cells.
    table->item(0, 4)->setText(QStringLiteral("5"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("1000.0"));

    QTest::mouseClick(widget.findChild<Button *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(row(table, 2), (QStringList { QString(), QString(), QString(), QString(), QString() }));
    // With no current cell the delete button has no row to act on and must leave the table alone.
    table->setCurrentCell(-1, -1);
    QTest::mouseClick(widget.findChild<Button *>("btnDel"), Qt::LeftButton);
    QCOMPARE(table->rowCount(), 3);
    // Removing row 1 moves the blank row added above from index 2 to 1, so the name read there is
    // empty.
    table->setCurrentCell(1, 0);
    QTest::mouseClick(widget.findChild<Button *>("btnDel"), Qt::LeftButton);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(widget.lines().at(1).toMap().value("name").toString(), QString());
}

// A stored line whose money is no amount stops the save: nothing is sent
// and the group's money is not moved by a 0 in its place.
void TestOrderMoneyDetailWidget::aLineWhoseMoneyIsNoAmountIsNeverSaved_data()
{
    QTest::addColumn<QString>("money");
    QTest::addColumn<bool>("saved");
    QTest::newRow("1,200元") << QStringLiteral("1,200元") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("abc") << QStringLiteral("abc") << false;
    // The control row: the same steps with a proper amount do save, so the other rows fail because
    // of their money and nothing else.
    QTest::newRow("an amount") << QStringLiteral("250") << true;
}

void TestOrderMoneyDetailWidget::aLineWhoseMoneyIsNoAmountIsNeverSaved()
{
    QFETCH(QString, money);
    QFETCH(bool, saved);
    FactorySubOrder order = storedOrder();
    // at() gives read-only access, so the line is copied, changed and put back in its place.
    QVariantMap second = order.moneys.at(1).toMap();
    second.insert("money", money);
    order.moneys.replace(1, second);
    // Registered for the bad rows too: a save that slipped through would be accepted and show up
    // in both counts below.
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::yes());
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    if (saved) {
        QTest::mouseClick(widget.findChild<Button *>("btnSave"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 15000);
        // 1000.5 + 250, the two stored amounts.
        QCOMPARE(updated.first().at(1).toString(), QStringLiteral("1250.5"));
        return;
    }
    {
        ConfirmAnswerer answerer(true);
        QTest::mouseClick(widget.findChild<Button *>("btnSave"), Qt::LeftButton);
        QTRY_COMPARE(answerer.questions.size(), 1);
        QVERIFY2(answerer.questions.first().contains(QStringLiteral("有金额不是数目")),
                 qPrintable(answerer.questions.first()));
    }
    // The widget stays open, so the user can correct the line.
    QVERIFY(widget.isVisible());
    // Waits for a marker request, because a count of 0 right after the click could merely mean
    // that a save had not arrived yet.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
    QCOMPARE(updated.count(), 0);
}

// An answer other than "yes" is a refusal, and its text is shown to the user. No signal goes out,
// so whoever listens does not move the group's money, and savedLines() stays empty.
void TestOrderMoneyDetailWidget::refusedSaveKeepsTheWidget()
{
    FactorySubOrder order = storedOrder();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    m_service.onCommand(QStringLiteral("update_client_order_money"), FakeMakerService::text("locked"));
    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    // In place before the click, since the message appears as soon as the answer is in.
    ConfirmAnswerer answerer(true);
    QTest::mouseClick(widget.findChild<Button *>("btnSave"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(answerer.questions.size(), 1, 15000);
    QCOMPARE(answerer.questions.first(), QStringLiteral("提示|保存出错locked"));
    QCOMPARE(updated.count(), 0);
    QVERIFY(widget.isVisible());
    QVERIFY(widget.savedLines().isEmpty());
}

void TestOrderMoneyDetailWidget::secondPressDuringTheSaveSendsNothing()
{
    FactorySubOrder order = storedOrder();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(QStringLiteral("新订单"));
    widget.setOrder(&order);
    widget.show();
    FakeMakerService::Reply held = FakeMakerService::yes();
    // A held reply stays back until releaseAll(), which keeps the save under way for as long as
    // the test needs.
    held.held = true;
    m_service.onCommand(QStringLiteral("update_client_order_money"), held);
    QSignalSpy updated(&widget, &OrderMoneyDetailWidget::sUpdateMoney);
    auto *save = widget.findChild<Button *>("btnSave");
    QTest::mouseClick(save, Qt::LeftButton);
    // The second press counts only while the first request is waiting at the server, so its
    // arrival is awaited here.
    QVERIFY(m_service.waitForHeld(1));
    QTest::mouseClick(save, Qt::LeftButton);
    // a line typed while the answer is on its way is not what was saved
    widget.findChild<QTableWidget *>("twMoney")->item(0, 0)->setText(QStringLiteral("后改"));
    m_service.releaseAll();
    QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 15000);
    QCOMPARE(m_service.requestCount(QStringLiteral("update_client_order_money")), 1);
    // savedLines() keeps the lines as they were sent, so it still has the old name although the
    // cell has changed since.
    QCOMPARE(widget.savedLines().first().toMap().value("name").toString(), QStringLiteral("柜体"));
}

// Only the new order is editable here; an unsigned one is locked just like one in production.
void TestOrderMoneyDetailWidget::buttonsFollowTheStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("editable");
    QTest::newRow("new") << QStringLiteral("新订单") << true;
    QTest::newRow("unsigned") << QStringLiteral("未签字") << false;
    QTest::newRow("producing") << QStringLiteral("正在生产") << false;
}

void TestOrderMoneyDetailWidget::buttonsFollowTheStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, editable);
    FactorySubOrder order = storedOrder();
    OrderMoneyDetailWidget widget;
    widget.setOrderStatus(status);
    widget.setOrder(&order);
    widget.show();
    QCOMPARE(widget.findChild<Button *>("btnAdd")->isVisible(), editable);
    QCOMPARE(widget.findChild<Button *>("btnDel")->isVisible(), editable);
    QCOMPARE(widget.findChild<Button *>("btnSave")->isVisible(), editable);
    // Closing must stay possible in a locked order, so this button does not follow the status.
    QVERIFY(widget.findChild<Button *>("btnCancel")->isVisible());
}

VOMIX_TEST_MAIN(TestOrderMoneyDetailWidget)
#include "tst_ordermoneydetailwidget.moc"
