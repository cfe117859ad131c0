/*
 * Drives the one shared log writer and checks its work in two ways: by reading back the file it
 * wrote and by catching the debug output. Since the writer outlives each test, init() points it at
 * a path in a fresh temporary folder and cleanup() sets an empty path before that folder goes. The
 * check of the state before any path is set runs in initTestCase(), ahead of the first init().
 * Most comparisons go through untimedLines(), which strips the time stamps and marks badly formed
 * lines, so one list comparison covers both layout and content.
 */
#include "errorinfo.h"
#include "logwriter.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using Tarkel::ErrorInfo;
using Tarkel::LogWriter;

namespace {

// Filled by keepDebug() and emptied by a test just before it installs that handler, so the list
// holds only what the call under test printed.
QStringList g_debugLines;

// A plain function because Qt's message handler is a function pointer. It passes nothing on, so
// text caught here does not reach the console; the caller must put the previous handler back.
void keepDebug(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_debugLines << text;
}

// A file that is missing or cannot be opened reads as empty, and untimedLines() then gives an
// empty list, so a comparison with expected lines fails instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the log without their time stamps; each must end in CR LF.
QStringList untimedLines(const QByteArray &content)
{
    // Matches "[yyyy-MM-dd hh:mm:ss:zzz] ", 26 characters with the closing space. Milliseconds
    // follow a colon, not a dot.
    static const QRegularExpression stamp(
            QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] "));
    QStringList lines;
    const QString text = QString::fromUtf8(content);
    int from = 0;
    // A log that ends in CR LF leaves from equal to the size after its last line, so no empty
    // entry is added at the end.
    while (from < text.size()) {
        const int end = text.indexOf(QStringLiteral("\r\n"), from);
        // An unterminated tail is kept under a marker that no expected line contains, which makes
        // the comparison fail and shows the text in its message.
        if (end < 0) {
            lines << QStringLiteral("<no CR LF>") + text.mid(from);
            break;
        }
        QString line = text.mid(from, end - from);
        const QRegularExpressionMatch match = stamp.match(line);
        // "[2024-01-02 03:04:05:678] [INFO] one" becomes "[INFO] one"; a line without a stamp
        // keeps its text behind a marker.
        lines << (match.hasMatch() ? line.mid(match.capturedLength()) : QStringLiteral("<no stamp>") + line);
        from = end + 2;
    }
    return lines;
}

} // namespace

// The library's log file: its line layout, its two states and its folder.
class TestLogWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void folderIsMadeFileOnFirstWrite();
    void lineLayout_data();
    void lineLayout();
    void linesAppendInCallOrder();
    void sameStampKeepsCallOrder();
    void compositeTexts_data();
    void compositeTexts();
    void newPathTakesLaterLines();
    void unopenableFileGivesFalse();

private:
    // Made anew for each test and each data row, so no row sees lines written by another.
    QTemporaryDir *m_dir = nullptr;
    QString m_path;
};

// Before any path is set: the writer records nothing, not even a debug line.
void TestLogWriter::initTestCase()
{
    // Must run before the first setLogFilePath() in the process, as the writer is shared and would
    // otherwise already have a path.
    LogWriter *writer = LogWriter::getInstance();
    QCOMPARE(LogWriter::getInstance(), writer);
    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebug);
    const bool written = writer->writeInfo("nowhere");
    qInstallMessageHandler(previous);
    QVERIFY(!written);
    QVERIFY(g_debugLines.isEmpty());
}

void TestLogWriter::init()
{
    m_dir = new QTemporaryDir;
    // Neither "logs" nor "logs/day" exists yet, so setting the path has to create both levels.
    m_path = m_dir->filePath("logs/day/tarkel.log");
    LogWriter::getInstance()->setLogFilePath(m_path);
}

void TestLogWriter::cleanup()
{
    // Detach the writer before deleting m_dir, whose destructor removes the folder and everything
    // in it.
    LogWriter::getInstance()->setLogFilePath(QString());
    delete m_dir;
    m_dir = nullptr;
}

void TestLogWriter::folderIsMadeFileOnFirstWrite()
{
    // Setting the path in init() made the folder but no file; the file appears with the first
    // write.
    QVERIFY(QDir(m_dir->filePath("logs/day")).exists());
    QVERIFY(!QFile::exists(m_path));
    QVERIFY(LogWriter::getInstance()->writeInfo("first"));
    QCOMPARE(untimedLines(readAll(m_path)), QStringList({"[INFO] first"}));

    // An empty path switches recording off again: the write reports false and the old file keeps
    // its single line.
    LogWriter::getInstance()->setLogFilePath(QString());
    QVERIFY(!LogWriter::getInstance()->writeInfo("after"));
    QCOMPARE(untimedLines(readAll(m_path)).size(), 1);
}

void TestLogWriter::lineLayout_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    // The type is written in upper case inside the brackets, whatever case the caller used.
    QTest::newRow("lower-case warning") << "warning" << "w" << "[WARNING] w";
    QTest::newRow("mixed case") << "Upload" << "u" << "[UPLOAD] u";
    QTest::newRow("chinese text") << "INFO" << "上传成功" << "[INFO] 上传成功";
    QTest::newRow("line breaks kept") << "info" << "a\nb\r\nc" << "[INFO] a\nb\r\nc";
    // Text with %1 and %2 has to come out unchanged; a line put together by chained QString::arg()
    // calls could replace them.
    QTest::newRow("placeholders kept") << "info" << "%1 %2 100%" << "[INFO] %1 %2 100%";
}

void TestLogWriter::lineLayout()
{
    QFETCH(QString, type);
    QFETCH(QString, text);
    QFETCH(QString, line);
    g_debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepDebug);
    const bool written = LogWriter::getInstance()->write(text, type);
    qInstallMessageHandler(previous);
    QVERIFY(written);

    // The raw bytes are compared here, because untimedLines() would split the row whose text
    // itself contains CR LF. The file holds one record, as init() runs before each row.
    const QByteArray content = readAll(m_path);
    QVERIFY(content.endsWith(line.toUtf8() + "\r\n"));
    QVERIFY(!content.endsWith("\r\n\r\n"));
    QVERIFY(QRegularExpression(QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d:\\d{3}\\] \\["))
                    .match(QString::fromUtf8(content))
                    .hasMatch());
    // the same line goes to the debug output
    QCOMPARE(g_debugLines.size(), 1);
    // The debug line carries the same stamp but no line end. Equality with the whole file also
    // proves that nothing else was written.
    QCOMPARE(g_debugLines.at(0).toUtf8() + "\r\n", content);
}

void TestLogWriter::linesAppendInCallOrder()
{
    LogWriter *writer = LogWriter::getInstance();
    QVERIFY(writer->writeInfo("one"));
    QVERIFY(writer->writeWarning("two"));
    QVERIFY(writer->writeError("three"));
    QCOMPARE(untimedLines(readAll(m_path)), QStringList({"[INFO] one", "[WARNING] two", "[ERROR] three"}));
}

void TestLogWriter::sameStampKeepsCallOrder()
{
    // write pairs until two land in one millisecond
    LogWriter *writer = LogWriter::getInstance();
    bool sameStamp = false;
    for (int pair = 0; pair < 200 && !sameStamp; ++pair) {
        // Starting each pair with no file keeps the expected content at exactly two lines.
        QFile::remove(m_path);
        QVERIFY(writer->writeInfo("first"));
        QVERIFY(writer->writeInfo("second"));
        const QList<QByteArray> lines = readAll(m_path).split('\n');
        // Splitting "first CR LF second CR LF" at LF gives two lines that still end in CR, plus an
        // empty piece after the last LF.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(0).endsWith("[INFO] first\r"));
        QVERIFY(lines.at(1).endsWith("[INFO] second\r"));
        // The bracketed stamp is 25 characters long, so equal prefixes mean the same millisecond.
        sameStamp = lines.at(0).left(25) == lines.at(1).left(25);
    }
    // If none of the 200 pairs shared a stamp, the order within one millisecond was not tested,
    // and that counts as a failure.
    QVERIFY(sameStamp);
}

void TestLogWriter::compositeTexts_data()
{
    QTest::addColumn<QStringList>("parts"); // module, function or type, data or text
    QTest::addColumn<bool>("http");
    QTest::addColumn<QString>("line");
    QTest::newRow("http") << QStringList({"Upload", "put", "a.jpg"}) << true
                          << "[INFO] [Module]Upload [Function]put [Data]a.jpg";
    // Empty parts keep their labels, so a record has the same three fields however little the
    // caller knows.
    QTest::newRow("http, empty parts") << QStringList({"", "", ""}) << true << "[INFO] [Module] [Function] [Data]";
    QTest::newRow("error record") << QStringList({"Image", "Json", "illegal value"}) << false
                                  << "[ERROR] [Module]Image [Type]Json [eInfo]illegal value";
}

void TestLogWriter::compositeTexts()
{
    QFETCH(QStringList, parts);
    QFETCH(bool, http);
    QFETCH(QString, line);
    if (http) {
        QVERIFY(LogWriter::getInstance()->writeHttpInfo(parts.at(0), parts.at(1), parts.at(2)));
    } else {
        ErrorInfo error;
        // For an error record the second part is the type and the third the text; the module is
        // passed separately to writeError().
        error.setErrorType(parts.at(1));
        error.setErrorInfo(parts.at(2));
        QVERIFY(LogWriter::getInstance()->writeError(parts.at(0), error));
    }
    QCOMPARE(untimedLines(readAll(m_path)), QStringList({line}));
}

void TestLogWriter::newPathTakesLaterLines()
{
    LogWriter *writer = LogWriter::getInstance();
    QVERIFY(writer->writeInfo("old"));
    const QString other = m_dir->filePath("other/second.log");
    // The switch takes effect at the next write and leaves the first file as it was. The folder
    // "other" is new too.
    writer->setLogFilePath(other);
    QVERIFY(writer->writeInfo("new"));
    QCOMPARE(untimedLines(readAll(m_path)), QStringList({"[INFO] old"}));
    QCOMPARE(untimedLines(readAll(other)), QStringList({"[INFO] new"}));
}

void TestLogWriter::unopenableFileGivesFalse()
{
    // a folder where the file should be
    QVERIFY(QDir().mkpath(m_path));
    // A directory cannot be opened for writing, so the failure has to come back as false.
    QVERIFY(!LogWriter::getInstance()->writeInfo("lost"));
}

VOMIX_TEST_MAIN(TestLogWriter)
#include "tst_logwriter.moc"
