/*
 * Runs the company window against a fake HTTP service whose replies can be normal, refused,
 * dropped, hung or held back. Loading sends one request with the brand setting and builds a page
 * per brand from the JSON answer, or reads the local tables when parts are hidden. The cases then
 * reload in awkward moments: with a newer request under way, with a failing answer, or with a
 * page's own dialog open. Settings, database and network objects are shared by the whole run, so
 * the state a case changes is reset before the next one.
 */
#include "testmain.h"

#include "button.h"
#include "certificate.h"
#include "companyintroduction.h"
#include "companywidget.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "sharesettingwidget.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Makes the reply type storable in a QVariant, which a test data column of that type needs.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The company window against the fake card service: one page per brand,
// the local mode, repair and close.
class TestCompanyWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void onePagePerBrand_data();
    void onePagePerBrand();
    void partHiddenReadsLocalTables();
    void repairSendsFirstBrandAndReloads();
    void onlyNewestLoadFills();
    void notJsonKeepsPages();
    void failedReloadKeepsPages_data();
    void failedReloadKeepsPages();
    void reloadWaitsForThePageDialog_data();
    void reloadWaitsForThePageDialog();
    void closeIsReported_data();
    void closeIsReported();

private:
    static QByteArray reply();

    FakeMakerService *m_service = nullptr;
};

void TestCompanyWidget::initTestCase()
{
    // The test object is the parent, so the service lives through all the cases and is deleted
    // with it.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-company-window");
    // Both connections are pointed at the fake service before any window exists, so that the
    // commands of the pages reach it as well.
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(5000);
    // The name is set before the database is opened, so the schema is created in the database the
    // local mode reads.
    VDataBase::getInstance()->setName("companywidget");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

// Qt Test calls this before each test function and again before each data row. It restores what
// single cases change: replies, recorded requests, the m_tovra switch and the command timeout.
// Request counts in the cases therefore start at zero.
void TestCompanyWidget::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->onCommand("load_basic_information_by_brands", FakeMakerService::json(reply()));
    m_service->onCommand("repair_company_setting", FakeMakerService::yes());
    m_service->onCommand("marker", FakeMakerService::yes());
    m_service->onCommand("tovra_get_company_intro_image", FakeMakerService::json("[]"));
    // Refusing shares by default is what makes the share row of the dialog case end in a notice.
    m_service->onCommand("share_company_settings", FakeMakerService::text("no"));
    EditionConfig::instance()->m_tovra = false;
    VNetwork::setCommandTimeout(5000);
}

// Holds four entries: A, B, a B with a leading blank and basic. The blank makes a different key,
// so a setting that was trimmed on the way would show the wrong company name.
QByteArray TestCompanyWidget::reply()
{
    return R"({"A":{"information":{"company_name":"A 公司"}},"B":{"information":{"company_name":"B 公司"}},)"
           R"(" B":{"information":{"company_name":"空格 B"}},"basic":{"information":{"company_name":"基本"}}})";
}

void TestCompanyWidget::onePagePerBrand_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("sent");
    QTest::newRow("A,B") << "A,B" << QStringList{"A 公司", "B 公司"} << "A,B";
    // Split at the comma, the second brand keeps its blank and finds the entry stored with a
    // blank, not the plain B.
    QTest::newRow("blank kept") << "A, B" << QStringList{"A 公司", "空格 B"} << "A, B";
    // The empty part gets no page, yet the request carries the setting unchanged, comma included.
    QTest::newRow("empty first") << ",A" << QStringList{"A 公司"} << ",A";
    // With no brand set there is still one page, filled from the basic entry.
    QTest::newRow("empty setting") << "" << QStringList{"基本"} << "";
}

void TestCompanyWidget::onePagePerBrand()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, names);
    QFETCH(QString, sent);
    VSetting().setValue("brand", setting);
    CompanyWidget window;
    window.setPartHidden(false);
    window.show();
    window.loadData();
    // The answer comes through the event loop, so the pages are waited for; before that the list
    // can still be empty.
    QTRY_COMPARE(window.pages().size(), names.size());
    QStringList shown;
    for (CompanyIntroduction *page : window.pages())
        shown << page->nameEdit()->text();
    QCOMPARE(shown, names);
    // one below the other, in the order of the setting
    const QList<CompanyIntroduction *> pages = window.pages();
    // Positions settle only once the layout has run, hence a retry for each neighbouring pair.
    for (int i = 1; i < pages.size(); ++i)
        QTRY_VERIFY(pages.at(i)->y() > pages.at(i - 1)->y());
    // All brands travel in a single request, however many pages come of it.
    QCOMPARE(m_service->requestCount("load_basic_information_by_brands"), 1);
    QCOMPARE(m_service->lastRequest("load_basic_information_by_brands").queryValue("brands"), sent);
    QVERIFY(!window.repairButton()->isHidden());
}

void TestCompanyWidget::partHiddenReadsLocalTables()
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // The tables are shared by the whole run; emptying this one first keeps the fixed id 1 from
    // clashing and leaves a single row to find.
    QVERIFY(query.exec("delete from company_information"));
    QVERIFY(query.exec("insert into company_information (id, brand_name, company_name) values (1, 'A', '本地 A')"));
    VSetting().setValue("brand", "A");
    CompanyWidget window;
    window.setPartHidden(true);
    window.show();
    window.loadData();
    // No waiting here: the local load has built its page by the time loadData returns.
    QCOMPARE(window.pages().size(), 1);
    QCOMPARE(window.pages().first()->nameEdit()->text(), QString("本地 A"));
    QVERIFY(window.pages().first()->isViewOnly());
    QVERIFY(window.repairButton()->isHidden());
    VNetwork::getInstance("card")->runCmd("&cmd=marker", true);
    // The marker sent just before is the only request counted, so neither loading nor showing the
    // page asked the service for anything.
    QCOMPARE(m_service->requestCount(), 1);
}

void TestCompanyWidget::repairSendsFirstBrandAndReloads()
{
    VSetting().setValue("brand", "A,B");
    CompanyWidget window;
    window.show();
    window.loadData();
    QTRY_COMPARE(window.pages().size(), 2);
    // A QPointer turns null when its page is deleted, which tells rebuilt pages from pages that
    // merely look the same.
    QPointer<CompanyIntroduction> old = window.pages().first();
    QTest::mouseClick(window.repairButton(), Qt::LeftButton);
    QCOMPARE(m_service->requestCount("repair_company_setting"), 1);
    QCOMPARE(m_service->lastRequest("repair_company_setting").queryValue("brand_name"), QString("A"));
    // The first request was the opening load; the second is the reload that the answer to the
    // repair sets off.
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), 2);
    // The old page must be gone before the count is checked, since the window had two pages before
    // the repair too.
    QTRY_VERIFY(!old);
    QTRY_COMPARE(window.pages().size(), 2);
}

void TestCompanyWidget::onlyNewestLoadFills()
{
    VSetting().setValue("brand", "A");
    FakeMakerService::Reply held = FakeMakerService::json(R"({"A":{"information":{"company_name":"旧"}}})");
    // A held reply is kept back by the service until it is released, so the first load can be
    // answered after the second.
    held.held = true;
    m_service->onCommand("load_basic_information_by_brands", held);
    CompanyWidget window;
    window.show();
    window.loadData();
    // The first request must have reached the service before the reply is swapped, or it would get
    // the new answer too.
    QVERIFY(m_service->waitForHeld(1));
    m_service->onCommand("load_basic_information_by_brands", FakeMakerService::json(reply()));
    window.loadData();
    QTRY_COMPARE(window.pages().size(), 1);
    QCOMPARE(window.pages().first()->nameEdit()->text(), QString("A 公司"));
    QPointer<CompanyIntroduction> page = window.pages().first();
    // Now the older answer arrives last. Were it used, the page would be replaced or its name
    // would change to the old one.
    QVERIFY(m_service->release("load_basic_information_by_brands"));
    // the wait cursor goes once the older answer has arrived too; it changed nothing
    QTRY_VERIFY(!QGuiApplication::overrideCursor());
    QCoreApplication::processEvents();
    // Comparing the page object as well as its text catches a rebuild with equal content.
    QCOMPARE(window.pages().first(), page.data());
    QCOMPARE(window.pages().first()->nameEdit()->text(), QString("A 公司"));
}

void TestCompanyWidget::notJsonKeepsPages()
{
    VSetting().setValue("brand", "A");
    CompanyWidget window;
    window.loadData();
    QTRY_COMPARE(window.pages().size(), 1);
    CompanyIntroduction *page = window.pages().first();
    m_service->onCommand("load_basic_information_by_brands", FakeMakerService::text("<html>"));
    window.loadData();
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), 2);
    // The count above only proves that the request arrived. This further command on the same
    // connection gives the bad answer its turn before the page is compared.
    VNetwork::getInstance("card")->runCmd("&cmd=marker", true);
    QCOMPARE(window.pages(), QList<CompanyIntroduction *>{page});
}

// Covers three ways to get no data: an answer without content, a connection closed early and one
// that stays silent until the timeout.
void TestCompanyWidget::failedReloadKeepsPages_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::newRow("empty answer") << FakeMakerService::text("");
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    QTest::newRow("connection dropped") << dropped;
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    QTest::newRow("no answer in time") << hang;
}

// A reload that brings no data leaves every brand's page as it was: no page
// falls back to the sample texts.
void TestCompanyWidget::failedReloadKeepsPages()
{
    QFETCH(FakeMakerService::Reply, reply);
    VSetting().setValue("brand", "A,B");
    CompanyWidget window;
    window.show();
    window.loadData();
    QTRY_COMPARE(window.pages().size(), 2);
    const QList<CompanyIntroduction *> before = window.pages();
    m_service->onCommand("load_basic_information_by_brands", reply);
    // Shortened only after the good load, so that the silent row ends after half a second; the
    // first load keeps the full time from init.
    VNetwork::setCommandTimeout(500);
    window.loadData();
    // Waits until the window's side has dealt with the failed reply; comparing earlier would pass
    // without testing anything.
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance("card"), "load_basic_information_by_brands"));
    QCOMPARE(window.pages(), before);
    QCOMPARE(window.pages().first()->nameEdit()->text(), QString("A 公司"));
    QCOMPARE(window.pages().last()->nameEdit()->text(), QString("B 公司"));
}

void TestCompanyWidget::reloadWaitsForThePageDialog_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("top picture chooser") << "picture";
    QTest::newRow("QR code question") << "qr";
    QTest::newRow("certificate chooser") << "certificate";
    QTest::newRow("refused share") << "share";
    QTest::newRow("picture manager") << "manager";
}

// A reload answered while a page has a dialog of its own open (a file
// chooser, a question, the picture manager) leaves that page whole until the
// dialog has returned; then the pages show the newest answer, and what the
// dialog was left with sends nothing.
void TestCompanyWidget::reloadWaitsForThePageDialog()
{
    QFETCH(QString, opener);
    // the held reload waits through the opening of a dialog, slow on a loaded machine
    VNetwork::setCommandTimeout(60000);
    // Only the picture manager row runs with the switch on; init turns it off again for the next
    // row.
    EditionConfig::instance()->m_tovra = opener == "manager";
    VSetting().setValue("brand", "A,B");
    CompanyWidget window;
    window.show();
    window.loadData();
    QTRY_COMPARE(window.pages().size(), 2);
    const QList<CompanyIntroduction *> before = window.pages();
    const QPointer<CompanyIntroduction> page = before.first();

    FakeMakerService::Reply held = FakeMakerService::json(
            R"({"A":{"information":{"company_name":"新 A"}},"B":{"information":{"company_name":"新 B"}}})");
    // The reload has to be under way but unanswered before the dialog opens, so that its answer
    // can be let through while the dialog is up.
    held.held = true;
    m_service->onCommand("load_basic_information_by_brands", held);
    window.loadData();
    QVERIFY(m_service->waitForHeld(1));

    bool answered = false;
    bool handled = false;
    bool pagesKept = false;
    VomixTest::DialogAnswerer answerer;
    // Has to be set up before the click, because the click returns only after the dialog has
    // closed. The callback runs inside the open dialog: it lets the held answer through, waits
    // until it is handled, notes whether the pages still stand and then rejects the dialog.
    answerer.answerNext([&](QWidget *dialog) {
        handled = m_service->releaseAndWaitHandled("load_basic_information_by_brands", VNetwork::getInstance("card"));
        // The null check comes with the list comparison because the page could be deleted while
        // the list is still unchanged.
        pagesKept = !page.isNull() && window.pages() == before;
        answered = true;
        qobject_cast<QDialog *>(dialog)->reject();
    });
    if (opener == "picture") {
        QTest::mouseClick(page->replaceButton(), Qt::LeftButton);
    } else if (opener == "qr") {
        QTest::mouseClick(page->contactButton(), Qt::LeftButton);
        QTest::mouseClick(page->deleteMicroButton(), Qt::LeftButton);
    } else if (opener == "certificate") {
        QTest::mouseClick(page->certificateButton(), Qt::LeftButton);
        Certificate *list = page->certificateList();
        // The last row of the certificate list is the one that opens the chooser.
        const QModelIndex add = list->model()->index(list->model()->rowCount() - 1, 0);
        // An item that is not laid out yet has an empty rectangle, and a click on its centre would
        // miss it.
        QTRY_VERIFY(!list->visualRect(add).isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(add).center());
    } else if (opener == "share") {
        QTest::mouseClick(page->shareButton(), Qt::LeftButton);
        // With the setting A,B the page of A offers just one other brand, so the first button is
        // the one for B.
        QCOMPARE(page->sharePanel()->buttons().size(), 1);
        QTest::mouseClick(page->sharePanel()->buttons().first(), Qt::LeftButton);
        QCOMPARE(m_service->requestCount("share_company_settings"), 1);
    } else {
        QTest::mouseClick(page->manageImagesButton(), Qt::LeftButton);
    }
    // Fails if the opener brought up no dialog at all, in which case the callback never ran.
    QVERIFY(answered);
    QVERIFY(handled);
    QVERIFY(pagesKept);
    // The old page goes only after the dialog has returned to it; from here on the window holds
    // the pages of the held answer.
    QTRY_VERIFY(page.isNull());
    QCOMPARE(window.pages().size(), 2);
    QCOMPARE(window.pages().first()->nameEdit()->text(), QString("新 A"));
    QCOMPARE(window.pages().last()->nameEdit()->text(), QString("新 B"));
    // Sends one more command through the connection, so that a command left behind by the dialog
    // would have been recorded before the counts are read.
    VNetwork::getInstance("card")->runCmd("&cmd=marker", true);
    for (const char *command : {"insert_image", "update_image", "delete_micro", "update_company_profile",
                                "update_company_info"})
        QCOMPARE(m_service->requestCount(command), 0);
}

// Left by the back button, or by Escape as by the back button.
void TestCompanyWidget::closeIsReported_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("back button") << false;
    QTest::newRow("Escape") << true;
}

void TestCompanyWidget::closeIsReported()
{
    QFETCH(bool, byEscape);
    CompanyWidget window;
    window.show();
    QSignalSpy closed(&window, &CompanyWidget::sClose);
    if (byEscape) {
        window.activateWindow();
        // A key press needs an active window; without this wait Escape could be lost.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Sent to the native window rather than to a widget, so the key takes the usual way
        // through focus and shortcuts.
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(window.backButton(), Qt::LeftButton);
    }
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
}

VOMIX_TEST_MAIN(TestCompanyWidget)
#include "tst_companywidget.moc"
