/*
 * Opens the case gallery twice in one main window, by the home page's tile and then by the
 * window's own button, and checks that both lead to the same object. Set-up fills the local
 * database, directs the endpoints to the fake service and signs in an account before the window is
 * built. Between the visits the gallery is moved into a folder, which lets the second visit show
 * its return to the root. Visits are counted from the requests the service has recorded.
 */
#include "accountstatus.h"
#include "caseloadview.h"
#include "caseloadwdt.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "mainwindow.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "testmain.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

namespace {
// The uid holds a space and an ampersand; put into a query unescaped, the ampersand would end the
// value after "u 7". The settings store the same uid.
const char *const SignInReply =
        "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u 7&x\",\"friends\":[{\"server_url\":\"http://127.0.0.1\"}]}";
}

// The case gallery behind the main window's 共享相册 button and the home
// page's case tile: one window, made once, in the home page's work area,
// showing the gallery's root on every visit.
class TestCaseGalleryPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonAndTileShowOneGallery();

private:
    int counted() const;

    FakeMakerService *m_service = nullptr;
};

void TestCaseGalleryPage::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000017"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    QVERIFY(query.exec("INSERT INTO new_case_catelog (id, fId, name, clientId) VALUES (71, 0, '杭州案例', 0)"));
    // Both cases sit in folder 71, which is itself at the root. In SQL, '''''' is a string of two
    // quote characters, not an empty one.
    QVERIFY(query.exec("INSERT INTO cases (id, cid, fid, name, hide, thumb_url) VALUES (1, 0, 71, 'a', 0, ''''''), "
                       "(2, 0, 71, 'b', 0, '''''')"));
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main-dolmu/index.php"));
    for (const char *endpoint : { "app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product", "album",
                                  "client", "case" })
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::setCommandTimeout(5000);
    EditionConfig::instance()->setFlag(EditionConfig::Vomix, true);
    AccountStatus::instance()->m_userType = 0;
    AccountStatus::instance()->m_hasPermission1 = true;
    Fendal::VSetting settings;
    settings.setValue("session_id", "s3ss10n");
    settings.setValue("uid", "u 7&x");
    settings.setValue("user_type", "0");
    settings.setValue("micro", "-1");
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onCommand("moduleStatistics", FakeMakerService::yes());
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
}

// Counts the recorded visits to the gallery: each comparison adds 1 when command and name both
// match, 0 otherwise. The album page's visits use the same command, so the name has to be checked
// as well.
int TestCaseGalleryPage::counted() const
{
    int count = 0;
    for (const FakeMakerService::Request &request : m_service->requests())
        count += request.command() == "moduleStatistics" && request.queryValue("name") == "共享相册";
    return count;
}

void TestCaseGalleryPage::buttonAndTileShowOneGallery()
{
    MainWindow window(SignInReply);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QuickLinkWgt *home = window.homePageWidget();
    QVERIFY(!home->caseWindow());
    home->show();
    QTest::mouseClick(home->findChild<QuickLinkCellWgt *>("widget_case"), Qt::LeftButton);
    CaseLoadWdt *gallery = home->caseWindow();
    QVERIFY(gallery);
    QVERIFY(home->isAncestorOf(gallery));
    QCOMPARE(home->workAreaLayout()->count(), 1);
    QCOMPARE(home->workAreaLayout()->itemAt(0)->widget(), gallery);
    QVERIFY(gallery->isVisible());
    QCOMPARE(gallery->level(), 1);
    // The 2 agrees with the two cases inside the folder; just one folder was inserted at the root.
    QCOMPARE(gallery->captionLabel()->text(), QString("共享相册 ( 2 ) "));
    QCOMPARE(gallery->caseView()->model()->index(0, 0).data(CaseLoadView::NameRole).toString(), QString("杭州案例"));
    QTRY_COMPARE(counted(), 1);

    // inside the folder, then the main window's button: the same window, back at the root
    gallery->loadData(71, 2, "杭州案例");
    // Were level 2 not reached first, the later check for level 1 would pass even if the button
    // reset nothing.
    QCOMPARE(gallery->level(), 2);
    QTest::mouseClick(window.findChild<QPushButton *>("btn_case"), Qt::LeftButton);
    QCOMPARE(home->caseWindow(), gallery);
    QCOMPARE(home->workAreaLayout()->count(), 1);
    QVERIFY(gallery->isVisible());
    QCOMPARE(gallery->level(), 1);
    QCOMPARE(gallery->currentFoldId(), 0);
    // Waiting for exactly 2 could pass before a surplus request came in, hence at least 2 here and
    // the exact count after the marker.
    QTRY_VERIFY(counted() >= 2);
    // the second visit counts once: a marker sent after it has come back
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance("app-dolmu")));
    QCOMPARE(counted(), 2);
    UploadThread::getInstance()->cancelAll();
}

VOMIX_TEST_MAIN(TestCaseGalleryPage)
#include "tst_casegallerypage.moc"
