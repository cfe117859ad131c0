#include "deployment.h"
#include "fakemakerservice.h"
#include "mappedlibraries.h"
#include "mediamusicplayer.h"
#include "outlinedetector.h"
#include "pageprinter.h"
#include "script.h"
#include "singleapplication.h"
#include "testmain.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QProcess>
#include <QSet>

// OpenCV, Qt Multimedia, QtScript and printing are loaded from plugins with
// their first use, and nothing links Qt WebEngine: the sign-in window maps
// none of them, in the program itself and in a process linked as it is. Nor
// does it map the main window's library or the screens behind it.
class TestHeavyLibraries : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signInWindowMapsNone_data();
    void signInWindowMapsNone();
    void mappedWithFirstUse_data();
    void mappedWithFirstUse();

private:
    QSet<QString> m_programMapped;
};

namespace {

using VomixTest::mappedLibraries;

QStringList withPrefix(const QSet<QString> &libraries, const QString &prefix)
{
    QStringList found;
    for (const QString &library : libraries) {
        if (library.startsWith(prefix))
            found << library;
    }
    return found;
}

void addFamilies()
{
    QTest::addColumn<QString>("prefix");
    QTest::newRow("opencv") << "libopencv";
    QTest::newRow("multimedia") << "libQt5Multimedia";
    QTest::newRow("script") << "libQt5Script";
    QTest::newRow("print") << "libQt5PrintSupport";
    QTest::newRow("webengine") << "libQt5WebEngine";
}

} // namespace

void TestHeavyLibraries::initTestCase()
{
#ifdef VOMIX_PROGRAM
    // The program, started as a user starts it, with the sign-in window's
    // requests going to a service of the test: once the first arrives, the
    // window is made.
    VomixTest::FakeMakerService service;
    Fendal::VSetting settings;
    const QString host = service.baseUrl().mid(7);
    settings.setValue(Deployment::ApiHostKey, host);
    settings.setValue(Deployment::SecondServerKey, host);
    settings.setValue(Deployment::PortalHostKey, host);
    settings.setValue(Deployment::NetworkCheckHostKey, "127.0.0.1");
    QFile config(Fendal::VPaths::dataDir() + QStringLiteral("/config.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("--version switch\nvomix:1;\n");
    config.close();

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(VOMIX_PROGRAM, QStringList());
    QVERIFY(program.waitForStarted());
    const bool asked = service.waitForRequests(1, 30000);
    m_programMapped = mappedLibraries(QString::number(program.processId()));
    program.kill();
    program.waitForFinished();
    QLocalServer::removeServer(SingleApplication::serverName());
    QFile::remove(QDir::temp().filePath(SingleApplication::serverName() + ".lock"));
    QVERIFY2(asked, "the sign-in window sent no request");
    QVERIFY(withPrefix(m_programMapped, "libvomix_core").size() == 1);
#endif
}

void TestHeavyLibraries::signInWindowMapsNone_data()
{
    addFamilies();
    // the main window's library and the screens behind it come with the
    // first account signed in
    QTest::newRow("main window") << "libvomix_home";
    QTest::newRow("orders") << "libvomix_orders";
    QTest::newRow("scene") << "libvomix_scene";
    QTest::newRow("library") << "libvomix_library";
    QTest::newRow("company") << "libvomix_company";
}

void TestHeavyLibraries::signInWindowMapsNone()
{
#ifndef VOMIX_PROGRAM
    QSKIP("the program is not built");
#else
    QFETCH(QString, prefix);
    const QStringList found = withPrefix(m_programMapped, prefix);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char(' '))));
#endif
}

void TestHeavyLibraries::mappedWithFirstUse_data()
{
    addFamilies();
}

void TestHeavyLibraries::mappedWithFirstUse()
{
    QFETCH(QString, prefix);
    QVERIFY2(withPrefix(mappedLibraries(), prefix).isEmpty(), qPrintable(prefix));

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == QLatin1String("opencv")) {
        QImage picture(40, 40, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QVERIFY(detectProductOutlines(picture).isEmpty());
    } else if (tag == QLatin1String("multimedia")) {
        MediaMusicPlayer player;
        QVERIFY(withPrefix(mappedLibraries(), prefix).isEmpty()); // a player alone loads nothing
        player.setMedia(QUrl::fromLocalFile(Fendal::VPaths::dataDir() + QStringLiteral("/none.mp3")));
    } else if (tag == QLatin1String("script")) {
        Script script;
        QVERIFY(withPrefix(mappedLibraries(), prefix).isEmpty()); // nor an evaluator
        QCOMPARE(script.calculateFormula(QStringLiteral("pf(3)+1")), QStringLiteral("10"));
    } else if (tag == QLatin1String("print")) {
        QVERIFY(PagePrinter::instance());
    } else {
        // nothing uses it yet; the rows before loaded the other plugins,
        // and none of them brought it
        return;
    }
    QVERIFY2(!withPrefix(mappedLibraries(), prefix).isEmpty(), qPrintable(prefix));
}

VOMIX_TEST_MAIN(TestHeavyLibraries)
#include "tst_heavylibraries.moc"
