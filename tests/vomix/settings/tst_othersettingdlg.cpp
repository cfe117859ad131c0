/*
 * Runs OtherSettingDlg against a fake HTTP service and a local database, covering the tabs, the
 * layout of the product page, the save request and the handling of the answer. initTestCase sets
 * up what the tests share (service, database, session) and init puts the changed settings back
 * before each of them. The save is tested in two halves: one test clicks the button and reads the
 * request the service received, the others hand an answer straight to saveDone() and look at
 * settings, fields and signals. doReset() comes before the fields are edited, so that edits are
 * made over the stored values.
 */
#include "testmain.h"

#include "advertisementsetting.h"
#include "button.h"
#include "colorsettingwidget.h"
#include "customerservice.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "othersettingdlg.h"
#include "productsetting.h"
#include "screenchecks.h"
#include "textedit.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "watermarkwidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The older five-page window and its colour and customer-service pages.
class TestOtherSettingDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void tabsChooseThePage_data();
    void tabsChooseThePage();
    void productPageShowsItsButtonsWhole();
    void saveSendsFivePartsAndCloses();
    void acceptedAnswerStoresAllPages();
    void refusedOtherPartReloadsItsPages();

private:
    // Made in initTestCase as a child of this object and shared by the tests; init() drops its
    // replies and recorded requests, so counts start from zero in each test.
    FakeMakerService *m_service = nullptr;
};

void TestOtherSettingDlg::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-older");
    VNetwork::getInstance("setting")->setServerUrl(m_service->url("/setting?"));
    // The name is set before the first getDataBase() call here, and the schema is run before the
    // INSERTs that need its tables.
    VDataBase::getInstance()->setName("othersettingdlg");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("INSERT INTO advertisement (id, content, url) VALUES (1, 'old', 'http://old/')"));
    QVERIFY(query.exec("INSERT INTO system_setting (id, welecome_music, label_display, generate_color) "
                       "VALUES (1, '', 0, 0)"));
}

void TestOtherSettingDlg::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    VSetting settings;
    // The refused save expects 10001 to come back, while the accepted one leaves 20002 behind, so
    // the value is written anew before each test.
    settings.setValue("factory_qq", "10001");
    settings.setValue("generate_color", false);
}

void TestOtherSettingDlg::tabsChooseThePage_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<int>("page");
    QTest::newRow("notice") << "btnNoticeTab" << 0;
    QTest::newRow("watermark") << "btnWaterMarkTab" << 1;
    QTest::newRow("colour") << "btnColorTab" << 2;
    QTest::newRow("customer service") << "btnCustomerServiceTab" << 3;
    QTest::newRow("product") << "btnBomTab" << 4;
}

void TestOtherSettingDlg::tabsChooseThePage()
{
    QFETCH(QString, tab);
    QFETCH(int, page);
    OtherSettingDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The notice row expects page 0. Going to page 4 first makes its click cause a real change, so
    // the row cannot pass just because the dialog already stood on page 0.
    if (page == 0)
        QTest::mouseClick(dialog.findChild<Button *>("btnBomTab"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<Button *>(tab), Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), page);
    // The pattern picks the buttons whose object name ends in "Tab". Comparing two booleans checks
    // both directions: the clicked tab has "white" in its style sheet and the others do not.
    for (Button *button : dialog.findChildren<Button *>(QRegularExpression("Tab$")))
        QCOMPARE(button->styleSheet().contains("white"), button->objectName() == tab);
}

// 设置产品背景 and 重置报价 are as wide as their words in the window's font.
void TestOtherSettingDlg::productPageShowsItsButtonsWhole()
{
    OtherSettingDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<Button *>("btnBomTab"), Qt::LeftButton);
    QCOMPARE(dialog.currentPage(), 4);
    auto *page = dialog.findChild<ProductSetting *>();
    QVERIFY(page && page->isVisible());
    for (const char *name : {"pushButton", "productBGSettingBtn"}) {
        auto *button = page->findChild<QPushButton *>(name);
        QVERIFY2(button && button->isVisible(), name);
        // The text plus 8 pixels must fit into the button: a text 60 pixels wide needs a button of
        // at least 68.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                 qPrintable(QStringLiteral("%1: %2 px").arg(button->text()).arg(button->width())));
    }
    const QStringList faults = VomixTest::ScreenChecks::cutTexts(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

void TestOtherSettingDlg::saveSendsFivePartsAndCloses()
{
    m_service->onCommand("save_other_setting", FakeMakerService::json(R"({"flag":"yes"})"));
    OtherSettingDlg dialog;
    dialog.doReset();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.showCustomerServiceSetting();
    auto *qq = dialog.customerServicePage()->findChild<QLineEdit *>();
    // Selecting everything first makes the typed text replace the loaded number instead of being
    // added to it.
    qq->selectAll();
    // An ampersand separates fields in a form body. If the value were not encoded, "data" would
    // end at it and the parse below would fail.
    QTest::keyClicks(qq, "555&6");
    QTest::mouseClick(dialog.findChild<Button *>("btnSave"), Qt::LeftButton);
    // Checked before the request is waited for: the window has to be gone as soon as the click
    // returns.
    QVERIFY(!dialog.isVisible());
    QVERIFY(m_service->waitForRequests(1));
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.command(), QString("save_other_setting"));
    QVERIFY(request.body.startsWith("data="));
    bool ok = false;
    const QVariantMap parts = parse(request.formValue("data"), ok).toMap();
    QVERIFY(ok);
    // QVariantMap keeps its keys sorted, so the expected list is alphabetical whatever order the
    // dialog wrote them in.
    QCOMPARE(QStringList(parts.keys()),
             (QStringList{"advertise", "colorSetting", "factory", "tabSet", "waterMark"}));
    QCOMPARE(parts.value("factory").toMap(), (QVariantMap{{"factoryQQ", "555&6"}}));
    // "0" follows from generate_color being false in init().
    QCOMPARE(parts.value("colorSetting").toMap(), (QVariantMap{{"isCheck", "0"}}));
}

// Calls saveDone() directly, without a request, so the checks can follow at once.
void TestOtherSettingDlg::acceptedAnswerStoresAllPages()
{
    OtherSettingDlg dialog;
    dialog.doReset();
    QSignalSpy advertisement(&dialog, &OtherSettingDlg::sAdvertisementUpdate);
    QSignalSpy data(&dialog, &OtherSettingDlg::sDataUpdate);
    dialog.colorPage()->findChild<QCheckBox *>()->setChecked(true);
    dialog.customerServicePage()->findChild<QLineEdit *>()->setText("20002");
    dialog.advertisementPage()->findChild<TextEdit *>()->setPlainText("新公告");
    // The overall flag wins here: with "flag" at yes the announcement is stored and signalled
    // although its own part says no.
    dialog.saveDone(R"({"flag":"yes","advertise":"no"})");
    // A ticked box is stored as 2, the value of Qt::Checked, and not as 1.
    QCOMPARE(VSetting().value("generate_color").toInt(), 2);
    QCOMPARE(VSetting().value("factory_qq").toString(), QString("20002"));
    QCOMPARE(VSetting().value("advertisement_content").toString(), QString("新公告"));
    QCOMPARE(advertisement.count(), 1);
    QCOMPARE(data.count(), 1);
}

void TestOtherSettingDlg::refusedOtherPartReloadsItsPages()
{
    OtherSettingDlg dialog;
    dialog.doReset();
    QSignalSpy data(&dialog, &OtherSettingDlg::sDataUpdate);
    dialog.colorPage()->findChild<QCheckBox *>()->setChecked(true);
    auto *qq = dialog.customerServicePage()->findChild<QLineEdit *>();
    qq->setText("99999");
    DialogAnswerer answerer;
    // The answer is queued before saveDone(), because the warning appears during that call.
    // pending() at 0 afterwards shows that the warning came and used it.
    answerer.acceptNext();
    // Of the three parts just "otherSetting" is refused, so the message names the settings that
    // belong to it and leaves out the announcement and the watermark.
    dialog.saveDone(R"({"flag":"no","advertise":"yes","waterMark":"yes","otherSetting":"no"})");
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains("颜色设置,厂家QQ,素材设置保存失败"),
             qPrintable(answerer.lastSeen().texts.join('|')));
    // The refused 99999 is gone from the field and the stored number is back in its place.
    QCOMPARE(qq->text(), QString("10001"));
    QVERIFY(!dialog.colorPage()->findChild<QCheckBox *>()->isChecked());
    QCOMPARE(VSetting().value("factory_qq").toString(), QString("10001"));
    QCOMPARE(data.count(), 0);
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it;
// without that its meta-object code is not linked in.
VOMIX_TEST_MAIN(TestOtherSettingDlg)
#include "tst_othersettingdlg.moc"
