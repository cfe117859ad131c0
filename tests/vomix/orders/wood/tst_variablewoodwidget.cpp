/*
 * Covers the wood script's variable list, the dialog that adds and edits variables, and the price
 * rule table, all talking to a fake server. List tests go through loadInto(), which loads the
 * three variables scripted in init() and waits for them, since later clicks need the rows in
 * place. Moves stay local until the order is saved, while a successful add makes the list load
 * itself again and a refused delete does not. The price rule tests fill their widget directly and
 * need no load.
 */
#include "testmain.h"

#include "addvariablewoodwidget.h"
#include "button.h"
#include "confirmanswerer.h"
#include "fakemakerservice.h"
#include "moneywoodwidget.h"
#include "variablewoodwidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::WarnAnswerer;

// The wood script's variables, their editor and its price rules against the
// fake maker service: the wood commands, the account they name, moves, the
// saved order and the test results.
class TestVariableWoodWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadNamesTheScriptAndAccount();
    void movingTheLastUpSavesTheNewOrder();
    void refusedDeleteKeepsTheRows();
    void editorSendsTrimmedNameAndRows();
    void afterAnEditTheNextAddAddsANewVariable();
    void priceRulesSaveToTheWoodOrders();
    void testResultsShowTheLastLineOfAName();

private:
    void loadInto(VariableWoodWidget &list);
    static QStringList column(const QTableWidget *table, int column);
    static QVariant sentData(const FakeMakerService::Request &request);
    static void clickCell(QTableWidget *table, int row, int column);

    FakeMakerService m_service;
};

namespace {

// The ids differ from the row numbers, so a request that sent a row in place of an id would show.
// C has two conditions, which the edit test uses to see that the dialog is filled completely.
const QByteArray Variables = R"([
    {"id":"21","name":"A","items":[{"condition":"宽>1500","formula":"3"}]},
    {"id":"22","name":"B","items":[{"condition":"1","formula":"2"}]},
    {"id":"23","name":"C","items":[{"condition":"高>2000","formula":"面积*2"},{"condition":"1","formula":"1"}]}
])";

} // namespace

// The id set here is the account that the commands send as cid=9.
void TestVariableWoodWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("woodvar"));
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("9"));
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/order_wood?")));
}

void TestVariableWoodWidget::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // Scripted anew each time because clearReplies() has just removed it.
    m_service.onCommand(QStringLiteral("load_script_var_wood"), FakeMakerService::json(Variables));
}

QStringList TestVariableWoodWidget::column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

// Gives the parsed "data" field of the posted form. The marker text for unreadable data keeps a
// broken body from being equal to an empty list when the QVariant itself is compared.
QVariant TestVariableWoodWidget::sentData(const FakeMakerService::Request &request)
{
    bool ok = false;
    const QVariant data = parse(request.formValue(QStringLiteral("data")), ok);
    return ok ? data : QVariant(QStringLiteral("<unreadable>"));
}

// The table draws its cells on the viewport and visualItemRect() answers in viewport coordinates,
// so the click has to go there and not to the table. The cell must have an item. In the variable
// list a click in column 2 edits the row and one in column 3 deletes it.
void TestVariableWoodWidget::clickCell(QTableWidget *table, int row, int column)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, column)).center());
}

// Works for a list that is a window itself and for one nested in another widget, which is why
// exposure is awaited on list.window(). In the nested case the outer window must have been shown
// before the call.
void TestVariableWoodWidget::loadInto(VariableWoodWidget &list)
{
    list.loadData(QStringLiteral("7"));
    QTRY_COMPARE(list.table()->rowCount(), 3);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(list.window()));
}

void TestVariableWoodWidget::loadNamesTheScriptAndAccount()
{
    VariableWoodWidget list;
    loadInto(list);
    QCOMPARE(m_service.requests().first().rawTarget,
             QByteArray("/order_wood?&cmd=load_script_var_wood&script_id=7&cid=9"));
    QCOMPARE(column(list.table(), 0), QStringList({ "A", "B", "C" }));
    // four buttons: adding, the moves and the saved order
    QVERIFY(list.findChild<Button *>(QStringLiteral("btnShare"))->isHidden());
    // The name is passed as the failure message, since the line alone would not tell which button
    // was hidden.
    for (const char *name : { "btnAdd", "btnUp", "btnDown", "btnSaveSort" })
        QVERIFY2(list.findChild<Button *>(QLatin1String(name))->isVisible(), name);
}

void TestVariableWoodWidget::movingTheLastUpSavesTheNewOrder()
{
    m_service.onCommand(QStringLiteral("update_var_sort_wood"), FakeMakerService::yes());
    VariableWoodWidget list;
    loadInto(list);
    // Taken before the move, so the later comparison shows that a row travels with its tooltip and
    // not just with its name.
    const QString tipB = list.table()->item(1, 0)->toolTip();
    const QString tipC = list.table()->item(2, 0)->toolTip();
    clickCell(list.table(), 2, 0);
    QTest::mouseClick(list.findChild<Button *>(QStringLiteral("btnUp")), Qt::LeftButton);
    QCOMPARE(column(list.table(), 0), QStringList({ "A", "C", "B" }));
    QCOMPARE(list.table()->item(1, 0)->toolTip(), tipC);
    QCOMPARE(list.table()->item(2, 0)->toolTip(), tipB);
    QStringList names;
    // The table and the list behind it must change together, because the order that gets saved is
    // made of ids, which the name column doesn't show.
    for (const ScriptVariable &variable : list.variables())
        names << variable.name;
    QCOMPARE(names, QStringList({ "A", "C", "B" }));

    WarnAnswerer answerer;
    QTest::mouseClick(list.findChild<Button *>(QStringLiteral("btnSaveSort")), Qt::LeftButton);
    QTRY_COMPARE(answerer.messages, QStringList({ QStringLiteral("保存成功！") }));
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("update_var_sort_wood"));
    QCOMPARE(request.path, QStringLiteral("/order_wood"));
    // Priorities are the new positions counted from 0. C, with id 23, moved from position 2 to 1,
    // and B, with id 22, took its place. The rows that didn't move relative to the top are sent as
    // well.
    QCOMPARE(sentData(request).toList(),
             (QVariantList { QVariantMap { { "id", "21" }, { "priority", "0" } },
                             QVariantMap { { "id", "23" }, { "priority", "1" } },
                             QVariantMap { { "id", "22" }, { "priority", "2" } } }));
}

void TestVariableWoodWidget::refusedDeleteKeepsTheRows()
{
    m_service.onCommand(QStringLiteral("del_script_var_wood"), FakeMakerService::text("no"));
    VariableWoodWidget list;
    loadInto(list);
    // Two helpers are needed: this one accepts the question before the delete, the other takes the
    // error message that follows the server's reply.
    ConfirmAnswerer confirm(true);
    WarnAnswerer answerer;
    clickCell(list.table(), 1, 3);
    // Checked without waiting, as the question is asked while the click is still being handled.
    // The error needs the reply and is polled for.
    QCOMPARE(confirm.questions.size(), 1);
    QTRY_COMPARE(answerer.messages, QStringList({ QStringLiteral("删除出错：no") }));
    QCOMPARE(m_service.lastRequest(QStringLiteral("del_script_var_wood")).rawTarget,
             QByteArray("/order_wood?&cmd=del_script_var_wood&id=22"));
    QCOMPARE(column(list.table(), 0), QStringList({ "A", "B", "C" }));
    // The one load is that of loadInto(). A refused delete must not load again.
    QCOMPARE(m_service.requestCount(QStringLiteral("load_script_var_wood")), 1);
}

void TestVariableWoodWidget::editorSendsTrimmedNameAndRows()
{
    m_service.onCommand(QStringLiteral("add_script_var_wood"), FakeMakerService::yes());
    QWidget top;
    top.resize(600, 500);
    // The holder puts a level between the list and the window, so that a dialog hung on the
    // grandparent can be told from one hung on the parent.
    auto *holder = new QWidget(&top);
    holder->resize(600, 500);
    auto *list = new VariableWoodWidget(holder);
    list->resize(600, 500);
    top.show();
    loadInto(*list);
    QTest::mouseClick(list->findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    // addDialog() returns the base type. The cast shows that the wood list opened its own kind of
    // dialog.
    auto *editor = qobject_cast<AddVariableWoodWidget *>(list->addDialog());
    QVERIFY(editor);
    // the dialog hangs on the list's grandparent
    QCOMPARE(editor->parentWidget(), &top);
    QCOMPARE(editor->objectName(), QStringLiteral("AddVariableWoodWidget"));
    QCOMPARE(editor->windowFlags() & (Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
             Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QVERIFY(editor->isVisible());

    // The outer blanks must go, and the ampersand and plus sign must survive. Unencoded in the
    // query, the first would end the name early and the second would be read as a blank.
    editor->nameInput()->setText(QStringLiteral("  宽&高+1 "));
    // Two rows are added and the second is left empty. This is the dialog's btnAdd, which adds a
    // condition row; the list's button of the same name opens the dialog.
    QTest::mouseClick(editor->findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QTest::mouseClick(editor->findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    // The same characters again, this time for the encoding of the form body.
    editor->conditionModel()->item(0, 0)->setText(QStringLiteral("宽>1000&&高<2000"));
    editor->conditionModel()->item(0, 1)->setText(QStringLiteral("a+b"));
    // Connected before the save, so the signal can't be missed.
    QSignalSpy saved(editor, &AddVariableWidget::addConditionOk);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    QTRY_VERIFY(!editor->isVisible());

    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("add_script_var_wood"));
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/order_wood"));
    QCOMPARE(request.queryValue(QStringLiteral("script_id")), QStringLiteral("7"));
    QCOMPARE(request.queryValue(QStringLiteral("name")), QStringLiteral("宽&高+1"));
    QCOMPARE(request.queryValue(QStringLiteral("cid")), QStringLiteral("9"));
    // The empty row is not dropped: it goes out with two empty texts and its own priority of 1.
    QCOMPARE(sentData(request).toList(),
             (QVariantList {
                     QVariantMap { { "condition", "宽>1000&&高<2000" }, { "formula", "a+b" }, { "priority", "0" } },
                     QVariantMap { { "condition", "" }, { "formula", "" }, { "priority", "1" } } }));
    // the list reloads itself
    QTRY_COMPARE(m_service.requestCount(QStringLiteral("load_script_var_wood")), 2);
}

// The list keeps one dialog for editing and adding. After C has been edited, the next add has to
// forget the id 23 along with the name and the conditions; otherwise saving D would overwrite C.
void TestVariableWoodWidget::afterAnEditTheNextAddAddsANewVariable()
{
    m_service.onCommand(QStringLiteral("edit_script_var_wood"), FakeMakerService::yes());
    m_service.onCommand(QStringLiteral("add_script_var_wood"), FakeMakerService::yes());
    QWidget top;
    top.resize(600, 500);
    auto *holder = new QWidget(&top);
    holder->resize(600, 500);
    auto *list = new VariableWoodWidget(holder);
    list->resize(600, 500);
    top.show();
    loadInto(*list);
    clickCell(list->table(), 2, 2);
    AddVariableWidget *editor = list->addDialog();
    QVERIFY(editor);
    QCOMPARE(editor->nameInput()->text(), QStringLiteral("C"));
    QCOMPARE(editor->conditionModel()->rowCount(), 2);
    // One spy serves both saves, so the second is awaited as a count of 2.
    QSignalSpy saved(editor, &AddVariableWidget::addConditionOk);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 1);
    const FakeMakerService::Request edit = m_service.lastRequest(QStringLiteral("edit_script_var_wood"));
    QCOMPARE(edit.rawTarget,
             QByteArray("/order_wood?&cmd=edit_script_var_wood&"
                        "id=23&script_id=7&name=C&cid=9"));
    QCOMPARE(sentData(edit).toList().size(), 2);

    QTest::mouseClick(list->findChild<Button *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QCOMPARE(list->addDialog(), editor);
    QVERIFY(editor->nameInput()->text().isEmpty());
    QCOMPARE(editor->conditionModel()->rowCount(), 0);
    QTest::keyClicks(editor->nameInput(), QStringLiteral("D"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    QTRY_COMPARE(saved.count(), 2);
    // Still the one edit from before, so the second save went out as an add.
    QCOMPARE(m_service.requestCount(QStringLiteral("edit_script_var_wood")), 1);
    const FakeMakerService::Request add = m_service.lastRequest(QStringLiteral("add_script_var_wood"));
    QCOMPARE(add.rawTarget, QByteArray("/order_wood?&cmd=add_script_var_wood&script_id=7&name=D&cid=9"));
    QVERIFY(add.body.startsWith("data="));
    // Without conditions the field is still posted and holds an empty list. Comparing the QVariant
    // and not its toList() keeps an unreadable body from passing as empty.
    QCOMPARE(sentData(add), QVariant(QVariantList()));
}

// The area rule goes out as "base" and the lines as "detail", numbered from 0 in table order.
// Moving 五金 up therefore gives it 0 and 门板 1.
void TestVariableWoodWidget::priceRulesSaveToTheWoodOrders()
{
    m_service.onCommand(QStringLiteral("save_script_money_wood"), FakeMakerService::yes());
    MoneyWoodWidget money;
    money.setScriptId(QStringLiteral("7"));
    money.show();
    QVERIFY(QTest::qWaitForWindowExposed(&money));
    // The blanks around 宽*高 are cut when the rule is read back and when it is sent. The plus sign
    // in the price and the ampersands in the condition must come through the form encoding
    // unchanged.
    money.fillPriceLines(QStringLiteral(R"({"area":{"area":" 宽*高 ","min_area":"1","price":"a+b"},
        "money":[{"name":"门板","price":"面积单价","quantity":"面积","print_condition":"1"},
                 {"name":"五金","price":"35","quantity":"2","print_condition":"颜色=黑&&宽>1"}]})"));
    QCOMPARE(money.table()->rowCount(), 2);
    money.table()->setCurrentCell(1, 0);
    QTest::mouseClick(money.findChild<Button *>(QStringLiteral("btnUp")), Qt::LeftButton);
    QCOMPARE(money.priceLines().first().name, QStringLiteral("五金"));
    QCOMPARE(money.areaRule().area, QStringLiteral("宽*高"));

    ConfirmAnswerer answerer(true);
    QTest::mouseClick(money.findChild<Button *>(QStringLiteral("btnSave")), Qt::LeftButton);
    QTRY_COMPARE(answerer.questions, QStringList({ QStringLiteral("提示|保存成功！") }));
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("save_script_money_wood"));
    QCOMPARE(request.path, QStringLiteral("/order_wood"));
    QCOMPARE(request.queryValue(QStringLiteral("script_id")), QStringLiteral("7"));
    QCOMPARE(request.queryValue(QStringLiteral("cid")), QStringLiteral("9"));
    const QVariantMap sent = sentData(request).toMap();
    QCOMPARE(sent.value(QStringLiteral("base")).toMap(),
             (QVariantMap { { "area", "宽*高" }, { "min_area", "1" }, { "price", "a+b" } }));
    QCOMPARE(sent.value(QStringLiteral("detail")).toList(),
             (QVariantList { QVariantMap { { "name", "五金" },
                                           { "price", "35" },
                                           { "quantity", "2" },
                                           { "print_condition", "颜色=黑&&宽>1" },
                                           { "priority", "0" } },
                             QVariantMap { { "name", "门板" },
                                           { "price", "面积单价" },
                                           { "quantity", "面积" },
                                           { "print_condition", "1" },
                                           { "priority", "1" } } }));
}

// Results are matched to lines by name, not by row. Both 门板 lines therefore show the later result,
// 100*3=300, and the earlier 200 appears nowhere. 玻璃 has no result, so its cell exists with an
// empty text.
void TestVariableWoodWidget::testResultsShowTheLastLineOfAName()
{
    MoneyWoodWidget money;
    money.appendLine(QStringLiteral("门板"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("1"));
    money.appendLine(QStringLiteral("门板"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("1"));
    money.appendLine(QStringLiteral("玻璃"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("0"));
    // money lines: name, quantity, price, money
    const QList<ScriptLine> results { { "门板", "2", "100", "200", "0" }, { "门板", "3", "100", "300", "1" } };
    // Showing results also brings up the result column, without a separate call to setTestMode().
    money.showTestResult(results, { { "面积", "2.5" }, { "最小面积", "1" }, { "面积单价", "120" } });
    QCOMPARE(money.table()->item(0, 4)->text(), QStringLiteral("100*3=300"));
    QCOMPARE(money.table()->item(1, 4)->text(), QStringLiteral("100*3=300"));
    QCOMPARE(money.table()->item(2, 4)->text(), QString());
    QCOMPARE(money.table()->item(2, 4)->foreground().color(), QColor(Qt::red));
    QVERIFY(!money.table()->isColumnHidden(4));
    QCOMPARE(money.areaResult()->text(), QStringLiteral("2.5"));
    // Leaving test mode hides the column and empties the area result, so that old figures don't
    // linger.
    money.setTestMode(false);
    QVERIFY(money.table()->isColumnHidden(4));
    QVERIFY(money.areaResult()->text().isEmpty());
}

VOMIX_TEST_MAIN(TestVariableWoodWidget)
#include "tst_variablewoodwidget.moc"
