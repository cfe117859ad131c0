/*
 * Tests the order format editor from the outside: FakeMakerService hands it the fixed columns and
 * the formats, simulated clicks, typing and menus change its table, and the outcome is read back
 * as cell texts, as the records behind the cells and as the JSON to be posted. init() puts the
 * usual replies in place before each test, and openEditor() gives a loaded, visible editor to the
 * tests that need one. field() and option() build what the server sends, sentField() and
 * sentOption() what must come back. Modal dialogs block, so their answers are queued before they
 * open.
 */
#include "testmain.h"

#include "button.h"
#include "cformatfield.h"
#include "cformatoption.h"
#include "corderformat.h"
#include "dialoganswerer.h"
#include "dlgformat.h"
#include "dlgoption.h"
#include "fakemakerservice.h"
#include "ordertableview.h"
#include "popupanswerer.h"
#include "warnanswerer.h"

#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::PopupAnswerer;
using VomixTest::WarnAnswerer;

namespace {

// Turns nested lists and maps into text, so that one QCOMPARE covers the whole structure and a
// failure prints readable JSON. It also tells a number from a string holding the same digits.
QByteArray json(const QVariant &value)
{
    bool ok = true;
    return serialize(value, ok);
}

// A column as the server sends it. `detailId` is the id of the default option, 0 when there is
// none.
QVariantMap field(int id, const QString &name, const QVariantList &options = {}, int detailId = 0)
{
    return QVariantMap{{"id", id}, {"name", name}, {"options", options}, {"detail_id", detailId}};
}

QVariantMap option(int id, const QString &text)
{
    return QVariantMap{{"id", id}, {"text", text}, {"image", ""}};
}

// Two fixed columns, 颜色 with 蓝 as its default.
QVariantList fixedReply()
{
    // The last 22 is the detail_id and equals the id of 蓝, which is why sentFixed() expects
    // isDefault true on that option and false on 21.
    return QVariantList{field(1, "宽度"), field(2, "颜色", {option(21, "红"), option(22, "蓝")}, 22)};
}

// 衣柜 (key 10) comes before 书柜 (key 9): the keys are compared as text.
QVariantMap formatsReply()
{
    // The formats have two and three fields on purpose of the tests below: the table is as wide as
    // the longer one, so the row of 衣柜 ends in an empty custom cell. The records carry no "id"; it
    // has to come from the key.
    return QVariantMap{
        {"9", QVariantMap{{"name", "书柜"}, {"type", false},
                          {"fields", QVariantList{field(41, "层数"), field(42, "背板"), field(43, "脚")}}}},
        {"10", QVariantMap{{"name", "衣柜"}, {"type", true}, {"fields", QVariantList{field(31, "门型"), field(32, "把手")}}}}};
}

// A field as it goes back: "options" with their priorities, "detail_id".
QVariantMap sentField(int id, const QString &name, int priority, const QVariantList &options = {}, int detailId = 0)
{
    // Priorities count from 1 in column order, over the fields that are really sent.
    return QVariantMap{{"id", id}, {"name", name}, {"options", options}, {"detail_id", detailId}, {"priority", priority}};
}

// isDefault and priority are not in the reply that option() builds; the editor has to work them
// out from detail_id and from the order of the options.
QVariantMap sentOption(int id, const QString &text, bool isDefault, int priority)
{
    return QVariantMap{{"id", id}, {"text", text}, {"image", ""}, {"isDefault", isDefault}, {"priority", priority}};
}

// The defaults describe untouched fixed columns, so a test passes only what it changed:
// sentFixed("宽") for a renamed first column, or a shorter option list with 0 for a deleted
// default.
QVariantList sentFixed(const QString &width = "宽度", const QVariantList &colourOptions = {
        sentOption(21, "红", false, 1), sentOption(22, "蓝", true, 2)}, int colourDefault = 22)
{
    return QVariantList{sentField(1, width, 1), sentField(2, "颜色", 2, colourOptions, colourDefault)};
}

QModelIndex cell(OrderTableView *table, int row, int column)
{
    return table->model()->index(row, column);
}

// Scrolls first, because visualRect() is in viewport coordinates and moves with the scroll
// position. A point taken before a column was added or the table scrolled may lie on another cell,
// so work it out anew for each click.
QPoint cellCentre(OrderTableView *table, int row, int column)
{
    table->scrollTo(cell(table, row, column));
    return table->visualRect(cell(table, row, column)).center();
}

// Takes the header of every model column, so a column too many or too few fails the comparison as
// well as a wrong text.
QStringList headers(OrderTableView *table)
{
    QStringList texts;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        texts << table->model()->headerData(column, Qt::Horizontal).toString();
    return texts;
}

// An empty cell gives an empty string and keeps its place. With the usual replies a row has six
// texts: the title, two fixed columns and three custom ones.
QStringList rowTexts(OrderTableView *table, int row)
{
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column)
        texts << table->cellText(row, column);
    return texts;
}

QStringList names(const QList<CFormatField *> &fields)
{
    QStringList list;
    for (const CFormatField *f : fields)
        list << f->name();
    return list;
}

// Types into a cell as a user does: a double click opens the editor, the
// old text is selected and replaced (Chinese through the input method),
// Return ends the edit.
void typeInto(OrderTableView *table, int row, int column, const QString &text)
{
    const QPoint pos = cellCentre(table, row, column);
    // The single click makes the cell current before the double click asks for its editor.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    QLineEdit *edit = nullptr;
    // The view creates its line edit as a child of the viewport, maybe not at once. The condition
    // looks it up again on each try and keeps the pointer for the keys below.
    QTRY_VERIFY((edit = table->viewport()->findChild<QLineEdit *>()) && edit->isVisible());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        // Committing an empty string would leave the selected text in place, so emptying a cell
        // takes the Delete key.
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QInputMethodEvent typed;
        // A commit replaces the selection; without the Ctrl+A above, the new text would be joined
        // to the old.
        typed.setCommitString(text);
        QApplication::sendEvent(edit, &typed);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    // A closed editor may be hidden first and destroyed later, so either state counts as closed.
    // Waiting for it keeps the next typeInto() from picking up this line edit.
    QTRY_VERIFY(!table->viewport()->findChild<QLineEdit *>() || !table->viewport()->findChild<QLineEdit *>()->isVisible());
}

// A right click selects the cell, then its menu opens; picks `entry`.
QStringList menuAt(OrderTableView *table, int row, int column, const QString &entry = QString())
{
    const QPoint pos = cellCentre(table, row, column);
    QTest::mouseClick(table->viewport(), Qt::RightButton, Qt::NoModifier, pos);
    // Returns the texts the menu offered, whether or not one was picked. menuOffers() leaves
    // `entry` empty because it only reads them.
    return PopupAnswerer::contextMenuAt(table->viewport(), pos, entry);
}

} // namespace

// The order format editor: the table it builds from the two replies, edits
// going into the records, its menu and buttons, the lists it gives back and
// the two posts that follow it.
class TestDlgFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loadsFixedAndCustomColumns();
    void styleSheetIsLoaded();
    // QTest pairs a slot with the one of the same name ending in _data: that one fills the table,
    // and the test then runs once for each row, with init() before each run.
    void formatReplies_data();
    void formatReplies();
    void fixedColumnsUnreadKeepTheEditorShut();
    void edits_data();
    void edits();
    void emptiedFixedNameIsRestored();
    void menuOffers_data();
    void menuOffers();
    void menuActions_data();
    void menuActions();
    void deleteEmptiesSelectedCells();
    void setOptionEditsTheFieldsOptions();
    void confirmAndCancel_data();
    void confirmAndCancel();
    void keysOpenInTheTable_data();
    void keysOpenInTheTable();
    void posts_data();
    void posts();
    void formatsReadInPartAreSentBack();

private:
    // The caller owns the editor. A null pointer means that the load failed or the window never
    // showed, so check it before use.
    std::unique_ptr<DlgFormat> openEditor();

    // Made in initTestCase() and shared by all tests; its parent, the test object, deletes it.
    FakeMakerService *m_service = nullptr;
};

void TestDlgFormat::initTestCase()
{
    m_service = new FakeMakerService(this);
    // posts() expects this value back as the PHPSESSID cookie.
    VSetting().setValue("session_id", "s-format");
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
}

void TestDlgFormat::init()
{
    // The order matters: requests still held from the last test are let go, then waited for, and
    // only then are the records cleared. Cleared earlier, a late request could still be counted in
    // the next test.
    m_service->releaseAll();
    QTRY_COMPARE(m_service->openRequests(), 0);
    m_service->clearReplies();
    m_service->clearRequests();
    // The timeout is static and so shared by all tests; setting it here keeps one run from
    // depending on another.
    VNetwork::setCommandTimeout(10000);
    // Both commands get a good reply by default. A test that needs another one calls onCommand()
    // again for the same command before the editor asks.
    m_service->onCommand("load_default_order_format", FakeMakerService::json(json(fixedReply())));
    m_service->onCommand("load_formats", FakeMakerService::json(json(formatsReply())));
}

std::unique_ptr<DlgFormat> TestDlgFormat::openEditor()
{
    // The constructor already asks for the fixed columns, so their reply must be set before this
    // line.
    auto editor = std::make_unique<DlgFormat>();
    if (!editor->loadFormats())
        return nullptr;
    editor->show();
    if (!QTest::qWaitForWindowExposed(editor.get()))
        return nullptr;
    return editor;
}

void TestDlgFormat::loadsFixedAndCustomColumns()
{
    auto editor = openEditor();
    QVERIFY(editor);
    OrderTableView *table = editor->table();
    QCOMPARE(table->objectName(), QString("tableView"));
    QCOMPARE(editor->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    // Six columns: the title, one for each of the two fixed fields, and three custom ones, the
    // field count of the longest format.
    QCOMPARE(headers(table), (QStringList{"格式标题", "固定格式1", "固定格式2", "自定义格式1", "自定义格式2",
                                          "自定义格式3"}));
    QCOMPARE(rowTexts(table, 0), (QStringList{"衣柜", "宽度", "颜色", "门型", "把手", ""}));
    QCOMPARE(rowTexts(table, 1), (QStringList{"书柜", "宽度", "颜色", "层数", "背板", "脚"}));

    // each cell points at its record; the fixed records are shared by every row
    QCOMPARE(editor->formats().size(), 2);
    QCOMPARE(editor->fixedFields().size(), 2);
    for (int row = 0; row < 2; ++row) {
        COrderFormat *format = editor->formats().at(row);
        QCOMPARE(rowRecord<COrderFormat>(table, row), format);
        QCOMPARE(DlgFormat::cellObject(table, row, 0), static_cast<void *>(format));
        // Column 0 is the title, so fixed field n - 1 stands in column n. Both rows are compared
        // with the same two pointers.
        for (int column = 1; column <= 2; ++column)
            QCOMPARE(DlgFormat::cellObject(table, row, column), static_cast<void *>(editor->fixedFields().at(column - 1)));
        // Custom fields start after the title and the two fixed columns, hence 3 + i here and in
        // the tests below.
        for (int i = 0; i < format->fields().size(); ++i)
            QCOMPARE(DlgFormat::cellObject(table, row, 3 + i), static_cast<void *>(format->fields().at(i)));
    }
    // The record had no "id" of its own, so 10 was read from its key.
    QCOMPARE(editor->formats().at(0)->id(), 10);
    // Null is expected for an unfilled cell, for row 2 past the last row and for column 6 past the
    // last column.
    QVERIFY(!DlgFormat::cellObject(table, 0, 5));
    QVERIFY(!DlgFormat::cellObject(table, 2, 0));
    QVERIFY(!DlgFormat::cellObject(table, 0, 6));
    QCOMPARE(editor->fixedFields().at(1)->defaultOptionId(), 22);

    // the fixed columns are read once, when the editor is made
    QVERIFY(editor->loadFormats());
    int fixedLoads = 0, formatLoads = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        QCOMPARE(request.path, QString("/order.php"));
        // A comparison adds 1 when it is true and 0 otherwise, so each sum counts one command.
        fixedLoads += request.command() == "load_default_order_format";
        formatLoads += request.command() == "load_formats";
    }
    QCOMPARE(fixedLoads, 1);
    // One load by openEditor() and one above. The second must replace the rows and columns, not
    // add to them, which the next two checks prove.
    QCOMPARE(formatLoads, 2);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(headers(table).size(), 6);
}

void TestDlgFormat::styleSheetIsLoaded()
{
    QFile style(":/images/dlgformat.css");
    // Checked first, since a missing resource would leave both sides of the comparison empty and
    // let it pass.
    QVERIFY(style.open(QIODevice::ReadOnly));
    // Neither loaded nor shown: the style, the captions and the sizes must all be set by the
    // constructor.
    DlgFormat editor;
    QCOMPARE(editor.styleSheet(), QString::fromUtf8(style.readAll()));
    QCOMPARE(editor.findChild<QLabel *>("lblTitle")->text(), QString("订单格式"));
    QCOMPARE(editor.findChild<QLabel *>("titleBack")->size(), QSize(1086, 50));
    QCOMPARE(editor.findChild<QLabel *>("contentBack")->size(), QSize(1086, 560));
    QCOMPARE(editor.findChild<Button *>("btnAddColumn")->text(), QString("添加列"));
    QCOMPARE(editor.findChild<Button *>("btnAddFormat")->text(), QString("添加行"));
}

void TestDlgFormat::formatReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QStringList>("shownHeaders");

    // What the first, good load shows. The rows that fail to load expect it unchanged.
    const QStringList before{"格式标题", "固定格式1", "固定格式2", "自定义格式1", "自定义格式2", "自定义格式3"};
    QTest::newRow("empty object") << QByteArray("{}") << true << QStringList{"格式标题", "固定格式1", "固定格式2"};
    QTest::newRow("nothing") << QByteArray() << false << before;
    QTest::newRow("broken") << QByteArray("{\"1\":") << false << before;
    // Valid JSON, but not an object with formats by key, so it is refused just like the broken
    // text and does not count as having no formats.
    QTest::newRow("a list") << QByteArray("[]") << false << before;
}

// A second load with another reply: an empty object leaves the header row,
// a reply that does not read leaves the editor as it was.
void TestDlgFormat::formatReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, loaded);
    QFETCH(QStringList, shownHeaders);

    auto editor = openEditor();
    QVERIFY(editor);
    // The pointers are kept, not only the names: after a failed load the editor must still hold
    // the very same records, not equal ones built again.
    const QList<COrderFormat *> before = editor->formats();
    m_service->onCommand("load_formats", FakeMakerService::json(reply));
    QCOMPARE(editor->loadFormats(), loaded);
    QCOMPARE(headers(editor->table()), shownHeaders);
    QCOMPARE(editor->table()->rowCount(), loaded ? 0 : 2);
    if (!loaded)
        QCOMPARE(editor->formats(), before);
    else
        QVERIFY(editor->formats().isEmpty());
}

// Posting an editor without its fixed columns would reset them to none:
// the editor stays shut until they have been read, then reads them once.
void TestDlgFormat::fixedColumnsUnreadKeepTheEditorShut()
{
    m_service->onCommand("load_default_order_format", FakeMakerService::text(""));
    // The constructor's own read gets the empty reply set above, so the editor starts without
    // fixed columns.
    DlgFormat editor;
    QVERIFY(editor.fixedFields().isEmpty());
    // The formats reply is good here; the load fails only for want of the fixed columns, and no
    // row may appear.
    QVERIFY(!editor.loadFormats());
    QCOMPARE(editor.table()->rowCount(), 0);

    m_service->onCommand("load_default_order_format", FakeMakerService::json(json(fixedReply())));
    QVERIFY(editor.loadFormats());
    QCOMPARE(names(editor.fixedFields()), (QStringList{"宽度", "颜色"}));
    QCOMPARE(rowTexts(editor.table(), 0), (QStringList{"衣柜", "宽度", "颜色", "门型", "把手", ""}));
    QVERIFY(editor.loadFormats());
    int fixedLoads = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        fixedLoads += request.command() == "load_default_order_format";
    // when made, at the load that stayed shut, at the load that read them
    QCOMPARE(fixedLoads, 3);
    QCOMPARE(json(editor.fixFormats()), json(sentFixed()));
}

// Steps: "R,C=T" types T into cell (R, C); "addColumn" presses "添加列".
// Then the rows' texts and what allFormats() and fixFormats() give.
void TestDlgFormat::edits_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("row0");
    QTest::addColumn<QStringList>("row1");
    QTest::addColumn<QVariantList>("all");
    QTest::addColumn<QVariantList>("fixed");

    // The "type" the server sends with a format is not part of what goes back. Title, id, priority
    // and fields are the whole record.
    const QVariantMap wardrobe{{"id", 10}, {"name", "衣柜"}, {"priority", 1},
                               {"fields", QVariantList{sentField(31, "门型", 1), sentField(32, "把手", 2)}}};
    const QVariantMap shelves{{"id", 9}, {"name", "书柜"}, {"priority", 2},
                              {"fields", QVariantList{sentField(41, "层数", 1), sentField(42, "背板", 2),
                                                      sentField(43, "脚", 3)}}};
    const QStringList row0{"衣柜", "宽度", "颜色", "门型", "把手", ""};
    const QStringList row1{"书柜", "宽度", "颜色", "层数", "背板", "脚"};

    QTest::newRow("nothing typed") << QStringList{} << row0 << row1 << QVariantList{wardrobe, shelves} << sentFixed();

    QTest::newRow("a fixed column renamed in one row is renamed in all")
            << QStringList{"1,1=宽"} << QStringList{"衣柜", "宽", "颜色", "门型", "把手", ""}
            << QStringList{"书柜", "宽", "颜色", "层数", "背板", "脚"} << QVariantList{wardrobe, shelves} << sentFixed("宽");

    QVariantMap renamed = wardrobe;
    renamed["name"] = "大衣柜";
    // Renaming keeps the id: 把手 becomes 拉手 but is still field 32, and the format is still 10.
    renamed["fields"] = QVariantList{sentField(31, "门型", 1), sentField(32, "拉手", 2)};
    QTest::newRow("a title and a custom column")
            << QStringList{"0,0=大衣柜", "0,4=拉手"} << QStringList{"大衣柜", "宽度", "颜色", "门型", "拉手", ""}
            << row1 << QVariantList{renamed, shelves} << sentFixed();

    QVariantMap added = wardrobe;
    // The new field goes out with id 0, as it did not come from the server, and with the next free
    // priority, 3 after the two that were there.
    added["fields"] = QVariantList{sentField(31, "门型", 1), sentField(32, "把手", 2), sentField(0, "抽屉", 3)};
    QTest::newRow("the first empty custom cell adds a field")
            << QStringList{"0,5=抽屉"} << QStringList{"衣柜", "宽度", "颜色", "门型", "把手", "抽屉"} << row1
            << QVariantList{added, shelves} << sentFixed();

    // Column 6 exists only after "addColumn". 衣柜 has two fields, so its first empty custom cell is
    // column 5; text in column 6 would leave a gap, and the cell is expected to be empty again in
    // the table as well as in the lists.
    QTest::newRow("two cells further right is undone")
            << QStringList{"addColumn", "0,6=抽屉"} << (QStringList(row0) << "") << (QStringList(row1) << "")
            << QVariantList{wardrobe, shelves} << sentFixed();

    // Emptying the title of 衣柜 drops the whole format with its fields, so 书柜 moves up to priority
    // 1. Within it 背板 is dropped and 脚 moves from 3 to 2. The table still shows the emptied cells
    // where they were.
    QVariantMap emptied = shelves;
    emptied["priority"] = 1;
    emptied["fields"] = QVariantList{sentField(41, "层数", 1), sentField(43, "脚", 2)};
    QTest::newRow("emptied names are not sent, priorities close up")
            << QStringList{"0,0=", "1,4="} << QStringList{"", "宽度", "颜色", "门型", "把手", ""}
            << QStringList{"书柜", "宽度", "颜色", "层数", "", "脚"} << QVariantList{emptied} << sentFixed();
}

void TestDlgFormat::edits()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, row0);
    QFETCH(QStringList, row1);
    QFETCH(QVariantList, all);
    QFETCH(QVariantList, fixed);

    auto editor = openEditor();
    QVERIFY(editor);
    OrderTableView *table = editor->table();
    for (const QString &step : steps) {
        if (step == "addColumn") {
            QTest::mouseClick(editor->findChild<Button *>("btnAddColumn"), Qt::LeftButton);
            continue;
        }
        // "0,4=拉手" splits at the first equals sign into row 0, column 4 and the text. "0,0=" gives
        // an empty text, which makes typeInto() clear the cell.
        const QStringList place = step.section('=', 0, 0).split(',');
        typeInto(table, place.at(0).toInt(), place.at(1).toInt(), step.section('=', 1));
    }
    QCOMPARE(rowTexts(table, 0), row0);
    QCOMPARE(rowTexts(table, 1), row1);
    QCOMPARE(json(editor->allFormats()), json(all));
    QCOMPARE(json(editor->fixFormats()), json(fixed));
    // a typed field is the cell's record
    for (int row = 0; row < 2; ++row) {
        const COrderFormat *format = editor->formats().at(row);
        for (int i = 0; i < format->fields().size(); ++i)
            QCOMPARE(DlgFormat::cellObject(table, row, 3 + i), static_cast<void *>(format->fields().at(i)));
        // The cell right after a row's last field has no record. An emptied field is not such a
        // cell: it keeps its record and its place, and is left out only when the lists are made.
        QVERIFY(!DlgFormat::cellObject(table, row, 3 + format->fields().size()));
    }
}

void TestDlgFormat::emptiedFixedNameIsRestored()
{
    auto editor = openEditor();
    QVERIFY(editor);
    WarnAnswerer warnings;
    // Typed in row 1 but checked in both rows, since they show the same record.
    typeInto(editor->table(), 1, 2, QString());
    QCOMPARE(warnings.messages, QStringList{"固定格式不能为空！"});
    QCOMPARE(editor->table()->cellText(0, 2), QString("颜色"));
    QCOMPARE(editor->table()->cellText(1, 2), QString("颜色"));
    QCOMPARE(json(editor->fixFormats()), json(sentFixed()));
}

void TestDlgFormat::menuOffers_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("offered");

    // 前移 is missing on the first field and 后移 on the last, as there is nothing to change places
    // with.
    QTest::newRow("first custom cell") << 0 << 3 << QStringList{"后移", "插入列", "设置选项"};
    // Last is counted by the row's own fields: 衣柜 has two, so column 4 is its last although the
    // table goes on to column 5.
    QTest::newRow("last filled custom cell") << 0 << 4 << QStringList{"前移", "插入列", "设置选项"};
    QTest::newRow("middle custom cell") << 1 << 4 << QStringList{"前移", "后移", "插入列", "设置选项"};
    QTest::newRow("fixed cell") << 1 << 1 << QStringList{"设置选项"};
    QTest::newRow("title cell") << 0 << 0 << QStringList{"添加格式", "添加列"};
    // A name can be typed into this cell, but without a record behind it there is no menu for it.
    QTest::newRow("right of the last filled cell") << 0 << 5 << QStringList{};
    // Not a cell at all: -1 makes the test click under the last row.
    QTest::newRow("below the rows") << -1 << -1 << QStringList{"添加格式", "添加列"};
}

void TestDlgFormat::menuOffers()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QStringList, offered);

    auto editor = openEditor();
    QVERIFY(editor);
    OrderTableView *table = editor->table();
    if (row < 0) {
        // 20 pixels under the lower edge of the last row. There is no cell to select there, so the
        // menu is asked for without the right click that menuAt() makes first.
        const QPoint below(cellCentre(table, 1, 1).x(), table->visualRect(cell(table, 1, 1)).bottom() + 20);
        QCOMPARE(PopupAnswerer::contextMenuAt(table->viewport(), below), offered);
    } else {
        QCOMPARE(menuAt(table, row, column), offered);
    }
}

// Each entry picked from the menu of cell (row, column) of 书柜 (row 1:
// 层数, 背板, 脚 in columns 3 to 5): the rows and 书柜's fields after it.
void TestDlgFormat::menuActions_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("row1");
    QTest::addColumn<QStringList>("lastHeaders");
    QTest::addColumn<int>("rows");

    // Only the last header is compared. It tells whether the table grew, as the custom headers are
    // numbered from 1.
    const QStringList threeCustom{"自定义格式3"};
    QTest::newRow("前移") << 1 << 4 << "前移" << QStringList{"书柜", "宽度", "颜色", "背板", "层数", "脚"} << threeCustom << 2;
    QTest::newRow("后移 on the first") << 1 << 3 << "后移" << QStringList{"书柜", "宽度", "颜色", "背板", "层数", "脚"}
                                       << threeCustom << 2;
    QTest::newRow("后移 on the middle") << 1 << 4 << "后移" << QStringList{"书柜", "宽度", "颜色", "层数", "脚", "背板"}
                                        << threeCustom << 2;
    // 书柜 already fills all three custom columns, so an inserted one makes the table a column wider
    // for every row.
    QTest::newRow("插入列 on the last goes after it")
            << 1 << 5 << "插入列" << QStringList{"书柜", "宽度", "颜色", "层数", "背板", "脚", ""}
            << QStringList{"自定义格式4"} << 2;
    // The new empty cell takes column 3 and the three fields move one to the right, records
    // included.
    QTest::newRow("插入列 elsewhere goes before it")
            << 1 << 3 << "插入列" << QStringList{"书柜", "宽度", "颜色", "", "层数", "背板", "脚"}
            << QStringList{"自定义格式4"} << 2;
    QTest::newRow("添加格式") << 1 << 0 << "添加格式" << QStringList{"书柜", "宽度", "颜色", "层数", "背板", "脚"}
                              << threeCustom << 3;
    QTest::newRow("添加列") << 1 << 0 << "添加列" << QStringList{"书柜", "宽度", "颜色", "层数", "背板", "脚", ""}
                            << QStringList{"自定义格式4"} << 2;
}

void TestDlgFormat::menuActions()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, entry);
    QFETCH(QStringList, row1);
    QFETCH(QStringList, lastHeaders);
    QFETCH(int, rows);

    auto editor = openEditor();
    QVERIFY(editor);
    OrderTableView *table = editor->table();
    // Opens the menu and picks in one go; the check proves that the entry was there to be picked.
    QVERIFY(menuAt(table, row, column, entry).contains(entry));
    QCOMPARE(rowTexts(table, 1), row1);
    QCOMPARE(headers(table).mid(headers(table).size() - 1), lastHeaders);
    QCOMPARE(table->rowCount(), rows);
    QCOMPARE(editor->formats().size(), rows);

    // the records follow the cells, pointer for pointer
    COrderFormat *shelves = editor->formats().at(1);
    QStringList own = row1.mid(3);
    // Empty cells at the end may have no record: after 添加列 the row has four custom cells but three
    // fields, so one text is dropped. An empty cell before a filled one stays in the list, because
    // it must have a record of its own.
    while (own.size() > shelves->fields().size() && own.last().isEmpty())
        own.removeLast();
    QCOMPARE(names(shelves->fields()), own);
    for (int i = 0; i < shelves->fields().size(); ++i)
        QCOMPARE(DlgFormat::cellObject(table, 1, 3 + i), static_cast<void *>(shelves->fields().at(i)));
    if (rows == 3) {
        // The new row has no title yet, but shows the fixed columns at once, since they belong to
        // every row.
        QCOMPARE(rowTexts(table, 2).mid(0, 3), (QStringList{"", "宽度", "颜色"}));
        QCOMPARE(rowRecord<COrderFormat>(table, 2), editor->formats().at(2));
        // Id 0, like a newly typed field: the format did not come from the server.
        QCOMPARE(editor->formats().at(2)->id(), 0);
        // an untitled format is not sent
        QCOMPARE(editor->allFormats().size(), 2);
    }
}

// Two selected cells emptied by the delete button: a title and a custom
// name go out of the lists; a fixed name warns and comes back.
void TestDlgFormat::deleteEmptiesSelectedCells()
{
    auto editor = openEditor();
    QVERIFY(editor);
    OrderTableView *table = editor->table();
    // A plain click starts a new selection and the Ctrl clicks add to it, so the button acts on a
    // custom name, a title and a fixed name together.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(table, 0, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(table, 1, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(table, 1, 1));
    WarnAnswerer warnings;
    QTest::mouseClick(editor->findChild<Button *>("btnDelete"), Qt::LeftButton);
    // One warning for the one fixed cell; the other two cells are emptied without any.
    QTRY_COMPARE(warnings.messages, QStringList{"固定格式不能为空！"});
    QCOMPARE(rowTexts(table, 0), (QStringList{"衣柜", "宽度", "颜色", "", "把手", ""}));
    QCOMPARE(rowTexts(table, 1), (QStringList{"", "宽度", "颜色", "层数", "背板", "脚"}));
    // 书柜 is gone because its title was emptied. 门型 is gone from 衣柜, and 把手 moves up to priority 1.
    const QVariantList all{QVariantMap{{"id", 10}, {"name", "衣柜"}, {"priority", 1},
                                       {"fields", QVariantList{sentField(32, "把手", 1)}}}};
    QCOMPARE(json(editor->allFormats()), json(all));
    QCOMPARE(json(editor->fixFormats()), json(sentFixed()));
}

// "设置选项" on 颜色 opens its option list: 蓝, the default, deleted there
// and the list confirmed leaves 红 alone and no default.
void TestDlgFormat::setOptionEditsTheFieldsOptions()
{
    auto editor = openEditor();
    QVERIFY(editor);
    QString title;
    DialogAnswerer answers;
    // Queued before the menu entry is picked, since the dialog it opens waits for an answer and
    // this code could not go on.
    answers.answerNext([&](QWidget *w) {
        auto *dialog = qobject_cast<DlgOption *>(w);
        // Any other window is closed, so the test goes on and fails in the checks below rather
        // than waiting for ever.
        if (!dialog) {
            w->close();
            return;
        }
        title = dialog->findChild<QLabel *>("lblTitle")->text();
        OrderTableView *options = dialog->table();
        // Row 1 is 蓝, the second option. Its buttons are a widget laid over the cell in column 2,
        // not part of the model.
        QWidget *buttons = options->indexWidget(options->model()->index(1, 2));
        Button *remove = buttons ? buttons->findChild<Button *>("btnOptionDelete") : nullptr;
        // Without the button the list is confirmed unchanged; the dialog still closes and the
        // comparison of fixFormats() fails.
        if (remove)
            QTest::mouseClick(remove, Qt::LeftButton, Qt::NoModifier, remove->rect().center());
        QTest::mouseClick(dialog->findChild<Button *>("btnConfirm"), Qt::LeftButton);
    });
    QCOMPARE(menuAt(editor->table(), 1, 2, "设置选项"), QStringList{"设置选项"});
    // Nothing pending means that the handler above has been called, so `title` is set.
    QTRY_COMPARE(answers.pending(), 0);
    QCOMPARE(title, QString("颜色"));
    // Deleting the default also resets detail_id from 22 to 0; it must not go on naming an option
    // that is no longer there.
    QCOMPARE(json(editor->fixFormats()), json(sentFixed("宽度", {sentOption(21, "红", false, 1)}, 0)));

    // a custom column's options are its own
    DialogAnswerer more;
    // The same steps on a custom field, here 背板, which came without options.
    more.answerNext([&](QWidget *w) {
        if (!qobject_cast<DlgOption *>(w)) {
            w->close();
            return;
        }
        title = w->findChild<QLabel *>("lblTitle")->text();
        QTest::mouseClick(w->findChild<Button *>("btnAdd"), Qt::LeftButton);
        QTest::mouseClick(w->findChild<Button *>("btnConfirm"), Qt::LeftButton);
    });
    menuAt(editor->table(), 1, 4, "设置选项");
    QTRY_COMPARE(more.pending(), 0);
    QCOMPARE(title, QString("背板"));
    // the new option is untitled, so the confirmed list keeps nothing
    QVERIFY(editor->formats().at(1)->fields().at(1)->options().isEmpty());
}

void TestDlgFormat::confirmAndCancel_data()
{
    // The numbers are QDialog's own results, 1 for Accepted and 0 for Rejected.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("确 定") << "btnConfirm" << 1;
    QTest::newRow("取 消") << "btnCancel" << 0;
    QTest::newRow("close") << "btnClose" << 0;
}

// A renamed fixed column stays renamed whatever ends the editor, and a
// later load keeps it.
void TestDlgFormat::confirmAndCancel()
{
    QFETCH(QString, button);
    QFETCH(int, result);

    DlgFormat editor;
    // Loaded but not shown; exec() does that itself.
    QVERIFY(editor.loadFormats());
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *w) {
        auto *shown = qobject_cast<DlgFormat *>(w);
        if (!shown) {
            w->close();
            return;
        }
        // The edit is finished before the button is pressed, so all three ways out start from the
        // same renamed column.
        typeInto(shown->table(), 0, 1, "宽");
        QTest::mouseClick(shown->findChild<Button *>(button), Qt::LeftButton);
    });
    QCOMPARE(editor.exec(), result);
    QCOMPARE(answers.pending(), 0);
    // A load builds the formats anew but keeps the fixed columns already read, edits included. The
    // name typed in row 0 therefore shows in row 1 too.
    QVERIFY(editor.loadFormats());
    QCOMPARE(editor.table()->cellText(1, 1), QString("宽"));
    QCOMPARE(json(editor.fixFormats()), json(sentFixed("宽")));
}

void TestDlgFormat::keysOpenInTheTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Return gives 确 定") << int(Qt::Key_Return) << 1;
    QTest::newRow("Escape gives 取 消") << int(Qt::Key_Escape) << 0;
}

// The editor opens with the keys in its table, not on the caption's ×; the
// Return that ends a cell's edit stays in the cell, the next answers.
void TestDlgFormat::keysOpenInTheTable()
{
    QFETCH(int, key);
    QFETCH(int, result);

    DlgFormat editor;
    QVERIFY(editor.loadFormats());
    QString focus;
    bool openAfterEdit = false;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *w) {
        auto *shown = qobject_cast<DlgFormat *>(w);
        if (!shown) {
            w->close();
            return;
        }
        // Asked before anything is typed, as the clicks of typeInto() would move the focus to the
        // table themselves.
        QWidget *keys = DialogAnswerer::focusOnceActive(shown);
        focus = keys ? keys->objectName() : QString();
        typeInto(shown->table(), 0, 1, "宽");
        // typeInto() ends with Return. If that key also reached the dialog, the default button
        // would have closed it by now.
        openAfterEdit = shown->isVisible();
        // Sent to the widget that has the focus and not to the dialog, so it takes the way a real
        // key press takes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // If the key did not close the editor, -1 ends exec() with a value that no row expects,
        // and the test fails instead of hanging.
        if (shown->isVisible())
            shown->done(-1);
    });
    QCOMPARE(editor.exec(), result);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(focus, QString("tableView"));
    QVERIFY(openAfterEdit);
}

void TestDlgFormat::posts_data()
{
    // `hanging` names the command whose reply is held and then cut off, and is empty when both are
    // answered. `posts` is how many requests must arrive: a first post that fails stops the
    // second, so 1, while a second that fails has been sent, so 2.
    QTest::addColumn<QByteArray>("allAnswer");
    QTest::addColumn<QByteArray>("fixAnswer");
    QTest::addColumn<QString>("hanging");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("posts");

    QTest::newRow("both yes") << QByteArray("yes") << QByteArray("yes") << QString() << true << 2;
    QTest::newRow("first refused") << QByteArray("no") << QByteArray("yes") << QString() << false << 1;
    QTest::newRow("second refused") << QByteArray("yes") << QByteArray("error") << QString() << false << 2;
    // The empty answer is only a place holder; the test gives the hanging command a body of its
    // own.
    QTest::newRow("first silent") << QByteArray() << QByteArray("yes") << QString("reset_all_formats") << false << 1;
    QTest::newRow("second silent") << QByteArray("yes") << QByteArray() << QString("reset_fix_formats") << false << 2;
}

// What an edited editor posts, byte for byte as a form decoder reads it.
void TestDlgFormat::posts()
{
    QFETCH(QByteArray, allAnswer);
    QFETCH(QByteArray, fixAnswer);
    QFETCH(QString, hanging);
    QFETCH(bool, saved);
    QFETCH(int, posts);

    auto editor = openEditor();
    QVERIFY(editor);
    // &, = and + all have a meaning in form data. They come back unchanged only if the value was
    // encoded before it was sent.
    typeInto(editor->table(), 0, 0, "衣柜&门=1+1");
    typeInto(editor->table(), 0, 5, "抽屉");

    FakeMakerService::Reply all = FakeMakerService::text(allAnswer);
    FakeMakerService::Reply fix = FakeMakerService::text(fixAnswer);
    // A service that never answers: held until the save waits for it, then
    // its connection ends inside the answer (a connection closed before any
    // answer has its post sent again), however slow the machine; the other
    // post is answered whenever it comes.
    QObject silentScope;
    // Lets the held reply go as soon as the service is holding it. The save below waits for its
    // answer, so this must be set up first, and the name is captured by value for use during that
    // wait.
    const auto closeWhenHeld = [&] {
        if (!hanging.isEmpty())
            m_service->whenHeld(hanging, &silentScope, [this, hanging] { m_service->release(hanging); });
    };
    if (!hanging.isEmpty()) {
        FakeMakerService::Reply &silent = hanging == "reset_all_formats" ? all : fix;
        silent.held = true;
        // The body alone would count as success, so the expected false can come only from the
        // connection being cut.
        silent.body = "yes";
        silent.action = FakeMakerService::Reply::Cut;
        silent.cutAfter = 0;
    }
    closeWhenHeld();
    m_service->onCommand("reset_all_formats", all);
    m_service->onCommand("reset_fix_formats", fix);
    // Drops the requests made while the editor loaded, so that index 0 is the first post.
    m_service->clearRequests();
    // A static call that gets both lists as values and returns when the outcome is known; the
    // requests can be counted right after it.
    QCOMPARE(DlgFormat::postFormats(editor->allFormats(), editor->fixFormats()), saved);

    const QVariantList allSent{
        QVariantMap{{"id", 10}, {"name", "衣柜&门=1+1"}, {"priority", 1},
                    {"fields", QVariantList{sentField(31, "门型", 1), sentField(32, "把手", 2), sentField(0, "抽屉", 3)}}},
        QVariantMap{{"id", 9}, {"name", "书柜"}, {"priority", 2},
                    {"fields", QVariantList{sentField(41, "层数", 1), sentField(42, "背板", 2), sentField(43, "脚", 3)}}}};
    const QList<FakeMakerService::Request> requests = m_service->requests();
    // Compared first, as the lines below read the list by index.
    QCOMPARE(requests.size(), posts);
    QCOMPARE(requests.at(0).path, QString("/order.php"));
    QCOMPARE(requests.at(0).method, QByteArray("POST"));
    QCOMPARE(requests.at(0).command(), QString("reset_all_formats"));
    QCOMPARE(requests.at(0).cookie(), QByteArray("PHPSESSID=s-format"));
    QCOMPARE(requests.at(0).formValue("data").toUtf8(), json(allSent));
    // The second request is there to read only in the rows where the first post succeeded.
    if (posts > 1) {
        QCOMPARE(requests.at(1).command(), QString("reset_fix_formats"));
        QCOMPARE(requests.at(1).formValue("data").toUtf8(), json(sentFixed()));
    }
}

// A reply with members that do not read as they should still fills the
// editor, and its save sends every format the server sent with what could
// be read: the post replaces the server's list, so a format left out would
// be deleted there.
void TestDlgFormat::formatsReadInPartAreSentBack()
{
    // Each entry is off in its own way. 9 has text where its fields should be; 10 has options that
    // are null or an object, and a number among its fields; 11 has no name; 12 is no record at
    // all; x has a key that is no number but an id of its own, and a field without one.
    const QByteArray reply = R"({"9":{"name":"书柜","type":false,"fields":"broken"},)"
                             R"("10":{"name":"衣柜","fields":[{"id":31,"name":"门型","options":null},5,)"
                             R"({"id":32,"name":"把手","options":{"x":1}}]},)"
                             R"("11":{"fields":[{"id":51,"name":"抽屉"}]},)"
                             R"("12":"no format",)"
                             R"("x":{"id":13,"name":"柜门","fields":[{"name":"板"}]}})";
    m_service->onCommand("load_formats", FakeMakerService::json(reply));
    auto editor = openEditor();
    QVERIFY(editor);
    // Four rows from five entries, in the order of the keys as text: 10, 11, 9, x. Entry 12 has
    // nothing to read and gets no row.
    QCOMPARE(editor->table()->rowCount(), 4);
    // Five columns this time, as no format has more than two readable fields. The number in the
    // list of 10 is skipped and leaves no gap.
    QCOMPARE(rowTexts(editor->table(), 0), (QStringList{"衣柜", "宽度", "颜色", "门型", "把手"}));
    QCOMPARE(rowTexts(editor->table(), 1), (QStringList{"", "宽度", "颜色", "抽屉", ""}));

    m_service->onCommand("reset_all_formats", FakeMakerService::yes());
    m_service->onCommand("reset_fix_formats", FakeMakerService::yes());
    m_service->clearRequests();
    QVERIFY(DlgFormat::postFormats(editor->allFormats(), editor->fixFormats()));
    // Format 11 goes back although its name is empty, unlike a title emptied in the table or a row
    // added and left untitled. Format 9 goes back with no fields, the last one under its own id
    // 13, and its field 板, which had no id, with 0.
    const QVariantList allSent{
        QVariantMap{{"id", 10}, {"name", "衣柜"}, {"priority", 1},
                    {"fields", QVariantList{sentField(31, "门型", 1), sentField(32, "把手", 2)}}},
        QVariantMap{{"id", 11}, {"name", ""}, {"priority", 2}, {"fields", QVariantList{sentField(51, "抽屉", 1)}}},
        QVariantMap{{"id", 9}, {"name", "书柜"}, {"priority", 3}, {"fields", QVariantList{}}},
        QVariantMap{{"id", 13}, {"name", "柜门"}, {"priority", 4}, {"fields", QVariantList{sentField(0, "板", 1)}}}};
    QCOMPARE(m_service->requests().size(), 2);
    QCOMPARE(m_service->requests().at(0).command(), QString("reset_all_formats"));
    QCOMPARE(m_service->requests().at(0).formValue("data").toUtf8(), json(allSent));
    QCOMPARE(m_service->requests().at(1).formValue("data").toUtf8(), json(sentFixed()));
}

VOMIX_TEST_MAIN(TestDlgFormat)
#include "tst_dlgformat.moc"
