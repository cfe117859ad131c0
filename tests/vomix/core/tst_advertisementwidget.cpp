/*
 * Checks the announcement banner from the outside: which source its text, link, colour and font
 * come from, when a text scrolls, and what a press on it opens. The banner draws on two stores,
 * the settings and a one-row database table, and init() empties both before each test and each
 * data row, so a test writes just the values it needs. Scrolling is driven by calling the banner's
 * move step directly through tick(), with exact positions compared in between. Texts are built
 * from the label's own font metrics, so a banner must have shown something before a width can be
 * asked for.
 */
#include "testmain.h"

#include "advertisementwidget.h"
#include "adwidgetutil.h"
#include "fakemakerservice.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Leaves the table with either no row or just the row with id 1, whatever it held before. The
// QVERIFY checks return from this helper alone; a failure is recorded, but the calling test runs
// on.
void setAdvertisementRow(const QString &content, const QString &url, const QString &color, const QString &font)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    // Creating the table on demand keeps the DELETE below from failing on a database that does not
    // have it yet.
    QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS advertisement(id integer primary key autoincrement, content text, "
                   "url text, color varchar(255), font varchar(255))"));
    QVERIFY(q.exec("DELETE FROM advertisement"));
    // A null text means "empty the table". The test is for null and not for empty, so "" would
    // still insert a row, one with empty content.
    if (content.isNull())
        return;
    QVERIFY(q.prepare("INSERT INTO advertisement(id, content, url, color, font) VALUES(1, ?, ?, ?, ?)"));
    q.addBindValue(content);
    q.addBindValue(url);
    q.addBindValue(color);
    q.addBindValue(font);
    QVERIFY(q.exec());
}

// A text about `width` pixels wide in the label's current font.
QString textOfWidth(QLabel *label, int width)
{
    // The font is read once, so the text fits only as long as the label keeps it; callers show "x"
    // first to have the banner's font applied. The loop stops before the limit is passed: with an
    // M 16 pixels wide and a width of 500 it returns 31 letters, 496 pixels, as a 32nd would make
    // 512.
    const QFontMetrics metrics(label->font());
    QString text;
    while (metrics.horizontalAdvance(text + "M") <= width)
        text += "M";
    return text;
}

} // namespace

// A scheme handler that records what the banner asks to open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    // Addresses in the order in which they were opened; an empty list means that the handler was
    // not called.
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this method by its name, so it has to stay a slot that takes a single
    // QUrl.
    void open(const QUrl &url) { opened << url; }
};

// The scrolling announcement of the sign-in window.
class TestAdvertisementWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void fontValue_data();
    void fontValue();
    void showContentUsesTheSettings();
    void showStoredPrefersTheTable();
    void shortTextStaysCentred();
    void longTextScrollsAndJumpsBack();
    void newTextContinuesFromWhereTheLabelIs();
    void reStartPlay_data();
    void reStartPlay();
    void setupGroupFromTheNewsText();
    void notJsonChangesNothing();
    void clickWithoutUrlOpensNothing();

private:
    void tick(AdvertisementWidget &banner, int times);
};

// Runs once and ahead of the first init(), so the database has its name before
// setAdvertisementRow() asks for a query.
void TestAdvertisementWidget::initTestCase()
{
    VDataBase::getInstance()->setName("adtest");
}

// Qt Test calls this before every test function and every data row. That matters here because
// reStartPlay() and the news test make the banner write settings, which would otherwise reach the
// next case.
void TestAdvertisementWidget::init()
{
    VSetting setting;
    for (const char *key : { "advertisement_content", "advertisement_url", "advertisement_color",
                             "advertisement_font", "user_type" })
        setting.remove(key);
    setAdvertisementRow(QString(), QString(), QString(), QString());
}

// The move step is looked up by name, and an unknown name makes invokeMethod return false and
// fails the check. The steps run back to back without the event loop, so the banner's own timer
// cannot slip in a step between them.
void TestAdvertisementWidget::tick(AdvertisementWidget &banner, int times)
{
    for (int i = 0; i < times; ++i)
        QVERIFY(QMetaObject::invokeMethod(&banner, "moveWidget"));
}

// A value needs exactly one comma to count as family and size. With none or two, both parts fall
// back to the application's default font.
void TestAdvertisementWidget::fontValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    const QFont standard;
    QTest::newRow("family and size") << "微软雅黑,24" << "微软雅黑" << 24;
    QTest::newRow("size alone") << "24" << standard.family() << standard.pointSize();
    QTest::newRow("two commas") << "a,b,24" << standard.family() << standard.pointSize();
    QTest::newRow("empty") << "" << standard.family() << standard.pointSize();
    // The two parts are judged separately: an unreadable size falls back while the family is kept.
    QTest::newRow("size not a number") << "Arial,big" << "Arial" << standard.pointSize();
}

void TestAdvertisementWidget::fontValue()
{
    QFETCH(QString, value);
    QFETCH(QString, family);
    QFETCH(int, points);
    const QFont font = AdvertisementWidget::fontFromValue(value);
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), points);
}

// The text comes from the argument, all else from the settings. The colour is stored as bare
// numbers, and the banner puts them inside rgb().
void TestAdvertisementWidget::showContentUsesTheSettings()
{
    VSetting setting;
    setting.setValue("advertisement_color", "0, 128, 255");
    setting.setValue("advertisement_font", "Sans,20");
    setting.setValue("advertisement_url", "http://127.0.0.1:1/a");
    AdvertisementWidget banner;
    banner.showContent("公告内容");
    QVERIFY(banner.isVisible());
    QCOMPARE(banner.label()->text(), QString("公告内容"));
    QCOMPARE(banner.label()->styleSheet(), QString("color: rgb(0, 128, 255);"));
    QCOMPARE(banner.label()->font().pointSize(), 20);
    QCOMPARE(banner.url(), QString("http://127.0.0.1:1/a"));
}

// Table and settings hold different values for the link, colour and font, so each comparison shows
// which of the two was read.
void TestAdvertisementWidget::showStoredPrefersTheTable()
{
    VSetting setting;
    setting.setValue("advertisement_color", "1, 1, 1");
    setting.setValue("advertisement_url", "http://settings/");
    setting.setValue("advertisement_font", "Sans,18");
    setAdvertisementRow("店庆大促", "http://table/", "255, 0, 0", "Serif,40");

    AdvertisementWidget banner;
    banner.showStored();
    QCOMPARE(banner.label()->text(), QString("店庆大促"));
    QCOMPARE(banner.url(), QString("http://table/"));
    QCOMPARE(banner.label()->styleSheet(), QString("color: rgb(255, 0, 0);"));
    // the font stays that of the settings
    QCOMPARE(banner.label()->font().pointSize(), 18);

    // With no row and no stored content the banner stays on screen with an empty text, whereas
    // reStartPlay() is expected to hide it.
    setAdvertisementRow(QString(), QString(), QString(), QString());
    banner.showStored();
    QVERIFY(banner.isVisible());
    QCOMPARE(banner.label()->text(), QString());
}

void TestAdvertisementWidget::shortTextStaysCentred()
{
    AdvertisementWidget banner;
    banner.showContent("x");
    const QString text = textOfWidth(banner.label(), AdvertisementWidget::BannerWidth);
    banner.showContent(text);
    // The limit itself still counts as short: a text that fills the banner exactly stays still,
    // and only a wider one scrolls.
    QVERIFY(banner.textWidth() <= AdvertisementWidget::BannerWidth);
    QVERIFY(!banner.isScrolling());
    QCOMPARE(banner.label()->size(), QSize(500, 100));
    QCOMPARE(banner.label()->alignment(), Qt::AlignCenter);
}

void TestAdvertisementWidget::longTextScrollsAndJumpsBack()
{
    AdvertisementWidget banner;
    banner.showContent("x");
    const QString text = textOfWidth(banner.label(), 1200);
    banner.showContent(text);
    const int width = banner.textWidth();
    QVERIFY(width > AdvertisementWidget::BannerWidth);
    QVERIFY(banner.isScrolling());
    QCOMPARE(banner.label()->width(), width);

    // A step moves the label 10 pixels to the left, so its x is the negative offset as long as the
    // text started at 0.
    tick(banner, 1);
    QCOMPARE(banner.label()->x(), -10);
    tick(banner, 4);
    QCOMPARE(banner.label()->x(), -50);

    // Division rounded up: a width of 1195 gives 1204 / 10 = 120 steps and an offset of 1200. Five
    // steps are already done, so 115 remain.
    const int ticksToEnd = (width + 9) / 10; // until the offset reaches the width
    tick(banner, ticksToEnd - 5);
    QCOMPARE(banner.offset(), ticksToEnd * 10);
    // The jump back takes a step of its own: once the offset has reached the width, the next step
    // puts it to 0 instead of moving on.
    tick(banner, 1);
    QCOMPARE(banner.label()->x(), 0);
    QCOMPARE(banner.offset(), 0);
    tick(banner, 1);
    QCOMPARE(banner.label()->x(), -10);

    // the timer does the ticking on its own
    QTRY_COMPARE_WITH_TIMEOUT(banner.label()->x() <= -30, true, 10000);
}

void TestAdvertisementWidget::newTextContinuesFromWhereTheLabelIs()
{
    AdvertisementWidget banner;
    banner.showContent("x");
    banner.showContent(textOfWidth(banner.label(), 1200));
    tick(banner, 3);
    QCOMPARE(banner.label()->x(), -30);
    banner.showContent(textOfWidth(banner.label(), 1500));
    QCOMPARE(banner.offset(), 30);
    tick(banner, 1);
    // Both the offset and the position survive the change of text. The offset goes on from 30 to
    // 40 and is counted from where the label stood, at -30, which gives -70.
    QCOMPARE(banner.label()->x(), -30 - 40);
}

// User type "1" takes the table row and ignores the stored text, even if that leaves nothing to
// show. Type "0" does the reverse: its rows have a table row as well, and it must not be used.
void TestAdvertisementWidget::reStartPlay_data()
{
    QTest::addColumn<QString>("userType");
    QTest::addColumn<bool>("withRow");
    QTest::addColumn<QString>("storedContent");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");
    QTest::newRow("dealer with a row") << "1" << true << "old" << true << "经销商公告";
    QTest::newRow("dealer without a row") << "1" << false << "old" << false << "";
    QTest::newRow("factory with stored text") << "0" << true << "工厂公告" << true << "工厂公告";
    QTest::newRow("factory without stored text") << "0" << true << "" << false << "";
}

void TestAdvertisementWidget::reStartPlay()
{
    QFETCH(QString, userType);
    QFETCH(bool, withRow);
    QFETCH(QString, storedContent);
    QFETCH(bool, visible);
    QFETCH(QString, text);

    VSetting setting;
    setting.setValue("user_type", userType);
    setting.setValue("advertisement_content", storedContent);
    setting.setValue("advertisement_color", "9, 9, 9");
    setting.setValue("advertisement_font", "20");
    setting.setValue("advertisement_url", "http://stored/");
    if (withRow)
        setAdvertisementRow("经销商公告", "http://row/", "1, 2, 3", "Serif,30");

    // A child widget is visible only if its parent is, so the parent has to be shown first. It
    // also owns the banner and deletes it on the early return below.
    QWidget parent;
    parent.show();
    auto *banner = new AdvertisementWidget(&parent);
    // Brings the banner into the middle of a scroll, so that the zero position and offset checked
    // later can only come from the restart.
    banner->showContent("x");
    banner->showContent(textOfWidth(banner->label(), 1200));
    tick(*banner, 3);
    banner->reStartPlay();

    QCOMPARE(banner->isVisible(), visible);
    if (!visible)
        return;
    QCOMPARE(banner->label()->text(), text);
    QCOMPARE(banner->label()->x(), 0);
    QCOMPARE(banner->offset(), 0);
    if (userType == "1") {
        QCOMPARE(banner->url(), QString("http://row/"));
        QCOMPARE(banner->label()->styleSheet(), QString("color: rgb(1, 2, 3);font: 75 30pt \"Serif\""));
        // For a dealer the row is also copied into the settings, replacing the values stored at
        // the start of the test.
        QCOMPARE(setting.value("advertisement_content").toString(), text);
        QCOMPARE(setting.value("advertisement_url").toString(), QString("http://row/"));
        QCOMPARE(setting.value("advertisement_color").toString(), QString("1, 2, 3"));
        QCOMPARE(setting.value("advertisement_font").toString(), QString("Serif,30"));
    } else {
        QCOMPARE(banner->url(), QString("http://stored/"));
        // a bare number is the size in the banner's own family
        QCOMPARE(banner->label()->styleSheet(), QString("color: rgb(9, 9, 9);font: 75 20pt \"微软雅黑\""));
    }
}

void TestAdvertisementWidget::setupGroupFromTheNewsText()
{
    setAdvertisementRow("新品上市", "http://127.0.0.1:1/n", "10, 20, 30", "Sans,22");

    AdvertisementWidget banner;
    auto *util = banner.findChild<AdWidgetUtil *>();
    QVERIFY(util);
    // Stands in for a finished news request. The checks follow without waiting, so the banner's
    // handler has to run inside the emit.
    emit util->sAllNewsContent(QStringLiteral(
            R"({"content":"新品上市","url":"http://127.0.0.1:1/n","color":"10, 20, 30","font":"Sans,22"})"));

    VSetting setting;
    QCOMPARE(setting.value("advertisement_content").toString(), QString("新品上市"));
    QCOMPARE(setting.value("advertisement_url").toString(), QString("http://127.0.0.1:1/n"));
    QCOMPARE(setting.value("advertisement_color").toString(), QString("10, 20, 30"));
    QCOMPARE(setting.value("advertisement_font").toString(), QString("Sans,22"));
    QCOMPARE(banner.label()->text(), QString("新品上市"));
    QCOMPARE(banner.label()->font().pointSize(), 22);
}

// A reply that is no JSON, such as an error page, must leave both the stored text and the shown
// one as they were.
void TestAdvertisementWidget::notJsonChangesNothing()
{
    VSetting setting;
    setting.setValue("advertisement_content", "before");
    AdvertisementWidget banner;
    banner.showContent("before");
    auto *util = banner.findChild<AdWidgetUtil *>();
    emit util->sAllNewsContent("<html>error</html>");
    QCOMPARE(setting.value("advertisement_content").toString(), QString("before"));
    QCOMPARE(banner.label()->text(), QString("before"));
}

void TestAdvertisementWidget::clickWithoutUrlOpensNothing()
{
    UrlRecorder opener;
    // A scheme of the test's own sends the address to the recorder and not to a browser.
    QDesktopServices::setUrlHandler("vomixtest", &opener, "open");

    VSetting setting;
    setting.setValue("advertisement_url", QString());
    AdvertisementWidget banner;
    banner.showContent("公告");
    QTest::mouseClick(banner.label(), Qt::LeftButton);
    QVERIFY(opener.opened.isEmpty());

    // the label is a clicked label: the press alone opens the link
    auto *label = qobject_cast<ClickedLabel *>(banner.label());
    QVERIFY(label);
    QSignalSpy pressed(label, &ClickedLabel::clicked);
    // Stored before the banner is shown again, so that it has the new link by the time of the
    // press.
    setting.setValue("advertisement_url", "vomixtest://notice/1");
    banner.showContent("公告");
    QTest::mousePress(banner.label(), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(opener.opened, QList<QUrl>({ QUrl("vomixtest://notice/1") }));
    // The registration refers to the recorder, which is a local object, so it is taken back before
    // the function ends.
    QDesktopServices::unsetUrlHandler("vomixtest");
}

VOMIX_TEST_MAIN(TestAdvertisementWidget)
#include "tst_advertisementwidget.moc"
