/*
 * Drives a real MainWindow against a local fake service to prove that the button and the home
 * page's tile lead to the same carousel widget and that each opening fetches its data anew. The
 * one-time setup prepares the local database and points the network endpoints at the fake service;
 * the per-test setup then rewrites the settings, canned replies and account state, which live in
 * shared objects. The test tells a real reload from a mere re-show by counting getTVShowData
 * requests.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakemediaplayer.h"
#include "fakeobjectstore.h"
#include "fakevideooutput.h"
#include "localschema.h"
#include "mainwindow.h"
#include "mainwindowutil.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxtvshowwidget.h"

#include <QPushButton>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

static const char *const SignInReply =
        "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[{\"server_url\":\"http://127.0.0.1\"}]}";

// The carousel page, reached from the main window's 虚拟展厅 button and the
// home page's TV tile: one page, loaded again at every opening.
class TestMainWindowTV : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonAndTileOpenOnePageAndRefreshIt();

private:
    FakeMakerService *m_service = nullptr;
    VomixTest::FakeObjectStore *m_store = nullptr;
    VomixTest::FakeMediaPlayers m_players;
    VomixTest::FakeVideoOutputs m_outputs;
};

void TestMainWindowTV::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000086"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    // IF NOT EXISTS lets this pass whether or not the schema run above has already made the table.
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, "
                       "tableName varchar(255), fileName text, is_read int(4), error_msg varchar(255), "
                       "error_code int(11))"));
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main-dolmu/index.php"));
    // Each endpoint gets a path of its own, so "tv" becomes /tv/index.php? and the path of a
    // recorded request shows which endpoint sent it.
    for (const char *endpoint :
         { "app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product", "album", "client", "tv" })
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::getInstance("qq");
    m_store = new VomixTest::FakeObjectStore;
    // The parent deletes the store together with the test object.
    m_store->setParent(this);
}

void TestMainWindowTV::init()
{
    Fendal::VNetwork::setCommandTimeout(5000);
    Fendal::VSetting settings;
    settings.setValue("session_id", "s3ss10n");
    settings.setValue("uid", "u7");
    settings.setValue("id", "42");
    settings.setValue("user_type", "0");
    settings.setValue("micro", "-1");
    settings.setValue("isOffLine", false);
    const QString host = QString("127.0.0.1:%1").arg(m_service->port());
    settings.setValue(MainWindowUtil::SiteHostKey, host);
    settings.setValue(MainWindowUtil::SupporterHostKey, host);
    settings.setValue(MainWindowUtil::QqChatHostKey, host);
    settings.setValue("folder_name", "acme");
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
    // Clearing comes before the replies are set up below; the other way round it would wipe them.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter", FakeMakerService::json("{\"supporters\":[]}"));
    m_service->onCommand("getTVShowData", FakeMakerService::json("[]"));
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    // The default brand is one of two, which leaves "Oak" as a valid choice that differs from it.
    AccountStatus::instance()->m_userType = 0;
    AccountStatus::instance()->m_brands = QStringList { "样品家居", "Oak" };
    AccountStatus::instance()->m_defaultBrand = "样品家居";
}

void TestMainWindowTV::cleanup()
{
    UploadThread::getInstance()->cancelAll();
}

void TestMainWindowTV::buttonAndTileOpenOnePageAndRefreshIt()
{
    MainWindow window(SignInReply);
    // The page is created on first use, so there is none before the click.
    QVERIFY(!window.tvShowPage());
    auto *button = window.findChild<QPushButton *>("btn_show");
    QVERIFY(button);
    // Counted after the window is built, so the checks below are relative and hold whatever its
    // start-up requested.
    const int before = m_service->requestCount("getTVShowData");
    button->click();
    VXTVShowWidget *page = window.tvShowPage();
    QVERIFY(page);
    QCOMPARE(page->parentWidget(), &window);
    // The window itself is never shown, so isVisible() would be false here; isVisibleTo() ignores
    // that.
    QVERIFY(page->isVisibleTo(&window));
    QVERIFY(m_service->waitForRequests(1));
    QTRY_COMPARE(m_service->requestCount("getTVShowData"), before + 1);

    // hidden by its back button, then opened from the home page's tile
    QTest::mouseClick(page->findChild<QPushButton *>("back_button"), Qt::LeftButton);
    QVERIFY(!page->isVisibleTo(&window));
    page->LoadData("Oak"); // a brand chosen earlier is not kept
    // Waiting for this load keeps it from being mistaken for the tile's load, which must bring the
    // count to before + 3.
    QTRY_COMPARE(m_service->requestCount("getTVShowData"), before + 2);
    QVERIFY(window.homePageWidget()->loadTV());
    // The same pointer proves that the page was reused, not built again.
    QCOMPARE(window.tvShowPage(), page);
    QVERIFY(page->isVisibleTo(&window));
    QTRY_COMPARE(m_service->requestCount("getTVShowData"), before + 3);
    QCOMPARE(page->currentBrand(), QString("样品家居"));
    QList<FakeMakerService::Request> loads;
    for (const FakeMakerService::Request &request : m_service->requests())
        if (request.command() == "getTVShowData")
            loads << request;
    // The brand travels inside single quotes, which are part of the expected value.
    QCOMPARE(loads.last().queryValue("brand"), QString("'样品家居'"));
    QVERIFY(loads.last().path.startsWith("/tv/"));
}

VOMIX_TEST_MAIN(TestMainWindowTV)

#include "tst_mainwindowtv.moc"
