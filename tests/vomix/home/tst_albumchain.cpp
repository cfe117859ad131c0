#include "testmain.h"

#include "accountstatus.h"
#include "albumchainfixture.h"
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
    bool countsArrived() const;

    FakeMakerService *m_service = nullptr;
};

void TestAlbumChain::initTestCase()
{
    m_service = AlbumChainFixture::startService(this, "albumchain");
}

void TestAlbumChain::init()
{
    AlbumChainFixture::signInFactory(*m_service);
}

void TestAlbumChain::cleanup()
{
    UploadThread::getInstance()->cancelAll();
    m_service->clearReplies();
}

int TestAlbumChain::albumCounts() const
{
    int counts = 0;
    for (const FakeMakerService::Request &request : m_service->requests()) {
        if (request.command() == "moduleStatistics" && request.queryValue("name") == QString("画册"))
            ++counts;
    }
    return counts;
}

bool TestAlbumChain::countsArrived() const
{
    // the visit is counted without a wait: a marker sent after it has come back
    return m_service->roundTrip(VNetwork::getInstance("app-dolmu"));
}

void TestAlbumChain::tileAndButtonShowTheOnePage()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QuickLinkWgt *home = window.homePageWidget();
    QVERIFY(!home->albumPage());
    // the window's own start-up loads (the account's album list among them)
    // are in before the page is opened
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("album")));
    QVERIFY(countsArrived());
    m_service->clearRequests();

    // one opening: the covers and dealers load once and the visit counts once
    auto *albumButton = window.findChild<QPushButton *>("btn_album");
    QVERIFY(albumButton);
    QTest::mouseClick(albumButton, Qt::LeftButton);
    QVERIFY(home->isVisible());
    AlbumCoverWidget *albums = home->albumPage();
    QVERIFY(albums);
    QVERIFY(albums->isVisible());
    QCOMPARE(home->workAreaLayout()->indexOf(albums), 0);
    QCOMPARE(home->workAreaLayout()->count(), 1);
    const AlbumCoverModel *covers = albums->view()->coverModel();
    QCOMPARE(covers->item(0)->text(), QString("新品画册"));
    // the cover came from the service, not the default picture
    QVERIFY(!covers->item(0)->icon().isNull());
    QCOMPARE(albums->dealerBox()->itemText(1), QString("杭州经销商"));
    QCOMPARE(albums->dealerBox()->count(), 2);
    QVERIFY(countsArrived());
    QCOMPARE(m_service->requestCount("album_client"), 1);
    QCOMPARE(m_service->requestCount("load_album_cover"), 1);
    QCOMPARE(albumCounts(), 1);

    // the tile shows the same page again, reloaded, and counts the visit
    QTest::mouseClick(home->findChild<QuickLinkCellWgt *>("widget_album"), Qt::LeftButton);
    QCOMPARE(home->albumPage(), albums);
    QCOMPARE(window.findChildren<AlbumCoverWidget *>().size(), 1);
    QVERIFY(albums->isVisible());
    QCOMPARE(home->workAreaLayout()->count(), 1);
    QCOMPARE(albums->dealerBox()->count(), 2);
    QVERIFY(countsArrived());
    QCOMPARE(m_service->requestCount("album_client"), 2);
    QCOMPARE(m_service->requestCount("load_album_cover"), 2);
    QCOMPARE(albumCounts(), 2);
}

VOMIX_TEST_MAIN(TestAlbumChain)
#include "tst_albumchain.moc"
