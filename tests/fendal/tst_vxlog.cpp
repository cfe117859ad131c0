/*
 * Checks which folder the logs go to and that each level writes a file of its own. The folder test
 * asks for the path with VOMIX_HOME removed from the environment and again with it restored. The
 * file test starts the log system on the test's data folder, provokes messages through VNetwork
 * and VXLog, shuts the system down and only then reads the files back. The environment, the
 * settings and the log system are shared by the whole process, so the order of these calls
 * matters.
 */
#include "testmain.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QDir>

// The log folder and its files per level.
class TestVXLog : public QObject
{
    Q_OBJECT

private slots:
    void folderFromProgramPath_data();
    void folderFromProgramPath();
    void filesPerLevel();
};

// Both kinds of separator end the folder part, and "/Logs/" follows it with forward slashes:
// D:\vomix\vomix.exe gives D:\vomix/Logs/. A name without a separator is kept whole.
void TestVXLog::folderFromProgramPath_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<QString>("folder");
    QTest::newRow("unix path") << QByteArray("/opt/vomix/bin/vomix") << "/opt/vomix/bin/Logs/";
    QTest::newRow("windows path") << QByteArray("D:\\vomix\\vomix.exe") << "D:\\vomix/Logs/";
    QTest::newRow("no separator") << QByteArray("vomix") << "vomix/Logs/";
}

void TestVXLog::folderFromProgramPath()
{
    QFETCH(QByteArray, program);
    QFETCH(QString, folder);
    const QByteArray saved = qgetenv("VOMIX_HOME");
    qunsetenv("VOMIX_HOME");
    const QString got = Fendal::VXLog::logFolder(program.constData());
    // Restored before the first compare: QCOMPARE returns on failure, which would leave later
    // tests without the variable.
    qputenv("VOMIX_HOME", saved);
    QCOMPARE(got, folder);
    // the data folder wins when it is moved
    QCOMPARE(Fendal::VXLog::logFolder(program.constData()), VomixTest::TestEnvironment::dataDir() + "/Logs/");
}

void TestVXLog::filesPerLevel()
{
    const QString logs = VomixTest::TestEnvironment::dataDir() + "/Logs";
    QDir().mkpath(logs);
    QFile older(logs + "/INFO_older.log");
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("kept");
    older.close();

    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());

    // a warning (no session) and an error (refused) through the request code
    Fendal::VSetting().setValue("session_id", "");
    Fendal::VNetwork *ep = Fendal::VNetwork::getInstance("logtest");
    ep->setServerUrl("http://127.0.0.1:1/x?");
    QVERIFY(ep->runCmd("&cmd=a&password=hunter22").isNull());
    Fendal::VSetting().setValue("session_id", "abc");
    Fendal::VNetwork::getInstance("logtest");
    ep->runCmd("&cmd=b&password=hunter22");
    Fendal::VXLog::warning(QStringLiteral("formula stopped after 300 ms: 单价*1.5"));
    Fendal::VXLog::ShutdownLogSystem();

    const QDir dir(logs);
    QCOMPARE(dir.entryList({"INFO_older.log"}).size(), 1);
    const QStringList prefixes{"INFO_", "WARN_", "ERROR_"};
    QString all;
    for (const QString &prefix : prefixes) {
        const QStringList files = dir.entryList({prefix + "*"}, QDir::Files);
        // The name must be the prefix, eight digits, a hyphen, six digits, a dot and more digits.
        // INFO_older.log does not match, so the earlier file cannot stand in for a new one.
        QVERIFY2(!files.filter(QRegularExpression("^" + prefix + "\\d{8}-\\d{6}\\.\\d+$")).isEmpty(),
                 qPrintable(prefix + " files: " + files.join(',')));
        for (const QString &f : files) {
            QFile file(dir.filePath(f));
            QVERIFY(file.open(QIODevice::ReadOnly));
            all += QString::fromUtf8(file.readAll());
        }
    }
    QVERIFY(all.contains("INIT LOG SYSTEM, LOG FILE PATH IS:" + logs + "/"));
    QVERIFY(all.contains("not exists session"));
    QVERIFY(all.contains("runCmd http request: http://127.0.0.1:1/x?&cmd=b&password=***"));
    // The text of all three levels is searched, so a password left unmasked by either request
    // fails here.
    QVERIFY(!all.contains("hunter22"));
    QVERIFY(all.contains(QStringLiteral("formula stopped after 300 ms: 单价*1.5")));
}

VOMIX_TEST_MAIN(TestVXLog)
#include "tst_vxlog.moc"
