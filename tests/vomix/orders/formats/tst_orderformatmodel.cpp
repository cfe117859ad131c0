/*
 * Runs an OrderFormatModel window against a scripted HTTP service and checks its template list,
 * its row table, the requests it sends and the order it hands out. Before each test the service is
 * reset and set to answer the load command with the same four records, which form three templates.
 * Most tests call openLoaded to load and show the window, then act by clicking cells and buttons
 * or calling its methods, and read the result from the request log and the table. Column 0 of the
 * table holds a row's label, and column 1 carries the full record as user data, so edits and moves
 * are checked on both. Tests about timing hold a reply back at the service and release it once the
 * window is in the state they need.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "orderdetail.h"
#include "orderformatmodel.h"
#include "ordertable.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

Q_DECLARE_METATYPE(QVariantMap)

// Order format templates against the fake maker service: listing, showing,
// editing rows, saving, deleting and handing a template to its opener.
class TestOrderFormatModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void listsEachTemplateOnceAndShowsTheFirst();
    void unreadableReplyChangesNothing();
    void olderLoadAnsweredLateChangesNothing();
    void savingSendsRowsAndReloads();
    void savingTwiceKeepsEachNameOnce();
    void secondSaveWhileHeldSendsNothing();
    void refusedSaveWarns();
    void deleteTemplate_data();
    void deleteTemplate();
    void declinedDeleteSendsNothing();
    void basicRowIsNotDeleted();
    void movesWarnAtTheEnds();
    void moveCarriesLabelAndRecord();
    void newRowSavedWithoutOptions();
    void optionEditorOnlyForOptionCells();
    void optionEditorActsOnTheCellItWasOpenedFor();
    void choosingEmitsTheLoadedOrder();

private:
    void openLoaded(OrderFormatModel &window, int rows);
    void clickCell(OrderFormatModel &window, int row, int column);
    static QStringList labels(const OrderTable *table);
    static QVariantList sentRows(const FakeMakerService::Request &request);

    // One service serves the whole run; init resets its replies and its log, while its URL stays
    // the same.
    FakeMakerService m_service;
};

namespace {

// Template "A" appears twice with "B" in between, so listing has to group by script_id and not by
// neighbours. The options and prices are parallel lists split at ";": "白;黑" with "0;30" puts 30 on
// "黑". The first record has a basic_type, which makes it a basic row, and "extra" is there to show
// that additional fields survive loading.
const QByteArray Templates = R"([
    {"script_id":"A","label":"洞口高","basic_type":"height","priority":"1"},
    {"script_id":"B","label":"把手","combox_list":"圆;方","price_list":"10;20","priority":"1"},
    {"script_id":"A","label":"颜色","combox_list":"白;黑","price_list":"0;30","priority":"2","extra":"kept"},
    {"script_id":"A&B+C","label":"玻璃","priority":"1"}
])";

} // namespace

void TestOrderFormatModel::initTestCase()
{
    // This value comes back as the PHPSESSID cookie that savingSendsRowsAndReloads checks.
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("tmpl1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestOrderFormatModel::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // The default answer for loading. A test that needs another one scripts the same command
    // again, which replaces it for later requests.
    m_service.onCommand(QStringLiteral("load_order_format_model"), FakeMakerService::json(Templates));
}

QStringList TestOrderFormatModel::labels(const OrderTable *table)
{
    QStringList texts;
    // The marker keeps a cell that has no item apart from one whose label is empty.
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, 0) ? table->item(row, 0)->text() : QStringLiteral("<none>"));
    return texts;
}

QVariantList TestOrderFormatModel::sentRows(const FakeMakerService::Request &request)
{
    bool ok = false;
    const QVariantList rows = parse(request.formValue(QStringLiteral("data")), ok).toList();
    // Unreadable data gives a list with one marker string, so it cannot pass for an empty set of
    // rows.
    return ok ? rows : QVariantList { QStringLiteral("<unreadable>") };
}

// Loads the templates, waits for the three names and shows the window; rows is the row count of
// the first template. A failed check in here only leaves this helper, so the callers test
// currentTestFailed() and return themselves.
void TestOrderFormatModel::openLoaded(OrderFormatModel &window, int rows)
{
    window.loadModels();
    QTRY_COMPARE(window.comboBox()->count(), 3);
    QCOMPARE(window.table()->rowCount(), rows);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestOrderFormatModel::clickCell(OrderFormatModel &window, int row, int column)
{
    QTableWidget *table = window.table();
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // table. The window must be visible and the cell must have an item for the position to be
    // usable.
    const QRect cell = table->visualItemRect(table->item(row, column));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void TestOrderFormatModel::listsEachTemplateOnceAndShowsTheFirst()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_service.requests().first().path, QStringLiteral("/order"));
    QCOMPARE(m_service.requests().first().command(), QStringLiteral("load_order_format_model"));
    // Names keep the order of their first appearance, so the second "A" record adds nothing.
    QCOMPARE(window.names(), QStringList({ "A", "B", "A&B+C" }));
    QCOMPARE(window.comboBox()->itemText(0), QStringLiteral("A"));
    QCOMPARE(window.comboBox()->itemText(1), QStringLiteral("B"));
    QCOMPARE(window.comboBox()->currentText(), QStringLiteral("A"));
    QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("洞口高"), QStringLiteral("颜色") }));
    // Row 1 is the second record of "A", although it comes third in the reply.
    QCOMPARE(window.table()->item(1, 1)->data(Qt::UserRole).toMap().value("extra").toString(),
             QStringLiteral("kept"));

    window.comboBox()->setCurrentIndex(1);
    // Qt emits textActivated only when a user picks an entry, not on setCurrentIndex, so the test
    // emits it by hand.
    emit window.comboBox()->textActivated(QStringLiteral("B"));
    QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("把手") }));
}

void TestOrderFormatModel::unreadableReplyChangesNothing()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    FakeMakerService::Reply busy = FakeMakerService::text("<html>busy");
    // A held reply gives the test a definite moment to wait for. Without it, the unchanged state
    // below might be checked before the bad answer was handled.
    busy.held = true;
    m_service.onCommand(QStringLiteral("load_order_format_model"), busy);
    window.loadModels();
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_order_format_model"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(window.comboBox()->count(), 3);
    // The count covers the records of all templates, not just the two rows on display.
    QCOMPARE(window.records().size(), 4);
    QCOMPARE(window.table()->rowCount(), 2);
}

void TestOrderFormatModel::olderLoadAnsweredLateChangesNothing()
{
    OrderFormatModel window;
    FakeMakerService::Reply late = FakeMakerService::json(Templates);
    late.held = true;
    m_service.onCommand(QStringLiteral("load_order_format_model"), late);
    window.loadModels();
    // The first load has to reach the service before the reply is scripted anew, so that it is
    // tied to the late answer and the second load to the new one.
    QVERIFY(m_service.waitForHeld(1));
    m_service.onCommand(QStringLiteral("load_order_format_model"),
                        FakeMakerService::json(R"([{"script_id":"N","label":"锁"}])"));
    window.loadModels();
    QTRY_COMPARE(window.comboBox()->count(), 1);
    // The older answer now arrives last. Its four records must not replace the single "N" that the
    // newer load has already shown.
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_order_format_model"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(window.names(), QStringList({ "N" }));
    QCOMPARE(window.comboBox()->count(), 1);
    QCOMPARE(window.table()->rowCount(), 1);
}

void TestOrderFormatModel::savingSendsRowsAndReloads()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    // a name that would cut the command if it travelled unencoded
    window.comboBox()->setCurrentIndex(2);
    window.selectModel(QStringLiteral("A&B+C"));
    // Drops the load request, so the first entry in the log is the save.
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("save_order_format_model"), FakeMakerService::yes());
    window.table()->item(0, 0)->setText(QStringLiteral("夹胶玻璃"));
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnSave")), Qt::LeftButton);
    // A save answered with "yes" makes two requests: the save itself and the reload after it.
    QVERIFY(m_service.waitForRequests(2));
    const FakeMakerService::Request save = m_service.requests().first();
    QCOMPARE(save.method, QByteArray("POST"));
    QCOMPARE(save.command(), QStringLiteral("save_order_format_model"));
    // Left as it is, "&" would end the query value after "A", and "+" could be read as a space.
    // Getting the whole name back shows that it was encoded.
    QCOMPARE(save.queryValue(QStringLiteral("name")), QStringLiteral("A&B+C"));
    QCOMPARE(save.cookie(), QByteArray("PHPSESSID=tmpl1"));
    // Only the rows of the selected template are sent, with the edited label and the record's
    // other fields.
    const QVariantList rows = sentRows(save);
    QCOMPARE(rows.size(), 1);
    const QVariantMap row = rows.first().toMap();
    QCOMPARE(row.value("label").toString(), QStringLiteral("夹胶玻璃"));
    QCOMPARE(row.value("priority").toString(), QStringLiteral("1"));
    QCOMPARE(row.value("script_id").toString(), QStringLiteral("A&B+C"));
    // "yes" loads every template again and shows the first
    QCOMPARE(m_service.requests().at(1).command(), QStringLiteral("load_order_format_model"));
    // The service still answers with the original records, so the reload goes back to "A" and its
    // two rows.
    QTRY_COMPARE(window.comboBox()->currentText(), QStringLiteral("A"));
    QCOMPARE(labels(window.table()).size(), 2);
}

void TestOrderFormatModel::savingTwiceKeepsEachNameOnce()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    m_service.onCommand(QStringLiteral("save_order_format_model"), FakeMakerService::yes());
    m_service.clearRequests();
    window.saveModel();
    // Waiting for the reload request ensures that the first save's "yes" was acted on before the
    // second save starts.
    QVERIFY(m_service.waitForRequests(2));
    window.saveModel();
    QVERIFY(m_service.waitForRequests(4));
    // No open requests means the service has answered them; the round trip then gives the window
    // time to handle the last reply. Only after that would a name listed twice show up.
    QTRY_COMPARE(m_service.openRequests(), 0);
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(window.comboBox()->count(), 3);
    QCOMPARE(window.names(), QStringList({ "A", "B", "A&B+C" }));
    // The log reads save, load, save, load, so index 2 is the second save.
    QCOMPARE(m_service.requests().at(2).queryValue(QStringLiteral("name")), QStringLiteral("A"));
    // priorities follow the rows from 1 and the records go as they are
    const QVariantList rows = sentRows(m_service.requests().at(2));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).toMap().value("priority").toString(), QStringLiteral("1"));
    QCOMPARE(rows.at(0).toMap().value("basic_type").toString(), QStringLiteral("height"));
    QCOMPARE(rows.at(1).toMap().value("priority").toString(), QStringLiteral("2"));
    QCOMPARE(rows.at(1).toMap().value("combox_list").toString(), QStringLiteral("白;黑"));
}

void TestOrderFormatModel::secondSaveWhileHeldSendsNothing()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    m_service.clearRequests();
    FakeMakerService::Reply yes = FakeMakerService::yes();
    yes.held = true;
    m_service.onCommand(QStringLiteral("save_order_format_model"), yes);
    QWidget *save = window.findChild<QWidget *>(QStringLiteral("btnSave"));
    QTest::mouseClick(save, Qt::LeftButton);
    // The button is checked only once the save has arrived, when it is certain that a request is
    // in flight.
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(!save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    // Lets a wrongly sent second save arrive before the count is taken.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("save_order_format_model")), 1);
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("save_order_format_model"),
                                            VNetwork::getInstance(QStringLiteral("order"))));
    // The button must come back after the answer, or the window could not save again.
    QTRY_VERIFY(save->isEnabled());
}

void TestOrderFormatModel::refusedSaveWarns()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    // Any text but "yes" counts as a refusal here, and the warning does not repeat it, unlike the
    // message in the money widget.
    m_service.onCommand(QStringLiteral("save_order_format_model"), FakeMakerService::text("busy"));
    DialogAnswerer answerer;
    answerer.acceptNext();
    window.saveModel();
    // pending() falls to 0 once the armed answer has been used, so lastSeen() then holds the
    // warning.
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("保存出错！")));
    QCOMPARE(answerer.lastSeen().title, QStringLiteral("提示"));
}

void TestOrderFormatModel::deleteTemplate_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("namesAfter");
    // An empty warning means that no message box is expected.
    QTest::addColumn<QString>("warning");
    QTest::newRow("yes") << QByteArray("yes") << QStringList({ "A", "A&B+C" }) << QString();
    QTest::newRow("no") << QByteArray("no") << QStringList({ "A", "B", "A&B+C" }) << QStringLiteral("删除出错！");
}

void TestOrderFormatModel::deleteTemplate()
{
    QFETCH(QByteArray, answer);
    QFETCH(QStringList, namesAfter);
    QFETCH(QString, warning);
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    // "B" has a single row, "把手", so the table shows at a glance whether it is still the template
    // on display.
    window.comboBox()->setCurrentIndex(1);
    window.selectModel(QStringLiteral("B"));
    m_service.clearRequests();
    m_service.onCommand(QStringLiteral("delete_order_format_model"), FakeMakerService::text(answer));
    ConfirmAnswerer yes(true);
    DialogAnswerer messages;
    // An answer is armed only for the refused case; on success no box may appear.
    if (!warning.isEmpty())
        messages.acceptNext();
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnDeleteModel")), Qt::LeftButton);
    QCOMPARE(yes.questions, QStringList({ QStringLiteral("确认删除|删除后，该操作将无法恢复，确认？") }));
    // Nothing waits between the click and these checks, so the deletion must be complete when the
    // click returns. The count of 1 also shows that no reload follows: the name is taken out of
    // the window's own list. A reload would bring "B" back, since the service still serves it.
    QCOMPARE(m_service.requestCount(), 1);
    QCOMPARE(m_service.lastRequest().command(), QStringLiteral("delete_order_format_model"));
    QCOMPARE(m_service.lastRequest().queryValue(QStringLiteral("name")), QStringLiteral("B"));
    QCOMPARE(window.names(), namesAfter);
    QStringList entries;
    for (int i = 0; i < window.comboBox()->count(); ++i)
        entries << window.comboBox()->itemText(i);
    QCOMPARE(entries, namesAfter);
    if (warning.isEmpty()) {
        QCOMPARE(messages.seen().size(), 0);
        // After a deletion the first remaining template is shown.
        QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("洞口高"), QStringLiteral("颜色") }));
    } else {
        QVERIFY(messages.lastSeen().texts.contains(warning));
        // A refusal leaves "B" both listed and on display.
        QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("把手") }));
    }
}

void TestOrderFormatModel::declinedDeleteSendsNothing()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    m_service.clearRequests();
    ConfirmAnswerer no(false);
    window.deleteModel();
    QCOMPARE(no.questions.size(), 1);
    // Gives a wrongly sent delete time to arrive. The zero expected below also means that the
    // round trip itself is not part of the count.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(), 0);
    QCOMPARE(window.comboBox()->count(), 3);
}

void TestOrderFormatModel::basicRowIsNotDeleted()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    DialogAnswerer answerer;
    // Without a current row there is nothing to delete, so the window asks for a selection.
    window.table()->setCurrentCell(-1, -1);
    answerer.acceptNext();
    window.doDelete();
    // On failure this prints the texts seen and the current row, which tells a wrong message from
    // a selection that was not cleared.
    QVERIFY2(answerer.lastSeen().texts.contains(QStringLiteral("请选择行！")),
             qPrintable(answerer.lastSeen().texts.join('|') + QString::number(window.table()->currentRow())));

    // Row 0 has a basic_type and may be edited but not removed.
    clickCell(window, 0, 0);
    answerer.acceptNext();
    window.doDelete();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("初始格式不能删除，只能修改！")));
    QCOMPARE(window.table()->rowCount(), 2);

    // "颜色" has no basic_type, so it goes at once, and no answer is armed because no box is
    // expected.
    clickCell(window, 1, 0);
    window.doDelete();
    QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("洞口高") }));
}

void TestOrderFormatModel::movesWarnAtTheEnds()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    DialogAnswerer answerer;
    // The click makes the row current, and the moves act on the current row.
    clickCell(window, 0, 0);
    answerer.acceptNext();
    window.doUp();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到顶部！")));
    clickCell(window, 1, 0);
    answerer.acceptNext();
    window.doDown();
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("已经移到底部！")));
    QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("洞口高"), QStringLiteral("颜色") }));
    // The record is checked along with the labels, because a refused move must leave both parts of
    // the row in place.
    QCOMPARE(window.table()->item(0, 1)->data(Qt::UserRole).toMap().value("basic_type").toString(),
             QStringLiteral("height"));
}

void TestOrderFormatModel::moveCarriesLabelAndRecord()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    clickCell(window, 1, 0);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnUp")), Qt::LeftButton);
    QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("颜色"), QStringLiteral("洞口高") }));
    // The label and the record sit in different columns. If only one of them moved, a save would
    // send a label with another row's options.
    QCOMPARE(window.table()->item(0, 1)->data(Qt::UserRole).toMap().value("combox_list").toString(),
             QStringLiteral("白;黑"));
    // The selection follows the moved row, so pressing down right afterwards puts it back where it
    // was.
    QCOMPARE(window.table()->currentRow(), 0);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnDown")), Qt::LeftButton);
    QCOMPARE(labels(window.table()), QStringList({ QStringLiteral("洞口高"), QStringLiteral("颜色") }));
    QCOMPARE(window.table()->currentRow(), 1);
}

void TestOrderFormatModel::newRowSavedWithoutOptions()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    clickCell(window, 1, 0);
    // Insert puts a new row above the current row 1, and add puts one at the end. The rows become
    // "洞口高", the inserted one, "颜色" and the added one.
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnInsert")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnAdd")), Qt::LeftButton);
    QCOMPARE(window.table()->rowCount(), 4);
    window.table()->item(1, 0)->setText(QStringLiteral("开向"));
    window.table()->item(3, 0)->setText(QStringLiteral("锁"));
    m_service.clearRequests();
    // Refusing the save prevents the reload, so the log holds just the save and the edited rows
    // stay in the table.
    m_service.onCommand(QStringLiteral("save_order_format_model"), FakeMakerService::text("no"));
    DialogAnswerer answerer;
    answerer.acceptNext();
    window.saveModel();
    QVERIFY(m_service.waitForRequests(1));
    const QVariantList rows = sentRows(m_service.requests().first());
    QCOMPARE(rows.size(), 4);
    // A new row has no loaded record behind it and is sent with its priority and label alone. The
    // whole map is compared, so empty option fields would fail here.
    QCOMPARE(rows.at(1).toMap(), QVariantMap({ { "priority", "2" }, { "label", QStringLiteral("开向") } }));
    QCOMPARE(rows.at(2).toMap().value("label").toString(), QStringLiteral("颜色"));
    // "颜色" was loaded with priority "2" and is now the third row, so it is sent as "3": the
    // position overrides the loaded value.
    QCOMPARE(rows.at(2).toMap().value("priority").toString(), QStringLiteral("3"));
    QCOMPARE(rows.at(3).toMap(), QVariantMap({ { "priority", "4" }, { "label", QStringLiteral("锁") } }));
    QTRY_COMPARE(answerer.pending(), 0);
}

void TestOrderFormatModel::optionEditorOnlyForOptionCells()
{
    QWidget host;
    host.resize(800, 600);
    // The host owns the window and deletes it, so it is not deleted here.
    auto *window = new OrderFormatModel(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    window->loadModels();
    QTRY_COMPARE(window->table()->rowCount(), 2);
    // A click on the label column opens no editor, even in a row that has options.
    clickCell(*window, 1, 0);
    QVERIFY(!window->editor());
    clickCell(*window, 0, 1); // a basic row
    QVERIFY(!window->editor());
    clickCell(*window, 1, 1);
    QVERIFY(window->editor());
    QVERIFY(window->editor()->isVisible());
    QCOMPARE(window->editor()->parentWidget(), &host);
    // The editor is a child of the host, so its position is relative to it. For a host of 800 by
    // 600 its top left corner lies at half of each, 400 and 300.
    QCOMPARE(window->editor()->pos(), QPoint(400, 300));
    // "白;黑" gives two option rows.
    QCOMPARE(window->editor()->table()->rowCount(), 2);
    // the confirmed options land on the clicked cell's record
    window->editor()->table()->item(1, 1)->setText(QStringLiteral("45"));
    QTest::mouseClick(window->editor()->findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    QCOMPARE(window->table()->item(1, 1)->data(Qt::UserRole).toMap().value("price_list").toString(),
             QStringLiteral("0;45"));
}

// The option editor is open beside the table while another row is picked:
// its result still lands on the row it was opened for.
void TestOrderFormatModel::optionEditorActsOnTheCellItWasOpenedFor()
{
    QWidget host;
    host.resize(800, 600);
    auto *window = new OrderFormatModel(&host);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    window->loadModels();
    QTRY_COMPARE(window->table()->rowCount(), 2);
    // Kept as a copy, so the basic row can be compared as a whole after each confirmation.
    const QVariantMap basic = window->table()->item(0, 1)->data(Qt::UserRole).toMap();
    clickCell(*window, 1, 1);
    QVERIFY(window->editor() && window->editor()->isVisible());
    window->editor()->table()->item(1, 1)->setText(QStringLiteral("45"));
    clickCell(*window, 0, 1); // a basic row: it opens nothing
    // The current row has moved to 0 while the editor still belongs to row 1. Writing to the
    // current row on confirmation would damage the basic record.
    QCOMPARE(window->table()->currentRow(), 0);
    QVERIFY(window->editor()->isVisible());
    QTest::mouseClick(window->editor()->findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    QCOMPARE(window->table()->item(1, 1)->data(Qt::UserRole).toMap().value("price_list").toString(),
             QStringLiteral("0;45"));
    QCOMPARE(window->table()->item(0, 1)->data(Qt::UserRole).toMap(), basic);

    // its row deleted meanwhile: the result lands nowhere
    clickCell(*window, 1, 1);
    // Confirmed now, this would give "5;45", but the row it belongs to is deleted first.
    window->editor()->table()->item(0, 1)->setText(QStringLiteral("5"));
    window->doDelete();
    QCOMPARE(window->table()->rowCount(), 1);
    // The basic row is the only one left, both current and at index 0, so a result that went to
    // the current row or the nearest index would show up in its record.
    clickCell(*window, 0, 1);
    QTest::mouseClick(window->editor()->findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    QCOMPARE(window->table()->item(0, 1)->data(Qt::UserRole).toMap(), basic);
}

void TestOrderFormatModel::choosingEmitsTheLoadedOrder()
{
    OrderFormatModel window;
    openLoaded(window, 2);
    if (QTest::currentTestFailed())
        return;
    clickCell(window, 1, 0);
    // The move and the added row are left unsaved. The emitted list must still have the two loaded
    // records in their loaded order, so it cannot be taken from the table.
    window.doUp();
    window.doAdd();
    // The spy has to be connected before the click, as it records only emissions that happen after
    // its creation.
    QSignalSpy chosen(&window, &OrderFormatModel::sSelectModel);
    QTest::mouseClick(window.findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    // The outer first() is the emission, the inner one its first argument.
    const QVariantList rows = chosen.first().first().toList();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).toMap().value("label").toString(), QStringLiteral("洞口高"));
    QCOMPARE(rows.at(1).toMap().value("label").toString(), QStringLiteral("颜色"));
    // Choosing a template also closes the window.
    QVERIFY(!window.isVisible());
}

// As the Q_OBJECT class is defined in a source file, its moc output is included at the end, where
// the class is already known.
VOMIX_TEST_MAIN(TestOrderFormatModel)
#include "tst_orderformatmodel.moc"
