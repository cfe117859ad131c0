#include "testmain.h"

#include "accountstatus.h"
#include "button.h"
#include "confirmanswerer.h"
#include "deployment.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "login.h"
#include "loginpasswordstore.h"
#include "mainwindow.h"
#include "memorypasswordstore.h"
#include "passwordhash.h"
#include "sessionreplies.h"
#include "startup.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

const QString kPhone = QStringLiteral("13800000000");
// a quote, a percent sign and a Chinese character: each has broken
// statements, URLs or files before
const QString kPassword = QStringLiteral("Qz7'x%5中K");

QVariantMap readFixture()
{
    QFile file(QFINDTESTDATA("../sync/database/dataset.json"));
    if (!file.open(QIODevice::ReadOnly))
        return QVariantMap();
    bool ok = false;
    return parse(QString::fromUtf8(file.readAll()), ok).toMap();
}

QByteArray toJson(const QVariant &value)
{
    bool ok = false;
    return serialize(value, ok);
}

// Every file below `folder` that holds `needle` in one of the forms a
// password could be written in.
QStringList filesHolding(const QString &folder, const QString &needle)
{
    const QList<QByteArray> forms = {
        needle.toUtf8(),
        QByteArray(reinterpret_cast<const char *>(needle.utf16()), needle.size() * 2),
        QUrl::toPercentEncoding(needle),
        // the settings store escapes what is not ASCII; the start is plain
        needle.left(needle.indexOf(QLatin1Char('%'))).toUtf8(),
    };
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (const QByteArray &form : forms) {
            if (bytes.contains(form)) {
                found << file.fileName();
                break;
            }
        }
    }
    return found;
}

// Types `text` key by key; what no key of the keyboard makes comes as the
// text of a key press, as an input method delivers it.
void typeInto(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void closeMainWindows()
{
    QList<QPointer<MainWindow>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(w))
            windows << window;
    }
    for (const QPointer<MainWindow> &window : windows)
        delete window.data();
}

} // namespace

// A new user's way in: an online sign-in whose load remembers the account,
// then an offline sign-in against what it remembered.
class TestOfflineSignIn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void onlineSignInThenOffline();

private:
    QByteArray signInReply() const;
    // The requests that carry `command` (or, with a slash, whose path starts with it).
    QList<FakeMakerService::Request> requestsFor(const QString &command) const
    {
        QList<FakeMakerService::Request> found;
        for (const FakeMakerService::Request &r : m_service->requests()) {
            if (command.startsWith('/') ? r.path.startsWith(command) : r.command() == command)
                found << r;
        }
        return found;
    }

    FakeMakerService *m_service = nullptr;
    VomixTest::MemoryPasswordStore m_store;
};

void TestOfflineSignIn::initTestCase()
{
    // the program's own log files, in the data folder like the program's
    Fendal::VXLog::InitLogSystem(qPrintable(QCoreApplication::applicationFilePath()));
    m_service = new FakeMakerService(this);
    VNetwork::setCommandTimeout(10000);
    LoginPasswordStore::setInstance(&m_store);
    EditionConfig::instance()->m_upgradeName = QStringLiteral("vomix");
    EditionConfig::instance()->m_version = QStringLiteral("3.2");
}

void TestOfflineSignIn::cleanupTestCase()
{
    closeMainWindows();
    LoginPasswordStore::setInstance(nullptr);
    Fendal::VXLog::ShutdownLogSystem();
}

QByteArray TestOfflineSignIn::signInReply() const
{
    const QJsonObject data{
        { "id", "21" }, { "PHPSESSID", "sess-new" }, { "uid", "501" }, { "type", "0" },
        { "server_url", "http://own.server/" }, { "host", m_service->baseUrl() + "/" }, { "name", "木作工厂" },
        { "libs", "1,2" }, { "programe_version", "v3" }, { "telephone", kPhone }, { "vomix_version", "5" },
        { "brand", "" }, { "client_count", "0" }, { "moduleforbid", QJsonArray() }, { "login_times", "3" },
    };
    return QJsonDocument(QJsonObject{ { "status", "0" }, { "msg", "yes" }, { "data", data } })
            .toJson(QJsonDocument::Compact);
}

void TestOfflineSignIn::onlineSignInThenOffline()
{
    QVariantMap fixture = readFixture();
    QVERIFY(!fixture.isEmpty());
    // the service names the account's database after its phone, as the
    // sign-in does
    const QString dbName = kPhone;
    fixture["phone"] = QVariantMap { { "phone", dbName } };

    // --- online, against a service that no test wrote rows for ---------------
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(signInReply()));
    QVariantMap first = fixture;
    first.remove("color");
    m_service->onCommand("load_all_sql_first", FakeMakerService::json(toJson(first)));
    m_service->onCommand("load_all_sql_second",
                         FakeMakerService::json(toJson(QVariantMap { { "color", fixture.value("color") } })));
    m_service->onCommand("update_setting", FakeMakerService::yes());
    m_service->onCommand("remember_login_record", FakeMakerService::yes());
    m_service->onCommand("load_all_client", FakeMakerService::json("{}"));
    VNetwork::getInstance("VX_Common_login")->setServerUrl(m_service->url("/VX_Common/login/"));
    VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/vomix/index.php"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/start/?r=appVomix2/index"));
    VSetting setting;
    setting.setValue(Deployment::ApiHostKey, QString("127.0.0.1:%1").arg(m_service->port()));
    setting.setValue(Deployment::NetworkCheckHostKey, "localhost");
    Startup::registerEndpoints();

    {
        Login login;
        login.show();
        QVERIFY(login.isNetworkOk());
        login.findChild<QLineEdit *>("lnUser")->clear();
        typeInto(login.findChild<QLineEdit *>("lnUser"), kPhone);
        typeInto(login.findChild<QLineEdit *>("lnPass"), kPassword);
        QCOMPARE(login.findChild<QLineEdit *>("lnPass")->text(), kPassword);
        QTest::mouseClick(login.findChild<QWidget *>("btnLogin"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<MainWindow *>(login.mainWindow()), 20000);
        QSignalSpy loaded(qobject_cast<MainWindow *>(login.mainWindow()), &MainWindow::sDataBaseDone);
        QVERIFY(loaded.wait(60000));
        QTRY_VERIFY(!login.isVisible()); // the load is in: the sign-in window went
        QVERIFY(!QGuiApplication::overrideCursor());

        // the service read back the password exactly as typed, in the
        // sign-in and in the factory's settings
        QCOMPARE(requestsFor("/VX_Common/login/").size(), 1);
        QCOMPARE(requestsFor("/VX_Common/login/").first().path.section('/', 5, 5), kPassword);
        QTRY_COMPARE(requestsFor("update_setting").size(), 1);
        QCOMPARE(requestsFor("update_setting").first().queryValue("password"), kPassword);
        closeMainWindows();
    }

    // the accounts database remembers the account, with the password's hash
    {
        QSqlQuery q(VDataBase::getInstance()->getUserDataBase());
        QVERIFY(q.exec("SELECT phone, password, name, user_type, db_name, factory_uid, label_display FROM user"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), kPhone);
        QVERIFY(PasswordHash::isHash(q.value(1).toString()));
        QVERIFY(PasswordHash::verify(q.value(1).toString(), kPassword));
        QCOMPARE(q.value(2).toString(), QStringLiteral("木作工厂"));
        QCOMPARE(q.value(3).toInt(), 0);
        QCOMPARE(q.value(4).toString(), dbName);
        QCOMPARE(q.value(5).toString(), QStringLiteral("501"));
        QCOMPARE(q.value(6).toInt(), 0);
        QVERIFY(!q.next());
        // and the ids its offline sign-in is priced and filtered by
        QVERIFY(q.exec("SELECT account_id, uid, client_id, factory_id FROM user"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("21"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("501"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("0"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("21"));
    }

    // --- offline: the service is gone, every connection is refused ------------
    delete m_service;
    m_service = nullptr;
    setting.setValue(Deployment::NetworkCheckHostKey, "nothing.invalid");
    AccountStatus::instance()->setUserPassword(QString());

    {
        VomixTest::ConfirmAnswerer answerer; // "网络故障,将进入离线模式": go on offline
        Login login;
        login.show();
        QVERIFY(!login.isNetworkOk());

        // the remembered account is offered
        login.findChild<QLineEdit *>("lnUser")->clear();
        QTest::keyClicks(login.findChild<QLineEdit *>("lnUser"), kPhone.left(4));
        QCOMPARE(login.userRows().size(), 1);
        QCOMPARE(login.userRows().first()->text(), kPhone);

        // a wrong password is refused with the sign-in's words
        login.loginWith(kPhone, kPassword.left(kPassword.size() - 1));
        QVERIFY(!qobject_cast<MainWindow *>(login.mainWindow()));
        QCOMPARE(answerer.questions.last(), QStringLiteral("提示|用户名或者密码错误！"));
        QVERIFY(!QGuiApplication::overrideCursor());

        // the same password as online opens the account's database
        login.loginWith(kPhone, kPassword);
        QVERIFY(qobject_cast<MainWindow *>(login.mainWindow()));
        QVERIFY(qobject_cast<MainWindow *>(login.mainWindow())->isHideMode());
        QCOMPARE(VDataBase::getInstance()->path(), Fendal::VPaths::dataDir() + "/" + dbName + ".db3");
        QSqlQuery products = VDataBase::getInstance()->getQuery();
        QVERIFY(products.exec("SELECT count(*) FROM product") && products.next());
        QVERIFY(products.value(0).toInt() > 0); // written by the online load
        QCOMPARE(VSetting().value("nickname").toString(), QStringLiteral("木作工厂"));
        QCOMPARE(VSetting().value("client_id").toString(), QStringLiteral("0"));
        QCOMPARE(answerer.questions.size(), 2);
        QVERIFY(!QGuiApplication::overrideCursor());
        closeMainWindows();
    }

    // the password itself is in no file of the program; the log, which is
    // among them, has the sign-in with the password masked
    QVERIFY(!filesHolding(VomixTest::TestEnvironment::dataDir(), "/login/" + kPhone + "/***").isEmpty());
    QCOMPARE(filesHolding(VomixTest::TestEnvironment::dataDir(), kPassword), QStringList());
    QCOMPARE(filesHolding(VomixTest::TestEnvironment::configDir(), kPassword), QStringList());
}

VOMIX_TEST_MAIN(TestOfflineSignIn)
#include "tst_offlinesignin.moc"
