/*
 * Checks that cardClicked() makes the main window's company window once and reuses it, and that
 * the home page likewise keeps one company page in its work area. Both tests tell what was loaded
 * by the name shown in the page and by how many requests the fake service counted. The database,
 * the endpoints and the two fakes are set up once, while settings, replies and account data are
 * rewritten before a test function or data row runs. A MainWindow is therefore built inside the
 * test, after that state is in place.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "button.h"
#include "companyintroduction.h"
#include "company.h"
#include "companylistview.h"
#include "companywidget.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "localschema.h"
#include "mainwindow.h"
#include "mainwindowutil.h"
#include "quicklinkwgt.h"
#include "sessionreplies.h"
#include "uploadthread.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using VomixTest::FakeMakerService;

// Passed straight to the MainWindow constructor. Its uid and type agree with the uid and user_type
// that init() stores.
static const char *const SignInReply =
        "{\"status\":\"yes\",\"type\":\"0\",\"uid\":\"u7\",\"friends\":[{\"server_url\":\"http://127.0.0.1\"}]}";

// The company window the main window opens from cardClicked(): made once
// as a child, in the main window's hide mode, and closed back to it.
class TestMainWindowCompany : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cardOpensOneCompanyWindow_data();
    void cardOpensOneCompanyWindow();
    void buttonAndTileShowOneCompanyPage();

private:
    // Created once and owned by this object, so its replies and request counts carry over between
    // tests until init() clears them.
    FakeMakerService *m_service = nullptr;
    VomixTest::FakeObjectStore *m_store = nullptr;
};

void TestMainWindowCompany::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000086"));
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    QSqlQuery query(db);
    // IF NOT EXISTS lets this pass when the table is already there. A failed check leaves
    // initTestCase(), and Qt Test then skips the test functions.
    QVERIFY(query.exec("CREATE TABLE IF NOT EXISTS upload_error(id integer PRIMARY KEY autoincrement, "
                       "tableName varchar(255), fileName text, is_read int(4), error_msg varchar(255), "
                       "error_code int(11))"));
    m_service = new FakeMakerService(this);
    Fendal::VNetwork::getInstance("main-dolmu")->setServerUrl(m_service->url("/main-dolmu/index.php"));
    // The names serve both as lookup keys and as path parts: "card" gets the path /card/index.php?
    // on the fake service.
    for (const char *endpoint :
         { "app-dolmu", "friend-dolmu", "card", "comment", "defalut", "product", "album", "client", "tv" })
        Fendal::VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    Fendal::VNetwork::getInstance("qq");
    m_store = new VomixTest::FakeObjectStore;
    m_store->setParent(this);
}

void TestMainWindowCompany::init()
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
    // Clearing comes before the replies below are registered, or it would drop them. The empty
    // request list matters too, because cardOpensOneCompanyWindow() compares absolute counts of 0
    // and 1.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onRoute("user/is_offline", FakeMakerService::yes());
    m_service->onPath("/mabrel/public/user/getVomixServiceSupporter", FakeMakerService::json("{\"supporters\":[]}"));
    m_service->onCommand("getTVShowData", FakeMakerService::json("[]"));
    // This company name differs from the one the test inserts in the local table, so the text in
    // the name field shows which source filled it.
    m_service->onCommand("load_basic_information_by_brands",
                         FakeMakerService::json(R"({"样品家居":{"information":{"company_name":"样品家居有限公司"}}})"));
    settings.setValue("brand", "样品家居");
    VomixTest::answerSessionStart(*m_service, EditionConfig::instance()->version());
    // The account object is shared by the whole process, so its fields are set again here. The
    // default brand has to match the key in the reply above; Oak has no entry there.
    AccountStatus::instance()->m_userType = 0;
    AccountStatus::instance()->m_brands = QStringList { "样品家居", "Oak" };
    AccountStatus::instance()->m_defaultBrand = "样品家居";
}

void TestMainWindowCompany::cleanup()
{
    UploadThread::getInstance()->cancelAll();
}

void TestMainWindowCompany::cardOpensOneCompanyWindow_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("normal") << false;
    QTest::newRow("hide mode") << true;
}

void TestMainWindowCompany::cardOpensOneCompanyWindow()
{
    QFETCH(bool, hidden);
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // The test runs twice on the same database, so the row left by the first run goes before id 1
    // is inserted again.
    QVERIFY(query.exec("delete from company_information"));
    QVERIFY(query.exec("insert into company_information (id, brand_name, company_name) values (1, '样品家居', '本地样品')"));
    MainWindow window(SignInReply);
    // Hide mode has to be on before cardClicked(), since the window is expected to take the mode
    // over when it is made.
    if (hidden)
        window.setHide();
    QVERIFY(!window.companyWindow());
    window.cardClicked();
    CompanyWidget *company = window.companyWindow();
    QVERIFY(company);
    QCOMPARE(company->parentWidget(), &window);
    // isVisibleTo() asks whether the child would show if the main window did, so the main window
    // itself need not be on screen.
    QVERIFY(company->isVisibleTo(&window));
    QCOMPARE(company->isPartHidden(), hidden);
    QTRY_COMPARE(company->pages().size(), 1);
    // In hide mode the local row supplies the name and no request is sent; otherwise one request
    // brings the name from the service.
    QCOMPARE(company->pages().first()->nameEdit()->text(), hidden ? QString("本地样品") : QString("样品家居有限公司"));
    QCOMPARE(m_service->requestCount("load_basic_information_by_brands"), hidden ? 0 : 1);

    // closed by its back button, then opened again: the same window, not loaded again
    QTest::mouseClick(company->backButton(), Qt::LeftButton);
    QVERIFY(!company->isVisibleTo(&window));
    window.cardClicked();
    QCOMPARE(window.companyWindow(), company);
    QVERIFY(company->isVisibleTo(&window));
    QCOMPARE(m_service->requestCount("load_basic_information_by_brands"), hidden ? 0 : 1);
}

void TestMainWindowCompany::buttonAndTileShowOneCompanyPage()
{
    MainWindow window(SignInReply);
    QuickLinkWgt *home = window.homePageWidget();
    QVERIFY(!home->companyPage());
    auto *button = window.findChild<QPushButton *>("btn_new_card");
    QVERIFY(button);
    button->click();
    Company *page = home->companyPage();
    QVERIFY(page);
    QVERIFY(home->isAncestorOf(page));
    // indexOf() gives -1 for a widget outside the layout, so 0 proves both that the page is in it
    // and that it comes first.
    QCOMPARE(home->workAreaLayout()->indexOf(page), 0);
    QVERIFY(page->isVisibleTo(home));
    QTRY_COMPARE(page->currentBrand(), QString("样品家居"));
    QCOMPARE(page->introduction()->nameEdit()->text(), QString("样品家居有限公司"));
    // A baseline rather than a fixed number: if one load has happened by now, the last check waits
    // for a second.
    const int loads = m_service->requestCount("load_basic_information_by_brands");

    // another module takes the work area; the tile brings the same page back, loaded again
    QVERIFY(home->loadAlbum());
    QVERIFY(!page->isVisibleTo(home));
    QVERIFY(home->loadCompany());
    QCOMPARE(home->companyPage(), page);
    QCOMPARE(home->workAreaLayout()->indexOf(page), 0);
    QVERIFY(page->isVisibleTo(home));
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), loads + 1);
}

// The .moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
VOMIX_TEST_MAIN(TestMainWindowCompany)

#include "tst_mainwindowcompany.moc"
