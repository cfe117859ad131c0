/*
 * Checks how outside values become part of a command text or a file name. Commands are built by
 * chained calls and compared as text, and each kind of encoding has its own set of escaped
 * characters. The name tests make sure a name cannot lead out of its folder.
 */
#include "testmain.h"
#include "vcommand.h"
#include "vpaths.h"

#include <QDir>

using Fendal::VCommand;
using Fendal::VPaths;

// Command texts and file names built from outside values.
class TestVCommand : public QObject
{
    Q_OBJECT

private slots:
    void commandText();
    void encodings_data();
    void encodings();
    void dataDirFollowsEnvironment();
    void namesStayInsideFolder_data();
    void namesStayInsideFolder();
};

void TestVCommand::commandText()
{
    const QString cmd = VCommand("load_all_city").add("pid", 3).add("name", "a&b");
    QCOMPARE(cmd, QStringLiteral("&cmd=load_all_city&pid=3&name=a%26b"));
    // addRaw() appends its text as it stands, so its separators and commas survive; add() would
    // escape an "&".
    QCOMPARE(VCommand("x").addRaw("&lib=1,2").toString(), QStringLiteral("&cmd=x&lib=1,2"));
}

void TestVCommand::encodings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("asValue");
    QTest::addColumn<QString>("asSegment");
    QTest::newRow("plain") << "abc-1.2_x" << "abc-1.2_x" << "abc-1.2_x";
    QTest::newRow("chinese unchanged") << QString::fromUtf8("书桌 A") << QString::fromUtf8("书桌 A") << QString::fromUtf8("书桌 A");
    // A value escapes "+" and "&", which have a meaning in a form; a path segment leaves them but
    // escapes "/" and "?" in the next row.
    QTest::newRow("form specials") << "a+b&c%d#e" << "a%2Bb%26c%25d%23e" << "a+b&c%25d%23e";
    QTest::newRow("path specials") << "p/w?d" << "p/w?d" << "p%2Fw%3Fd";
}

void TestVCommand::encodings()
{
    QFETCH(QString, value);
    QFETCH(QString, asValue);
    QFETCH(QString, asSegment);
    QCOMPARE(VCommand::encodeValue(value), asValue);
    QCOMPARE(VCommand::encodePathSegment(value), asSegment);
    // The form encoding works on bytes and differs from the value encoding in leaving "#" as it
    // is.
    QCOMPARE(VCommand::encodeFormValue(value.toUtf8()), VCommand::encodeValue(value).replace("%23", "#").toUtf8());
}

void TestVCommand::dataDirFollowsEnvironment()
{
    QCOMPARE(VPaths::dataDir(), VomixTest::TestEnvironment::dataDir());
    const QByteArray saved = qgetenv("VOMIX_HOME");
    qunsetenv("VOMIX_HOME");
    const QString fallback = VPaths::dataDir();
    // Restored before the comparison, since a failing QCOMPARE returns at once and later tests
    // need the variable.
    qputenv("VOMIX_HOME", saved);
    QCOMPARE(fallback, QCoreApplication::applicationDirPath());
}

void TestVCommand::namesStayInsideFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << QString::fromUtf8("客厅 1.jpg") << QString::fromUtf8("客厅 1.jpg");
    QTest::newRow("climbing") << "../../etc/passwd" << ".._.._etc_passwd";
    // A name of dots only has no separator to replace, so a leading underscore keeps it from
    // meaning the parent folder.
    QTest::newRow("dots only") << ".." << "_..";
    QTest::newRow("absolute") << "/tmp/x" << "_tmp_x";
    QTest::newRow("windows") << "C:\\a\\b*?.png" << "C__a_b__.png";
    QTest::newRow("empty") << "" << "_";
}

void TestVCommand::namesStayInsideFolder()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(VPaths::safeFileName(name), safe);
    const QString folder = VomixTest::TestEnvironment::dataDir() + "/photo";
    const QString path = VPaths::childPath(folder, name);
    // The parent must be the folder itself, so even "../../etc/passwd" ends up directly inside it.
    QCOMPARE(QFileInfo(path).absolutePath(), folder);
}

VOMIX_TEST_MAIN(TestVCommand)
#include "tst_vcommand.moc"
