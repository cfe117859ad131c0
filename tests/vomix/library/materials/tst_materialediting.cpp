/*
 * Exercises the material list view's edits against a scripted local service, a local database and
 * the shared BomLogic lookup maps. An edit goes out as a command, and the tests hold, refuse or
 * confirm the answer: on "yes" the list and the stored data follow, while a refused rename, move
 * or deletion leaves them alone. Dialogs are answered by callbacks registered before the call that
 * opens them, since that call returns only after the dialog closes. The database, the maps and the
 * collected notices outlive a test, so init() sets them up again before each one.
 */
#include "testmain.h"

#include "addlabeldlg.h"
#include "bomlogic.h"
#include "coloradddlg.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "materialmodel.h"
#include "materialview.h"
#include "photomanager.h"
#include "button.h"
#include "productpriceselectdlg.h"
#include "renamedlg.h"
#include "testpictures.h"
#include "usernotice.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItem>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The material library's edits: deleting after the server agrees, renaming
// a material or a family, moving, and the label texts of the items.
class TestMaterialEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void deleteWaitsForTheServer_data();
    void deleteWaitsForTheServer();
    void eachDeletionKeepsItsOwnLists();
    void renameFollowsTheServer_data();
    void renameFollowsTheServer();
    void renameAfterAReloadUnderTheDialog_data();
    void renameAfterAReloadUnderTheDialog();
    void moveByTheActionsCatalogue_data();
    void moveByTheActionsCatalogue();
    void labelTexts_data();
    void labelTexts();
    void labelAnswerTouchesTheItemsItWasFor();
    void priceDialogSavesTheSelection();
    void priceListWritesListedRows();
    void batchGroupsByFamily_data();
    void batchGroupsByFamily();
    void groupedFamilyIsLeftOut();
    void colourChoiceGoesToTheGroupEditor();

private:
    static void exec(const QString &statement);
    static QStringList rows(const QString &sql);
    static void load(MaterialView &view, const QString &cid = "1");
    static int rowOf(const MaterialView &view, const QString &caption);
    static void select(MaterialView &view, const QList<int> &rows);
    // Answers the colour picker with a choice, as its confirm button would.
    static void chooseColours(DialogAnswerer &answerer, const QString &ids, const QString &name);
    QList<FakeMakerService::Request> commands() const;

    FakeMakerService *m_service = nullptr;
    QStringList m_notices;
};

// Sets up what lasts for the whole run. The five connection names get different paths on the one
// service, so a recorded request's path tells which connection sent it, as the batch test checks
// with /label/index.php.
void TestMaterialEditing::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-matedit");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("label")->setServerUrl(m_service->url("/label/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VNetwork::getInstance("library")->setServerUrl(m_service->url("/api/library.php?"));
    VNetwork::getInstance("price")->setServerUrl(m_service->url("/price/index.php?"));
    VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service->url("/friend/index.php?"));
    // The name is set before the database is first asked for here, and the schema is built before
    // init() fills the tables.
    VDataBase::getInstance()->setName("materialediting");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Pictures for the thumbnails of all six materials are put into the cache, so loading the list
    // does not depend on downloads.
    for (const char *url : {"t1", "t2", "t3", "t91", "t92", "t93"}) {
        QFile file(PhotoManager::cachePathForUrl(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(40, 40, Qt::darkCyan));
    }
    // Notices are collected instead of shown, so a test is not held up by them and can compare
    // their texts.
    UserNotice::setHandler([this](UserNotice::Style, const QString &, const QString &text) { m_notices << text; });
}

// The handler captures this object, so it is taken out before the object goes away.
void TestMaterialEditing::cleanupTestCase()
{
    UserNotice::setHandler(nullptr);
}

// Gives each test and data row the same start: three single materials and the family 9 with three
// members. That makes six records in bom but four items in the list, because a family is shown as
// one item under its fname.
void TestMaterialEditing::init()
{
    for (const char *table : {"bom", "bom_catelog", "bom_info", "label"})
        exec(QString("DELETE FROM %1").arg(table));
    exec("INSERT INTO bom_catelog (id, name, priority, f_id) VALUES (1, 'Woods', 1, 0), (20, 'Stones', 2, 0)");
    exec("INSERT INTO bom (id, cid, name, fid, fname, price, thumb_url, file_url) VALUES"
         " (3, 1, 'Single c', 0, '', '1', 't3', 'f3'),"
         " (1, 1, 'Single a', 0, '', '1', 't1', 'f1'),"
         " (2, 1, 'Single b', 0, '', '1', 't2', 'f2'),"
         " (91, 1, 'Nine a', 9, 'Nines', '1', 't91', 'f91'),"
         " (92, 1, 'Nine b', 9, 'Nines', '1', 't92', 'f92'),"
         " (93, 1, 'Nine c', 9, 'Nines', '1', 't93', 'f93')");
    // The lookups are kept consistent by hand: material 1 has the colours 5 and 6, so it is listed
    // under both, while 2 is only under 5 and 92 only under 6. A material given a colour or group
    // here has to be added to the matching lookup too.
    QVariantMap map;
    map.insert("1", QVariantMap{{"name", "Single a"}, {"color_id", "5,6"}, {"group_name", "G"}});
    map.insert("2", QVariantMap{{"name", "Single b"}, {"color_id", "5"}, {"group_name", "G"}});
    map.insert("92", QVariantMap{{"name", "Nine b"}, {"color_id", "6"}});
    BomLogic::setBomMap(map);
    BomLogic::setBomIdsByColour({{"5", QVariantList{"2", "1"}}, {"6", QVariantList{"1", "92"}}});
    BomLogic::setBomIdsByGroup({{"G", QVariantList{"1", "2"}}});
    BomLogic::setBomNames({{"1", "Single a"}});
    m_service->clearReplies();
    m_service->clearRequests();
    m_notices.clear();
}

// A failing statement marks the test as failed with the SQL error, but QVERIFY2 returns only from
// this helper, so the caller goes on.
void TestMaterialEditing::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + " in " + statement));
}

// Each result row becomes one text with its fields joined by "|"; a NULL field becomes an empty
// text, so material 1 without a family reads "1|Single a|". An SQL error is returned as the only
// row, which makes the comparison fail and shows the message.
QStringList TestMaterialEditing::rows(const QString &sql)
{
    QStringList result;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (!query.exec(sql))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        result << fields.join('|');
    }
    return result;
}

// The spy is connected before loadData(), so no signal is missed between the two calls. wait()
// reacts only to a signal that comes after it was called, and isLoaded() then confirms that the
// list is complete.
void TestMaterialEditing::load(MaterialView &view, const QString &cid)
{
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    view.loadData(cid);
    QVERIFY(done.wait(10000));
    QVERIFY(view.isLoaded());
}

// The caption is the name for a single material and the fname for a family. Returns the first
// match, or -1 when the caption is not shown, which the tests use to prove that a row has gone.
int TestMaterialEditing::rowOf(const MaterialView &view, const QString &caption)
{
    for (int row = 0; row < view.materialModel()->rowCount(); ++row) {
        if (view.materialModel()->item(row)->text() == caption)
            return row;
    }
    return -1;
}

// Adds the rows one by one in the given order, and that order shows in the ids a command sends:
// Nines before Single a gives 91,92,93,1. The current index is not touched, because select()
// changes only the selection.
void TestMaterialEditing::select(MaterialView &view, const QList<int> &rows)
{
    view.clearSelection();
    for (int row : rows)
        view.selectionModel()->select(view.model()->index(row, 0), QItemSelectionModel::Select);
}

// Leaves out requests without a command, so the counts in the deletion test see commands only.
QList<FakeMakerService::Request> TestMaterialEditing::commands() const
{
    QList<FakeMakerService::Request> list;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (!request.command().isEmpty())
            list << request;
    }
    return list;
}

// An error page must count as a refusal just as "no" does.
void TestMaterialEditing::deleteWaitsForTheServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("no") << QByteArray("no");
    QTest::newRow("error page") << QByteArray("<html>500</html>");
}

// Holds the answer to look at the state in between, then checks the outcome. On "yes" the items,
// the bom records and the entries in the lookups go, and a record of the deletion follows;
// otherwise they stay and one notice appears.
void TestMaterialEditing::deleteWaitsForTheServer()
{
    QFETCH(QByteArray, answer);
    const bool yes = answer == "yes";
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    held.held = true;
    m_service->onCommand("del_bom", held);
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    MaterialView view;
    load(view);
    QCOMPARE(view.materialModel()->rowCount(), 4);
    select(view, {rowOf(view, "Single a"), rowOf(view, "Nines")});
    QSignalSpy number(&view, &MaterialView::viewNumber);
    {
        ConfirmAnswerer confirm(true);
        view.deletePic();
        QCOMPARE(confirm.questions, QStringList{"确认删除|删除后，该操作将无法恢复，确认？"});
    }
    QVERIFY(m_service->waitForHeld(1));
    const FakeMakerService::Request request = m_service->heldRequests().first();
    QCOMPARE(request.command(), QString("del_bom"));
    // The family is sent as its members: the single 1 followed by 91, 92 and 93.
    QCOMPARE(request.queryValue("ids"), QString("1,91,92,93"));
    QVERIFY(request.cookie().contains("PHPSESSID=sess-matedit"));
    // nothing has gone before the answer
    QCOMPARE(view.materialModel()->rowCount(), 4);
    QCOMPARE(rows("SELECT id FROM bom ORDER BY id").size(), 6);

    QVERIFY(m_service->release("del_bom"));
    if (yes) {
        QTRY_COMPARE(rows("SELECT id FROM bom ORDER BY id"), (QStringList{"2", "3"}));
        QCOMPARE(view.materialModel()->rowCount(), 2);
        QCOMPARE(number.last().at(0).toInt(), 2);
        QVERIFY(!BomLogic::bomMap().contains("1"));
        QVERIFY(!BomLogic::bomMap().contains("92"));
        // Material 1 leaves both of its colours. Colour 5 goes from 2,1 to 2; colour 6 loses 1 and
        // 92 and stays as an empty list.
        QCOMPARE(BomLogic::bomIdsByColour().value("5").toList(), QVariantList{"2"});
        QCOMPARE(BomLogic::bomIdsByColour().value("6").toList(), QVariantList{});
        QCOMPARE(BomLogic::bomIdsByGroup().value("G").toList(), QVariantList{"2"});
        QVERIFY(m_service->waitForRequests(2));
        const QList<FakeMakerService::Request> sent = commands();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).command(), QString("run_del_record"));
        bool ok = false;
        const QVariantMap record = parse(sent.at(1).formValue("data"), ok).toMap();
        QVERIFY(ok);
        QCOMPARE(record.value("type").toString(), QString("6"));
        // The members are named one by one, joined with semicolons, not under the family name
        // Nines.
        QCOMPARE(record.value("name").toString(), QString("Single a;Nine a;Nine b;Nine c"));
        QVERIFY(m_notices.isEmpty());
    } else {
        QTRY_COMPARE(m_notices, QStringList{"删除出错"});
        QCOMPARE(view.materialModel()->rowCount(), 4);
        QVERIFY(rowOf(view, "Single a") >= 0 && rowOf(view, "Nines") >= 0);
        QCOMPARE(rows("SELECT id FROM bom ORDER BY id").size(), 6);
        QVERIFY(BomLogic::bomMap().contains("1"));
        QCOMPARE(BomLogic::bomIdsByGroup().value("G").toList(), (QVariantList{"1", "2"}));
        QCOMPARE(commands().size(), 1);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// Several deletions are under way at once, sent as 3, 2, 1 and answered as 1, 2, 3. Each answer
// must remove just the materials its own request named, whatever is selected by then, and an id
// already on its way is not sent again.
void TestMaterialEditing::eachDeletionKeepsItsOwnLists()
{
    m_service->onRequest([](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "del_bom")
            return false;
        reply = FakeMakerService::yes();
        reply.held = true;
        return true;
    });
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    MaterialView view;
    load(view);
    ConfirmAnswerer confirm(true);
    select(view, {rowOf(view, "Single c")});
    view.deletePic();
    select(view, {rowOf(view, "Single b")});
    view.deletePic();
    QVERIFY(m_service->waitForHeld(2));
    // Single c again while its deletion is on its way: only Single a goes,
    // the deletion sent after it
    select(view, {rowOf(view, "Single c"), rowOf(view, "Single a")});
    view.deletePic();
    QVERIFY(m_service->waitForHeld(3));
    QCOMPARE(m_service->heldRequests().at(2).queryValue("ids"), QString("1"));
    // Nothing is left to send when the only selected material is already being deleted. The count
    // of two held requests further down shows it: three were sent, one was released.
    select(view, {rowOf(view, "Single c")});
    view.deletePic();
    QVERIFY(m_service->release("ids=1"));
    QTRY_COMPARE(rowOf(view, "Single a"), -1);
    QCOMPARE(m_service->heldCount(), 2);

    // the second answer first: it takes Single b only
    QVERIFY(m_service->release("ids=2"));
    // The limit id < 10 leaves the family members out, so only the single materials are compared.
    QTRY_COMPARE(rows("SELECT id FROM bom WHERE id < 10 ORDER BY id"), (QStringList{"3"}));
    QCOMPARE(rowOf(view, "Single b"), -1);
    QVERIFY(rowOf(view, "Single c") >= 0);
    QVERIFY(m_service->release("ids=3"));
    QTRY_COMPARE(rows("SELECT id FROM bom WHERE id < 10 ORDER BY id"), QStringList());
    QCOMPARE(rowOf(view, "Single c"), -1);
    QCOMPARE(view.materialModel()->rowCount(), 1);

    QStringList recorded;
    // Reads the names from the start each time, because QTRY_COMPARE calls it repeatedly until the
    // count fits; without the clear() the names would pile up.
    auto records = [&] {
        recorded.clear();
        for (const FakeMakerService::Request &request : m_service->requests()) {
            bool ok = false;
            if (request.command() == "run_del_record")
                recorded << parse(request.formValue("data"), ok).toMap().value("name").toString();
        }
        return recorded.size();
    };
    QTRY_COMPARE(records(), 3);
    recorded.sort();
    QCOMPARE(recorded, (QStringList{"Single a", "Single b", "Single c"}));
}

// A family and a single material use different commands and different columns: the family rename
// writes fname on all three members and leaves their names, the single one writes name. The new
// name holds an apostrophe and an ampersand, which would break an unescaped SQL text or query
// string.
void TestMaterialEditing::renameFollowsTheServer_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("table");
    const QStringList before{"1|Single a|", "91|Nine a|Nines", "92|Nine b|Nines", "93|Nine c|Nines"};
    QTest::newRow("family yes") << "Nines" << QByteArray("yes") << "rename_boms_Group"
                                << QStringList{"1|Single a|", "91|Nine a|Tom's & co", "92|Nine b|Tom's & co",
                                               "93|Nine c|Tom's & co"};
    QTest::newRow("family no") << "Nines" << QByteArray("no") << "rename_boms_Group" << before;
    QTest::newRow("single yes") << "Single a" << QByteArray("yes") << "rename_boms"
                                << QStringList{"1|Tom's & co|", "91|Nine a|Nines", "92|Nine b|Nines",
                                               "93|Nine c|Nines"};
    QTest::newRow("single no") << "Single a" << QByteArray("no") << "rename_boms" << before;
}

// rename() acts on the current item and returns after the dialog and the server's answer are done,
// so most results can be checked without waiting. The reload of the list that follows a "yes"
// comes later and is waited for.
void TestMaterialEditing::renameFollowsTheServer()
{
    QFETCH(QString, caption);
    QFETCH(QByteArray, answer);
    QFETCH(QString, command);
    QFETCH(QStringList, table);
    m_service->onCommand(command, FakeMakerService::text(answer));
    MaterialView view;
    load(view);
    const int row = rowOf(view, caption);
    view.setCurrentIndex(view.model()->index(row, 0));
    const QString id = view.model()->index(row, 0).data(MaterialView::IdRole).toString();

    DialogAnswerer answerer;
    QStringList offered;
    // Runs while the name dialog is open. The text it offers is noted first, then selected so that
    // typing replaces it.
    answerer.answerNext([&offered](QWidget *dialog) {
        auto *rename = qobject_cast<RenameDlg *>(dialog);
        QVERIFY(rename);
        auto *input = rename->findChild<QLineEdit *>();
        offered << input->text();
        input->selectAll();
        QTest::keyClicks(input, "Tom's & co");
        rename->agree();
    });
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    view.rename();
    QCOMPARE(offered, QStringList{caption});
    QCOMPARE(answerer.lastSeen().texts.contains("请输入图片名："), true);
    const FakeMakerService::Request request = m_service->lastRequest(command);
    QCOMPARE(request.queryValue("id"), id);
    QCOMPARE(request.queryValue("resetName"), QString("Tom's & co"));
    QCOMPARE(rows("SELECT id, name, fname FROM bom WHERE id IN (1, 91, 92, 93) ORDER BY id"), table);
    if (answer == "yes") {
        QVERIFY(m_notices.isEmpty());
        QCOMPARE(BomLogic::bomNames().value(id), QString("Tom's & co"));
        QVERIFY(view.nameList().contains("Tom's & co"));
        QVERIFY(!view.nameList().contains(caption));
        // the catalogue is read again
        QVERIFY(done.wait(10000));
        QVERIFY(rowOf(view, "Tom's & co") >= 0);
    } else {
        QCOMPARE(m_notices, QStringList{"更改出错:no"});
        QVERIFY(view.nameList().contains(caption));
        // A refused name changes nothing, so there is no reload either.
        QCOMPARE(done.count(), 0);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestMaterialEditing::renameAfterAReloadUnderTheDialog_data()
{
    QTest::addColumn<QString>("removed");
    QTest::addColumn<bool>("sent");
    // the row before it goes: another material takes its row
    QTest::newRow("moved up") << "1" << true;
    QTest::newRow("gone") << "2" << false;
}

// The list is read again while the name dialog is open. The new name goes
// to the material the dialog was opened for, wherever it stands now, and
// to none when it is no longer shown.
void TestMaterialEditing::renameAfterAReloadUnderTheDialog()
{
    QFETCH(QString, removed);
    QFETCH(bool, sent);
    m_service->onCommand("rename_boms", FakeMakerService::yes());
    m_service->onCommand("marker", FakeMakerService::text("ok"));
    MaterialView view;
    load(view);
    const int row = rowOf(view, "Single b");
    QVERIFY(row >= 0);
    view.setCurrentIndex(view.model()->index(row, 0));
    QCOMPARE(view.currentIndex().data(MaterialView::IdRole).toString(), QString("2"));

    DialogAnswerer answerer;
    QString atTheRow;
    // Deletes a record behind the view's back and reloads while the dialog is open, then agrees.
    // The row that held material 2 has another one by then, so a rename that went by row number
    // would hit the wrong material.
    answerer.answerNext([&](QWidget *dialog) {
        exec("DELETE FROM bom WHERE id = " + removed);
        QSignalSpy done(&view, &MaterialView::sLoadDone);
        view.refresh();
        // A reload emits sLoadDone with false first and with true at the end, as the batch test
        // checks, so two signals are waited for in addition to isLoaded().
        QVERIFY(QTest::qWaitFor([&] { return view.isLoaded() && done.count() >= 2; }, 10000));
        atTheRow = view.model()->index(row, 0).data(MaterialView::IdRole).toString();
        auto *input = dialog->findChild<QLineEdit *>();
        input->setText("Oak & co");
        static_cast<RenameDlg *>(dialog)->agree();
    });
    view.rename();
    QCOMPARE(answerer.pending(), 0);
    // the fixture does what it says: the row holds another material now
    QVERIFY(!atTheRow.isEmpty());
    QVERIFY(atTheRow != "2");

    // The marker goes out last on the same connection and is waited for, so that a rename sent
    // before it would already be counted. This gives the check for zero requests its meaning.
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    QCOMPARE(m_service->requestCount("rename_boms"), sent ? 1 : 0);
    if (sent) {
        QCOMPARE(m_service->lastRequest("rename_boms").queryValue("id"), QString("2"));
        QCOMPARE(rows("SELECT id, name FROM bom WHERE id IN (2, 3) ORDER BY id"),
                 (QStringList{"2|Oak & co", "3|Single c"}));
    } else {
        QCOMPARE(rows("SELECT id, name FROM bom WHERE id IN (2, 3) ORDER BY id"), QStringList{"3|Single c"});
    }
    QVERIFY(m_notices.isEmpty());
}

void TestMaterialEditing::moveByTheActionsCatalogue_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("no") << QByteArray("no");
}

// The slot receives nothing but the triggered action: its text is looked up in the catalogue map,
// so "Stones" becomes the target catalogue 20.
void TestMaterialEditing::moveByTheActionsCatalogue()
{
    QFETCH(QByteArray, answer);
    m_service->onCommand("change_bom_catelog", FakeMakerService::text(answer));
    MaterialView view;
    view.setCatalogueMap({{"Stones", "20"}});
    load(view);
    QAction move("Stones");
    connect(&move, &QAction::triggered, &view, &MaterialView::moveCatelog);

    // the current item joins the selection
    select(view, {rowOf(view, "Nines"), rowOf(view, "Single a")});
    // NoUpdate makes Single c the current item without selecting it, so it would be missed if only
    // the selection were read.
    view.selectionModel()->setCurrentIndex(view.model()->index(rowOf(view, "Single c"), 0),
                                           QItemSelectionModel::NoUpdate);
    QSignalSpy number(&view, &MaterialView::viewNumber);
    move.trigger();
    const FakeMakerService::Request request = m_service->lastRequest("change_bom_catelog");
    // The family is spelled out first as it was selected first, then comes Single a, and the
    // current item 3 is last.
    QCOMPARE(request.queryValue("ids"), QString("91,92,93,1,3"));
    QCOMPARE(request.queryValue("resetCid"), QString("20"));
    if (answer == "yes") {
        QCOMPARE(rows("SELECT id FROM bom WHERE cid = 20 ORDER BY id"), (QStringList{"1", "3", "91", "92", "93"}));
        QCOMPARE(view.materialModel()->rowCount(), 1);
        QCOMPARE(view.materialModel()->item(0)->text(), QString("Single b"));
        QCOMPARE(number.last().at(0).toInt(), 1);
    } else {
        QCOMPARE(m_notices, QStringList{"移动出错:no"});
        QCOMPARE(rows("SELECT id FROM bom WHERE cid = 20"), QStringList{});
        QCOMPARE(view.materialModel()->rowCount(), 4);
    }
}

// Labels are kept as one comma-separated text. Adding a label already present changes nothing, and
// removing takes the first match only, so Warm,Cold,Warm becomes Cold,Warm.
void TestMaterialEditing::labelTexts_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("after");
    QTest::newRow("add to empty") << QString() << true << "Warm";
    QTest::newRow("add new") << "Cold" << true << "Cold,Warm";
    QTest::newRow("add present") << "Warm,Cold" << true << "Warm,Cold";
    QTest::newRow("remove first of two") << "Warm,Cold,Warm" << false << "Cold,Warm";
    QTest::newRow("remove absent") << "Cold" << false << "Cold";
}

// The items start with the same text; rows 0 and 2 are selected, so row 1 between them shows
// whether the change stays within the selection.
void TestMaterialEditing::labelTexts()
{
    QFETCH(QString, before);
    QFETCH(bool, add);
    QFETCH(QString, after);
    MaterialView view;
    load(view);
    for (int row = 0; row < view.materialModel()->rowCount(); ++row)
        view.materialModel()->item(row)->setData(before, MaterialView::LabelRole);
    select(view, {0, 2});
    if (add)
        view.addUpdate("Warm");
    else
        view.deleteUpdate("Warm");
    QCOMPARE(view.materialModel()->item(0)->data(MaterialView::LabelRole).toString(), after);
    QCOMPARE(view.materialModel()->item(2)->data(MaterialView::LabelRole).toString(), after);
    // unselected items keep theirs
    QCOMPARE(view.materialModel()->item(1)->data(MaterialView::LabelRole).toString(), before);
}

// A label is bound to two materials; before the answer the selection moves
// to a third. The answer marks the two it was sent for.
void TestMaterialEditing::labelAnswerTouchesTheItemsItWasFor()
{
    // Empty lists are scripted for these two commands, so the only label in play is the Warm set
    // below.
    m_service->onCommand("load_all_label", FakeMakerService::json("[]"));
    m_service->onCommand("load_label_relate", FakeMakerService::json("[]"));
    FakeMakerService::Reply held = FakeMakerService::text("yes");
    held.held = true;
    m_service->onCommand("update_label_relate", held);
    MaterialView view;
    load(view);
    view.setLabels({QVariantMap{{"id", "5"}, {"name", "Warm"}}});
    select(view, {0, 2});
    const QString first = view.model()->index(0, 0).data(MaterialView::IdRole).toString();
    const QString third = view.model()->index(2, 0).data(MaterialView::IdRole).toString();

    DialogAnswerer answerer;
    QWidget *over = nullptr;
    // The whole exchange happens while the dialog is open: the click sends the request, the
    // selection moves to row 1 while the answer is held, and only then is the answer let through
    // and handled. Closing the dialog afterwards lets addLabel() return.
    answerer.answerNext([&](QWidget *dialog) {
        auto *labels = qobject_cast<AddLabelDlg *>(dialog);
        QVERIFY(labels);
        over = labels->parentWidget();
        QTest::mouseClick(labels->lowerButtons().first(), Qt::LeftButton);
        QVERIFY(m_service->waitForHeld(1));
        select(view, {1});
        QVERIFY(m_service->releaseAndWaitHandled("update_label_relate", VNetwork::getInstance("label")));
        labels->reject();
    });
    view.addLabel();
    QCOMPARE(answerer.pending(), 0);
    // the label dialog belongs to the list's window
    QCOMPARE(over, view.window());
    QCOMPARE(m_service->lastRequest("update_label_relate").queryValue("ids"), first + "," + third);
    QCOMPARE(view.materialModel()->item(0)->data(MaterialView::LabelRole).toString(), QString("Warm"));
    QCOMPARE(view.materialModel()->item(2)->data(MaterialView::LabelRole).toString(), QString("Warm"));
    QCOMPARE(view.materialModel()->item(1)->data(MaterialView::LabelRole).toString(), QString());
}

// Saves one price for several selected materials, then updates a single one. With several selected
// only the price is taken over; with one selected both price and unit are written.
void TestMaterialEditing::priceDialogSavesTheSelection()
{
    m_service->onCommand("load_all_client", FakeMakerService::json(R"({"clients":[{"id":"11","name":"Ann"}]})"));
    m_service->onCommand("client_coefficient", FakeMakerService::json("[]"));
    m_service->onCommand("set_client_coefficient", FakeMakerService::yes());
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("save_factory_bom_price", held);
    MaterialView view;
    load(view);
    QStandardItemModel *model = view.materialModel();
    // Each row gets its own unit, so a unit overwritten or copied from another row would show.
    const QStringList units{"1", "3", "2", "4"};
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row)->setData(units.at(row), MaterialView::UnitRole);
    // One price differs from the seeded 1, so the field in the dialog can tell which item it was
    // filled from.
    model->item(2)->setData("12", MaterialView::PriceRole);

    // nothing chosen: the dialog is made, not shown
    view.setBomPrice();
    QVERIFY(view.priceDialog());
    QVERIFY(!view.priceDialog()->isVisible());

    select(view, {2, 0, 1});
    // The order is read from the selection model rather than taken from the list passed to
    // select(), so the checks hold whichever chosen item stands first.
    const QModelIndex first = view.selectionModel()->selectedIndexes().first();
    QStringList chosen;
    for (const QModelIndex &index : view.selectionModel()->selectedIndexes())
        chosen << index.data(MaterialView::IdRole).toString();
    view.setBomPrice();
    ProductPriceSelectDlg *dialog = view.priceDialog();
    QVERIFY(dialog->isVisible());
    // the price and unit of the first chosen item
    QCOMPARE(dialog->findChild<QLineEdit *>("letPrice")->text(), first.data(MaterialView::PriceRole).toString());
    const QString unit = first.data(MaterialView::UnitRole).toString();
    // If row 2 is first, the price is 12 and unit 2 checks rbone; if row 0 is first, the price is
    // 1 and unit 1 checks rbCount. Unit 3 of row 1 checks neither.
    QCOMPARE(dialog->findChild<QRadioButton *>("rbone")->isChecked(), unit == "2");
    QCOMPARE(dialog->findChild<QRadioButton *>("rbCount")->isChecked(), unit == "1");
    dialog->findChild<QLineEdit *>("letPrice")->setText("45");
    QTest::mouseClick(dialog->findChild<Button *>("btnSave"), Qt::LeftButton);
    QVERIFY(m_service->waitForHeld(1));
    bool ok = false;
    const QVariantMap body = parse(m_service->heldRequests().first().formValue("data"), ok).toMap();
    QVERIFY(ok);
    // The ids are sent as one text in selection order, so the comparison comes before the sort
    // below.
    QCOMPARE(body.value("boms").toList().first().toMap().value("bid").toString(), chosen.join(','));
    chosen.sort();
    QCOMPARE(chosen, (QStringList{"1", "2", "3"}));
    QVERIFY(m_service->releaseAt(0));
    QTRY_COMPARE(model->item(0)->data(MaterialView::PriceRole).toString(), QString("45"));
    QCOMPARE(model->item(1)->data(MaterialView::PriceRole).toString(), QString("45"));
    QCOMPARE(model->item(2)->data(MaterialView::PriceRole).toString(), QString("45"));
    QCOMPARE(model->item(3)->data(MaterialView::PriceRole).toString(), QString("1"));
    // several saved at once: the units stay
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->item(row)->data(MaterialView::UnitRole).toString(), units.at(row));

    select(view, {3});
    view.doUpdatePrice("7", "2");
    QCOMPARE(model->item(3)->data(MaterialView::PriceRole).toString(), QString("7"));
    QCOMPARE(model->item(3)->data(MaterialView::UnitRole).toString(), QString("2"));
    QCOMPARE(model->item(0)->data(MaterialView::UnitRole).toString(), QString("1"));
}

// Only the materials the list names change; the others keep their price
// and unit.
void TestMaterialEditing::priceListWritesListedRows()
{
    MaterialView view;
    load(view);
    QStandardItemModel *model = view.materialModel();
    // The same unit 4 is set on every row first, so an untouched item can be told from one that
    // was written.
    for (int row = 0; row < model->rowCount(); ++row)
        model->item(row)->setData("4", MaterialView::UnitRole);
    QMap<QString, QString> before;
    for (const QString &caption : {QString("Single b"), QString("Nines")}) {
        before.insert(caption, model->item(rowOf(view, caption))->data(MaterialView::PriceRole).toString());
        QVERIFY(!before.value(caption).isEmpty());
    }
    // The map is keyed by material id; 1 and 3 are listed, while 2 and the family are not.
    QVariantMap prices;
    prices.insert("1", QVariantMap{{"price", "30"}, {"unit", "2"}});
    prices.insert("3", QVariantMap{{"price", "12"}, {"unit", "1"}});
    view.doUpdatePrice(prices);
    QCOMPARE(model->item(rowOf(view, "Single a"))->data(MaterialView::PriceRole).toString(), QString("30"));
    QCOMPARE(model->item(rowOf(view, "Single a"))->data(MaterialView::UnitRole).toString(), QString("2"));
    QCOMPARE(model->item(rowOf(view, "Single c"))->data(MaterialView::PriceRole).toString(), QString("12"));
    QCOMPARE(model->item(rowOf(view, "Single c"))->data(MaterialView::UnitRole).toString(), QString("1"));
    for (const QString &caption : {QString("Single b"), QString("Nines")}) {
        const QStandardItem *item = model->item(rowOf(view, caption));
        QCOMPARE(item->data(MaterialView::PriceRole).toString(), before.value(caption));
        QCOMPARE(item->data(MaterialView::UnitRole).toString(), QString("4"));
    }
}

// Registers the answer for the next dialog. The lambda runs after this function has returned, so
// it keeps its own copies of the texts. The picker's signal is raised by name, and done() then
// closes the dialog as accepted.
void TestMaterialEditing::chooseColours(DialogAnswerer &answerer, const QString &ids, const QString &name)
{
    answerer.answerNext([ids, name](QWidget *dialog) {
        auto *picker = qobject_cast<ColorAddDlg *>(dialog);
        QVERIFY(picker);
        QMetaObject::invokeMethod(picker, "sAddColor", Q_ARG(QString, ids), Q_ARG(QString, name));
        picker->done(QDialog::Accepted);
    });
}

// Colours are set first and the group name second, so the two refusals stop the batch at different
// points: one before anything was stored, the other with the colours already taken by the server.
void TestMaterialEditing::batchGroupsByFamily_data()
{
    QTest::addColumn<QByteArray>("colourAnswer");
    QTest::addColumn<QByteArray>("nameAnswer");
    QTest::addColumn<QString>("notice");
    QTest::newRow("yes") << QByteArray("yes") << QByteArray("yes") << QString();
    QTest::newRow("colours refused") << QByteArray("no") << QByteArray("yes") << "批量设置失败:设置颜色";
    QTest::newRow("name refused") << QByteArray("yes") << QByteArray("no") << "批量设置失败:设置组名 Nines";
}

// A group here holds four ids, filled up by starting again from the first: the family 91,92,93
// becomes ,91,92,93,91, and the single 1 becomes ,1,1,1,1,. The table and the lookups must match
// what the server accepted, also when the batch stopped halfway.
void TestMaterialEditing::batchGroupsByFamily()
{
    QFETCH(QByteArray, colourAnswer);
    QFETCH(QByteArray, nameAnswer);
    QFETCH(QString, notice);
    const bool yes = colourAnswer == "yes" && nameAnswer == "yes";
    // init() does not empty this table, and records from the data row before would spoil the
    // comparison.
    exec("DELETE FROM bom_relationship");
    m_service->onCommand("set_color_by_group", FakeMakerService::text(colourAnswer));
    m_service->onCommand("set_name_by_group", FakeMakerService::text(nameAnswer));
    // what the server holds after taking the colours and not the name
    m_service->onCommand("load_bom_relation_ex",
                         FakeMakerService::json(R"([{"bids":",1,1,1,1,","color_id":"3,8","name":"Red","group_name":""},)"
                                                R"({"bids":",91,92,93,91,","color_id":"3,8","name":"Red","group_name":""}])"));
    MaterialView view;
    load(view);
    const QVariantMap mapBefore = BomLogic::bomMap();
    select(view, {rowOf(view, "Single a"), rowOf(view, "Nines")});
    DialogAnswerer answerer;
    chooseColours(answerer, "3,8", "Red");
    QSignalSpy done(&view, &MaterialView::sLoadDone);
    m_service->clearRequests();
    view.changeColorByGroup();
    QCOMPARE(answerer.pending(), 0);

    const FakeMakerService::Request colour = m_service->lastRequest("set_color_by_group");
    QCOMPARE(colour.path, QString("/label/index.php"));
    QCOMPARE(colour.queryValue("ids"), QString("1,91,92,93"));
    QCOMPARE(colour.queryValue("colorId"), QString("3,8"));
    if (colourAnswer == "yes") {
        const FakeMakerService::Request name = m_service->lastRequest("set_name_by_group");
        QCOMPARE(name.queryValue("name"), QString("Nines"));
        QCOMPARE(name.queryValue("ids"), QString("91,92,93,91"));
    } else {
        QVERIFY(m_service->lastRequest("set_name_by_group").path.isEmpty());
    }
    if (yes) {
        QVERIFY(m_notices.isEmpty());
        // color_id keeps the first colour, 3, and color_id_ex the whole choice 3,8. Only the
        // family gets a group name.
        QCOMPARE(rows("SELECT bids, color_id, color_id_ex, group_name FROM bom_relationship ORDER BY id"),
                 (QStringList{",1,1,1,1,|3|3,8|", ",91,92,93,91,|3|3,8|Nines"}));
        const QVariantMap map = BomLogic::bomMap();
        for (const char *id : {"91", "92", "93"}) {
            QCOMPARE(map.value(id).toMap().value("bids").toString(), QString(",91,92,93,91,"));
            QCOMPARE(map.value(id).toMap().value("group_name").toString(), QString("Nines"));
            QCOMPARE(map.value(id).toMap().value("color_id").toString(), QString("3,8"));
        }
        QCOMPARE(map.value("1").toMap().value("bids").toString(), QString(",1,1,1,1,"));
        // A single material gets no name from the batch, so it has either no group name or the G
        // from init().
        QVERIFY(!map.value("1").toMap().contains("group_name") || map.value("1").toMap().value("group_name") == "G");
        QCOMPARE(BomLogic::bomIdsByColour().value("8").toList(), (QVariantList{"1", "91", "92", "93"}));
        QCOMPARE(BomLogic::bomIdsByGroup().value("Nines").toList(), (QVariantList{"91", "92", "93"}));
    } else if (colourAnswer == "yes") {
        // the server kept the colours: they are read back and written here too
        QCOMPARE(m_notices, QStringList{notice});
        // The read-back is a further request, hence the waiting. The rows are sorted by bids, so
        // the order of insertion does not matter.
        QTRY_COMPARE(rows("SELECT bids, color_id, color_id_ex, group_name FROM bom_relationship ORDER BY bids"),
                     (QStringList{",1,1,1,1,|3|3,8|", ",91,92,93,91,|3|3,8|"}));
        const FakeMakerService::Request read = m_service->lastRequest("load_bom_relation_ex");
        QCOMPARE(read.path, QString("/label/index.php"));
        QCOMPARE(read.queryValue("ids"), QString("1,91,92,93"));
        QTRY_COMPARE(BomLogic::bomMap().value("93").toMap().value("color_id").toString(), QString("3,8"));
        const QVariantMap map = BomLogic::bomMap();
        for (const char *id : {"91", "92", "93"})
            QCOMPARE(map.value(id).toMap().value("bids").toString(), QString(",91,92,93,91,"));
        QCOMPARE(map.value("1").toMap().value("bids").toString(), QString(",1,1,1,1,"));
        QCOMPARE(map.value("1").toMap().value("group_name").toString(), QString("G"));
        QCOMPARE(BomLogic::bomIdsByColour().value("8").toList(), (QVariantList{"1", "91", "92", "93"}));
        QCOMPARE(BomLogic::bomIdsByGroup().value("Nines").toList(), QVariantList{});
    } else {
        // nothing was taken: nothing to read back, nothing changes
        QCOMPARE(m_notices, QStringList{notice});
        // A completed round trip on the label connection shows that a read-back, had one been
        // sent, would be among the requests by now.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("label")));
        QCOMPARE(m_service->requestCount("load_bom_relation_ex"), 0);
        QCOMPARE(rows("SELECT bids FROM bom_relationship"), QStringList{});
        QCOMPARE(BomLogic::bomMap(), mapBefore);
        QCOMPARE(BomLogic::bomIdsByColour().value("8").toList(), QVariantList{});
    }
    // the list is read again after the batch
    QCOMPARE(done.first().at(0).toBool(), false);
    QTRY_VERIFY(done.count() >= 2 && done.last().at(0).toBool());
}

// One grouped member is enough to leave out the whole family: only 92 has bids, yet 91 and 93 are
// not sent either. As nothing else is selected, no colour command goes out at all.
void TestMaterialEditing::groupedFamilyIsLeftOut()
{
    MaterialView view;
    load(view);
    // The map and its nested entry are edited as copies, so the change counts only after
    // setBomMap().
    QVariantMap map = BomLogic::bomMap();
    QVariantMap member = map.value("92").toMap();
    member.insert("bids", ",91,92,91,92,");
    map.insert("92", member);
    BomLogic::setBomMap(map);
    select(view, {rowOf(view, "Nines")});
    DialogAnswerer answerer;
    chooseColours(answerer, "3", "Red");
    m_service->clearRequests();
    view.changeColorByGroup();
    QCOMPARE(m_notices, QStringList{"目录Nines中的图片已经设置成组，本次批量设置成组操作将不包含这些图片."});
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("label")));
    QVERIFY(m_service->lastRequest("set_color_by_group").path.isEmpty());
}

// The same picker serves a second purpose: opened through changeColor(), its choice is passed on
// once through sSaveColor and the batch commands stay out of it.
void TestMaterialEditing::colourChoiceGoesToTheGroupEditor()
{
    MaterialView view;
    load(view);
    QSignalSpy relayed(&view, &MaterialView::sSaveColor);
    DialogAnswerer answerer;
    chooseColours(answerer, "4,6", "Oak red");
    view.changeColor("4,6");
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(relayed.first().at(0).toString(), QString("4,6"));
    QCOMPARE(relayed.first().at(1).toString(), QString("Oak red"));
    QVERIFY(view.colourPicker());
    // nothing of the batch ran
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("label")));
    QVERIFY(m_service->lastRequest("set_color_by_group").path.isEmpty());
}

VOMIX_TEST_MAIN(TestMaterialEditing)
#include "tst_materialediting.moc"
