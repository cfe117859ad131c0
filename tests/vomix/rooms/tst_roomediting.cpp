/*
 * Runs the room view's editing actions against a fake maker service, a fake object store and a
 * local SQLite database. Shared fixtures are made in initTestCase, and init puts the database back
 * to one catalogue with rooms 7, 9 and 11 before each test. A test then queues replies on the
 * service, loads a RoomView, triggers an edit and compares three things: the rows in the database,
 * the rows in the model and the commands the service received. Replies have to be set before the
 * action, and dialog answerers too, because the action opens its dialog inside the call.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "cropwidget.h"
#include "dialoganswerer.h"
#include "fakeobjectstore.h"
#include "photomanager.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "roommodel.h"
#include "roomview.h"
#include "usernotice.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;

// The commands the service got: the room cards fetch their thumbnails from
// the same service beside them.
static QList<FakeMakerService::Request> commandsOf(const FakeMakerService &service)
{
    // Arrival order is kept, so tests may rely on first(), last() and positions in the result.
    QList<FakeMakerService::Request> commands;
    for (const FakeMakerService::Request &request : service.requests()) {
        if (!request.command().isEmpty())
            commands.append(request);
    }
    return commands;
}

// Takes the place of the desktop's opener for a URL scheme. QDesktopServices calls the slot by its
// name, so Q_OBJECT and the slot's signature have to stay as they are.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// The room library's edits: deleting after the server agrees, moving,
// label removal and the image-editor script.
class TestRoomEditing : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before the tests, init before every test function and every
    // data row, and cleanupTestCase once at the end.
    void initTestCase();
    void init();
    void cleanupTestCase();

    // The suffix _data ties this function to the test of the same name: that test runs once for
    // each row added here.
    void deleteWaitsForTheServer_data();
    void deleteWaitsForTheServer();
    void eachDeleteRemovesWhatItAskedFor();
    void moveSendsOnlyWithASelection();
    void labelRemovalTakesTheFirst();
    void scriptFolderStaysInside();
    void cropOpensTheCurrentRoomsPicture();
    void addOnLineUploadsEachPicture();
    void addOffLineInOneTransaction();
    void addOffLineRollsBackTheWholeBatch();
    void addOnLineTakesOnlyAnIdAsTheId_data();
    void addOnLineTakesOnlyAnIdAsTheId();
    void addWithoutCatalogueWarns();

private:
    // A failed QVERIFY2 returns from exec only. The test is marked as failed, but its caller goes
    // on with the next statement.
    static void exec(const QString &statement);
    static QStringList localIds();
    void load(RoomView &view);
    static void select(RoomView &view, const QList<int> &rows);
    QStringList pictures(int count);
    static void chooseFiles(VomixTest::DialogAnswerer &answerer, const QStringList &files);
    static QStringList cacheFiles();

    // Holds the pictures that the file dialog picks. The folder and its files are removed together
    // with the test object.
    QTemporaryDir m_files;
    // Has no parent, so cleanupTestCase deletes it, and does so only after the upload thread has
    // stopped.
    FakeObjectStore *m_store = nullptr;

    // A child of the test object, which therefore deletes it.
    FakeMakerService *m_service = nullptr;
    // The text of each user notice since init last cleared the list, in the order shown. The
    // notice's style and its other string are not kept.
    QStringList m_notices;
};

void TestRoomEditing::initTestCase()
{
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    VSetting store;
    store.setValue("folder_name", "acme");
    // Host and endpoint both name the fake store, so the address an upload goes to and the address
    // a picture is read from lead to the same objects.
    store.setValue("oss_picture_host", m_store->baseUrl());
    store.setValue("oss_endpoint", m_store->baseUrl());
    VSetting().setValue("session_id", "sess-edit");
    // Both network instances talk to one service and differ only in path, so commands sent through
    // either end up in the same request list.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::getInstance("library")->setServerUrl(m_service->url("/api/library.php?"));
    VNetwork::setCommandTimeout(10000);
    // The name is set before the first getDataBase call here, so that LocalSchema creates its
    // tables in this test's own database.
    VDataBase::getInstance()->setName("roomediting");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // The handler captures this, so it has to be taken away again in cleanupTestCase before the
    // test object is gone.
    UserNotice::setHandler([this](UserNotice::Style, const QString &, const QString &text) { m_notices << text; });
}

void TestRoomEditing::cleanupTestCase()
{
    // The order matters: uploads are cancelled, the thread is waited for, and only then is the
    // store deleted. An upload still running would otherwise lose the server it talks to.
    UploadThread::getInstance()->cancelAll();
    UploadThread::getInstance()->wait();
    delete m_store;
    UserNotice::setHandler(nullptr);
}

void TestRoomEditing::init()
{
    // Rooms added by the last test go first, so the fixed ids below can be inserted again without
    // a clash.
    exec("DELETE FROM room");
    exec("DELETE FROM room_catelog");
    exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES (3, 1, 'Homes', 1, 0)");
    exec("INSERT INTO room (id, cid, name, file_url, thumb_url) VALUES"
         " (7, 3, 'Hall', 'f7', 't7'), (9, 3, 'Loft', 'f9', 't9'), (11, 3, 'Stay', 'f11', 't11')");
    VSetting().setValue("isOffLine", false);
    // A test that stops at a failed check may leave its trigger behind. Without this line the
    // trigger would refuse room2 in later tests as well.
    exec("DROP TRIGGER IF EXISTS refuse_room");
    m_service->clearReplies();
    m_service->clearRequests();
    m_notices.clear();
}

void TestRoomEditing::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

QStringList TestRoomEditing::localIds()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QStringList ids;
    // Sorted by number, so 101 comes after 11. A failed query gives an empty list, which then
    // shows up as a mismatch in the caller's comparison.
    if (query.exec("SELECT id FROM room ORDER BY id")) {
        while (query.next())
            ids << query.value(0).toString();
    }
    return ids;
}

void TestRoomEditing::load(RoomView &view)
{
    // wait() counts only signals that arrive after it has started, so a signal emitted inside
    // loadData does not end it. It is the later one, sent from the event loop, that marks the
    // rooms as loaded.
    QSignalSpy done(&view, &RoomView::sLoadDone);
    view.loadData("3", QString());
    QVERIFY(done.wait(10000));
}

void TestRoomEditing::select(RoomView &view, const QList<int> &rows)
{
    // Each row is added to what is already selected. A test that wants a different selection has
    // to call clearSelection first, or the old rows are sent along with the new ones.
    view.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row : rows)
        view.selectionModel()->select(view.model()->index(row, 0), QItemSelectionModel::Select);
}

void TestRoomEditing::deleteWaitsForTheServer_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("yes") << QByteArray("yes");
    QTest::newRow("no") << QByteArray("no");
}

void TestRoomEditing::deleteWaitsForTheServer()
{
    QFETCH(QByteArray, answer);
    // Both data rows share the steps up to the answer and part only afterwards, so the checks made
    // before the answer hold for agreement and refusal alike.
    const bool yes = answer == "yes";
    m_service->onCommand("del_room", FakeMakerService::text(answer));
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    RoomView view(nullptr);
    load(view);
    select(view, {0, 1});
    // Created after the load, so it records only the counts reported because of the deletion.
    QSignalSpy number(&view, &RoomView::viewNumber);

    // Has to exist before deletePic, which asks its question and gets the answer within the call.
    // That is why the question can be counted on the next line.
    ConfirmAnswerer confirm(true);
    view.deletePic();
    QCOMPARE(confirm.questions.size(), 1);
    // nothing is gone before the server has answered
    QCOMPARE(localIds(), (QStringList{"7", "9", "11"}));
    QCOMPARE(view.roomModel()->rowCount(), 3);

    // On "yes" the rows leave the database and the model, and viewNumber reports what is left: 3
    // rooms less 2 gives 1. The record of the deletion is a second command that follows, so it is
    // waited for.
    if (yes) {
        QTRY_COMPARE(localIds(), QStringList{"11"});
        QCOMPARE(view.roomModel()->rowCount(), 1);
        QCOMPARE(number.last().at(0).toInt(), 1);
        QTRY_COMPARE(commandsOf(*m_service).size(), 2);
    } else {
        // A refusal shows one notice and changes nothing locally. Waiting for the notice makes
        // sure the answer has been dealt with before the rows are compared.
        QTRY_COMPARE(m_notices, QStringList{"删除出错"});
        QCOMPARE(localIds(), (QStringList{"7", "9", "11"}));
        QCOMPARE(view.roomModel()->rowCount(), 3);
    }
    const QList<FakeMakerService::Request> requests = commandsOf(*m_service);
    QCOMPARE(requests.first().command(), QString("del_room"));
    QCOMPARE(requests.first().queryValue("ids"), QString("7,9"));
    // A refused deletion must not be recorded, so del_room stays the only command.
    QCOMPARE(requests.size(), yes ? 2 : 1);
    if (yes) {
        QCOMPARE(requests.at(1).command(), QString("run_del_record"));
        // The record travels as JSON in a form field. Its name value joins the deleted rooms with
        // semicolons, here "Hall;Loft".
        bool ok = true;
        const QVariantMap record = parse(requests.at(1).formValue("data"), ok).toMap();
        QVERIFY(ok);
        QCOMPARE(record.value("type").toString(), QString("4"));
        QCOMPARE(record.value("name").toString(), QString("Hall;Loft"));
        QVERIFY(record.contains("mac"));
    }
}

void TestRoomEditing::eachDeleteRemovesWhatItAskedFor()
{
    // A held reply stays open until it is released, which lets two deletions be on their way at
    // the same time and be answered one by one.
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("del_room", held);
    m_service->onCommand("run_del_record", FakeMakerService::yes());
    RoomView view(nullptr);
    load(view);
    ConfirmAnswerer confirm(true);

    // Hall is asked for; before the answer the user deletes Loft
    select(view, {0});
    view.deletePic();
    // Without this Hall would still be selected, and the second request would ask for 7 and 9
    // instead of 9 alone.
    view.clearSelection();
    select(view, {1});
    view.deletePic();
    // Both requests are out before either is answered. Their ids show that each took the selection
    // of its own moment.
    QVERIFY(m_service->waitForHeld(2));
    QCOMPARE(m_service->heldRequests().at(0).queryValue("ids"), QString("7"));
    QCOMPARE(m_service->heldRequests().at(1).queryValue("ids"), QString("9"));

    // the first "yes" takes Hall, and Hall only
    QVERIFY(m_service->release("ids=7"));
    QTRY_COMPARE(localIds(), (QStringList{"9", "11"}));
    QCOMPARE(view.roomModel()->rowCount(), 2);
    QCOMPARE(view.roomModel()->item(0)->text(), QString("Loft"));
    // deletedNames describes the deletion answered last: Hall here and Loft after the second
    // release. The names do not add up.
    QCOMPARE(view.deletedNames(), QStringList{"Hall"});

    QVERIFY(m_service->release("ids=9"));
    QTRY_COMPARE(localIds(), QStringList{"11"});
    QCOMPARE(view.roomModel()->rowCount(), 1);
    QCOMPARE(view.roomModel()->item(0)->text(), QString("Stay"));
    QCOMPARE(view.deletedNames(), QStringList{"Loft"});
    // each deletion's record names its own rooms
    QStringList recorded;
    // QTRY_COMPARE calls this again and again, so the list is rebuilt each time. Otherwise one
    // record would be counted once per attempt.
    auto records = [&] {
        recorded.clear();
        for (const FakeMakerService::Request &request : m_service->requests()) {
            if (request.command() != "run_del_record")
                continue;
            bool ok = true;
            recorded << parse(request.formValue("data"), ok).toMap().value("name").toString();
        }
        return recorded.size();
    };
    QTRY_COMPARE(records(), 2);
    // the two records go out on separate connections, so either may arrive first
    recorded.sort();
    QCOMPARE(recorded, (QStringList{"Hall", "Loft"}));
}

void TestRoomEditing::moveSendsOnlyWithASelection()
{
    m_service->onCommand("change_catelog", FakeMakerService::yes());
    RoomView view(nullptr);
    // Maps a catalogue's name to its id. The text of the action below is the key, so "Lofts"
    // becomes resetCid 20 in the request.
    view.setCatalogueMap({{"Lofts", "20"}});
    load(view);
    QAction move("Lofts");
    connect(&move, &QAction::triggered, &view, &RoomView::moveCatelog);

    // With nothing selected the action sends no command at all, rather than one with an empty id
    // list.
    move.trigger();
    QCOMPARE(commandsOf(*m_service).size(), 0);

    select(view, {1});
    move.trigger();
    // Compared without waiting: by the time trigger returns, the request has been answered and the
    // room has moved.
    QCOMPARE(commandsOf(*m_service).size(), 1);
    QCOMPARE(commandsOf(*m_service).last().queryValue("ids"), QString("9"));
    QCOMPARE(commandsOf(*m_service).last().queryValue("resetCid"), QString("20"));
    // The moved room leaves the shown catalogue, but its row stays in the database with the new
    // cid, as the query below reads back.
    QCOMPARE(view.roomModel()->rowCount(), 2);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // next() places the query on its first row; without it value() has nothing to read. It also
    // fails the check if room 9 is gone.
    QVERIFY(query.exec("SELECT cid FROM room WHERE id = 9") && query.next());
    QCOMPARE(query.value(0).toInt(), 20);
}

void TestRoomEditing::labelRemovalTakesTheFirst()
{
    RoomView view(nullptr);
    load(view);
    // The label is there twice on purpose. Removing "A" from "A,B,A" takes the first one only and
    // leaves "B,A", and "C" has no match and stays unchanged although its room is selected too.
    view.roomModel()->item(0)->setData("A,B,A", RoomModel::LabelsRole);
    view.roomModel()->item(1)->setData("C", RoomModel::LabelsRole);
    select(view, {0, 1});
    view.deleteUpdate("A");
    QCOMPARE(view.roomModel()->item(0)->data(RoomModel::LabelsRole).toString(), QString("B,A"));
    QCOMPARE(view.roomModel()->item(1)->data(RoomModel::LabelsRole).toString(), QString("C"));
}

void TestRoomEditing::scriptFolderStaysInside()
{
    const QString psd = QDir(RoomView::scriptFolder()).absolutePath();
    // absolutePath resolves the ".." parts, so the comparison sees where the folder really lies.
    // The slash added to the prefix keeps a neighbour whose name merely starts the same way from
    // counting as inside.
    const QString folder = QDir(RoomView::roomFolder("../../tel", "..", "../x")).absolutePath();
    QVERIFY2(folder.startsWith(psd + "/"), qPrintable(folder));

    // The doubled quote is SQL's way to write one, so the room is called ../it's. The name tries a
    // path step and a script quote in one go.
    exec("INSERT INTO room (id, cid, name, file_url) VALUES (12, 3, '../it''s', 'rooms/r12.jpg')");
    VSetting settings;
    // The telephone and the catalogue name become parts of the room's folder, so ".." here tries
    // to climb out through a setting.
    settings.setValue("telephone", "..");
    settings.setValue("room_catelog_name", "Homes");
    QDir().mkpath(psd);
    QFile templateFile(psd + "/only.jsx");
    QVERIFY(templateFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A minimal template with both placeholders: the picture to open and the file to save.
    templateFile.write("open(File(\"#filename#\")); save(\"#psd#\");");
    // Closing writes the buffered text to disk before openPs reads the template.
    templateFile.close();

    UrlRecorder opener;
    // From here until unsetUrlHandler, file URLs go to the recorder instead of a desktop program.
    // The recorder is a local object, so the handler must be removed before the function ends.
    QDesktopServices::setUrlHandler("file", &opener, "open");
    RoomView view(nullptr);
    load(view);
    // The row is looked up by id so that the test does not depend on where the new room is sorted.
    // It stays at -1 if the room was not loaded.
    int row = -1;
    for (int r = 0; r < view.roomModel()->rowCount(); ++r) {
        if (view.roomModel()->item(r)->data(RoomModel::IdRole).toInt() == 12)
            row = r;
    }
    QVERIFY(row >= 0);
    view.setCurrentIndex(view.model()->index(row, 0));
    view.openPs();
    QDesktopServices::unsetUrlHandler("file");

    // What is opened is the filled-in copy real.jsx, while only.jsx keeps its placeholders for the
    // next room.
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(psd + "/real.jsx")});
    QFile real(psd + "/real.jsx");
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QString script = QString::fromUtf8(real.readAll());
    // the quote of the name is escaped, so the string ends where it should
    QVERIFY2(script.contains("it\\'s.jpg\")); save(\""), qPrintable(script));
    QVERIFY2(!script.contains("#psd#"), qPrintable(script));
    // The backslash becomes two, the double quote gets a backslash and the line break becomes the
    // two characters \n, so the value stays one string literal on one line.
    QCOMPARE(RoomView::scriptString("C:\\a\"b\nc"), QString("C:\\\\a\\\"b\\nc"));
    // These are the parts openPs worked with: the two settings above and the room's name. The
    // folder lies inside the script folder and exists after the call.
    const QString room = RoomView::roomFolder("..", "Homes", "../it's");
    QVERIFY(QDir(room).absolutePath().startsWith(psd + "/"));
    QVERIFY(QDir(room).exists());
}

void TestRoomEditing::cropOpensTheCurrentRoomsPicture()
{
    // Puts the pictures where the cache looks for these URLs, so the crop window has a file to
    // show. They have different colours, red for f7 and blue for f9.
    for (const QString &url : {QString("f7"), QString("f9")}) {
        QFile file(PhotoManager::cachePathForUrl(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(300, 200, url == "f7" ? Qt::red : Qt::blue));
    }
    // The window is top-level and is not handed out by the view, so it is searched for among the
    // application's windows.
    auto cropWindows = [] {
        QList<CropWidget *> windows;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *crop = qobject_cast<CropWidget *>(widget))
                windows << crop;
        }
        return windows;
    };
    QCOMPARE(cropWindows().size(), 0);
    RoomView view(nullptr);
    load(view);
    // Searches the view's own model, as setCurrentIndex needs an index of that model. An unknown
    // id gives an invalid index.
    auto rowOf = [&view](int id) {
        for (int row = 0; row < view.model()->rowCount(); ++row) {
            if (view.model()->index(row, 0).data(RoomModel::IdRole).toInt() == id)
                return view.model()->index(row, 0);
        }
        return QModelIndex();
    };

    // no current room: nothing opens
    view.cropPic();
    QCOMPARE(view.cropId(), QString());
    QCOMPARE(cropWindows().size(), 0);

    view.setCurrentIndex(rowOf(9));
    view.cropPic();
    QCOMPARE(view.cropId(), QString("9"));
    QCOMPARE(cropWindows().size(), 1);
    // Deletes the window at the end of the test. It is declared after the view and so is destroyed
    // before it.
    QScopedPointer<CropWidget> crop(cropWindows().first());
    QVERIFY(crop->isVisible());
    QCOMPARE(crop->currentPicturePath(), PhotoManager::cachePathForUrl("f9"));

    // the next room's picture goes into the same window
    view.setCurrentIndex(rowOf(7));
    view.cropPic();
    QCOMPARE(view.cropId(), QString("7"));
    QCOMPARE(cropWindows().size(), 1);
    QCOMPARE(crop->currentPicturePath(), PhotoManager::cachePathForUrl("f7"));

    // a confirmed cut-out loads the catalogue again
    QSignalSpy loading(&view, &RoomView::sLoadDone);
    emit crop->cropDone(QImage(), "cut");
    // The first signal carries false and comes within the emit, when the load begins. The one
    // waited for below tells that the rooms are there again.
    QCOMPARE(loading.count(), 1);
    QCOMPARE(loading.first().first().toBool(), false);
    QVERIFY(loading.wait(10000));
    QCOMPARE(view.roomModel()->rowCount(), 3);
}

QStringList TestRoomEditing::pictures(int count)
{
    QStringList files;
    // Pictures are numbered from 1 and the colours repeat after three: room1 is red, room2 green,
    // room3 blue. The upload test relies on the second one being green.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    for (int i = 0; i < count; ++i) {
        const QString path = m_files.filePath(QString("room%1.png").arg(i + 1));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(VomixTest::encodedPicture(600, 450, colours.at(i % 3)));
        files << path;
    }
    return files;
}

void TestRoomEditing::chooseFiles(VomixTest::DialogAnswerer &answerer, const QStringList &files)
{
    // The answer runs later, when the action opens its dialog, so the list is captured by value.
    // Call this before the action, since the action blocks in the dialog.
    answerer.answerNext([files](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        QVERIFY(chooser);
        // The names entered below have no path, so the dialog must stand in the folder of the
        // pictures. The list must not be empty, as first() is read.
        chooser->setDirectory(QFileInfo(files.first()).absolutePath());
        // Qt's file dialog takes several files as quoted names separated by spaces, for example
        // "room1.png" "room2.png".
        QStringList quoted;
        for (const QString &file : files)
            quoted << "\"" + QFileInfo(file).fileName() + "\"";
        if (auto *name = chooser->findChild<QLineEdit *>("fileNameEdit"))
            name->setText(quoted.join(' '));
        // done() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs and takes over the names.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    });
}

void TestRoomEditing::addOnLineUploadsEachPicture()
{
    // Counted up before use, so the three saves are answered with ids 101, 102 and 103. The reply
    // handler refers to this local variable and must not be called once the function has returned.
    int next = 100;
    m_service->onRequest([&next](const FakeMakerService::Request &request, FakeMakerService::Reply &reply) {
        // Returning false leaves the request to the replies set by command, such as the one for
        // change_room_pic below.
        if (request.command() != "save_room")
            return false;
        reply = FakeMakerService::text(QByteArray::number(++next));
        return true;
    });
    m_service->onCommand("change_room_pic", FakeMakerService::yes());
    RoomView view(nullptr);
    load(view);
    const QStringList files = pictures(3);
    VomixTest::DialogAnswerer answerer;
    chooseFiles(answerer, files);
    view.addCompu();

    // The rooms are in the model and the database as soon as addCompu returns, 3 loaded and 3
    // added. The uploads still run in the background and are waited for below.
    QCOMPARE(view.roomModel()->rowCount(), 6);
    QCOMPARE(localIds(), (QStringList{"7", "9", "11", "101", "102", "103"}));
    auto changes = [this] {
        int count = 0;
        // A comparison counts as 1 or 0, so the sum is the number of matching requests.
        for (const FakeMakerService::Request &request : m_service->requests())
            count += request.command() == "change_room_pic";
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(changes(), 3, 30000);
    QStringList saved, changed;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "save_room") {
            saved << request.queryValue("name");
            QCOMPARE(request.queryValue("cid"), QString("3"));
        } else if (request.command() == "change_room_pic") {
            changed << request.queryValue("id");
            // An object's key is the URL's path without its leading slash, which mid(1) cuts off.
            // Each address reported to the service must name an object the store really has.
            QVERIFY2(m_store->hasObject(QUrl(request.queryValue("url")).path().mid(1)),
                     qPrintable(request.queryValue("url") + " in " + m_store->keys().join(" ")));
        }
    }
    // A room is named after its file without the extension: room1.png becomes room1.
    QCOMPARE(saved, (QStringList{"room1", "room2", "room3"}));
    QTRY_COMPARE(m_store->keys().size(), 3);
    changed.clear();
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == "change_room_pic")
            changed << request.queryValue("id");
    QCOMPARE(changed, (QStringList{"101", "102", "103"}));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("SELECT file_url, thumb_url FROM room WHERE id = 102") && query.next());
    const QString key = QUrl(query.value(0).toString()).path().mid(1);
    QVERIFY(m_store->hasObject(key));
    // Room 102 is the second picture, so its object must be the green one byte for byte. This
    // shows that pictures and ids are not mixed up and that the file is uploaded unchanged.
    QCOMPARE(m_store->object(key), VomixTest::encodedPicture(600, 450, Qt::green));
    QCOMPARE(query.value(1).toString(), query.value(0).toString());
    m_service->clearReplies();
}

void TestRoomEditing::addOffLineInOneTransaction()
{
    VSetting().setValue("isOffLine", true);
    RoomView view(nullptr);
    load(view);
    const QStringList files = pictures(2);
    VomixTest::DialogAnswerer answerer;
    chooseFiles(answerer, files);
    view.addCompu();
    QCOMPARE(commandsOf(*m_service).size(), 0);
    QCOMPARE(view.roomModel()->rowCount(), 5);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // init leaves 11 as the highest id, so this reads just the rooms added here.
    QVERIFY(query.exec("SELECT name, file_url, thumb_url, light FROM room WHERE id > 11 ORDER BY id"));
    QStringList names;
    while (query.next()) {
        names << query.value(0).toString();
        const QString key = query.value(1).toString();
        // The stored address is a key of its own and not the path of the chosen file. The picture
        // is read back through the cache under that key.
        QVERIFY2(key.contains("/room/"), qPrintable(key));
        QVERIFY(!files.contains(key));
        QVERIFY(!QImage(PhotoManager::cachePathForUrl(key)).isNull());
        QCOMPARE(QImage(PhotoManager::cachePathForUrl(query.value(2).toString())).height(), 400);
        QCOMPARE(query.value(3).toInt(), 123);
    }
    QCOMPARE(names, (QStringList{"room1", "room2"}));
    // the batch's transaction is closed
    QVERIFY(VDataBase::getInstance()->getDataBase().transaction());
    // SQLite does not begin a transaction inside another, so the begin above succeeds only if the
    // batch has ended its own. The rollback closes this trial one for the next test.
    VDataBase::getInstance()->getDataBase().rollback();
}

QStringList TestRoomEditing::cacheFiles()
{
    QStringList files;
    // The folder is derived from the cache path of a made-up name, and no such file has to exist.
    // The iterator promises no order, so the list is sorted before two of them are compared.
    QDirIterator it(QFileInfo(PhotoManager::cachePathForUrl("probe.png")).absolutePath(), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

void TestRoomEditing::addOffLineRollsBackTheWholeBatch()
{
    VSetting().setValue("isOffLine", true);
    RoomView view(nullptr);
    load(view);
    QCOMPARE(view.roomModel()->rowCount(), 3);
    // the second room of the batch cannot be written
    exec("CREATE TRIGGER refuse_room BEFORE INSERT ON room WHEN NEW.name = 'room2' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    const QStringList files = pictures(2);
    // Taken after the load and right before adding, so that any difference at the end comes from
    // the batch alone.
    const QStringList cachedBefore = cacheFiles();
    VomixTest::DialogAnswerer answerer;
    chooseFiles(answerer, files);
    QSignalSpy number(&view, &RoomView::viewNumber);
    view.addCompu();
    // Removed before the checks, so a failed check cannot leave it in place.
    exec("DROP TRIGGER refuse_room");

    QCOMPARE(localIds(), (QStringList{"7", "9", "11"}));
    // room1 was written, shown and cached before room2 failed: all of it is gone
    QCOMPARE(view.roomModel()->rowCount(), 3);
    for (int row = 0; row < view.roomModel()->rowCount(); ++row)
        QVERIFY(view.roomModel()->item(row)->text() != QLatin1String("room1"));
    // The count reported last must be that of the remaining rooms, not the one that still included
    // room1.
    QCOMPARE(number.last().at(0).toInt(), 3);
    QCOMPARE(cacheFiles(), cachedBefore);
    QCOMPARE(commandsOf(*m_service).size(), 0);
    // the batch's transaction is closed
    QVERIFY(VDataBase::getInstance()->getDataBase().transaction());
    VDataBase::getInstance()->getDataBase().rollback();
}

void TestRoomEditing::addOnLineTakesOnlyAnIdAsTheId_data()
{
    QTest::addColumn<QByteArray>("reply");
    // None of the replies below is a whole number above zero. "12abc" is the close case: reading
    // just its leading digits would save the room under id 12.
    QTest::newRow("no") << QByteArray("no");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("error page") << QByteArray("<html><body>502 Bad Gateway</body></html>");
    QTest::newRow("refusal") << QByteArray(R"({"flag":"no","msg":"目录已删除"})");
    QTest::newRow("zero") << QByteArray("0");
    QTest::newRow("negative") << QByteArray("-5");
    QTest::newRow("number and text") << QByteArray("12abc");
}

void TestRoomEditing::addOnLineTakesOnlyAnIdAsTheId()
{
    QFETCH(QByteArray, reply);
    m_service->onCommand("save_room", FakeMakerService::text(reply));
    m_service->onCommand("change_room_pic", FakeMakerService::yes());
    RoomView view(nullptr);
    load(view);
    const QStringList files = pictures(2);
    const QStringList cachedBefore = cacheFiles();
    VomixTest::DialogAnswerer answerer;
    chooseFiles(answerer, files);
    view.addCompu();

    // One notice per picture: a refused save does not stop the next picture from being tried.
    QCOMPARE(m_notices, (QStringList{"保存出错", "保存出错"}));
    QCOMPARE(view.roomModel()->rowCount(), 3);
    QCOMPARE(localIds(), (QStringList{"7", "9", "11"}));
    QCOMPARE(cacheFiles(), cachedBefore);
    // nothing is uploaded: the only requests are the two refused saves
    VNetwork::getInstance("defalut")->runCmd("&cmd=marker");
    // The marker was sent after everything else, so a change_room_pic sent before it would stand
    // between the saves and the marker.
    QStringList sent;
    for (const FakeMakerService::Request &request : commandsOf(*m_service))
        sent << request.command();
    QCOMPARE(sent, (QStringList{"save_room", "save_room", "marker"}));
}

void TestRoomEditing::addWithoutCatalogueWarns()
{
    // Nothing has been loaded, so the view has no catalogue. No dialog answerer is set up either:
    // addCompu has to give its warning before it asks for files.
    RoomView view(nullptr);
    view.addCompu();
    QCOMPARE(m_notices, QStringList{"请先在左边创建目录！"});
    QCOMPARE(commandsOf(*m_service).size(), 0);
}

// Q_OBJECT classes declared in a .cpp file need the generated .moc file included at its end, as
// done below.
VOMIX_TEST_MAIN(TestRoomEditing)
#include "tst_roomediting.moc"
