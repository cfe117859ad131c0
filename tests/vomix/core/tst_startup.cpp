/*
 * Runs the steps of Startup one at a time inside the test process, then starts the built program
 * and a helper program to see how they behave as separate processes. The in-process tests write
 * settings or the edition file, call one step and compare the state it leaves in settings, Qt
 * globals or dialogs. The process tests watch from outside, through the helper's output lines, the
 * local socket, a fake service and the list of mapped libraries. Settings, config file, lock and
 * socket name outlive a single test, so init() rewrites the common values and the process tests
 * clean up after themselves.
 */
#include "crashfilter.h"
#include "crashmailsettings.h"
#include "deployment.h"
#include "dialoganswerer.h"
#include "editionconfig.h"
#include "fakemakerservice.h"
#include "mappedlibraries.h"
#include "sessionreplies.h"
#include "singleapplication.h"
#include "startup.h"
#include "testmain.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QThreadPool>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <sys/stat.h>

using VomixTest::DialogAnswerer;

namespace {

QString configPath()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/config.conf");
}

// Replaces the edition file as a whole. The file is closed when the function returns, so a loader
// called next reads the complete text.
void writeConfig(const QByteArray &text)
{
    QFile::remove(configPath());
    QFile file(configPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QProcessEnvironment childEnvironment()
{
    // Starting from the test's own environment keeps the child on the same variables as the test;
    // only the platform plugin is changed, so no display is needed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// Reads "key:value" lines of a helper process.
QString waitForLine(QProcess &process, QByteArray &seen, const QByteArray &key, int msecs = 15000)
{
    // The output read so far stays in `seen`, which the caller passes again for the next key. A
    // line that arrived while another was awaited is therefore still found. The first match wins,
    // so a key printed twice gives its first value.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        seen += process.readAllStandardOutput();
        for (const QByteArray &line : seen.split('\n')) {
            if (line.startsWith(key + ":"))
                return QString::fromUtf8(line.mid(key.size() + 1));
        }
        // This comes after the search, so the output of a process that has already ended is still
        // looked through once. A null text means the time ran out or the process ended without the
        // line.
        if (clock.elapsed() > msecs || process.state() == QProcess::NotRunning)
            return QString();
        process.waitForReadyRead(50);
    }
}

bool instanceListening()
{
    QLocalSocket socket;
    // Only a connection is tried, for at most 100 ms, and it is dropped without sending anything.
    // The answer tells whether somebody accepts connections under the name, not who it is.
    socket.connectToServer(SingleApplication::serverName());
    const bool listening = socket.waitForConnected(100);
    socket.abort();
    return listening;
}

// Ends a program started by the test and removes what a killed first
// instance leaves behind.
// Whether a process has the library mapped, by its file name.
bool maps(const QProcess &program, const QString &fileName)
{
    return VomixTest::mappedLibraries(QString::number(program.processId())).contains(fileName);
}

void stopProgram(QProcess &program)
{
    // A killed process cannot remove its socket and lock file, so both are deleted here. That
    // happens after the wait, once the process is gone; left in place, they would be met by the
    // next test that starts an instance.
    program.kill();
    program.waitForFinished();
    QLocalServer::removeServer(SingleApplication::serverName());
    QFile::remove(QDir::temp().filePath(SingleApplication::serverName() + ".lock"));
}

} // namespace

// What main() does before the sign-in window shows, step by step, and the
// program itself started as a second process.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void endpoints_data();
    void endpoints();
    void endpointOrder();
    void sessionCleared();
    void nothingToClearLeavesTheSettingsFile();
    void editionConfig_data();
    void editionConfig();
    void pluginPaths_data();
    void pluginPaths();
    void pluginPathsPutInPlace();
    void threadPoolAndFont();
    void windowsFontsStandForTheInstalledCjkFont();
    void signInWindowIsPlainRaster_data();
    void signInWindowIsPlainRaster();
    void editionTranslationOnlyForItsEdition();
    void qtsOwnButtonsSpeakChinese();
    void previousCrashReportedOnce();
    void secondProgramHandsOver();
    void runningProgramTakesMessages();
    void commandLineSignsIn();
    void mainWindowLibraryComesWithTheSignIn();
};

// Qt Test calls this before each test function and again before each data row. It brings back the
// hosts and the edition file that other tests replace, for example the API host pointed at a local
// port.
void TestStartup::init()
{
    Fendal::VSetting settings;
    settings.setValue(Deployment::ApiHostKey, "api.test:8080");
    settings.setValue(Deployment::SecondServerKey, "10.1.2.3");
    settings.setValue(Deployment::PortalHostKey, "portal.test");
    writeConfig("--version switch\nvomix:1;\n");
}

// The expected addresses are built from the hosts set in init(). Only "space-245" uses the second
// server and only "nareth-admin" the portal; the other rows go to api.test:8080.
void TestStartup::endpoints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::newRow("app-dolmu") << "app-dolmu" << "http://api.test:8080/vomix/?r=appVomix2/index";
    QTest::newRow("designer-dolmu") << "designer-dolmu" << "http://api.test:8080/vomix/?r=appVomix2Designer/index";
    QTest::newRow("friend-dolmu") << "friend-dolmu" << "http://api.test:8080/vomix/?r=appVomix2Friend/index";
    QTest::newRow("back-dolmu") << "back-dolmu" << "http://api.test:8080/vomix/?r=backData/index";
    QTest::newRow("transmitter-dolmu") << "transmitter-dolmu"
                                       << "http://api.test:8080/vomix/?r=appStoreTransmitter/index";
    QTest::newRow("store-dolmu") << "store-dolmu" << "http://api.test:8080/vomix/?r=appVomix2Store/index";
    QTest::newRow("main-dolmu") << "main-dolmu" << "http://api.test:8080/vomix/index.php";
    QTest::newRow("order-dolmu") << "order-dolmu" << "http://api.test:8080/vomix/?r=appVomix2Order/index";
    QTest::newRow("album-dolmu") << "album-dolmu" << "http://api.test:8080/vomix/?r=appVomix2Album/index";
    QTest::newRow("shape") << "shape" << "http://api.test:8080/vomix/?r=appVomix2Shape/index";
    QTest::newRow("data-dolmu") << "data-dolmu" << "http://api.test:8080/vomix/?r=appVomix2Data/index";
    QTest::newRow("space-245") << "space-245" << "http://10.1.2.3/vomix/index.php?r=vomixSpace/";
    QTest::newRow("space-dolmu") << "space-dolmu" << "http://api.test:8080/vomix/index.php?r=vomixSpace/";
    QTest::newRow("nareth-admin") << "nareth-admin" << "http://portal.test/admin/index.php?m=Vomix";
    QTest::newRow("VX_Common_login") << "VX_Common_login" << "http://api.test:8080/VX_Common/login/";
    QTest::newRow("albumNameID") << "albumNameID" << "http://api.test:8080/VX_Common/apps/";
}

void TestStartup::endpoints()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    // The stale address goes in first, so the comparison passes only if registerEndpoints()
    // overwrites the address of an instance that already exists.
    Fendal::VNetwork::getInstance(name)->setServerUrl("http://stale.test/");
    Startup::registerEndpoints();
    QCOMPARE(Fendal::VNetwork::getInstance(name)->getServerUrl(), url);
}

// Comparing the whole list fixes both order and number of the endpoints. Adding one means
// extending this list, and a row in endpoints_data() to check its address.
void TestStartup::endpointOrder()
{
    QStringList names;
    for (const Startup::Endpoint &endpoint : Startup::endpoints())
        names << endpoint.name;
    QCOMPARE(names, (QStringList{ "app-dolmu", "designer-dolmu", "friend-dolmu", "back-dolmu",
                                  "transmitter-dolmu", "store-dolmu", "main-dolmu", "order-dolmu",
                                  "album-dolmu", "shape", "data-dolmu", "space-245", "space-dolmu",
                                  "nareth-admin", "VX_Common_login", "albumNameID" }));
}

void TestStartup::sessionCleared()
{
    Fendal::VSetting().setValue("session_id", "old-session");
    // getInstance() is called ahead of each reading of sessionId(). By then the id must agree with
    // the stored setting: "old-session" here, empty after the clearing.
    Fendal::VNetwork::getInstance("app-dolmu");
    QCOMPARE(Fendal::VNetwork::sessionId(), QString("old-session"));

    Startup::clearSession();
    const QVariant stored = Fendal::VSetting().value("session_id");
    QVERIFY(stored.isValid()); // the key stays, empty
    QCOMPARE(stored.toString(), QString());
    Fendal::VNetwork::getInstance("app-dolmu");
    QCOMPARE(Fendal::VNetwork::sessionId(), QString());
}

// A write replaces the settings file by a new one, synced: a start with no
// session to clear makes none.
void TestStartup::nothingToClearLeavesTheSettingsFile()
{
    Fendal::VSetting().setValue("session_id", QString());
    // This QSettings object serves only to learn the path of the settings file, which stat()
    // needs.
    const QByteArray file =
            QSettings(QSettings::NativeFormat, QSettings::UserScope, "zelkor", "vomix").fileName().toLocal8Bit();
    struct stat before {};
    QCOMPARE(::stat(file.constData(), &before), 0);

    Startup::clearSession();
    struct stat after {};
    QCOMPARE(::stat(file.constData(), &after), 0);
    // Equal inode numbers show that the file was not swapped for a new one. Comparing the content
    // would not tell, since a rewrite with the same values looks alike.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(Fendal::VSetting().value("session_id").toString(), QString());
}

// A line starting with "--" opens a section and "vomix:1;" is an entry in it. The two rejected
// texts each break one rule: the first has no section, the second no value.
void TestStartup::editionConfig_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("loads");
    QTest::newRow("standard edition") << true << QByteArray("--version switch\nvomix:1;\n") << true;
    QTest::newRow("missing file") << false << QByteArray() << false;
    QTest::newRow("entry outside any section") << true << QByteArray("vomix:1;\n") << false;
    QTest::newRow("entry without value") << true << QByteArray("--version switch\nvomix\n") << false;
}

void TestStartup::editionConfig()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, text);
    QFETCH(bool, loads);
    if (present)
        writeConfig(text);
    else
        QFile::remove(configPath());

    DialogAnswerer answerer;
    // An answer is lined up only where a dialog must come. Later pending() has to be 0, which
    // proves that the answer was used up, while the good row demands that no dialog was seen.
    if (!loads)
        answerer.acceptNext();
    QCOMPARE(Startup::loadEditionConfig(), loads);
    if (loads) {
        QVERIFY(answerer.seen().isEmpty());
    } else {
        QCOMPARE(answerer.pending(), 0);
        const DialogAnswerer::Seen seen = answerer.lastSeen();
        QCOMPARE(seen.className, QString("WarnDlg"));
        // The title strip shows its text coloured, as rich text.
        QStringList plain;
        // Everything from a "<" to the next ">" is cut out, so "<b>错误</b>" becomes "错误". The
        // comparison below covers the full list, so the dialog may show these two texts in this
        // order and nothing else.
        for (const QString &text : seen.texts)
            plain << QString(text).remove(QRegularExpression("<[^>]*>")).trimmed();
        QCOMPARE(plain, (QStringList{ QString::fromUtf8("错误"), QString::fromUtf8("初始化配置文件错误") }));
    }
}

// Four folders derived from the program's path go in front of the earlier ones, which keep their
// order. "/opt/vomix/Vomix" gives the folder "/opt/vomix", "bin/Vomix" stays relative as "bin",
// and a bare "Vomix" gives ".".
void TestStartup::pluginPaths_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("absolute") << "/opt/vomix/Vomix" << QStringList{ "/usr/lib/qt5/plugins" }
                              << QStringList{ "/opt/vomix/plugins/platforms", "/opt/vomix",
                                              "/opt/vomix/plugins/imageformats", "/opt/vomix/plugins",
                                              "/usr/lib/qt5/plugins" };
    QTest::newRow("relative, nothing set before")
            << "bin/Vomix" << QStringList()
            << QStringList{ "bin/plugins/platforms", "bin", "bin/plugins/imageformats", "bin/plugins" };
    QTest::newRow("bare name") << "Vomix" << QStringList{ "/a", "/b" }
                               << QStringList{ "./plugins/platforms", ".", "./plugins/imageformats",
                                               "./plugins", "/a", "/b" };
}

void TestStartup::pluginPaths()
{
    QFETCH(QString, program);
    QFETCH(QStringList, before);
    QFETCH(QStringList, expected);
    QCOMPARE(Startup::pluginPaths(program, before), expected);
}

void TestStartup::pluginPathsPutInPlace()
{
    // The library paths belong to the whole process. They are kept here and put back at the end,
    // so that later tests look for Qt plugins in the usual places.
    const QStringList before = QCoreApplication::libraryPaths();
    // The folder is not created, yet its paths must show up in the list.
    // QCoreApplication::addLibraryPath() leaves out folders that do not exist, so the list has to
    // be set in one piece.
    const QByteArray program = QFile::encodeName(QDir::tempPath() + "/vomix-start/Vomix");
    Startup::setPluginPaths(program.constData());
    const QString dir = QDir::tempPath() + "/vomix-start";
    QCOMPARE(QCoreApplication::libraryPaths(),
             QStringList({ dir + "/plugins/platforms", dir, dir + "/plugins/imageformats",
                           dir + "/plugins" }) + before);
    QCoreApplication::setLibraryPaths(before);
}

void TestStartup::threadPoolAndFont()
{
    // Starting from 3 makes sure that the 100 comes from the call and not from the default, which
    // depends on the number of processor cores.
    QThreadPool::globalInstance()->setMaxThreadCount(3);
    Startup::limitThreadPool();
    QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 100);

    // QFont::family() returns the name that was asked for, not the font found for it, so this
    // holds on a machine without that font. The next test looks at the font really used.
    const QFont font = Startup::applicationFont();
    QCOMPARE(font.pointSize(), 12);
    QCOMPARE(font.family(), QString::fromUtf8("微软雅黑"));
}

void TestStartup::windowsFontsStandForTheInstalledCjkFont()
{
    Startup::substituteFonts();
    // The second call must not add the substitute again: the filtered list still has to hold
    // exactly one entry. QFontInfo then reports the font that was matched, which shows that the
    // substitution takes effect.
    Startup::substituteFonts();
    QCOMPARE(QFont::substitutes(QString::fromUtf8("微软雅黑")).filter(QStringLiteral("Noto Sans CJK SC"), Qt::CaseInsensitive).size(), 1);
    // the font the install script brings is the one taken
    for (const char *name : { "微软雅黑", "Microsoft YaHei", "黑体" })
        QCOMPARE(QFontInfo(QFont(QString::fromUtf8(name), 12)).family(), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(QFontInfo(QFont(QString::fromUtf8("宋体"), 12)).family(), QStringLiteral("Noto Serif CJK SC"));
    // an installed font is not replaced
    QCOMPARE(QFontInfo(QFont(QStringLiteral("DejaVu Sans"), 12)).family(), QStringLiteral("DejaVu Sans"));
    // and the Chinese of the sign-in window is drawn with it
    const QFontMetrics metrics(Startup::applicationFont());
    QVERIFY(metrics.inFont(QChar(0x767b))); // 登
}

void TestStartup::signInWindowIsPlainRaster_data()
{
    QTest::addColumn<bool>("forcedBefore");
    QTest::newRow("windows may hold OpenGL") << false;
    QTest::newRow("raster forced for all") << true;
}

void TestStartup::signInWindowIsPlainRaster()
{
    QFETCH(bool, forcedBefore);
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, forcedBefore);
    // Puts the process-wide attribute back to false on every way out, a failed check included, so
    // the second row and later tests do not inherit a forced raster setting.
    const auto restore = qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false); });
    // what any other window gets on this platform
    QWidget before;
    // A widget has no window handle until its native window is made, which show() does. The
    // surface type is settled at that moment, so each widget here is shown before it is asked.
    before.show();
    const QSurface::SurfaceType usual = before.windowHandle()->surfaceType();

    QWidget signIn;
    Startup::showSignInWindow(&signIn);
    QVERIFY(signIn.isVisible());
    QCOMPARE(signIn.windowHandle()->surfaceType(), QSurface::RasterSurface);
    // shown again after a hide it stays what it was made
    signIn.hide();
    signIn.show();
    QCOMPARE(signIn.windowHandle()->surfaceType(), QSurface::RasterSurface);

    // windows made afterwards are made as before it
    QCOMPARE(QCoreApplication::testAttribute(Qt::AA_ForceRasterWidgets), forcedBefore);
    // Testing the attribute alone says little about its effect, so a new window is made too; it
    // must get the same surface type as the one made before the sign-in window.
    QWidget after;
    after.show();
    QCOMPARE(after.windowHandle()->surfaceType(), usual);
}

void TestStartup::editionTranslationOnlyForItsEdition()
{
    // EditionConfig is one shared object that loadEditionConfig() may have filled in an earlier
    // test, so the flag is set explicitly. With it off, the loader must return false and leave the
    // translator empty.
    EditionConfig::instance()->setFlag(EditionConfig::Haldrin, false);
    QTranslator translator;
    QVERIFY(!Startup::loadEditionTranslation(translator));
    QVERIFY(translator.isEmpty());
}

void TestStartup::qtsOwnButtonsSpeakChinese()
{
    // the message boxes the program leaves to Qt showed "OK" and "Cancel"
    // in a Chinese program when Qt's own catalogue was missing
    QTranslator translator;
    QVERIFY(Startup::loadQtTranslation(translator));
    // The translator has to be installed before the box is built, because the standard buttons
    // take their texts when they are created.
    QCoreApplication::installTranslator(&translator);
    // Declared after the translator and so run before its destruction, the guard also takes it out
    // when a check fails, and later tests see untranslated Qt texts again.
    const auto removed = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });
    QMessageBox box(QMessageBox::Warning, QStringLiteral("错误"), QStringLiteral("描述保存失败"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

void TestStartup::previousCrashReportedOnce()
{
    // The mail has nowhere to go; the dialog is what is checked here.
    Fendal::VSetting().setValue(CrashMailSettings::HostKey, "127.0.0.1");
    Fendal::VSetting().setValue(CrashMailSettings::PortKey,
                                QString::number(VomixTest::FakeMakerService::closedPort()));
    const QString folder = Fendal::VPaths::dataDir();

    DialogAnswerer nothing;
    // The same step is called three times: with no crash behind it, after a crash, and once more
    // after the report. Only the middle call may open a dialog.
    Startup::reportPreviousCrash();
    QVERIFY(nothing.seen().isEmpty());

    QProcess child;
    // The crash happens in a child, since it ends the process. The child inherits this environment
    // and leaves its report in the data folder that the test then examines.
    child.start(INSTANCE_PROBE, { "crash", "segv" });
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(CrashFilter::reportPending(folder));

    DialogAnswerer answerer;
    answerer.clickNext("btnExit");
    Startup::reportPreviousCrash();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("VomixCrashRPT"));
    // The pending mark is gone while the dump file stays, so the existence of a dump must not be
    // taken as a sign that a report is still due.
    QVERIFY(!CrashFilter::reportPending(folder));
    QVERIFY(QFile::exists(CrashFilter::dumpPath(folder)));

    DialogAnswerer again;
    Startup::reportPreviousCrash();
    QVERIFY(again.seen().isEmpty());
}

void TestStartup::secondProgramHandsOver()
{
#ifndef VOMIX_PROGRAM
    QSKIP("the program is not built");
#else
    QProcess first;
    first.setProcessEnvironment(childEnvironment());
    first.start(INSTANCE_PROBE, { "first", "main" });
    QByteArray firstOut;
    // The helper must be listening before the program starts, or the program could become the
    // first instance itself and would not exit.
    QCOMPARE(waitForLine(first, firstOut, "listening"), QString("1"));
    QCOMPARE(waitForLine(first, firstOut, "before"), QString("other minimized:1"));

    QProcess program;
    program.setProcessEnvironment(childEnvironment());
    program.start(VOMIX_PROGRAM, QStringList());
    // The program has to end by itself with code 0. What the helper prints meanwhile is not lost:
    // the calls below collect it.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QCOMPARE(QByteArray::fromBase64(waitForLine(first, firstOut, "message").toLatin1()), QByteArray("vomix"));
    QCOMPARE(waitForLine(first, firstOut, "minimized"), QString("0"));
    QCOMPARE(waitForLine(first, firstOut, "active"), QString("probe"));
    // Closing its input ends the first instance cleanly.
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(10000));
    // Confirms that the name is free again, so the next test can start its own first instance.
    QVERIFY(!instanceListening());
#endif
}

void TestStartup::runningProgramTakesMessages()
{
#ifndef VOMIX_PROGRAM
    QSKIP("the program is not built");
#else
    // Nothing answers the sign-in window's requests.
    const QString closed = "127.0.0.1:" + QString::number(VomixTest::FakeMakerService::closedPort());
    // The program reads this setting when it starts, so it must be stored before the start.
    Fendal::VSetting().setValue(Deployment::ApiHostKey, closed);
    QProcess program;
    program.setProcessEnvironment(childEnvironment());
    program.start(VOMIX_PROGRAM, QStringList());
    QVERIFY(program.waitForStarted());
    // The program prints no line to wait for, so its socket is tried again and again until it
    // accepts a connection or 30 seconds have passed.
    QTRY_VERIFY_WITH_TIMEOUT(instanceListening(), 30000);

    QProcess sender;
    sender.setProcessEnvironment(childEnvironment());
    sender.start(INSTANCE_PROBE, { "send", QString::fromLatin1(QByteArray("vomix").toBase64()), "5000" });
    QVERIFY(sender.waitForFinished(15000));
    QByteArray out;
    // Only "sent:" is cut off by the helper function, so the value goes on with a further pair:
    // the message was delivered and another instance was found running.
    QVERIFY2(waitForLine(sender, out, "sent").startsWith("1 running:1"), out.constData());
    // Taking a message must not end the program. It would go on running, so the test stops it.
    QCOMPARE(program.state(), QProcess::Running);
    stopProgram(program);
#endif
}

void TestStartup::commandLineSignsIn()
{
#ifndef VOMIX_PROGRAM
    QSKIP("the program is not built");
#else
    VomixTest::FakeMakerService service;
    Fendal::VSetting().setValue(Deployment::ApiHostKey, service.baseUrl().mid(7));
    Fendal::VSetting().setValue(Deployment::NetworkCheckHostKey, "127.0.0.1");
    QProcess program;
    program.setProcessEnvironment(childEnvironment());
    program.start(VOMIX_PROGRAM, { "someone", "pw1" });
    QVERIFY(program.waitForStarted());
    // Sign-in goes out without a click; the window's other requests (the
    // notice) may come before it.
    auto signIn = [&service] {
        // Gives the first sign-in request, or an empty one while none has come. The empty path is
        // what the wait below tests for, and that wait keeps the event loop running.
        for (const VomixTest::FakeMakerService::Request &request : service.requests()) {
            if (request.path.startsWith("/VX_Common/login/"))
                return request;
        }
        return VomixTest::FakeMakerService::Request();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!signIn().path.isEmpty(), 30000);
    // The two command line arguments become parts of the path, name first and password second. The
    // check stops after them and leaves open what follows.
    QVERIFY2(signIn().path.startsWith("/VX_Common/login/login/someone/pw1/"), qPrintable(signIn().path));
    stopProgram(program);
#endif
}

void TestStartup::mainWindowLibraryComesWithTheSignIn()
{
#ifndef VOMIX_PROGRAM
    QSKIP("the program is not built");
#else
    // The program links no screen behind the sign-in: the main window's
    // library, and the screens it links, come once an account has signed in.
    VomixTest::FakeMakerService service;
    // The answer must be in place before the program starts, as the arguments make it sign in
    // without a click. Unlike in the test above, the sign-in has to succeed here, for only then is
    // the main window's library loaded.
    service.onPath("/VX_Common/login/", VomixTest::FakeMakerService::json(VomixTest::signInAnswer(service)));
    Fendal::VSetting().setValue(Deployment::ApiHostKey, service.baseUrl().mid(7));
    Fendal::VSetting().setValue(Deployment::NetworkCheckHostKey, "127.0.0.1");
    QProcess program;
    program.setProcessEnvironment(childEnvironment());
    program.start(VOMIX_PROGRAM, { "13800000000", "pw1" });
    QVERIFY(program.waitForStarted());
    // A library is mapped some time after the answer went out, so the process is looked at
    // repeatedly. The 30 seconds cover program start, sign-in and loading together.
    QTRY_VERIFY_WITH_TIMEOUT(maps(program, "libvomix_home.so"), 30000);
    // the loader maps the library before the ones it needs: they follow at once
    QTRY_VERIFY_WITH_TIMEOUT(maps(program, "libvomix_orders.so"), 10000);
    stopProgram(program);
#endif
}

VOMIX_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
