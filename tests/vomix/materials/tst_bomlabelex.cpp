/*
 * Works a BomLabelEx editor with real clicks and keys, then checks its slots, the requests it
 * sends, the material map and the local SQL tables. The network objects "defalut" and "label" use
 * one fake service under different paths. init() puts the map, both id indexes and three tables
 * back to a known state before each test. open() shows the editor and waits until its groups have
 * arrived. Dialogs raised by the editor are handled by a DialogAnswerer, which has to be primed
 * before the click or key that raises them.
 */
#include "testmain.h"

#include "bomlabelex.h"
#include "bomlabelexselboms.h"
#include "bomlabelutilex.h"
#include "bomlogic.h"
#include "button.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The extended material group editor on a family of three: rows, picks
// spread by name, the row-0 flags, the save and what follows its answer.
class TestBomLabelEx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void picksSpreadByNameAndRowZeroSpeaksForAll();
    void saveFollowsTheAnswer_data();
    void saveFollowsTheAnswer();
    void oddRelationTextsAndLocalGroups();
    void choiceKeepsClickOrderAndWarnsOnCount();
    void keysStartOnTheFirstColour_data();
    void keysStartOnTheFirstColour();

private:
    static QVariantList materials();
    static QVariantMap fixtureMap();
    void open(BomLabelEx &editor, const QByteArray &groups);
    static void pick(DialogAnswerer &answerer, const QList<int> &rows);
    static QStringList rows(const QString &sql);
    static QCheckBox *box(BomLabelEx &editor, int row, int n);

    FakeMakerService *m_service = nullptr;
};

void TestBomLabelEx::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-groups");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/label/index.php?"));
    // The name is set before the database is fetched and the schema run on it, so the tables are
    // created in this test's own database.
    VDataBase::getInstance()->setName("bomlabelex");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Thumbnails are put into the picture cache beforehand so they need not be fetched.
    // saveFollowsTheAnswer() expects exactly three requests, and a picture request would upset
    // that count. Each file is closed when its QFile leaves the loop body.
    for (const char *url : {"pics/21.png", "pics/22.png", "pics/23.png"}) {
        QFile file(PhotoManager::cachePathForUrl(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(40, 60, Qt::darkGreen));
    }
}

void TestBomLabelEx::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // A successful save rewrites the records and fills both indexes, so all three are reset here.
    BomLogic::setBomMap(fixtureMap());
    BomLogic::setBomIdsByColour({});
    BomLogic::setBomIdsByGroup({});
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM bom_relationship"));
    QVERIFY(query.exec("DELETE FROM bom_property"));
    QVERIFY(query.exec("DELETE FROM bom"));
    // Materials 21 and 22 are in family 12. Material 60 belongs to family 7 and is there to show
    // that a changed picture count stays within its own family.
    QVERIFY(query.exec("INSERT INTO bom(id, name, fid, showPicCount) VALUES(21, 'a', 12, 2), (22, 'b', 12, 2), (60, 'c', 7, 2)"));
}

// The family being edited. Just the first record has a showPicCount; its 2 agrees with the second
// radio button being checked when the editor opens.
QVariantList TestBomLabelEx::materials()
{
    return {QVariantMap{{"id", 21}, {"name", "walnut light"}, {"thumb_url", "pics/21.png"}, {"fid", 12}, {"showPicCount", 2}},
            QVariantMap{{"id", 22}, {"name", "oak light"}, {"thumb_url", "pics/22.png"}, {"fid", 12}},
            QVariantMap{{"id", 23}, {"name", "pine dark"}, {"thumb_url", "pics/23.png"}, {"fid", 12}}};
}

// The map as it stands before an edit, keyed by id as text and with fid turned into text. Material
// 50 is in family 12 but is not given to the editor, so it shows that a new count reaches the
// whole family; 60 is the outsider that must not change.
QVariantMap TestBomLabelEx::fixtureMap()
{
    QVariantMap map;
    for (const QVariant &material : materials()) {
        QVariantMap record = material.toMap();
        record.insert("fid", "12");
        map.insert(record.value("id").toString(), record);
    }
    map.insert("50", QVariantMap{{"id", 50}, {"fid", "12"}});
    map.insert("60", QVariantMap{{"id", 60}, {"fid", "7"}});
    return map;
}

// Registers the groups answer before setBoms() asks for it and creates the spy in between, so the
// signal cannot be missed. "[]" stands for a family without groups. The window is exposed first
// because the tests go on to click in it.
void TestBomLabelEx::open(BomLabelEx &editor, const QByteArray &groups)
{
    m_service->onCommand("load_bom_relation_ex", FakeMakerService::json(groups));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QSignalSpy loaded(editor.util(), &BomLabelUtilEx::sBomData);
    editor.setBoms(materials(), "family");
    QVERIFY(loaded.wait());
}

void TestBomLabelEx::pick(DialogAnswerer &answerer, const QList<int> &picked)
{
    // The list is captured by value, since the handler runs after pick() has returned, when the
    // dialog opens. Rows are selected one at a time in the given order, because the chooser
    // reports its picks in the order they were made.
    answerer.answerNext([picked](QWidget *dialog) {
        auto *chooser = qobject_cast<bomLabelExSelBoms *>(dialog);
        QVERIFY(chooser);
        for (int row : picked)
            chooser->listWidget()->item(row)->setSelected(true);
        QTest::mouseClick(chooser->findChild<Button *>("btnOK"), Qt::LeftButton);
    });
}

// Turns each record into one text with its fields joined by "|". SQL NULL is written out as NULL
// so that it differs from an empty text, as in ",23,23,23,23,|NULL||gB". If the query fails, its
// error text is the result, so the comparison fails and shows the reason.
QStringList TestBomLabelEx::rows(const QString &sql)
{
    QStringList texts;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.exec(sql))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << (query.value(i).isNull() ? QStringLiteral("NULL") : query.value(i).toString());
        texts << fields.join('|');
    }
    return texts;
}

// Finds a flip box by its object name, such as chkBox_2_5 for row 2, box 5. A name that does not
// exist gives a null pointer.
QCheckBox *TestBomLabelEx::box(BomLabelEx &editor, int row, int n)
{
    return editor.findChild<QCheckBox *>(QStringLiteral("chkBox_%1_%2").arg(row).arg(n));
}

void TestBomLabelEx::picksSpreadByNameAndRowZeroSpeaksForAll()
{
    BomLabelEx editor;
    open(editor, "[]");
    const FakeMakerService::Request request = m_service->requests().first();
    QCOMPARE(request.path, QString("/label/index.php"));
    QCOMPARE(request.command(), QString("load_bom_relation_ex"));
    QCOMPARE(request.queryValue("ids"), QString("21,22,23"));
    QCOMPARE(editor.rowCount(), 1);
    QVERIFY(!editor.hasGroups());
    for (int slot = 0; slot < 4; ++slot)
        QCOMPARE(editor.slotId(0, slot), QString("21"));
    // The header has one tab-separated entry for each row; -无- is shown where a group has no
    // colour name.
    QCOMPARE(editor.headerText(), QString("颜色 \t第1组:-无-"));
    const QList<QRadioButton *> counts = editor.findChildren<QRadioButton *>();
    QCOMPARE(counts.size(), 4);
    QVERIFY(counts.at(1)->isChecked());
    QVERIFY(!counts.at(0)->isChecked());

    // the first choice makes a row for each material, in choice order
    DialogAnswerer answerer;
    pick(answerer, {0, 1, 2});
    // addBtn_0_1 is the button of slot 1 in row 0. The three picks take the place of the single
    // starting row and go down slot 1, one material to a row.
    QTest::mouseClick(editor.findChild<Button *>("addBtn_0_1"), Qt::LeftButton);
    QCOMPARE(editor.rowCount(), 3);
    QVERIFY(editor.hasGroups());
    QCOMPARE(editor.slotId(0, 1), QString("21"));
    QCOMPARE(editor.slotId(1, 1), QString("22"));
    QCOMPARE(editor.slotId(2, 1), QString("23"));
    QCOMPARE(editor.headerText(), QString("颜色 \t第1组:-无-\t第2组:-无-\t第3组:-无-"));

    // later choices go where the other names begin alike
    pick(answerer, {2, 0, 1});
    QTest::mouseClick(editor.findChild<Button *>("addBtn_0_2"), Qt::LeftButton);
    // Two dialogs in all, one chooser for each click, so no count warning came up: three picks
    // match three rows.
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(editor.slotId(0, 2), QString("21"));
    QCOMPARE(editor.slotId(1, 2), QString("22"));
    QCOMPARE(editor.slotId(2, 2), QString("23"));

    // A box clicked in row 0 sets the same box in all rows. The click in row 2 below changes that
    // row alone.
    QTest::mouseClick(box(editor, 0, 2), Qt::LeftButton);
    for (int row = 0; row < 3; ++row)
        QVERIFY(box(editor, row, 2)->isChecked());
    QTest::mouseClick(box(editor, 2, 5), Qt::LeftButton);
    QVERIFY(box(editor, 2, 5)->isChecked());
    QVERIFY(!box(editor, 0, 5)->isChecked());
    QVERIFY(!box(editor, 1, 5)->isChecked());

    // swapping moves the materials, the boxes stay
    QTest::mouseClick(editor.findChild<Button *>("swap_2_2"), Qt::LeftButton);
    QCOMPARE(editor.slotId(2, 1), QString("23"));
    QCOMPARE(editor.slotId(2, 2), QString("23"));
    // Slot 0 was not filled by either choice, so it is empty until swap_1_1 exchanges slots 0 and
    // 1 of this row, which moves 22 to the left and leaves slot 1 empty.
    QCOMPARE(editor.slotId(1, 0), QString());
    QTest::mouseClick(editor.findChild<Button *>("swap_1_1"), Qt::LeftButton);
    QCOMPARE(editor.slotId(1, 0), QString("22"));
    QCOMPARE(editor.slotId(1, 1), QString());
    // This box was ticked through row 0 earlier and must still be ticked although the materials
    // beside it have moved.
    QVERIFY(box(editor, 1, 2)->isChecked());
}

void TestBomLabelEx::saveFollowsTheAnswer_data()
{
    // the group save and the shown-picture count are answered apart
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("countAnswer");
    // All four combinations are run, since either request can be refused while the other is
    // accepted. The first answer decides the groups and the message, the second decides the
    // picture count.
    QTest::newRow("yes") << QByteArray("yes") << QByteArray("yes");
    QTest::newRow("no") << QByteArray("no") << QByteArray("yes");
    QTest::newRow("count refused") << QByteArray("yes") << QByteArray("no");
    QTest::newRow("both refused") << QByteArray("no") << QByteArray("no");
}

void TestBomLabelEx::saveFollowsTheAnswer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, countAnswer);
    const bool yes = answer == "yes";
    const bool countTaken = countAnswer == "yes";
    BomLabelEx editor;
    // A bids text holds one id for each slot between commas, so ",21,21,22,22," puts 21 in slots 0
    // and 1 and 22 in slots 2 and 3. The second group has no colour, which tests the empty case
    // through to the tables.
    open(editor, "[{\"bids\":\",21,21,22,22,\",\"group_name\":\"gA\",\"color_id\":\"5\",\"name\":\"Red\"},"
                 "{\"bids\":\",23,23,23,23,\",\"group_name\":\"gB\",\"color_id\":\"\",\"name\":\"\"}]");
    QCOMPARE(editor.rowCount(), 2);
    QCOMPARE(editor.headerText(), QString("颜色 \t第1组:Red\t第2组:-无-"));
    QCOMPARE(editor.slotId(0, 2), QString("22"));
    // The buttons stand for counts from 1 upwards, so index 2 asks for three pictures; the request
    // is later checked for showCount=3.
    editor.findChildren<QRadioButton *>().at(2)->setChecked(true);
    // Flips the first slot of the group of 23. After a successful save this shows up as hFirst "2"
    // for that material.
    QTest::mouseClick(box(editor, 1, 0), Qt::LeftButton);

    m_service->onCommand("change_bom_set", FakeMakerService::yes());
    m_service->onCommand("save_bom_relation_ex", FakeMakerService::text(answer));
    m_service->onCommand("change_bom_pic_show_count", FakeMakerService::text(countAnswer));
    // Drops the request made by open(), so that the count of three covers the save alone.
    m_service->clearRequests();
    DialogAnswerer answerer;
    // Primed before the click because the result message appears while the click is still being
    // handled.
    answerer.acceptNext();
    QTest::mouseClick(editor.findChild<Button *>("btnConfirm"), Qt::LeftButton);
    // The editor is closed by the time the click returns, whether or not the service accepted the
    // save.
    QVERIFY(!editor.isVisible());
    QCOMPARE(answerer.seen().size(), 1);
    // The message depends on the group answer alone: with just the count refused it still reports
    // success, and showCountChanged() tells about the count.
    QVERIFY(answerer.seen().first().texts.contains(yes ? "保存成功." : "保存出错."));
    QCOMPARE(editor.showCountChanged(), countTaken);

    QVERIFY(m_service->waitForRequests(3));
    FakeMakerService::Request save;
    FakeMakerService::Request count;
    // Requests are picked out by command, so the test does not depend on the order in which they
    // arrive.
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "save_bom_relation_ex")
            save = request;
        if (request.command() == "change_bom_pic_show_count")
            count = request;
    }
    QCOMPARE(save.queryValue("cid1"), QString("5"));
    QCOMPARE(save.queryValue("group1"), QString("gA"));
    QCOMPARE(save.queryValue("bids1"), QString(",21,21,22,22,"));
    QCOMPARE(save.queryValue("cid2"), QString());
    QCOMPARE(save.queryValue("group2"), QString("gB"));
    QCOMPARE(save.queryValue("bids2"), QString(",23,23,23,23,"));
    // An empty value for cid2 could also mean that the key is absent. The raw text proves that it
    // is sent with nothing after the equals sign, between the other keys of group 2.
    QVERIFY(save.rawTarget.contains("&cid2=&group2=gB&bids2="));
    QVERIFY(count.rawTarget.contains("cmd=change_bom_pic_show_count&fid=12&showCount=3"));
    // the flag body came before the answer, whatever it was
    QTRY_COMPARE(m_service->requestCount(), 3);

    const QVariantMap map = BomLogic::bomMap();
    QCOMPARE(rows("SELECT id, showPicCount FROM bom ORDER BY id"),
             countTaken ? (QStringList{"21|3", "22|3", "60|2"}) : (QStringList{"21|2", "22|2", "60|2"}));
    // the family's records carry the count its own answer left
    const QVariantMap before = fixtureMap();
    for (const char *id : {"21", "22", "23", "50"}) {
        // Where the count was refused each record must read as before: "2" for 21, and an empty
        // text for the others, which had no count.
        const QString shown = countTaken ? QString("3") : before.value(id).toMap().value("showPicCount").toString();
        QCOMPARE(map.value(id).toMap().value("showPicCount").toString(), shown);
    }
    QCOMPARE(map.value("60").toMap().value("showPicCount").toString(), QString());
    if (!yes) {
        // the groups are as they were; only the count may have moved
        QVariantMap expected = before;
        if (countTaken) {
            for (auto it = expected.begin(); it != expected.end(); ++it) {
                QVariantMap record = it.value().toMap();
                if (record.value("fid").toString() == "12")
                    record.insert("showPicCount", "3");
                it.value() = record;
            }
        }
        QCOMPARE(map, expected);
        QCOMPARE(BomLogic::bomIdsByGroup(), QVariantMap());
        QCOMPARE(rows("SELECT bids FROM bom_relationship"), QStringList());
        QCOMPARE(rows("SELECT bid FROM bom_property"), QStringList());
        return;
    }
    QCOMPARE(map.value("23").toMap().value("hFirst").toString(), QString("2"));
    QCOMPARE(map.value("23").toMap().value("group_name").toString(), QString("gB"));
    QCOMPARE(map.value("21").toMap().value("bids").toString(), QString(",21,21,22,22,"));
    QCOMPARE(map.value("21").toMap().value("color_name").toString(), QString("Red"));
    // The indexes list each material once, although its id stands twice in the bids text.
    QCOMPARE(BomLogic::bomIdsByGroup().value("gA").toStringList(), (QStringList{"21", "22"}));
    QCOMPARE(BomLogic::bomIdsByColour().value("5").toStringList(), (QStringList{"21", "22"}));
    // A group without a colour is stored with NULL in color_id but an empty text in color_id_ex.
    QCOMPARE(rows("SELECT bids, color_id, color_id_ex, group_name FROM bom_relationship ORDER BY id"),
             (QStringList{",21,21,22,22,|5|5|gA", ",23,23,23,23,|NULL||gB"}));
    // Each material of the saved groups gets a row, including those that were not flipped, which
    // are stored with zeros.
    QCOMPARE(rows("SELECT bid, hFirst, vFirst FROM bom_property ORDER BY bid"),
             (QStringList{"21|0|0", "22|0|0", "23|2|0"}));
}

void TestBomLabelEx::oddRelationTextsAndLocalGroups()
{
    BomLabelEx editor;
    // Short relation texts must not break the editor. ",21" fills slot 0 and leaves the others
    // empty, and "," still makes a row, though one with no material in it.
    open(editor, "[{\"bids\":\",21\",\"group_name\":\"g\",\"color_id\":\"5\",\"name\":\"Red\"},"
                 "{\"bids\":\",\",\"group_name\":\"h\",\"color_id\":\"\",\"name\":\"\"}]");
    QCOMPARE(editor.rowCount(), 2);
    QCOMPARE(editor.slotId(0, 0), QString("21"));
    QCOMPARE(editor.slotId(0, 1), QString());
    QCOMPARE(editor.slotId(1, 0), QString());

    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // These rows test that ids are matched whole. Asking for "21,23" finds the first row through
    // 21 but not the one with 121, and asking for "2" finds neither.
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',21,22,,,', 5, '5', 'near')"));
    QVERIFY(query.exec("INSERT INTO bom_relationship(bids, color_id, color_id_ex, group_name) VALUES(',121,,,,', 5, '5', 'far')"));
    bool ok = false;
    const QVariantList groups = parse(BomLabelUtilEx::localGroups("21,23"), ok).toList();
    QCOMPARE(groups.size(), 1);
    QCOMPARE(groups.first().toMap().value("group_name").toString(), QString("near"));
    QCOMPARE(parse(BomLabelUtilEx::localGroups("2"), ok).toList(), QVariantList());

    // off line the groups come from there, after the timer
    BomLabelEx local;
    // The mode is set before setBoms(), which then reads the rows inserted above; no reply has
    // been registered for this editor's groups.
    local.setMode(true);
    QSignalSpy loaded(local.util(), &BomLabelUtilEx::sBomData);
    local.setBoms(materials(), "family");
    QVERIFY(loaded.wait());
    QCOMPARE(local.rowCount(), 1);
    // Comes from the "near" row, where 22 is the second id. The "far" row is left out, as 121 is
    // not in this family, so there is a single group.
    QCOMPARE(local.slotId(0, 1), QString("22"));
    QCOMPARE(local.headerText(), QString("颜色 \t第1组:-无-"));
}

void TestBomLabelEx::choiceKeepsClickOrderAndWarnsOnCount()
{
    QVariantList named = materials();
    QVariantMap longName = named.at(1).toMap();
    // 16 characters are just too many for the list: the text becomes the first 12 plus three dots,
    // and the tooltip keeps the full name.
    longName.insert("name", QString(16, 'n'));
    named[1] = longName;
    bomLabelExSelBoms chooser;
    chooser.setMaterials(named);
    QCOMPARE(chooser.listWidget()->count(), 3);
    QCOMPARE(chooser.listWidget()->item(0)->text(), QString("walnut light"));
    QCOMPARE(chooser.listWidget()->item(1)->text(), QString(12, 'n') + "...");
    QCOMPARE(chooser.listWidget()->item(1)->toolTip(), QString(16, 'n'));
    // Two materials will be picked where three are expected, which brings up the warning.
    chooser.expectedCount = 3;
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QListWidget *list = chooser.listWidget();
    // Item views may put off their layout, so it is forced here to make the rectangles used for
    // the clicks valid.
    list->doItemsLayout();
    // Plain clicks add to the selection in this list. The lower row is clicked first, so "23,21"
    // below can only come from click order and not from list order.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QSignalSpy picked(&chooser, &bomLabelExSelBoms::sBids);
    DialogAnswerer answerer;
    answerer.acceptNext();
    QTest::mouseClick(chooser.findChild<Button *>("btnOK"), Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains("选择数目与成组个数不一致，可多选一次设置完."));
    // The warning does not stop the choice: once it is accepted the picks are sent and the chooser
    // closes.
    QCOMPARE(picked.count(), 1);
    QCOMPARE(picked.first().first().toString(), QString("23,21"));
    QVERIFY(!chooser.isVisible());
}

void TestBomLabelEx::keysStartOnTheFirstColour_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("saves");
    QTest::newRow("Return saves once") << int(Qt::Key_Return) << 1;
    QTest::newRow("Enter saves once") << int(Qt::Key_Enter) << 1;
    QTest::newRow("Escape closes") << int(Qt::Key_Escape) << 0;
}

// The editor's keys go to the first group's 色卡 once the groups are in,
// not to the area holding them; Return in a box is 确定 (a second one while
// the save is awaited sends nothing), Escape is 取消.
void TestBomLabelEx::keysStartOnTheFirstColour()
{
    QFETCH(int, key);
    QFETCH(int, saves);
    BomLabelEx editor;
    open(editor, "[{\"bids\":\",21,21,22,22,\",\"group_name\":\"gA\",\"color_id\":\"5\",\"name\":\"Red\"}]");
    editor.activateWindow();
    // Keyboard focus can be checked only while the window is active, and activation takes effect
    // some time after it is asked for.
    QTRY_VERIFY(editor.isActiveWindow());
    QWidget *colour = editor.findChild<Button *>("colorBtn_0");
    QVERIFY(colour);
    QTRY_COMPARE(QApplication::focusWidget(), colour);

    // The save is held so that a second key press can fall between the request and its answer.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("change_bom_set", FakeMakerService::yes());
    m_service->onCommand("save_bom_relation_ex", held);
    m_service->onCommand("change_bom_pic_show_count", FakeMakerService::yes());
    m_service->clearRequests();
    DialogAnswerer answerer;
    // A save ends with a message that has to be accepted. Escape raises none, and an answer primed
    // for it would still be pending at the end.
    if (saves)
        answerer.acceptNext();
    // the key where a press of it is no press of its own: on a flip box
    QWidget *flip = editor.findChild<QCheckBox *>("chkBox_0_0");
    flip->setFocus();
    // The first key press does not return until the save has been answered, so the second one has
    // to come from this callback, registered beforehand. It runs once the request is held, presses
    // the key again and then releases the answer. After Escape no save is sent, so it does not
    // run.
    m_service->whenHeld("save_bom_relation_ex", this, [this, flip, key] {
        QTest::keyClick(flip, Qt::Key(key));
        m_service->release("save_bom_relation_ex");
    });
    QTest::keyClick(flip, Qt::Key(key));
    QTRY_VERIFY(!editor.isVisible());
    // One more exchange over the same network object gives a second save request, if there were
    // one, time to reach the service before the requests are counted.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("label")));
    QCOMPARE(m_service->requestCount("save_bom_relation_ex"), saves);
    // The primed answer has been used up, so the result message did appear when a save was
    // expected.
    QCOMPARE(answerer.pending(), 0);
}

VOMIX_TEST_MAIN(TestBomLabelEx)
#include "tst_bomlabelex.moc"
