/*
 * Opens the home page's new-company entry twice against a fake service and checks that the second
 * opening reuses the page but asks for the company again. The setup points the endpoints at
 * m_service and scripts the brand reply, so it has to come before any page is built. The test
 * reads the results from the page pointer, the layout and the service's request count.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "quicklinkcellwgt.h"
#include "quicklinkwgt.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxcompanycontainer.h"

#include <QHBoxLayout>
#include <QLineEdit>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The home page's new-company entry: one company page in the work area,
// given the home page's hide flag once and loaded on every opening.
class TestQuickLinkNewCompany : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    for (const char *endpoint :
         {"app-dolmu", "friend-dolmu", "defalut", "album", "card"})
      VNetwork::getInstance(endpoint)->setServerUrl(
          m_service.url(QString("/%1/index.php?").arg(endpoint)));
    VSetting settings;
    settings.setValue("session_id", "sess-company");
    // Two brands are set, but the reply describes just 北岸, whose company name the test expects in
    // the field.
    settings.setValue("brand", "北岸,南山");
    VDataBase::getInstance()->setName("homecompany");
    m_service.setDefaultReply(FakeMakerService::yes());
    m_service.onCommand(
        "load_basic_information_by_brands",
        FakeMakerService::json("{\"北岸\":{\"information\":{\"company_name\":"
                               "\"北岸家居\"},\"photo\":[]}}"));
  }

  void pageMadeOnceAndLoadedEachTime() {
    QuickLinkWgt page(nullptr);
    bool hide = true;
    page.setHide(hide);
    page.show();
    QVERIFY(page.loadNewcompany());
    VXCompanyContainer *company = page.newCompanyPage();
    QVERIFY(company);
    QVERIFY(company->isHideSet());
    QVERIFY(page.isAncestorOf(company));
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QCOMPARE(page.workAreaLayout()->itemAt(0)->widget(), company);
    QVERIFY(company->isVisible());
    auto *name = company->findChild<QLineEdit *>("lineCompany");
    // The name arrives with the reply, so it is polled; once it shows, the request has been served
    // and the count of 1 can be compared without waiting.
    QTRY_COMPARE(name->text(), QStringLiteral("北岸家居"));
    QCOMPARE(m_service.requestCount("load_basic_information_by_brands"), 1);

    QVERIFY(page.loadForum());
    QVERIFY(!company->isVisible());
    QVERIFY(page.loadNewcompany());
    // The same pointer and a layout count of 1 show that reopening adds no second page.
    QCOMPARE(page.newCompanyPage(), company);
    QCOMPARE(page.workAreaLayout()->count(), 1);
    QVERIFY(company->isVisible());
    QTRY_COMPARE(m_service.requestCount("load_basic_information_by_brands"), 2);
  }

private:
  FakeMakerService m_service;
};

VOMIX_TEST_MAIN(TestQuickLinkNewCompany)
#include "tst_quicklinknewcompany.moc"
