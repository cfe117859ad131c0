/*
 * Checks what Translator returns for keys under its language and self packs, and how FileIO
 * decodes whole files. Lookups go through one shared Translator, so state left by a test would
 * reach the next one; cleanup() therefore drops the self pack and sets English again. Debug output
 * is part of what is checked: DebugCapture diverts Qt's messages into g_debugLines while it is in
 * scope, and tests read there which pack was opened or why it failed. Pack files are written to
 * temporary folders that vanish with the test.
 */
#include "errorinfo.h"
#include "fileio.h"
#include "testmain.h"
#include "translator.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>

using Tarkel::ErrorInfo;
using Tarkel::FileIO;
using Tarkel::Translator;

namespace {

// Global because a Qt message handler is a plain function and can't carry an object. The lines
// stay readable after a capture ends, until the next one clears them.
QStringList g_debugLines;

// The message type is ignored, so warnings count as well as debug lines when a test expects an
// empty list or an exact number.
void keepDebug(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_debugLines << text;
}

// Collects the debug output while it lives.
class DebugCapture
{
public:
    DebugCapture()
    {
        g_debugLines.clear();
        m_previous = qInstallMessageHandler(keepDebug);
    }
    // Puts back the handler found at construction. Captures should follow one another, not nest:
    // an inner one would clear the lines of the outer one.
    ~DebugCapture() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous;
};

// The file closes when the function returns, so the bytes are flushed before the code under test
// opens the same path. A short write gives false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Translation packs (built-in and the host's own) and whole text files.
class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void publicPackByLanguage();
    void sameTypeReloadsNothing();
    void typeWithoutPackKeepsThePublicPack();
    void unknownKeyComesBackUnchanged();
    void selfPackHidesPublicUntilCleared();
    void selfJsonFiles();
    void brokenPackFilesAddNothing_data();
    void brokenPackFilesAddNothing();
    void folderOfPacks();
    void missingFolderIsIgnored();
    void readFileInEncoding_data();
    void readFileInEncoding();
    void readMissingFile();
};

// Qt Test runs this after each test function and each data row, also when a check in it has
// failed.
void TestTranslator::cleanup()
{
    Translator::gInstance()->clearSelfPack();
    Translator::gInstance()->setType(Translator::LanEn);
}

void TestTranslator::publicPackByLanguage()
{
    Translator *translator = Translator::gInstance();
    QCOMPARE(Translator::gInstance(), translator);
    QCOMPARE(translator->type(), Translator::LanEn);
    QCOMPARE(translator->ttr("hello"), QStringLiteral("Hello"));
    QCOMPARE(translator->ttr("setting"), QStringLiteral("Setting"));

    translator->setType(Translator::LanZhcn);
    QCOMPARE(translator->type(), Translator::LanZhcn);
    QCOMPARE(translator->ttr("hello"), QStringLiteral("你好"));
    QCOMPARE(translator->ttr("setting"), QStringLiteral("设置"));

    translator->setType(Translator::LanEn);
    QCOMPARE(translator->ttr("hello"), QStringLiteral("Hello"));
}

void TestTranslator::sameTypeReloadsNothing()
{
    Translator *translator = Translator::gInstance();
    {
        // The inner scope ends this capture before the second begins. Silence is the sign that
        // setting the current type again loads no pack.
        DebugCapture capture;
        translator->setType(Translator::LanEn);
        QVERIFY(g_debugLines.isEmpty());
    }
    DebugCapture capture;
    translator->setType(Translator::LanZhcn);
    // Compares the whole list, so a second message would fail too. The double colon is the label's
    // colon followed by the one that opens a Qt resource path.
    QCOMPARE(g_debugLines, QStringList({"type:1,file::/util/translationZhcn.json"}));
}

void TestTranslator::typeWithoutPackKeepsThePublicPack()
{
    Translator *translator = Translator::gInstance();
    translator->setType(Translator::LanZhcn);
    DebugCapture capture;
    // A value with no pack of its own: type() takes it, yet the texts loaded before remain.
    translator->setType(Translator::LanType(7));
    QCOMPARE(int(translator->type()), 7);
    QCOMPARE(translator->ttr("hello"), QStringLiteral("你好"));
    QCOMPARE(g_debugLines.value(0), QStringLiteral("type:7,file:"));
    // The file name is empty, hence two spaces in a row. The last dot asks for at least one
    // character of error text.
    QVERIFY2(!g_debugLines.filter(QRegularExpression("^file  open fail, err : .")).isEmpty(),
             qPrintable(g_debugLines.join('|')));
}

void TestTranslator::unknownKeyComesBackUnchanged()
{
    QCOMPARE(Translator::gInstance()->ttr("no such key"), QStringLiteral("no such key"));
    QCOMPARE(Translator::gInstance()->ttr(QString()), QString());
}

void TestTranslator::selfPackHidesPublicUntilCleared()
{
    Translator *translator = Translator::gInstance();
    // The number 3 is stored as an int and must come back as the text "3".
    translator->appendSelfPack({{"setting", QStringLiteral("Preferences")}, {"count", 3}});
    QCOMPARE(translator->ttr("setting"), QStringLiteral("Preferences"));
    QCOMPARE(translator->ttr("count"), QStringLiteral("3"));
    QCOMPARE(translator->ttr("hello"), QStringLiteral("Hello"));

    // the self pack wins whatever the language
    translator->setType(Translator::LanZhcn);
    QCOMPARE(translator->ttr("setting"), QStringLiteral("Preferences"));

    // The language changed while the self pack hid "setting", so the Chinese text appears now.
    // "count" was only in the self pack and falls back to the key.
    translator->clearSelfPack();
    QCOMPARE(translator->ttr("setting"), QStringLiteral("设置"));
    QCOMPARE(translator->ttr("count"), QStringLiteral("count"));
}

void TestTranslator::selfJsonFiles()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("one.json"), "{\"ok\":\"好\",\"setting\":\"S1\",\"n\":2}"));
    QVERIFY(writeFile(dir.filePath("two.json"), "{\"setting\":\"S2\"}"));

    Translator *translator = Translator::gInstance();
    translator->appendSelfJsonFile(dir.filePath("one.json"));
    QCOMPARE(translator->ttr("ok"), QStringLiteral("好"));
    QCOMPARE(translator->ttr("setting"), QStringLiteral("S1"));
    QCOMPARE(translator->ttr("n"), QStringLiteral("2"));
    // A second file merges into the first: "setting" is replaced, "ok" survives.
    translator->appendSelfJsonFile(dir.filePath("two.json"));
    QCOMPARE(translator->ttr("setting"), QStringLiteral("S2"));
    QCOMPARE(translator->ttr("ok"), QStringLiteral("好"));
}

void TestTranslator::brokenPackFilesAddNothing_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("debugStart");
    QTest::newRow("missing") << QByteArray() << "open fail, err : ";
    QTest::newRow("not json") << QByteArray("{\"setting\":") << "parse fail, err : ";
    // Valid JSON that isn't an object is skipped without a message, so the empty debugStart here
    // means that no output is expected.
    QTest::newRow("a list") << QByteArray("[\"setting\"]") << QString();
}

void TestTranslator::brokenPackFilesAddNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, debugStart);
    QTemporaryDir dir;
    const QString path = dir.filePath("pack.json");
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));

    DebugCapture capture;
    Translator::gInstance()->appendSelfJsonFile(path);
    QCOMPARE(Translator::gInstance()->ttr("setting"), QStringLiteral("Setting"));
    if (debugStart.isEmpty()) {
        QVERIFY(g_debugLines.isEmpty());
    } else {
        QCOMPARE(g_debugLines.size(), 1);
        // Only the start is compared, as the rest is the error's own wording.
        QVERIFY2(g_debugLines.at(0).startsWith(QStringLiteral("file %1 %2").arg(path, debugStart)),
                 qPrintable(g_debugLines.at(0)));
    }
}

void TestTranslator::folderOfPacks()
{
    QTemporaryDir dir;
    // The upper-case suffix must still count as a pack, while b.txt must not.
    QVERIFY(writeFile(dir.filePath("a.JSON"), "{\"setting\":\"From A\"}"));
    QVERIFY(writeFile(dir.filePath("b.txt"), "{\"hello\":\"From B\"}"));
    // A folder whose name looks like a pack. Reading d.json inside it would turn "hello" into
    // "From D".
    QVERIFY(QDir(dir.path()).mkpath("c.json"));
    QVERIFY(writeFile(dir.filePath("c.json/d.json"), "{\"hello\":\"From D\"}"));

    // The current folder belongs to the whole process, so scanning for packs must leave it as it
    // was.
    const QString before = QDir::currentPath();
    Translator::gInstance()->appendSelfPacks(dir.path());
    QCOMPARE(QDir::currentPath(), before);
    QCOMPARE(Translator::gInstance()->ttr("setting"), QStringLiteral("From A"));
    QCOMPARE(Translator::gInstance()->ttr("hello"), QStringLiteral("Hello"));
}

void TestTranslator::missingFolderIsIgnored()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    Translator::gInstance()->appendSelfPacks(dir.filePath("none"));
    QCOMPARE(QDir::currentPath(), before);
    QCOMPARE(Translator::gInstance()->ttr("setting"), QStringLiteral("Setting"));
}

void TestTranslator::readFileInEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding"); // empty: the default
    QTest::addColumn<QString>("text");
    const QString chinese = QStringLiteral("你好\n世界");
    QTest::newRow("default utf-8") << chinese.toUtf8() << QString() << chinese;
    QTest::newRow("gbk") << QTextCodec::codecForName("GBK")->fromUnicode(chinese) << "GBK" << chinese;
    // The byte 0xE9 is é in Latin-1 but not valid UTF-8 on its own, so this row passes only if the
    // encoding is honoured.
    QTest::newRow("latin-1") << QByteArray("caf\xe9") << "ISO-8859-1" << QStringLiteral("café");
    QTest::newRow("empty file") << QByteArray() << QString() << QString();
}

void TestTranslator::readFileInEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("text.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    ErrorInfo error;
    // The one-argument call receives no error object, so isValid() below tells something only for
    // rows that name an encoding.
    const QString read = encoding.isEmpty() ? FileIO::readFile(path) : FileIO::readFile(path, encoding, &error);
    QCOMPARE(read, text);
    QVERIFY(!error.isValid());
}

void TestTranslator::readMissingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("none.txt");
    // Opening the same missing path here yields the system's own error text, so the comparison
    // holds on any platform or locale.
    QFile probe(path);
    QVERIFY(!probe.open(QIODevice::ReadOnly));

    ErrorInfo error;
    QCOMPARE(FileIO::readFile(path, "UTF-8", &error), QString());
    QVERIFY(error.isValid());
    QCOMPARE(error.getErrorInfo(), probe.errorString());
    QCOMPARE(FileIO::readFile(path), QString());
}

VOMIX_TEST_MAIN(TestTranslator)
#include "tst_translator.moc"
