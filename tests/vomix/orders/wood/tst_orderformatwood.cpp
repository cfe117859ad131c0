/*
 * Drives the wood format editor by clicks and direct calls against a fake HTTP service and a local
 * fixture database. Setup points both order connections at the fake once, then refills the
 * database and wipes recorded requests and scripted replies before each test, so no test leans on
 * what another left behind. The tests check what the user sees, what was sent, or what the local
 * tables hold. Where timing matters the fake holds its reply until the test releases it, which
 * lets the tables be read both before and after the answer.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "dataupdate.h"
#include "fakemakerservice.h"
#include "moneywoodwidget.h"
#include "orderaddwood.h"
#include "orderattrwidget.h"
#include "orderdata.h"
#include "orderformattable.h"
#include "orderformatwood.h"
#include "ordertestform.h"
#include "script.h"
#include "sharewidget.h"
#include "variablewoodwidget.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "woodfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;

// The wood format editor: its save to the wood orders, the test run over
// the variables and price lines, sharing, and the refill of the five local
// wood tables when it closes.
class TestOrderFormatWood : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs this before each data row as well as before each plain test, so the Escape row
    // starts from refilled tables and not from those the row before it replaced.
    void init();

    void hasNoFinishedSizesOrTemplates();
    void emptyLabelStopsTheSave();
    void saveSendsPrioritiesFromOne();
    void testRunShowsVariablesAndPriceLines();
    void sharesFormatVariablesAndPriceLines();
    void closingRefillsTheWoodTablesForTheNextQuotation_data();
    void closingRefillsTheWoodTablesForTheNextQuotation();
    void refreshReplyThatIsNoTableSetChangesNothing_data();
    void refreshReplyThatIsNoTableSetChangesNothing();

private:
    // Returns void because QVERIFY leaves the function with a bare return on failure.
    void showEditor(OrderFormatWood &editor);
    static QStringList column(const QTableWidget *table, int column);
    static QString moneyPrice(const QString &name);

    FakeMakerService m_service;
};

namespace {

// The priorities run 3, 2, 1 against the order of the array. The editor shows the rows in array
// order, and the save test relies on this to prove that priorities are numbered anew. The two
// option lists are parallel and split at semicolons: 橡木 pairs with 120, 胡桃木 with 180.
const QString Format = QStringLiteral(R"({"format":[
    {"id":"1","label":"材质","auto_value":"橡木","combox_list":"橡木;胡桃木","price_list":"120;180","priority":"3"},
    {"id":"2","label":"宽","auto_value":"1500","priority":"2"},
    {"id":"3","label":"高","auto_value":"2000","priority":"1"}]})");

// The server's wood tables after an edit: the door panel now costs 200.
QByteArray refreshedTables()
{
    // The two empty variable lists must stay in the map, because a reply that lacks one of the
    // five tables is not taken over. The format has no 材质 row here, so a quotation built from
    // these tables has two inputs, and its area price is the fixed 200 instead of the price of a
    // material.
    const QVariantMap tables {
        { "order_format_wood",
          QVariantList { QVariantMap { { "id", "1" },
                                       { "cid", "9" },
                                       { "script_id", "7" },
                                       { "label", "宽" },
                                       { "combox_list", "" },
                                       { "price_list", "" },
                                       { "priority", "1" },
                                       { "basic_type", "" },
                                       { "auto_value", "" } },
                         QVariantMap { { "id", "2" },
                                       { "cid", "9" },
                                       { "script_id", "7" },
                                       { "label", "高" },
                                       { "combox_list", "" },
                                       { "price_list", "" },
                                       { "priority", "2" },
                                       { "basic_type", "" },
                                       { "auto_value", "" } } } },
        { "script_area_wood",
          QVariantList { QVariantMap { { "id", "1" },
                                       { "cid", "9" },
                                       { "script_id", "7" },
                                       { "area", "宽/1000*高/1000" },
                                       { "min_area", "1" },
                                       { "price", "200" } } } },
        { "script_money_wood",
          QVariantList { QVariantMap { { "id", "1" },
                                       { "cid", "9" },
                                       { "script_id", "7" },
                                       { "name", "门板" },
                                       { "price", "面积单价" },
                                       { "quantity", "面积" },
                                       { "print_condition", "1" },
                                       { "priority", "1" } } } },
        { "script_var_wood", QVariantList() },
        { "script_var_item_wood", QVariantList() },
    };
    bool ok = false;
    return serialize(tables, ok);
}

} // namespace

// The account set here comes back as cid in the save request. Two connections are redirected
// because the share dialog asks for its catalogues through "order" while the editor talks to
// "order_wood". The database is opened once here and filled in init().
void TestOrderFormatWood::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("woodformat"));
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    VSetting().setValue(QStringLiteral("id"), WoodFixture::account());
    // The address ends in a question mark and the commands are appended with a leading ampersand,
    // which is why the raw targets below read "/order_wood?&cmd=...".
    VNetwork::getInstance(QStringLiteral("order_wood"))->setServerUrl(m_service.url(QStringLiteral("/order_wood?")));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
    WoodFixture::openDatabase(QStringLiteral("orderformatwood"));
}

void TestOrderFormatWood::init()
{
    QVERIFY(WoodFixture::fill());
    m_service.clearReplies();
    m_service.clearRequests();
    // Commands without a scripted reply get an empty list. For load_order_sql that is one of the
    // answers that leave the local tables alone.
    m_service.setDefaultReply(FakeMakerService::json("[]"));
}

QStringList TestOrderFormatWood::column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << (table->item(row, column) ? table->item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

QString TestOrderFormatWood::moneyPrice(const QString &name)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("SELECT price FROM script_money_wood WHERE name = ?"));
    query.addBindValue(name);
    query.exec();
    return query.next() ? query.value(0).toString() : QStringLiteral("<none>");
}

void TestOrderFormatWood::showEditor(OrderFormatWood &editor)
{
    // This script id is what the save sends as pid and what the share dialog reports as its
    // script.
    editor.setPid(WoodFixture::script());
    editor.fillFormat(Format);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
}

// The two kinds of absence are checked differently: the door widget exists but is hidden, so it
// must be found first, while the template buttons are not created at all and the lookup gives
// null.
void TestOrderFormatWood::hasNoFinishedSizesOrTemplates()
{
    OrderFormatWood editor;
    showEditor(editor);
    QCOMPARE(column(editor.table(), 0), QStringList({ "材质", "宽", "高" }));
    QVERIFY(!editor.findChild<QWidget *>(QStringLiteral("doorWidget"))->isVisible());
    QVERIFY(!editor.findChild<QWidget *>(QStringLiteral("btnSaveModel")));
    QVERIFY(!editor.findChild<QWidget *>(QStringLiteral("btnLoadModel")));
    QVERIFY(editor.findChild<QWidget *>(QStringLiteral("btnCloseForm"))->isVisible());
}

void TestOrderFormatWood::emptyLabelStopsTheSave()
{
    OrderFormatWood editor;
    showEditor(editor);
    // The new row is appended after the three of Format and so has index 3. Its label of three
    // blanks has to count as empty.
    editor.doAdd();
    editor.table()->item(3, 0)->setText(QStringLiteral("   "));
    // Must exist before the click, since the box opens while the click is being handled and would
    // otherwise wait for a user. It records each box as title, bar, text.
    ConfirmAnswerer answerer(true);
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnConfirm")), Qt::LeftButton);
    QCOMPARE(answerer.questions, QStringList({ QStringLiteral("提示|下单格式的名称不能为空！") }));
    // A count of zero proves little while a request may still be on its way. The round trip over
    // the same connection gives it time to arrive, and is itself not counted.
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order_wood"))));
    QCOMPARE(m_service.requestCount(), 0);
    QCOMPARE(editor.table()->rowCount(), 4);
}

void TestOrderFormatWood::saveSendsPrioritiesFromOne()
{
    m_service.onCommand(QStringLiteral("update_order_format_wood"), FakeMakerService::yes());
    OrderFormatWood editor;
    showEditor(editor);
    // Moving the first row down turns 材质, 宽, 高 into 宽, 材质, 高. The saved priorities follow these
    // positions, so 材质 goes out with 2 although it was loaded with 3.
    editor.table()->setCurrentCell(0, 0);
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnDown")), Qt::LeftButton);
    editor.doAdd();
    editor.table()->item(3, 0)->setText(QStringLiteral(" 颜色"));
    ConfirmAnswerer answerer(true);
    editor.doSaveForm();
    // The reply arrives through the event loop, so the message is polled for. Once it has been
    // shown the request is complete and can be examined.
    QTRY_COMPARE(answerer.questions, QStringList({ QStringLiteral("提示|保存成功！") }));
    const FakeMakerService::Request request = m_service.lastRequest(QStringLiteral("update_order_format_wood"));
    QCOMPARE(request.path, QStringLiteral("/order_wood"));
    QCOMPARE(request.queryValue(QStringLiteral("pid")), WoodFixture::script());
    QCOMPARE(request.queryValue(QStringLiteral("cid")), WoodFixture::account());
    bool ok = false;
    const QVariantList rows = parse(request.formValue(QStringLiteral("data")), ok).toList();
    QVERIFY(ok);
    QStringList labels;
    QStringList priorities;
    for (const QVariant &row : rows) {
        labels << row.toMap().value(QStringLiteral("label")).toString();
        priorities << row.toMap().value(QStringLiteral("priority")).toString();
    }
    // The leading blank of " 颜色" is kept: blanks matter for the emptiness check but are not cut
    // from the label that is sent.
    QCOMPARE(labels, QStringList({ "宽", "材质", "高", " 颜色" }));
    QCOMPARE(priorities, QStringList({ "1", "2", "3", "4" }));
    // the options ride with their row
    QCOMPARE(rows.at(1).toMap().value(QStringLiteral("price_list")).toString(), QStringLiteral("120;180"));
    // A row added by hand has no id and no option lists, and those keys are left out instead of
    // being sent empty. QVariantMap sorts its keys, hence the alphabetical order.
    QCOMPARE(rows.at(3).toMap().keys(), QStringList({ "auto_value", "label", "priority" }));
}

// The inputs start from the auto values 橡木, 1500 and 2000. The area is 1500/1000*2000/1000 = 3,
// above the minimum of 1, and 橡木 sets its price to 120, so 门板 costs 120*3 = 360. 扇数 has two true
// conditions and takes the first, giving 2, so 五金 costs 35*(2*2) = 140. 黑色加价 has the print
// condition 0 and gets no result, as does the variable without items.
void TestOrderFormatWood::testRunShowsVariablesAndPriceLines()
{
    OrderFormatWood editor;
    showEditor(editor);
    editor.variableWoodWidget()->fillVariables(QStringLiteral(R"([
        {"id":"1","name":"扇数","items":[{"condition":"宽>1200","formula":"2"},{"condition":"1","formula":"1"}]},
        {"id":"2","name":"无值","items":[]}])"));
    MoneyWoodWidget *money = editor.moneyWoodWidget();
    money->fillPriceLines(QStringLiteral(
            R"({"area":{"area":"宽/1000*高/1000","min_area":"1","price":"材质单价"},
        "money":[{"name":"门板","price":"面积单价","quantity":"面积","print_condition":"1"},
                 {"name":"五金","price":"35","quantity":"扇数*2","print_condition":"1"},
                 {"name":"黑色加价","price":"50","quantity":"1","print_condition":"0"}]})"));

    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnTest")), Qt::LeftButton);
    QVERIFY(editor.testArea()->isVisible());
    const QList<OrderAttrWidget *> inputs = editor.testForm()->inputs();
    QCOMPARE(inputs.size(), 3);
    QCOMPARE(inputs.at(0)->text(), QStringLiteral("橡木"));
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnRun")), Qt::LeftButton);
    QCOMPARE(editor.lastScript(), editor.testForm()->script());
    QCOMPARE(column(editor.variableWoodWidget()->table(), 1), QStringList({ "2", "" }));
    QCOMPARE(money->areaResult()->text(), QStringLiteral("3"));
    QCOMPARE(money->areaPriceResult()->text(), QStringLiteral("120"));
    QCOMPARE(column(money->table(), 4), QStringList({ "120*3=360", "35*4=140", "" }));
    QCOMPARE(money->table()->item(0, 4)->foreground().color(), QColor(Qt::red));

    // Leaving the test must also hide the result column, or figures from the last run would stand
    // beside lines that are being edited.
    QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnReturn")), Qt::LeftButton);
    QVERIFY(editor.editingArea()->isVisible());
    QVERIFY(money->table()->isColumnHidden(4));
}

void TestOrderFormatWood::sharesFormatVariablesAndPriceLines()
{
    QWidget top;
    // The extra level lets the test tell the editor's parent from its grandparent, which is where
    // the dialog has to hang. The heap widgets belong to top and go with it.
    auto *holder = new QWidget(&top);
    auto *editor = new OrderFormatWood(holder);
    editor->setPid(WoodFixture::script());
    top.resize(1200, 800);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    // Each entry gives the button, the widget to look it up in and the share type it must set. The
    // price button is searched for under its own widget because the variable list also has a
    // button named btnShare.
    const struct
    {
        const char *button;
        QWidget *owner;
        const char *type;
    } shares[] = { { "btnShareForm", editor, "0" },
                   { "btnShareVariable", editor, "1" },
                   { "btnShare", editor->moneyWoodWidget(), "3" } };
    ShareWidget *dialog = nullptr;
    for (const auto &share : shares) {
        QTest::mouseClick(share.owner->findChild<QWidget *>(QLatin1String(share.button)), Qt::LeftButton);
        ShareWidget *shown = editor->shareDialog();
        QVERIFY(shown);
        // The first dialog is remembered so that the later shares can be shown to reuse it with a
        // new type.
        if (!dialog)
            dialog = shown;
        QCOMPARE(shown, dialog);
        QCOMPARE(shown->shareType(), QLatin1String(share.type));
        QCOMPARE(shown->scriptId(), WoodFixture::script());
        QVERIFY(shown->isVisible());
    }
    QCOMPARE(dialog->parentWidget(), &top);
    // the catalogues are asked for once
    QVERIFY(m_service.roundTrip(VNetwork::getInstance(QStringLiteral("order"))));
    QCOMPARE(m_service.requestCount(QStringLiteral("load_all_product_catelog")), 1);
}

// Closed by 关闭, or by Escape as by 关闭.
void TestOrderFormatWood::closingRefillsTheWoodTablesForTheNextQuotation_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("关闭") << false;
    QTest::newRow("Escape") << true;
}

// A quotation line is priced, the editor is closed, and the same line is priced again by the same
// line editor. The held reply splits the refresh in two: the editor must vanish without waiting
// for the server, and the old prices must stay until the answer is in.
void TestOrderFormatWood::closingRefillsTheWoodTablesForTheNextQuotation()
{
    QFETCH(bool, byEscape);
    FakeMakerService::Reply tables = FakeMakerService::json(refreshedTables());
    tables.held = true;
    m_service.onCommand(QStringLiteral("load_order_sql"), tables);

    // priced from the tables as they are
    OrderData line;
    line.id = QStringLiteral("L1");
    line.photo_id = WoodFixture::script();
    line.woodAttributes = { { QStringLiteral("材质"), QStringLiteral("橡木") },
                            { QStringLiteral("宽"), QStringLiteral("1000") },
                            { QStringLiteral("高"), QStringLiteral("2000") } };
    OrderAddWood lineEditor;
    lineEditor.setEditMode(true);
    lineEditor.setOrderData(&line);
    lineEditor.doCalculate();
    QCOMPARE(lineEditor.moneyTable()->item(0, 1)->text(), QStringLiteral("120"));

    OrderFormatWood editor;
    showEditor(editor);
    if (byEscape) {
        // The key is sent to the window, which passes it to whatever has the focus, as with a real
        // key press. That needs an active window.
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QTest::keyClick(editor.windowHandle(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(editor.findChild<QWidget *>(QStringLiteral("btnCloseForm")), Qt::LeftButton);
    }
    QVERIFY(!editor.isVisible());
    QVERIFY(m_service.waitForHeld(1));
    QCOMPARE(m_service.heldRequests().first().rawTarget, QByteArray("/order_wood?&cmd=load_order_sql"));
    // The request has reached the server but its reply is held, so the old price must still be
    // there.
    QCOMPARE(moneyPrice(QStringLiteral("五金")), QStringLiteral("35"));
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_order_sql"),
                                            VNetwork::getInstance(QStringLiteral("order_wood"))));
    QVERIFY(editor.refresher());
    // The counts are those of refreshedTables(), and 五金 is gone: the reply replaces the contents
    // of the tables and is not merged into them.
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("order_format_wood")), 2);
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("script_money_wood")), 1);
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("script_var_wood")), 0);
    QCOMPARE(moneyPrice(QStringLiteral("门板")), QStringLiteral("面积单价"));
    QCOMPARE(moneyPrice(QStringLiteral("五金")), QStringLiteral("<none>"));

    // Setting the line again makes the editor read the new format. The line still carries 材质, but
    // only 宽 and 高 get inputs. The area is 1000/1000*2000/1000 = 2, so 门板 costs 200*2 = 400.
    lineEditor.setOrderData(&line);
    QCOMPARE(lineEditor.inputs().size(), 2);
    lineEditor.doCalculate();
    QCOMPARE(lineEditor.moneyTable()->rowCount(), 1);
    QCOMPARE(lineEditor.moneyTable()->item(0, 0)->text(), QStringLiteral("门板"));
    QCOMPARE(lineEditor.moneyTable()->item(0, 1)->text(), QStringLiteral("200"));
    QCOMPARE(lineEditor.moneyTable()->item(0, 4)->text(), QStringLiteral("400"));
}

void TestOrderFormatWood::refreshReplyThatIsNoTableSetChangesNothing_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("empty (a failed request)") << QByteArray();
    QTest::newRow("no JSON") << QByteArray("error: not signed in");
    QTest::newRow("a list") << QByteArray("[]");
    // Valid JSON of the right shape, but with two tables of five. Taken table by table it would
    // empty these two, so the set has to be checked before anything is deleted.
    QTest::newRow("a table missing") << QByteArray(R"({"order_format_wood":[],"script_area_wood":[]})");
}

void TestOrderFormatWood::refreshReplyThatIsNoTableSetChangesNothing()
{
    QFETCH(QByteArray, reply);
    FakeMakerService::Reply answer = FakeMakerService::text(reply);
    answer.held = true;
    m_service.onCommand(QStringLiteral("load_order_sql"), answer);
    OrderFormatWood editor;
    showEditor(editor);
    editor.doClose();
    QVERIFY(m_service.waitForHeld(1));
    QVERIFY(m_service.releaseAndWaitHandled(QStringLiteral("load_order_sql"),
                                            VNetwork::getInstance(QStringLiteral("order_wood"))));
    // These are the row counts that WoodFixture::fill() leaves behind, so a change to the fixture
    // has to be carried over here.
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("order_format_wood")), 7);
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("script_var_wood")), 1);
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("script_var_item_wood")), 2);
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("script_area_wood")), 1);
    QCOMPARE(WoodFixture::rowCount(QStringLiteral("script_money_wood")), 3);
}

VOMIX_TEST_MAIN(TestOrderFormatWood)
#include "tst_orderformatwood.moc"
