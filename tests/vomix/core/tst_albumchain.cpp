/*
 * Drives the real main window against a fake service and checks that its album button and the home
 * page's tile lead to one shared page. The service answers on behalf of every endpoint set up here
 * and records the requests, so the test can count page loads and visit reports. Edition, account
 * and settings are process-wide state and are put in a known condition before the window is built,
 * since the window starts from them. Page contents are compared right after a click, while the
 * visit reports are waited for.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "albumcovermodel.h"
#include "albumcoverview.h"
#include "albumcoverwidget.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "mainwindow.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {
// The uid and the type agree with what init() puts into the settings and the account.
const char *const SignInReply = "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[]}";
} // namespace

// The real main window down to the album cover page: the home page's tile
// and the window's 画册 button open the one page in the home page's work area.
class TestAlbumChain : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tileAndButtonShowTheOnePage();

private:
    int albumCounts() const;

    FakeMakerService *m_service = nullptr;
};

// All endpoints share the one fake service and differ by the first part of the path, so "card" is
// asked under /card/index.php?. The schema is run after setName(), on the database that then has
// the test's name.
void TestAlbumChain::initTestCase()
{
    m_service = new FakeMakerService(this);
    for (const char *endpoint : { "main-dolmu", "app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product",
                                  "album", "album-dolmu", "client" })
        VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("albumchain");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestAlbumChain::init()
{
    EditionConfig *edition = EditionConfig::instance();
    // All flags are cleared before the one is set, so the outcome does not depend on what the
    // edition had switched on.
    for (int flag = 0; flag < EditionConfig::FlagCount; ++flag)
        edition->setFlag(flag, false);
    edition->setFlag(EditionConfig::Vomix, true);
    AccountStatus *account = AccountStatus::instance();
    account->m_userType = 0;
    account->m_hasPermission1 = true;
    VSetting setting;
    setting.setValue("session_id", "sess-albums");
    setting.setValue("uid", "u7");
    setting.setValue("id", "42");
    setting.setValue("user_type", 0);
    setting.setValue("isOffLine", false);
    setting.setValue("no_network", false);
    setting.setValue("micro", "-1");
    // Old replies go first, as clearing later would also drop the ones registered below.
    m_service->clearReplies();
    m_service->clearRequests();
    // A request without a reply of its own gets a valid picture. The cover's thumb_url is such a
    // request, so its icon can be loaded.
    m_service->setDefaultReply(FakeMakerService::Reply { 200, VomixTest::encodedPicture(60, 80, Qt::darkGreen), "image/png" });
    VomixTest::answerSessionStart(*m_service, edition->version());
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    m_service->onCommand("load_library", FakeMakerService::json(R"([{"id":"3","name":"Oak"}])"));
    m_service->onCommand("album_client", FakeMakerService::json(R"([{"uid":"21","uname":"杭州经销商"}])"));
    m_service->onCommand("load_album_cover",
                         FakeMakerService::json(R"([{"id":"501","name":"新品画册","uid":"0","thumb_url":"covers/501.png",)"
                                                R"("file_url":"","mark":""}])"));
}

// Qt Test also calls this after a failed test. Uploads are told to stop while the service can
// still answer them.
void TestAlbumChain::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    m_service->clearReplies();
}

// Counts the visit reports for the album module since the last clearRequests(); reports for other
// modules use the same command and are left out by name.
int TestAlbumChain::albumCounts() const
{
    int counts = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "moduleStatistics" && request.queryValue("name") == QString("画册"))
            ++counts;
    }
    return counts;
}

void TestAlbumChain::tileAndButtonShowTheOnePage()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QuickLinkWgt *home = window.homePageWidget();
    // The page does not exist until it is first opened.
    QVERIFY(!home->albumPage());

    auto *albumButton = window.findChild<QPushButton *>("btn_album");
    QVERIFY(albumButton);
    QTest::mouseClick(albumButton, Qt::LeftButton);
    QVERIFY(home->isVisible());
    AlbumCoverWidget *albums = home->albumPage();
    QVERIFY(albums);
    QVERIFY(albums->isVisible());
    // Index 0 together with a count of 1 means that the page is alone in the work area, with
    // nothing left beside it.
    QCOMPARE(home->workAreaLayout()->indexOf(albums), 0);
    QCOMPARE(home->workAreaLayout()->count(), 1);
    const AlbumCoverModel *covers = albums->view()->coverModel();
    QCOMPARE(covers->item(0)->text(), QString("新品画册"));
    // the cover came from the service, not the default picture
    QVERIFY(!covers->item(0)->icon().isNull());
    // The dealer from the album_client reply is the second entry; index 0 belongs to another one.
    QCOMPARE(albums->dealerBox()->itemText(1), QString("杭州经销商"));
    QTRY_VERIFY(albumCounts() >= 1);

    // the tile shows the same page again, reloaded, and counts the visit
    const int countsBefore = albumCounts();
    // Both counts are taken before the click, so the checks below measure what the tile alone
    // adds.
    const int loadsBefore = m_service->requestCount("load_album_cover");
    QTest::mouseClick(home->findChild<QuickLinkCellWgt *>("widget_album"), Qt::LeftButton);
    QCOMPARE(home->albumPage(), albums);
    QCOMPARE(window.findChildren<AlbumCoverWidget *>().size(), 1);
    QVERIFY(albums->isVisible());
    QCOMPARE(home->workAreaLayout()->count(), 1);
    // The reload has to be sent by the time the click returns; only the visit report may arrive
    // later and is polled for.
    QCOMPARE(m_service->requestCount("load_album_cover"), loadsBefore + 1);
    QTRY_COMPARE(albumCounts(), countsBefore + 1);
}

VOMIX_TEST_MAIN(TestAlbumChain)
#include "tst_albumchain.moc"
