/*
 * Drives an OrderNewFormat editor through simulated clicks and direct calls, and checks both what
 * its tables and fields show and which requests reach a fake maker service. init() resets that
 * service before each test function and data row; showFormat() then loads the same three-row
 * format and empties the request log, so request 0 in a test is the first one the test itself
 * caused. Replies and dialog answers have to be registered before the action that needs them. A
 * failed check inside showFormat() only leaves that helper, which is why the tests look at
 * currentTestFailed() right after calling it.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "moneywidget.h"
#include "orderattrwidget.h"
#include "orderdetail.h"
#include "orderformatmodel.h"
#include "orderformattable.h"
#include "ordernewformat.h"
#include "ordertable.h"
#include "ordertestform.h"
#include "renamedlg.h"
#include "script.h"
#include "sharewidget.h"
#include "variablewidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The order format editor against the fake maker service: its rows and
// their saves, templates, finished-size names, shares, and the test run of
// the whole format as it stands in the editor.
class TestOrderNewFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadedFormatFillsRowsAndNames();
    void unreadableFormatChangesNothing();
    void saveLeavesOutRowsWithoutValue();
    void labelOfSpacesBlocksTheSave();
    void refusedSaveShowsTheServersText();
    void saveAsTemplate();
    void templateDialogFillsTheRows();
    void optionEditorResultLandsOnTheCell();
    void optionEditorActsOnTheCellItWasOpenedFor_data();
    void optionEditorActsOnTheCellItWasOpenedFor();
    void movesKeepRowsTogether();
    void saveFinishedSizeNames_data();
    void saveFinishedSizeNames();
    void sharingReusesOneDialog();
    void testRunOfTheWorkedExample_data();
    void testRunOfTheWorkedExample();

private:
    void showFormat(OrderNewFormat &editor);
    void clickCell(OrderNewFormat &editor, int row, int column);
    static QStringList column(const QTableWidget *table, int column);
    QVariantList sentRows(int request = 0);

    // One service serves the whole run: initTestCase() hands its address to the "order" network
    // object once, so it has to live as long as the fixture.
    FakeMakerService m_service;
};

namespace {

// Expected values across the tests come from these numbers. Only the third row has options, and
// combox_list and price_list pair up by position: 白色 costs 50, 黑色 costs 0. Only that row has an
// id, so "91" shows whether a record stayed with its row. The width and height values under
// script_door are row labels, which the test run resolves to 1200 and 2000.
const QByteArray Format = R"({"format":[
    {"label":"宽","auto_value":"1200","priority":"1"},
    {"label":"高","auto_value":"2000","priority":"2"},
    {"label":"颜色","auto_value":"白色","combox_list":"白色;黑色","price_list":"50;0","priority":"3","id":"91"}],
  "script_door":{"width_name":"宽度","width_value":"宽","height_name":"高度","height_value":"高",
                 "count_name":"数量","count_value":"1"}})";

} // namespace

void TestOrderNewFormat::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("fmt1"));
    // The tests fetch the network object again under the same "order" key, so setting the address
    // here once covers them all.
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestOrderNewFormat::init()
{
    // A refusal or held reply registered by one test must not answer a command in the next.
    m_service.clearReplies();
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("load_format"), FakeMakerService::json(Format));
    // The share dialog asks for the catalogues when it is opened; an empty list is enough for
    // these tests.
    m_service.onCommand(QStringLiteral("load_all_product_catelog"), FakeMakerService::json("[]"));
}

QStringList TestOrderNewFormat::column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

// Rows of a save as the service received them, parsed from the posted "data" field. The request
// must already have arrived, because at() does not allow an index past the end; callers first wait
// for the message that follows the save. Unreadable JSON gives a single marker entry, so a check
// for two rows fails instead of passing on an empty list.
QVariantList TestOrderNewFormat::sentRows(int request)
{
    bool ok = false;
    const QVariantList rows = parse(m_service.requests().at(request).formValue(QStringLiteral("data")), ok).toList();
    return ok ? rows : QVariantList { QStringLiteral("<unreadable>") };
}

// The format comes through a reply of the shape the editor expects, as its
// owner would hand it over.
void TestOrderNewFormat::showFormat(OrderNewFormat &editor)
{
    // This id comes back in later checks: as pid in the row save, as script_id in the
    // finished-size save and as the share dialog's script id.
    editor.setFormatId(QStringLiteral("7"));
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("order"))->getData(QStringLiteral("&cmd=load_format"));
    QVERIFY(reply);
    Fendal::VReply::onFinished(reply, &editor, &OrderNewFormat::loadDataDone);
    // The reply is delivered through the event loop, so the rows are waited for rather than
    // compared at once.
    QTRY_COMPARE(editor.table()->rowCount(), 3);
    editor.show();
    // The mouse clicks and isVisible() checks need a window on screen. window() is used because
    // the editor can be a child of another widget, as in templateDialogFillsTheRows().
    QVERIFY(QTest::qWaitForWindowExposed(editor.window()));
    // Drops load_format from the log; without this, requests().first() would return the load and
    // every request count would be one too high.
    m_service.clearRequests();
}

// The cell must hold an item, since the click position is taken from it. visualItemRect() answers
// in viewport coordinates, so the click goes to the viewport; sent to the table itself it would be
// off by the headers.
void TestOrderNewFormat::clickCell(OrderNewFormat &editor, int row, int column)
{
    QTableWidget *table = editor.table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, column)).center());
}

void TestOrderNewFormat::loadedFormatFillsRowsAndNames()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(column(editor.table(), 0), QStringList({ QStringLiteral("宽"), QStringLiteral("高"), QStringLiteral("颜色") }));
    QCOMPARE(column(editor.table(), 1), QStringList({ "1200", "2000", QStringLiteral("白色") }));
    // The value cell in column 1 carries the row's whole record under Qt::UserRole, including
    // fields the table does not show, such as the id.
    QCOMPARE(editor.table()->item(2, 1)->data(Qt::UserRole).toMap().value("id").toString(), QStringLiteral("91"));
    QCOMPARE(editor.table()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(editor.table()->rows().size(), 3);
    QCOMPARE(editor.widthName()->text(), QStringLiteral("宽度"));
    QCOMPARE(editor.widthValue()->text(), QStringLiteral("宽"));
    QCOMPARE(editor.heightName()->text(), QStringLiteral("高度"));
    QCOMPARE(editor.heightValue()->text(), QStringLiteral("高"));
    QCOMPARE(editor.countName()->text(), QStringLiteral("数量"));
    QCOMPARE(editor.countValue()->text(), QStringLiteral("1"));
    QVERIFY(editor.editingArea()->isVisible());
    QVERIFY(!editor.testArea()->isVisible());
}

void TestOrderNewFormat::unreadableFormatChangesNothing()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // Text that is not JSON must leave the loaded rows and names standing rather than empty the
    // editor.
    editor.fillFormat(QStringLiteral("<html>"));
    QCOMPARE(editor.table()->rowCount(), 3);
    QCOMPARE(editor.widthName()->text(), QStringLiteral("宽度"));
}

void TestOrderNewFormat::saveLeavesOutRowsWithoutValue()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // takeItem() passes ownership to the caller, hence the delete. The 高 row stays in the table
    // but now has no value item, which is what makes the save leave it out.
    delete editor.table()->takeItem(1, 1);
    editor.table()->item(0, 0)->setText(QStringLiteral(" 宽 "));
    editor.table()->item(2, 1)->setText(QStringLiteral("黑色"));
    m_service.onCommand(QStringLiteral("update_order_format"), FakeMakerService::yes());
    // Has to exist before the click, so that it is there to answer the message the save brings up.
    ConfirmAnswerer answerer;
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    QTRY_COMPARE(answerer.questions, QStringList({ QStringLiteral("提示|保存成功！") }));
    const FakeMakerService::Request save = m_service.requests().first();
    QCOMPARE(save.method, QByteArray("POST"));
    QCOMPARE(save.command(), QStringLiteral("update_order_format"));
    QCOMPARE(save.queryValue(QStringLiteral("pid")), QStringLiteral("7"));
    const QVariantList rows = sentRows();
    QCOMPARE(rows.size(), 2);
    // The label goes out with its spaces; saving does not trim it.
    QCOMPARE(rows.at(0).toMap().value("label").toString(), QStringLiteral(" 宽 "));
    QCOMPARE(rows.at(0).toMap().value("priority").toString(), QStringLiteral("1"));
    // The gap left by 高 is not closed up: the two remaining rows go out with priorities 1 and 3.
    QCOMPARE(rows.at(1).toMap().value("priority").toString(), QStringLiteral("3"));
    // The value comes from the edited cell, while combox_list and id come from the record stored
    // with the row.
    QCOMPARE(rows.at(1).toMap().value("auto_value").toString(), QStringLiteral("黑色"));
    QCOMPARE(rows.at(1).toMap().value("combox_list").toString(), QStringLiteral("白色;黑色"));
    QCOMPARE(rows.at(1).toMap().value("id").toString(), QStringLiteral("91"));
}

void TestOrderNewFormat::labelOfSpacesBlocksTheSave()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // A label made of blanks counts as empty, although labels with other text keep their spaces
    // when saved.
    editor.table()->item(2, 0)->setText(QStringLiteral("   "));
    ConfirmAnswerer answerer;
    editor.doConfirm();
    QCOMPARE(answerer.questions, QStringList({ QStringLiteral("提示|下单格式的名称不能为空！") }));
    // a new row has a value cell and no label: blocked as well
    editor.table()->item(2, 0)->setText(QStringLiteral("颜色"));
    editor.doAdd();
    editor.doConfirm();
    QCOMPARE(answerer.questions.size(), 2);
    // A request sent by mistake would still be on its way here, and a count of zero would then
    // prove nothing. The round trip lets it arrive first and is not counted itself.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
}

void TestOrderNewFormat::refusedSaveShowsTheServersText()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // Anything the server says in place of its yes is shown to the user behind 保存失败！, here 无权限.
    m_service.onCommand(QStringLiteral("update_order_format"), FakeMakerService::text("无权限"));
    ConfirmAnswerer answerer;
    editor.doConfirm();
    QTRY_COMPARE(answerer.questions, QStringList({ QStringLiteral("提示|保存失败！无权限") }));
    QCOMPARE(editor.table()->rowCount(), 3);
}

void TestOrderNewFormat::saveAsTemplate()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // Without a value item the 宽 row is left out of the template as well, so 高 and 颜色 are sent
    // with priorities 2 and 3.
    delete editor.table()->takeItem(0, 1);
    editor.table()->item(2, 1)->setText(QStringLiteral("黑色"));
    m_service.onCommand(QStringLiteral("save_order_format_model"), FakeMakerService::yes());
    DialogAnswerer answerer;
    // Answers are used in the order they are queued: this one for the name dialog, the
    // acceptNext() below for the result message. Both must be queued before saveAsModel() opens
    // the first dialog.
    answerer.answerNext([](QWidget *dialog) {
        auto *name = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(name);
        // The & and + test the escaping: an unescaped & would end the name parameter after 模板.
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("模板&1+2"));
        name->agree();
    });
    answerer.acceptNext();
    editor.saveAsModel();
    // Nothing pending means that the result message was answered too, so the request is in the log
    // by now.
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 2);
    QVERIFY(answerer.seen().at(0).texts.contains(QStringLiteral("请输入模板名称:")));
    QVERIFY(answerer.seen().at(1).texts.contains(QStringLiteral("保存成功！")));
    const FakeMakerService::Request save = m_service.requests().first();
    QCOMPARE(save.command(), QStringLiteral("save_order_format_model"));
    QCOMPARE(save.queryValue(QStringLiteral("name")), QStringLiteral("模板&1+2"));
    const QVariantList rows = sentRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).toMap().value("priority").toString(), QStringLiteral("2"));
    QCOMPARE(rows.at(1).toMap().value("priority").toString(), QStringLiteral("3"));
    // the template keeps the row's own automatic value, not the cell's
    QCOMPARE(rows.at(1).toMap().value("auto_value").toString(), QStringLiteral("白色"));

    // a refused template save, and a cancelled name dialog that sends nothing
    m_service.onCommand(QStringLiteral("save_order_format_model"), FakeMakerService::text("no"));
    m_service.clearRequests();
    // The name is left as the dialog offers it, since this part is about the server's refusal.
    answerer.answerNext([](QWidget *dialog) { static_cast<RenameDlg *>(dialog)->agree(); });
    answerer.acceptNext();
    editor.saveAsModel();
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("保存出错！")));
    m_service.clearRequests();
    answerer.rejectNext();
    editor.saveAsModel();
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);

    // while a template save is held, its button asks for no second name and sends nothing
    FakeMakerService::Reply held = FakeMakerService::yes();
    // The service keeps this reply back until releaseAt(), which leaves the save unfinished for as
    // long as the checks below need it.
    held.held = true;
    m_service.onCommand(QStringLiteral("save_order_format_model"), held);
    answerer.answerNext([](QWidget *dialog) { static_cast<RenameDlg *>(dialog)->agree(); });
    auto *button = editor.findChild<QWidget *>(QStringLiteral("btnSaveModel"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_service.waitForHeld(1));
    // Dialogs seen so far; the second click must not add one.
    const int asked = answerer.seen().size();
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("save_order_format_model")), 1);
    QCOMPARE(answerer.seen().size(), asked);
    // Queued before the release, because the result message comes up as soon as the reply gets
    // through.
    answerer.acceptNext();
    QVERIFY(m_service.releaseAt(0));
    QTRY_COMPARE(answerer.pending(), 0);
    // The button is locked only while the save runs and has to come back afterwards, or no further
    // template could be saved.
    QTRY_VERIFY(button->isEnabled());
}

void TestOrderNewFormat::templateDialogFillsTheRows()
{
    QWidget window;
    window.resize(1200, 800);
    auto *editor = new OrderNewFormat(&window);
    // An offset other than zero shows that the template dialog takes the editor's place inside the
    // parent window, and not just the window's corner. The parent window also deletes the editor.
    editor->move(20, 30);
    window.show();
    showFormat(*editor);
    if (QTest::currentTestFailed())
        return;
    m_service.onCommand(QStringLiteral("load_order_format_model"),
                        FakeMakerService::json(R"([{"script_id":"T","label":"把手","auto_value":"圆"}])"));
    editor->loadModel();
    OrderFormatModel *templates = editor->templateDialog();
    QVERIFY(templates);
    QCOMPARE(templates->parentWidget(), &window);
    QCOMPARE(templates->pos(), QPoint(20, 30));
    QTRY_COMPARE(templates->table()->rowCount(), 1);
    QTest::mouseClick(templates->findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    // The template's rows replace the three loaded ones instead of being appended; the
    // finished-size names are left alone.
    QCOMPARE(column(editor->table(), 0), QStringList({ QStringLiteral("把手") }));
    QCOMPARE(column(editor->table(), 1), QStringList({ QStringLiteral("圆") }));
    QCOMPARE(editor->widthName()->text(), QStringLiteral("宽度"));
    // opened again: the same window, templates loaded afresh
    editor->loadModel();
    QCOMPARE(editor->templateDialog(), templates);
    QVERIFY(m_service.waitForRequests(2));
    // Request 0 was the first opening, so index 1 is the reload made by the second.
    QCOMPARE(m_service.requests().at(1).command(), QStringLiteral("load_order_format_model"));
}

void TestOrderNewFormat::optionEditorResultLandsOnTheCell()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // A click in the label column must not create the option editor; only the value column opens
    // it.
    clickCell(editor, 2, 0);
    QVERIFY(!editor.optionEditor());
    clickCell(editor, 2, 1);
    OrderDetail *options = editor.optionEditor();
    QVERIFY(options && options->isVisible());
    QCOMPARE(options->parentWidget(), &editor);
    // The option editor is a child of the format editor, so its position is relative to it and the
    // formula means centred.
    QCOMPARE(options->pos(), QPoint((editor.width() - options->width()) / 2, (editor.height() - options->height()) / 2));
    QCOMPARE(options->table()->rowCount(), 2);
    // Column 1 holds the option's price. Changing the second option, 黑色, from 0 to 15 turns the
    // row's price list "50;0" into "50;15".
    options->table()->item(1, 1)->setText(QStringLiteral("15"));
    QTest::mouseClick(options->findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    const QVariantMap map = editor.table()->item(2, 1)->data(Qt::UserRole).toMap();
    QCOMPARE(map.value("price_list").toString(), QStringLiteral("50;15"));
    QCOMPARE(map.value("id").toString(), QStringLiteral("91"));

    // opened again for another row: the same editor, now with that row
    clickCell(editor, 0, 1);
    QCOMPARE(editor.optionEditor(), options);
    // The 宽 row has no combox_list, so the reused editor must show no options instead of the two
    // left from 颜色.
    QCOMPARE(options->table()->rowCount(), 0);
}

// The option editor stays open beside the table; its result goes to the
// row it was opened for, wherever that row went meanwhile, and to no other.
void TestOrderNewFormat::optionEditorActsOnTheCellItWasOpenedFor_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("labels");       // the rows after it
    QTest::addColumn<QStringList>("priceLists");   // their records' price lists
    QTest::newRow("another cell selected") << "select" << QStringList { "宽", "高", "颜色" }
                                           << QStringList { "", "", "50;15" };
    QTest::newRow("its row moved up") << "up" << QStringList { "宽", "颜色", "高" } << QStringList { "", "50;15", "" };
    // With its row gone the result is dropped: neither remaining row may receive "50;15".
    QTest::newRow("its row deleted") << "delete" << QStringList { "宽", "高" } << QStringList { "", "" };
}

void TestOrderNewFormat::optionEditorActsOnTheCellItWasOpenedFor()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, priceLists);
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    clickCell(editor, 2, 1);
    OrderDetail *options = editor.optionEditor();
    QVERIFY(options && options->isVisible());
    // Were it modal, the clicks on the table below would not get through and the whole case could
    // not arise.
    QVERIFY(!options->isModal());
    options->table()->item(1, 1)->setText(QStringLiteral("15"));

    // doUp() and doDelete() act on the current row, which is still 颜色 from the click above. The
    // "select" case does neither and relies on the click that follows.
    if (meanwhile == QLatin1String("up"))
        editor.doUp();
    else if (meanwhile == QLatin1String("delete"))
        editor.doDelete();
    // Makes 宽 the current row before confirming, so a result written to the current cell would
    // land on the wrong row and show up in the lists below. Column 0 is used because a click on a
    // value cell would open the option editor for that row.
    clickCell(editor, 0, 0);
    QCOMPARE(editor.table()->currentRow(), 0);
    QVERIFY(options->isVisible());
    QTest::mouseClick(options->findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);

    QCOMPARE(column(editor.table(), 0), labels);
    QStringList shown;
    for (int row = 0; row < editor.table()->rowCount(); ++row) {
        shown << editor.table()->item(row, 1)->data(Qt::UserRole).toMap().value("price_list").toString();
        // Label cells carry no record, so one found here means that the result went to the cell
        // clicked last.
        QVERIFY(!editor.table()->item(row, 0)->data(Qt::UserRole).isValid());
    }
    QCOMPARE(shown, priceLists);
}

void TestOrderNewFormat::movesKeepRowsTogether()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    DialogAnswerer answerer;
    clickCell(editor, 0, 0);
    // The answer is queued first, because doUp() on the top row brings up a message that waits for
    // one.
    answerer.acceptNext();
    editor.doUp();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到顶部！")));
    clickCell(editor, 2, 0);
    answerer.acceptNext();
    editor.doDown();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到底部！")));
    QCOMPARE(column(editor.table(), 0), QStringList({ QStringLiteral("宽"), QStringLiteral("高"), QStringLiteral("颜色") }));

    // Row 2 is still current after the refused move down, so 颜色 changes places with 高.
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnUp")), Qt::LeftButton);
    QCOMPARE(column(editor.table(), 0), QStringList({ QStringLiteral("宽"), QStringLiteral("颜色"), QStringLiteral("高") }));
    QCOMPARE(column(editor.table(), 1), QStringList({ "1200", QStringLiteral("白色"), "2000" }));
    QCOMPARE(editor.table()->item(1, 1)->data(Qt::UserRole).toMap().value("id").toString(), QStringLiteral("91"));
    // The selection follows the moved row; the delete below depends on it to hit 颜色.
    QCOMPARE(editor.table()->currentRow(), 1);

    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnDelete")), Qt::LeftButton);
    QCOMPARE(column(editor.table(), 0), QStringList({ QStringLiteral("宽"), QStringLiteral("高") }));
    // With no current cell there is nothing to delete, and the user is asked to choose a row.
    editor.table()->setCurrentCell(-1, -1);
    answerer.acceptNext();
    editor.doDelete();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请选择删除行！")));
    editor.table()->setCurrentCell(0, 0);
    editor.doInsert();
    QCOMPARE(column(editor.table(), 0), QStringList({ "", QStringLiteral("宽"), QStringLiteral("高") }));
}

void TestOrderNewFormat::saveFinishedSizeNames_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("yes") << QByteArray("yes") << QStringLiteral("提示|保存成功！");
    // The part before the bar is 提示 for a success but empty for a refusal.
    QTest::newRow("refused") << QByteArray("名称重复") << QStringLiteral("|保存失败！名称重复");
}

void TestOrderNewFormat::saveFinishedSizeNames()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // Blanks at either end are put into three fields and must be gone from the request, unlike row
    // labels, which are sent as typed.
    editor.heightName()->setText(QStringLiteral(" 高度 "));
    editor.heightValue()->setText(QStringLiteral("高+10 "));
    editor.widthName()->setText(QStringLiteral("宽&度"));
    editor.countValue()->setText(QStringLiteral(" 2"));
    m_service.onCommand(QStringLiteral("save_script_door"), FakeMakerService::text(answer));
    ConfirmAnswerer answerer;
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnSaveDoor")), Qt::LeftButton);
    // Compared without waiting, so the save must have its answer and show its message before the
    // click returns.
    QCOMPARE(answerer.questions, QStringList({ shown }));
    const FakeMakerService::Request save = m_service.requests().first();
    QCOMPARE(save.method, QByteArray("GET"));
    const QList<QPair<QString, QString>> items = save.query.queryItems(QUrl::FullyDecoded);
    QStringList keys;
    for (const auto &item : items) {
        // The base address ends in "?" and commands can start with "&", which yields an item with
        // an empty name; it is skipped.
        if (!item.first.isEmpty())
            keys << item.first;
    }
    // Comparing the whole list also catches an unescaped & in 宽&度, which would add a stray item
    // named 度.
    QCOMPARE(keys, QStringList({ "cmd", "script_id", "height_name", "height_value", "width_name", "width_value",
                                 "count_name", "count_value" }));
    QCOMPARE(save.command(), QStringLiteral("save_script_door"));
    QCOMPARE(save.queryValue("script_id"), QStringLiteral("7"));
    QCOMPARE(save.queryValue("height_name"), QStringLiteral("高度"));
    QCOMPARE(save.queryValue("height_value"), QStringLiteral("高+10"));
    QCOMPARE(save.queryValue("width_name"), QStringLiteral("宽&度"));
    QCOMPARE(save.queryValue("width_value"), QStringLiteral("宽"));
    QCOMPARE(save.queryValue("count_name"), QStringLiteral("数量"));
    QCOMPARE(save.queryValue("count_value"), QStringLiteral("2"));
}

void TestOrderNewFormat::sharingReusesOneDialog()
{
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    editor.doShareForm();
    ShareWidget *share = editor.shareDialog();
    QVERIFY(share && share->isVisible());
    // The share type tells the dialog what is shared: "0" the order format, "1" the variables, "2"
    // the finished-size area, "3" the price lines.
    QCOMPARE(share->shareType(), QStringLiteral("0"));
    QCOMPARE(share->scriptId(), QStringLiteral("7"));
    QVERIFY(share->title().contains(QStringLiteral("共享下单格式")));
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnShareDoor")), Qt::LeftButton);
    // The same dialog object is switched to another type and title; a second one would ask for the
    // catalogues again and break the count at the end.
    QCOMPARE(editor.shareDialog(), share);
    QCOMPARE(share->shareType(), QStringLiteral("2"));
    QVERIFY(share->title().contains(QStringLiteral("共享成品尺寸区")));
    // the variable list's and the price lines' share buttons lead here too
    QTest::mouseClick(editor.variableWidget()->findChild<QWidget *>(QStringLiteral("btnShare")), Qt::LeftButton);
    QCOMPARE(share->shareType(), QStringLiteral("1"));
    QVERIFY(share->title().contains(QStringLiteral("共享变量区")));
    QTest::mouseClick(editor.moneyWidget()->findChild<QWidget *>(QStringLiteral("btnShare")), Qt::LeftButton);
    QCOMPARE(editor.shareDialog(), share);
    QCOMPARE(share->shareType(), QStringLiteral("3"));
    QVERIFY(share->title().contains(QStringLiteral("共享报价区")));
    // the catalogues were asked for once
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 1);
    QCOMPARE(m_service.requests().first().command(), QStringLiteral("load_all_product_catelog"));
}

// The test area is left by its 返回, or by Escape as by 返回.
void TestOrderNewFormat::testRunOfTheWorkedExample_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("返回") << false;
    QTest::newRow("Escape") << true;
}

void TestOrderNewFormat::testRunOfTheWorkedExample()
{
    QFETCH(bool, byEscape);
    OrderNewFormat editor;
    showFormat(editor);
    if (QTest::currentTestFailed())
        return;
    // The first condition that holds decides the value. With 宽 at 1200, 宽>1500 fails and the next
    // condition, a constant 1, gives 扇数 the value 2. A variable without items ends up empty.
    m_service.onCommand(QStringLiteral("load_script_var"), FakeMakerService::json(R"([
        {"id":"1","name":"扇数","items":[{"condition":"宽>1500","formula":"3"},{"condition":"1","formula":"2"}]},
        {"id":"2","name":"无值","items":[]}])"));
    editor.variableWidget()->loadData(QStringLiteral("7"));
    QTRY_COMPARE(editor.variableWidget()->table()->rowCount(), 2);

    // typed into the editor, never saved
    editor.doAdd(); // a row without a value cell gets no test input
    delete editor.table()->takeItem(3, 1);
    editor.heightName()->setText(QStringLiteral(" 高度 "));
    editor.countValue()->setText(QStringLiteral("1"));
    MoneyWidget *money = editor.moneyWidget();
    // 1200/1000*2000/1000 gives 2.4, which lies above the minimum of 1.5, so the price lines
    // calculate with 2.4.
    money->areaInput()->setText(QStringLiteral("宽/1000*高/1000"));
    money->minAreaInput()->setText(QStringLiteral("1.5"));
    money->areaPriceInput()->setText(QStringLiteral("320"));
    // Arguments are name, unit price, quantity and condition. 面积单价 stands for the area price of
    // 320, so this line comes to 320*2.4=768.
    money->appendPriceLine(QStringLiteral("门扇"), QStringLiteral("面积单价"), QStringLiteral("面积"), QStringLiteral("1"));
    // 颜色单价 is the price of the chosen colour: 白色 is first in combox_list and 50 is first in
    // price_list, giving 50*2.4=120.
    money->appendPriceLine(QStringLiteral("颜色加价"), QStringLiteral("颜色单价"), QStringLiteral("面积"),
                           QStringLiteral("颜色=白色"));
    // A condition of 0 does not hold, so this line keeps its row but its result stays empty.
    money->appendPriceLine(QStringLiteral("不打印"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));

    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnTest")), Qt::LeftButton);
    QVERIFY(!editor.editingArea()->isVisible());
    QVERIFY(editor.testArea()->isVisible());
    const QList<OrderAttrWidget *> inputs = editor.testForm()->inputs();
    // Four rows stand in the table, but the added one lost its value item above and gets no input.
    QCOMPARE(inputs.size(), 3);
    QCOMPARE(inputs.at(2)->label(), QStringLiteral("颜色"));
    QCOMPARE(inputs.at(2)->text(), QStringLiteral("白色"));

    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnRun")), Qt::LeftButton);
    QVERIFY(editor.lastScript());
    QCOMPARE(editor.lastScript(), editor.testForm()->script());
    QCOMPARE(column(editor.variableWidget()->table(), 1), QStringList({ "2", "" }));
    QCOMPARE(editor.widthResult()->text(), QStringLiteral("1200"));
    QCOMPARE(editor.heightResult()->text(), QStringLiteral("2000"));
    QCOMPARE(editor.countResult()->text(), QStringLiteral("1"));
    QCOMPARE(money->areaResult()->text(), QStringLiteral("2.4"));
    QCOMPARE(money->minAreaResult()->text(), QStringLiteral("1.5"));
    QCOMPARE(money->areaPriceResult()->text(), QStringLiteral("320"));
    // Column 4 holds the calculated amounts; it is shown for the test run and hidden again on
    // leaving the test area.
    QVERIFY(!money->table()->isColumnHidden(4));
    QCOMPARE(column(money->table(), 4), QStringList({ "320*2.4=768", "50*2.4=120", "" }));
    QCOMPARE(money->table()->item(1, 4)->foreground().color(), QColor(Qt::red));

    // a change made since counts in the next run without saving
    editor.countValue()->setText(QStringLiteral("2"));
    money->areaPriceInput()->setText(QStringLiteral("300"));
    // Run again without leaving the test area: the new price of 300 gives 300*2.4=720, so each run
    // has to read the editor's fields afresh.
    editor.doRunTest();
    QCOMPARE(editor.countResult()->text(), QStringLiteral("2"));
    QCOMPARE(column(money->table(), 4).first(), QStringLiteral("300*2.4=720"));

    if (byEscape) {
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor.window()));
        QWidget *area = editor.testArea();
        // The key press goes to the window and from there to the widget with the focus. Escape can
        // only leave the test area if the focus is inside it by then.
        QTRY_VERIFY(area->hasFocus() || area->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(editor.window()->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(editor.editingArea()->isVisible());
    } else {
        QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnReturn")), Qt::LeftButton);
    }
    QVERIFY(editor.editingArea()->isVisible());
    QVERIFY(!editor.testArea()->isVisible());
    QVERIFY(money->table()->isColumnHidden(4));
    QCOMPARE(money->areaResult()->text(), QString());
    QCOMPARE(money->minAreaResult()->text(), QString());
    QCOMPARE(money->areaPriceResult()->text(), QString());
    QCOMPARE(editor.widthResult()->text(), QString());
    QCOMPARE(editor.heightResult()->text(), QString());
    QCOMPARE(editor.countResult()->text(), QString());
    // Leaving clears the size, area and price results, but the variable list keeps the values of
    // the last run.
    QCOMPARE(column(editor.variableWidget()->table(), 1), QStringList({ "2", "" }));
    // nothing of the test went to the server
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    // The one request is the load_script_var caused by loadData() near the top of this test; the
    // runs themselves add none.
    QCOMPARE(m_service.requestCount(), 1);
}

VOMIX_TEST_MAIN(TestOrderNewFormat)
#include "tst_ordernewformat.moc"
