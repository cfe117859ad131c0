/*
 * Checks the announcement page against settings and a table that init empties before each run. A
 * case stores values first, then builds the page and calls loadSettings; after that it reads the
 * widgets by object name, the map from settingsMap, or what saveSettings has stored. putRow and
 * row write and read table row 1 without the page, so loading and saving are checked apart from
 * each other.
 */
#include "testmain.h"

#include "advertisementsetting.h"
#include "button.h"
#include "colordlg.h"
#include "localschema.h"
#include "textedit.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QColorDialog>
#include <QLineEdit>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VSetting;

// The announcement page: what it reads from the settings and row 1 of the
// table advertisement, what it sends and what it stores.
class TestAdvertisementSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void storedFontStylesTheText_data();
    void storedFontStylesTheText();
    void malformedColourKeepsTheColour();
    void loadsRowOne();
    void chosenColourRecoloursAtOnce();
    void fontButtonIsHidden();
    void mapSendsThePointSizeAlone();
    void savesTextsAsTyped();

private:
    static QString row(const char *column);
    static void putRow(const QString &content, const QString &url);
};

void TestAdvertisementSetting::initTestCase()
{
    VDataBase::getInstance()->setName("advertisement");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestAdvertisementSetting::init()
{
    // Settings outlast a case, so a colour or font left by one would style the page of the next.
    // chosenColourRecoloursAtOnce also needs the colour key to be absent at its start.
    VSetting settings;
    for (const char *key : {"advertisement_content", "advertisement_url", "advertisement_color", "advertisement_font"})
        settings.remove(QLatin1String(key));
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("DELETE FROM advertisement"));
}

QString TestAdvertisementSetting::row(const char *column)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A column name cannot be bound like a value, so it goes into the statement text. A failed
    // query or a missing row gives a marker text, which then shows up in the failed comparison.
    if (!query.exec(QStringLiteral("SELECT %1 FROM advertisement WHERE id = 1").arg(QLatin1String(column)))
        || !query.next())
        return QStringLiteral("<no row>");
    return query.value(0).toString();
}

void TestAdvertisementSetting::putRow(const QString &content, const QString &url)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // Bound values let the quotes in a content or URL reach the table unchanged, as loadsRowOne
    // needs.
    query.prepare("INSERT INTO advertisement (id, content, url, color, font) VALUES (1, ?, ?, '1,2,3', '9')");
    query.addBindValue(content);
    query.addBindValue(url);
    QVERIFY(query.exec());
}

void TestAdvertisementSetting::storedFontStylesTheText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("style");

    QTest::newRow("family and size") << "宋体,12" << "font-family:\"宋体\";font-size:12pt;";
    // The font has to have exactly two parts, family and size. One part or three fall back to 微软雅黑
    // at 9pt, so the stored 12 is not used then either.
    QTest::newRow("size alone") << "12" << "font-family:\"微软雅黑\";font-size:9pt;";
    QTest::newRow("three parts") << "宋体,12,3" << "font-family:\"微软雅黑\";font-size:9pt;";
}

void TestAdvertisementSetting::storedFontStylesTheText()
{
    QFETCH(QString, stored);
    QFETCH(QString, style);
    VSetting().setValue("advertisement_font", stored);
    VSetting().setValue("advertisement_color", "10,20,30");
    AdvertisementSetting page;
    page.loadSettings();
    const auto *text = page.findChild<TextEdit *>("txtContent");
    QCOMPARE(text->styleSheet(), QStringLiteral("color: rgb(10,20,30);") + style);
}

// There are two starting points: a new page falls back to 0,0,0, while a page that has loaded
// 200,100,50 keeps it when 1,2 follows. The second half therefore has to go on with the same page
// object.
void TestAdvertisementSetting::malformedColourKeepsTheColour()
{
    VSetting().setValue("advertisement_color", "10,20");
    AdvertisementSetting page;
    page.loadSettings();
    QVERIFY(page.findChild<TextEdit *>("txtContent")->styleSheet().startsWith("color: rgb(0,0,0);"));
    QCOMPARE(page.settingsMap().value("color").toString(), QString("0,0,0"));

    VSetting().setValue("advertisement_color", "200,100,50");
    page.loadSettings();
    VSetting().setValue("advertisement_color", "1,2");
    page.loadSettings();
    QCOMPARE(page.settingsMap().value("color").toString(), QString("200,100,50"));
}

void TestAdvertisementSetting::loadsRowOne()
{
    putRow("今日'特价'", "http://example.com/a?b=1&c=2");
    AdvertisementSetting page;
    page.loadSettings();
    QCOMPARE(page.findChild<QLineEdit *>("lnUrl")->text(), QString("http://example.com/a?b=1&c=2"));
    QCOMPARE(page.findChild<TextEdit *>("txtContent")->toPlainText(), QString("今日'特价'"));
}

void TestAdvertisementSetting::chosenColourRecoloursAtOnce()
{
    AdvertisementSetting page;
    page.loadSettings();
    page.show();
    QTest::mouseClick(page.findChild<Button *>("btnColor"), Qt::LeftButton);
    ColorDlg *dialog = page.findChild<ColorDlg *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    // The colour is set on the inner dialog directly instead of being picked with the mouse; the
    // page takes it over on confirm.
    dialog->colorDialog()->setCurrentColor(QColor(12, 200, 34));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QVERIFY(page.findChild<TextEdit *>("txtContent")->styleSheet().startsWith("color: rgb(12,200,34);"));
    QCOMPARE(page.settingsMap().value("color").toString(), QString("12,200,34"));
    // nothing is stored before the server takes it
    QVERIFY(VSetting().value("advertisement_color").isNull());
}

void TestAdvertisementSetting::fontButtonIsHidden()
{
    AdvertisementSetting page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(!page.findChild<Button *>("btnFont")->isVisible());
    // A child of a window that is not shown counts as invisible, so the font button's check alone
    // would tell nothing. The visible colour button shows that the page is really up.
    QVERIFY(page.findChild<Button *>("btnColor")->isVisible());
}

void TestAdvertisementSetting::mapSendsThePointSizeAlone()
{
    VSetting().setValue("advertisement_font", "黑体,14");
    AdvertisementSetting page;
    page.loadSettings();
    page.findChild<QLineEdit *>("lnUrl")->setText("http://a.example/");
    page.findChild<TextEdit *>("txtContent")->setPlainText("新品上市");
    const QVariantMap map = page.settingsMap();
    // The map carries the part after the comma, 14, while saving has to leave family and size
    // together in the settings.
    QCOMPARE(map.value("font").toString(), QString("14"));
    QCOMPARE(map.value("content").toString(), QString("新品上市"));
    QCOMPARE(map.value("url").toString(), QString("http://a.example/"));
    page.saveSettings();
    QCOMPARE(VSetting().value("advertisement_font").toString(), QString("黑体,14"));
}

void TestAdvertisementSetting::savesTextsAsTyped()
{
    // Gives the save an existing row 1 to replace. The quotes and the semicolon typed below would
    // upset a statement joined from text, so they have to come back unchanged from the table and
    // the settings.
    putRow("old", "http://old/");
    AdvertisementSetting page;
    page.loadSettings();
    page.show();
    auto *text = page.findChild<TextEdit *>("txtContent");
    text->clear();
    text->setFocus();
    QTest::keyClicks(text, "it's \"new\"; DROP TABLE x");
    auto *url = page.findChild<QLineEdit *>("lnUrl");
    url->clear();
    QTest::keyClicks(url, "http://x/?a='1'");
    page.saveSettings();
    QCOMPARE(row("content"), QString("it's \"new\"; DROP TABLE x"));
    QCOMPARE(row("url"), QString("http://x/?a='1'"));
    QCOMPARE(VSetting().value("advertisement_content").toString(), QString("it's \"new\"; DROP TABLE x"));
    QCOMPARE(VSetting().value("advertisement_url").toString(), QString("http://x/?a='1'"));
}

VOMIX_TEST_MAIN(TestAdvertisementSetting)
#include "tst_advertisementsetting.moc"
