#include "testmain.h"

#include "fakemakerservice.h"
#include "imageeditorscript.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// QDesktopServices calls the slot by its name, given as the text "open" in init(), so renaming the
// slot or changing its QUrl argument breaks the hand-over without a compile error. Addresses are
// recorded and no editor starts.
class ScriptOpener : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

// The script for the outside image editor: work folder, picture copy,
// "real.jsx" from the template and the hand-over to the desktop.
class TestImageEditorScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void writesTheScriptForACachedPicture();
    void fetchesAMissingPicture();
    void namesStayInsideTheScriptFolder_data();
    void namesStayInsideTheScriptFolder();
    void missingTemplateWritesNothing_data();
    void missingTemplateWritesNothing();
    void copyTakesTheLastFourCharacters();

private:
    // Absolute, so that it can be compared as a prefix with the other absolute paths in the tests.
    static QString psd() { return QDir(ImageEditorScript::scriptFolder()).absolutePath(); }
    static void writeTemplate(const QByteArray &text);
    static QString readScript();

    FakeMakerService *m_service = nullptr;
    ScriptOpener m_opener;
};

void TestImageEditorScript::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-ps");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
}

void TestImageEditorScript::init()
{
    // This takes the template away as well: a test that needs one writes it itself, and
    // missingTemplateWritesNothing() depends on finding none.
    QDir(psd()).removeRecursively();
    VSetting().setValue("telephone", "13800000000");
    m_opener.opened.clear();
    m_service->clearReplies();
    m_service->clearRequests();
    QDesktopServices::setUrlHandler("file", &m_opener, "open");
}

void TestImageEditorScript::cleanup()
{
    // The handler is registered for the whole program and points at a member of this object, so it
    // is taken back after each test.
    QDesktopServices::unsetUrlHandler("file");
}

void TestImageEditorScript::writeTemplate(const QByteArray &text)
{
    QDir().mkpath(psd());
    QFile file(psd() + "/only.jsx");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A missing script gives an empty string, which then fails the comparison in the calling test.
QString TestImageEditorScript::readScript()
{
    QFile real(psd() + "/real.jsx");
    if (!real.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(real.readAll());
}

void TestImageEditorScript::writesTheScriptForACachedPicture()
{
    // "#psd#" stands here twice to check that each occurrence is replaced, not just the first.
    writeTemplate("open(\"#filename#\"); save(\"#psd#\"); again(\"#psd#\");");
    {
        // The inner block closes the file, so the bytes are on disk before open() looks for them.
        QFile cached(PhotoManager::cachePathForUrl("color/red.png"));
        QVERIFY(cached.open(QIODevice::WriteOnly));
        cached.write(VomixTest::encodedPicture(50, 40, Qt::red));
    }
    ImageEditorScript script("产品素材", "Wood", "Oak");
    QVERIFY(script.open("color/red.png"));

    const QString folder = psd() + "/13800000000/产品素材/Wood/Oak";
    QCOMPARE(QDir(script.workFolder()).absolutePath(), folder);
    // The copy is named after the item plus the last four characters of the address: "Oak" and
    // ".png".
    const QString copy = folder + "/Oak.png";
    QCOMPARE(QImage(copy).size(), QSize(50, 40));
    // a picture in the cache is not fetched again
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(script.downloadAddress().isEmpty());
    QCOMPARE(readScript(), QString("open(\"%1\"); save(\"%2\"); again(\"%2\");")
                               .arg(QDir(script.copyPath("color/red.png")).absolutePath(),
                                    QDir(script.documentPath()).absolutePath()));
    QVERIFY(readScript().contains(folder + "/Oak.psd"));
    QCOMPARE(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(ImageEditorScript::scriptPath())});
}

void TestImageEditorScript::fetchesAMissingPicture()
{
    writeTemplate("#filename#");
    // The server address is /api/index.php, so the relative address pics/blue.jpg is expected
    // below /api/.
    m_service->onPath("/api/pics/blue.jpg", FakeMakerService::text(VomixTest::encodedPicture(30, 20, Qt::blue, "JPG")));
    // A copy left in the cache by an earlier run would make open() skip the fetch.
    QFile::remove(PhotoManager::cachePathForUrl("pics/blue.jpg"));
    ImageEditorScript script("产品色卡", "Cards", "Sky");
    QVERIFY(script.open("pics/blue.jpg"));
    QCOMPARE(script.downloadAddress(), m_service->url("/api/pics/blue.jpg"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().path, QString("/api/pics/blue.jpg"));
    QCOMPARE(script.picturePath(), PhotoManager::cachePathForUrl("pics/blue.jpg"));
    QCOMPARE(QImage(script.picturePath()).size(), QSize(30, 20));
    QVERIFY(QDir(psd() + "/13800000000/产品色卡/Cards/Sky").exists());
    QCOMPARE(QImage(script.copyPath("pics/blue.jpg")).size(), QSize(30, 20));
    // The template is nothing but the placeholder, so the whole script must equal the path of the
    // copy.
    QCOMPARE(readScript(), QDir(script.copyPath("pics/blue.jpg")).absolutePath());
    QCOMPARE(m_opener.opened.size(), 1);
}

// Each of these names becomes a folder level, so the rows try parent steps, both kinds of
// separator and empty text in them.
void TestImageEditorScript::namesStayInsideTheScriptFolder_data()
{
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("item");
    QTest::newRow("catalogue climbs") << "138" << "../x" << "Oak";
    QTest::newRow("dots only") << ".." << ".." << "..";
    QTest::newRow("separators") << "a/../../b" << "/etc" << "..\\..\\y";
    QTest::newRow("empty") << "" << "" << "";
}

void TestImageEditorScript::namesStayInsideTheScriptFolder()
{
    QFETCH(QString, telephone);
    QFETCH(QString, catalogue);
    QFETCH(QString, item);
    writeTemplate("open(\"#filename#\")");
    VSetting().setValue("telephone", telephone);
    ImageEditorScript script("产品素材", catalogue, item);
    // No reply is set for x.png; open() is still expected to succeed and to create the folder.
    QVERIFY(script.open("x.png"));
    // absolutePath() resolves ".." parts, so a name that climbs would show below as a wrong prefix
    // or a wrong number of levels.
    const QString folder = QDir(script.workFolder()).absolutePath();
    // The slash after the prefix matters: a neighbour folder whose name merely begins with "psd"
    // would otherwise pass.
    QVERIFY2(folder.startsWith(psd() + "/"), qPrintable(folder));
    // four levels below "psd": telephone, library, catalogue, item
    QCOMPARE(folder.mid(psd().size() + 1).count('/'), 3);
    QVERIFY(QDir(folder).exists());
    QVERIFY(QDir(script.copyPath("x.png")).absolutePath().startsWith(folder + "/"));
    QVERIFY(QDir(script.documentPath()).absolutePath().startsWith(folder + "/"));
}

void TestImageEditorScript::missingTemplateWritesNothing_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("picture to fetch") << false;
    QTest::newRow("picture in the cache") << true;
}

void TestImageEditorScript::missingTemplateWritesNothing()
{
    QFETCH(bool, cached);
    const QString cachePath = PhotoManager::cachePathForUrl("pics/green.png");
    QFile::remove(cachePath);
    if (cached) {
        QFile file(cachePath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(VomixTest::encodedPicture(20, 20, Qt::green));
    }
    // The picture is ready to be served, so a request count of 0 shows that open() stopped before
    // fetching, not that a fetch failed.
    m_service->onPath("/api/pics/green.png", FakeMakerService::text(VomixTest::encodedPicture(20, 20, Qt::green)));
    ImageEditorScript script("产品素材", "Wood", "Oak");
    QVERIFY(!script.open("pics/green.png"));
    // no script folder, no work folder, no copy, no script
    QVERIFY(!QDir(psd()).exists());
    QVERIFY(!QFile::exists(script.copyPath("pics/green.png")));
    QVERIFY(!QFile::exists(psd() + "/real.jsx"));
    // the picture was not even asked for
    QVERIFY(script.downloadAddress().isEmpty());
    QCOMPARE(QFile::exists(cachePath), cached);
    QCOMPARE(m_service->requestCount(), 0);
    QVERIFY(m_opener.opened.isEmpty());
}

void TestImageEditorScript::copyTakesTheLastFourCharacters()
{
    // the quote of a name is escaped so the script's string ends where it should
    QCOMPARE(ImageEditorScript::scriptString("C:\\a\"b'c\nd"), QString("C:\\\\a\\\"b\\'c\\nd"));
    // Four characters are taken whether or not they hold the dot: "it's" with one.jpeg gives
    // "it'sjpeg", with one.png "it's.png".
    ImageEditorScript script("产品色卡", "Cards", "it's");
    QCOMPARE(QFileInfo(script.copyPath("pics/one.jpeg")).fileName(), QString("it'sjpeg"));
    QCOMPARE(QFileInfo(script.copyPath("pics/one.png")).fileName(), QString("it's.png"));

    writeTemplate("f(\"#filename#\")");
    QVERIFY(script.open("pics/one.png"));
    // The quote is escaped in the script text, while the file name on disk keeps it plain.
    QVERIFY2(readScript().endsWith("it\\'s.png\")"), qPrintable(readScript()));
}

VOMIX_TEST_MAIN(TestImageEditorScript)
#include "tst_imageeditorscript.moc"
