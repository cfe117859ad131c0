/*
 * Checks how LoginPictures turns rows of the login_photo table, or of a service reply, into the
 * sign-in window's logo and background and into settings for the main window. Most tests hand rows
 * to apply() and compare the returned Outcome, the stored settings and the downloads seen by a
 * fake service. Others read the rows back with localRows(), or rebuild the window from settings
 * and cached files with fromSettings(). The settings, the picture cache and the default brand in
 * AccountStatus are shared, so init() clears them before each test row.
 */
#include "testmain.h"

#include "accountstatus.h"
#include "fakemakerservice.h"
#include "localbrands.h"
#include "loginpictures.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "testpictures.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Encoded bytes of a one-colour picture, ready to be served as a reply or written to a cache file.
QByteArray pngOf(const QSize &size, const QColor &colour)
{
    return VomixTest::encodedPicture(size.width(), size.height(), colour);
}

// Builds a row with the same keys as the table's columns. The type picks the target: 0 is the
// sign-in logo, 1 the sign-in background, 2 the main window's logo and 3 its background. By
// default a row is displayed, belongs to brand A, is not the default brand and has display state
// 2.
QVariantMap row(int id, int type, const QString &fileUrl, const QString &logoText = QString(), int display = 1,
                const QString &isDefault = "0", const QString &brand = "A", int state = 2)
{
    return QVariantMap{ { "id", id }, { "type", type }, { "file_url", fileUrl }, { "logo_txt", logoText },
                        { "is_display", display }, { "is_default", isDefault }, { "brand", brand },
                        { "display_state", state } };
}

// Replaces the whole content of login_photo. A QVERIFY that fails in here leaves only this helper:
// the test is marked as failed, but its caller runs on.
void storeRows(const QVariantList &rows)
{
    QSqlQuery q = VDataBase::getInstance()->getQuery();
    QVERIFY(q.exec("CREATE TABLE IF NOT EXISTS login_photo(id int primary key, file_url varchar(255), type int, "
                   "brand varchar(255), logo_txt text, is_display int, is_default int, display_state int)"));
    // The table outlives a single test, and rows left in it would break the counts and clash with
    // the primary key.
    QVERIFY(q.exec("DELETE FROM login_photo"));
    for (const QVariant &value : rows) {
        const QVariantMap r = value.toMap();
        QVERIFY(q.prepare("INSERT INTO login_photo VALUES(?, ?, ?, ?, ?, ?, ?, ?)"));
        // The INSERT names no columns, so this order must follow the CREATE TABLE above exactly.
        for (const char *key : { "id", "file_url", "type", "brand", "logo_txt", "is_display", "is_default",
                                 "display_state" })
            q.addBindValue(r.value(key));
        QVERIFY(q.exec());
    }
}

} // namespace

// The brand pictures of the sign-in window and the settings they leave.
class TestLoginPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void brands_data();
    void brands();
    void brandSwitchResetsThePictures();
    void signInLogo_data();
    void signInLogo();
    void background_data();
    void background();
    void mainWindowRows();
    void replyRowsDownloadOnlyMissingFiles();
    void dealerSeesOnlyItsBrand();
    void theNextStartReadsTheBrandsAsChanged();
    void fitLogo_data();
    void fitLogo();
    void fromSettings();
    void builtInBackground_data();
    void builtInBackground();

private:
    FakeMakerService *m_service = nullptr;
    // Expected sizes are worked out from this window: the logo limit from its width, the stretched
    // or centred background from both sides.
    const QSize m_window { 1600, 900 };
};

void TestLoginPictures::initTestCase()
{
    m_service = new FakeMakerService(this);
    // Pictures are fetched relative to the "card" address: "logo.png" is requested as
    // /card/logo.png, with index.php and its query dropped.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/v/?r=appVomix2/index"));
    VNetwork::getInstance("card")->setServerUrl(m_service->url("/card/index.php?r=appVomix2Card/index"));
    // Selects the database that storeRows() fills and localRows() reads.
    VDataBase::getInstance()->setName("pictures");
}

void TestLoginPictures::init()
{
    m_service->clearReplies();
    m_service->clearRequests();
    // A picture that a test doesn't register counts as missing on the server.
    m_service->setDefaultReply(FakeMakerService::text("missing", 404));
    // A picture cached by an earlier test would save the download that the next test counts.
    QDir(PhotoManager::tempFolder()).removeRecursively();
    VSetting setting;
    for (const char *key : { "loginLogo", "loginLogoFileUrl", "loginImage", "loginImageFileUrl", "loginState",
                             "mainLogo", "mainLogoFileUrl", "mainImage", "mainImageFileUrl", "mainState",
                             "default_brand", "user_type", "brand", "loginMusic" })
        setting.remove(key);
    // The default brand is kept in the settings and in this object, so both copies have to go.
    AccountStatus::instance()->m_defaultBrand.clear();
}

// Rows are written as brand + is_default, e.g. "A1"; each is a main-window
// background row whose id tells which row was applied last.
void TestLoginPictures::brands_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("fromTable");
    QTest::addColumn<QString>("lastApplied");
    QTest::addColumn<QString>("defaultBrand");
    // Row 1 sets brand A. Row 2 is a default row of B, so the walk moves on to B. Row 3 belongs to
    // A again and ends the walk, so row 4 is never applied and "2" remains.
    QTest::newRow("switch to B, then A ends the walk") << "A1,B1,A0,B1" << true << "2" << "B";
    // Row 3 belongs to another brand but isn't a default row, so it is passed over without ending
    // the walk, and row 4 of brand A is applied last.
    QTest::newRow("other brand skipped, walk goes on") << "A1,A0,B0,A0" << true << "4" << "A";
    QTest::newRow("one brand") << "A0,A0" << true << "2" << "";
    // The walk goes as in the first row, yet the default brand stays empty because the rows don't
    // come from the table.
    QTest::newRow("reply rows set no default brand") << "A1,B1,A0" << false << "2" << "";
}

void TestLoginPictures::brands()
{
    QFETCH(QString, rows);
    QFETCH(bool, fromTable);
    QFETCH(QString, lastApplied);
    QFETCH(QString, defaultBrand);

    QVariantList list;
    int id = 0;
    for (const QString &r : rows.split(',')) {
        ++id;
        // "B1" is split into brand "B" and is_default "1". For type 3 the row's id is stored in
        // "mainImage", which makes the last applied row visible.
        list << row(id, 3, QString("bg%1.png").arg(id), QString(), 1, r.mid(1), r.left(1));
    }

    LoginPictures(m_window).apply(list, fromTable);
    VSetting setting;
    QCOMPARE(setting.value("mainImage").toString(), lastApplied);
    QCOMPARE(setting.value("mainImageFileUrl").toString(), QString("bg%1.png").arg(lastApplied));
    QCOMPARE(setting.value("default_brand").toString(), defaultBrand);
    QCOMPARE(AccountStatus::instance()->m_defaultBrand, defaultBrand);
    // init() removed this setting, so apply() must have written it.
    QCOMPARE(setting.value("loginMusic").toString(), QString("welcome.mp3"));
}

// The first two rows give brand A a sign-in logo and a main logo. The third is a default row of B
// and brings only a main background. Whatever A had set must be gone then, or B would be shown
// with A's logo.
void TestLoginPictures::brandSwitchResetsThePictures()
{
    m_service->onPath("/card/logoA.png", FakeMakerService::text(pngOf(QSize(300, 100), Qt::red)));
    const QVariantList rows = { row(1, 0, "logoA.png", QString(), 1, "1", "A"),
                                row(2, 2, "mainA.png", QString(), 1, "1", "A"),
                                row(3, 3, "bgB.png", QString(), 1, "1", "B") };
    const LoginPictures::Outcome outcome = LoginPictures(m_window).apply(rows, true);
    VSetting setting;
    QCOMPARE(setting.value("loginLogoFileUrl").toString(), QString());
    QCOMPARE(setting.value("mainLogo").toString(), QString());
    // The switch also puts the display state back to 2 and hands out the built-in background,
    // since B has no sign-in background of its own.
    QCOMPARE(setting.value("loginState").toInt(), 2);
    QCOMPARE(setting.value("mainImageFileUrl").toString(), QString("bgB.png"));
    QVERIFY(outcome.backgroundSet);
    QCOMPARE(outcome.background.size(), m_window); // the built-in picture
}

// A hidden logo is still fetched once, but is stored as "no". A logo text wins over the file and
// saves the download. If the file can't be fetched, the result falls back to a text logo with
// empty text, and no file URL is stored.
void TestLoginPictures::signInLogo_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("logoText");
    QTest::addColumn<bool>("served");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("loginLogo");
    QTest::addColumn<QString>("fileUrlSetting");
    QTest::addColumn<int>("downloads");
    QTest::newRow("hidden") << 0 << "" << true << int(LoginPictures::LogoCleared) << "no" << "" << 1;
    QTest::newRow("text, nothing downloaded") << 1 << "名家" << true << int(LoginPictures::LogoText) << "名家" << ""
                                              << 0;
    QTest::newRow("picture") << 1 << "" << true << int(LoginPictures::LogoPicture) << "" << "logo.png" << 1;
    QTest::newRow("picture missing on the server") << 1 << "" << false << int(LoginPictures::LogoText) << "" << ""
                                                   << 1;
}

void TestLoginPictures::signInLogo()
{
    QFETCH(int, display);
    QFETCH(QString, logoText);
    QFETCH(bool, served);
    QFETCH(int, kind);
    QFETCH(QString, loginLogo);
    QFETCH(QString, fileUrlSetting);
    QFETCH(int, downloads);

    if (served)
        m_service->onPath("/card/logo.png", FakeMakerService::text(pngOf(QSize(400, 100), Qt::blue)));
    const LoginPictures::Outcome outcome =
            LoginPictures(m_window).apply({ row(1, 0, "logo.png", logoText, display) }, true);
    // Outcome tells the window what to show now, while the settings below are what fromSettings()
    // reads at a later start.
    QCOMPARE(int(outcome.logo), kind);
    VSetting setting;
    QCOMPARE(setting.value("loginLogo").toString(), loginLogo);
    QCOMPARE(setting.value("loginLogoFileUrl").toString(), fileUrlSetting);
    QCOMPARE(m_service->requestCount(), downloads);
    if (downloads)
        QCOMPARE(m_service->lastRequest().path, QString("/card/logo.png"));
    if (kind == LoginPictures::LogoText)
        QCOMPARE(outcome.logoText, logoText);
    if (kind == LoginPictures::LogoPicture) {
        // The picture of 400 x 100 is enlarged at its ratio of 4:1, so a width of 500 gives a
        // height of 125, below the limit of 150.
        QCOMPARE(outcome.logoPixmap.size(), QSize(500, 125)); // 35% of 1600 is 560, at most 500
        QVERIFY(QFile::exists(PhotoManager::cachePathForUrl("logo.png")));
    }
}

void TestLoginPictures::background_data()
{
    QTest::addColumn<bool>("served");
    QTest::addColumn<int>("state");
    QTest::newRow("stretched") << true << 2;
    QTest::newRow("centred") << true << 4;
    QTest::newRow("not downloadable") << false << 2;
}

void TestLoginPictures::background()
{
    QFETCH(bool, served);
    QFETCH(int, state);
    const QByteArray picture = pngOf(QSize(320, 180), Qt::green);
    if (served)
        m_service->onPath("/card/bg.png", FakeMakerService::text(picture));
    VSetting setting;
    // These values differ from those of the row, so a failed download that overwrote them would be
    // noticed.
    setting.setValue("loginImageFileUrl", "before.png");
    setting.setValue("loginState", 3);

    const LoginPictures::Outcome outcome =
            LoginPictures(m_window).apply({ row(1, 1, "bg.png", QString(), 1, "0", "A", state) }, true);
    if (!served) {
        // A failed download leaves the window's background and both settings as they were.
        QVERIFY(!outcome.backgroundSet);
        QCOMPARE(setting.value("loginImageFileUrl").toString(), QString("before.png"));
        QCOMPARE(setting.value("loginState").toInt(), 3);
        return;
    }
    QVERIFY(outcome.backgroundSet);
    QPixmap expected;
    expected.loadFromData(picture);
    // The expected picture is made with the same function, so this proves that apply() passes on
    // the row's state and the window's size. How the composed picture looks isn't tested here.
    PublicFunc::composePixmap(expected, state, m_window.width(), m_window.height());
    QCOMPARE(outcome.background.toImage(), expected.toImage());
    QCOMPARE(setting.value("loginImageFileUrl").toString(), QString("bg.png"));
    QCOMPARE(setting.value("loginState").toInt(), state);
}

// The calls build on each other: each must overwrite what the one before left. No file is served
// here, and the file URLs are stored all the same, unlike the sign-in logo, whose URL needs a
// successful download.
void TestLoginPictures::mainWindowRows()
{
    VSetting setting;
    LoginPictures pictures(m_window);
    pictures.apply({ row(7, 2, "main.png", QString(), 0) }, true);
    QCOMPARE(setting.value("mainLogo").toString(), QString("no"));
    // A text logo and a file logo exclude each other. Storing one empties the other, so the reader
    // can tell which applies.
    pictures.apply({ row(7, 2, "main.png", "品牌") }, true);
    QCOMPARE(setting.value("mainLogo").toString(), QString("品牌"));
    QCOMPARE(setting.value("mainLogoFileUrl").toString(), QString());
    pictures.apply({ row(7, 2, "main.png") }, true);
    QCOMPARE(setting.value("mainLogo").toString(), QString());
    QCOMPARE(setting.value("mainLogoFileUrl").toString(), QString("main.png"));
    pictures.apply({ row(9, 3, "mainbg.png", QString(), 1, "0", "A", 1) }, true);
    // The setting takes the row's id and not a path, hence "9".
    QCOMPARE(setting.value("mainImage").toString(), QString("9"));
    QCOMPARE(setting.value("mainImageFileUrl").toString(), QString("mainbg.png"));
    QCOMPARE(setting.value("mainState").toInt(), 1);
}

void TestLoginPictures::replyRowsDownloadOnlyMissingFiles()
{
    m_service->onPath("/card/", FakeMakerService::text(pngOf(QSize(50, 50), Qt::red)));
    // a cache file that is no picture: the local walk fetches it again, a reply's does not
    const QString path = PhotoManager::cachePathForUrl("broken.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    // With false only the existence of the cache file counts: broken.png is there and is left
    // alone, absent.png is fetched. With true, further down, the file's content matters too and
    // broken.png is requested again.
    LoginPictures(m_window).apply({ row(1, 2, "broken.png"), row(2, 2, "absent.png") }, false);
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().path, QString("/card/absent.png"));

    m_service->clearRequests();
    LoginPictures(m_window).apply({ row(1, 2, "broken.png") }, true);
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().path, QString("/card/broken.png"));
}

void TestLoginPictures::dealerSeesOnlyItsBrand()
{
    // The apostrophe in the brand name would end a quoted SQL string early, so the query has to
    // bind or escape it.
    storeRows({ row(1, 3, "a.png", QString(), 1, "1", "A"), row(2, 3, "b.png", QString(), 1, "0", "B'x"),
                row(3, 3, "b2.png", QString(), 1, "1", "B'x") });
    VSetting setting;
    // User type 1 limits the rows to the brand in the settings. With type 0 below, the same brand
    // setting has no effect and all three rows come back.
    setting.setValue("user_type", 1);
    setting.setValue("brand", "B'x");
    QVariantList rows = LoginPictures::localRows();
    QCOMPARE(rows.size(), 2);
    for (const QVariant &r : rows)
        QCOMPARE(r.toMap().value("brand").toString(), QString("B'x"));

    setting.setValue("user_type", 0);
    rows = LoginPictures::localRows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.first().toMap().value("is_default").toString(), QString("1")); // defaults first
    // Row 2 is the only one that isn't a default, so it must come last, although its id lies
    // between the others.
    QCOMPARE(rows.last().toMap().value("id").toInt(), 2);
}

// A brand renamed or made the default in 品牌管理 is the default the next
// start reads from the local rows, before any load brings them again.
void TestLoginPictures::theNextStartReadsTheBrandsAsChanged()
{
    // Each logo text repeats its brand's name, so the text finally shown tells whose row was
    // applied.
    storeRows({ row(1, 0, QString(), "甲", 1, "1", "甲"), row(2, 2, QString(), "甲", 1, "1", "甲"),
                row(3, 0, QString(), "乙", 1, "0", "乙") });
    QVERIFY(LocalBrands::rename("甲", "丁"));
    LoginPictures(m_window).apply(LoginPictures::localRows(), true);
    QCOMPARE(VSetting().value("default_brand").toString(), QString("丁"));
    QCOMPARE(AccountStatus::instance()->m_defaultBrand, QString("丁"));

    QVERIFY(LocalBrands::setDefault("乙"));
    // Emptied so that the value checked below can only come from the second apply().
    AccountStatus::instance()->m_defaultBrand.clear();
    LoginPictures(m_window).apply(LoginPictures::localRows(), true);
    QCOMPARE(VSetting().value("default_brand").toString(), QString("乙"));
    QCOMPARE(AccountStatus::instance()->m_defaultBrand, QString("乙"));
    // the default brand's logo text is the one shown
    QCOMPARE(VSetting().value("loginLogo").toString(), QString("乙"));
}

void TestLoginPictures::fitLogo_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("fitted");
    // 35 percent of 2000 would be 700, so the limit of 500 applies and 1000 x 100 is halved.
    QTest::newRow("wide window, at most 500") << 2000 << QSize(1000, 100) << QSize(500, 50);
    // 35 percent of 1000 is 350, below the limit, and 700 x 70 is halved.
    QTest::newRow("35 percent") << 1000 << QSize(700, 70) << QSize(350, 35);
    // At 500 wide this picture would be 5000 high. The height limit of 150 decides instead, and
    // the ratio of 1:10 leaves a width of 15.
    QTest::newRow("tall picture, 150 high") << 2000 << QSize(100, 1000) << QSize(15, 150);
}

void TestLoginPictures::fitLogo()
{
    QFETCH(int, windowWidth);
    QFETCH(QSize, picture);
    QFETCH(QSize, fitted);
    QPixmap pixmap(picture);
    pixmap.fill(Qt::black);
    QCOMPARE(LoginPictures::fitLogo(pixmap, windowWidth).size(), fitted);
}

void TestLoginPictures::fromSettings()
{
    const QSize screen(1280, 720);
    VSetting setting;
    LoginPictures pictures(m_window);

    // nothing stored: the built-in background over the screen, no logo
    LoginPictures::Outcome outcome = pictures.fromSettings(screen);
    QCOMPARE(int(outcome.logo), int(LoginPictures::LogoCleared));
    QVERIFY(outcome.backgroundSet);
    QCOMPARE(outcome.background.size(), screen);
    QVERIFY(!outcome.background.isNull());

    const QByteArray picture = pngOf(QSize(200, 100), Qt::yellow);
    // The files are put straight into the cache under the names their URLs map to, so nothing has
    // to be downloaded.
    for (const char *url : { "bgs.png", "logos.png" }) {
        QFile file(PhotoManager::cachePathForUrl(url));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(picture);
    }
    setting.setValue("loginImageFileUrl", "bgs.png");
    setting.setValue("loginLogoFileUrl", "logos.png");
    setting.setValue("loginLogo", QString());
    outcome = pictures.fromSettings(screen);
    QCOMPARE(int(outcome.logo), int(LoginPictures::LogoPicture));
    QPixmap expected;
    expected.loadFromData(picture);
    // A stored background is composed for the window of 1600 x 900 and with state 2 when none is
    // stored, while the built-in one above took the screen's size.
    PublicFunc::composePixmap(expected, 2, m_window.width(), m_window.height()); // "loginState" unset
    QCOMPARE(outcome.background.toImage(), expected.toImage());

    // "loginLogoFileUrl" is still set, so "no" and a text both take precedence over the cached
    // file. Only an empty "loginLogo" leads to the picture.
    setting.setValue("loginLogo", "no");
    QCOMPARE(int(pictures.fromSettings(screen).logo), int(LoginPictures::LogoCleared));
    setting.setValue("loginLogo", "文字商标");
    outcome = pictures.fromSettings(screen);
    QCOMPARE(int(outcome.logo), int(LoginPictures::LogoText));
    QCOMPARE(outcome.logoText, QString("文字商标"));
}

void TestLoginPictures::builtInBackground_data()
{
    QTest::addColumn<QSize>("screen");
    // At four bytes a pixel this picture takes 3,686,400 bytes, the small one only 480,000.
    QTest::newRow("screen-sized, in huge pages") << QSize(1280, 720);
    QTest::newRow("small window") << QSize(400, 300);
}

// The built-in picture stretched smoothly over the whole size, as a
// smooth scale of it would be: no blocks, no unpainted canvas.
void TestLoginPictures::builtInBackground()
{
    QFETCH(QSize, screen);
    const QImage drawn = LoginPictures::builtInBackground(screen).toImage();
    QCOMPARE(drawn.size(), screen);
    // The aspect ratio is ignored because the picture has to fill the whole size, even if that
    // distorts it.
    const QImage reference = QImage(QStringLiteral(":images/login_bg1.jpg"))
                                     .scaled(screen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(!reference.isNull());
    int worst = 0;
    // Steps of 7 and 11 keep the loop short and still spread over the whole area: for 1280 x 720
    // they give 103 x 117 = 12,051 samples instead of 921,600 pixels.
    for (int y = 0; y < screen.height(); y += 7) {
        for (int x = 0; x < screen.width(); x += 11) {
            const QRgb got = drawn.pixel(x, y);
            const QRgb want = reference.pixel(x, y);
            worst = qMax(worst, qMax(qAbs(qRed(got) - qRed(want)),
                                     qMax(qAbs(qGreen(got) - qGreen(want)), qAbs(qBlue(got) - qBlue(want)))));
        }
    }
    // Two smooth scalers may round differently, so a channel may be off by up to 8 of 255. Blocks
    // or unpainted areas would differ by far more.
    QVERIFY2(worst <= 8, qPrintable(QStringLiteral("a channel is off by %1").arg(worst)));
    // A default QSize is invalid, and the answer to it is a null pixmap.
    QVERIFY(LoginPictures::builtInBackground(QSize()).isNull());
}

VOMIX_TEST_MAIN(TestLoginPictures)
#include "tst_loginpictures.moc"
