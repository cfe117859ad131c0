#include "singleapplication.h"
#include "testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

namespace {

// One helper process and the "key:value" lines it printed.
class Probe
{
public:
    explicit Probe(const QStringList &arguments, const QString &dataDir = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        if (!dataDir.isEmpty())
            env.insert("VOMIX_HOME", dataDir);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(INSTANCE_PROBE, arguments);
    }
    ~Probe()
    {
        // Closing its input lets a first instance end cleanly.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // The value of the first line that starts with `key` + ":", waiting up
    // to `msecs` for it; a null text when it never came.
    QString waitFor(const QString &key, int msecs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            collect();
            for (const QString &line : qAsConst(m_lines)) {
                if (line.startsWith(key + ":"))
                    return line.mid(key.size() + 1);
            }
            if (clock.elapsed() > msecs || m_process.state() == QProcess::NotRunning)
                return QString();
            m_process.waitForReadyRead(50);
        }
    }

    bool finish(int msecs = 15000) { return m_process.waitForFinished(msecs); }
    void killHard() { ::kill(pid_t(m_process.processId()), SIGKILL); m_process.waitForFinished(5000); }
    QProcess &process() { return m_process; }
    QStringList lines() { collect(); return m_lines; }

private:
    void collect()
    {
        m_buffer += m_process.readAllStandardOutput();
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(end));
            m_buffer.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    QStringList m_lines;
};

QString b64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString fromB64(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QString lockPath()
{
    return QDir::temp().filePath(SingleApplication::serverName() + ".lock");
}

} // namespace

// Two processes of the program for one user and data folder: the later one
// hands its message to the first and learns whether it arrived.
class TestSingleApplication : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void messageArrives_data();
    void messageArrives();
    void activationWindow_data();
    void activationWindow();
    void noOtherInstance();
    void silentInstance_data();
    void silentInstance();
    void leftoversOfCrashedInstance();
    void identityFollowsDataFolder();
};

void TestSingleApplication::init()
{
    // Nothing of an earlier test may still hold the name.
    QVERIFY(!QFile::exists(lockPath()));
}

void TestSingleApplication::messageArrives_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("program name") << "vomix";
    QTest::newRow("empty") << "";
    QTest::newRow("chinese and lines") << QString::fromUtf8("打开\n第二行 ✓");
    // Arrives in several reads; still fits one command-line argument.
    QTest::newRow("larger than one read") << QString(90000, QLatin1Char('x'));
}

void TestSingleApplication::messageArrives()
{
    QFETCH(QString, message);
    Probe firstInstance({ "first", "main" });
    QCOMPARE(firstInstance.waitFor("listening"), QString("1"));

    Probe sender({ "send", b64(message), "5000" });
    QVERIFY(sender.finish());
    QCOMPARE(sender.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(sender.process().exitCode(), 0);
    QVERIFY(sender.waitFor("sent").startsWith("1 running:1"));

    const QString received = firstInstance.waitFor("message");
    QVERIFY(!received.isNull());
    QCOMPARE(fromB64(received), message);
}

void TestSingleApplication::activationWindow_data()
{
    QTest::addColumn<QString>("wiring");
    QTest::addColumn<bool>("raised");
    QTest::newRow("message connected, window set without activation") << "main" << true;
    QTest::newRow("window set with activation") << "own" << true;
    QTest::newRow("window set, nothing connected") << "none" << false;
}

void TestSingleApplication::activationWindow()
{
    QFETCH(QString, wiring);
    QFETCH(bool, raised);
    Probe firstInstance({ "first", wiring });
    QCOMPARE(firstInstance.waitFor("listening"), QString("1"));
    QCOMPARE(firstInstance.waitFor("before"), QString("other minimized:1"));

    Probe sender({ "send", b64("vomix"), "5000" });
    QVERIFY(sender.finish());
    QCOMPARE(sender.process().exitCode(), 0);

    QCOMPARE(fromB64(firstInstance.waitFor("message")), QString("vomix"));
    QCOMPARE(firstInstance.waitFor("minimized"), raised ? QString("0") : QString("1"));
    QCOMPARE(firstInstance.waitFor("active"), raised ? QString("probe") : QString("other"));
}

void TestSingleApplication::noOtherInstance()
{
    Probe sender({ "send", b64("vomix"), "60000" });
    QVERIFY(sender.finish(90000));
    QCOMPARE(sender.process().exitCode(), 1);
    const QString result = sender.waitFor("sent");
    QVERIFY2(result.startsWith("0 running:0"), qPrintable(result));
    // Being the first, it has nobody to wait for: it does not sit out its
    // limit, however busy the machine.
    QVERIFY2(result.section("elapsed:", 1).toInt() < 20000, qPrintable(result));
    QVERIFY(!QFile::exists(lockPath()));
}

void TestSingleApplication::silentInstance_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("listens but never answers") << true;
    QTest::newRow("holds the lock, not listening yet") << false;
}

void TestSingleApplication::silentInstance()
{
    QFETCH(bool, listening);
    // This test process plays a first instance that does not answer.
    QLockFile lock(lockPath());
    QVERIFY(lock.tryLock(0));
    QLocalServer server;
    if (listening) {
        QLocalServer::removeServer(SingleApplication::serverName());
        QVERIFY(server.listen(SingleApplication::serverName()));
    }

    Probe sender({ "send", b64("vomix"), "700" });
    QVERIFY(sender.finish());
    QCOMPARE(sender.process().exitCode(), 1);
    const QString result = sender.waitFor("sent");
    QVERIFY2(result.startsWith("0 running:1"), qPrintable(result));
    // it gives up at its own limit, not at some later one
    const int elapsed = result.section("elapsed:", 1).toInt();
    QVERIFY2(elapsed >= 650 && elapsed < 7000, qPrintable(result));
    server.close();
    lock.unlock();
}

void TestSingleApplication::leftoversOfCrashedInstance()
{
    {
        Probe crashed({ "first", "main" });
        QCOMPARE(crashed.waitFor("listening"), QString("1"));
        crashed.killHard();
    }
    // A killed process cleans nothing up.
    QVERIFY(QFile::exists(lockPath()));
    const QString socketPath = QDir::temp().filePath(SingleApplication::serverName());
    QVERIFY(QFileInfo::exists(socketPath));

    Probe firstInstance({ "first", "main" });
    QCOMPARE(firstInstance.waitFor("listening"), QString("1"));
    Probe sender({ "send", b64("again"), "5000" });
    QVERIFY(sender.finish());
    QCOMPARE(sender.process().exitCode(), 0);
    QCOMPARE(fromB64(firstInstance.waitFor("message")), QString("again"));
}

void TestSingleApplication::identityFollowsDataFolder()
{
    QTemporaryDir otherHome;
    const QString here = SingleApplication::serverName();
    QCOMPARE(SingleApplication::serverName(), here);
    const QByteArray saved = qgetenv("VOMIX_HOME");
    qputenv("VOMIX_HOME", QFile::encodeName(otherHome.path()));
    const QString there = SingleApplication::serverName();
    qputenv("VOMIX_HOME", saved);
    QVERIFY(here != there);
    QVERIFY(SingleApplication::serverName("other") != here);

    // A process with another data folder does not see the first one.
    Probe firstInstance({ "first", "main" });
    QCOMPARE(firstInstance.waitFor("listening"), QString("1"));
    Probe sender({ "send", b64("vomix"), "1000" }, otherHome.path());
    QVERIFY(sender.finish());
    QVERIFY(sender.waitFor("sent").startsWith("0 running:0"));
    // it reached nobody, so nothing can have come in
    QCOMPARE(firstInstance.waitFor("message", 0), QString());
}

VOMIX_TEST_MAIN(TestSingleApplication)
#include "tst_singleapplication.moc"
