/*
 * Checks the panel that shares one brand's company settings with another brand. The brand setting
 * and the page's own brand decide which buttons it offers; a press sends both names to the
 * service, waits for the answer and says the outcome in a notice. Success emits a signal and hides
 * the panel, while a refusal leaves it open. The waiting runs an event loop, so several cases
 * press again while the reply is held back and expect no second request.
 */
#include "testmain.h"

#include "button.h"
#include "confirmanswerer.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "sharesettingwidget.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The share panel: one button per other brand, and what a press sends and
// shows for each answer.
class TestShareSettingWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void buttonsForTheOtherBrands_data();
    void buttonsForTheOtherBrands();
    void pressSharesToThatBrand_data();
    void pressSharesToThatBrand();
    void secondPressWhileWaitingSendsNothing();
    void keysStartOnTheFirstBrand_data();
    void keysStartOnTheFirstBrand();

private:
    FakeMakerService *m_service = nullptr;
};

void TestShareSettingWidget::initTestCase()
{
    // One service serves all the cases and is deleted with the test object.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-share");
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?"));
    VNetwork::setCommandTimeout(3000);
}

void TestShareSettingWidget::init()
{
    // Only the replies are reset. Recorded requests pile up over the rows, which is why the cases
    // compare with a count taken at their start.
    m_service->clearReplies();
}

void TestShareSettingWidget::buttonsForTheOtherBrands_data()
{
    QTest::addColumn<QString>("brands");
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("three") << "A,B,C" << "A" << QStringList { "B", "C" };
    QTest::newRow("middle") << "A,B,C" << "B" << QStringList { "A", "C" };
    QTest::newRow("single") << "A" << "A" << QStringList();
    // Brand names are compared exactly, so a small a is another brand than A and gets its own
    // button.
    QTest::newRow("case counts") << "a,A,B" << "A" << QStringList { "a", "B" };
    // the page's own brand is no other brand, however often listed
    QTest::newRow("twice listed") << "A,B,A" << "A" << QStringList { "B" };
    QTest::newRow("only its own, twice") << "A,A" << "A" << QStringList();
    QTest::newRow("no brands") << "" << "A" << QStringList();
}

void TestShareSettingWidget::buttonsForTheOtherBrands()
{
    QFETCH(QString, brands);
    QFETCH(QString, brand);
    QFETCH(QStringList, offered);
    VSetting().setValue("brand", brands);
    QWidget page;
    // The page owns the panel and deletes it at the end of the row.
    auto *panel = new ShareSettingWidget(&page);
    // With no window type among the flags, the panel stays a child inside the page instead of
    // becoming a window of its own.
    QCOMPARE(panel->windowFlags(), Qt::WindowFlags(Qt::FramelessWindowHint));
    panel->setBrand("Z"); // a first filling goes
    panel->setBrand(brand);
    QStringList texts;
    for (Button *button : panel->buttons())
        texts << button->text();
    QCOMPARE(texts, offered);
    // Counts the button children still alive, not just the panel's own list. For A,B,C the filling
    // for Z makes three buttons; were they left behind, five would be found instead of two.
    QCOMPARE(panel->findChildren<Button *>().size(), offered.size());
    // without another brand the panel says so instead of staying blank
    QCOMPARE(panel->noneLabel()->isVisibleTo(panel), offered.isEmpty());
    if (offered.isEmpty())
        QCOMPARE(panel->noneLabel()->text(), QString("没有可共享的其他品牌"));
}

void TestShareSettingWidget::pressSharesToThatBrand_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QString>("said");
    // The expected notice is written as title, bar, text.
    QTest::newRow("yes") << QByteArray("yes") << true << "提示|已共享到B & Co";
    QTest::newRow("no") << QByteArray("no") << false << "提示|共享出错：服务器拒绝了请求";
    // A refusal may carry its own words, and these replace the general reason given for a plain
    // no.
    QTest::newRow("refused with words") << QByteArray("{\"flag\":\"no\",\"msg\":\"品牌已停用\"}") << false
                                        << "提示|共享出错：品牌已停用";
    // An answer without content is reported as a network error or timeout, not as a refusal.
    QTest::newRow("empty") << QByteArray() << false << "提示|共享出错：网络错误或请求超时";
}

void TestShareSettingWidget::pressSharesToThatBrand()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, shared);
    QFETCH(QString, said);
    // The ampersand would split the query if sent raw: to_name would end after the B. It also has
    // to come through the notice text unharmed.
    VSetting().setValue("brand", "A,B & Co,C");
    m_service->onCommand("share_company_settings", FakeMakerService::text(answer));
    const int before = m_service->requestCount();

    QWidget page;
    page.resize(400, 400);
    auto *panel = new ShareSettingWidget(&page);
    panel->setBrand("A");
    page.show();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(panel, &ShareSettingWidget::sClicked);
    // Must exist before the press, since the notice comes up while the click is still being
    // handled.
    VomixTest::ConfirmAnswerer answerer;
    // A is the page's own brand, so button 0 stands for B & Co. The click returns after the answer
    // and the notice, and the checks can follow at once.
    QTest::mouseClick(panel->buttons().at(0), Qt::LeftButton);

    QCOMPARE(m_service->requestCount(), before + 1);
    const FakeMakerService::Request request = m_service->lastRequest("share_company_settings");
    QCOMPARE(request.path, QString("/card/index.php"));
    QCOMPARE(request.queryValue("brand_name"), QString("A"));
    QCOMPARE(request.queryValue("to_name"), QString("B & Co"));
    QCOMPARE(clicked.count(), shared ? 1 : 0);
    // The panel goes away only after a successful share; after a failure it stays for another try.
    QCOMPARE(panel->isVisible(), !shared);
    // the outcome is said in the notice's own card over the dimmed page,
    // a failure with its reason
    QCOMPARE(answerer.questions, QStringList { said });
}

void TestShareSettingWidget::secondPressWhileWaitingSendsNothing()
{
    VSetting().setValue("brand", "A,B");
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("share_company_settings", held);
    const int before = m_service->requestCount();
    QWidget page;
    auto *panel = new ShareSettingWidget(&page);
    panel->setBrand("A");
    page.show();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(panel, &ShareSettingWidget::sClicked);
    VomixTest::DialogAnswerer notices;
    // The successful share ends in one notice, which would block the click if nothing accepted it.
    notices.acceptNext();
    Button *button = panel->buttons().at(0);
    // a second press while the answer is held, then the answer
    m_service->whenHeld("share_company_settings", this, [this, button] {
        QTest::mouseClick(button, Qt::LeftButton);
        m_service->release("share_company_settings");
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(m_service->requestCount(), before + 1);
    // One notice as well as one request: the second press left no trace of any kind.
    QCOMPARE(notices.seen().size(), 1);
}

void TestShareSettingWidget::keysStartOnTheFirstBrand_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("sent");
    QTest::newRow("Return shares once") << int(Qt::Key_Return) << 1;
    QTest::newRow("Space shares once") << int(Qt::Key_Space) << 1;
    // Escape sends nothing, so the count of requests must not change.
    QTest::newRow("Escape closes") << int(Qt::Key_Escape) << 0;
}

// The panel opens with the keys on its first brand, not on the area that
// holds the brands; a key there shares to it (a second while the answer is
// awaited sends nothing), Escape closes the panel.
void TestShareSettingWidget::keysStartOnTheFirstBrand()
{
    QFETCH(int, key);
    QFETCH(int, sent);
    VSetting().setValue("brand", "A,B,C");
    FakeMakerService::Reply held = FakeMakerService::yes();
    held.held = true;
    m_service->onCommand("share_company_settings", held);
    const int before = m_service->requestCount();
    QWidget page;
    page.resize(400, 400);
    auto *panel = new ShareSettingWidget(&page);
    panel->setBrand("A");
    page.show();
    // A focus widget is reported only for the active window, so the page has to be active before
    // the panel opens.
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    panel->show();
    // An empty list gives a null button here, and the focus check below then fails instead of the
    // list access stopping the run.
    Button *first = panel->buttons().value(0);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first));
    VomixTest::DialogAnswerer notices;
    // Prepared only where a notice is due; the check of pending answers at the end shows that it
    // was used.
    if (sent)
        notices.acceptNext();
    // Presses the same key again while the first share waits. On the Escape row no request is
    // held, so this never runs.
    m_service->whenHeld("share_company_settings", this, [this, first, key] {
        QTest::keyClick(first, Qt::Key(key));
        m_service->release("share_company_settings");
    });
    QTest::keyClick(first, Qt::Key(key));
    // Goes once to the service and back, so that a late extra share would be counted.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("card")));
    QCOMPARE(m_service->requestCount(), before + sent);
    if (sent)
        QCOMPARE(m_service->lastRequest("share_company_settings").queryValue("to_name"), QString("B"));
    QCOMPARE(notices.pending(), 0);
    // Holds for all three keys: a share that succeeds hides the panel, and Escape closes it
    // without sharing.
    QVERIFY(!panel->isVisible());
}

VOMIX_TEST_MAIN(TestShareSettingWidget)
#include "tst_sharesettingwidget.moc"
