/*
 * Drives the sign-in window through whole sign-ins against a fake service and checks what each
 * leaves behind: settings, account status, databases, log, requests sent and what the window
 * shows. A typical case scripts replies on m_service, makes a window, starts loginWith() and waits
 * for either a main window or a dialog. Dialogs are met by an answerer that has to be armed before
 * the sign-in starts. Settings, network instances, account status and edition flags are shared by
 * the whole process, so init() puts a known state back before each run, and several cases undo by
 * hand what init() does not cover.
 */
#include "testmain.h"

#include "accountsdatabase.h"
#include "accountstatus.h"
#include "advertisementwidget.h"
#include "button.h"
#include "caselocalstore.h"
#include "confirmanswerer.h"
#include "confirmdlg.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "memorypasswordstore.h"
#include "sessionreplies.h"
#include "startup.h"
#include "login.h"
#include "loginlogic.h"
#include "loginpasswordstore.h"
#include "localschema.h"
#include "mainwindow.h"
#include "passwordhash.h"
#include "productlineprices.h"
#include "screenchecks.h"
#include "servertime.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QApplication>
#include <QWindow>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file. Callers that
// look for a log line at the end of the text therefore fail on a missing log too, without a check
// of their own.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Gives the case an empty table of remembered accounts. The order matters: the connection is
// closed before the file goes, so that no open handle keeps the old rows in use, and the next
// getUserDataBase() starts on a new file, in which the user table has to be created before
// addAccount() can save into it.
void resetAccountsDatabase()
{
    VDataBase::getInstance()->closeUserDataBase();
    QFile::remove(VDataBase::userDataBasePath());
    QSqlDatabase db = VDataBase::getInstance()->getUserDataBase();
    AccountsDataBase::createUserTable(db);
}

// Remembers an account on this computer, which is what the offline sign-in and the list under the
// user field work from. The password is handed over as typed; offlineSignIn() checks that the
// table ends up holding hashes. A failing QVERIFY in here marks the test as failed but returns
// from this helper only, so the calling case still runs on.
void addAccount(const QString &phone, const QString &password, const QString &name, int type,
                const QString &dbName)
{
    AccountsDataBase::User user;
    user.phone = phone;
    user.password = password;
    user.name = name;
    user.userType = type;
    user.dbName = dbName;
    // Derived from the type so that the two kinds of account can be told apart afterwards: type 0
    // gives 40 and type 1 gives 41, the factory_uid that offlineSignIn() expects once the dealer
    // is in.
    user.factoryUid = 40 + type;
    user.labelDisplay = 1;
    QVERIFY(AccountsDataBase::saveUser(VDataBase::getInstance()->getUserDataBase(), user));
}

// The requests that carry `command` (or, with a slash, whose path starts with it).
QList<FakeMakerService::Request> requestsFor(FakeMakerService *service, const QString &command)
{
    // Results keep the order in which the service lists its requests, so first() and last() can be
    // used on them. An empty list means that nothing matching has arrived so far, not that nothing
    // was sent; cases that prove an absence make a round trip first or wait for a later request.
    QList<FakeMakerService::Request> found;
    const QList<FakeMakerService::Request> all = service->requests();
    for (const FakeMakerService::Request &r : all) {
        // Three ways to match: "/VX_Common/login/" is compared with the start of the path and so
        // finds /VX_Common/login/login/13800000000/..., "remember_login_record" is compared with
        // the cmd parameter, and "user/ModifyPassword" with the r parameter.
        if (command.startsWith('/') ? r.path.startsWith(command)
                                    : (r.command() == command || r.route() == command))
            found << r;
    }
    return found;
}

} // namespace

// The sign-in window: the online sign-in from end to end, its refusals,
// the offline sign-in, remembered accounts, the notice and the server time.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before the cases and cleanupTestCase() once after them,
    // while init() and cleanup() surround each data row. State set up in init() is therefore new
    // for every row, but m_service and m_store live through the whole run.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void signInStoresTheAccount();
    void signInEndpoints_data();
    void signInEndpoints();
    void endpointEdgeCases();
    void dealerAsksForItsPermissions();
    void refusedSignIn_data();
    void refusedSignIn();
    void refusalLiesOverTheSignInWindow_data();
    void refusalLiesOverTheSignInWindow();
    void startUpQuestionLiesInsideTheSignInWindow_data();
    void startUpQuestionLiesInsideTheSignInWindow();
    void emptyPasswordIsRefusedAtOnce();
    void unreachableServiceOffersTheOfflineSignIn_data();
    void unreachableServiceOffersTheOfflineSignIn();
    void refusedAttemptOfAnotherAccountKeepsTheLibrary();
    void everySignInAsksTheServiceFirst_data();
    void everySignInAsksTheServiceFirst();
    // Qt Test finds the rows by adding _data to the name of the test, so it does not matter that
    // this slot is declared apart from formStaysInSightWhileSigningIn(). It is not run as a test
    // itself.
    void formStaysInSightWhileSigningIn_data();
    void offlineDealerAfterAnotherIsItself_data();
    void offlineDealerAfterAnotherIsItself();
    void formStaysInSightWhileSigningIn();
    void firstLoginTabGoesToTheConfirmation();
    void firstLoginTakesTheKeysFromAnotherWindow();
    void firstLoginAsksForANewPassword_data();
    void firstLoginAsksForANewPassword();
    void firstSignInOfAnotherAccountKeepsTheWindowAsItWas();
    void linkedSignInTakesTheLastLinkedAccount();
    void replyWithoutSigningInOpensNothing();
    void anotherUserResetsThePictures();
    void offlineSignIn_data();
    void offlineSignIn();
    void rememberedAccounts_data();
    void rememberedAccounts();
    void highlightMovesAndWraps();
    void returnThatAnsweredTheRefusalSignsInNotAgain();
    void pickedAccountTakesThePasswordFromTheSecretStore();
    void notice_data();
    void notice();
    void noticeNotShownUnderOtherSkins();
    void serverTime_data();
    void serverTime();
    void desktopShortcutTakesTheName();
    void mainWindowDrivesTheSignInWindow();
    void exitRunsTheMainWindowsExit();
    void signOutKeepsThePasswordOnlyWhenRemembered_data();
    void signOutKeepsThePasswordOnlyWhenRemembered();
    void placeholdersReadAsPlaceholders_data();
    void placeholdersReadAsPlaceholders();

private:
    // Body of a successful answer for a factory account, with single fields replaced or added
    // through `changes`.
    QByteArray reply(const QJsonObject &changes = QJsonObject()) const;
    // Returns a window that is already shown; the caller owns it and the cases put it in a
    // QScopedPointer.
    Login *makeLogin();
    // For replies that lead to a main window: it arms no answerer, so a case that expects a dialog
    // calls loginWith() itself.
    void signIn(Login &login, const QString &user, const QString &password);

    // Made in initTestCase() as a child of the test object, which deletes it. Replies and recorded
    // requests are emptied in init(), while the port stays the same for the whole run.
    FakeMakerService *m_service = nullptr;
    // Stands in for the store of remembered passwords, so that a case can put passwords in and
    // look at what a sign-out left there.
    VomixTest::MemoryPasswordStore m_store;
};

// Sets what holds for the whole run. The upgrade name and the version set here come back joined in
// the sign-in request, whose last part signInStoresTheAccount() expects to be "vomix3.2"; changing
// either of them means changing that expected target too.
void TestLogin::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::setCommandTimeout(30000); // answered requests never come near it, however busy the machine
    // Only the address of the member is handed over. cleanupTestCase() has to take it back while
    // the test object still exists.
    LoginPasswordStore::setInstance(&m_store);
    EditionConfig::instance()->m_upgradeName = "vomix";
    EditionConfig::instance()->m_version = "3.2";
}

void TestLogin::cleanupTestCase()
{
    // m_store dies with the test object, and the instance pointer must not outlive it.
    LoginPasswordStore::setInstance(nullptr);
}

// Main windows are made without parent and delete themselves only on exit.
void TestLogin::cleanup()
{
    // A QPointer becomes null when its window is destroyed. If deleting one main window has
    // already destroyed another in the list, the later delete works on a null pointer and does
    // nothing, where a plain pointer would be deleted twice.
    QList<QPointer<MainWindow>> windows;
    // The windows are collected first and deleted in a second loop, because each deletion changes
    // the set of top-level widgets.
    const QList<QWidget *> topLevel = QApplication::topLevelWidgets();
    for (QWidget *w : topLevel) {
        if (auto *window = qobject_cast<MainWindow *>(w))
            windows << window;
    }
    for (const QPointer<MainWindow> &window : windows)
        delete window.data(); // one may take another down with it
}

// Brings the shared state back to an account-less start: no scripted replies, no recorded
// requests, no session, no last user, plain edition flags and an empty accounts table. Settings
// that are not written here, such as isOffLine, no_network or SecondServerKey, carry over into the
// next case unless the case resets them.
void TestLogin::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Has to follow clearReplies(), which would otherwise throw away the replies set here for the
    // start of a session.
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    m_store.passwords.clear();
    // The sign-in, the main program and the default endpoint are pointed at the fake service one
    // by one. Cases that need an unreachable service redirect one of these to a closed port
    // afterwards, and the next init() brings it back.
    VNetwork::getInstance("VX_Common_login")->setServerUrl(m_service->url("/VX_Common/login/"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/vomix/index.php"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/start/?r=appVomix2/index"));
    VSetting setting;
    setting.setValue(Deployment::ApiHostKey, QString("127.0.0.1:%1").arg(m_service->port()));
    // A name that resolves without any network, so a new window finds the network in order. Cases
    // that want a start without network write "nothing.invalid" instead, from the top-level domain
    // that is reserved for names that do not resolve.
    setting.setValue(Deployment::NetworkCheckHostKey, "localhost");
    // every endpoint of a started program, on the fake service
    Startup::registerEndpoints();
    // Without a session the sign-in request goes out with no cookie, which
    // signInStoresTheAccount() and notice() check. The empty telephone below means that no earlier
    // account is offered, so the user field holds just what a case types into it.
    setting.setValue("session_id", QString());
    setting.setValue("telephone", QString());
    // noticeNotShownUnderOtherSkins() turns these flags on and leaves them so; they are cleared
    // here, before the next window is made.
    EditionConfig::instance()->m_rabtown = false;
    EditionConfig::instance()->m_tarnwell = false;
    resetAccountsDatabase();
    // Takes back an override cursor that a case stopped by a failed check may have left set. With
    // none set the call does nothing.
    QGuiApplication::restoreOverrideCursor();
}

// The defaults describe a factory: type "0", id 21, uid 501 and version 5, with login_times "3" so
// that the first-login dialog stays away. Many cases compare settings with these very values, so a
// change here reaches far beyond one test.
QByteArray TestLogin::reply(const QJsonObject &changes) const
{
    QJsonObject data{
        { "id", "21" }, { "PHPSESSID", "sess-abc" }, { "uid", "501" }, { "type", "0" }, { "retuid", "9" },
        { "server_url", "http://own.server/" }, { "host", m_service->baseUrl() + "/" }, { "name", "木作工厂" },
        { "city", "杭州" }, { "address", "文一路1号" }, { "contact_phone", "0571-1" }, { "libs", "1,2" },
        { "lib_right", "r1" }, { "albums", "a1" }, { "db_host", "dbh" }, { "programe_version", "v3" },
        { "telephone", "13800000000" }, { "is_test", "0" }, { "vomix_version", "5" }, { "is_upload_nareth", "1" },
        { "edit_product_price", true }, { "brand", "甲,,乙" }, { "background_version", "bv7" },
        { "client_count", "4" }, { "moduleforbid", QJsonArray{ QJsonObject{ { "mid", "3" } } } },
        { "login_times", "3" },
    };
    // Each given field replaces the default of the same name or is added when there is none. For
    // example, { "id", "" } turns the answer into a refused one, while { "type", "1" } together
    // with { "is_start", "1" } makes it that of an active dealer.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (it.value().isUndefined())
            data.remove(it.key());
        else
            data.insert(it.key(), it.value());
    }
    // The account lies under "data", and msg "yes" marks the answer as a success. The rows of
    // refusedSignIn() that carry another msg, or no JSON at all, end in a refusal.
    return QJsonDocument(QJsonObject{ { "status", "0" }, { "msg", "yes" }, { "data", data } })
            .toJson(QJsonDocument::Compact);
}

// The window is shown here because several things depend on it: the visibility checks on the form,
// the key events sent to the window, and the question about a missing network, which waits until
// the window is up.
Login *TestLogin::makeLogin()
{
    auto *login = new Login;
    login->show();
    return login;
}

// loginWith() returns before the answer is in, so the helper keeps the event loop running until a
// MainWindow exists, for ten seconds at most. On a timeout the failure is recorded, but only this
// helper returns; the code after the call still runs and has to cope with a missing window.
void TestLogin::signIn(Login &login, const QString &user, const QString &password)
{
    login.loginWith(user, password);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login.mainWindow()), 10000);
}

// The one case that follows a sign-in from the request to everything it stores. It goes in order
// of time: the form while waiting, the two windows after the answer, the request itself, then
// settings, account status, database, log and the follow-up requests.
void TestLogin::signInStoresTheAccount()
{
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply()));
    // One hour ahead of this computer and in the text form the service answers with, so the offset
    // worked out from it has to come out near 3600 seconds. An offset left at zero would not pass.
    const QString serverTime = QDateTime::currentDateTime().addSecs(3600).toString("yyyy-MM-dd hh:mm:ss");
    m_service->onCommand("get_server_time", FakeMakerService::text(serverTime.toUtf8()));
    m_service->onCommand("remember_login_record", FakeMakerService::yes());
    // Removed beforehand so that the check further down can ask for exactly one line.
    QFile::remove(LoginLogic::logFilePath());

    QScopedPointer<Login> login(makeLogin());
    login->loginWith("13800000000", "pw-online-1");
    // the form stays in sight, turned off, until the answer
    QVERIFY(login->findChild<QWidget *>("centerWidget")->isVisible());
    QVERIFY(!login->findChild<QWidget *>("btnLogin")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 10000);
    // the load's progress in its place
    QVERIFY(!login->findChild<QWidget *>("centerWidget")->isVisible());
    // the main window waits for its data while the sign-in window shows progress
    MainWindow *window = qobject_cast<MainWindow *>(login->mainWindow());
    // Made but not shown: the main window exists from here on to load its data, and
    // mainWindowDrivesTheSignInWindow() shows that sDataBaseDone is what swaps the two windows.
    QVERIFY(!window->isVisible());
    QVERIFY(!window->isHideMode());
    QCOMPARE(window->userTypeValue(), 5); // the account's version
    QVERIFY(login->isVisible());
    QVERIFY(login->progressBar()->isVisible());
    QVERIFY(login->progressLabel()->isVisible());
    QCOMPARE(login->progressBar()->value(), 0);

    // the request
    const QList<FakeMakerService::Request> sent = m_service->requests();
    // Other requests may have been sent before or after the sign-in, so the request is searched by
    // its path rather than taken by its position.
    auto loginRequest = std::find_if(sent.begin(), sent.end(), [](const FakeMakerService::Request &r) {
        return r.path.startsWith("/VX_Common/login/");
    });
    QVERIFY(loginRequest != sent.end());
    QCOMPARE(loginRequest->rawTarget, QByteArray("/VX_Common/login/login/13800000000/pw-online-1/0/vomix3.2"));
    QVERIFY(loginRequest->cookie().isEmpty());

    // the settings of the reply
    VSetting setting;
    // Several settings come from one field of the reply: uid 501 fills uid and factory_uid, id 21
    // fills id and factory_id, and the telephone also names the account's folder. In the linked
    // sign-in these pairs part, which linkedSignInTakesTheLastLinkedAccount() checks.
    const QList<QPair<QString, QVariant>> expected = {
        { "session_id", "sess-abc" }, { "id", "21" }, { "is_test", true }, { "uid", "501" },
        { "factory_uid", "501" }, { "factory_id", "21" }, { "user_type", "0" }, { "url", "http://own.server/" },
        { "nickname", "木作工厂" }, { "city", "杭州" }, { "address", "文一路1号" }, { "folder_name", "13800000000" },
        { "telephone", "13800000000" }, { "contact_phone", "0571-1" }, { "is_upload_nareth", "1" },
        { "client_id", "0" }, { "import_library_list", "" }, { "libs", "1,2" }, { "brand", "甲,,乙" },
        { "lib_right", "r1" }, { "albums", "a1" }, { "db_host", "dbh" }, { "programe_version", "v3" },
        { "can_set_price", true }, { "host", m_service->baseUrl() + "/" }, { "factory_name", "木作工厂" },
        { "isHide", false }, { "nareth-authId", "" }, { "isOffLine", false }, { "vomix_version", 5 },
    };
    // Compared as text because a settings file may hand a number or a truth value back as a
    // string: true equals "true" and 5 equals "5" either way. The name of the key is the failure
    // message, since the loop's line alone would not tell which one differs.
    for (const auto &pair : expected)
        QVERIFY2(setting.value(pair.first).toString() == pair.second.toString(), qPrintable(pair.first));
    QCOMPARE(setting.value("modulForbid").toList().value(0).toMap().value("mid").toString(), QString("3"));

    // no password in clear anywhere
    QCOMPARE(setting.value("password").toString(), QString());
    // Three different keys are looked at, so that the password shows up under none of them. For
    // the running session it is kept in AccountStatus, which the next check reads.
    QCOMPARE(setting.value("LoginPassword").toString(), QString());
    QCOMPARE(setting.value("pwd").toString(), QString());
    QCOMPARE(AccountStatus::instance()->userPassword(), QString("pw-online-1"));

    // the account status
    AccountStatus *status = AccountStatus::instance();
    QCOMPARE(status->userId(), QString("501"));
    QCOMPARE(status->userType(), 0);
    QCOMPARE(status->retUid(), QString("9"));
    QCOMPARE(status->backgroundVersion(), QString("bv7"));
    QCOMPARE(status->factoryId(), QString("21"));
    // The reply has "甲,,乙". The empty part in the middle is kept, so the list has three entries
    // and the third brand stays at index 2.
    QCOMPARE(status->m_brands, QStringList({ "甲", "", "乙" }));
    QCOMPARE(status->userName(), QString("13800000000"));

    // the account's database and the log
    QCOMPARE(VDataBase::getInstance()->path(), Fendal::VPaths::dataDir() + "/13800000000.db3");
    const QString log = readFile(LoginLogic::logFilePath());
    // Ending and number of line breaks together pin the log to a single entry, while the part
    // before the bracket, which differs from run to run, is left out of the comparison.
    QVERIFY2(log.endsWith("] login OK\n") && log.count('\n') == 1, qPrintable(log));
    QVERIFY(!log.contains("pw-online-1"));

    // the login record and the server time
    // an hour ahead, less the seconds the sign-in took
    QTRY_VERIFY(serverTimeOffset() >= 3500 && serverTimeOffset() <= 3601);
    // Sent after the main window is made, so it has to be waited for. The count of one also
    // catches a record that is sent twice.
    QTRY_COMPARE(requestsFor(m_service, "remember_login_record").size(), 1);
    for (const FakeMakerService::Request &r : m_service->requests()) {
        if (r.command() == "remember_login_record") {
            // The path begins with the programe_version "v3" from the reply and the route is that
            // of the "activity" endpoint, which shows that the endpoints were set up again from
            // the reply before this request went out. The cookie below is the new session for the
            // same reason.
            QCOMPARE(r.rawTarget, QByteArray("/v3/?r=appVomixActivity/index&cmd=remember_login_record&type=0&uid=501"));
            QCOMPARE(r.cookie(), QByteArray("PHPSESSID=sess-abc"));
        }
        if (r.command() == "get_server_time")
            QCOMPARE(r.rawTarget, QByteArray("/v3/?r=appVomix2/index&cmd=get_server_time"));
        QVERIFY(!r.path.contains("getUser")); // a factory asks for no permissions
    }
    // The sign-in counts as under way until the main window has its data, although the service has
    // long accepted the account.
    QVERIFY(login->isSigningIn());
}

// One row for each named endpoint, with the full address expected for it. Most rows follow one
// pattern, host + version + "/?r=" + route, and differ in the route alone.
void TestLogin::signInEndpoints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    const QString b = "http://h.example/v3/?r=appVomix2/index";
    // PORT is a placeholder that the test replaces with the port of the fake service.
    const QString api = "http://127.0.0.1:PORT";
    const QList<QPair<QString, QString>> modules = {
        { "case", "appVomix2Case" }, { "designer", "appVomix2Designer" }, { "friend", "appVomix2Friend" },
        { "logistics", "appVomix2Logistics" }, { "order", "appVomixOrder" }, { "scan_order", "AppVomixScanOrder" },
        { "store", "AppVomix2Store" }, { "order_wood", "appVomixOrderWood" }, { "weixin", "appWeixinSet" },
        { "transmitter", "appVomixTransmitter" }, { "card", "appVomix2Card" }, { "share", "appVomix2Share" },
        { "price", "appVomix2Price" }, { "client", "appVomix2Client" }, { "comment", "appVomix2Comment" },
        { "album", "appVomix2Album" }, { "activity", "appVomixActivity" }, { "tv", "appVomix2TV" },
        { "label", "appVomix2Label" }, { "library", "AppVomixLibrary" }, { "news", "AppVomix2News" },
        { "setting", "AppVomix2Setting" }, { "nareth", "AppVomix2Nareth" }, { "data", "AppVomix2Data" },
        { "product", "AppVomix2Product" }, { "room", "AppVomix2Room" }, { "music", "AppVomix2Cloud" },
        { "consumerorder", "AppVomix2ConsumerOrder" },
    };
    QTest::newRow("defalut") << "defalut" << b;
    for (const auto &module : modules)
        QTest::newRow(qPrintable(module.first)) << module.first << QString(b).replace("appVomix2", module.second);
    // From here on the addresses leave the route pattern, and they differ in where the host comes
    // from: cloud, forum, Pelmo and newOrder take it from ApiHostKey, uploadPro from
    // SecondServerKey, and user from the host passed to setupNetworkInstances().
    QTest::newRow("cloud") << "cloud" << api + "/DO_DO_Dazi/1.0.1/shareCase/";
    QTest::newRow("forum") << "forum" << api + "/DO_DO_Dazi/1.0.1/shareCommunication/";
    QTest::newRow("uploadPro") << "uploadPro" << "http://192.0.2.99/DO_DO_Dazi/index.php/ywq/admin/";
    QTest::newRow("Pelmo") << "Pelmo" << api + "/ZU_Virara_Dedi/1.0.1/brandInterface/";
    QTest::newRow("user") << "user" << "http://h.example/DO_DO_Dazi/1.0.1/user/";
    QTest::newRow("newOrder") << "newOrder" << api + "/DO_DO_Dazi/1.0.1/order/";
}

void TestLogin::signInEndpoints()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    VSetting setting;
    // Version and second server are written before setupNetworkInstances() runs, since the
    // addresses are put together during that call. A setting changed later would not show in the
    // addresses compared here.
    setting.setValue("programe_version", "v3");
    setting.setValue(Deployment::SecondServerKey, "192.0.2.99");
    AccountStatus::instance()->m_userType = 0;
    QScopedPointer<Login> login(makeLogin());
    login->setupNetworkInstances("http://h.example/");
    QCOMPARE(VNetwork::getInstance(name)->getServerUrl(),
             url.replace("PORT", QString::number(m_service->port())));
    // init() does not touch this key, so it is taken away again to keep the address out of the
    // following cases.
    setting.remove(Deployment::SecondServerKey);
}

void TestLogin::endpointEdgeCases()
{
    VSetting setting;
    AccountStatus::instance()->m_userType = 0;
    QScopedPointer<Login> login(makeLogin());

    // With host and version both empty, only the fixed part of the address is left: "" + "" +
    // "/?r=appVomix2/index". The user endpoint adds no slash of its own, so it begins directly
    // with DO_DO_Dazi, whereas newOrder still has the host from the settings in front.
    setting.setValue("programe_version", QString());
    login->setupNetworkInstances(QString());
    QCOMPARE(VNetwork::getInstance("defalut")->getServerUrl(), QString("/?r=appVomix2/index"));
    QCOMPARE(VNetwork::getInstance("user")->getServerUrl(), QString("DO_DO_Dazi/1.0.1/user/"));
    QVERIFY(VNetwork::getInstance("newOrder")->getServerUrl().endsWith("/DO_DO_Dazi/1.0.1/order/"));

    // a host that itself holds the route text is rewritten too
    setting.setValue("programe_version", "v1");
    login->setupNetworkInstances("http://appVomix2.example/");
    QCOMPARE(VNetwork::getInstance("tv")->getServerUrl(), QString("http://appVomix2TV.example/v1/?r=appVomix2TV/index"));
    QCOMPARE(m_service->requestCount(), 0); // a factory account asks for nothing
}

// A dealer (type 1) differs from a factory in two ways checked here: its own id and that of its
// factory are kept apart, and its permissions are fetched with a second request.
void TestLogin::dealerAsksForItsPermissions()
{
    // is_start has to be "1": with "0" the same account is refused as disabled, which is a row of
    // refusedSignIn().
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{
            { "type", "1" }, { "is_start", "1" }, { "factory_id", "88" } })));
    m_service->onPath("/DO_DO_Dazi/1.0.1/user/getUser", FakeMakerService::json(
            R"({"status":"1","msg":"yes","data":{"id":"5","client_id":"21","user_id":"501","group_id":"2",)"
            R"("group_name":"销售","role":"1","allowed_module_id":"1,8","permission_id":"2,3"}})"));
    QScopedPointer<Login> login(makeLogin());
    signIn(*login, "13800000000", "pw-dealer");

    AccountStatus *status = AccountStatus::instance();
    // The status holds the factory's id 88 from factory_id and the dealer's own id 21 as client
    // id. The setting named factory_id holds 21 all the same, so the two sources must not be
    // swapped for one another.
    QCOMPARE(status->factoryId(), QString("88"));
    QCOMPARE(status->clientId(), QString("21"));
    QCOMPARE(VSetting().value("factory_id").toString(), QString("21")); // the dealer's own id
    QCOMPARE(VSetting().value("client_id").toString(), QString("21")); // what its hidden cases are read by
    // Without the flag a run in which no such request was sent would pass, because the checks
    // inside the loop would simply not be reached.
    bool asked = false;
    for (const FakeMakerService::Request &r : m_service->requests()) {
        if (r.path == "/DO_DO_Dazi/1.0.1/user/getUser") {
            asked = true;
            QCOMPARE(r.queryValue("clientId"), QString("21"));
            QCOMPARE(r.cookie(), QByteArray("PHPSESSID=sess-abc"));
        }
    }
    QVERIFY(asked);
    // The answer grants permission_id "2,3": product editing is allowed by it, and
    // hasPermission1() stays false.
    QVERIFY(status->productEditPermission());
    QVERIFY(!status->hasPermission1());
}

// Each row names a kind of answer, the message the user reads and the line in the log. "login OK"
// stands in the log for refusals too, as long as the service answered without an HTTP error.
void TestLogin::refusedSignIn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("log");
    // The service answers with HTTP status 500, while the log shows 401. That number is Qt's own
    // error code for it, QNetworkReply::InternalServerError, and not the HTTP status
    // "Unauthorized".
    QTest::newRow("server error") << "500" << "网络错误！" << "error code: 401";
    // The msg of the service is added to the fixed text, here "用户不存在". An answer that is not JSON
    // has no msg, so that row expects the fixed text alone.
    QTest::newRow("msg no") << "msg" << "网络错误！用户不存在" << "login OK";
    QTest::newRow("status yes, msg no") << "status" << "网络错误！no" << "login OK";
    QTest::newRow("no JSON") << "html" << "网络错误！" << "login OK";
    QTest::newRow("empty id") << "id" << "用户名或者密码错误！" << "login OK";
    QTest::newRow("disabled dealer") << "disabled" << "您的账号已出现了问题\n请尽快联系厂家" << "login OK";
}

// The reply for the row is set first, then three traces are laid: a cache folder, an empty log and
// a known session. After the refusal they tell how far the reply was followed before it was turned
// down.
void TestLogin::refusedSignIn()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, log);

    if (kind == "500")
        m_service->onPath("/VX_Common/login/", FakeMakerService::text("server down", 500));
    else if (kind == "msg")
        m_service->onPath("/VX_Common/login/", FakeMakerService::json(R"({"status":"0","msg":"用户不存在"})"));
    else if (kind == "status")
        m_service->onPath("/VX_Common/login/", FakeMakerService::json(R"({"status":"yes","msg":"no"})"));
    else if (kind == "html")
        m_service->onPath("/VX_Common/login/", FakeMakerService::text("<html>502</html>"));
    else if (kind == "id")
        m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "id", "" } })));
    else
        m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{
                { "type", "1" }, { "is_start", "0" }, { "factory_id", "88" } })));

    // Created here so that its absence at the end means something. The last check expects it gone
    // for the disabled dealer and still there for the other kinds.
    const QString cache = Fendal::VPaths::dataDir() + "/vomix/temp";
    QDir().mkpath(cache);
    QFile::remove(LoginLogic::logFilePath());
    // A marker: if "before" is still there at the end, nothing of the reply was stored.
    VSetting().setValue("session_id", "before");

    QScopedPointer<Login> login(makeLogin());
    // Has to exist before loginWith(), because it answers the message as it comes up and records
    // it as title and text joined by a bar.
    VomixTest::ConfirmAnswerer answerer;
    login->loginWith("13800000000", "pw-refused");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.questions.size(), 1, 10000);
    // The question is recorded while the message is still being dealt with. The form is given back
    // after that, so the checks on its fields wait for the end of the sign-in.
    QTRY_VERIFY(!login->isSigningIn());

    QCOMPARE(answerer.questions.first(), "提示|" + message);
    QVERIFY(!qobject_cast<MainWindow *>(login->mainWindow()));
    QVERIFY(login->findChild<QWidget *>("centerWidget")->isVisible());
    for (const char *name : { "lnUser", "lnPass", "btnLogin", "ckbPass" })
        QVERIFY2(login->findChild<QWidget *>(name)->isEnabled(), name);
    QVERIFY(login->progressBar()->isHidden());
    const QString written = readFile(LoginLogic::logFilePath());
    QVERIFY2(written.endsWith("] " + log + "\n") && written.count('\n') == 1, qPrintable(written));

    VSetting setting;
    // An empty id and a disabled dealer are noticed only after the session of the reply has been
    // stored. In the other rows the reply is given up earlier and the old session survives.
    if (kind == "id" || kind == "disabled")
        QCOMPARE(setting.value("session_id").toString(), QString("sess-abc"));
    else
        QCOMPARE(setting.value("session_id").toString(), QString("before"));
    QCOMPARE(QDir(cache).exists(), kind != "disabled");
}

// The refusal is read over the sign-in window's own picture: grabbed with
// the message shown, the window round the message is what it is without
// the message's backdrop, not dimmed to black.
void TestLogin::refusalLiesOverTheSignInWindow_data()
{
    // `choice` tells whether the dialog offers two ways on: a plain refusal has one button, while
    // an unreachable service also shows a visible btnNo.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("choice");
    QTest::newRow("wrong password") << "id" << "用户名或者密码错误！" << false;
    QTest::newRow("service's words") << "msg" << "网络错误！用户不存在" << false;
    QTest::newRow("service unreachable") << "refused" << "无法连接服务器（连接被拒绝），是否进入离线模式？" << true;
}

// Takes two pictures of the window while the message is up, one with the message and one with it
// moved away, and compares them outside the message. Any backdrop that tints the window would make
// the two differ there.
void TestLogin::refusalLiesOverTheSignInWindow()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, choice);
    if (kind == "id")
        m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "id", "" } })));
    else if (kind == "msg")
        m_service->onPath("/VX_Common/login/", FakeMakerService::json(R"({"status":"0","msg":"用户不存在"})"));
    else
        VNetwork::getInstance("VX_Common_login")
                ->setServerUrl(QString("http://127.0.0.1:%1/VX_Common/login/").arg(FakeMakerService::closedPort()));
    QScopedPointer<Login> login(makeLogin());
    // A fixed size, so that both pictures have the same measures and the message has room around
    // it to compare.
    login->setGeometry(0, 0, 1280, 720);
    QVERIFY(QTest::qWaitForWindowExposed(login.data()));

    DialogAnswerer answerer;
    QImage shown;
    QImage without;
    QRect card;
    QPoint paper;
    bool inside = false;
    QString texts;
    bool formShown = false;
    bool cancelShown = false;
    // Runs while the dialog is open, at a time when the code below loginWith() has not continued.
    // It therefore only collects into the locals captured by reference; the checks follow after
    // the dialog is gone, where a failing one can end the test function.
    answerer.answerNext([&](QWidget *dialog) {
        // A dialog of its own would be a window; one that lies in the sign-in window is a plain
        // child whose window() is the Login.
        inside = !dialog->isWindow() && dialog->window() == login.data();
        texts = DialogAnswerer::labelTexts(dialog).join('|');
        formShown = login->findChild<QWidget *>("centerWidget")->isVisible();
        cancelShown = dialog->findChild<QWidget *>("btnNo")->isVisible();
        shown = login->grab().toImage();
        // the window as it is beneath: the message moved out of its sight
        const QPoint at = dialog->pos();
        // Twice the width and height put the message fully outside the window, so the second
        // picture shows what lies beneath. It is moved back before its parts are measured, since
        // their positions are mapped from where the dialog stands.
        dialog->move(login->width() * 2, login->height() * 2);
        without = login->grab().toImage();
        dialog->move(at);
        // The visible message is the union of these three frames in the window's coordinates. The
        // dialog itself may be larger than what it shows, so its own rectangle would hide the very
        // area that is to be compared.
        for (const char *part : { "titleWidget", "mainWidget", "buttonWidget" }) {
            if (auto *frame = dialog->findChild<QWidget *>(QLatin1String(part)))
                card |= QRect(frame->mapTo(login.data(), QPoint(0, 0)), frame->size());
        }
        // A point three pixels inside the body of the message, where its white ground is expected.
        // It proves that the first picture really has the message on it.
        if (auto *frame = dialog->findChild<QWidget *>(QStringLiteral("mainWidget")))
            paper = frame->mapTo(login.data(), QPoint(3, 3));
        static_cast<QDialog *>(dialog)->done(0);
    });
    login->loginWith("13800000000", "pw-refused");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
    QTRY_VERIFY(!login->isSigningIn());

    QVERIFY2(texts.contains(message), qPrintable(texts));
    QVERIFY(inside);
    // the form the message is about lies round it; a notice has 确 定 alone
    QVERIFY(formShown);
    QCOMPARE(cancelShown, choice);
    QVERIFY(!card.isEmpty());
    // Checked before the pixels are compared, because the loop below uses the coordinates of one
    // picture for both.
    QCOMPARE(shown.size(), without.size());
    // the message itself is on the picture, and round it the window shows as it is
    QCOMPARE(shown.pixelColor(paper), QColor(Qt::white));
    // Looks at every eighth pixel in both directions, which for 1280 by 720 pixels makes 160 by
    // 90, or 14400 points. One differing point outside the message is enough to fail.
    int darkened = 0;
    for (int y = 0; y < shown.height(); y += 8) {
        for (int x = 0; x < shown.width(); x += 8) {
            if (!card.contains(x, y) && shown.pixel(x, y) != without.pixel(x, y))
                ++darkened;
        }
    }
    QCOMPARE(darkened, 0);
}

// The network was unreachable at start: its question waits for the sign-in
// window and lies inside it, the window's picture round it as it is, and
// its 确定 leads to the offline sign-in.
void TestLogin::startUpQuestionLiesInsideTheSignInWindow_data()
{
    // The question can be met by a window at rest or by one on which a sign-in was started right
    // after the show. In the second row the sign-in must neither lose the question nor ask it
    // twice.
    QTest::addColumn<bool>("signInAtOnce");
    QTest::newRow("asked once shown") << false;
    QTest::newRow("sign-in right after the show") << true;
}

// Arms two answers although one question is expected. The first takes the pictures and accepts,
// and the second only counts, so a repeated question shows in `later` and in the number of pending
// answers instead of leaving a dialog open.
void TestLogin::startUpQuestionLiesInsideTheSignInWindow()
{
    QFETCH(bool, signInAtOnce);
    addAccount("13500000000", "right-pw1", "门店一", 1, "db135");
    VSetting setting;
    // Both ways to the service are cut for the start: the check host does not resolve, and the
    // main program's endpoint leads to a port nobody listens on. The sign-in endpoint stays on the
    // fake service, so a request sent there by mistake would be seen further down.
    setting.setValue(Deployment::NetworkCheckHostKey, "nothing.invalid");
    VNetwork::getInstance("main-dolmu")
            ->setServerUrl(QString("http://127.0.0.1:%1/vomix/index.php").arg(FakeMakerService::closedPort()));

    DialogAnswerer answerer;
    QPointer<Login> shownOver;
    bool inside = false;
    QString texts;
    QImage shown;
    QImage without;
    QRect card;
    QPoint paper;
    int later = 0;
    answerer.answerNext([&](QWidget *dialog) {
        // The window is taken from the dialog, because the lambda is written before the Login
        // exists. If the question came up as a window of its own, the cast gives null and `inside`
        // stays false.
        auto *login = qobject_cast<Login *>(dialog->window());
        inside = !dialog->isWindow() && login && login->isVisible();
        texts = DialogAnswerer::labelTexts(dialog).join('|');
        // The pictures need a Login. Without this guard a question in the wrong place would crash
        // here instead of failing at the check below.
        if (inside) {
            shownOver = login;
            shown = login->grab().toImage();
            // the window as it is beneath: the question moved out of its sight
            const QPoint at = dialog->pos();
            dialog->move(login->width() * 2, login->height() * 2);
            without = login->grab().toImage();
            dialog->move(at);
            for (const char *part : { "titleWidget", "mainWidget", "buttonWidget" }) {
                if (auto *frame = dialog->findChild<QWidget *>(QLatin1String(part)))
                    card |= QRect(frame->mapTo(login, QPoint(0, 0)), frame->size());
            }
            if (auto *frame = dialog->findChild<QWidget *>(QStringLiteral("mainWidget")))
                paper = frame->mapTo(login, QPoint(3, 3));
        }
        // The result 1 means 确定, which sends the window on into the offline sign-in.
        static_cast<QDialog *>(dialog)->done(1);
    });
    // the question is asked once
    answerer.answerNext([&](QWidget *dialog) {
        ++later;
        static_cast<QDialog *>(dialog)->done(1);
    });

    // Made without makeLogin(), since the network state has to be looked at before the window is
    // shown.
    QScopedPointer<Login> login(new Login);
    // offline from the start, before the question is answered
    QVERIFY(!login->isNetworkOk());
    QCOMPARE(setting.value("no_network").toBool(), true);
    login->setGeometry(0, 0, 1280, 720);
    login->show();
    if (signInAtOnce)
        login->loginWith("13500000000", "right-pw1");
    // Two answers were armed and one is used, so one pending answer is the sign that the question
    // has been dealt with.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 1, 10000);

    QVERIFY2(texts.contains("网络故障,将进入离线模式"), qPrintable(texts));
    QVERIFY(inside);
    QCOMPARE(shownOver.data(), login.data());
    QVERIFY(!card.isEmpty());
    QCOMPARE(shown.size(), without.size());
    QCOMPARE(shown.pixelColor(paper), QColor(Qt::white));
    int darkened = 0;
    for (int y = 0; y < shown.height(); y += 8) {
        for (int x = 0; x < shown.width(); x += 8) {
            if (!card.contains(x, y) && shown.pixel(x, y) != without.pixel(x, y))
                ++darkened;
        }
    }
    QCOMPARE(darkened, 0);

    // 确定: the offline sign-in against the remembered account
    if (!signInAtOnce)
        login->loginWith("13500000000", "right-pw1");
    QTRY_VERIFY(qobject_cast<MainWindow *>(login->mainWindow()));
    QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isHideMode());
    QVERIFY(!login->isNetworkOk());
    QCOMPARE(setting.value("isOffLine").toBool(), true);
    // The library opened is the one recorded with the remembered account, "db135", not one named
    // after its telephone number.
    QCOMPARE(setting.value("folder_name").toString(), QString("db135"));
    for (const FakeMakerService::Request &r : m_service->requests())
        QVERIFY(!r.path.startsWith("/VX_Common/login/"));
    QCOMPARE(later, 0);
    // init() leaves these two alone, and a later case would otherwise start with the settings of
    // an offline session.
    setting.setValue("no_network", false);
    setting.setValue("isOffLine", false);
}

// The row gives the kind of failure, the reason the user reads for it, and whether the offer to
// work offline is taken. The refused connection appears twice to cover both answers.
void TestLogin::unreachableServiceOffersTheOfflineSignIn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("offline");
    QTest::newRow("refused, stays online") << "refused" << "连接被拒绝" << false;
    QTest::newRow("refused, goes offline") << "refused" << "连接被拒绝" << true;
    QTest::newRow("cut") << "dropped" << "连接中断" << true;
    QTest::newRow("timed out") << "hang" << "请求超时" << true;
}

// The check host resolves, the service does not answer: the sign-in says
// why and offers the offline sign-in an unreachable network gives.
void TestLogin::unreachableServiceOffersTheOfflineSignIn()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, offline);
    addAccount("13500000000", "right-pw1", "门店一", 1, "db135");
    VSetting setting;
    setting.setValue("isOffLine", false);
    // A refused connection needs an address without a listener, so the endpoint is moved to a
    // closed port. The other two kinds do reach the fake service, which then cuts the connection
    // or keeps silent.
    if (kind == "refused") {
        VNetwork::getInstance("VX_Common_login")
                ->setServerUrl(QString("http://127.0.0.1:%1/VX_Common/login/").arg(FakeMakerService::closedPort()));
    } else {
        FakeMakerService::Reply reply = FakeMakerService::text(QByteArray());
        reply.action = kind == "dropped" ? FakeMakerService::Reply::Drop : FakeMakerService::Reply::Hang;
        m_service->onPath("/VX_Common/login/", reply);
    }

    QScopedPointer<Login> login(makeLogin());
    // Separates this case from a start without network: the check host resolves, so the window
    // begins online and notices the failure only when it signs in.
    QVERIFY(login->isNetworkOk());
    VomixTest::ConfirmAnswerer answerer(offline);
    // only the silent sign-in meets the short clock: what the window asks
    // before it is waited for however slow the machine
    if (kind == "hang")
        VNetwork::setCommandTimeout(1500);
    login->loginWith("13500000000", "right-pw1");
    // The wait of 15 seconds leaves room for the time limit of 1.5 seconds that the silent service
    // runs into.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.questions.size(), 1, 15000);
    // Put back before the main window is used, so that its requests do not meet the short limit
    // and the next cases start with the usual one.
    VNetwork::setCommandTimeout(30000);
    QCOMPARE(answerer.questions.first(), "提示|无法连接服务器（" + reason + "），是否进入离线模式？");
    if (offline) {
        // the offline program, against the remembered account
        QTRY_VERIFY(qobject_cast<MainWindow *>(login->mainWindow()));
        QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isHideMode());
        // this session only: the next sign-in asks the service again
        QVERIFY(login->isNetworkOk());
        // The settings record the offline session while isNetworkOk() remains true. The former
        // serve the running program; the latter lets the next sign-in try the service first.
        QCOMPARE(setting.value("isOffLine").toBool(), true);
        QCOMPARE(setting.value("no_network").toBool(), true);
        QCOMPARE(setting.value("folder_name").toString(), QString("db135"));
    } else {
        QTRY_VERIFY(!login->isSigningIn());
        QVERIFY(!qobject_cast<MainWindow *>(login->mainWindow()));
        QVERIFY(login->findChild<QWidget *>("centerWidget")->isVisible());
        QVERIFY(login->findChild<QWidget *>("btnLogin")->isEnabled());
        QCOMPARE(setting.value("isOffLine").toBool(), false);
    }
    // One offer per attempt: neither taking it nor turning it down may bring up another question.
    QCOMPARE(answerer.questions.size(), 1);
    setting.setValue("no_network", false);
    setting.setValue("isOffLine", false);
}

// Trying another account, and being refused, leaves the kept library to
// the account it belongs to.
void TestLogin::refusedAttemptOfAnotherAccountKeepsTheLibrary()
{
    VSetting setting;
    setting.remove("signed_in_account"); // as an older version left the settings
    // The library kept on this computer belongs to this telephone number, which also begins the
    // stored library_version: "13800000000" followed by "v7". The attempt below uses a different
    // number.
    setting.setValue("telephone", "13800000000");
    setting.setValue("library_version", "13800000000v7");
    setting.setValue("libs", "1,2");
    // An empty id is refused only after the reply was read, so the case covers the refusal that
    // comes late, when parts of the reply have already been stored.
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "id", "" } })));

    QScopedPointer<Login> login(makeLogin());
    VomixTest::ConfirmAnswerer answerer;
    login->loginWith("13900000000", "pw-other");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.questions.size(), 1, 10000);
    QCOMPARE(answerer.questions.first(), QString("提示|用户名或者密码错误！"));
    QTRY_VERIFY(!login->isSigningIn());
    QCOMPARE(setting.value("library_version").toString(), QString("13800000000v7"));
    QCOMPARE(setting.value("libs").toString(), QString("1,2"));
    // the form offers the last typed account next time all the same
    QCOMPARE(setting.value("telephone").toString(), QString("13900000000"));
}

// Three ways in which the attempt before left the program offline: an offline session that was
// opened, an offline sign-in with a wrong password, and a start at which no network was found.
void TestLogin::everySignInAsksTheServiceFirst_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("after an offline session") << "offline session";
    QTest::newRow("after a refused offline sign-in") << "refused offline";
    QTest::newRow("after a start without network") << "start offline";
}

// However the last sign-in went offline, the next one asks the service and
// goes online when it answers, without a question.
void TestLogin::everySignInAsksTheServiceFirst()
{
    // The first half brings the window into the offline state named by the row, the second half
    // makes the service reachable and signs in through the same window. Using one window for both
    // shows that nothing it remembers keeps it offline.
    QFETCH(QString, before);
    addAccount("13500000000", "right-pw1", "门店一", 1, "db135");
    VSetting setting;
    const QString refused = QString("http://127.0.0.1:%1/VX_Common/login/").arg(FakeMakerService::closedPort());
    if (before == "start offline") {
        setting.setValue(Deployment::NetworkCheckHostKey, "nothing.invalid");
        VNetwork::getInstance("main-dolmu")
                ->setServerUrl(QString("http://127.0.0.1:%1/vomix/index.php").arg(FakeMakerService::closedPort()));
    } else {
        VNetwork::getInstance("VX_Common_login")->setServerUrl(refused);
    }
    VomixTest::ConfirmAnswerer answerer; // every question: 确定
    QScopedPointer<Login> login(makeLogin());
    if (before == "start offline")
        QTRY_COMPARE(answerer.questions, QStringList("提示|网络故障,将进入离线模式"));
    // The start without network has already asked one question by now and the other rows none, so
    // later counts are taken relative to this one.
    const int asked = answerer.questions.size();

    login->loginWith("13500000000", before == "refused offline" ? "wrong-pw" : "right-pw1");
    if (before == "refused offline") {
        // Two more dialogs for a wrong password: the offer to work offline, which is accepted, and
        // then the refusal by the accounts on this computer.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.questions.size(), asked + 2, 15000);
        QCOMPARE(answerer.questions.last(), QString("提示|用户名或者密码错误！"));
        QTRY_VERIFY(!login->isSigningIn());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 15000);
        QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isHideMode());
        QCOMPARE(setting.value("isOffLine").toBool(), true);
        // 退出
        emit login->mainWindow()->sShowLogin();
        QVERIFY(login->isVisible());
        // After the signal has brought the sign-in window back, the main window is deleted by
        // hand, so that the wait in signIn() cannot be satisfied by the old one.
        delete login->mainWindow();
    }
    QVERIFY(requestsFor(m_service, "/VX_Common/login/").isEmpty());

    // the service is back
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/vomix/index.php"));
    VNetwork::getInstance("VX_Common_login")->setServerUrl(m_service->url("/VX_Common/login/"));
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply()));
    m_service->onCommand("remember_login_record", FakeMakerService::yes());
    // From here no question may be added; the count is compared again after the online sign-in.
    const int questions = answerer.questions.size();
    signIn(*login, "13800000000", "pw-back");
    QCOMPARE(requestsFor(m_service, "/VX_Common/login/").size(), 1);
    QVERIFY(!qobject_cast<MainWindow *>(login->mainWindow())->isHideMode());
    QCOMPARE(setting.value("isOffLine").toBool(), false);
    // A successful online sign-in has to take back both marks of the offline session, or the
    // program would go on treating the service as unreachable.
    QCOMPARE(setting.value("no_network").toBool(), false);
    QCOMPARE(setting.value("session_id").toString(), QString("sess-abc"));
    QCOMPARE(answerer.questions.size(), questions);
    setting.setValue(Deployment::NetworkCheckHostKey, "localhost");
}

void TestLogin::formStaysInSightWhileSigningIn_data()
{
    // The wait ends in one of two ways: with an answer that signs the account in, or with a cut
    // connection that leads to the offer to work offline.
    QTest::addColumn<bool>("answered");
    QTest::newRow("answered") << true;
    QTest::newRow("offered offline") << false;
}

// While the request is out the form stays, turned off and marked as
// signing in, until the answer or the offer to work offline; a press
// meanwhile sends nothing.
void TestLogin::formStaysInSightWhileSigningIn()
{
    QFETCH(bool, answered);
    m_service->onCommand("remember_login_record", FakeMakerService::yes());
    // A held reply keeps the request open until the test releases it. That gives a stretch of time
    // in which the waiting form can be examined without racing against the answer.
    FakeMakerService::Reply held = FakeMakerService::json(reply());
    held.held = true;
    if (answered) {
        m_service->onPath("/VX_Common/login/", held);
    } else {
        FakeMakerService::Reply dropped = FakeMakerService::text(QByteArray());
        dropped.action = FakeMakerService::Reply::Drop;
        m_service->onPath("/VX_Common/login/", dropped);
    }

    QScopedPointer<Login> login(makeLogin());
    auto *form = login->findChild<QWidget *>("centerWidget");
    auto *button = login->findChild<Button *>("btnLogin");
    DialogAnswerer answerer;
    bool formShownAtTheOffer = false;
    QString offerButtonText;
    // Meant for the row that is offered the offline sign-in; it notes how the form looks while the
    // offer is up. When the service answers, no dialog may appear, and the row then expects this
    // answer to be still pending.
    answerer.answerNext([&](QWidget *dialog) {
        formShownAtTheOffer = form->isVisible() && login->findChild<QWidget *>("lnUser")->isVisible();
        offerButtonText = button->text();
        static_cast<QDialog *>(dialog)->reject(); // 取消
    });
    login->loginWith("13800000000", "pw-held");
    if (answered) {
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(form->isVisible());
        QVERIFY(login->findChild<QWidget *>("lnUser")->isVisible());
        QVERIFY(!login->findChild<QWidget *>("lnUser")->isEnabled());
        QVERIFY(!login->findChild<QWidget *>("lnPass")->isEnabled());
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->text(), QString("正在登录..."));
        QVERIFY(login->isSigningIn());
        // a second press and a Return send nothing
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(login.data(), Qt::Key_Return);
        // A request through another endpoint, waited for until it is answered. A second sign-in
        // request sent by the click or by Return would have had time to arrive by then, so the
        // count of one below means something.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("defalut")));
        QCOMPARE(requestsFor(m_service, "/VX_Common/login/").size(), 1);
        QVERIFY(m_service->releaseAt(0));
        // With the held reply let go, the sign-in continues as usual, and the same request that
        // was counted before leads to the main window.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 10000);
        // the load's progress takes the form's place
        QVERIFY(form->isHidden());
        QVERIFY(login->progressBar()->isVisible());
        QCOMPARE(answerer.pending(), 1);
        QCOMPARE(requestsFor(m_service, "/VX_Common/login/").size(), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
        QVERIFY(formShownAtTheOffer);
        QCOMPARE(offerButtonText, QString("正在登录..."));
        QTRY_VERIFY(!login->isSigningIn());
        QVERIFY(form->isVisible());
        QVERIFY(button->isEnabled());
        // The text of the button has to come back along with its being enabled; after a sign-in
        // that was not carried on, the form must look as before.
        QCOMPARE(button->text(), QString("登  录"));
    }
}

void TestLogin::offlineDealerAfterAnotherIsItself_data()
{
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QList<int>>("cases");
    // With client id 32 the second dealer gets its own price of 1800 and sees the public case 901
    // and its own 903. Without any id it falls back to the list price of 2100 and to the public
    // case alone. A price of 1500 or case 902 would be the first dealer's.
    QTest::newRow("its record has its ids") << "32" << "1800" << QList<int>{ 901, 903 };
    // as an older version wrote it: nothing of the other dealer instead
    QTest::newRow("its record has none") << "" << "2100" << QList<int>{ 901 };
}

// A dealer signs in online, signs out; another dealer of the same library
// signs in offline on this computer: it is priced and shown cases as itself.
void TestLogin::offlineDealerAfterAnotherIsItself()
{
    QFETCH(QString, clientId);
    QFETCH(QString, price);
    QFETCH(QList<int>, cases);
    {
        // Saved directly instead of through addAccount(), because the ids and the brand matter
        // here. With an empty clientId the ids and the brand stay empty together, as in a record
        // that was written without them.
        AccountsDataBase::User second;
        second.phone = "13600000002";
        second.password = "pw-second";
        second.name = "门店二";
        second.userType = 1;
        second.dbName = "db136";
        second.factoryUid = 41;
        second.labelDisplay = 1;
        second.accountId = clientId;
        second.clientId = clientId;
        second.factoryId = clientId;
        second.userId = clientId.isEmpty() ? QString() : "532";
        second.brand = clientId.isEmpty() ? QString() : "乙品牌";
        QVERIFY(AccountsDataBase::saveUser(VDataBase::getInstance()->getUserDataBase(), second));
    }
    // Both dealers share this library, so it is filled before either signs in. LocalSchema::run()
    // comes first, since the statements below empty and fill tables that a new database would not
    // have.
    VDataBase::getInstance()->setName("db136");
    QSqlDatabase library = VDataBase::getInstance()->getDataBase();
    LocalSchema::run(library);
    QSqlQuery q(library);
    for (const char *statement : {
                 "DELETE FROM product", "DELETE FROM client_product_price", "DELETE FROM cases",
                 "DELETE FROM new_case_catelog",
                 "INSERT INTO product(id, name, note, price, base_price, unit) VALUES(107, '复合门', '', 2100, '0', 1)",
                 "INSERT INTO client_product_price(id, client_id, pid, price) VALUES(1, 31, 107, '1500'), "
                 "(2, 32, 107, '1800')",
                 "INSERT INTO new_case_catelog (id, fId, priority, name, lId, clientName, clientId, area, createTime) "
                 "VALUES (5, 0, 0, '门店', 0, 'maker', 0, '杭州', '2026-03-04 10:11:12')",
                 // a case for all, one kept for each dealer
                 "INSERT INTO cases (id, cid, pid, hide, clientId, name, fid, thumb_url, file_url) VALUES "
                 "(901, 0, 0, 0, 0, '公开', 5, 't901', 'f901'), (902, 0, 0, 1, 31, '门店一的', 5, 't902', 'f902'), "
                 "(903, 0, 0, 1, 32, '门店二的', 5, 't903', 'f903')" })
        QVERIFY2(q.exec(QLatin1String(statement)), statement);

    // the first dealer, online
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{
            { "type", "1" }, { "id", "31" }, { "uid", "531" }, { "telephone", "13500000001" },
            { "name", "门店一" }, { "is_start", "1" } })));
    m_service->onCommand("remember_login_record", FakeMakerService::yes());
    QScopedPointer<Login> login(makeLogin());
    // The first dealer has to come in online, so that its ids, brand, address and session are
    // really written to the settings before the second one arrives.
    signIn(*login, "13500000001", "pw-first");
    VSetting setting;
    QCOMPARE(setting.value("client_id").toString(), QString("31"));
    emit login->mainWindow()->sShowLogin(); // 退出
    delete login->mainWindow();

    // the second, offline: the service refuses, 确定 to the offer
    VNetwork::getInstance("VX_Common_login")
            ->setServerUrl(QString("http://127.0.0.1:%1/VX_Common/login/").arg(FakeMakerService::closedPort()));
    VomixTest::ConfirmAnswerer answerer;
    login->loginWith("13600000002", "pw-second");
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 15000);
    // The single question is the offer to work offline. A second one would mean that the second
    // dealer's password was refused.
    QCOMPARE(answerer.questions.size(), 1);
    QCOMPARE(setting.value("isOffLine").toBool(), true);
    // Equal to the second dealer's id, and empty when its record has none. The value 31 here would
    // show that the first dealer's id was carried along.
    QCOMPARE(setting.value("client_id").toString(), clientId);
    QCOMPARE(setting.value("id").toString(), clientId);
    QCOMPARE(setting.value("nickname").toString(), QString("门店二"));
    QCOMPARE(setting.value("brand").toString(), clientId.isEmpty() ? QString() : QString("乙品牌"));
    // nothing of the first dealer's is left to go on with
    for (const char *key : { "uid", "brand", "city", "address", "session_id", "host", "factory_name" })
        QVERIFY2(!setting.value(QLatin1String(key)).toString().contains(QRegularExpression("531|甲|杭州|文一路|sess|127")),
                 key);
    QCOMPARE(AccountStatus::instance()->clientId(), clientId);

    // its price
    const QVariantMap line{ { "product_ID", "107" }, { "price", "2100" }, { "bomInfo", QVariantList() } };
    // The line comes in at the list price of 2100 and signedIn() replaces it where the signed-in
    // dealer has a price of its own, so 1800 is reached only through client 32.
    QCOMPARE(ProductLinePrices::signedIn().priced(line).value("price").toString(), price);
    // its cases
    QList<int> shown;
    const QVariantMap tree = CaseLocalStore(VDataBase::getInstance()->getDataBase())
                                     .caseDetailByFid(5, CaseLocalStore::currentViewer());
    for (const QVariant &image : tree.value("image").toList())
        shown << image.toMap().value("id").toInt();
    // Sorted because only the set of cases matters, not the order in which the store returns them.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, cases);
    setting.setValue("no_network", false);
    setting.setValue("isOffLine", false);
}

// The message comes up inside loginWith() itself, so the answer is armed before the call and
// everything can be checked right after it, without waiting.
void TestLogin::emptyPasswordIsRefusedAtOnce()
{
    QScopedPointer<Login> login(makeLogin());
    DialogAnswerer answerer;
    answerer.acceptNext();
    login->loginWith("13800000000", QString());
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().title, QString("错误"));
    QVERIFY(answerer.lastSeen().texts.contains("请输入密码!"));
    QVERIFY(!login->isSigningIn());
    QVERIFY(login->findChild<QWidget *>("lnUser")->isEnabled());
    // Gives a request sent by mistake the chance to arrive before the list is found empty. It goes
    // through the same endpoint the sign-in uses.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("VX_Common_login")));
    QVERIFY(requestsFor(m_service, "/VX_Common/login/").isEmpty());
}

// Another account's first sign-in asks for a new password over the sign-in
// window: the window behind keeps its brand's title as it showed it, while
// the question shows and after it, since no account came in.
void TestLogin::firstSignInOfAnotherAccountKeepsTheWindowAsItWas()
{
    // login_times "0" is what brings up the dialog for a new password; the usual reply says "3".
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "login_times", "0" } })));
    VSetting setting;
    // A number other than the one signing in, so the attempt counts as a change of account, the
    // case in which the stored brand is reset.
    setting.setValue("telephone", "13700000000");
    setting.setValue("loginLogo", QStringLiteral("样品工厂"));
    QScopedPointer<Login> login(makeLogin());
    auto *logo = login->findChild<QLabel *>("logo");
    QCOMPARE(logo->text(), QStringLiteral("样品工厂"));

    QString behind;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        // The placeholder text keeps a hidden label apart from one with a changed or empty text
        // when the comparison fails.
        behind = logo->isVisible() ? logo->text() : QStringLiteral("<hidden>");
        // Cancelling means that no account comes in, so the window must neither open a main window
        // nor take over the new account's look.
        QTest::mouseClick(dialog->findChild<QWidget *>("cancel"), Qt::LeftButton);
    });
    login->loginWith("13800000000", "initial-pw");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 10000);
    QCOMPARE(answerer.seen().first().className, QString("FirstLoginPsswrdModifyDlg"));
    QCOMPARE(behind, QStringLiteral("样品工厂"));
    QTRY_VERIFY(!login->isSigningIn());
    QCOMPARE(logo->text(), QStringLiteral("样品工厂"));
    QVERIFY(!qobject_cast<MainWindow *>(login->mainWindow()));
}

// Over the sign-in window the keys go round the first-login dialog's own
// fields: typed, Tab, typed fills the new password, then its confirmation.
void TestLogin::firstLoginTabGoesToTheConfirmation()
{
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "login_times", "0" } })));
    QScopedPointer<Login> login(makeLogin());
    login->activateWindow();
    // Focus and key events depend on an active window, so the case does not start before the
    // window has become active.
    QVERIFY(QTest::qWaitForWindowActive(login.data()));
    QStringList stops;
    QString typed[2];
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        // Tab is sent to the native window instead of to a widget, so it takes the way of a real
        // key press through Qt's focus handling. Sent to a field directly, it could hide that
        // something else holds the focus.
        QWindow *keys = dialog->window()->windowHandle();
        QWidget *focus = QApplication::focusWidget();
        stops << (focus ? focus->objectName() : QStringLiteral("nothing"));
        QTest::keyClicks(focus, QStringLiteral("abc123"));
        QTest::keyClick(keys, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        stops << (focus ? focus->objectName() : QStringLiteral("nothing"));
        // When Tab leads nowhere there is no widget to type into. The name "nothing" has been
        // noted by then, and the comparison of the stops reports it.
        if (focus)
            QTest::keyClicks(focus, QStringLiteral("xyz789"));
        typed[0] = dialog->findChild<QLineEdit *>("newPsswrdLinEdit")->text();
        typed[1] = dialog->findChild<QLineEdit *>("psswrdConfirmLineEdit")->text();
        QTest::mouseClick(dialog->findChild<QWidget *>("cancel"), Qt::LeftButton);
    });
    login->loginWith("13800000000", "initial-pw");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
    QCOMPARE(stops, (QStringList{ "newPsswrdLinEdit", "psswrdConfirmLineEdit" }));
    QCOMPARE(typed[0], QString("abc123"));
    QCOMPARE(typed[1], QString("xyz789"));
}

// The sign-in window did not hold the keys when the first-login dialog
// came up over it: the dialog asks for them, and keys sent to the window
// type, erase and move on in its own fields.
void TestLogin::firstLoginTakesTheKeysFromAnotherWindow()
{
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "login_times", "0" } })));
    QScopedPointer<Login> login(makeLogin());
    // A second window that takes the keys away before the sign-in starts. The two checks after it
    // make sure that the sign-in window really is inactive, since otherwise the case would prove
    // nothing.
    QWidget elsewhere;
    elsewhere.setWindowTitle("elsewhere");
    elsewhere.setGeometry(10, 10, 100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QVERIFY(!login->isActiveWindow());

    bool active = false;
    QString firstFocus;
    QString typed[2];
    QString afterTab;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *dialog) {
        // Waits inside the answer because the dialog asks for the keys and the window system
        // grants them some time later. The result is checked outside, after the dialog is closed.
        active = QTest::qWaitFor([&] { return dialog->window()->isActiveWindow(); }, 10000);
        QWidget *focus = QApplication::focusWidget();
        firstFocus = focus ? focus->objectName() : QStringLiteral("nothing");
        QWindow *keys = dialog->window()->windowHandle();
        // Typed into the window, not into a field. "wz1234" followed by Backspace has to leave
        // "wz123", which shows that both letters and editing keys reach the first field; after Tab
        // "ab9" lands in the second.
        for (const char c : QByteArray("wz1234"))
            QTest::keyClick(keys, c);
        QTest::keyClick(keys, Qt::Key_Backspace);
        QTest::keyClick(keys, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        afterTab = focus ? focus->objectName() : QStringLiteral("nothing");
        for (const char c : QByteArray("ab9"))
            QTest::keyClick(keys, c);
        typed[0] = dialog->findChild<QLineEdit *>("newPsswrdLinEdit")->text();
        typed[1] = dialog->findChild<QLineEdit *>("psswrdConfirmLineEdit")->text();
        QTest::mouseClick(dialog->findChild<QWidget *>("cancel"), Qt::LeftButton);
    });
    login->loginWith("13800000000", "initial-pw");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
    QVERIFY(active);
    QCOMPARE(firstFocus, QString("newPsswrdLinEdit"));
    QCOMPARE(typed[0], QString("wz123"));
    QCOMPARE(afterTab, QString("psswrdConfirmLineEdit"));
    QCOMPARE(typed[1], QString("ab9"));
}

void TestLogin::firstLoginAsksForANewPassword_data()
{
    // The text the service answers and the notice that must follow from it. Only "yes" means that
    // the password was changed; any other text, here "原密码错误", is passed on to the user as it
    // stands.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("said"); // the notice after the dialog
    QTest::newRow("changed") << QByteArray("yes") << QString("密码已修改，请用新密码登录");
    QTest::newRow("refused by the service") << QByteArray("原密码错误") << QString("原密码错误");
}

// Fills in the dialog, lets it send the new password and checks that the window then waits for a
// new sign-in. The first login does not lead on into the program, whatever the service said about
// the password.
void TestLogin::firstLoginAsksForANewPassword()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, said);
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "login_times", "0" } })));
    m_service->onRoute("user/ModifyPassword", FakeMakerService::text(answer));

    QScopedPointer<Login> login(makeLogin());
    DialogAnswerer answerer;
    // Both fields get the same text, so the dialog has no reason to turn the entry down and the
    // request is sent.
    answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("newPsswrdLinEdit")->setText("newPass1");
        dialog->findChild<QLineEdit *>("psswrdConfirmLineEdit")->setText("newPass1");
        QTest::mouseClick(dialog->findChild<QWidget *>("ok"), Qt::LeftButton);
    });
    answerer.acceptNext(); // what became of the new password
    login->loginWith("13800000000", "initial-pw");
    QTRY_COMPARE_WITH_TIMEOUT(requestsFor(m_service, "user/ModifyPassword").size(), 1, 10000);
    QCOMPARE(answerer.seen().first().className, QString("FirstLoginPsswrdModifyDlg"));
    // it says what it asks for, not the program's name
    QCOMPARE(answerer.seen().first().title, QString("修改密码"));
    for (const FakeMakerService::Request &r : m_service->requests()) {
        if (r.route() == "user/ModifyPassword") {
            QCOMPARE(r.rawTarget, QByteArray("/vomix/index.php?r=user/ModifyPassword&uid=501&new_p=newPass1"));
            // The session comes from the reply to the sign-in that is being interrupted, so it
            // must have been stored before the dialog was opened.
            QCOMPARE(r.cookie(), QByteArray("PHPSESSID=sess-abc"));
        }
    }
    // a new password taken is said too, never a silent empty form
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 2, 10000);
    QVERIFY2(answerer.lastSeen().texts.contains(said), qPrintable(answerer.lastSeen().texts.join('|')));
    QVERIFY(!login->isSigningIn());
    QVERIFY(!qobject_cast<MainWindow *>(login->mainWindow()));
    // the account stays; the keys wait in the emptied password field
    QCOMPARE(login->findChild<QLineEdit *>("lnUser")->text(), QString("13800000000"));
    auto *password = login->findChild<QLineEdit *>("lnPass");
    // The old password is of no use after the change, so the field has to be empty and ready for
    // the new one.
    QCOMPARE(password->text(), QString());
    QVERIFY(password->isEnabled());
    if (answer == "yes")
        QCOMPARE(login->focusWidget(), password);
    // the new session and the account's settings stay for the next attempt
    QCOMPARE(VSetting().value("session_id").toString(), QString("sess-abc"));
    QCOMPARE(VSetting().value("nickname").toString(), QString("木作工厂"));
}

void TestLogin::linkedSignInTakesTheLastLinkedAccount()
{
    // Two linked accounts that differ in every field, so each setting checked below shows which of
    // them it was taken from. The second must win throughout; its host is the fake service,
    // because requests go there after the sign-in.
    const QJsonArray friends = {
        QJsonObject{ { "server_url", "http://f1/" }, { "phone", "13911111111" }, { "name", "一厂" },
                     { "version", "6" }, { "uid", "601" }, { "id", "61" }, { "host", "http://f1.example/" },
                     { "db_host", "db1" }, { "programe_version", "p1" } },
        QJsonObject{ { "server_url", "http://f2/" }, { "phone", "13922222222" }, { "name", "二厂" },
                     { "version", "7" }, { "uid", "602" }, { "id", "62" }, { "host", m_service->baseUrl() + "/" },
                     { "db_host", "db2" }, { "programe_version", "p2" } },
    };
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{
            { "server_url", "" }, { "friends", friends } })));
    QScopedPointer<Login> login(makeLogin());
    login->loginWith("13800000000", "pw-linked");
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 10000);
    // a linked sign-in opens the main window at once and leaves
    QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isHideMode());
    QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isVisible());
    // The 7 is the version of the second linked account; the account's own vomix_version in the
    // reply is 5.
    QCOMPARE(qobject_cast<MainWindow *>(login->mainWindow())->userTypeValue(), 7);
    QVERIFY(!login->isVisible());
    QVERIFY(login->progressBar()->isHidden());

    VSetting setting;
    // Folder, factory and server data come from the linked account, while the client id 21 and the
    // telephone further down remain those of the account that signed in. Mixing up the two groups
    // would open the wrong library.
    QCOMPARE(setting.value("folder_name").toString(), QString("13922222222"));
    QCOMPARE(setting.value("client_id").toString(), QString("21"));
    QCOMPARE(setting.value("factory_uid").toString(), QString("602"));
    QCOMPARE(setting.value("factory_id").toString(), QString("62"));
    QCOMPARE(setting.value("factory_name").toString(), QString("二厂"));
    QCOMPARE(setting.value("db_host").toString(), QString("db2"));
    QCOMPARE(setting.value("programe_version").toString(), QString("p2"));
    // Set although the service answered: a linked sign-in runs the main window in the same mode as
    // an offline one.
    QCOMPARE(setting.value("isOffLine").toBool(), true);
    QCOMPARE(setting.value("isHide").toBool(), true);
    QCOMPARE(setting.value("telephone").toString(), QString("13800000000"));
    QCOMPARE(VDataBase::getInstance()->path(), Fendal::VPaths::dataDir() + "/13922222222.db3");
    QCOMPARE(VNetwork::getInstance("defalut")->getServerUrl(), m_service->baseUrl() + "/p2/?r=appVomix2/index");
}

void TestLogin::replyWithoutSigningInOpensNothing()
{
    m_service->onCommand("remember_login_record", FakeMakerService::yes());
    QScopedPointer<Login> login(makeLogin());
    // parseLogin() is called directly, so no sign-in is under way. The account is stored, its
    // database chosen and the login recorded as usual, but no main window may come from it.
    login->parseLogin(QString::fromUtf8(reply()));
    QCOMPARE(VSetting().value("session_id").toString(), QString("sess-abc"));
    QCOMPARE(VDataBase::getInstance()->path(), Fendal::VPaths::dataDir() + "/13800000000.db3");
    QTRY_COMPARE(requestsFor(m_service, "remember_login_record").size(), 1);
    QVERIFY(!qobject_cast<MainWindow *>(login->mainWindow()));
    // Looked at only after the login record has arrived, so that the follow-up requests of the
    // reply have had time to reach the service.
    QVERIFY(requestsFor(m_service, "get_server_time").isEmpty());
}

void TestLogin::anotherUserResetsThePictures()
{
    // Settings as another account left them, each with a value that differs from the one expected
    // after the reset. The state, for example, has to go from 4 to 2.
    VSetting setting;
    setting.setValue("telephone", "13700000000");
    setting.setValue("loginLogo", "旧商标");
    setting.setValue("loginLogoFileUrl", "old.png");
    setting.setValue("loginState", 4);
    setting.setValue("logoInfo", "[]");
    // the request is held until the test has looked at the settings
    FakeMakerService::Reply held = FakeMakerService::json(reply());
    held.held = true;
    m_service->onPath("/VX_Common/login/", held);

    QScopedPointer<Login> login(makeLogin());
    login->loginWith("13800000000", "pw-other");
    // The stored brand is reset inside loginWith(), before the service has answered; the held
    // reply makes sure that this is the moment the checks see.
    QCOMPARE(setting.value("loginLogo").toString(), QString());
    QCOMPARE(setting.value("loginLogoFileUrl").toString(), QString());
    QCOMPARE(setting.value("loginState").toInt(), 2);
    QCOMPARE(setting.value("logoInfo").toString(), QString());
    // the window shows the old brand until the other account is in
    auto *logo = login->findChild<QLabel *>("logo");
    QCOMPARE(logo->text(), QStringLiteral("旧商标"));
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAt(0));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 10000);
    // The label follows the settings only once the other account is in, after the held reply has
    // been released.
    QVERIFY(logo->text().isEmpty());
}

void TestLogin::offlineSignIn_data()
{
    // One accepted pair and five refused ones. Two accounts are remembered, so the row with the
    // other account's password shows that the password is compared with that of the typed user,
    // not with any in the table.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << "13500000000" << "right-pw1" << true;
    QTest::newRow("wrong password") << "13500000000" << "wrong-pw1" << false;
    // Quotes in the fields have to be treated as plain text. Were they pasted into an SQL
    // condition, the part '1'='1' would be true for each row of the table.
    QTest::newRow("quote injection in the password") << "13500000000" << "' or '1'='1" << false;
    QTest::newRow("quote injection in the user") << "x' or '1'='1' --" << "anything" << false;
    QTest::newRow("another account's password") << "13500000000" << "other-pw2" << false;
    QTest::newRow("unknown user") << "13000000000" << "right-pw1" << false;
}

void TestLogin::offlineSignIn()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    addAccount("13500000000", "right-pw1", "门店一", 1, "db135");
    addAccount("13600000000", "other-pw2", "门店二", 0, "db136");
    VSetting setting;
    setting.setValue(Deployment::NetworkCheckHostKey, "nothing.invalid");
    // A marker that tells the two outcomes apart: an accepted sign-in replaces it with the
    // account's value 1, and a refused one has to leave it as it is.
    setting.setValue("label_display", "before");
    // the home page's title, in the library the account's last online load wrote
    setting.setValue("signed_in_account", "13500000000");
    setting.setValue("brand", "样品家居");
    setting.setValue("mainLogo", QString());
    VDataBase::getInstance()->setName("db135");
    {
        QSqlQuery q(VDataBase::getInstance()->getDataBase());
        // The library "db135" may be new at this point, so the table is created when it is missing
        // and emptied otherwise. The one row then put in carries the brand written to the settings
        // above, and its text is the title expected on the home page.
        QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS login_photo(id int primary key, file_url varchar(255), type int, "
                       "brand varchar(255), logo_txt text, is_display int, is_default int, display_state int)"));
        QVERIFY(q.exec("DELETE FROM login_photo"));
        QVERIFY(q.exec("INSERT INTO login_photo VALUES(902, '', 2, '样品家居', '样品家居', 1, 1, 0)"));
    }

    VomixTest::ConfirmAnswerer answerer; // "网络故障,将进入离线模式": go on offline
    QScopedPointer<Login> login(makeLogin());
    // asked once the window is shown
    QTRY_COMPARE(answerer.questions, QStringList("提示|网络故障,将进入离线模式"));
    QVERIFY(!login->isNetworkOk());
    QCOMPARE(setting.value("no_network").toBool(), true);

    // No waiting after this call: offline the accounts table on this computer decides, and the
    // main window or the refusal is there when loginWith() returns.
    login->loginWith(user, password);
    // Holds for a refused attempt as well as for an accepted one, and so does the telephone, which
    // remembers the last user typed.
    QCOMPARE(setting.value("isOffLine").toBool(), true);
    QCOMPARE(setting.value("telephone").toString(), user);
    if (accepted) {
        // the main window opens at once, without a data load
        QVERIFY(qobject_cast<MainWindow *>(login->mainWindow()));
        QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isVisible());
        QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isHideMode());
        QCOMPARE(qobject_cast<MainWindow *>(login->mainWindow())->userTypeValue(), 1);
        QVERIFY(!login->isVisible());
        QVERIFY(login->progressBar()->isHidden());
        QCOMPARE(setting.value("user_type").toInt(), 1);
        QCOMPARE(setting.value("nickname").toString(), QString("门店一"));
        QCOMPARE(setting.value("factory_uid").toString(), QString("41"));
        QCOMPARE(setting.value("label_display").toString(), QString("1"));
        QCOMPARE(setting.value("folder_name").toString(), QString("db135"));
        QCOMPARE(setting.value("vomix_version").toInt(), 1);
        QCOMPARE(VDataBase::getInstance()->path(), Fendal::VPaths::dataDir() + "/db135.db3");
        // offline too the home page has its title
        QCOMPARE(setting.value("mainLogo").toString(), QString("样品家居"));
        auto *title = login->mainWindow()->findChild<QLabel *>("logoLabel");
        QVERIFY(title);
        QCOMPARE(title->text(), QString("样品家居"));
    } else {
        // The first question was the one about the missing network, the second is the refusal.
        QCOMPARE(answerer.questions.size(), 2);
        QCOMPARE(answerer.questions.last(), QString("提示|用户名或者密码错误！"));
        QVERIFY(!qobject_cast<MainWindow *>(login->mainWindow()));
        QCOMPARE(setting.value("label_display").toString(), QString("before"));
        QCOMPARE(setting.value("folder_name").toString(), QString());
        QVERIFY(!login->isSigningIn());
        QVERIFY(login->findChild<QWidget *>("centerWidget")->isVisible());
    }
    for (const FakeMakerService::Request &r : m_service->requests())
        QVERIFY(!r.path.startsWith("/VX_Common/login/"));
    // the accounts table holds hashes only
    QSqlQuery q(VDataBase::getInstance()->getUserDataBase());
    // Read straight from the table, since the accounts were handed to saveUser() with their
    // passwords as typed.
    QVERIFY(q.exec("select password from user"));
    while (q.next())
        QVERIFY(PasswordHash::isHash(q.value(0).toString()));
}

void TestLogin::rememberedAccounts_data()
{
    QTest::addColumn<int>("accounts");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rowWidth");
    // Nine and ten accounts lie on either side of a change in layout: from ten on the list is 300
    // high and its rows shrink from 245 to 230. A changed row height or limit shows up here first.
    QTest::newRow("nine") << 9 << 272 << 245;
    QTest::newRow("ten") << 10 << 300 << 230;
}

void TestLogin::rememberedAccounts()
{
    QFETCH(int, accounts);
    QFETCH(int, height);
    QFETCH(int, rowWidth);
    // The numbers end in 0 to 8, or to 9 in the second row, and share the beginning "1380". The
    // extra account after the loop begins with "139" and so drops out of the list once "1380" is
    // typed.
    for (int i = 0; i < accounts; ++i)
        addAccount(QString("1380000000%1").arg(i), "pw", QString("店%1").arg(i), 0, "db");
    addAccount("13999999999", "pw", "别家", 0, "db"); // filtered out below

    QScopedPointer<Login> login(makeLogin());
    auto *user = login->findChild<QLineEdit *>("lnUser");
    auto *password = login->findChild<QLineEdit *>("lnPass");
    // Set from code before the typing starts, so that the empty field afterwards can only come
    // from the keys pressed in the user field.
    password->setText("typed");
    QTest::keyClicks(user, "1380");
    QCOMPARE(password->text(), QString()); // typing always empties the password
    QVERIFY(login->userList()->isVisible());
    QCOMPARE(login->userList()->height(), height);
    QCOMPARE(login->userRows().size(), accounts);
    QCOMPARE(login->userRows().first()->width(), rowWidth);
    // last account first
    QCOMPARE(login->userRows().first()->text(), QString("1380000000%1").arg(accounts - 1));

    // the whole name deleted: every account
    user->selectAll();
    QTest::keyClick(user, Qt::Key_Backspace);
    // One more than before, because the account that begins with "139" is back: ten rows for nine
    // accounts, eleven for ten.
    QCOMPARE(login->userRows().size(), accounts + 1);

    // No remembered number begins with "77", and a list without rows is put away instead of being
    // shown empty.
    QTest::keyClicks(user, "77");
    QVERIFY(!login->userList()->isVisible());
}

void TestLogin::highlightMovesAndWraps()
{
    for (int i = 0; i < 3; ++i)
        addAccount(QString("1380000000%1").arg(i), "pw", "店", 0, "db");
    QScopedPointer<Login> login(makeLogin());
    QTest::keyClicks(login->findChild<QLineEdit *>("lnUser"), "138");
    const QList<Button *> rows = login->userRows();
    QCOMPARE(rows.size(), 3);

    // Only the release of the key is sent, and the highlight moves on it. The first Down takes row
    // 0, two more lead to row 2, and the fourth wraps round to row 0.
    QTest::keyRelease(login.data(), Qt::Key_Down);
    QCOMPARE(login->currentRow(), rows.at(0));
    QVERIFY(rows.at(0)->isChecked());
    QTest::keyRelease(login.data(), Qt::Key_Down);
    QTest::keyRelease(login.data(), Qt::Key_Down);
    QCOMPARE(login->currentRow(), rows.at(2));
    QTest::keyRelease(login.data(), Qt::Key_Down);
    QCOMPARE(login->currentRow(), rows.at(0)); // wraps to the first
    QVERIFY(!rows.at(2)->isChecked());
    QTest::keyRelease(login.data(), Qt::Key_Up);
    QCOMPARE(login->currentRow(), rows.at(2)); // and back to the last

    // Return picks the highlighted account
    QTest::keyClick(login.data(), Qt::Key_Return);
    QCOMPARE(login->findChild<QLineEdit *>("lnUser")->text(), rows.at(2)->text());
    QVERIFY(!login->userList()->isVisible());
    QCOMPARE(login->currentRow(), nullptr);

    // Up without highlight takes the last row
    login->findChild<QLineEdit *>("lnUser")->clear();
    QTest::keyClicks(login->findChild<QLineEdit *>("lnUser"), "138");
    // The list has just been opened again and has no highlight, so Up starts from the end, as Down
    // starts from the beginning.
    QTest::keyRelease(login.data(), Qt::Key_Up);
    QCOMPARE(login->currentRow(), login->userRows().last());
}

// The refusal is answered by Return's press; its release then reaches the
// sign-in window, and is no second sign-in. A Return of its own is one.
void TestLogin::returnThatAnsweredTheRefusalSignsInNotAgain()
{
    m_service->clearRequests();
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply(QJsonObject{ { "id", "" } })));
    QScopedPointer<Login> login(makeLogin());
    QVERIFY(QTest::qWaitForWindowExposed(login.data()));
    VomixTest::DialogAnswerer answerer;
    QStringList seen;
    // Used for both refusals. It presses Return without releasing it, because the release is what
    // the case is about: the dialog is gone by then and the key reaches the window below.
    const auto pressReturn = [&seen](QWidget *shown) {
        seen << VomixTest::DialogAnswerer::labelTexts(shown).join('|');
        // The focus may be missing if the dialog does not become active in time; the press then
        // goes to the dialog itself.
        QWidget *keys = VomixTest::DialogAnswerer::focusOnceActive(shown);
        QTest::keyPress(keys ? keys : shown, Qt::Key_Return);
        // a Return that went elsewhere fails below instead of leaving it open
        if (shown->isVisible())
            static_cast<QDialog *>(shown)->done(-1);
    };
    answerer.answerNext(pressReturn);
    login->loginWith("13800000000", "pw-refused");
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
    QTRY_VERIFY(!login->isSigningIn());
    QCOMPARE(seen.size(), 1);
    QVERIFY2(seen.first().contains("用户名或者密码错误！"), qPrintable(seen.first()));

    // The second half of the key stroke that closed the message. The number of sign-in requests
    // must stay at one.
    QTest::keyRelease(login.data(), Qt::Key_Return);
    QVERIFY(!login->isSigningIn());
    QCOMPARE(requestsFor(m_service, "/VX_Common/login/").size(), 1);

    answerer.answerNext(pressReturn);
    // A full press and release on the window is a new attempt and brings the request count to two.
    // Its refusal is met by the answer armed just before.
    QTest::keyClick(login.data(), Qt::Key_Return);
    QVERIFY(login->isSigningIn());
    QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 10000);
    QTRY_VERIFY(!login->isSigningIn());
    QCOMPARE(requestsFor(m_service, "/VX_Common/login/").size(), 2);
}

void TestLogin::pickedAccountTakesThePasswordFromTheSecretStore()
{
    // Both accounts are known in the accounts table, but only the second has its password in the
    // store. What appears in the field therefore shows which of the two sources was asked.
    addAccount("13800000001", "stored-pw", "店", 0, "db");
    addAccount("13800000002", "kept-pw", "店", 0, "db");
    m_store.passwords.insert("13800000002", "kept-pw");
    QScopedPointer<Login> login(makeLogin());
    auto *user = login->findChild<QLineEdit *>("lnUser");
    auto *password = login->findChild<QLineEdit *>("lnPass");
    // The first ten digits are common to both numbers, so both rows are listed and the case can
    // choose between them.
    QTest::keyClicks(user, "1380000000");
    for (Button *row : login->userRows()) {
        if (row->text() == "13800000002") {
            QTest::mouseClick(row, Qt::LeftButton);
            // Picking a row puts the list away, so the loop ends instead of going on with its
            // rows.
            break;
        }
    }
    QCOMPARE(user->text(), QString("13800000002"));
    QCOMPARE(password->text(), QString("kept-pw"));

    // nothing kept: the field stays empty instead of holding the stored hash
    user->clear();
    QTest::keyClicks(user, "1380000000");
    for (Button *row : login->userRows()) {
        if (row->text() == "13800000001") {
            QTest::mouseClick(row, Qt::LeftButton);
            break;
        }
    }
    QCOMPARE(user->text(), QString("13800000001"));
    QCOMPARE(password->text(), QString());
}

void TestLogin::notice_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("shown");
    // The status counts as good both as the number 0 and as the text "0". With another status the
    // label keeps what it showed, while an answer that is not JSON empties it.
    QTest::newRow("status 0") << QByteArray(R"({"status":0,"content":"系统维护通知","message":"ok"})") << "系统维护通知";
    QTest::newRow("status as text") << QByteArray(R"({"status":"0","content":"通知"})") << "通知";
    QTest::newRow("other status") << QByteArray(R"({"status":1,"content":"不显示"})") << "unchanged";
    QTest::newRow("no JSON") << QByteArray("<html>") << "";
}

void TestLogin::notice()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    m_service->onPath("/trosk/index.php", FakeMakerService::json(answer));
    QScopedPointer<Login> login(makeLogin());
    QVERIFY(login->notice());
    // A marker in place of the initial text, so that "left alone" and "emptied" can be told apart
    // in the rows that show no notice.
    login->notice()->label()->setText("unchanged");
    // notices of sign-in windows of earlier cases may still come in, all alike
    QTRY_VERIFY(!requestsFor(m_service, "/trosk/").isEmpty());
    const FakeMakerService::Request request = requestsFor(m_service, "/trosk/").last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/trosk/index.php"));
    QCOMPARE(request.route(), QString("PublicNoticeApi/getPublicNotice"));
    QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
    QVERIFY(request.cookie().isEmpty());
    const QByteArray host = QString("127.0.0.1:%1").arg(m_service->port()).toUtf8();
    // Checks the raw multipart body: the name of the field, the blank line and then the value. The
    // host sent is the one init() wrote to the settings, port included.
    QVERIFY(request.body.contains("Content-Disposition: form-data; name=\"host\"\r\n\r\n" + host + "\r\n"));
    QVERIFY(request.body.contains("Content-Disposition: form-data; name=\"project\"\r\n\r\nVomixPC\r\n"));
    QTRY_COMPARE(login->notice()->label()->text(), shown);
}

void TestLogin::noticeNotShownUnderOtherSkins()
{
    m_service->onPath("/trosk/index.php", FakeMakerService::json(R"({"status":0,"content":"通知"})"));
    VNetwork *network = VNetwork::getInstance("defalut");
    // One flag at a time: the first round sets m_rabtown, the second m_tarnwell. The notice is
    // asked for in both, but the window has no place to show it and notice() is null.
    for (bool tarnwell : { false, true }) {
        EditionConfig::instance()->m_rabtown = !tarnwell;
        EditionConfig::instance()->m_tarnwell = tarnwell;
        m_service->clearRequests();
        // Taken before the window is made. A reply that is not in this list and goes to the
        // notice's path belongs to the new window.
        const QList<QNetworkReply *> before = network->findChildren<QNetworkReply *>();
        QScopedPointer<Login> login(makeLogin());
        QCOMPARE(login->notice(), nullptr);
        QCOMPARE(login->objectName(), tarnwell ? QString("loginHorizontal") : QString("Login"));
        // this window's own notice reply: windows of earlier cases may
        // still have theirs on the way
        QPointer<QNetworkReply> asked;
        for (QNetworkReply *reply : network->findChildren<QNetworkReply *>()) {
            if (!before.contains(reply) && reply->url().path() == "/trosk/index.php")
                asked = reply;
        }
        // Found right after the window was made, without running the event loop, so the request
        // has to be sent while the window is being made or shown.
        QVERIFY(asked);
        // its handler runs as it finishes (and lets it go)
        QTRY_VERIFY(asked.isNull() || asked->isFinished());
        QVERIFY(!requestsFor(m_service, "/trosk/index.php").isEmpty());
        for (QLabel *label : login->findChildren<QLabel *>())
            QVERIFY(label->text() != "通知");
    }
}

void TestLogin::serverTime_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // The offset is the server's time less this computer's, so 125 seconds behind gives about
    // -125, and less with each second that passes before the answer is read. The lower limit of
    // -200 leaves 75 seconds for that, the upper one of -123 two seconds of tolerance.
    const QByteArray behind = QDateTime::currentDateTime().addSecs(-125).toString("yyyy-MM-dd hh:mm:ss").toUtf8();
    QTest::newRow("server behind") << behind << -200 << -123; // less the seconds until it is read
    QTest::newRow("no") << QByteArray("no") << 77 << 77;
    QTest::newRow("empty") << QByteArray("") << 77 << 77;
    QTest::newRow("not a time") << QByteArray("2024-13-99 99:99:99") << 77 << 77;
}

void TestLogin::serverTime()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    // A value no answer here would produce. The rows with an unusable answer expect exactly 77
    // afterwards, which shows that the offset was not set to zero either.
    setServerTimeOffset(77);
    VSetting().setValue("session_id", "s");
    FakeMakerService::Reply time = FakeMakerService::text(answer);
    time.held = true;
    m_service->onCommand("get_server_time", time);
    QScopedPointer<Login> login(makeLogin());
    login->requestServerTime();
    QVERIFY(m_service->waitForHeld(1));
    QCOMPARE(requestsFor(m_service, "get_server_time").size(), 1);
    QCOMPARE(requestsFor(m_service, "get_server_time").first().cookie(), QByteArray("PHPSESSID=s"));
    // Waits until the answer has been handled, not merely sent. The rows that expect no change
    // would otherwise pass before the window had read anything.
    QVERIFY(m_service->releaseAndWaitHandled("cmd=get_server_time", VNetwork::getInstance("defalut")));
    QVERIFY2(serverTimeOffset() >= minimum && serverTimeOffset() <= maximum,
             qPrintable(QString::number(serverTimeOffset())));
}

void TestLogin::desktopShortcutTakesTheName()
{
    const QString desktop = VomixTest::TestEnvironment::root() + "/Desktop";
    QDir().mkpath(desktop);
    // On Linux Qt takes the desktop folder from this file. With it the case works in a folder of
    // its own and leaves the user's desktop alone; the check below confirms that the redirection
    // is in force before any file is renamed.
    QFile dirs(VomixTest::TestEnvironment::configDir() + "/user-dirs.dirs");
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
    dirs.close();
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), desktop);

    auto touch = [](const QString &path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    };
    touch(desktop + "/Vomix.lnk");

    QScopedPointer<Login> login(makeLogin());
    // The existing shortcut takes over the name passed here: Vomix.lnk becomes A.lnk, and the old
    // name is gone.
    login->showMainWindow(0, "A", 2);
    QVERIFY(qobject_cast<MainWindow *>(login->mainWindow()));
    QVERIFY(QFile::exists(desktop + "/A.lnk"));
    QVERIFY(!QFile::exists(desktop + "/Vomix.lnk"));
    QCOMPARE(VSetting().value("vomix_version").toInt(), 2);

    // the target exists already: nothing changes
    touch(desktop + "/vomix.lnk");
    // A second shortcut is there, but A.lnk exists from the first call, so neither file is
    // replaced and vomix.lnk stays.
    login->showMainWindow(0, "A", 2, true);
    QVERIFY(qobject_cast<MainWindow *>(login->mainWindow())->isHideMode());
    QVERIFY(QFile::exists(desktop + "/vomix.lnk"));

    // a name with a path in it stays on the desktop
    login->showMainWindow(0, "../../B", 2);
    QVERIFY(!QFile::exists(desktop + "/vomix.lnk"));
    // Two shortcuts have to be left: A.lnk and the renamed one, wherever its name ended up within
    // the folder. Hidden files are included because a name made from "../../B" may begin with a
    // dot.
    QCOMPARE(QDir(desktop).entryList(QStringList("*.lnk"), QDir::Files | QDir::Hidden).size(), 2);
}

// Plays the main window's part by emitting its signals by hand, so the reaction of the sign-in
// window to progress, end of load, new logo and sign-out can be checked one by one without a
// service.
void TestLogin::mainWindowDrivesTheSignInWindow()
{
    VSetting().setValue("loginLogo", "品牌字");
    QScopedPointer<Login> login(makeLogin());
    login->showMainWindow(0, "工厂", 3, false, 2);
    QPointer<MainWindow> window = qobject_cast<MainWindow *>(login->mainWindow());
    QVERIFY(window);

    // The number is a percentage and goes both to the bar and, as text, to the label.
    emit window->sReady(42);
    QCOMPARE(login->progressBar()->value(), 42);
    QCOMPARE(login->progressLabel()->text(), QString("正在玩命加载...42%"));

    // the library is in: the main window shows, the sign-in window goes
    emit window->sDataBaseDone();
    QVERIFY(window->isVisible());
    QVERIFY(!login->isVisible());

    // the main window changed the login logo settings
    VSetting().setValue("loginLogo", "新商标");
    emit window->sLoadLogo();
    QCOMPARE(login->findChild<QLabel *>("logo")->text(), QString("新商标"));

    // back to the sign-in
    emit window->sShowLogin();
    QVERIFY(login->isVisible());

    // an earlier main window that goes away leaves the current one alone
    login->showMainWindow(0, "工厂", 3, false, 2);
    QPointer<MainWindow> second = qobject_cast<MainWindow *>(login->mainWindow());
    QVERIFY(second != window);
    delete window;
    QCOMPARE(qobject_cast<MainWindow *>(login->mainWindow()), second.data());
    QVERIFY(login->progressBar()->isVisible());

    // the current one gone: the form is idle again
    delete second;
    QCOMPARE(qobject_cast<MainWindow *>(login->mainWindow()), nullptr);
    QVERIFY(login->progressBar()->isHidden());
    QCOMPARE(login->progressBar()->value(), 0);
    QVERIFY(login->findChild<QWidget *>("centerWidget")->isVisible());
    QVERIFY(login->findChild<QWidget *>("lnUser")->isEnabled());
}

void TestLogin::exitRunsTheMainWindowsExit()
{
    QScopedPointer<Login> login(makeLogin());
    login->doExit(); // no main window: nothing to do
    QVERIFY(login->isVisible());

    // Opened in the mode that shows the main window at once, so no end of load has to be signalled
    // before the exit can be tried.
    login->showMainWindow(1, "门店", 1, true, 0);
    QPointer<MainWindow> window = qobject_cast<MainWindow *>(login->mainWindow());
    QVERIFY(window && window->isVisible());
    QVERIFY(!login->isVisible());
    login->doExit();
    QVERIFY(login->isVisible()); // the main window handed back to the sign-in
    // The main window goes some time after it has handed over, so its end is waited for, while the
    // sign-in window is checked right after the call.
    QTRY_VERIFY(!window);
    QCOMPARE(qobject_cast<MainWindow *>(login->mainWindow()), nullptr);
}

void TestLogin::signOutKeepsThePasswordOnlyWhenRemembered_data()
{
    // `remember` is the state of 记住我, and `accountKept` tells whether the user field still holds
    // the account at sign-out. The third row empties it, which moves the place where typing should
    // go on.
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("accountKept");
    QTest::newRow("记住我 off") << false << true;
    QTest::newRow("记住我 on") << true << true;
    QTest::newRow("记住我 off, account emptied") << false << false;
}

void TestLogin::signOutKeepsThePasswordOnlyWhenRemembered()
{
    QFETCH(bool, remember);
    QFETCH(bool, accountKept);
    const QString password = "pw-leaves-7";
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(reply()));
    m_service->onCommand("remember_login_record", FakeMakerService::yes());
    // Whatever the main window asks of the main program, on its start or at the sign-out, is
    // answered with yes, so that no failed request interferes with the exit.
    m_service->onPath("/vomix/index.php", FakeMakerService::yes());

    QScopedPointer<Login> login(makeLogin());
    auto *rememberMe = login->findChild<QPushButton *>("ckbPass");
    auto *user = login->findChild<QLineEdit *>("lnUser");
    auto *field = login->findChild<QLineEdit *>("lnPass");
    QVERIFY(!rememberMe->isChecked());
    if (remember)
        QTest::mouseClick(rememberMe, Qt::LeftButton);
    QCOMPARE(rememberMe->isChecked(), remember);
    // The order matters: typing in the user field empties the password field, so the password has
    // to be typed second.
    QTest::keyClicks(user, "13800000000");
    QTest::keyClicks(field, password);
    QTest::keyClick(login.data(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login->mainWindow()), 10000);
    QPointer<MainWindow> window = qobject_cast<MainWindow *>(login->mainWindow());
    emit window->sDataBaseDone();
    QVERIFY(window->isVisible());
    QVERIFY(!login->isVisible());

    // 退出: the main window hands back to the sign-in window
    if (!accountKept)
        user->clear();
    // The main window holds the keys before the exit, as it would for a user. Only then does the
    // later check show that the sign-in window takes them over.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->doExit();
    QVERIFY(login->isVisible());
    // the library's load may end after 退出: the sign-in window stays
    // and the main window does not come back
    if (window)
        emit window->sDataBaseDone();
    QVERIFY(login->isVisible());
    QVERIFY(!window || !window->isVisible());
    QTRY_VERIFY(!window);
    QVERIFY(field->isEnabled());
    QCOMPARE(user->text(), accountKept ? QString("13800000000") : QString());
    QCOMPARE(rememberMe->isChecked(), remember);
    QCOMPARE(field->text(), remember ? password : QString());

    // the keys typed next go to the field still to fill
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), login.data(), 10000);
    // With the account still there the password is what is missing, otherwise the account itself.
    QLineEdit *toFill = accountKept ? field : user;
    QTRY_COMPARE(QApplication::focusWidget(), toFill);
    // With 记住我 the password field is already filled, so the key is expected behind the text that
    // is there. The Backspace afterwards takes it away again, so that the field holds what it held
    // before.
    const QString before = toFill->text();
    QTest::keyClick(login->windowHandle(), 'k');
    QCOMPARE(toFill->text(), before + "k");
    QTest::keyClick(login->windowHandle(), Qt::Key_Backspace);

    // what is kept: the secret store only when asked to, the settings never
    QCOMPARE(m_store.passwords.value("13800000000"), remember ? password : QString());
    // Opens the settings under the same organisation and program names as VSetting to learn the
    // file's name, then reads the file as raw bytes. In that way the password is found under
    // whatever key it might have been written.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, VSetting().orgName(), VSetting().appName());
    settings.sync();
    QFile file(settings.fileName());
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(settings.fileName()));
    QVERIFY(!file.readAll().contains(password.toUtf8()));

    // the next start of the program offers it only when remembered
    QScopedPointer<Login> next(makeLogin());
    // Expected in the row with the emptied field as well: the number comes from the settings
    // written at the sign-in, not from what the field held at the sign-out.
    QCOMPARE(next->findChild<QLineEdit *>("lnUser")->text(), QString("13800000000"));
    QCOMPARE(next->findChild<QLineEdit *>("lnPass")->text(), remember ? password : QString());
    QCOMPARE(next->findChild<QPushButton *>("ckbPass")->isChecked(), remember);
}

VOMIX_TEST_MAIN(TestLogin)
void TestLogin::placeholdersReadAsPlaceholders_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // The name of each row is the hint itself. The same text is later typed into the field, so
    // both pictures contain the same characters and only the colour can differ.
    QTest::newRow("请输入用户名") << "lnUser" << "请输入用户名";
    QTest::newRow("请输入密码") << "lnPass" << "请输入密码";
}

// An empty field's hint is a grey, lighter than what is typed in, that
// still stands out from the field.
void TestLogin::placeholdersReadAsPlaceholders()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QScopedPointer<Login> login(makeLogin());
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login.data()));
    auto *edit = login->findChild<QLineEdit *>(field);
    QVERIFY(edit);
    edit->clear();
    // no text cursor among the ink
    edit->clearFocus();
    QCOMPARE(edit->placeholderText(), typed);
    // the darkest ink in the field, and the colour most seen there
    const auto inkAndGround = [edit](QColor &ink, QColor &ground) {
        // Reads the colours from a picture of the field instead of its palette, so a style sheet
        // or anything else that changes what is drawn is taken into account.
        const QImage image = edit->grab().toImage();
        QHash<QRgb, int> seen;
        ink = Qt::white;
        // Leaves out three pixels along each edge, where a frame could be darker than the text.
        for (int y = 3; y < image.height() - 3; ++y) {
            for (int x = 3; x < image.width() - 3; ++x) {
                const QColor c = image.pixelColor(x, y);
                ++seen[c.rgb()];
                if (c.lightness() < ink.lightness())
                    ink = c;
            }
        }
        // Picks the colour with the highest count. Zero is no key of the table, because rgb()
        // gives opaque colours, so the first entry is taken as it is and later ones replace it
        // only with a higher count.
        QRgb most = 0;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
            if (!seen.contains(most) || it.value() > seen.value(most))
                most = it.key();
        }
        ground = QColor(most);
    };
    QColor hint, hintGround;
    inkAndGround(hint, hintGround);
    edit->setText(typed);
    QColor text, textGround;
    inkAndGround(text, textGround);
    const QString seen = QStringLiteral("hint %1, typed %2 on %3").arg(hint.name(), text.name(), hintGround.name());
    // Lightness runs from 0 to 255, and the hint must lie at least 40 above the typed text: for
    // text at 50 the hint needs 90 or more. The contrast check after it limits the other side, so
    // that the hint does not fade into the ground.
    QVERIFY2(hint.lightness() >= text.lightness() + 40, qPrintable(seen));
    QVERIFY2(VomixTest::ScreenChecks::contrast(hint, hintGround) >= 3.0, qPrintable(seen));
}

#include "tst_login.moc"
