/*
 * Exercises the variable list of a script together with its add and edit dialog, checking both
 * what the table shows and what is sent. A test usually calls loadInto, which fills three rows for
 * script 7, then clears the recorded requests, acts by click or direct call, and reads the
 * requests back from the fake service. A successful add, edit or delete is followed by a new
 * load_script_var, so these tests wait for two requests. Moves change only the list until
 * btnSaveSort sends the order. The service object and the stored session are shared, and init()
 * resets both before each test.
 */
#include "testmain.h"

#include "addvariablewidget.h"
#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "variablewidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The pricing variables of a script against the fake maker service: the
// list, the add and edit dialog, deleting, moving and saving the order.
class TestVariableWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsVariablesWithSummaries();
    void unreadableReplyLeavesTheTableEmpty();
    void olderLoadAnsweredLateChangesNothing();
    void addSendsNameAndConditions();
    void editSendsIdAndReloads();
    void refusalKeepsTheDialogAndItsInput();
    void emptyNameSendsNothing();
    void noSessionEnablesSaveAgain();
    void deleteAfterYes();
    void deleteAnsweredNoSendsNothing();
    void deleteSendsTheRowsOwnId_data();
    void deleteSendsTheRowsOwnId();
    void deleteOfAVariableReloadedAwaySendsNothing();
    void movingCarriesTheRowAndSavesTheOrder();
    void movesWarnAtTheEnds();
    void duplicateNamesActOnTheFirst();
    void testValues();

private:
    // Waits for exactly three rows, so a test that puts in its own reply needs three variables in
    // it to use this helper.
    void loadInto(VariableWidget &list);
    static QStringList column(const QTableWidget *table, int column);
    static QVariantList sentRows(const FakeMakerService::Request &request);
    // Column 0 holds the name, 1 the test value, 2 the edit icon and 3 the delete icon.
    void clickCell(VariableWidget &list, int row, int column);

    FakeMakerService m_service;
};

namespace {

// The three cases of the summary: two conditions, none at all, and one whose condition is empty.
// The ids differ from the row numbers, so sending a row instead of an id would show up.
const QByteArray Variables = R"([
    {"id":"11","name":"扇数","items":[{"condition":"宽>1500","formula":"3"},{"condition":"1","formula":"2"}]},
    {"id":"12","name":"边框","items":[]},
    {"id":"13","name":"玻璃","items":[{"condition":"","formula":"面积*2"}]}
])";

} // namespace

void TestVariableWidget::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("var1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestVariableWidget::init()
{
    // Set again for each test because noSessionEnablesSaveAgain empties it, and without a session
    // the dialog sends nothing.
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("var1"));
    m_service.clearReplies();
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("load_script_var"), FakeMakerService::json(Variables));
}

QStringList TestVariableWidget::column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

QVariantList TestVariableWidget::sentRows(const FakeMakerService::Request &request)
{
    bool ok = false;
    // The rows travel as JSON text in the form field data. If it cannot be parsed, the marker row
    // below makes the comparison fail, where an empty list could pass for "no rows".
    const QVariantList rows = parse(request.formValue(QStringLiteral("data")), ok).toList();
    return ok ? rows : QVariantList { QStringLiteral("<unreadable>") };
}

void TestVariableWidget::loadInto(VariableWidget &list)
{
    // The script id 7 is what later tests expect in script_id. The rows arrive with the reply, so
    // their number is waited for.
    list.loadData(QStringLiteral("7"));
    QTRY_COMPARE(list.table()->rowCount(), 3);
    list.show();
    // The list may be a child of an editor widget, and exposure belongs to the top-level window,
    // hence window().
    QVERIFY(QTest::qWaitForWindowExposed(list.window()));
}

void TestVariableWidget::clickCell(VariableWidget &list, int row, int column)
{
    QTableWidget *table = list.table();
    // visualItemRect is given in viewport coordinates, so the click goes to the viewport and not
    // to the table. The cell needs an item, as a missing one would be a null pointer here.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, column)).center());
}

void TestVariableWidget::listsVariablesWithSummaries()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    const FakeMakerService::Request load = m_service.requests().first();
    QCOMPARE(load.path, QStringLiteral("/order"));
    QCOMPARE(load.command(), QStringLiteral("load_script_var"));
    QCOMPARE(load.queryValue(QStringLiteral("script_id")), QStringLiteral("7"));
    QCOMPARE(column(list.table(), 0), QStringList({ QStringLiteral("扇数"), QStringLiteral("边框"), QStringLiteral("玻璃") }));
    // One line per condition, each ended by a line break; a variable without conditions has an
    // empty tooltip.
    QCOMPARE(list.table()->item(0, 0)->toolTip(),
             QStringLiteral("条件:宽>1500       值:3\n条件:1       值:2\n"));
    QCOMPARE(list.table()->item(1, 0)->toolTip(), QString());
    QCOMPARE(list.table()->item(0, 2)->toolTip(), QStringLiteral("编辑"));
    QCOMPARE(list.table()->item(0, 3)->toolTip(), QStringLiteral("删除"));
    QVERIFY(!list.table()->item(0, 2)->icon().isNull());
    const QList<ScriptVariable> variables = list.variables();
    QCOMPARE(variables.size(), 3);
    QCOMPARE(variables.at(0).id, QStringLiteral("11"));
    QCOMPARE(variables.at(0).items.size(), 2);
    QCOMPARE(variables.at(0).items.at(1).formula, QStringLiteral("2"));
    // An empty condition is kept as it came and is not turned into "1".
    QCOMPARE(variables.at(2).items.at(0).condition, QString());
}

void TestVariableWidget::unreadableReplyLeavesTheTableEmpty()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    FakeMakerService::Reply broken = FakeMakerService::text("<html>");
    // Holding the reply separates two moments: the table is emptied as soon as reLoadData() is
    // called, and the broken reply must then add nothing.
    broken.held = true;
    m_service.onCommand(QStringLiteral("load_script_var"), broken);
    list.reLoadData();
    QCOMPARE(list.table()->rowCount(), 0);
    QVERIFY(m_service.waitForHeld(1));
    // Waits until the reply has been handled. Without it the next check would look at the table
    // before the reply could do anything.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_script_var"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(list.table()->rowCount(), 0);
    // The variables of the last readable load are still there, although the table is empty.
    QCOMPARE(list.variables().size(), 3);
}

void TestVariableWidget::olderLoadAnsweredLateChangesNothing()
{
    VariableWidget list;
    FakeMakerService::Reply late = FakeMakerService::json(Variables);
    late.held = true;
    m_service.onCommand(QStringLiteral("load_script_var"), late);
    list.loadData(QStringLiteral("7"));
    // The first request has to be held at the service before the reply is replaced below;
    // otherwise it could be given the newer one.
    QVERIFY(m_service.waitForHeld(1));
    m_service.onCommand(QStringLiteral("load_script_var"),
                        FakeMakerService::json(R"([{"id":"21","name":"门套","items":[]}])"));
    list.loadData(QStringLiteral("8"));
    QTRY_COMPARE(list.table()->rowCount(), 1);
    // Releases the request for script 7 after script 8 is already shown. Its three variables must
    // be ignored, because the list has moved on to another script.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("script_id=7"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(column(list.table(), 0), QStringList({ QStringLiteral("门套") }));
    QCOMPARE(list.variables().size(), 1);
    QCOMPARE(list.scriptId(), QStringLiteral("8"));
}

void TestVariableWidget::addSendsNameAndConditions()
{
    QWidget editor;
    // Owned by the editor, which destroys it at the end of the test.
    auto *list = new VariableWidget(&editor);
    editor.show();
    loadInto(*list);
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(list->findChild<QWidget *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    AddVariableWidget *dialog = list->addDialog();
    QVERIFY(dialog);
    // The dialog belongs to the surrounding editor and not to the list, so it is not found by a
    // search below the list.
    QCOMPARE(dialog->parentWidget(), &editor);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isEditMode());
    QCOMPARE(dialog->scriptId(), QStringLiteral("7"));

    // The outer spaces must be trimmed. The & and + inside have to be escaped in the request: a
    // bare & would end the parameter, and a bare + can be read as a space.
    dialog->nameInput()->setText(QStringLiteral("  门 & 扇+1  "));
    // This is the dialog's own btnAdd, which adds an empty condition row; the list has a button of
    // the same name that opens the dialog.
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QStandardItemModel *model = dialog->conditionModel();
    model->item(0, 0)->setText(QStringLiteral("宽>1500"));
    model->item(0, 1)->setText(QStringLiteral("3"));
    model->item(2, 1)->setText(QStringLiteral("2"));
    // the second row stays empty and is sent all the same

    FakeMakerService::Reply yes = FakeMakerService::yes();
    // While the reply is held, the disabled button and the wait cursor can be seen without a race
    // against the answer.
    yes.held = true;
    m_service.onCommand(QStringLiteral("add_script_var"), yes);
    // From here on the save is request 0 and the reload request 1.
    m_service.clearRequests();
    QSignalSpy saved(dialog, &AddVariableWidget::addConditionOk);
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(!dialog->saveButton()->isEnabled());
    QCOMPARE(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
             Qt::WaitCursor);
    QVERIFY(m_service.waitForHeld(1));
    const FakeMakerService::Request add = m_service.heldRequests().first();
    QCOMPARE(add.method, QByteArray("POST"));
    QCOMPARE(add.command(), QStringLiteral("add_script_var"));
    QCOMPARE(add.queryValue(QStringLiteral("script_id")), QStringLiteral("7"));
    QCOMPARE(add.queryValue(QStringLiteral("name")), QStringLiteral("门 & 扇+1"));
    const QVariantList rows = sentRows(add);
    QCOMPARE(rows.size(), 3);
    // priority is the row's position, counted from 0 and sent as text, so the three rows carry
    // "0", "1" and "2".
    QCOMPARE(rows.at(0).toMap(), QVariantMap({ { "condition", QStringLiteral("宽>1500") }, { "formula", "3" },
                                               { "priority", "0" } }));
    QCOMPARE(rows.at(1).toMap(), QVariantMap({ { "condition", "" }, { "formula", "" }, { "priority", "1" } }));
    QCOMPARE(rows.at(2).toMap().value("priority").toString(), QStringLiteral("2"));

    m_service.releaseAll();
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(!dialog->isVisible());
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    // a saved variable reloads the list
    QVERIFY(m_service.waitForRequests(2));
    QCOMPARE(m_service.requests().at(1).command(), QStringLiteral("load_script_var"));
    QTRY_COMPARE(list->table()->rowCount(), 3);
}

void TestVariableWidget::editSendsIdAndReloads()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    clickCell(list, 0, 2);
    AddVariableWidget *dialog = list.addDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(dialog->isEditMode());
    QCOMPARE(dialog->variableId(), QStringLiteral("11"));
    QCOMPARE(dialog->nameInput()->text(), QStringLiteral("扇数"));
    QCOMPARE(dialog->conditionModel()->rowCount(), 2);
    QCOMPARE(dialog->conditionModel()->item(1, 0)->text(), QStringLiteral("1"));

    // deleting the current condition row
    dialog->conditionTable()->setCurrentIndex(dialog->conditionModel()->index(0, 0));
    QTest::mouseClick(dialog->findChild<QWidget *>(QStringLiteral("btnDel")), Qt::LeftButton);
    QCOMPARE(dialog->conditionModel()->rowCount(), 1);

    m_service.onCommand(QStringLiteral("edit_script_var"), FakeMakerService::yes());
    m_service.clearRequests();
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    QVERIFY(m_service.waitForRequests(2));
    const FakeMakerService::Request edit = m_service.requests().first();
    QCOMPARE(edit.command(), QStringLiteral("edit_script_var"));
    QCOMPARE(edit.queryValue(QStringLiteral("id")), QStringLiteral("11"));
    QCOMPARE(edit.queryValue(QStringLiteral("name")), QStringLiteral("扇数"));
    // An edit names the variable by its id alone, whereas an add names the script it belongs to.
    QVERIFY(!edit.query.hasQueryItem(QStringLiteral("script_id")));
    // The remaining row was at index 1 and is sent with priority "0": positions are counted when
    // saving, not kept from loading.
    QCOMPARE(sentRows(edit), QVariantList({ QVariantMap({ { "condition", "1" }, { "formula", "2" },
                                                          { "priority", "0" } }) }));
    QCOMPARE(m_service.requests().at(1).command(), QStringLiteral("load_script_var"));

    // the next add starts empty, for the list's script
    QTRY_VERIFY(!dialog->isVisible());
    // The pointer from the edit is used on purpose: the list keeps one dialog and reuses it, so
    // the name, the conditions and the edit mode must be cleared.
    list.addCondition();
    QVERIFY(!dialog->isEditMode());
    QCOMPARE(dialog->nameInput()->text(), QString());
    QCOMPARE(dialog->conditionModel()->rowCount(), 0);
}

void TestVariableWidget::refusalKeepsTheDialogAndItsInput()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    list.addCondition();
    AddVariableWidget *dialog = list.addDialog();
    dialog->nameInput()->setText(QStringLiteral("宽度"));
    dialog->appendCondition(QStringLiteral("1"), QStringLiteral("宽"));
    m_service.onCommand(QStringLiteral("add_script_var"), FakeMakerService::text("名称重复"));
    // Created before the save, since the message appears only when the refusal arrives and has to
    // be closed then.
    ConfirmAnswerer answerer;
    QSignalSpy saved(dialog, &AddVariableWidget::addConditionOk);
    dialog->doSave();
    QTRY_COMPARE(answerer.questions.size(), 1);
    QCOMPARE(answerer.questions.first(), QStringLiteral("|保存出错:名称重复"));
    QTRY_VERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->nameInput()->text(), QStringLiteral("宽度"));
    QCOMPARE(dialog->conditionModel()->rowCount(), 1);
    // No signal on a refusal, as it would make the list reload as if the variable had been stored.
    QCOMPARE(saved.size(), 0);
    QVERIFY(!QApplication::overrideCursor());
}

void TestVariableWidget::emptyNameSendsNothing()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    list.addCondition();
    AddVariableWidget *dialog = list.addDialog();
    // Spaces alone count as empty, because the name is trimmed before the check.
    dialog->nameInput()->setText(QStringLiteral("   "));
    m_service.clearRequests();
    ConfirmAnswerer answerer;
    dialog->doSave();
    QCOMPARE(answerer.questions, QStringList({ QStringLiteral("提示：|请填写变量名称！") }));
    // The check fails before anything is sent, so the button must be on as soon as doSave()
    // returns.
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
}

void TestVariableWidget::noSessionEnablesSaveAgain()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    list.addCondition();
    AddVariableWidget *dialog = list.addDialog();
    dialog->nameInput()->setText(QStringLiteral("高度"));
    VSetting().setValue(QStringLiteral("session_id"), QString());
    VNetwork::getInstance(QStringLiteral("order")); // reads the emptied session
    m_service.clearRequests();
    dialog->doSave();
    // Without a session the save ends inside doSave() and no reply will come later to undo the
    // waiting state. The button and the cursor must therefore be restored by then, which is why
    // there is no QTRY here.
    QVERIFY(dialog->saveButton()->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(dialog->isVisible());
    // The marker goes through even with the session emptied, so the count below is taken after any
    // earlier request has arrived.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
}

void TestVariableWidget::deleteAfterYes()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    m_service.onCommand(QStringLiteral("del_script_var"), FakeMakerService::yes());
    m_service.clearRequests();
    // Answers the question while clickCell is still running, so the delete has been started when
    // it returns.
    ConfirmAnswerer yes(true);
    clickCell(list, 1, 3);
    QCOMPARE(yes.questions, QStringList({ QStringLiteral("|是否删除!") }));
    QVERIFY(m_service.waitForRequests(2));
    QCOMPARE(m_service.requests().at(0).method, QByteArray("GET"));
    QCOMPARE(m_service.requests().at(0).command(), QStringLiteral("del_script_var"));
    QCOMPARE(m_service.requests().at(0).queryValue(QStringLiteral("id")), QStringLiteral("12"));
    QCOMPARE(m_service.requests().at(1).command(), QStringLiteral("load_script_var"));
    // The reload uses the script the list was loaded for; the delete request itself carries only
    // the variable's id.
    QCOMPARE(m_service.requests().at(1).queryValue(QStringLiteral("script_id")), QStringLiteral("7"));
}

void TestVariableWidget::deleteAnsweredNoSendsNothing()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    m_service.clearRequests();
    ConfirmAnswerer no(false);
    // Called directly, as the icon click is covered by deleteAfterYes.
    list.deleteVariable(0);
    QCOMPARE(no.questions.size(), 1);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
    QCOMPARE(list.table()->rowCount(), 3);
}

void TestVariableWidget::deleteSendsTheRowsOwnId_data()
{
    // The row moved down before the delete; -1 means that none is moved.
    QTest::addColumn<int>("movedDown");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("id");
    // rows X(1), Y(2), X(3); moving the first down gives Y(2), X(1), X(3)
    QTest::newRow("first of a name") << -1 << 0 << "1";
    // Rows 0 and 2 are both named X. A search by name would stop at the first and send id 1, where
    // row 2 must send 3.
    QTest::newRow("second of a name") << -1 << 2 << "3";
    QTest::newRow("moved down") << 0 << 1 << "1";
    QTest::newRow("moved up in its place") << 0 << 0 << "2";
    QTest::newRow("second of a name after a move") << 0 << 2 << "3";
}

void TestVariableWidget::deleteSendsTheRowsOwnId()
{
    QFETCH(int, movedDown);
    QFETCH(int, row);
    QFETCH(QString, id);
    // Set before the list is created, so the first load already brings the two variables of the
    // same name.
    m_service.onCommand(QStringLiteral("load_script_var"),
                        FakeMakerService::json(R"([{"id":"1","name":"X","items":[]},{"id":"2","name":"Y","items":[]},
                                                   {"id":"3","name":"X","items":[]}])"));
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    if (movedDown >= 0) {
        // doDown() moves the current row, so the row is made current first.
        list.table()->setCurrentCell(movedDown, 0);
        list.doDown();
    }
    m_service.onCommand(QStringLiteral("del_script_var"), FakeMakerService::yes());
    m_service.clearRequests();
    ConfirmAnswerer yes(true);
    clickCell(list, row, 3);
    QCOMPARE(yes.questions.size(), 1);
    // Only the delete is of interest, so one request is enough; the reload that follows is not
    // waited for.
    QVERIFY(m_service.waitForRequests(1));
    const FakeMakerService::Request remove = m_service.requests().first();
    QCOMPARE(remove.command(), QStringLiteral("del_script_var"));
    QCOMPARE(remove.queryValue(QStringLiteral("id")), id);
}

void TestVariableWidget::deleteOfAVariableReloadedAwaySendsNothing()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    m_service.onCommand(QStringLiteral("load_script_var"),
                        FakeMakerService::json(R"([{"id":"11","name":"扇数","items":[]},
                                                   {"id":"13","name":"玻璃","items":[]}])"));
    m_service.onCommand(QStringLiteral("del_script_var"), FakeMakerService::yes());
    m_service.clearRequests();
    DialogAnswerer answerer;
    // while the question is open the list is loaded again, without 边框
    answerer.answerNext([&list](QWidget *question) {
        list.reLoadData();
        // Yes is pressed only once the shorter list is in place, so the answer surely comes after
        // the reload.
        QVERIFY(QTest::qWaitFor([&list] { return list.table()->rowCount() == 2; }));
        QTest::mouseClick(question->findChild<Button *>(QStringLiteral("btnYes")), Qt::LeftButton);
    });
    // Row 1 is 边框 with id 12 when the question opens and 玻璃 with id 13 when it is answered. The
    // variable asked about is gone, so nothing may be deleted, least of all the one that took its
    // row.
    list.deleteVariable(1);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("del_script_var")), 0);
    QCOMPARE(column(list.table(), 0), QStringList({ QStringLiteral("扇数"), QStringLiteral("玻璃") }));
}

void TestVariableWidget::movingCarriesTheRowAndSavesTheOrder()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    // Values are matched by name, so 边框 has none and its cell stays empty.
    list.setTestValues({ { QStringLiteral("扇数"), 2 }, { QStringLiteral("玻璃"), 4.8 } });
    clickCell(list, 0, 0);
    QTest::mouseClick(list.findChild<QWidget *>(QStringLiteral("btnDown")), Qt::LeftButton);
    QCOMPARE(column(list.table(), 0), QStringList({ QStringLiteral("边框"), QStringLiteral("扇数"), QStringLiteral("玻璃") }));
    // The value and the tooltip move with the name: 扇数 takes its "2" and its summary from row 0 to
    // row 1.
    QCOMPARE(column(list.table(), 1), QStringList({ "", "2", "4.8" }));
    QCOMPARE(list.table()->item(1, 0)->toolTip(), QStringLiteral("条件:宽>1500       值:3\n条件:1       值:2\n"));
    QCOMPARE(list.table()->item(0, 0)->toolTip(), QString());
    // The moved row stays current, so pressing again moves the same variable on. The doUp() below
    // relies on this and brings it back to the top.
    QCOMPARE(list.table()->currentRow(), 1);
    QStringList ids;
    // The list behind the table must be in the same order as the rows, as edits, deletes and the
    // saved order are taken from it.
    for (const ScriptVariable &variable : list.variables())
        ids << variable.id;
    QCOMPARE(ids, QStringList({ "12", "11", "13" }));

    list.doUp();
    ids.clear();
    for (const ScriptVariable &variable : list.variables())
        ids << variable.id;
    QCOMPARE(ids, QStringList({ "11", "12", "13" }));

    clickCell(list, 2, 0);
    // Moves 玻璃 from row 2 to row 1, which gives the ids 11, 13, 12.
    list.doUp();
    m_service.onCommand(QStringLiteral("update_var_sort"), FakeMakerService::yes());
    m_service.clearRequests();
    DialogAnswerer answerer;
    // The message about the result opens only after the reply, so its answer is queued in advance.
    answerer.acceptNext();
    QTest::mouseClick(list.findChild<QWidget *>(QStringLiteral("btnSaveSort")), Qt::LeftButton);
    QVERIFY(m_service.waitForRequests(1));
    const FakeMakerService::Request sort = m_service.requests().first();
    QCOMPARE(sort.command(), QStringLiteral("update_var_sort"));
    // The whole order is sent, not just the row that moved: each id with its new position from 0.
    QCOMPARE(sentRows(sort), QVariantList({ QVariantMap({ { "id", "11" }, { "priority", "0" } }),
                                            QVariantMap({ { "id", "13" }, { "priority", "1" } }),
                                            QVariantMap({ { "id", "12" }, { "priority", "2" } }) }));
    // Waits until the queued answer is used up, which means the success message was shown and
    // closed.
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("保存成功！")));
    QVERIFY(!QApplication::overrideCursor());
}

void TestVariableWidget::movesWarnAtTheEnds()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    DialogAnswerer answerer;
    // Clears the current cell, so there is no row to move.
    list.table()->setCurrentCell(-1, -1);
    // Each warning waits to be closed, so one answer is queued before each call that should give
    // one.
    answerer.acceptNext();
    list.doUp();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请选择行！")));
    clickCell(list, 0, 0);
    answerer.acceptNext();
    list.doUp();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到顶部！")));
    // A click in the value column will do as well: only the row of the current cell matters for a
    // move.
    clickCell(list, 2, 1);
    answerer.acceptNext();
    list.doDown();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到底部！")));
    // None of the three refused moves may have changed the order.
    QCOMPARE(column(list.table(), 0), QStringList({ QStringLiteral("扇数"), QStringLiteral("边框"), QStringLiteral("玻璃") }));
}

void TestVariableWidget::duplicateNamesActOnTheFirst()
{
    m_service.onCommand(QStringLiteral("load_script_var"),
                        FakeMakerService::json(R"([{"id":"1","name":"X","items":[]},{"id":"2","name":"Y","items":[]},
                                                   {"id":"3","name":"X","items":[]}])"));
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    clickCell(list, 2, 2);
    QCOMPARE(list.addDialog()->variableId(), QStringLiteral("1"));
    // both X land at the later row's index
    list.table()->setCurrentCell(1, 0);
    list.doDown();
    QStringList ids;
    for (const ScriptVariable &variable : list.variables())
        ids << variable.id;
    QCOMPARE(ids, QStringList({ "1", "3", "2" }));
}

void TestVariableWidget::testValues()
{
    VariableWidget list;
    loadInto(list);
    if (QTest::currentTestFailed())
        return;
    // A number and a text are both shown as text, and a variable that is not in the map, here 玻璃,
    // gets an empty cell.
    list.setTestValues({ { QStringLiteral("扇数"), 2 }, { QStringLiteral("边框"), QStringLiteral("铝") } });
    QCOMPARE(column(list.table(), 1), QStringList({ "2", QStringLiteral("铝"), "" }));
    QCOMPARE(list.table()->item(0, 1)->foreground().color(), QColor(Qt::red));
    // An empty map wipes the values of the previous run, so no old result stays beside a variable.
    list.setTestValues({});
    QCOMPARE(column(list.table(), 1), QStringList({ "", "", "" }));
}

VOMIX_TEST_MAIN(TestVariableWidget)
#include "tst_variablewidget.moc"
