/*
 * Puts a MoneyWidget through typing, saving, loading, row editing and test runs, and compares its
 * table, inputs and requests with fixed expectations. Saves travel through the shared "order"
 * network instance to one fake service, whose replies and request log are wiped before each test.
 * Save tests first script a reply, then trigger the save, wait for the message box, and only then
 * read the posted record back. The other tests work on the widget alone, feeding it JSON text or
 * evaluated lines directly. Each test builds its own widget, so rows and inputs never carry over.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "moneywidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The price lines and area base of a script: editing, saving against the
// fake maker service, a loaded set and the results of a test run.
class TestMoneyWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void saveSendsBaseTrimmedAndDetailAsTyped();
    void emptyTableSendsEmptyDetail();
    void refusedSave();
    void loadedSetFillsInputsAndRows();
    void unreadableLoadEmptiesTheTable();
    void movesCarryTheResultAndWarnAtTheEnds();
    void addAndDeleteRows();
    void testResults();
    void leavingTestModeHidesTheColumn();

private:
    // Helpers stay outside the slots section, because Qt Test runs private slots as test
    // functions.
    static QStringList column(const QTableWidget *table, int column);
    QVariantMap sentRecord();

    // Lives as long as the test object, so the URL handed out once in initTestCase stays valid for
    // the whole run.
    FakeMakerService m_service;
};

void TestMoneyWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("money1"));
    // The instance is looked up by name, so the URL set here also applies to the saves the widgets
    // send later.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestMoneyWidget::init()
{
    // Qt Test calls init before each test function. sentRecord takes the first logged request, so
    // one left over from an earlier test would be read in place of the current save.
    m_service.clearReplies();
    m_service.clearRequests();
}

QStringList TestMoneyWidget::column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

QVariantMap TestMoneyWidget::sentRecord()
{
    bool ok = false;
    // At least one request must have been logged, since first() needs a non-empty list. The
    // callers make sure of it by waiting for the message box that follows the reply.
    const QVariantMap record = parse(m_service.requests().first().formValue(QStringLiteral("data")), ok).toMap();
    // Posted data that does not parse becomes a map with an odd key. An empty map could be
    // mistaken for a record that merely lacks its fields.
    return ok ? record : QVariantMap { { "unreadable", true } };
}

void TestMoneyWidget::saveSendsBaseTrimmedAndDetailAsTyped()
{
    MoneyWidget editor;
    editor.setScriptId(QStringLiteral("7"));
    // The three base inputs carry stray blanks or a tab, which must be gone from the sent record.
    // The price lines below carry blanks too, and those must survive, as in " 面积单价" and "1 ".
    editor.areaInput()->setText(QStringLiteral(" 宽/1000*高/1000 "));
    editor.minAreaInput()->setText(QStringLiteral("1.5 "));
    editor.areaPriceInput()->setText(QStringLiteral("\t320"));
    editor.appendPriceLine(QStringLiteral("门扇"), QStringLiteral(" 面积单价"), QStringLiteral("面积"), QStringLiteral("1"));
    editor.appendPriceLine(QStringLiteral("加价&税"), QStringLiteral("a+b"), QStringLiteral("1 "), QString());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    FakeMakerService::Reply yes = FakeMakerService::yes();
    // Holding the reply keeps the save in flight, so the wait cursor, the disabled button and the
    // second press can be checked before the answer comes.
    yes.held = true;
    m_service.onCommand(QStringLiteral("save_script_money"), yes);
    ConfirmAnswerer answerer;
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // overrideCursor() is null when no override is set. The arrow fallback turns that into a
    // failed comparison instead of a null access.
    QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::WaitCursor);
    QVERIFY(m_service.waitForHeld(1));
    const FakeMakerService::Request save = m_service.heldRequests().first();
    QCOMPARE(save.method, QByteArray("POST"));
    QCOMPARE(save.path, QStringLiteral("/order"));
    QCOMPARE(save.command(), QStringLiteral("save_script_money"));
    QCOMPARE(save.queryValue(QStringLiteral("script_id")), QStringLiteral("7"));
    // a second press while the save is on its way sends nothing
    QWidget *button = editor.findChild<QWidget *>(QStringLiteral("btnSave"));
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // A full exchange over the same network instance gives a wrongly sent second save time to
    // arrive before the count is taken.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("save_script_money")), 1);
    m_service.releaseAll();
    // The answerer records a box as its title and text joined by "|".
    QTRY_COMPARE(answerer.questions, QStringList({ QStringLiteral("提示|保存成功！") }));
    QTRY_VERIFY(button->isEnabled());
    QVERIFY(!QApplication::overrideCursor());

    const QVariantMap record = sentRecord();
    // Whole maps are compared, so an unexpected extra key fails the test as well as a wrong value.
    QCOMPARE(record.value("base").toMap(),
             QVariantMap({ { "area", QStringLiteral("宽/1000*高/1000") }, { "min_area", "1.5" }, { "price", "320" } }));
    const QVariantList detail = record.value("detail").toList();
    QCOMPARE(detail.size(), 2);
    // The priority is the row index counted from 0 and sent as text: "0" for the first line, "1"
    // for the second.
    QCOMPARE(detail.at(0).toMap(), QVariantMap({ { "name", QStringLiteral("门扇") },
                                                 { "price", QStringLiteral(" 面积单价") },
                                                 { "quantity", QStringLiteral("面积") },
                                                 { "print_condition", "1" },
                                                 { "priority", "0" } }));
    QCOMPARE(detail.at(1).toMap(), QVariantMap({ { "name", QStringLiteral("加价&税") },
                                                 { "price", "a+b" },
                                                 { "quantity", "1 " },
                                                 { "print_condition", "" },
                                                 { "priority", "1" } }));
}

void TestMoneyWidget::emptyTableSendsEmptyDetail()
{
    MoneyWidget editor;
    editor.setScriptId(QStringLiteral("8"));
    m_service.onCommand(QStringLiteral("save_script_money"), FakeMakerService::yes());
    ConfirmAnswerer answerer;
    editor.doSave();
    QTRY_COMPARE(answerer.questions.size(), 1);
    const QVariantMap record = sentRecord();
    QCOMPARE(record.value("base").toMap(), QVariantMap({ { "area", "" }, { "min_area", "" }, { "price", "" } }));
    // A missing key would also give an empty list through toList(), so the presence and the type
    // of "detail" are checked before its emptiness.
    QVERIFY(record.contains("detail"));
    QCOMPARE(record.value("detail").type(), QVariant::List);
    QVERIFY(record.value("detail").toList().isEmpty());
}

void TestMoneyWidget::refusedSave()
{
    MoneyWidget editor;
    editor.appendPriceLine("a", "1", "2", "");
    m_service.onCommand(QStringLiteral("save_script_money"), FakeMakerService::text("格式错误"));
    ConfirmAnswerer answerer;
    editor.doSave();
    // A reply other than "yes" is appended to the error text: "保存出错" followed by "格式错误".
    QTRY_COMPARE(answerer.questions, QStringList({ QStringLiteral("提示|保存出错格式错误") }));
    QCOMPARE(editor.table()->rowCount(), 1);
    // The wait cursor has to be lifted on the failure path too, or it would stay over the whole
    // application.
    QVERIFY(!QApplication::overrideCursor());
}

void TestMoneyWidget::loadedSetFillsInputsAndRows()
{
    MoneyWidget editor;
    // This row must be gone after the load, which shows that a loaded set replaces the rows
    // instead of adding to them.
    editor.appendPriceLine("old", "", "", "");
    editor.fillPriceLines(QStringLiteral(R"({"area":{"area":"宽*高","min_area":"1","price":"300"},
        "money":[{"name":"门扇","price":"面积单价","quantity":"面积","print_condition":"1"},
                 {"name":"五金","price":"50","quantity":"扇数","print_condition":""}]})"));
    QCOMPARE(editor.areaInput()->text(), QStringLiteral("宽*高"));
    QCOMPARE(editor.minAreaInput()->text(), QStringLiteral("1"));
    QCOMPARE(editor.areaPriceInput()->text(), QStringLiteral("300"));
    QCOMPARE(column(editor.table(), 0), QStringList({ QStringLiteral("门扇"), QStringLiteral("五金") }));
    QCOMPARE(column(editor.table(), 2), QStringList({ QStringLiteral("面积"), QStringLiteral("扇数") }));
    QCOMPARE(column(editor.table(), 3), QStringList({ "1", "" }));
    // Here second is the price and third the quantity, in table column order. The priority "1"
    // comes from the row index, as the loaded JSON has none.
    const QList<ScriptLine> lines = editor.priceLines();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).name, QStringLiteral("五金"));
    QCOMPARE(lines.at(1).second, QStringLiteral("50"));
    QCOMPARE(lines.at(1).third, QStringLiteral("扇数"));
    QCOMPARE(lines.at(1).priority, QStringLiteral("1"));
    QCOMPARE(editor.table()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
}

void TestMoneyWidget::unreadableLoadEmptiesTheTable()
{
    MoneyWidget editor;
    editor.areaInput()->setText(QStringLiteral("kept"));
    editor.appendPriceLine("old", "", "", "");
    // Text that is not JSON clears the rows but leaves the base inputs as they were.
    editor.fillPriceLines(QStringLiteral("<html>"));
    QCOMPARE(editor.table()->rowCount(), 0);
    QCOMPARE(editor.areaInput()->text(), QStringLiteral("kept"));
}

void TestMoneyWidget::movesCarryTheResultAndWarnAtTheEnds()
{
    MoneyWidget editor;
    editor.appendPriceLine("a", "1", "2", "");
    editor.appendPriceLine("b", "3", "4", "x");
    // Only "a" gets a result: quantity 2 at price 1 gives "1*2=2". Row "b" keeps an empty result
    // cell, so the move below shows whether results travel with their row.
    editor.showTestResults({ ScriptLine { "a", "2", "1", "2", "0" } }, {});
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    DialogAnswerer answerer;
    // With no current row, a move must ask for a selection. The answer is armed before the call so
    // that it is ready when the box opens.
    editor.table()->setCurrentCell(-1, -1);
    answerer.acceptNext();
    editor.doDown();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请选择行！")));
    editor.table()->setCurrentCell(0, 1);
    answerer.acceptNext();
    editor.doUp();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到顶部！")));
    // Row 0 becomes row 1 and stays current, so the next doDown already stands at the bottom and
    // warns.
    editor.doDown();
    QCOMPARE(column(editor.table(), 0), QStringList({ "b", "a" }));
    QCOMPARE(column(editor.table(), 3), QStringList({ "x", "" }));
    QCOMPARE(column(editor.table(), 4), QStringList({ "", "1*2=2" }));
    QCOMPARE(editor.table()->currentRow(), 1);
    answerer.acceptNext();
    editor.doDown();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到底部！")));
    QCOMPARE(column(editor.table(), 0), QStringList({ "b", "a" }));
}

void TestMoneyWidget::addAndDeleteRows()
{
    MoneyWidget editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QCOMPARE(editor.table()->rowCount(), 2);
    // The result column is set up for new rows as well, although it stays hidden until a test run.
    QCOMPARE(editor.table()->item(1, 4)->font().pointSize(), 10);
    editor.table()->item(0, 0)->setText("first");
    editor.table()->setCurrentCell(1, 0);
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnDel")), Qt::LeftButton);
    QCOMPARE(column(editor.table(), 0), QStringList({ "first" }));
    // Deleting without a current row leaves the table alone and, unlike a move, is expected to
    // raise no box.
    editor.table()->setCurrentCell(-1, -1);
    editor.delRow();
    QCOMPARE(editor.table()->rowCount(), 1);
}

void TestMoneyWidget::testResults()
{
    MoneyWidget editor;
    editor.resize(600, 400);
    editor.appendPriceLine(QStringLiteral("门扇"), "", "", "");
    editor.appendPriceLine(QStringLiteral("无此行"), "", "", "");
    editor.appendPriceLine(QStringLiteral("门扇"), "", "", "");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.table()->isColumnHidden(4));
    // evaluated lines: name, quantity, price, money, priority
    const QList<ScriptLine> lines { { QStringLiteral("门扇"), "2.4", "320", "768", "0" },
                                    { QStringLiteral("门扇"), "1", "1", "1", "1" } };
    editor.showTestResults(lines, { { QStringLiteral("面积"), 2.4 }, { QStringLiteral("面积单价"), "320" } });
    QVERIFY(editor.testMode());
    QVERIFY(!editor.table()->isColumnHidden(4));
    // Results are matched by name and the first match wins. Both "门扇" rows therefore show
    // 320*2.4=768 and not the second result 1*1=1, while "无此行" matches nothing and stays empty.
    QCOMPARE(column(editor.table(), 4), QStringList({ "320*2.4=768", "", "320*2.4=768" }));
    QCOMPARE(editor.table()->item(0, 4)->foreground().color(), QColor(Qt::red));
    // Values may arrive as numbers or as text, here 2.4 and "320". The minimum area is not among
    // them, so its label stays empty.
    QCOMPARE(editor.areaResult()->text(), QStringLiteral("2.4"));
    QCOMPARE(editor.minAreaResult()->text(), QString());
    QCOMPARE(editor.areaPriceResult()->text(), QStringLiteral("320"));
    QCOMPARE(editor.areaResult()->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::red));
    // Integer division gives the shared width of the five visible columns; any remainder is left
    // over.
    const int width = editor.table()->width() / 5;
    for (int c = 0; c < 5; ++c)
        QCOMPARE(editor.table()->columnWidth(c), width);
}

void TestMoneyWidget::leavingTestModeHidesTheColumn()
{
    MoneyWidget editor;
    editor.resize(600, 400);
    editor.appendPriceLine("a", "", "", "");
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.showTestResults({ ScriptLine { "a", "1", "2", "2", "0" } }, { { QStringLiteral("最小面积"), "1.5" } });
    // Leaving test mode clears the result labels and hides column 4, so the width is now split by
    // 4 instead of 5.
    editor.setTestMode(false);
    editor.resizeColumns();
    QVERIFY(editor.table()->isColumnHidden(4));
    QCOMPARE(editor.minAreaResult()->text(), QString());
    const int width = editor.table()->width() / 4;
    for (int c = 0; c < 4; ++c)
        QCOMPARE(editor.table()->columnWidth(c), width);
    // the result text waits for the next run
    QCOMPARE(editor.table()->item(0, 4)->text(), QStringLiteral("2*1=2"));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included here,
// after the class.
VOMIX_TEST_MAIN(TestMoneyWidget)
#include "tst_moneywidget.moc"
