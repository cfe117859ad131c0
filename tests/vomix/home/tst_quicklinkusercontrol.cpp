/*
 * Opens the user management entry of the home page twice against a fake service and checks that
 * the page is kept while its users and groups are requested again. The setup points the endpoints
 * at m_service and scripts one group and one user. The test then follows the requests by path
 * through loads() and the results through the page's model and brand box.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxusercontrolcontainer.h"
#include "vxusermodel.h"

#include <QComboBox>
#include <QHBoxLayout>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Serves as the server address and as the prefix of the scripted paths; the closing slash is
// needed because the command names are appended directly.
const QString kUser = QStringLiteral("/DO_DO_Dazi/1.0.1/user/");

} // namespace

// The home page's user management entry: one page in the work area, read
// again on every opening.
class TestQuickLinkUserControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VNetwork::getInstance("app-dolmu")->setServerUrl(m_service.url("/app/index.php?"));
        VNetwork::getInstance("friend-dolmu")->setServerUrl(m_service.url("/friend/index.php?"));
        VNetwork::getInstance("defalut")->setServerUrl(m_service.url("/api/index.php?"));
        VNetwork::getInstance("album")->setServerUrl(m_service.url("/api/index.php?"));
        VNetwork::getInstance("user")->setServerUrl(m_service.url(kUser));
        VSetting settings;
        settings.setValue("session_id", "sess-users");
        settings.setValue("brand", "北岸");
        VDataBase::getInstance()->setName("homeusers");
        m_service.setDefaultReply(FakeMakerService::yes());
        m_service.onPath(kUser + "getUserGroup",
                         FakeMakerService::json("{\"msg\":\"yes\",\"data\":[{\"id\":\"3\",\"group_name\":\"导购\"}]}"));
        m_service.onPath(kUser + "getUser",
                         FakeMakerService::json("{\"msg\":\"yes\",\"data\":[{\"id\":\"8\",\"username\":\"小王\"}]}"));
    }

    void pageMadeOnceAndReloaded()
    {
        QuickLinkWgt page(nullptr);
        page.show();
        // The first opening goes through a click on the cell and the later one through
        // loadUserControl(), so both ways in are exercised.
        QTest::mouseClick(page.findChild<QuickLinkCellWgt *>("widget_userControl"), Qt::LeftButton);
        VXUserControlContainer *users = page.userControlPage();
        QVERIFY(users);
        QVERIFY(page.isAncestorOf(users));
        QCOMPARE(page.workAreaLayout()->count(), 1);
        QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), users);
        QVERIFY(users->isVisible());
        QTRY_COMPARE(users->userModel()->rowCount(), 1);
        QCOMPARE(loads(kUser + "getUserGroup"), 1);
        // One brand is set and the box holds two entries; the same count after the second load
        // shows that refilling does not pile entries up.
        QCOMPARE(users->findChild<QComboBox *>("comboBox_brand")->count(), 2);

        // another page in between, then the users again
        QVERIFY(page.loadForum());
        QVERIFY(!users->isVisible());
        QVERIFY(page.loadUserControl());
        QCOMPARE(page.userControlPage(), users);
        QCOMPARE(page.workAreaLayout()->count(), 1);
        QVERIFY(users->isVisible());
        QTRY_COMPARE(loads(kUser + "getUserGroup"), 2);
        QTRY_COMPARE(loads(kUser + "getUser"), 2);
        QTRY_COMPARE(users->userModel()->rowCount(), 1);
        QCOMPARE(users->findChild<QComboBox *>("comboBox_brand")->count(), 2);
    }

private:
    // Compares whole paths, because "getUser" is also the start of "getUserGroup" and a prefix
    // match would count group requests as user requests.
    int loads(const QString &path) const
    {
        int count = 0;
        for (const FakeMakerService::Request &request : m_service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestQuickLinkUserControl)
#include "tst_quicklinkusercontrol.moc"
