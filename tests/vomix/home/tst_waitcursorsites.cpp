/*
 * Runs a set of screens through the ways their work can end, against a fake service, and fails a
 * path that leaves an override cursor behind. initTestCase and its two helpers register each path
 * as a named closure with add; noOverrideIsLeft_data makes a data row of each name, and
 * noOverrideIsLeft looks the closure up and runs it. Widgets are local to a closure, so they are
 * gone before the cursor is checked. Before each row init restores the replies, settings and
 * addresses, so a path may replace them for itself. Closures run long after registration and must
 * capture local helpers by value.
 */
#include "testmain.h"

#include "_lineedit.h"

#include "accountsdatabase.h"
#include "choosecitywidget.h"
#include "confirmanswerer.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "excelexporter.h"
#include "fakemakerservice.h"
#include "localcatelogdlg.h"
#include "login.h"
#include "loginpasswordstore.h"
#include "mainwindow.h"
#include "memorypasswordstore.h"
#include "mobileclientview.h"
#include "mobilemodel.h"
#include "mobileview.h"
#include "offlinedlg.h"
#include "qrcodewidget.h"
#include "sessionreplies.h"
#include "startup.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "xdateedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>
#include <memory>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// Every screen that shows the wait cursor while it works takes it back on
// each way its work can end, so no override is left to hide the widgets'
// own cursors (the pointing hand of a button, the I-beam of a text field).
class TestWaitCursorSites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void noOverrideIsLeft_data();
    void noOverrideIsLeft();

private:
    using Path = std::function<void()>;

    // Qt keeps override cursors on a stack, and this reads the top one. Each set needs its own
    // restore: two sets and one restore still leave an override.
    static Qt::CursorShape top()
    {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? cursor->shape() : Qt::BitmapCursor; // BitmapCursor: no override
    }
    // While a reply is awaited the wait cursor shows.
    static void waiting() { QCOMPARE(top(), Qt::WaitCursor); }

    void add(const char *name, const Path &path);
    void signInWindowPaths();
    void inboxPaths();

    // Created with this object as its parent, which deletes it.
    FakeMakerService *m_service = nullptr;
    VomixTest::MemoryPasswordStore m_store;
    QMap<QString, Path> m_paths;
    // Keeps the order of registration, which the map loses because it sorts by name.
    QStringList m_order;
};

// Names must be unique. A repeated one would replace the earlier closure in the map but stand
// twice in the order, so the later path would run twice and the earlier one not at all.
void TestWaitCursorSites::add(const char *name, const Path &path)
{
    m_paths.insert(QLatin1String(name), path);
    m_order << QLatin1String(name);
}

// Only registers the paths, apart from the setup at the top. QtTest calls it before the _data
// function, so the list of names is complete when the rows are made.
void TestWaitCursorSites::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::setCommandTimeout(10000);
    LoginPasswordStore::setInstance(&m_store);
    // Set before the first init, which passes the edition's version on to the session replies.
    EditionConfig::instance()->m_version = QStringLiteral("3.2");
    QRCodeWidget::setFolderOpener([](const QUrl &) { return true; });

    // --- the city picker
    add("city picker: the list arrives", [this] {
        m_service->onCommand("load_all_city", FakeMakerService::json(
                R"({"provinces":[{"id":"1","name":"浙江"}],"citys":{"1":["杭州"]}})"));
        ChooseCityWidget w;
        // The request starts in the constructor, so the cursor is already expected here. The reply
        // needs the event loop, so the spy created next cannot miss it.
        waiting();
        QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
        QVERIFY(done.wait(10000));
        // One province gives two entries, so the box holds one of its own besides the list.
        QCOMPARE(w.provinceBox()->count(), 2);
    });
    add("city picker: an unreadable list", [this] {
        // A body that is not JSON must still end in loadFinished, or the cursor would have no
        // moment to be taken back.
        m_service->onCommand("load_all_city", FakeMakerService::text("<html>busy</html>", 502));
        ChooseCityWidget w;
        QSignalSpy done(&w, &ChooseCityWidget::loadFinished);
        QVERIFY(done.wait(10000));
    });
    add("city picker: nothing could be sent", [] {
        // Without a session id nothing is sent, so no reply will come to end the work and there is
        // no signal to wait for. init puts the id back for the next row.
        VSetting().remove("session_id");
        ChooseCityWidget w;
        QCOMPARE(w.provinceBox()->count(), 0);
    });
    add("city picker: closed before its reply", [this] {
        FakeMakerService::Reply never;
        // The service takes the request and does not answer. The closure then ends and destroys
        // the picker, so its destruction is what has to give the cursor back.
        never.action = FakeMakerService::Reply::Hang;
        m_service->onCommand("load_all_city", never);
        auto w = std::make_unique<ChooseCityWidget>();
        // The count starts from 0, since init cleared the requests; this makes sure the request is
        // really under way.
        QVERIFY(m_service->waitForRequests(1));
        waiting();
    });

    // --- the local catalogue dialog
    add("catalogue dialog: the libraries arrive", [] {
        LocalCatelogDlg dlg(0);
        waiting();
        // Two libraries, as in the reply that init sets for load_library.
        QTRY_COMPARE(dlg.libraryBox()->count(), 2);
    });
    add("catalogue dialog: a library's catalogues", [this] {
        LocalCatelogDlg dlg(1);
        QTRY_COMPARE(dlg.libraryBox()->count(), 2);
        // The box is compared right after the call, without waiting, so doChange returns only when
        // the catalogues have been handled.
        dlg.doChange(QStringLiteral("衣柜库"));
        QCOMPARE(dlg.catalogueBox()->count(), 1);
        // The constructor's number picks the command: 1 asks for load_local_product_catelog, while
        // the next path uses 0 and load_room_catelog.
        QCOMPARE(m_service->lastRequest().command(), QStringLiteral("load_local_product_catelog"));
    });
    add("catalogue dialog: unreadable catalogues", [this] {
        // Replaces the reply set by init, for this row alone; the libraries still arrive as usual.
        m_service->onCommand("load_room_catelog", FakeMakerService::text("error", 500));
        LocalCatelogDlg dlg(0);
        QTRY_COMPARE(dlg.libraryBox()->count(), 2);
        dlg.doChange(QStringLiteral("木门库"));
        QCOMPARE(dlg.catalogueBox()->count(), 0);
    });
    add("catalogue dialog: nothing could be sent", [this] {
        VSetting().remove("session_id");
        LocalCatelogDlg dlg(0);
        QCOMPARE(m_service->requestCount(), 0);
    });
    add("catalogue dialog: closed before its reply", [this] {
        FakeMakerService::Reply never;
        never.action = FakeMakerService::Reply::Hang;
        m_service->onCommand("load_library", never);
        auto dlg = std::make_unique<LocalCatelogDlg>(0);
        QVERIFY(m_service->waitForRequests(1));
        waiting();
    });

    // --- the QR widget's export
    auto exportCodes = [] {
        const QImage code = QRCodeWidget::codePicture(QStringLiteral("code"));
        QRCodeWidget widget;
        widget.showImage(code, { code }, { QStringLiteral("客厅") }, QStringLiteral("room"));
        widget.show();
        widget.doSave();
        QVERIFY(!widget.isVisible());
        QCOMPARE(QDir(QRCodeWidget::exportFolder()).isEmpty(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 false);
    };
    add("QR widget: saved as a workbook", exportCodes);
    add("QR widget: saved as pictures", [exportCodes] {
        // no workbook can be staged where a file sits in place of its folder
        QDir(ExcelExporter::tempFolder()).removeRecursively();
        // A plain file takes the folder's name, so the folder cannot be created and the export has
        // to use its other form.
        QFile blocker(ExcelExporter::tempFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        exportCodes();
        // Removed so that later exports can create their folder again. It is reached even if a
        // check in exportCodes fails, because such a check returns from that closure alone.
        QFile::remove(ExcelExporter::tempFolder());
    });

    // --- the date edit
    add("date edit: a day on", [] {
        XDateEdit edit;
        // 2024 is a leap year, so the day after 28 February is the 29th and not 1 March.
        edit.lineEdit()->setText(QStringLiteral("2024-02-28"));
        edit.show();
        QTest::mouseClick(edit.nextButton(), Qt::LeftButton);
        QCOMPARE(edit.lineEdit()->text(), QStringLiteral("2024-02-29"));
    });
    add("date edit: an unreadable date", [] {
        XDateEdit edit;
        // Stepping from a text that is no date empties the field instead of guessing a day.
        edit.lineEdit()->setText(QStringLiteral("yesterday"));
        edit.show();
        QTest::mouseClick(edit.prevButton(), Qt::LeftButton);
        QCOMPARE(edit.lineEdit()->text(), QString());
    });

    // --- the offline dialog
    add("offline dialog: the data cleared", [] {
        OffLineDlg dlg;
        dlg.show();
        // The stored version serves as a marker: gone after clearing, and still v1 in the next
        // path, where the question is declined.
        Fendal::VSetting().setValue(QStringLiteral("library_version"), QStringLiteral("v1"));
        // Must exist before clearData, which asks its question within the call.
        VomixTest::ConfirmAnswerer yes(true);
        dlg.clearData();
        // cleared: the library is no more
        QCOMPARE(Fendal::VSetting().value(QStringLiteral("library_version")).toString(), QString());
    });
    add("offline dialog: clearing declined", [] {
        OffLineDlg dlg;
        dlg.show();
        Fendal::VSetting().setValue(QStringLiteral("library_version"), QStringLiteral("v1"));
        VomixTest::ConfirmAnswerer no(false);
        dlg.clearData();
        QCOMPARE(Fendal::VSetting().value(QStringLiteral("library_version")).toString(), QStringLiteral("v1"));
    });

    signInWindowPaths();
    inboxPaths();
}

void TestWaitCursorSites::signInWindowPaths()
{
    // Sets the login reply, starts a sign-in and hands the window to the caller, who must keep it
    // alive while waiting for the outcome. The cursor check is made through waiting(), because a
    // QCOMPARE written here would return without a value from a closure that returns a window.
    auto signIn = [this](const QByteArray &reply) {
        m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply));
        auto login = std::make_unique<Login>();
        login->show();
        login->loginWith(QStringLiteral("13800000000"), QStringLiteral("pw-1"));
        waiting();
        return login;
    };
    add("sign-in: refused by the service", [signIn] {
        // Created before the sign-in, so it is ready when the message appears.
        VomixTest::ConfirmAnswerer answerer;
        auto login = signIn(R"({"status":"0","msg":"no","data":{}})");
        QTRY_COMPARE(answerer.questions.size(), 1);
        QTRY_VERIFY(!login->isSigningIn());
    });
    add("sign-in: wrong password", [signIn] {
        VomixTest::ConfirmAnswerer answerer;
        // Here the service answers yes but the account is not accepted, so this ends in another
        // branch than the refusal above.
        auto login = signIn(R"({"status":"0","msg":"yes","data":{"id":"","PHPSESSID":"s"}})");
        QTRY_COMPARE(answerer.questions, QStringList("提示|用户名或者密码错误！"));
    });
    add("sign-in: signed in and the library loaded", [this, signIn] {
        // The literal is broken up to insert the fake service's address as the host, since its
        // port is known only at run time.
        const QByteArray account = R"({"status":"0","msg":"yes","data":{"id":"21","PHPSESSID":"s","uid":"501",)"
                                   R"("type":"0","server_url":"http://own/","host":")"
                + m_service->baseUrl().toUtf8()
                + R"(/","name":"厂","telephone":"13800000000","login_times":"3","vomix_version":"5"}})";
        m_service->onCommand("load_all_client", FakeMakerService::json("{}"));
        auto login = signIn(account);
        // The main window appears only once the sign-in has been accepted, so it is polled for,
        // with more time than the usual five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 20000);
        // the load runs while the wait cursor stays; its end takes it back
        QPointer<MainWindow> window = qobject_cast<MainWindow *>(login->mainWindow());
        // The spy can be attached now because the load ends later, from the event loop.
        QSignalSpy loaded(window.data(), &MainWindow::sDataBaseDone);
        QVERIFY(loaded.wait(30000));
        QVERIFY(!login->isVisible());
        // Deleted within the path, so the main window is gone before the cursor is checked.
        // QPointer turns null if the window went earlier, and deleting null does nothing.
        delete window.data();
    });
    auto offline = [](const QString &password, bool accepted) {
        // The database is closed before its file is removed, so that the next getUserDataBase
        // starts from an empty file and not from an open handle to the old one.
        VDataBase::getInstance()->closeUserDataBase();
        QFile::remove(VDataBase::userDataBasePath());
        QSqlDatabase users = VDataBase::getInstance()->getUserDataBase();
        AccountsDataBase::createUserTable(users);
        AccountsDataBase::User user;
        user.phone = QStringLiteral("13500000000");
        user.password = QStringLiteral("right-pw");
        user.name = QStringLiteral("门店");
        user.userType = 1;
        user.dbName = QStringLiteral("db135");
        QVERIFY(AccountsDataBase::saveUser(users, user));
        // The .invalid domain is reserved and does not resolve, so the network check fails and the
        // window offers offline mode.
        VSetting().setValue(Deployment::NetworkCheckHostKey, "nothing.invalid");
        // Nothing listens on this port, so a request to the server fails as well.
        VNetwork::getInstance("main-dolmu")
                ->setServerUrl(QStringLiteral("http://127.0.0.1:%1/").arg(FakeMakerService::closedPort()));
        VomixTest::ConfirmAnswerer answerer; // offline mode: yes
        Login login;
        login.show();
        QVERIFY(!login.isNetworkOk());
        login.loginWith(QStringLiteral("13500000000"), password);
        QCOMPARE(bool(qobject_cast<MainWindow *>(login.mainWindow())), accepted);
        // Accepting the offline offer is one question. A wrong password adds a second.
        QCOMPARE(answerer.questions.size(), accepted ? 1 : 2);
        delete login.mainWindow();
    };
    add("sign-in: offline, accepted", [offline] { offline(QStringLiteral("right-pw"), true); });
    add("sign-in: offline, wrong password", [offline] { offline(QStringLiteral("wrong"), false); });
}

void TestWaitCursorSites::inboxPaths()
{
    // Waits for the two pictures of init's load_photo reply. It returns the result so that the
    // caller can wrap it in QVERIFY and leave its own closure on failure.
    auto loaded = [](MobileView &view) {
        return QTest::qWaitFor([&view] { return view.photoModel()->rowCount() == 2; }, 10000);
    };
    add("inbox: the list arrives", [loaded] {
        MobileView view;
        waiting();
        QVERIFY(loaded(view));
    });
    add("inbox: offline", [] {
        VSetting().setValue("isOffLine", true);
        MobileView view;
        QCOMPARE(view.photoModel()->rowCount(), 0);
        // Skipped if the comparison above fails, but init sets it to false again before the next
        // row.
        VSetting().setValue("isOffLine", false);
    });
    add("inbox: nothing could be sent", [] {
        VSetting().remove("session_id");
        MobileView view;
        QCOMPARE(view.photoModel()->rowCount(), 0);
    });
    add("inbox: closed before its reply", [this] {
        FakeMakerService::Reply never;
        never.action = FakeMakerService::Reply::Hang;
        m_service->onCommand("load_photo", never);
        // Held by pointer and destroyed on leaving the closure, with the request still open.
        auto view = std::make_unique<MobileView>();
        QVERIFY(m_service->waitForRequests(1));
        waiting();
    });
    add("inbox: pictures deleted", [this, loaded] {
        MobileView view;
        QVERIFY(loaded(view));
        // Forgets the request of the first listing, so the count at the end covers just the
        // deletion and the listing that follows it.
        m_service->clearRequests();
        QSignalSpy listed(view.photoModel(), &QAbstractItemModel::modelReset);
        view.delPhoto(QStringLiteral("1"));
        waiting();
        // deleted, then listed again
        QVERIFY(listed.wait(10000));
        QCOMPARE(m_service->requestCount(), 2);
    });
    add("inbox: deleting refused", [this, loaded] {
        // The service answers, but not with the yes that init sets, so the deletion counts as
        // refused.
        m_service->onCommand("del_photo", FakeMakerService::text("no"));
        MobileView view;
        QVERIFY(loaded(view));
        DialogAnswerer answerer;
        // Queued before the deletion; pending falls to 0 once the error message has come up and
        // been answered.
        answerer.acceptNext();
        view.delPhoto(QStringLiteral("1"));
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.join('|').contains(QStringLiteral("删除出错")));
    });
    add("inbox: pictures taken", [loaded] {
        MobileView view;
        QVERIFY(loaded(view));
        view.selectAll();
        QSignalSpy taken(&view, &MobileView::sImages);
        QSignalSpy listed(view.photoModel(), &QAbstractItemModel::modelReset);
        view.takeSelected();
        // Checked without waiting, so the pictures must be handed over within takeSelected, before
        // the list is fetched again.
        QCOMPARE(taken.count(), 1);
        waiting(); // the list is asked for again
        QVERIFY(listed.wait(10000));
    });
    // Imitates dragging a picture onto the first dealer. The events go to the viewport, because
    // that is where an item view receives drags, and the enter event comes first, as in a real
    // drag.
    auto drop = [](MobileClientView &list) {
        list.setClients({ { QStringLiteral("李四"), QStringLiteral("5") } });
        list.show();
        // The item's rectangle is read below, so the list must have been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QMimeData payload;
        payload.setImageData(QImage(4, 4, QImage::Format_RGB32));
        // Two paths joined by a semicolon, the thumbnail's and the file's, travel beside the
        // image.
        payload.setText(QStringLiteral("thumbs/a.png;files/a.png"));
        const QPoint at = list.visualItemRect(list.item(0)).center();
        QDragEnterEvent enter(at, Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &enter);
        QDropEvent event(at, Qt::MoveAction, &payload, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list.viewport(), &event);
        // sendEvent returns after the drop has been handled, so the saving has begun but its reply
        // has not been awaited yet.
        waiting();
    };
    add("dealer list: pictures filed", [this, drop] {
        m_service->onCommand("save_logistics_photo", FakeMakerService::yes());
        MobileClientView list;
        QSignalSpy saved(&list, &MobileClientView::sSaveDone);
        drop(list);
        QVERIFY(saved.wait(10000));
    });
    add("dealer list: filing refused", [this, drop] {
        m_service->onCommand("save_logistics_photo", FakeMakerService::text("fail"));
        MobileClientView list;
        DialogAnswerer answerer;
        // The refusal ends in a message, so its answer has to be queued before the drop.
        answerer.acceptNext();
        drop(list);
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("保存出错！")));
    });
}

void TestWaitCursorSites::cleanupTestCase()
{
    // The store is a member of this object, so the shared pointer must not outlive it.
    LoginPasswordStore::setInstance(nullptr);
}

void TestWaitCursorSites::init()
{
    // Clearing comes first: replies a path has replaced are dropped, then the usual ones are set
    // below.
    m_service->clearReplies();
    m_service->clearRequests();
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    m_service->onCommand("load_library", FakeMakerService::json(R"([{"id":"5","name":"木门库"},{"id":"6","name":"衣柜库"}])"));
    for (const char *command : { "load_room_catelog", "load_local_product_catelog", "load_bom_catelog" })
        m_service->onCommand(command, FakeMakerService::json(R"([{"id":"9","name":"卧室"}])"));
    m_service->onCommand("load_photo", FakeMakerService::json(
            R"([{"id":1,"thumb_url":"''","file_url":"f/a.png"},{"id":2,"thumb_url":"''","file_url":"f/b.png"}])"));
    m_service->onCommand("del_photo", FakeMakerService::yes());

    VSetting setting;
    // Restores what some paths remove; without it the screens would send nothing.
    setting.setValue("session_id", "sess-cursor");
    setting.setValue("isOffLine", false);
    setting.setValue("telephone", QString());
    // The service's port is known only at run time, so the host is written before the endpoints
    // are registered, and the addresses below are set after that.
    setting.setValue(Deployment::ApiHostKey, QString("127.0.0.1:%1").arg(m_service->port()));
    // Undoes the unresolvable host left by the offline sign-in paths.
    setting.setValue(Deployment::NetworkCheckHostKey, "localhost");
    Startup::registerEndpoints();
    VNetwork::getInstance("VX_Common_login")->setServerUrl(m_service->url("/VX_Common/login/"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/vomix/index.php"));
    for (const char *name : { "defalut", "weixin", "logistics" })
        VNetwork::getInstance(name)->setServerUrl(m_service->url("/api/index.php?"));
    QDir(QRCodeWidget::exportFolder()).removeRecursively();
    // Each path starts without an override, so one found afterwards is its own.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// Pops the whole stack, as several overrides may be left. QtTest calls it after a failed row too.
void TestWaitCursorSites::cleanup()
{
    // one path's leftover must not fail the next
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestWaitCursorSites::noOverrideIsLeft_data()
{
    QTest::addColumn<QString>("path");
    // The name is both the row's label and the key for the lookup; newRow keeps its own copy of
    // the text.
    for (const QString &name : qAsConst(m_order))
        QTest::newRow(qPrintable(name)) << name;
}

void TestWaitCursorSites::noOverrideIsLeft()
{
    QFETCH(QString, path);
    m_paths.value(path)();
    // A check that fails inside the closure only returns from the closure, so the failure is asked
    // for here. The cursor is then not judged, because a path cut short says nothing about its
    // normal ending.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!QGuiApplication::overrideCursor(), qPrintable(QStringLiteral("left: %1").arg(int(top()))));
}

VOMIX_TEST_MAIN(TestWaitCursorSites)
#include "tst_waitcursorsites.moc"
