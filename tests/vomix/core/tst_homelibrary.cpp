/*
 * Signs in against a local fake service, once with the library folder pointed at an empty
 * directory and once without that folder, and looks at which shared libraries the process has
 * mapped. The setup puts the service, the password store, the settings and the user table in place
 * before either test creates a Login. The failing case runs first, since it needs a process in
 * which the main window's library is not yet mapped.
 */
#include "testmain.h"

#include "accountsdatabase.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "homewindow.h"
#include "login.h"
#include "loginpasswordstore.h"
#include "mappedlibraries.h"
#include "memorypasswordstore.h"
#include "pluginlibrary.h"
#include "sessionreplies.h"
#include "startup.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// This process links the sign-in as the program does, without the main
// window's library: a sign-in loads it from the program's folder, and one
// that finds no library says so and gives the form back.
class TestHomeLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void missingLibraryIsShownAndTheFormComesBack();
    void libraryLoadedWithTheSignIn();

private:
    FakeMakerService *m_service = nullptr;
    VomixTest::MemoryPasswordStore m_store;
};

namespace {

bool mapped(const QString &fileName)
{
    return VomixTest::mappedLibraries().contains(fileName);
}

} // namespace

void TestHomeLibrary::initTestCase()
{
    m_service = new FakeMakerService(this);
    VNetwork::setCommandTimeout(30000);
    // The store is a member of this test object, so it outlives each Login created here; the
    // cleanup clears the pointer before the member goes away.
    LoginPasswordStore::setInstance(&m_store);
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    m_service->onPath("/VX_Common/login/", FakeMakerService::json(VomixTest::signInAnswer(*m_service)));
    VSetting setting;
    setting.setValue(Deployment::ApiHostKey, QString("127.0.0.1:%1").arg(m_service->port()));
    setting.setValue(Deployment::NetworkCheckHostKey, "localhost");
    Startup::registerEndpoints();
    VNetwork::getInstance("VX_Common_login")->setServerUrl(m_service->url("/VX_Common/login/"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getUserDataBase();
    AccountsDataBase::createUserTable(db);
}

void TestHomeLibrary::cleanupTestCase()
{
    PluginLibrary::setFolder(QString());
    LoginPasswordStore::setInstance(nullptr);
}

void TestHomeLibrary::missingLibraryIsShownAndTheFormComesBack()
{
    QVERIFY(!mapped("libvomix_home.so"));
    // The directory exists but holds nothing, so the sign-in fails for the missing library and not
    // for an invalid folder.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    PluginLibrary::setFolder(empty.path());

    DialogAnswerer answerer;
    answerer.acceptNext();
    Login login;
    login.show();
    login.loginWith("13800000000", "pw-1");
    // QTRY keeps the event loop running for up to 20 seconds, which lets the service's replies
    // arrive and the message appear.
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 20000);
    QCOMPARE(answerer.lastSeen().title, QString("错误"));
    const QString text = answerer.lastSeen().texts.join(QLatin1Char('\n'));
    QVERIFY2(text.contains("主界面无法打开") && text.contains("libvomix_home.so"), qPrintable(text));
    QVERIFY(!login.mainWindow());
    QVERIFY(!login.isSigningIn());
    QVERIFY(login.findChild<QWidget *>("lnUser")->isEnabled());
    QVERIFY(!mapped("libvomix_home.so"));
}

void TestHomeLibrary::libraryLoadedWithTheSignIn()
{
    // Drops the previous test's folder, whose directory was deleted when that test ended.
    PluginLibrary::setFolder(QString());
    // Checked beforehand, so that finding this library mapped further down can only be the work of
    // this sign-in.
    QVERIFY(!mapped("libvomix_orders.so"));

    Login login;
    login.show();
    login.loginWith("13800000000", "pw-1");
    QTRY_VERIFY_WITH_TIMEOUT(login.mainWindow(), 20000);
    QVERIFY(mapped("libvomix_home.so"));
    QVERIFY(mapped("libvomix_orders.so"));
    // The class is compared by its meta-object name, as this process is not linked with the
    // library that brings it.
    QCOMPARE(login.mainWindow()->metaObject()->className(), "MainWindow");
    // The window is deleted from outside here, and Login must then answer null and not keep a
    // dangling pointer.
    QPointer<HomeWindow> window = login.mainWindow();
    delete window.data();
    QVERIFY(!login.mainWindow());
}

VOMIX_TEST_MAIN(TestHomeLibrary)
#include "tst_homelibrary.moc"
