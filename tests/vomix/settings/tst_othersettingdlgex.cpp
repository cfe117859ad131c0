/*
 * Checks that hiding OtherSettingDlgEx posts one save, and what each yes or no in the answer does
 * to the table, the settings, the fields and the two update signals. init() writes the same known
 * values into the database and the settings before each test, so any later difference comes from
 * the test itself. Tests of the answer change some fields, queue a reply to the expected warning
 * and go through saveWith(), which hides the page and returns after the answer has been handled.
 * The time-out case hides the page itself, since there is no answer to release.
 */
#include "testmain.h"

#include "advertisementsetting.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "othersettingdlgex.h"
#include "productsetting.h"
#include "textedit.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "watermarkwidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The other-settings page: one save per hide, and each part of the answer
// stored or read back.
class TestOtherSettingDlgEx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void hideSendsOneSaveOfFourParts();
    void refusedPartsAreNamedAndReloaded();
    void acceptedAnswerStoresEverything();
    void flagAloneRefusedStillWarns();
    void unreadableAnswerIsAFailure_data();
    void unreadableAnswerIsAFailure();

private:
    // Hides the page and answers its save with `answer`; the handlers of
    // the answer have run on return.
    void saveWith(OtherSettingDlgEx &page, const QByteArray &answer);
    static QString row(const char *column);
    FakeMakerService *m_service = nullptr;
};

void TestOtherSettingDlgEx::initTestCase()
{
    // Owned by this object and shared by all tests. The server URL and session id set here are the
    // ones hideSendsOneSaveOfFourParts() finds in its request.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-other");
    VNetwork::getInstance("setting")->setServerUrl(m_service->url("/setting?"));
    VDataBase::getInstance()->setName("othersettingdlgex");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestOtherSettingDlgEx::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // Accepted saves rewrite these rows, so they are deleted and inserted again rather than left
    // from the test before.
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM advertisement"));
    QVERIFY(query.exec("INSERT INTO advertisement (id, content, url, color, font) "
                       "VALUES (1, 'old text', 'http://old/', '1,1,1', '9')"));
    QVERIFY(query.exec("DELETE FROM system_setting"));
    // show_content is 2, the value of Qt::Checked, which is why a reloaded ckbShowContent has to
    // be ticked again.
    QVERIFY(query.exec("INSERT INTO system_setting (id, welecome_music, label_display, generate_color, show_content) "
                       "VALUES (1, '', 0, 0, 2)"));
    VSetting settings;
    settings.setValue("advertisement_content", "old text");
    settings.setValue("advertisement_url", "http://old/");
    settings.setValue("advertisement_color", "1,1,1");
    // The setting holds "宋体,9" while the table row holds "9"; the save request is expected to
    // carry "9".
    settings.setValue("advertisement_font", "宋体,9");
    settings.setValue("watermark", QVariantMap{{"content", "旧水印"}, {"type", "0"}, {"using", "1"}});
    settings.setValue("generate_color", false);
}

// Reads one column of the announcement row straight from the table, past the page and its
// settings.
QString TestOtherSettingDlgEx::row(const char *column)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A column name cannot be bound as an SQL parameter, so it is put into the text; the callers
    // pass literals. "<no row>" keeps a missing row or failed query apart from a column that is
    // empty.
    if (!query.exec(QStringLiteral("SELECT %1 FROM advertisement WHERE id = 1").arg(QLatin1String(column)))
        || !query.next())
        return QStringLiteral("<no row>");
    return query.value(0).toString();
}

void TestOtherSettingDlgEx::saveWith(OtherSettingDlgEx &page, const QByteArray &answer)
{
    FakeMakerService::Reply reply = FakeMakerService::json(answer);
    // Holding the reply fixes the order: the request is known to have arrived before the answer is
    // let go, and releaseAndWaitHandled() then waits for the page's side. The reply has to be
    // registered before hide(), which sends the save.
    reply.held = true;
    m_service->onCommand("save_other_setting", reply);
    page.hide();
    // A failing QVERIFY returns from this helper and not from the test that called it; the test is
    // still marked as failed.
    QVERIFY(m_service->waitForHeld(1));
    QVERIFY(m_service->releaseAndWaitHandled("save_other_setting", VNetwork::getInstance("setting")));
}

void TestOtherSettingDlgEx::hideSendsOneSaveOfFourParts()
{
    // With each part accepted no warning opens, so this test needs no DialogAnswerer.
    m_service->onCommand("save_other_setting",
                         FakeMakerService::json(R"({"flag":"yes","advertise":"yes","waterMark":"yes","otherSetting":"yes"})"));
    OtherSettingDlgEx page;
    page.doReset();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Neither doReset() nor show() may send anything; otherwise the count of one below would not
    // belong to the hide.
    QCOMPARE(m_service->requestCount(), 0);
    // the column's style comes from the area's resources
    QVERIFY(page.styleSheet().contains("border-top: 2px solid gray"));
    page.hide();
    QVERIFY(m_service->waitForRequests(1));
    // A marker sent the same way gives a second save time to arrive before the count. The marker
    // itself is not counted, as the expected 1 shows.
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("setting")));
    QCOMPARE(m_service->requestCount(), 1);

    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QString("/setting"));
    QCOMPARE(request.command(), QString("save_other_setting"));
    QVERIFY(request.cookie().contains("PHPSESSID=sess-other"));
    QVERIFY(request.body.startsWith("data="));
    bool ok = false;
    const QVariantMap parts = parse(request.formValue("data"), ok).toMap();
    QVERIFY(ok);
    // Sorted by key, as QVariantMap stores them. Unlike the older dialog this page sends no
    // "factory" part.
    QCOMPARE(QStringList(parts.keys()), (QStringList{"advertise", "colorSetting", "tabSet", "waterMark"}));
    // Compared as a whole map, so an extra or missing field fails as well. The values are those
    // init() put into the row.
    QCOMPARE(parts.value("advertise").toMap(),
             (QVariantMap{{"content", "old text"}, {"url", "http://old/"}, {"color", "1,1,1"}, {"font", "9"}}));
    QCOMPARE(parts.value("waterMark").toMap().value("content").toString(), QString("旧水印"));
    QCOMPARE(parts.value("tabSet").toMap().value("catalog").toString(), QString("1"));
    // Pins the number of fields: adding one to "tabSet" means changing this 7.
    QCOMPARE(parts.value("tabSet").toMap().size(), 7);
    QCOMPARE(parts.value("colorSetting").toMap(), (QVariantMap{{"isCheck", "0"}}));
}

void TestOtherSettingDlgEx::refusedPartsAreNamedAndReloaded()
{
    OtherSettingDlgEx page;
    page.doReset();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The spies start after doReset() and show(), so signals sent while loading are not counted.
    QSignalSpy advertisement(&page, &OtherSettingDlgEx::sAdvertisementUpdate);
    QSignalSpy data(&page, &OtherSettingDlgEx::sDataUpdate);
    // One field is changed on each of three pages, so that afterwards a reloaded page can be told
    // from one whose edit was stored.
    page.advertisementPage()->findChild<TextEdit *>("txtContent")->setPlainText("new text");
    page.productPage()->findChild<QCheckBox *>("ckbShowContent")->setChecked(false);
    page.waterMarkPage()->findChild<QLineEdit *>("lnContent")->setText("新水印");

    DialogAnswerer answerer;
    // Queued before saveWith(), which does not return until the handlers, and with them the
    // warning, have run.
    answerer.acceptNext();
    saveWith(page, R"({"flag":"no","advertise":"no","waterMark":"yes","otherSetting":"no"})");
    QCOMPARE(answerer.pending(), 0);
    // The refused parts are named in one comma-separated text; the watermark, which was accepted,
    // is not among them.
    QVERIFY2(answerer.lastSeen().texts.contains("广告,颜色设置,厂家QQ,素材设置保存失败"),
             qPrintable(answerer.lastSeen().texts.join('|')));

    // the refused pages show the stored values again
    QCOMPARE(page.advertisementPage()->findChild<TextEdit *>("txtContent")->toPlainText(), QString("old text"));
    QVERIFY(page.productPage()->findChild<QCheckBox *>("ckbShowContent")->isChecked());
    // the refused announcement did not reach the table or the settings
    QCOMPARE(row("content"), QString("old text"));
    QCOMPARE(VSetting().value("advertisement_content").toString(), QString("old text"));
    // the taken watermark is stored
    QCOMPARE(VSetting().value("watermark").toMap().value("content").toString(), QString("新水印"));
    // Neither signal is sent, although the watermark was accepted and stored.
    QCOMPARE(advertisement.count(), 0);
    QCOMPARE(data.count(), 0);
}

void TestOtherSettingDlgEx::acceptedAnswerStoresEverything()
{
    OtherSettingDlgEx page;
    page.doReset();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Both handlers append to one list, which shows the order of the signals; two separate spies
    // would just give their counts.
    QStringList order;
    connect(&page, &OtherSettingDlgEx::sAdvertisementUpdate, this, [&order] { order << "advertisement"; });
    connect(&page, &OtherSettingDlgEx::sDataUpdate, this, [&order] { order << "data"; });
    auto *text = page.advertisementPage()->findChild<TextEdit *>("txtContent");
    text->clear();
    text->setFocus();
    // Quotes and a double dash have a meaning in SQL, so this text arrives whole only if it is not
    // pasted into a statement. It goes in as key presses, hence the clear() and setFocus() before
    // it.
    QTest::keyClicks(text, "it's \"new\" -- 50%");
    page.productPage()->findChild<QCheckBox *>("ckbGroup")->setChecked(true);

    // a warning would take this answer
    DialogAnswerer answerer;
    answerer.acceptNext();
    // The answer names no parts at all: "flag" at yes is enough for everything to be stored.
    saveWith(page, R"({"flag":"yes"})");
    QCOMPARE(order, (QStringList{"advertisement", "data"}));
    QCOMPARE(answerer.pending(), 1);
    QCOMPARE(row("content"), QString("it's \"new\" -- 50%"));
    QCOMPARE(row("url"), QString("http://old/"));
    QCOMPARE(row("color"), QString("1,1,1"));
    QCOMPARE(row("font"), QString("9"));
    QCOMPARE(VSetting().value("advertisement_content").toString(), QString("it's \"new\" -- 50%"));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("SELECT is_product_bind FROM system_setting WHERE id = 1") && query.next());
    // Ticking ckbGroup gives 2, the value of Qt::Checked, where the table had no value set by
    // init().
    QCOMPARE(query.value(0).toInt(), 2);
}

// The reverse of an accepted answer without parts: each part says yes and just the overall flag
// says no. The warning appears, yet the announcement is stored and both signals are sent, because
// storing follows the parts.
void TestOtherSettingDlgEx::flagAloneRefusedStillWarns()
{
    OtherSettingDlgEx page;
    page.doReset();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy advertisement(&page, &OtherSettingDlgEx::sAdvertisementUpdate);
    QSignalSpy data(&page, &OtherSettingDlgEx::sDataUpdate);
    page.advertisementPage()->findChild<TextEdit *>("txtContent")->setPlainText("kept");
    DialogAnswerer answerer;
    answerer.acceptNext();
    saveWith(page, R"({"flag":"no","advertise":"yes","waterMark":"yes","otherSetting":"yes"})");
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.lastSeen().texts.contains("保存失败"), qPrintable(answerer.lastSeen().texts.join('|')));
    QCOMPARE(row("content"), QString("kept"));
    QCOMPARE(advertisement.count(), 1);
    QCOMPARE(data.count(), 1);
}

void TestOtherSettingDlgEx::unreadableAnswerIsAFailure_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Needed to tell two rows apart: "empty" is an answer that arrives without a body, "time-out"
    // one that does not arrive, and both have an empty byte array.
    QTest::addColumn<bool>("timesOut");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not json") << QByteArray("数据库错误") << false;
    // Valid JSON without a "flag" must count as a failure too, not as consent.
    QTest::newRow("empty object") << QByteArray("{}") << false;
    QTest::newRow("time-out") << QByteArray() << true;
}

// Nothing is known to be saved: the failure is shown, nothing is stored and
// the page keeps what was typed.
void TestOtherSettingDlgEx::unreadableAnswerIsAFailure()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, timesOut);
    OtherSettingDlgEx page;
    page.doReset();
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QSignalSpy advertisement(&page, &OtherSettingDlgEx::sAdvertisementUpdate);
    QSignalSpy data(&page, &OtherSettingDlgEx::sDataUpdate);
    page.advertisementPage()->findChild<TextEdit *>("txtContent")->setPlainText("typed");
    DialogAnswerer answerer;
    answerer.acceptNext();
    if (timesOut) {
        const int timeout = VNetwork::commandTimeout();
        // Shortened before hide(), because the save is sent there. The wait below allows 20000,
        // far more than the time-out itself, and the old value is put back for later tests.
        VNetwork::setCommandTimeout(2000);
        FakeMakerService::Reply silent;
        silent.action = FakeMakerService::Reply::Hang;
        m_service->onCommand("save_other_setting", silent);
        // saveWith() is no use here: it waits until an answer has been handled, and this service
        // gives none.
        page.hide();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.pending(), 0, 20000);
        VNetwork::setCommandTimeout(timeout);
    } else {
        saveWith(page, answer);
    }
    QTRY_COMPARE(answerer.pending(), 0);
    // Exactly one warning: the failure must not be reported once for the request and again for its
    // unreadable answer.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains("保存失败"), qPrintable(answerer.lastSeen().texts.join('|')));
    QCOMPARE(row("content"), QString("old text"));
    QCOMPARE(VSetting().value("advertisement_content").toString(), QString("old text"));
    // Differs from a clear "no", after which the page goes back to the stored values.
    QCOMPARE(page.advertisementPage()->findChild<TextEdit *>("txtContent")->toPlainText(), QString("typed"));
    QCOMPARE(advertisement.count(), 0);
    QCOMPARE(data.count(), 0);
}

VOMIX_TEST_MAIN(TestOtherSettingDlgEx)
#include "tst_othersettingdlgex.moc"
