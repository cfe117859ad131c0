/*
 * Runs a ColorView against a fake maker service, a fake object store and a local database, and
 * checks after each edit that the cards, the database rows and the requests sent agree. The tests
 * share one service, one store and one database; init() puts the rows and replies back to a known
 * state, and load() fills the view before cards are selected. Dialogs block the call that opens
 * them, so their answers are queued first and the edit is called afterwards. Where the outcome
 * depends on the server, a test scripts the reply and checks what changed on acceptance and what
 * stayed on refusal.
 */
#include "testmain.h"

#include "addlabeldlg.h"
#include "colormodel.h"
#include "colorview.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "imageeditorscript.h"
#include "localschema.h"
#include "menuentries.h"
#include "photomanager.h"
#include "popupanswerer.h"
#include "renamedlg.h"
#include "systembuffer.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::WarnAnswerer;

// Stands in for the desktop's handler of file addresses. QDesktopServices calls the handler by
// slot name, so open() has to stay a slot taking a QUrl; it records the address and starts no
// program.
class EditorOpener : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// The colour-card library's edits: new cards from files, picture
// replacement and reload, deleting, moving, renaming, labels and the
// outside image editor.
class TestColorEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest runs this before each test function and again before each data row, so every row
    // starts from the same three cards.
    void init();
    void cleanupTestCase();

    void addUploadsEachNewCard();
    void addTakesOnlyAnIdAsTheId_data();
    void addTakesOnlyAnIdAsTheId();
    void addWithoutCatalogueWarns();
    void changePicUploadsTheReplacement();
    void reloadEnablesCardsWithTheirPicture();
    void reloadWithoutSelectionSendsNothing();
    void deleteWaitsForTheServer_data();
    void deleteWaitsForTheServer();
    void eachDeleteKeepsItsOwnNames();
    void moveFollowsTheServer_data();
    void moveFollowsTheServer();
    void renameFollowsTheServer_data();
    void renameFollowsTheServer();
    void labelUpdatesTouchTheSelection();
    void labelDialogGetsTheListFromTheSecondOpening();
    void openPsWritesTheScript();
    void menuOffersEveryOperation();
    void offlineMoveOffersNoTarget();

private:
    // The QVERIFY macros in the static helpers return from the helper only. The test is marked as
    // failed, but its body goes on.
    static void exec(const QString &statement);
    static QStringList column(const QString &statement);
    static void load(ColorView &view, const QString &cid);
    static void select(ColorView &view, const QList<int> &rows);
    static QStandardItem *itemOf(ColorView &view, int id);
    QStringList pictures(const QStringList &names);
    static void chooseFiles(DialogAnswerer &answerer, const QStringList &files);
    QList<FakeMakerService::Request> commands(const QString &name) const;

    QTemporaryDir m_files;
    FakeMakerService *m_service = nullptr;
    // Has no parent, so cleanupTestCase() deletes it, unlike the service, which belongs to the
    // test object.
    FakeObjectStore *m_store = nullptr;
};

void TestColorEditing::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting settings;
    settings.setValue("folder_name", "acme");
    // Picture host and upload endpoint both point at the fake store, so uploaded objects can be
    // looked up there afterwards.
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    settings.setValue("session_id", "sess-colour-edit");
    // The key is spelt this way on purpose of lookup: moveFollowsTheServer() asks for the same
    // instance by the same string, and another spelling would name another instance.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("library")->setServerUrl(m_service->url("/api/library.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("colourediting");
    // The tables have to exist before the first init(), whose DELETE statements fail the test when
    // a table is missing.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestColorEditing::cleanupTestCase()
{
    // The order matters: uploads are cancelled, the thread is waited for, and only then is the
    // store they talk to deleted.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
    delete m_store;
}

void TestColorEditing::init()
{
    // Emptying the tables first lets the inserts below reuse their fixed ids for each test.
    for (const char *table : {"color", "color_catelog", "color_info", "label", "color_setting", "client_color_price"})
        exec(QString("DELETE FROM %1").arg(table));
    // Catalogue 1 holds all the cards; catalogue 4 starts empty and serves as the target of moves.
    exec("INSERT INTO color_catelog (id, lid, name, priority, f_id) VALUES (1, 1, 'Top', 1, 0), (4, 1, 'Other', 4, 0)");
    // Cards 10, 11 and 12 appear as rows 0, 1 and 2 of the view, which is how the tests pick them.
    // The third name has 12 characters, one more than the shortened form keeps.
    exec("INSERT INTO color (id, cid, name, file_url, thumb_url, price, unit) VALUES"
         " (10, 1, 'abc', 'f10.png', 't10.png', 1, 1), (11, 1, 'AXC', 'f11.png', 't11.png', 2, 1),"
         " (12, 1, 'abcdefghijkl', 'f12.png', 't12.png', 3, 1)");
    // One setting and one client price for each card, so that a deletion can be seen to take the
    // dependent rows of its own cards and leave the others.
    exec("INSERT INTO color_setting (id, pid, color_id) VALUES (1, 100, 10), (2, 100, 11), (3, 100, 12)");
    exec("INSERT INTO client_color_price (client_id, cid, price) VALUES (7, 10, '5'), (7, 11, '6'), (7, 12, '7')");
    VSetting().setValue("user_type", "0");
    // Clearing comes before the onCommand() below, as it would otherwise drop the reply just
    // registered.
    m_service->clearReplies();
    m_service->clearRequests();
    // A successful deletion sends this command on its own account, so it has a standing answer.
    m_service->onCommand("run_del_record", FakeMakerService::yes());
}

void TestColorEditing::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text() + " in " + statement));
}

// Returns the first column of each row as text. A statement that fails gives an empty list, the
// same as one that finds no rows.
QStringList TestColorEditing::column(const QString &statement)
{
    QStringList values;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    if (query.exec(statement)) {
        while (query.next())
            values << query.value(0).toString();
    }
    return values;
}

void TestColorEditing::load(ColorView &view, const QString &cid)
{
    // wait() counts only signals that arrive after it has started, so loading has to finish from
    // the event loop, not inside loadData().
    QSignalSpy done(&view, &ColorView::sLoadDone);
    view.loadData(cid);
    QVERIFY(done.wait(10000));
}

// Replaces the selection with the given rows. Their order carries through to the requests: {2, 0}
// is sent as ids 12,10.
void TestColorEditing::select(ColorView &view, const QList<int> &rows)
{
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    view.clearSelection();
    for (int row : rows)
        view.selectionModel()->select(view.model()->index(row, 0), QItemSelectionModel::Select);
    // NoUpdate makes the first row current without touching the selection just built. With no rows
    // the current index stays as it was.
    if (!rows.isEmpty())
        view.selectionModel()->setCurrentIndex(view.model()->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

// Looks a card up by its id because row numbers shift once cards are deleted or moved. Gives
// nullptr when the card is gone, which eachDeleteKeepsItsOwnNames() checks for.
QStandardItem *TestColorEditing::itemOf(ColorView &view, int id)
{
    for (int row = 0; row < view.colorModel()->rowCount(); ++row) {
        if (view.colorModel()->item(row)->data(ColorView::IdRole).toInt() == id)
            return view.colorModel()->item(row);
    }
    return nullptr;
}

// Writes one picture of 420 by 280 per name into the temporary folder. The colour follows the
// position in the list, not the name: red, green, blue, then red again.
QStringList TestColorEditing::pictures(const QStringList &names)
{
    QStringList files;
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < names.size(); ++i) {
        const QString path = m_files.filePath(names.at(i) + ".png");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(VomixTest::encodedPicture(420, 280, colours.at(i % 3)));
        files << path;
    }
    return files;
}

// Queues an answer for a file dialog that is opened later. The list is captured by value because
// the handler runs after this method has returned. All files must lie in the folder of the first,
// as only their bare names are typed.
void TestColorEditing::chooseFiles(DialogAnswerer &answerer, const QStringList &files)
{
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        QStringList quoted;
        // Quoted names separated by spaces are how QFileDialog takes several files in its name
        // field, for example "new1.png" "abc.png".
        for (const QString &file : files)
            quoted << "\"" + QFileInfo(file).fileName() + "\"";
        if (auto *name = chooser->findChild<QLineEdit *>("fileNameEdit"))
            name->setText(quoted.join(' '));
        // done() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs and reads the typed names.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
}

// Takes a fresh copy of the requests at each call, so it can be used inside QTRY_COMPARE to watch
// for requests that are still to come.
QList<FakeMakerService::Request> TestColorEditing::commands(const QString &name) const
{
    QList<FakeMakerService::Request> found;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == name)
            found << request;
    }
    return found;
}

void TestColorEditing::addUploadsEachNewCard()
{
    int next = 100;
    // Each save_color gets its own new id. The counter is raised before it is written, so the
    // first card becomes 101 and the second 102. Returning false leaves other commands to the
    // replies registered elsewhere.
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        if (request.command() != "save_color")
            return false;
        reply = FakeMakerService::text(QByteArray::number(++next));
        return true;
    });
    m_service->onCommand("setup_pic_url", FakeMakerService::yes());
    QWidget frame;
    auto *host = new QWidget(&frame);
    // Declared after frame and therefore destroyed first. The view then leaves its parent before
    // frame deletes its children; the other way round it would be deleted twice.
    ColorView view(host);
    load(view, "1");
    // A buffered page of the catalogue, put there so that its disappearance after the add can be
    // checked.
    SystemBuffer::instance()->store("1", "color", "page");
    QSignalSpy numbers(&view, &ColorView::viewNumber);
    // The catalogue already has a card named abc, so three files give only two new cards and the
    // total goes from 3 to 5.
    const QStringList files = pictures({"new1", "abc", "new2"});
    DialogAnswerer answerer;
    chooseFiles(answerer, files);
    ConfirmAnswerer confirm(true);
    view.addFromComp();

    // The answer is yes, yet the duplicate is still left out: below, only new1 and new2 reach
    // save_color.
    QCOMPARE(confirm.questions, QStringList{"提示|文件重名abc"});
    QCOMPARE(numbers.size(), 1);
    QCOMPARE(numbers.first().first().toInt(), 5);
    QCOMPARE(view.colorModel()->rowCount(), 5);
    QCOMPARE(view.builtItems().size(), 5);
    QVERIFY(view.names().contains("new1") && view.names().contains("new2"));
    QVERIFY(!SystemBuffer::instance()->text("1", "color").isValid());
    QStringList saved;
    for (const FakeMakerService::Request &request : commands("save_color")) {
        saved << request.queryValue("name");
        QCOMPARE(request.queryValue("cid"), QString("1"));
    }
    QCOMPARE(saved, (QStringList{"new1", "new2"}));
    QCOMPARE(column("SELECT id FROM color WHERE id > 12 ORDER BY id"), (QStringList{"101", "102"}));
    QCOMPARE(column("SELECT name FROM color WHERE id > 12 ORDER BY id"), (QStringList{"new1", "new2"}));
    // SQLite's printf joins the four columns into one string, so one comparison covers the
    // catalogue id and the three zeros of the new row.
    QCOMPARE(column("SELECT printf('%d %d %d %d', cid, from_type, price, unit) FROM color WHERE id = 101"),
             QStringList{"1 0 0 0"});
    // value(0) gives an empty string when the row is absent, so the next check fails with a
    // message instead of reading past the end of the list.
    const QString key = column("SELECT file_url FROM color WHERE id = 102").value(0);
    QVERIFY2(key.contains("color"), qPrintable(key));
    // the new card shows its picture from the cache at once
    QVERIFY(!QImage(PhotoManager::cachePathForUrl(key)).isNull());
    QCOMPARE(itemOf(view, 102)->text(), QString("new2"));

    // The uploads go on after addFromComp() has returned, and setup_pic_url reports each one, so
    // the test has to wait here.
    QTRY_COMPARE_WITH_TIMEOUT(commands("setup_pic_url").size(), 2, 30000);
    QStringList ids;
    for (const FakeMakerService::Request &request : commands("setup_pic_url")) {
        ids << request.queryValue("id");
        QCOMPARE(request.queryValue("table"), QString("color"));
        // The store's keys have no leading slash, which mid(1) takes off the path of the address.
        QVERIFY2(m_store->hasObject(QUrl(request.queryValue("url")).path().mid(1)),
                 qPrintable(request.queryValue("url") + " in " + m_store->keys().join(" ")));
    }
    QCOMPARE(ids, (QStringList{"101", "102"}));
    // Card 102 is new2, the third file, hence blue. The stored object matches the chosen file byte
    // for byte.
    QCOMPARE(m_store->object(QUrl(key).path().mid(1)), VomixTest::encodedPicture(420, 280, Qt::blue));
    // The save_color handler refers to the local counter, so the replies are cleared before that
    // goes out of scope.
    m_service->clearReplies();
}

// Answers that are no positive number: words, nothing, markup, zero and a negative value. Each one
// has to count as a failed save.
void TestColorEditing::addTakesOnlyAnIdAsTheId_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("no") << QByteArray("no");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("error page") << QByteArray("<html>error</html>");
    QTest::newRow("negative") << QByteArray("-5");
}

void TestColorEditing::addTakesOnlyAnIdAsTheId()
{
    QFETCH(QByteArray, answer);
    m_service->onCommand("save_color", FakeMakerService::text(answer));
    ColorView view;
    load(view, "1");
    DialogAnswerer answerer;
    chooseFiles(answerer, pictures({"lone"}));
    WarnAnswerer warn;
    view.addFromComp();
    QCOMPARE(warn.messages, QStringList{"保存出错"});
    // The refused card must leave no trace in the model, the table or the list of names, so the
    // three original cards remain.
    QCOMPARE(view.colorModel()->rowCount(), 3);
    QCOMPARE(column("SELECT count(*) FROM color"), QStringList{"3"});
    QVERIFY(!view.names().contains("lone"));
}

void TestColorEditing::addWithoutCatalogueWarns()
{
    // No load() here: the view has not been given a catalogue, which is the case under test.
    ColorView view;
    DialogAnswerer answerer;
    // Two answers are queued although one dialog is expected. The one left over shows that the
    // file dialog did not open.
    answerer.acceptNext();
    answerer.rejectNext();
    view.addFromComp();
    // the warning took the first answer; no file dialog asked for the second
    QCOMPARE(answerer.pending(), 1);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY(answerer.lastSeen().texts.contains("请先在左边创建目录！"));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestColorEditing::changePicUploadsTheReplacement()
{
    m_service->onCommand("setup_pic_url", FakeMakerService::yes());
    ColorView view;
    load(view, "1");
    const QString file = pictures({"edited"}).first();
    // Row 1 is card 11, the id expected in the upload report below.
    select(view, {1});
    DialogAnswerer answerer;
    answerer.chooseFileNext(file);
    view.changePic();

    QTRY_COMPARE_WITH_TIMEOUT(commands("setup_pic_url").size(), 1, 30000);
    const FakeMakerService::Request request = commands("setup_pic_url").first();
    QCOMPARE(request.queryValue("id"), QString("11"));
    QCOMPARE(request.queryValue("table"), QString("color"));
    QVERIFY(m_store->hasObject(QUrl(request.queryValue("url")).path().mid(1)));
    // the card shows the new picture, keeps its addresses and its row
    QCOMPARE(VomixTest::centreOf(itemOf(view, 11)->icon()), QColor(Qt::red));
    QCOMPARE(itemOf(view, 11)->data(ColorView::FileUrlRole).toString(), QString("f11.png"));
    QCOMPARE(column("SELECT file_url FROM color WHERE id = 11"), QStringList{"f11.png"});
    // Replacing a picture keeps the existing record, so no new card is saved on the server.
    QCOMPARE(commands("save_color").size(), 0);
}

void TestColorEditing::reloadEnablesCardsWithTheirPicture()
{
    // Three records for three cases: card 10 gets a picture that can be fetched, card 11 one
    // answered with 404, and card 12 is returned although only rows 0 and 1 are selected.
    m_service->onCommand("reload_color",
                         FakeMakerService::json("[{\"id\":10,\"file_url\":\"n10.png\",\"thumb_url\":\"n10t.png\"},"
                                                "{\"id\":11,\"file_url\":\"n11.png\",\"thumb_url\":\"gone.png\"},"
                                                "{\"id\":12,\"file_url\":\"x\",\"thumb_url\":\"x\"}]"));
    m_service->onPath("/api/n10t.png", FakeMakerService::text(VomixTest::encodedPicture(300, 200, Qt::green)));
    m_service->onPath("/api/gone.png", FakeMakerService::text("missing", 404));
    ColorView view;
    load(view, "1");
    select(view, {0, 1});
    QSignalSpy loading(&view, &ColorView::sLoadDone);
    view.reloadPhoto();
    // The first signal comes before reloadPhoto() returns and marks the view as busy; the second
    // follows from the event loop once the pictures have been dealt with.
    QCOMPARE(loading.size(), 1);
    QVERIFY(!view.isLoaded());
    QVERIFY(loading.wait(10000));
    QVERIFY(view.isLoaded());
    QCOMPARE(commands("reload_color").first().queryValue("ids"), QString("10,11"));

    QStandardItem *green = itemOf(view, 10);
    QCOMPARE(green->data(ColorView::ThumbUrlRole).toString(), QString("n10t.png"));
    QCOMPARE(green->data(ColorView::FileUrlRole).toString(), QString("n10.png"));
    QVERIFY(green->isEnabled());
    // The picture served is 200 high and the cached one 140, so it is scaled down before it is
    // stored.
    QCOMPARE(QImage(PhotoManager::cachePathForUrl("n10t.png")).height(), 140);
    // a card whose picture did not come stays disabled
    QVERIFY(!itemOf(view, 11)->isEnabled());
    // a record that was not asked for changes nothing
    QCOMPARE(itemOf(view, 12)->data(ColorView::FileUrlRole).toString(), QString("f12.png"));
    QVERIFY(itemOf(view, 12)->isEnabled());
}

void TestColorEditing::reloadWithoutSelectionSendsNothing()
{
    ColorView view;
    load(view, "1");
    const int before = m_service->requestCount();
    QSignalSpy loading(&view, &ColorView::sLoadDone);
    view.reloadPhoto();
    // With nothing to ask for, both signals, busy and then finished, are sent before the call
    // returns. The closing one matters: without it the view would stay marked as loading.
    QCOMPARE(loading.size(), 2);
    QCOMPARE(loading.at(0).first().toBool(), false);
    QCOMPARE(loading.at(1).first().toBool(), true);
    QCOMPARE(m_service->requestCount(), before);
}

void TestColorEditing::deleteWaitsForTheServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("no") << QByteArray("no");
}

void TestColorEditing::deleteWaitsForTheServer()
{
    QFETCH(QByteArray, answer);
    const bool yes = answer == "yes";
    FakeMakerService::Reply held = FakeMakerService::text(answer);
    // Holding the reply back opens a gap between request and answer, in which the test can see
    // that nothing has been removed yet.
    held.held = true;
    m_service->onCommand("del_color", held);
    ColorView view;
    load(view, "1");
    select(view, {2, 0});
    QSignalSpy numbers(&view, &ColorView::viewNumber);
    ConfirmAnswerer confirm(true);
    WarnAnswerer warn;
    view.deletePic();
    QCOMPARE(confirm.questions, QStringList{"确认删除|删除后，该操作将无法恢复，确认？"});
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(m_service->heldRequests().first().queryValue("ids"), QString("12,10"));
    // nothing is gone before the server has answered
    QCOMPARE(view.colorModel()->rowCount(), 3);
    QCOMPARE(column("SELECT count(*) FROM color"), QStringList{"3"});

    QVERIFY(m_service->release("del_color"));
    if (yes) {
        // The answer is handled in the event loop after release(), so the first check waits. The
        // checks after it look at what the same answer changed.
        QTRY_COMPARE(view.colorModel()->rowCount(), 1);
        QCOMPARE(itemOf(view, 11)->text(), QString("AXC"));
        QCOMPARE(view.builtItems().size(), 1);
        QCOMPARE(numbers.last().first().toInt(), 1);
        QCOMPARE(column("SELECT id FROM color"), QStringList{"11"});
        QCOMPARE(column("SELECT color_id FROM color_setting"), QStringList{"11"});
        QCOMPARE(column("SELECT cid FROM client_color_price"), QStringList{"11"});
        QTRY_COMPARE(commands("run_del_record").size(), 1);
        bool ok = true;
        const QVariantMap record = parse(commands("run_del_record").first().formValue("data").toUtf8(), ok).toMap();
        QVERIFY(ok);
        QCOMPARE(record.value("type").toString(), QString("8"));
        // The names are joined by semicolons in the order of selection. The 12 characters of
        // abcdefghijkl are cut to 11 and followed by three dots; abc stays whole.
        QCOMPARE(record.value("name").toString(), QString("abcdefghijk...;abc"));
        // An empty search shows the full list again, and the deleted cards must not come back with
        // it.
        view.searchByStyle(QString());
        QCOMPARE(VomixTest::itemTexts(*view.colorModel()), QStringList{"AXC"});
    } else {
        QTRY_COMPARE(warn.messages, QStringList{"删除出错"});
        QCOMPARE(view.colorModel()->rowCount(), 3);
        QCOMPARE(column("SELECT count(*) FROM color"), QStringList{"3"});
        QCOMPARE(column("SELECT count(*) FROM color_setting"), QStringList{"3"});
        QCOMPARE(column("SELECT count(*) FROM client_color_price"), QStringList{"3"});
        // A refused deletion is not recorded either.
        QCOMPARE(commands("run_del_record").size(), 0);
    }
}

// Two deletions are on their way at the same time. Each answer has to remove its own card and
// record its own name, whatever was selected in between.
void TestColorEditing::eachDeleteKeepsItsOwnNames()
{
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("del_color", held);
    ColorView view;
    load(view, "1");
    ConfirmAnswerer confirm(true);
    select(view, {0});
    view.deletePic();
    select(view, {1});
    view.deletePic();
    QCOMPARE(view.pendingNames(), QStringList{"AXC"});
    // Both requests must have reached the service before either is released.
    QVERIFY(m_service->waitForHeld(2));
    // the same cards again while their deletions are on their way: nothing
    // is asked or sent, the names of the last deletion stay
    select(view, {0, 1});
    view.deletePic();
    // The list is empty after this call although two deletions are still open. That their names
    // are not lost shows further down, in the recorded names.
    QCOMPARE(view.pendingNames(), QStringList());
    QCOMPARE(confirm.questions.size(), 2);

    // Releasing by the ids in the request answers the first deletion alone, so card 11 has to be
    // still there afterwards.
    QVERIFY(m_service->release("ids=10"));
    QTRY_COMPARE(column("SELECT id FROM color ORDER BY id"), (QStringList{"11", "12"}));
    QCOMPARE(itemOf(view, 10), nullptr);
    QVERIFY(itemOf(view, 11));
    QVERIFY(m_service->release("ids=11"));
    QTRY_COMPARE(column("SELECT id FROM color ORDER BY id"), QStringList{"12"});
    QCOMPARE(view.colorModel()->rowCount(), 1);
    QCOMPARE(commands("del_color").size(), 2);
    QStringList recorded;
    // QTRY_COMPARE calls this repeatedly; clearing the list first keeps names from an earlier try
    // from being counted twice.
    auto records = [&] {
        recorded.clear();
        for (const FakeMakerService::Request &request : commands("run_del_record")) {
            bool ok = true;
            recorded << parse(request.formValue("data").toUtf8(), ok).toMap().value("name").toString();
        }
        return recorded.size();
    };
    QTRY_COMPARE(records(), 2);
    // Sorting makes the check independent of the order in which the records arrive. Capitals sort
    // before small letters, so AXC comes first.
    recorded.sort();
    QCOMPARE(recorded, (QStringList{"AXC", "abc"}));
}

void TestColorEditing::moveFollowsTheServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QList<int>>("chosen");
    QTest::newRow("yes") << QByteArray("yes") << QList<int>{2, 0};
    QTest::newRow("no") << QByteArray("no") << QList<int>{2, 0};
    // The server would agree here, so a request sent by mistake would show up as a move.
    QTest::newRow("nothing chosen") << QByteArray("yes") << QList<int>{};
}

void TestColorEditing::moveFollowsTheServer()
{
    QFETCH(QByteArray, answer);
    QFETCH(QList<int>, chosen);
    const bool yes = answer == "yes";
    m_service->onCommand("change_color_catelog", FakeMakerService::text(answer));
    ColorView view;
    view.setCatalogueMap({{"Other", "4"}, {"Top", "1"}});
    load(view, "1");
    SystemBuffer::instance()->store("1", "color", "page");
    SystemBuffer::instance()->store("4", "color", "page");
    // The action's text is all that names the target: Other is found in the catalogue map as 4 and
    // sent as resetCid. The slot is therefore reached through the action and not called directly.
    QAction move("Other");
    connect(&move, &QAction::triggered, &view, &ColorView::moveCatelog);
    select(view, chosen);
    WarnAnswerer warn;
    move.trigger();
    if (chosen.isEmpty()) {
        // nothing to move: the server is not asked and nothing changes
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
        QCOMPARE(m_service->requestCount("change_color_catelog"), 0);
        QVERIFY(warn.messages.isEmpty());
        QCOMPARE(view.colorModel()->rowCount(), 3);
        QCOMPARE(column("SELECT count(*) FROM color WHERE cid = 1"), QStringList{"3"});
        QVERIFY(SystemBuffer::instance()->text("1", "color").isValid());
        QVERIFY(SystemBuffer::instance()->text("4", "color").isValid());
        return;
    }
    // No waiting is needed: trigger() returns only after the server's answer has been applied.
    const FakeMakerService::Request request = m_service->lastRequest("change_color_catelog");
    QCOMPARE(request.queryValue("ids"), QString("12,10"));
    QCOMPARE(request.queryValue("resetCid"), QString("4"));
    if (yes) {
        QCOMPARE(VomixTest::itemTexts(*view.colorModel()), QStringList{"AXC"});
        QCOMPARE(column("SELECT id FROM color WHERE cid = 4 ORDER BY id"), (QStringList{"10", "12"}));
        // Source and target have both changed, so the buffered pages of both are dropped. A
        // refused move changes neither and keeps them.
        QVERIFY(!SystemBuffer::instance()->text("1", "color").isValid());
        QVERIFY(!SystemBuffer::instance()->text("4", "color").isValid());
        QVERIFY(warn.messages.isEmpty());
    } else {
        QCOMPARE(warn.messages, QStringList{"移动出错:no"});
        QCOMPARE(view.colorModel()->rowCount(), 3);
        QCOMPARE(column("SELECT count(*) FROM color WHERE cid = 1"), QStringList{"3"});
        QVERIFY(SystemBuffer::instance()->text("4", "color").isValid());
    }
}

void TestColorEditing::renameFollowsTheServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("no") << QByteArray("no");
}

void TestColorEditing::renameFollowsTheServer()
{
    QFETCH(QByteArray, answer);
    const bool yes = answer == "yes";
    m_service->onCommand("rename_color", FakeMakerService::text(answer));
    // without a host the dialog is a window of its own, which the answerer sees
    ColorView view;
    load(view, "1");
    select(view, {1});
    // The name is longer than the shortened form holds, and its ampersand would split the query
    // string if it were sent unescaped.
    const QString name = "Fifteen & chars";
    DialogAnswerer answerer;
    // Runs while rename() is blocked in the dialog. The field has to start with the card's present
    // name before the new one is typed.
    answerer.answerNext([name](QWidget *w) {
        auto *dialog = qobject_cast<RenameDlg *>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->text(), QString("AXC"));
        dialog->setText(name);
        dialog->agree();
    });
    WarnAnswerer warn;
    view.rename();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().texts.contains("请输入图片名："), true);
    const FakeMakerService::Request request = m_service->lastRequest("rename_color");
    QCOMPARE(request.queryValue("id"), QString("11"));
    QCOMPARE(request.queryValue("resetName"), name);
    QStandardItem *item = itemOf(view, 11);
    if (yes) {
        QCOMPARE(column("SELECT name FROM color WHERE id = 11"), QStringList{name});
        QCOMPARE(item->text(), name);
        QCOMPARE(item->toolTip(), name);
        // Eleven characters are kept, counting the spaces: Fifteen has 7, then space, ampersand,
        // space and c. Three dots follow.
        QCOMPARE(item->data(ColorView::ShortNameRole).toString(), QString("Fifteen & c..."));
        QCOMPARE(item->data(ColorView::FileUrlRole).toString(), QString("f11.png"));
        QVERIFY(view.names().contains(name));
        QVERIFY(!view.names().contains("AXC"));
    } else {
        QCOMPARE(warn.messages, QStringList{"更改出错:no"});
        QCOMPARE(column("SELECT name FROM color WHERE id = 11"), QStringList{"AXC"});
        QCOMPARE(item->text(), QString("AXC"));
        QVERIFY(view.names().contains("AXC"));
    }
}

void TestColorEditing::labelUpdatesTouchTheSelection()
{
    ColorView view;
    load(view, "1");
    // The three starting values are a list with a repeated label, an empty one, and a card that
    // stays outside the selection.
    itemOf(view, 10)->setData("A,B,A", ColorView::LabelRole);
    itemOf(view, 11)->setData("", ColorView::LabelRole);
    itemOf(view, 12)->setData("A", ColorView::LabelRole);
    select(view, {0, 1});
    view.addUpdate("B");
    // Card 10 already has B and is left alone. Card 11 was empty and gets B without a leading
    // comma.
    QCOMPARE(itemOf(view, 10)->data(ColorView::LabelRole).toString(), QString("A,B,A"));
    QCOMPARE(itemOf(view, 11)->data(ColorView::LabelRole).toString(), QString("B"));
    view.deleteUpdate("A");
    // Only the first A is taken out, so A,B,A becomes B,A and not B.
    QCOMPARE(itemOf(view, 10)->data(ColorView::LabelRole).toString(), QString("B,A"));
    QCOMPARE(itemOf(view, 11)->data(ColorView::LabelRole).toString(), QString("B"));
    QCOMPARE(itemOf(view, 12)->data(ColorView::LabelRole).toString(), QString("A"));
}

void TestColorEditing::labelDialogGetsTheListFromTheSecondOpening()
{
    ColorView view;
    view.setLabelList({QVariantMap{{"id", "1"}, {"name", "A"}}, QVariantMap{{"id", "2"}, {"name", "B"}}});
    load(view, "1");
    select(view, {0});
    DialogAnswerer answerer;
    // Queued beforehand because addLabel() does not return until its dialog is closed.
    answerer.rejectNext();
    view.addLabel();
    AddLabelDlg *dialog = view.labelDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->type(), QString("2"));
    QCOMPARE(dialog->lowerButtons().size(), 0);
    // the same dialog opens again: a fresh answerer takes it for a new one
    DialogAnswerer again;
    again.rejectNext();
    view.addLabel();
    QCOMPARE(view.labelDialog(), dialog);
    // One button for each of the two labels given to setLabelList(). The first opening showed
    // none, so the list reaches the dialog when it is opened again.
    QCOMPARE(dialog->lowerButtons().size(), 2);

    QSignalSpy relayed(&view, &ColorView::sNewOne);
    emit dialog->sNewOne("C", "3");
    QCOMPARE(relayed.size(), 1);
    // The second argument lists card ids. Card 10 receives the label C through the signal alone,
    // without another opening of the dialog.
    emit dialog->sAddOne("C", {"10"});
    QCOMPARE(itemOf(view, 10)->data(ColorView::LabelRole).toString(), QString("C"));
}

void TestColorEditing::openPsWritesTheScript()
{
    const QString psd = QDir(ImageEditorScript::scriptFolder()).absolutePath();
    QDir().mkpath(psd);
    // Removes the script of an earlier run, so the file read below can only come from this
    // openPs().
    QFile::remove(psd + "/real.jsx");
    {
        // The inner block closes both files, and so flushes them, before openPs() reads them.
        QFile templateFile(psd + "/only.jsx");
        QVERIFY(templateFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        templateFile.write("open(\"#filename#\"); save(\"#psd#\");");
        QFile cached(PhotoManager::cachePathForUrl("f11.png"));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write(VomixTest::encodedPicture(64, 48, Qt::blue));
    }
    VSetting settings;
    settings.setValue("telephone", "13900000000");
    // The catalogue name becomes a folder name. Its slash is turned into an underscore, giving
    // .._x, so the name stays a single path component.
    settings.setValue("color_catelog_name", "../x");
    EditorOpener opener;
    // The handler must be unset again before opener goes out of scope, as QDesktopServices keeps a
    // pointer to it.
    QDesktopServices::setUrlHandler("file", &opener, "open");
    ColorView view;
    load(view, "1");
    select(view, {1});
    const int before = m_service->requestCount();
    view.openPs();
    QDesktopServices::unsetUrlHandler("file");

    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(psd + "/real.jsx")});
    const QString folder = psd + "/13900000000/产品色卡/.._x/AXC";
    QCOMPARE(QImage(folder + "/AXC.png").size(), QSize(64, 48));
    QFile real(psd + "/real.jsx");
    QVERIFY(real.open(QIODevice::ReadOnly));
    // Both placeholders are filled from the same card folder: the picture to open and the psd to
    // save beside it. arg() replaces both places marked %1.
    QCOMPARE(QString::fromUtf8(real.readAll()),
             QString("open(\"%1/AXC.png\"); save(\"%1/AXC.psd\");").arg(folder));
    QCOMPARE(view.picturePath(), PhotoManager::cachePathForUrl("f11.png"));
    // the cached picture is not fetched again
    QCOMPARE(m_service->requestCount(), before);
}

void TestColorEditing::menuOffersEveryOperation()
{
    m_service->onCommand("change_color_catelog", FakeMakerService::yes());
    QWidget frame;
    frame.resize(800, 600);
    auto *middle = new QWidget(&frame);
    middle->resize(800, 600);
    // The view is allocated on the heap because its parent, a child of frame, deletes it.
    auto *view = new ColorView(middle, middle);
    view->resize(800, 600);
    view->setCatalogueMap({{"Other", "4"}, {"Top", "1"}});
    frame.show();
    // The position of the card and the popup menu both depend on a window that is laid out and
    // shown.
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    load(*view, "1");
    view->setCurrentIndex(view->model()->index(0, 0));
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    QStringList offered = VomixTest::PopupAnswerer::contextMenuAt(view->viewport(), at);
    // Entries without text are dropped, so that only the operations are compared.
    offered.removeAll(QString());
    QCOMPARE(offered, (QStringList{"刷新", "从电脑添加", "更换图片", "重新加载图片", "用PS打开", "删除", "重命名",
                                   "移动到", "标签", "设置价格"}));

    // Must exist before the event is sent: the menu runs inside sendEvent() and is answered there,
    // first with the submenu and then with the catalogue in it.
    VomixTest::PopupAnswerer answerer(VomixTest::PopupAnswerer::choose(QStringList{"移动到", "Other"}));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    QTRY_COMPARE(column("SELECT cid FROM color WHERE id = 10"), QStringList{"4"});
    QCOMPARE(m_service->lastRequest("change_color_catelog").queryValue("ids"), QString("10"));
    // the catalogue shown is no target
    QCOMPARE(answerer.texts(), QStringList{"Other"});
}

// Signed in offline, 移动到 says the move needs the service and offers no
// target to send a move to; the other changes are greyed under one line
// that says so, while the reads stay.
void TestColorEditing::offlineMoveOffersNoTarget()
{
    QWidget frame;
    frame.resize(800, 600);
    auto *middle = new QWidget(&frame);
    middle->resize(800, 600);
    auto *view = new ColorView(middle, middle);
    view->resize(800, 600);
    view->setCatalogueMap({{"Other", "4"}, {"Top", "1"}});
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    load(*view, "1");
    view->setCurrentIndex(view->model()->index(0, 0));
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    // Switched on only after the cards have loaded. The guard below switches it off even when a
    // failed check leaves the test early, so later tests are not run offline.
    Fendal::VSetting().setValue("no_network", true);
    auto restore = qScopeGuard([] { Fendal::VSetting().setValue("no_network", false); });
    // The loading requests are forgotten, so the count of 0 at the end covers the menu alone.
    m_service->clearRequests();

    QMap<QString, bool> enabled;
    VomixTest::PopupAnswerer offline(VomixTest::noteEntries(&enabled));
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    QCOMPARE(offline.menusSeen(), 1);
    QStringList moves;
    for (const VomixTest::PopupAnswerer::Entry &entry : offline.entries()) {
        if (entry.text == QStringLiteral("移动到"))
            moves = entry.subTexts;
    }
    QCOMPARE(moves, QStringList{"离线模式下无法移动，请连接服务器后再试"});
    for (const char *change : {"从电脑添加", "更换图片", "删除", "重命名", "标签", "设置价格"}) {
        // Checked first because value() gives false for an unknown key, and a missing entry would
        // then pass as a greyed one.
        QVERIFY2(enabled.contains(change), change);
        QVERIFY2(!enabled.value(change), change);
    }
    for (const char *read : {"刷新", "重新加载图片", "用PS打开"})
        QVERIFY2(enabled.value(read), read);
    QVERIFY(enabled.contains("离线模式下无法修改，请连接服务器后再试"));
    // The default of true makes a missing line fail here instead of passing as disabled.
    QVERIFY(!enabled.value("离线模式下无法修改，请连接服务器后再试", true));
    QCOMPARE(m_service->requestCount(), 0);
}

// Both Q_OBJECT classes are declared in a .cpp, so their moc output is included here, after the
// declarations it needs.
VOMIX_TEST_MAIN(TestColorEditing)
#include "tst_colorediting.moc"
