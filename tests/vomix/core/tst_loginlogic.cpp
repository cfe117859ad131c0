/*
 * Runs LoginLogic against a local fake HTTP service and an in-memory password store. A test
 * registers a reply, drives a LoginLogic object, then compares the recorded request, the emitted
 * signal, the log file or the stored settings with what it expects. The settings, the VNetwork
 * objects and the installed password store are shared between tests, so init() resets the replies,
 * the requests, the stored passwords, the session and the login URL before each test row. Other
 * settings survive from one test to the next, and a test writes those it depends on.
 */
#include "testmain.h"

#include "editionconfig.h"
#include "fakemakerservice.h"
#include "loginlogic.h"
#include "loginpasswordstore.h"
#include "deployment.h"
#include "memorypasswordstore.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSettings>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Empty text stands for a log that can't be opened, so callers need a positive check on the
// content as well as the check that the password is absent.
QString readLog()
{
    QFile file(LoginLogic::logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Every file under the settings folder, to prove a password never lands there.
QByteArray allSettingsText()
{
    // The files are joined as raw bytes, whatever their format, so a search finds the password
    // under any key and in any subfolder.
    QByteArray text;
    QDirIterator it(VomixTest::TestEnvironment::configDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return text;
}

} // namespace

// The sign-in requests: the login URL, its log, remembering, the network
// check and the password change.
class TestLoginLogic : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void blanksAreDropped_data();
    void blanksAreDropped();
    void loginRequest_data();
    void loginRequest();
    void failedLoginIsLogged_data();
    void failedLoginIsLogged();
    void onlyASignedInAccountResetsTheChoices();
    void rememberedPasswordGoesToTheSecretStore();
    void leftOverClearPasswordLeavesTheSettings();
    void withoutSecretStoreNothingIsRemembered();
    void checkNetwork_data();
    void checkNetwork();
    void passwordChange();

private:
    FakeMakerService *m_service = nullptr;
    // LoginPasswordStore is given a pointer to this member, so the pointer has to be taken back
    // before the test object is destroyed.
    VomixTest::MemoryPasswordStore m_store;
};

void TestLoginLogic::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Sign-in goes through its own VNetwork object with its own base URL. The network check and
    // the password change go through "main-dolmu", which is why their requests show
    // /vomix/index.php.
    VNetwork::getInstance("VX_Common_login")->setServerUrl(m_service->url("/VX_Common/login/"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/vomix/index.php"));
    VNetwork::setCommandTimeout(30000); // answered requests never come near it, however busy the machine
    LoginPasswordStore::setInstance(&m_store);
}

// Qt Test calls this before every test function and again before every data row. The login URL is
// part of the reset because the "connection refused" row points it at a closed port, and the next
// row would otherwise fail as well.
void TestLoginLogic::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_store.passwords.clear();
    VSetting().setValue("session_id", QString());
    VNetwork::getInstance("VX_Common_login")->setServerUrl(m_service->url("/VX_Common/login/"));
}

void TestLoginLogic::cleanupTestCase()
{
    LoginPasswordStore::setInstance(nullptr);
}

// Only the space character is removed, at the ends and in the middle alike: " ab c " becomes
// "abc", while "a\tb " loses its last space and keeps the tab.
void TestLoginLogic::blanksAreDropped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("spaces anywhere") << " ab c " << "abc";
    QTest::newRow("tabs stay") << "a\tb " << "a\tb";
    QTest::newRow("only blanks") << "   " << "";
}

void TestLoginLogic::blanksAreDropped()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    LoginLogic logic;
    logic.setLoginUser(typed);
    logic.setLoginPassword(typed);
    QCOMPARE(logic.user(), kept);
    QCOMPARE(logic.password(), kept);
}

// The expected target is the base path, then login/, the user, the password, a fixed 0, and the
// upgrade name joined to the version with no separator: "x" and "1.2" give x1.2.
void TestLoginLogic::loginRequest_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("upgradeName");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("plain") << "u" << "p" << "x" << "1.2" << QByteArray("/VX_Common/login/login/u/p/0/x1.2");
    QTest::newRow("tv edition") << "13800000000" << "abc123" << "vomix_TV" << "3.0.1"
                                << QByteArray("/VX_Common/login/login/13800000000/abc123/0/vomix_TV3.0.1");
    // a slash, a question mark or a marker typed into the password stays a value
    QTest::newRow("path characters") << "u" << "a/b?%1#" << "x" << "1"
                                     << QByteArray("/VX_Common/login/login/u/a%2Fb%3F%251%23/0/x1");
}

void TestLoginLogic::loginRequest()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, upgradeName);
    QFETCH(QString, version);
    QFETCH(QByteArray, target);

    // EditionConfig is a shared object and keeps these values after the row, so both are written
    // each time.
    EditionConfig::instance()->m_upgradeName = upgradeName;
    EditionConfig::instance()->m_version = version;
    // a stale session of an earlier run must not be sent along
    VSetting().setValue("session_id", "stale");
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(R"({"msg":"yes"})"));

    LoginLogic logic;
    logic.setLoginUser(user);
    logic.setLoginPassword(password);
    // The spy must be connected before doLogin(). The wait() below only sees a signal emitted
    // while it runs, so the answer has to arrive through the event loop and not from inside
    // doLogin().
    QSignalSpy replies(&logic, &LoginLogic::login);
    logic.doLogin();
    QVERIFY(replies.wait(10000));

    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("GET"));
    // The raw target is compared without decoding, so a slash sent as it is and one sent as %2F
    // count as different.
    QCOMPARE(request.rawTarget, target);
    QVERIFY(request.cookie().isEmpty());
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replies.at(0).at(0).toString(), QString(R"({"msg":"yes"})"));

    const QString log = readLog();
    // The pattern covers the whole text, one stamped line and nothing else. The log isn't removed
    // between rows, so this also shows that a new login replaces the old log instead of adding to
    // it.
    QVERIFY2(QRegularExpression("^\\[[^\\]]+\\] login OK\\n$").match(log).hasMatch(), qPrintable(log));
    // In the "plain" row the password is the single letter p, so there the check also fails if the
    // stamp or the message holds a small p.
    QVERIFY(!log.contains(password));
}

// With refused set, the test never reads action and status, so their values in the first row are
// only fillers. Enum values travel as int, which needs no metatype registration for the columns.
void TestLoginLogic::failedLoginIsLogged_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::newRow("connection refused") << true << int(FakeMakerService::Reply::Answer) << 200
                                        << int(QNetworkReply::ConnectionRefusedError);
    QTest::newRow("server error") << false << int(FakeMakerService::Reply::Answer) << 500
                                  << int(QNetworkReply::InternalServerError);
    QTest::newRow("connection dropped") << false << int(FakeMakerService::Reply::Drop) << 200
                                        << int(QNetworkReply::RemoteHostClosedError);
}

void TestLoginLogic::failedLoginIsLogged()
{
    QFETCH(bool, refused);
    QFETCH(int, action);
    QFETCH(int, status);
    QFETCH(int, code);

    // Without this, a log left by an earlier login could be taken for the one written here.
    QFile::remove(LoginLogic::logFilePath());
    if (refused) {
        // Nothing listens on this port, so the connection fails before any HTTP exchange and the
        // fake service needs no reply.
        VNetwork::getInstance("VX_Common_login")
                ->setServerUrl(QString("http://127.0.0.1:%1/VX_Common/login/").arg(FakeMakerService::closedPort()));
    } else {
        FakeMakerService::Reply reply = FakeMakerService::text("oops", status);
        reply.action = FakeMakerService::Reply::Action(action);
        m_service->onPath("/VX_Common/login/", reply);
    }

    LoginLogic logic;
    logic.setLoginUser("u");
    logic.setLoginPassword("secret-pw");
    QSignalSpy replies(&logic, &LoginLogic::login);
    logic.doLogin();
    // finished() is the reply's last signal: a second answer would be out by then
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance("VX_Common_login")));
    QCOMPARE(replies.count(), 1);

    const QString log = readLog();
    QCOMPARE(log.count('\n'), 1);
    // The number is Qt's own error value, not the HTTP status: a refused connection is 1, so the
    // line ends in "] error code: 1", and an HTTP 500 is logged as 401.
    QVERIFY2(log.endsWith(QString("] error code: %1\n").arg(code)), qPrintable(log));
    QVERIFY(!log.contains("secret-pw"));
}

// Two steps are kept apart here: remPassword() records the name typed into the form under
// "telephone", and accountSignedIn() confirms that the service accepted it. The choices may only
// be reset in the second step, and only when the account differs from the last one that got that
// far.
void TestLoginLogic::onlyASignedInAccountResetsTheChoices()
{
    VSetting setting;
    const QStringList keys = { "micro", "nickname", "product", "lid", "video", "library_version", "libs", "lib_right" };
    for (const QString &key : keys)
        setting.setValue(key, "kept");
    // This one is kept out of the list because its reset value is "true" and not empty text.
    setting.setValue("isPlayWhenRun", "false");
    setting.remove("signed_in_account"); // as an older version left them
    setting.setValue("telephone", "111");

    LoginLogic logic;
    logic.setLoginUser("111");
    logic.remPassword(false);
    logic.accountSignedIn();
    for (const QString &key : keys)
        QCOMPARE(setting.value(key).toString(), QString("kept"));
    QCOMPARE(setting.value("isPlayWhenRun").toString(), QString("false"));

    // another account is tried and refused: nothing of the last one goes
    logic.setLoginUser("222");
    logic.remPassword(false);
    QCOMPARE(setting.value("telephone").toString(), QString("222"));
    for (const QString &key : keys)
        QCOMPARE(setting.value(key).toString(), QString("kept"));
    logic.setLoginUser("111");
    logic.remPassword(false);
    logic.accountSignedIn();
    for (const QString &key : keys)
        QCOMPARE(setting.value(key).toString(), QString("kept"));

    // another account signs in
    logic.setLoginUser("222");
    logic.remPassword(false);
    logic.accountSignedIn();
    for (const QString &key : keys)
        QVERIFY2(setting.value(key).toString().isEmpty(), qPrintable(key));
    QCOMPARE(setting.value("isPlayWhenRun").toString(), QString("true"));
    QCOMPARE(setting.value("telephone").toString(), QString("222"));
}

void TestLoginLogic::rememberedPasswordGoesToTheSecretStore()
{
    VSetting setting;
    LoginLogic logic;
    logic.setLoginUser("333");
    logic.setLoginPassword("pw333x");
    logic.remPassword(true);
    // The user name is the key, so each account has its own entry in the store.
    QCOMPARE(m_store.passwords.value("333"), QString("pw333x"));
    QCOMPARE(setting.value("pwd").toString(), QString());
    QVERIFY(!allSettingsText().contains("pw333x"));

    LoginLogic next; // the next start fills the form from the store
    QCOMPARE(next.user(), QString("333"));
    QCOMPARE(next.password(), QString("pw333x"));

    next.setLoginUser("333");
    next.setLoginPassword("pw333x");
    // Signing in without remembering also deletes the entry stored earlier for this user.
    next.remPassword(false);
    QVERIFY(!m_store.passwords.contains("333"));
    QCOMPARE(setting.value("pwd").toString(), QString());
    QCOMPARE(LoginLogic().password(), QString());
}

void TestLoginLogic::leftOverClearPasswordLeavesTheSettings()
{
    VSetting setting;
    // This pair is the older layout, with the password in clear text beside the user name.
    // Creating a LoginLogic and reading its password is enough to move it to the store under that
    // name and to empty "pwd".
    setting.setValue("telephone", "444");
    setting.setValue("pwd", "old-clear-pw");
    LoginLogic logic;
    QCOMPARE(logic.password(), QString("old-clear-pw"));
    QCOMPARE(m_store.passwords.value("444"), QString("old-clear-pw"));
    QCOMPARE(setting.value("pwd").toString(), QString());
    QVERIFY(!allSettingsText().contains("old-clear-pw"));
}

// The test machine runs no secret service: the real keychain refuses, and
// the password is simply not remembered anywhere.
void TestLoginLogic::withoutSecretStoreNothingIsRemembered()
{
    LoginPasswordStore::setInstance(nullptr);
    VSetting setting;
    {
        LoginLogic logic;
        logic.setLoginUser("555");
        logic.setLoginPassword("pw555-no-store");
        logic.remPassword(true);
    }
    // The inner block has ended, so the settings are checked after the object that wrote them is
    // gone.
    QCOMPARE(setting.value("pwd").toString(), QString());
    QVERIFY(!allSettingsText().contains("pw555-no-store"));
    LoginLogic next;
    // The user name doesn't depend on the secret store and is still filled in.
    QCOMPARE(next.user(), QString("555"));
    QCOMPARE(next.password(), QString());
    LoginPasswordStore::setInstance(&m_store);
}

// The column "questions" is the number of requests the service should get. The first row has it
// answer "no" and still expects true, which shows that a successful lookup settles the matter
// without asking. Names under .invalid are reserved and never resolve, so the other rows reach the
// second step. There "yes " with a trailing space is refused, as the answer must match exactly,
// and an empty session means the service isn't asked at all.
void TestLoginLogic::checkNetwork_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QByteArray>("serviceAnswer");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("questions");
    QTest::newRow("public host resolves") << "localhost" << "s1" << QByteArray("no") << true << 0;
    QTest::newRow("no lookup, service says yes") << "nothing.invalid" << "s1" << QByteArray("yes") << true << 1;
    QTest::newRow("no lookup, service says no") << "nothing.invalid" << "s1" << QByteArray("no") << false << 1;
    QTest::newRow("no lookup, service almost yes") << "nothing.invalid" << "s1" << QByteArray("yes ") << false << 1;
    QTest::newRow("no lookup, no session") << "nothing.invalid" << "" << QByteArray("yes") << false << 0;
}

void TestLoginLogic::checkNetwork()
{
    QFETCH(QString, host);
    QFETCH(QString, session);
    QFETCH(QByteArray, serviceAnswer);
    QFETCH(bool, reachable);
    QFETCH(int, questions);

    VSetting setting;
    // This setting replaces the host that is looked up, so the result doesn't depend on the
    // machine's internet access.
    setting.setValue(Deployment::NetworkCheckHostKey, host);
    setting.setValue("session_id", session);
    m_service->onRoute("user/HaveNetwork", FakeMakerService::text(serviceAnswer));

    LoginLogic logic;
    QCOMPARE(logic.checkNetwork(), reachable);
    // The setting holds the opposite of the return value and has to be written on success too, or
    // an old "no network" would stay.
    QCOMPARE(setting.value("no_network").toBool(), !reachable);
    QCOMPARE(m_service->requestCount(), questions);
    if (questions)
        QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=") + session.toUtf8());
    // Later tests get the normal lookup host again.
    setting.remove(Deployment::NetworkCheckHostKey);
}

void TestLoginLogic::passwordChange()
{
    VSetting setting;
    setting.setValue("session_id", "sess9");
    setting.setValue("uid", "77");
    // The answer is a failure text in Chinese: it must reach the signal unchanged, which also
    // covers the UTF-8 decoding.
    m_service->onRoute("user/ModifyPassword", FakeMakerService::text("密码修改失败"));

    LoginLogic logic;
    QSignalSpy answers(&logic, &LoginLogic::newPsswrdReceived);
    logic.changePassword("abc123");
    QVERIFY(answers.wait(10000));
    QCOMPARE(answers.at(0).at(0).toString(), QString("密码修改失败"));
    const FakeMakerService::Request request = m_service->lastRequest();
    // The uid comes from the settings and the new password from the argument, in this order.
    QCOMPARE(request.rawTarget, QByteArray("/vomix/index.php?r=user/ModifyPassword&uid=77&new_p=abc123"));
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=sess9"));
}

// The test class is declared in a .cpp file, so the moc output has to be included here for its
// signals and slots to link.
VOMIX_TEST_MAIN(TestLoginLogic)
#include "tst_loginlogic.moc"
