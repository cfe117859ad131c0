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
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextEdit>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

Q_DECLARE_METATYPE(VomixTest::FakeMakerService::Reply)

// The company editor page against the fake card and tv services: brand
// list, the kept brand data and its patches, the news tab and the dealer view.
class TestCompany : public QObject
{
    Q_OBJECT

private slots:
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

private:
    static QByteArray brands();
    static QStringList listed(const Company &page);

    FakeMakerService *m_service = nullptr;
};

void TestCompany::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-company");
    for (const char *endpoint : {"card", "tv", "defalut", "main-dolmu", "app-dolmu"})
        VNetwork::getInstance(endpoint)->setServerUrl(m_service->url(QString("/%1/index.php?").arg(endpoint)));
    VNetwork::setCommandTimeout(5000);
    VDataBase::getInstance()->setName("companypage");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestCompany::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    m_service->setDefaultReply(FakeMakerService::text("no"));
    m_service->onCommand("load_basic_information_by_brands", FakeMakerService::json(brands()));
    m_service->onCommand("load_all_news",
                         FakeMakerService::json(R"({"news":[{"id":"1","title":"新闻一","create_time":"2026-12-01 10:00:00"},)"
                                                R"({"id":"2","title":"新闻二","create_time":"2026-12-03 10:00:00"}],"photos":[]})"));
    m_service->onCommand("update_company_info", FakeMakerService::yes());
    m_service->onCommand("update_company_profile", FakeMakerService::yes());
    m_service->onCommand("add_news", FakeMakerService::text("77"));
    VNetwork::setCommandTimeout(5000);
    VSetting setting;
    setting.setValue("user_type", 0);
    setting.setValue("brand", "A,B");
}

QByteArray TestCompany::brands()
{
    return R"({"A":{"information":{"company_name":"A 公司","telephone":"111"},"photo":[]},)"
           R"("B":{"information":{"company_name":"B 公司"},"photo":[]}})";
}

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
    QTRY_COMPARE(page.currentBrand(), QString("A"));
    QCOMPARE(listed(page), (QStringList{"A", "B"}));
    QCOMPARE(page.brandList()->model()->index(1, 0).data(Qt::ToolTipRole).toString(), QString("B"));
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    QCOMPARE(m_service->lastRequest("load_basic_information_by_brands").queryValue("brands"), QString("A,B"));
}

void TestCompany::savedContactShowsWithoutReload()
{
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    CompanyIntroduction *intro = page.introduction();
    QTest::mouseClick(intro->contactButton(), Qt::LeftButton);
    intro->nameEdit()->setText("A 新名");
    QTest::mouseClick(intro->contactButton(), Qt::LeftButton);
    QTRY_COMPARE(page.brandData().value("A").toMap().value("information").toMap().value("company_name").toString(),
                 QString("A 新名"));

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
    QTRY_COMPARE(m_service->requestCount("load_all_news"), 2);
    QVERIFY(m_service->lastRequest("load_all_news").path.startsWith("/tv/"));
}

void TestCompany::dealerOnlyLooks()
{
    VSetting().setValue("user_type", 1);
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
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
    QTRY_COMPARE(page.brandData().size(), 1);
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
    VomixTest::WarnAnswerer warn;
    QTest::mouseClick(intro->editButton(), Qt::LeftButton);
    QCOMPARE(warn.messages, QStringList{"保存失败"});
    QCOMPARE(page.brandData().value("A").toMap().value("information").toMap().value("company_profile").toString(),
             QString("旧简介"));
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
    page.brandList()->setCurrentIndex(page.brandList()->model()->index(1, 0));
    QTest::mouseClick(page.updateButton(), Qt::LeftButton);
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), 2);
    QTRY_COMPARE(page.brandList()->currentIndex().row(), 1);
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("B 公司"));
    // a brand no longer in the setting: nothing is selected and the page stays
    page.reloadBrandData("C");
    QTRY_COMPARE(m_service->requestCount("load_basic_information_by_brands"), 3);
    QTRY_VERIFY(page.brandList()->currentRowDataMap().isEmpty());
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("B 公司"));
}

// A brand added in the brand window (添加) is in the list the moment the
// window goes, without a press on 刷新, and its page is asked for.
void TestCompany::addedBrandIsListedAtOnce()
{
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
    names.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>()->setText(QStringLiteral("C"));
        static_cast<QDialog *>(dialog)->accept();
    });
    window->doAdd();
    QCOMPARE(VSetting().value("brand").toString(), QString("A,B,C"));
    const int asked = m_service->requestCount("load_basic_information_by_brands");
    QTest::mouseClick(window->findChild<Button *>(QStringLiteral("btnBack")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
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
    older.held = true;
    m_service->onCommand(command, older);
    Company page;
    page.show();
    const auto ask = [&] {
        if (news) {
            QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
            QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);
        } else {
            page.loadData();
        }
    };
    ask();
    QVERIFY(m_service->waitForHeld(1));
    const QByteArray newer = news ? QByteArray(R"({"news":[{"id":"3","title":"新"}],"photos":[]})")
                                  : QByteArray(R"({"A":{"information":{"company_name":"A 新名"},"photo":[]},)"
                                               R"("B":{"information":{"company_name":"B 公司"},"photo":[]}})");
    m_service->onCommand(command, FakeMakerService::json(newer));
    ask();
    if (news)
        QTRY_COMPARE(page.newsList()->entries().size(), 1);
    else
        QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 新名"));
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
    Company page;
    page.show();
    page.loadData();
    QTRY_COMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
    QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    QTRY_COMPARE(page.newsList()->entries().size(), 2);
    if (!news)
        QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);

    const QString command = news ? QStringLiteral("load_all_news") : QStringLiteral("load_basic_information_by_brands");
    m_service->onCommand(command, reply);
    VNetwork::setCommandTimeout(500);
    if (news) {
        QTest::mouseClick(page.brandsTabButton(), Qt::LeftButton);
        QTest::mouseClick(page.newsTabButton(), Qt::LeftButton);
    } else {
        page.loadData();
    }
    QVERIFY(FakeMakerService::waitForHandledReply(VNetwork::getInstance(news ? "tv" : "card"), command));
    QCOMPARE(page.newsList()->entries().size(), 2);
    QCOMPARE(listed(page), (QStringList{"A", "B"}));
    QCOMPARE(page.brandData().value("A").toMap().value("information").toMap().value("company_name").toString(),
             QString("A 公司"));
    QCOMPARE(page.introduction()->nameEdit()->text(), QString("A 公司"));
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
    QTRY_COMPARE(page.newsList()->entries().size(), 3);
    QCOMPARE(page.newsList()->entries().first()->id(), QString("77"));
}

// The news and brand windows are windows of their own kept above the
// window that shows the page, at their own size; they go with the page or
// with that window, once.
void TestCompany::addWindowsBelongToThePageWindow_data()
{
    QTest::addColumn<bool>("news");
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
    QPointer<QWidget> window = opened;
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(window->parentWidget());
    QCOMPARE(window->parentWidget()->window(), host);
    if (news)
        QCOMPARE(window->size(), QSize(780, 560));
    if (!windowGoes) {
        delete page;
        QVERIFY(window.isNull());
    }
    delete host;
    QVERIFY(window.isNull());
}

VOMIX_TEST_MAIN(TestCompany)
#include "tst_company.moc"
