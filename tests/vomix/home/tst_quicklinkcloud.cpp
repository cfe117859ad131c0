/*
 * Drives the home page widget against an in-process fake server and checks how its cloud drive and
 * forum pages are opened, reused and reloaded, and that their two tiles show different pictures.
 * Setup points the network singletons at the fake service and registers canned replies; the tests
 * then open pages by tile click or direct call, wait for the models to fill, and count the
 * recorded requests. The service and its request log are shared by the tests, so counts carry over
 * from one test to the next.
 */
#include "testmain.h"

#include "editionconfig.h"
#include "fakemakerservice.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxcloudfilecatelogmodel.h"
#include "vxclouddatawidget.h"
#include "vxforumcontainer.h"
#include "vxpostmodel.h"

#include <QHBoxLayout>
#include <QLabel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// The argument is spliced in as raw JSON, so it must already be valid: "[]" yields
// {"status":"200","msg":"yes","data":[]}, with the status as a string.
QByteArray cloudEnvelope(const QByteArray &data)
{
    return "{\"status\":\"200\",\"msg\":\"yes\",\"data\":" + data + "}";
}

} // namespace

// The home page's cloud drive and forum entries: each page made once in the
// work area and loaded again on every opening.
class TestQuickLinkCloud : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs once before the first test, so the addresses are in place before a page is built
        // and can send requests.
        VNetwork::getInstance("app-dolmu")->setServerUrl(m_service.url("/app/index.php?"));
        VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service.url("/friend/index.php?"));
        VNetwork::getInstance("cloud")->setServerUrl(m_service.url("/shareCase/"));
        VNetwork::getInstance("forum")->setServerUrl(m_service.url("/shareCommunication/"));
        VSetting settings;
        settings.setValue("session_id", "sess-cloud");
        settings.setValue("uid", "7");
        settings.setValue("id", "31");
        VDataBase::getInstance()->setName("homecloud");
        m_service.onCommand("moduleStatistics", FakeMakerService::yes());
        m_service.onPath("/shareCase/getAllCatelog", FakeMakerService::json(cloudEnvelope("[{\"id\":1,\"name\":\"图纸\"}]")));
        m_service.onPath("/shareCase/getAllFile", FakeMakerService::json(cloudEnvelope("[]")));
        m_service.onPath("/shareCommunication/getAllTheme",
                         FakeMakerService::json(cloudEnvelope("[{\"id\":1,\"title\":\"帖\"},{\"id\":2,\"title\":\"帖二\"}]")));
    }

    // Expects absolute request totals (1, then 2), so it has to run before other tests that open
    // the drive. Qt Test runs slots in declaration order, which keeps it first.
    void cloudPageMadeOnceAndReloaded()
    {
        QuickLinkWgt page(nullptr);
        page.show();
        QTest::mouseClick(page.findChild<QuickLinkCellWgt *>("widget_cloud"), Qt::LeftButton);
        VXCloudDataWidget *drive = page.cloudPage();
        QVERIFY(drive);
        QVERIFY(page.isAncestorOf(drive));
        QCOMPARE(page.workAreaLayout()->count(), 1);
        QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), drive);
        QVERIFY(drive->isVisible());
        // The reply arrives through the event loop, so this polls until the one canned catalogue
        // is in the model; the file list must have been requested by then.
        QTRY_COMPARE(drive->catelogModel()->rowCount(), 1);
        QCOMPARE(loads("/shareCase/getAllFile"), 1);

        QVERIFY(page.loadCloud());
        QCOMPARE(page.cloudPage(), drive);
        QCOMPARE(page.workAreaLayout()->count(), 1);
        QTRY_COMPARE(loads("/shareCase/getAllCatelog"), 2);
        QCOMPARE(loads("/shareCase/getAllFile"), 2);
        QTRY_COMPARE(drive->catelogModel()->rowCount(), 1);
    }

    void forumPageMadeOnceAndReloaded()
    {
        QuickLinkWgt page(nullptr);
        page.show();
        QVERIFY(page.loadForum());
        VXForumContainer *forum = page.forumPage();
        QVERIFY(forum);
        QVERIFY(page.isAncestorOf(forum));
        QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), forum);
        QTRY_COMPARE(forum->postModel()->rowCount(), 2);
        // Taken after the rows have arrived, so the first load is already counted and the
        // reopening must add exactly one.
        const int before = loads("/shareCommunication/getAllTheme");
        // another page in between, then the forum again
        QVERIFY(page.loadCloud());
        QVERIFY(!forum->isVisible());
        QVERIFY(page.loadForum());
        QCOMPARE(page.forumPage(), forum);
        // Still one item after forum, drive, forum: the layout holds only the page on show, while
        // the other stays alive but hidden.
        QCOMPARE(page.workAreaLayout()->count(), 1);
        QVERIFY(forum->isVisible());
        QTRY_COMPARE(loads("/shareCommunication/getAllTheme"), before + 1);
        QTRY_COMPARE(forum->postModel()->rowCount(), 2);
    }

    void theQuenmaraCaseTileOpensTheForum()
    {
        EditionConfig::instance()->setFlag(EditionConfig::Quenmara, true);
        QuickLinkWgt page(nullptr);
        page.show();
        QTest::mouseClick(page.findChild<QuickLinkCellWgt *>("widget_case"), Qt::LeftButton);
        // Reset before the checks, because a failing QVERIFY returns at once and would leave the
        // shared flag set for later tests.
        EditionConfig::instance()->setFlag(EditionConfig::Quenmara, false);
        QVERIFY(page.forumPage());
        QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), page.forumPage());
    }

    void forumAndDriveTilesLookApart_data()
    {
        QTest::addColumn<bool>("lit");
        QTest::newRow("at rest") << false;
        QTest::newRow("lit") << true;
    }

    // 共享交流 and 资料库 stand one above the other: each has a picture of its own.
    void forumAndDriveTilesLookApart()
    {
        QFETCH(bool, lit);
        EditionConfig::instance()->setFlag(EditionConfig::Quenmara, true);
        QuickLinkWgt page(nullptr);
        // The flag is needed only while the page is constructed; clearing it here keeps it from
        // leaking if a later check fails.
        EditionConfig::instance()->setFlag(EditionConfig::Quenmara, false);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *forum = page.findChild<QuickLinkCellWgt *>("widget_case");
        auto *drive = page.findChild<QuickLinkCellWgt *>("widget_cloud");
        QVERIFY(forum->isVisible() && drive->isVisible());
        QCOMPARE(forum->captionLabel()->text(), QString("共享交流"));
        if (lit) {
            forum->highlight(forum->type());
            drive->highlight(drive->type());
        }
        const QImage forumPicture = forum->pictureLabel()->pixmap()->toImage();
        const QImage drivePicture = drive->pictureLabel()->pixmap()->toImage();
        QVERIFY(!forumPicture.isNull() && !drivePicture.isNull());
        // Equal sizes are required first, so the inequality below can come only from the pixels.
        // Both images are converted to one format because QImage also treats differing formats as
        // unequal.
        QCOMPARE(forumPicture.size(), drivePicture.size());
        QVERIFY(forumPicture.convertToFormat(QImage::Format_ARGB32)
                != drivePicture.convertToFormat(QImage::Format_ARGB32));
    }

private:
    // Counts every recorded request whose path matches exactly, over the whole run so far, not
    // just the current test.
    int loads(const QString &path) const
    {
        int count = 0;
        for (const FakeMakerService::Request &request : m_service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    FakeMakerService m_service;
};

// The class with Q_OBJECT is defined in a .cpp, so its generated meta-object code has to be
// included below or the program won't link.
VOMIX_TEST_MAIN(TestQuickLinkCloud)
#include "tst_quicklinkcloud.moc"
