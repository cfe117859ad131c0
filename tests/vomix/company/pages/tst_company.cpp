/*
 * Runs the Company page inside Qt Test, with its requests answered by a local FakeMakerService
 * instead of a real server. initTestCase() points the network endpoints at that service once, and
 * init() puts replies, recorded requests, the command timeout and the user settings back to a
 * known state before a test or data row starts. A test then registers any special replies, builds
 * a page, triggers a load and lets the event loop run until the widgets show the answer. Results
 * are read from the page's widgets, from its kept brand data and from the requests the service
 * recorded. The service, VSetting and VNetwork outlive a test, so a change that init() does not
 * undo must be undone by the test itself.
 */
#include "testmain.h"

#include "button.h"
#include "company.h"
#include "companyintroduction.h"
#include "companylistview.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "setlogodlg.h"
#include "tvnewsadddlg.h"
#include "tvnewsdlg.h"
#include "tvnewswidget.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "warnanswerer.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// Lets a Reply travel inside a QVariant, which addColumn<FakeMakerService::Reply>() and QFETCH
// need. The macro has to stand at global scope with the fully qualified type name.
Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The company editor page against the fake card and tv services: brand
// list, the kept brand data and its patches, the news tab and the dealer view.
class TestCompany : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once before the first test and init() before each test
    // function, and again before each row of a data-driven one. Neither is a test of its own.
    void initTestCase();
    void init();
    void firstBrandSelectedAndShown();
    void savedContactShowsWithoutReload();
    void newsLoadedOnEverySwitch();
    void dealerOnlyLooks();
    void topPicturePatch_data();
    void topPicturePatch();
    void saveAllSavesAndHides();
    void saveAllSendsOnlyWhatIsEdited();
    void refusedProfileKeepsTheBrandData();
    void reloadKeepsTheChosenBrand();
    void addedBrandIsListedAtOnce();
    void addedNewsReachTheList();
    void addWindowsBelongToThePageWindow_data();
    void addWindowsBelongToThePageWindow();
    void olderAnswerFillsNothing_data();
    void olderAnswerFillsNothing();
    void failedLoadKeepsWhatIsShown_data();
    void failedLoadKeepsWhatIsShown();
    void failedBrandLoadIsTold_data();
    void failedBrandLoadIsTold();
    void failureAfterLeavingSaysNothing_data();
    void failureAfterLeavingSaysNothing();
    void brandRowsShareOneInset();
    void chosenBrandRowIsOneOrange();
    void longBrandNameElided();

private:
    // The standard answer for the brands A and B. A alone has a telephone, which lets a test see
    // whether a field it did not edit survives a change.
    static QByteArray brands();
    static QStringList listed(const Company &page);
    // Distance in pixels from the row's left edge to its first text pixel, or -1 when the left
    // half of the row shows no text.
    static int textInset(const QImage &image, const QRect &row);

    // Created in initTestCase() as a child of this object, so QObject ownership frees it with the
    // test class.
    FakeMakerService *m_service = nullptr;
};

void TestCompany::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-company");
    // The endpoint name serves both as the VNetwork instance key and as the first path segment, so
    // "tv" is sent to "/tv/index.php?". newsLoadedOnEverySwitch() relies on this to tell from the
    // path which endpoint was used.
    for (const char *endpoint : {"card", "tv", "defalut", "main-dolmu", "app-dolmu"})
        VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    VNetwork::setCommandTimeout(5000);
    VDataBase::getInstance()->setName("companypage");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestCompany::init()
{
    // Starting from no recorded requests lets the tests compare absolute counts such as 1 or 2.
    // Without this, requests of the preceding test would be counted too.
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onCommand("load_basic_information_by_brands", FakeMakerService::json(brands()));
    // The second item has the later create_time, so a list that shows the newest first has to
    // reorder the answer. newsLoadedOnEverySwitch() checks that 新闻二 comes first.
    m_service->onCommand("load_all_news",
                         FakeMakerService::json(R"({"news":[{"id":"1","title":"新闻一","create_time":"2026-12-01 10:00:00"},)"
                                                R"({"id":"2","title":"新闻二","create_time":"2026-12-03 10:00:00"}],"photos":[]})"));
    m_service->onCommand("update_company_info", FakeMakerService::yes());
    m_service->onCommand("update_company_profile", FakeMakerService::yes());
    // The answer to add_news is the id of the new entry; addedNewsReachTheList() looks for 77 in
    // the list.
    m_service->onCommand("add_news", FakeMakerService::text("77"));
    // Some tests shorten the timeout to 500 ms and do not set it back, so it is restored here for
    // the next one.
    VNetwork::setCommandTimeout(5000);
    VSetting setting;
    // Undoes the dealer type set by dealerOnlyLooks(), and the line below undoes the brand lists
    // that other tests extend or replace.
    setting.setValue("user_type", 0);
    setting.setValue("brand", "A,B");
}

QByteArray TestCompany::brands()
{
    return R"({"A":{"information":{"company_name":"A 公司","telephone":"111"},"photo":[]},)"
           R"("B":{"information":{"company_name":"B 公司"},"photo":[]}})";
}

// Reads the names from the model in row order, so the result also depends on the order of the
// brands and not just on which ones are present.
QStringList TestCompany::listed(const Company &page)
{
    QStringList names;
    for (int row = 0; row < page.brandList()->model()->rowCount(); ++row)
        names << page.brandList()->model()->index(row, 0).data().toString();
    return names;
}

void TestCompany::firstBrandSelectedAndShown()
{
    Company page;
    page.show();
    QVERIFY(page.saveAllButton()->isHidden());
    page.loadData();
    // The answer arrives through the event loop, so the selection is polled. The checks after it
    // do not wait: list, tooltip and introduction must be filled by the time the brand counts as
    // current.
    QTRY_COMPARE(page.currentBrand(), QString("A"));
    QCOMPARE(listed(page), (QStringList{"A", "B"}));
    QCOMPARE(page.brandList()->model()->index(1, 0).data(Qt::ToolTipRole).toString(), QString("B"));
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    // The request carries the "brand" setting as it stands, comma included.
    QCOMPARE(m_service->lastRequest("load_basic_information_by_brands").queryValue("brands"), QString("A,B"));
}

void TestCompany::savedContactShowsWithoutReload()
{
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    CompanyIntroduction *intro = page.introduction();
    // The contact button is a toggle: the first press opens the fields for editing, the second one
    // saves them.
    QTest::mouseClick(intro->contactButton(), Qt::LeftButton);
    intro->nameEdit()->setText("A 新名");
    QTest::mouseClick(intro->contactButton(), Qt::LeftButton);
    // The kept brand data changes once the service has accepted the update, so it is polled and
    // not compared right after the click.
    QTRY_COMPARE(page.brandData().value("A").toMap().value("information").toMap().value("company_name").toString(),
                 QString("A 新名"));

    // Going to B and back makes the introduction refill from the kept data. A's telephone is still
    // 111 afterwards, which shows that the saved name was merged into the old information and did
    // not replace it. The request count of 1 rules out a second load as the source.
    page.brandList()->setCurrentIndex(page.brandList()->model()->index(1, 0));
    QCOMPARE(intro->nameEdit()->text(), QString("B 公司"));
    page.brandList()->setCurrentIndex(page.brandList()->model()->index(0, 0));
    QCOMPARE(intro->nameEdit()->text(), QString("A 新名"));
    QCOMPARE(intro->phoneEdit()->text(), QString("111"));
    QCOMPARE(m_service->requestCount("load_basic_information_by_brands"), 1);
}

void TestCompany::newsLoadedOnEverySwitch()
{
    Company page;
    page.show();
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QCOMPARE(page.currentTab(), 1);
    // Checked straight after the press, while the answer is still to be handled; once the entries
    // are there the label has to be gone again.
    QVERIFY(page.loadingLabel()->isVisible());
    QTRY_COMPARE(page.newsList()->entries().size(), 2);
    QCOMPARE(page.newsList()->entries().first()->title(), QString("新闻二"));
    QVERIFY(!page.loadingLabel()->isVisible());
    QVERIFY(!page.addNewsTopButton()->isHidden());
    QVERIFY(page.updateButton()->isHidden());
    // the tab already shown: nothing
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);
    QVERIFY(page.addNewsTopButton()->isHidden());
    // back on the brands tab with nothing edited there is nothing to save
    QVERIFY(page.saveAllButton()->isHidden());
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    // Two requests are expected, one for each change from the brands tab to the news tab. The
    // extra press on the tab already shown must not add a third.
    QTRY_COMPARE(m_service->requestCount("load_all_news"), 2);
    QVERIFY(m_service->lastRequest("load_all_news").path.startsWith("/tv/"));
}

void TestCompany::dealerOnlyLooks()
{
    // Set before the page is built, so the page finds the dealer type from its construction on.
    // init() has just written 0.
    VSetting().setValue("user_type", 1);
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    // The list is hidden from a dealer, yet the first brand is still loaded and shown in the
    // introduction.
    QVERIFY(page.brandList()->isHidden());
    QVERIFY(page.updateButton()->isHidden());
    QVERIFY(page.saveAllButton()->isHidden());
    QVERIFY(page.addNewsTopButton()->isHidden());
    QVERIFY(page.introduction()->isViewOnly());
    QVERIFY(page.introduction()->contactButton()->isHidden());
    QVERIFY(page.introduction()->editButton()->isHidden());
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QTRY_COMPARE(page.newsList()->entries().size(), 2);
    QVERIFY(page.addNewsTopButton()->isHidden());
    QVERIFY(page.newsList()->entries().first()->deleteButton()->isHidden());
}

void TestCompany::topPicturePatch_data()
{
    // The column count is the length of the photo list after the patch, and changed is how many
    // entries then carry the new url. With types 2, 1, 2 both entries of type 2 are replaced,
    // giving 3 and 2. With a single type 1 entry nothing matches and one is appended, giving 2 and
    // 1. An empty list also gets one appended, giving 1 and 1.
    QTest::addColumn<QString>("photos");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("changed");
    QTest::newRow("two of the type") << R"([{"type":"2","file_url":"a"},{"type":"1","file_url":"b"},{"type":"2","file_url":"c"}])" << 3 << 2;
    QTest::newRow("none of the type") << R"([{"type":"1","file_url":"b"}])" << 2 << 1;
    QTest::newRow("no pictures") << "[]" << 1 << 1;
}

void TestCompany::topPicturePatch()
{
    QFETCH(QString, photos);
    QFETCH(int, count);
    QFETCH(int, changed);
    m_service->onCommand("load_basic_information_by_brands",
                         FakeMakerService::json(QString(R"({"A":{"photo":%1}})").arg(photos).toUtf8()));
    Company page;
    page.loadData();
    // The patch works on the kept brand data, so A has to be there first. The page is not shown in
    // this test; loading does not depend on it.
    QTRY_COMPARE(page.brandData().size(), 1);
    // The third argument is the picture type to match and the fourth names the brand whose photo
    // list is patched.
    page.mdfSourceTopPic("new/file.png", "new/file.png@600h", "2", "A");
    const QVariantList patched = page.brandData().value("A").toMap().value("photo").toList();
    QCOMPARE(patched.size(), count);
    int found = 0;
    for (const QVariant &value : patched) {
        if (value.toMap().value("file_url").toString() == "new/file.png") {
            ++found;
            QCOMPARE(value.toMap().value("thumb_url").toString(), QString("new/file.png@600h"));
        }
    }
    QCOMPARE(found, changed);
}

void TestCompany::saveAllSavesAndHides()
{
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.currentBrand(), QString("A"));
    // The spy is attached before the first press so that it counts each emission; the whole edit
    // and save must emit the signal once.
    QSignalSpy intro(page.introduction(), &CompanyIntroduction::sChangeIntro);
    QTest::mouseClick(page.introduction()->editButton(), Qt::LeftButton);
    QVERIFY(!page.saveAllButton()->isHidden());
    // a tab switch keeps it while the profile is open
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QVERIFY(page.saveAllButton()->isHidden());
    QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);
    QVERIFY(!page.saveAllButton()->isHidden());
    QTest::mouseClick(page.saveAllButton(), Qt::LeftButton);
    QVERIFY(page.saveAllButton()->isHidden());
    // Neither the signal nor the profile request is waited for, so both must have happened by the
    // time the click on the save button returns.
    QCOMPARE(intro.count(), 1);
    QCOMPARE(m_service->requestCount("update_company_profile"), 1);
    // only the section being edited goes: the contact was not opened
    QVERIFY(m_service->roundTrip(new QNetworkAccessManager(&page)));
    QCOMPARE(m_service->requestCount("update_company_info"), 0);
    QVERIFY(page.introduction()->profileEdit()->isReadOnly());
    // the profile section starts editing again with the next press
    QTest::mouseClick(page.introduction()->editButton(), Qt::LeftButton);
    QVERIFY(!page.introduction()->profileEdit()->isReadOnly());
}

// With only the contact open, 保存全部 sends the contact alone; afterwards,
// with nothing open, a tab switch does not bring the button back.
void TestCompany::saveAllSendsOnlyWhatIsEdited()
{
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    QVERIFY(page.saveAllButton()->isHidden());
    QTest::mouseClick(page.introduction()->contactButton(), Qt::LeftButton);
    QVERIFY(!page.saveAllButton()->isHidden());
    page.introduction()->nameEdit()->setText("A 新名");
    QTest::mouseClick(page.saveAllButton(), Qt::LeftButton);
    // The contact update is polled, unlike the profile save in saveAllSavesAndHides(), because it
    // may reach the service after the click has returned.
    QTRY_COMPARE(m_service->requestCount("update_company_info"), 1);
    QCOMPARE(m_service->requestCount("update_company_profile"), 0);
    QVERIFY(!page.introduction()->isEditing());
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);
    QVERIFY(page.saveAllButton()->isHidden());
}

// The server refused the profile: the editor's copy of the brand keeps what
// the server holds, and the brand shows it again when chosen.
void TestCompany::refusedProfileKeepsTheBrandData()
{
    // Replaces the accepting reply from init(). Replies must be registered before the request they
    // answer is made.
    m_service->onCommand("update_company_profile", FakeMakerService::text("no"));
    m_service->onCommand("load_basic_information_by_brands",
                         FakeMakerService::json(R"({"A":{"information":{"company_name":"A 公司","company_profile":"旧简介"}},)"
                                                R"("B":{"information":{"company_name":"B 公司"}}})"));
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.currentBrand(), QString("A"));
    CompanyIntroduction *intro = page.introduction();
    QTest::mouseClick(intro->editButton(), Qt::LeftButton);
    intro->profileEdit()->setPlainText("新简介");
    // Has to exist before the saving press, because the warning comes up during that click. The
    // messages are compared right after it without waiting.
    VomixTest::WarnAnswerer warn;
    QTest::mouseClick(intro->editButton(), Qt::LeftButton);
    QCOMPARE(warn.messages, QStringList{"保存失败"});
    QCOMPARE(page.brandData().value("A").toMap().value("information").toMap().value("company_profile").toString(),
             QString("旧简介"));
    // Choosing B and then A refills the editor from the kept data, so the refused text 新简介 must
    // give way to 旧简介.
    page.brandList()->setCurrentIndex(page.brandList()->model()->index(1, 0));
    page.brandList()->setCurrentIndex(page.brandList()->model()->index(0, 0));
    QCOMPARE(intro->profileEdit()->toPlainText(), QString("旧简介"));
}

void TestCompany::reloadKeepsTheChosenBrand()
{
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.currentBrand(), QString("A"));
    // B is chosen because it is not the row a fresh load selects; a reload that fell back to the
    // first brand would show up as row 0.
    page.brandList()->setCurrentIndex(page.brandList()->model()->index(1, 0));
    QTest::mouseClick(page.updateButton(), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), 2);
    QTRY_COMPARE(page.brandList()->currentIndex().row(), 1);
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("B 公司"));
    // a brand no longer in the setting: nothing is selected and the page stays
    page.reloadBrandData("C");
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), 3);
    // The request count rises when the service receives the request, which can be before the page
    // has handled the answer, so the selection is polled separately. An empty map stands for no
    // chosen row.
    QTRY_VERIFY(page.brandList()->currentRowDataMap().isEmpty());
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("B 公司"));
}

// A brand added in the brand window (添加) is in the list the moment the
// window goes, without a press on 刷新, and its page is asked for.
void TestCompany::addedBrandIsListedAtOnce()
{
    // The host owns the page, so the single delete at the end takes the page with it.
    auto *host = new QWidget;
    host->resize(1200, 800);
    auto *page = new Company(host);
    host->show();
    page->loadData();
    QTRY_COMPARE(page->currentBrand(), QString("A"));
    QCOMPARE(listed(*page), (QStringList{"A", "B"}));
    QTest::mouseClick(page->addBrandTopButton(), Qt::LeftButton);
    SetLogoDlg *window = page->brandWindow();
    QVERIFY(window && window->isVisible());
    VomixTest::DialogAnswerer names;
    // The answer is queued before doAdd(), which asks for the name in a dialog of its own. The
    // callback types C into that dialog's line edit and accepts it.
    names.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("C"));
        static_cast<QDialog *>(dialog)->accept();
    });
    window->doAdd();
    QCOMPARE(VSetting().value("brand").toString(), QString("A,B,C"));
    // Taken after the brand was added and before the window closes, so that the later check
    // measures just the one request that closing causes.
    const int asked = m_service->requestCount("load_basic_information_by_brands");
    QTest::mouseClick(window->findChild<Button *>(QStringLiteral("btnBack")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    // Compared without waiting, and the service's answer still holds just A and B. C must
    // therefore come from the setting, which by now reads A,B,C.
    QCOMPARE(listed(*page), (QStringList{"A", "B", "C"}));
    QCOMPARE(page->currentBrand(), QString("A"));
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), asked + 1);
    QCOMPARE(m_service->lastRequest("load_basic_information_by_brands").queryValue("brands"), QString("A,B,C"));
    delete host;
}

void TestCompany::olderAnswerFillsNothing_data()
{
    QTest::addColumn<bool>("news");
    QTest::newRow("brands") << false;
    QTest::newRow("news") << true;
}

// Both lists are asked again (a reload, every switch to the news tab): an
// answer held back past a newer one leaves the newer one shown.
void TestCompany::olderAnswerFillsNothing()
{
    QFETCH(bool, news);
    const QString command = news ? QStringLiteral("load_all_news") : QStringLiteral("load_basic_information_by_brands");
    FakeMakerService::Reply older = news ? FakeMakerService::json(R"({"news":[{"id":"1","title":"旧一"},)"
                                                                  R"({"id":"2","title":"旧二"}],"photos":[]})")
                                         : FakeMakerService::json(brands());
    // The service keeps a held reply back until it is released, so the first answer can be made to
    // arrive after the second.
    older.held = true;
    m_service->onCommand(command, older);
    Company page;
    page.show();
    // For the news, one request means going to the news tab and back to the brands tab. Without
    // the way back, the next call would press a tab already shown, and that asks for nothing.
    const auto ask = [&] {
        if (news) {
            QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
            QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);
        } else {
            page.loadData();
        }
    };
    ask();
    // The first request must have reached the service before the reply is exchanged below;
    // otherwise it could be given the newer answer and nothing would arrive late.
    QVERIFY(m_service->waitForHeld(1));
    // The newer answer differs visibly from the older one: one news entry instead of two, or A 新名
    // instead of A 公司.
    const QByteArray newer = news ? QByteArray(R"({"news":[{"id":"3","title":"新"}],"photos":[]})")
                                  : QByteArray(R"({"A":{"information":{"company_name":"A 新名"},"photo":[]},)"
                                               R"("B":{"information":{"company_name":"B 公司"},"photo":[]}})");
    m_service->onCommand(command, FakeMakerService::json(newer));
    ask();
    if (news)
        QTRY_COMPARE(page.newsList()->entries().size(), 1);
    else
        QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 新名"));
    // Waits until the client has handled the late answer. Checking earlier would pass even if that
    // answer were about to overwrite the list.
    QVERIFY(m_service->releaseAndWaitHandled(command, VNetwork::getInstance(news ? "tv" : "card")));
    if (news) {
        QCOMPARE(page.newsList()->entries().size(), 1);
        QCOMPARE(page.newsList()->entries().first()->title(), QString("新"));
    } else {
        QCOMPARE(page.introduction()->nameEdit()->text(), QString("A 新名"));
    }
}

void TestCompany::failedLoadKeepsWhatIsShown_data()
{
    QTest::addColumn<bool>("news");
    QTest::addColumn<FakeMakerService::Reply>("reply");
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    // Two lists times three kinds of failure give six rows, named like "brands, empty answer".
    for (bool news : {false, true}) {
        const QString list = news ? "news" : "brands";
        QTest::addRow("%s, empty answer", qPrintable(list)) << news << FakeMakerService::text("");
        QTest::addRow("%s, connection dropped", qPrintable(list)) << news << dropped;
        QTest::addRow("%s, no answer in time", qPrintable(list)) << news << hang;
    }
}

// A load that brings no data changes neither list: the brands keep their
// data (and the page its texts), the news their entries.
void TestCompany::failedLoadKeepsWhatIsShown()
{
    QFETCH(bool, news);
    QFETCH(FakeMakerService::Reply, reply);
    VomixTest::WarnAnswerer answerer;
    Company page;
    page.show();
    page.loadData();
    // Both lists are filled with good data first, since the test is about what remains after a
    // later load fails.
    QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QTRY_COMPARE(page.newsList()->entries().size(), 2);
    if (!news)
        QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);

    const QString command = news ? QStringLiteral("load_all_news") : QStringLiteral("load_basic_information_by_brands");
    m_service->onCommand(command, reply);
    // The hanging reply ends through the timeout, so 500 ms keeps that row short. It is set after
    // the good loads, which keep the longer limit.
    VNetwork::setCommandTimeout(500);
    if (news) {
        // The news are asked for on a change of tab, so the page has to leave the news tab and
        // come back to it.
        QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);
        QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    } else {
        page.loadData();
    }
    // Waits for the failed reply to be handled. The lists look the same before and after, so there
    // is no change on the page to poll for.
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance(news ? "tv" : "card"), command));
    QCOMPARE(page.newsList()->entries().size(), 2);
    QCOMPARE(listed(page), (QStringList{"A", "B"}));
    QCOMPARE(page.brandData().value("A").toMap().value("information").toMap().value("company_name").toString(),
             QString("A 公司"));
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    // the brands' failure is told (see failedBrandLoadIsTold), the news' is not
    if (news)
        QCOMPARE(answerer.messages, QStringList());
    else
        QTRY_COMPARE(answerer.messages.size(), 1);
}

void TestCompany::failedBrandLoadIsTold_data()
{
    // The column how selects the setup: "refused" points the card endpoint at a closed port,
    // "offline" does that and sets isOffLine too, and an empty value leaves the service in place.
    // An empty message means that no warning is expected.
    QTest::addColumn<QString>("how");
    QTest::addColumn<FakeMakerService::Reply>("reply");
    QTest::addColumn<QString>("message");
    FakeMakerService::Reply hang;
    hang.action = FakeMakerService::Reply::Hang;
    // In the two rows with a closed port this reply is not sent, because the request does not
    // reach the service.
    const FakeMakerService::Reply none = FakeMakerService::text("");
    QTest::newRow("refused") << "refused" << none << "读取公司信息失败：连接被拒绝";
    QTest::newRow("no answer in time") << "" << hang << "读取公司信息失败：请求超时";
    // Plain text from the service is shown as the cause, while an HTML body, as in the next row,
    // is replaced by a general server error.
    QTest::newRow("service's words") << "" << FakeMakerService::text("没有权限") << "读取公司信息失败：没有权限";
    QTest::newRow("web server's page") << "" << FakeMakerService::text("<html><body>502</body></html>")
                                       << "读取公司信息失败：服务器出错";
    QTest::newRow("empty answer") << "" << none << "读取公司信息失败：网络错误或请求超时";
    QTest::newRow("offline, refused") << "offline" << none << "";
}

// With the service away the page says so, once and why, instead of showing
// its empty introduction as if the company had none; offline it says nothing.
void TestCompany::failedBrandLoadIsTold()
{
    QFETCH(QString, how);
    QFETCH(FakeMakerService::Reply, reply);
    QFETCH(QString, message);
    m_service->onCommand("load_basic_information_by_brands", reply);
    // only the silent service meets the short clock: an answer, however
    // slow the machine, is read and its words said
    if (reply.action == FakeMakerService::Reply::Hang)
        VNetwork::setCommandTimeout(500);
    // init() restores neither the card url nor isOffLine. The guard does so even when a failed
    // check returns from the test early.
    const auto restore = qScopeGuard([this] {
        VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
        VSetting().setValue("isOffLine", false);
    });
    if (!how.isEmpty())
        VNetwork::getInstance("card")->setServerUrl(
                QString("http://127.0.0.1:%1/card/index.php?").arg(FakeMakerService::closedPort()));
    if (how == "offline")
        VSetting().setValue("isOffLine", true);
    VomixTest::WarnAnswerer answerer;
    Company page;
    page.show();
    page.loadData();
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance("card"), "load_basic_information_by_brands"));
    if (message.isEmpty()) {
        // its handler has run: a message would be up by now
        QCOMPARE(answerer.messages, QStringList());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(answerer.messages, QStringList{message}, 10000);
    }
    // With no answer there are no rows, although the setting still names A and B.
    QCOMPARE(listed(page), QStringList());
}

void TestCompany::failureAfterLeavingSaysNothing_data()
{
    QTest::addColumn<FakeMakerService::Reply>("reply");
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    // Held, so that the test can hide the page between the request and its failure.
    dropped.held = true;
    FakeMakerService::Reply words = FakeMakerService::text("没有权限");
    words.held = true;
    QTest::newRow("connection dropped") << dropped;
    QTest::newRow("no JSON") << words;
}

// A failure that comes back after the page was left has no one to tell.
void TestCompany::failureAfterLeavingSaysNothing()
{
    QFETCH(FakeMakerService::Reply, reply);
    m_service->onCommand("load_basic_information_by_brands", reply);
    VomixTest::WarnAnswerer answerer;
    Company page;
    page.show();
    page.loadData();
    // The request must be under way before the page is hidden, otherwise the test would not cover
    // a failure that comes back late.
    QVERIFY(m_service->waitForHeld(1));
    page.hide();
    QVERIFY(m_service->releaseAndWaitHandled("load_basic_information_by_brands", VNetwork::getInstance("card")));
    QCOMPARE(answerer.messages, QStringList());
}

// Takes the background one pixel in from the left at half height, then scans the left half column
// by column, leaving out a few lines at top and bottom. A pixel counts as text when its three
// channel differences add up to more than 90: on white, a grey of 220 gives 3 x 35 = 105 and
// counts, a grey of 230 gives 75 and does not, which skips faint smoothing. Image and row must use
// the same pixel coordinates.
int TestCompany::textInset(const QImage &image, const QRect &row)
{
    const QColor background = image.pixelColor(row.left() + 1, row.center().y());
    for (int x = row.left(); x < row.left() + row.width() / 2; ++x) {
        for (int y = row.top() + 2; y < row.bottom() - 2; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                        + qAbs(c.blue() - background.blue()) > 90)
                return x - row.left();
        }
    }
    return -1;
}

// Every brand row white but the chosen one, and each starts its text at the
// same inset, the chosen one included.
void TestCompany::brandRowsShareOneInset()
{
    // The answer from init() covers A and B, yet three rows are expected: the rows follow the
    // setting, not the answer.
    VSetting().setValue("brand", "A,B,C");
    Company page;
    page.resize(1280, 720);
    page.show();
    page.loadData();
    CompanyListView *list = page.brandList();
    QTRY_COMPARE(list->model()->rowCount(), 3);
    // The model can be filled before the list is repainted, so the orange of the chosen first row
    // is awaited before the image to be measured is taken.
    QTRY_VERIFY(list->viewport()->grab().toImage().pixelColor(5, 20) == QColor(0xff, 0x44, 0x00));
    const QImage image = list->viewport()->grab().toImage();
    QList<int> insets;
    for (int row = 0; row < 3; ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        insets << textInset(image, rect);
        if (row > 0)
            QCOMPARE(image.pixelColor(rect.left() + 3, rect.top() + 3), QColor(Qt::white));
    }
    // Also catches -1 from textInset(), that is, a row without text. In the rows below, -1 would
    // miss the allowed difference of 2 by far.
    QVERIFY2(insets.at(0) >= 15, qPrintable(QString::number(insets.at(0))));
    // the glyphs' own sides differ by a pixel or two
    for (int row = 1; row < 3; ++row)
        QVERIFY2(qAbs(insets.at(row) - insets.at(0)) <= 2,
                 qPrintable(QStringLiteral("%1 against %2").arg(insets.at(row)).arg(insets.at(0))));
}

// The chosen row is one orange from its left edge to its right, with the
// keys on the list too.
void TestCompany::chosenBrandRowIsOneOrange()
{
    Company page;
    page.resize(1280, 720);
    page.show();
    page.loadData();
    CompanyListView *list = page.brandList();
    QTRY_COMPARE(list->model()->rowCount(), 2);
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Focus given as if by the Tab key, so that a focus mark the list might draw would be in the
    // image and break the even colour.
    list->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(list->hasFocus());
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTRY_VERIFY(list->viewport()->grab().toImage().pixelColor(5, row.top() + 3) == QColor(0xff, 0x44, 0x00));
    const QImage image = list->viewport()->grab().toImage();
    // Two lines close to the top and bottom edges run the full width while keeping away from the
    // text in the middle. The message on failure gives the colour found, its x and its height
    // within the row.
    for (int y : {row.top() + 3, row.bottom() - 3}) {
        for (int x = 0; x < qMin(row.right(), image.width() - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            QVERIFY2(c == QColor(0xff, 0x44, 0x00),
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(x).arg(y - row.top())));
        }
    }
}

// A name longer than the list is elided at the right, the whole name in its
// tooltip, and the list does not scroll sideways.
void TestCompany::longBrandNameElided()
{
    // The name holds markup to check that it is treated as plain characters. Its comma is the
    // full-width one, so it does not split the setting, and "A," plus the name gives two rows.
    const QString longName = QStringLiteral("一个名字很长很长的<b>品牌</b>，长到列表的宽度放不下它的全部文字");
    VSetting().setValue("brand", QStringLiteral("A,") + longName);
    Company page;
    page.resize(1280, 720);
    page.show();
    page.loadData();
    CompanyListView *list = page.brandList();
    QTRY_COMPARE(list->model()->rowCount(), 2);
    // The long row is checked both unchosen and chosen, as its background differs between the two.
    for (int chosen : {0, 1}) {
        list->setCurrentIndex(list->model()->index(chosen, 0));
        const QModelIndex index = list->model()->index(1, 0);
        QCOMPARE(index.data().toString(), longName);
        // A precondition of the test: if the name fitted the list, nothing would need eliding and
        // the checks below would prove nothing.
        QVERIFY(QFontMetrics(list->font()).horizontalAdvance(longName) > list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // A hidden bar could still have a range to scroll through with keys or wheel; a maximum of
        // 0 excludes that.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        const QRect row = list->visualRect(index);
        QVERIFY2(row.right() < list->viewport()->width(),
                 qPrintable(QStringLiteral("row ends at %1 of %2").arg(row.right()).arg(list->viewport()->width())));
        QTRY_VERIFY(list->viewport()->grab().toImage().pixelColor(row.left() + 2, row.top() + 2)
                    == (chosen == 1 ? QColor(0xff, 0x44, 0x00) : QColor(Qt::white)));
        // the text ends in the ellipsis, clear of the row's end
        const QImage image = list->viewport()->grab().toImage();
        const QColor background = image.pixelColor(row.left() + 2, row.top() + 2);
        // Ends as the rightmost column that differs from the background, measured by the same
        // limit of 90 as in textInset(). It stays -1 when the row has no text, which the check
        // below rejects.
        int lastInk = -1;
        for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
            for (int y = row.top() + 2; y < row.bottom() - 2; ++y) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                            + qAbs(c.blue() - background.blue()) > 90)
                    lastInk = x;
            }
        }
        // The text must stop clear of the edge: with the row's right side at 199, the last text
        // column may be 196 at most.
        QVERIFY2(lastInk > 0 && lastInk < row.right() - 2,
                 qPrintable(QStringLiteral("text ends at %1, row at %2").arg(lastInk).arg(row.right())));
    }
    const QRect row = list->visualRect(list->model()->index(1, 0));
    // The tooltip event is sent directly, so the test depends neither on the mouse position nor on
    // the hover delay.
    QHelpEvent help(QEvent::ToolTip, row.center(), list->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    // Qt shows a tooltip as rich text when it looks like markup, so the same test decides here how
    // to read it. A name passed on unescaped would lose its <b> tags and fail the comparison,
    // while an escaped one comes back whole.
    QTextDocument shown;
    if (Qt::mightBeRichText(QToolTip::text()))
        shown.setHtml(QToolTip::text());
    else
        shown.setPlainText(QToolTip::text());
    QCOMPARE(shown.toPlainText(), longName);
    // Keeps the tooltip from staying up into the next test.
    QToolTip::hideText();
}

void TestCompany::addedNewsReachTheList()
{
    Company page;
    page.show();
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QTRY_COMPARE(page.newsList()->entries().size(), 2);
    QTest::mouseClick(page.addNewsTopButton(), Qt::LeftButton);
    TVNewsAddDlg *dialog = page.newsAddDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isWindow());
    QVERIFY(dialog->isVisible());
    dialog->titleEdit()->setText("标题");
    dialog->contentEdit()->setPlainText("正文");
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    // load_all_news still answers with two entries, so the third has to come from the saved dialog
    // and not from a reload. It is placed first and takes its id from the add_news answer.
    QTRY_COMPARE(page.newsList()->entries().size(), 3);
    QCOMPARE(page.newsList()->entries().first()->id(), QString("77"));
}

// The news and brand windows are windows of their own kept above the
// window that shows the page, at their own size; they go with the page or
// with that window, once.
void TestCompany::addWindowsBelongToThePageWindow_data()
{
    QTest::addColumn<bool>("news");
    // True deletes the host and the page with it; false deletes the page first and the host
    // afterwards.
    QTest::addColumn<bool>("windowGoes");
    QTest::newRow("news, window closed") << true << true;
    QTest::newRow("news, page closed") << true << false;
    QTest::newRow("brand, window closed") << false << true;
    QTest::newRow("brand, page closed") << false << false;
}

void TestCompany::addWindowsBelongToThePageWindow()
{
    QFETCH(bool, news);
    QFETCH(bool, windowGoes);
    auto *host = new QWidget;
    host->resize(1200, 800);
    auto *page = new Company(host);
    host->show();
    QWidget *opened = nullptr;
    if (news) {
        QTest::mouseClick(page->newsTabButton(), Qt::LeftButton);
        QTRY_COMPARE(page->newsList()->entries().size(), 2);
        QTest::mouseClick(page->addNewsTopButton(), Qt::LeftButton);
        opened = page->newsAddDialog();
    } else {
        QTest::mouseClick(page->addBrandTopButton(), Qt::LeftButton);
        opened = page->brandWindow();
    }
    // A QPointer turns null when its widget is destroyed, which is how the test sees the window go
    // without touching freed memory.
    QPointer<QWidget> window = opened;
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    // Having a parent while being a window itself keeps it above that parent and ties their
    // lifetimes. The parent may be any widget, as long as its top-level window is the host.
    QVERIFY(window->parentWidget());
    QCOMPARE(window->parentWidget()->window(), host);
    if (news)
        QCOMPARE(window->size(), QSize(780, 560));
    if (!windowGoes) {
        delete page;
        // from the event loop, so that a message inside it ends first
        QTRY_VERIFY(window.isNull());
    }
    // When the page went first, the window is already gone here, and deleting the host must not
    // destroy it again. When the host goes first, the window has to be gone as soon as the delete
    // returns, with no turn of the event loop.
    delete host;
    QVERIFY(window.isNull());
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included at the
// end, after the full class definition.
VOMIX_TEST_MAIN(TestCompany)
#include "tst_company.moc"
