/*
 * Runs the plugin loader and its users through two phases in one process: first with the plugin
 * folder set to an empty directory, then with it back at the program's own folder. Slots run in
 * declaration order, and that order matters: the three tests without a plugin need the folder from
 * initTestCase, foundAgainInTheProgramFolder moves it back, and the later tests build their own
 * PluginLibrary objects expecting the program's folder. The folder is static state, so a test that
 * changes it for itself has to put it back.
 */
#include "mediaengine.h"
#include "mediamusicplayer.h"
#include "outlinedetector.h"
#include "outlineengine.h"
#include "outlinegeometry.h"
#include "pluginlibrary.h"
#include "testmain.h"
#include "vpaths.h"
#include "vxvideoextractor.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QVideoFrame>

#include <thread>
#include <vector>

// The loader of the plugins beside the program, and what the outline
// reader, the music and the video frames do when their plugin is missing
// and once it is found.
class TestPluginLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void outlinesWithoutThePlugin();
    void musicWithoutThePlugin();
    void videoFramesWithoutThePlugin();
    void foundAgainInTheProgramFolder();

    void missingPluginNamesItsFileOnce();
    void unusableFile();
    void pluginWithoutTheInterface();
    void loadedOnceFromManyThreads();

private:
    // A member rather than a local, since the directory is deleted with its QTemporaryDir and has
    // to outlast the tests that look into it.
    QTemporaryDir m_empty;
};

namespace {

// Covers x 200 to 379 and y 100 to 379, which leaves plain background on all four sides of the 640
// by 480 picture.
const QRect kDoor(200, 100, 180, 280);

QImage doorPhoto()
{
    QImage image(640, 480, QImage::Format_ARGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    painter.fillRect(kDoor, QColor(60, 40, 30));
    return image;
}

// Global because a Qt message handler is a plain function and cannot capture anything.
QStringList g_warnings;

// Passes nothing on: while it is installed, messages of other types vanish, so it is kept only
// around the calls being watched.
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings << message;
}

} // namespace

void TestPluginLibrary::initTestCase()
{
    // A failure here skips the whole run; without a real, empty folder the next three tests would
    // prove nothing.
    QVERIFY(m_empty.isValid());
    // the plugins of this process are looked for where there are none
    PluginLibrary::setFolder(m_empty.path());
}

void TestPluginLibrary::cleanupTestCase()
{
    PluginLibrary::setFolder(QString());
}

void TestPluginLibrary::outlinesWithoutThePlugin()
{
    QString error;
    QVERIFY(!OutlineEngine::instance(&error));
    QCOMPARE(error, QStringLiteral("cannot load %1/libvomix_opencv.so: the file is missing").arg(m_empty.path()));

    // nothing proposed, and the last run's corners stay
    lastCornerCandidates = { QPointF(1, 2) };
    // The point (1, 2) set above is a marker: it tells a list left alone from one that was cleared
    // and filled with nothing.
    QVERIFY(detectProductOutlines(doorPhoto()).isEmpty());
    QCOMPARE(lastCornerCandidates, QList<QPointF>{ QPointF(1, 2) });

    // the picture passes uncut, as ARGB32
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QImage masked =
        maskImageByOutline(picture, { QPointF(10, 10), QPointF(30, 10), QPointF(30, 30), QPointF(10, 30) }, true);
    QCOMPARE(masked.format(), QImage::Format_ARGB32);
    // Whole images are compared, so the area inside the square counts too; with the plugin present
    // that area turns transparent.
    QCOMPARE(masked, picture.convertToFormat(QImage::Format_ARGB32));
}

void TestPluginLibrary::musicWithoutThePlugin()
{
    QVERIFY(!MediaEngine::instance());
    MediaMusicPlayer player;
    // Counted from before the first call, so a state that changes and falls back at once is
    // noticed, which the checks of state() would miss.
    int stateChanges = 0;
    connect(&player, &MusicPlayer::stateChanged, this, [&stateChanges] { ++stateChanges; });
    const QUrl track = QUrl::fromLocalFile(Fendal::VPaths::dataDir() + QStringLiteral("/track.mp3"));
    player.setMedia(track);
    QCOMPARE(player.media(), track);
    player.setVolume(35);
    QCOMPARE(player.volume(), 35);
    // Volumes above the range are clamped, not refused: 140 becomes 100.
    player.setVolume(140);
    QCOMPARE(player.volume(), 100);
    // Media and volume are kept without an engine and are no error; play() is the call that first
    // reports one.
    QVERIFY(!player.hasError());

    player.play();
    QCOMPARE(player.state(), MusicPlayer::StoppedState);
    QVERIFY(player.hasError());
    player.pause();
    player.setPosition(1000);
    player.stop();
    QCOMPARE(player.state(), MusicPlayer::StoppedState);
    QCOMPARE(stateChanges, 0);
}

void TestPluginLibrary::videoFramesWithoutThePlugin()
{
    const QString path = Fendal::VPaths::dataDir() + QStringLiteral("/frame.jpg");
    VXVideoExtractor extractor(path);
    QSignalSpy extracted(&extractor, &VXVideoExtractor::ImageExtracted);
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    extractor.SaveImage(QVideoFrame(picture));
    QCOMPARE(extracted.count(), 0);
    QVERIFY(!QFile::exists(path));
}

void TestPluginLibrary::foundAgainInTheProgramFolder()
{
    // The failed lookups of the earlier tests must not stick: once the folder changes, the same
    // process has to find the plugins.
    PluginLibrary::setFolder(QString());
    QCOMPARE(PluginLibrary::folder(), QCoreApplication::applicationDirPath());

    QVERIFY(OutlineEngine::instance());
    lastCornerCandidates.clear();
    const QList<QList<QPointF>> outlines = detectProductOutlines(doorPhoto());
    QCOMPARE(outlines.size(), 1);
    const QPointF corner = outlines.first().first();
    // Allows three pixels of error, so x may lie from 197 to 203 and y from 97 to 103. It also
    // fixes the order of corners, since the first one must be the top left.
    QVERIFY(qAbs(corner.x() - kDoor.left()) <= 3 && qAbs(corner.y() - kDoor.top()) <= 3);
    QVERIFY(!lastCornerCandidates.isEmpty());

    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const QImage masked =
        maskImageByOutline(picture, { QPointF(10, 10), QPointF(30, 10), QPointF(30, 30), QPointF(10, 30) }, true);
    // The point (20, 20) lies inside the square from 10 to 30 and becomes transparent white; (5,
    // 5) lies outside and stays opaque black.
    QCOMPARE(masked.pixel(20, 20), qRgba(255, 255, 255, 0));
    QCOMPARE(masked.pixel(5, 5), qRgba(0, 0, 0, 255));

    // the player made while the plugin was missing takes it up too
    MediaMusicPlayer player;
    player.setVolume(35);
    const QUrl track = QUrl::fromLocalFile(Fendal::VPaths::dataDir() + QStringLiteral("/track.mp3"));
    player.setMedia(track);
    QVERIFY(MediaEngine::instance());
    QCOMPARE(player.media(), track);
    QCOMPARE(player.volume(), 35);
    QVERIFY(!player.hasError());

    const QString path = Fendal::VPaths::dataDir() + QStringLiteral("/frame.jpg");
    VXVideoExtractor extractor(path);
    QSignalSpy extracted(&extractor, &VXVideoExtractor::ImageExtracted);
    QImage frame(16, 8, QImage::Format_RGB32);
    frame.fill(Qt::red);
    extractor.SaveImage(QVideoFrame(frame));
    // Read with no event loop in between, so the signal has to be emitted within SaveImage itself.
    QCOMPARE(extracted.count(), 1);
    // Only the size is compared, as JPEG does not keep exact colours.
    QCOMPARE(QImage(path).size(), QSize(16, 8));
}

void TestPluginLibrary::missingPluginNamesItsFileOnce()
{
    PluginLibrary library(QStringLiteral("nothing"));
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/libvomix_nothing.so");
    QCOMPARE(library.fileName(), file);
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    QString first;
    QString second;
    QObject *root = library.object(&first);
    QObject *again = library.object(&second);
    // Restored before the first check, because a failing QVERIFY returns at once and would leave
    // keepWarning installed for the tests that follow.
    qInstallMessageHandler(previous);
    QVERIFY(!root);
    QVERIFY(!again);
    QVERIFY(!library.isLoaded());
    QCOMPARE(first, QStringLiteral("cannot load %1: the file is missing").arg(file));
    QCOMPARE(second, first);
    // Both calls hand the reason to their caller, but only one of them may write it to the log.
    QCOMPARE(g_warnings, QStringList{ first });
}

void TestPluginLibrary::unusableFile()
{
    QTemporaryDir folder;
    QFile junk(folder.filePath(QStringLiteral("libvomix_junk.so")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();
    PluginLibrary::setFolder(folder.path());
    PluginLibrary library(QStringLiteral("junk"));
    QString error;
    QVERIFY(!library.object(&error));
    // Reset ahead of the checks, which may leave the function early while the folder is still the
    // temporary one.
    PluginLibrary::setFolder(QString());
    // Only the start is fixed; the rest is the reason for the failed load, which must differ from
    // that of a missing file.
    QVERIFY2(error.startsWith(QStringLiteral("cannot load %1: ").arg(junk.fileName())), qPrintable(error));
    QVERIFY2(!error.endsWith(QStringLiteral("the file is missing")), qPrintable(error));
}

void TestPluginLibrary::pluginWithoutTheInterface()
{
    PluginLibrary library(QStringLiteral("opencv"));
    QString error;
    QVERIFY(!library.instance<MediaEngine>(&error));
    QCOMPARE(error, QStringLiteral("cannot use %1: it does not offer vomix.MediaEngine/1.0").arg(library.fileName()));
    // Asking for the wrong interface must not spoil the library: the same object still gives the
    // one it does offer.
    QVERIFY(library.instance<OutlineEngine>());
}

void TestPluginLibrary::loadedOnceFromManyThreads()
{
    PluginLibrary library(QStringLiteral("multimedia"));
    // Sized before the threads start and not resized after, so each thread writes its own element
    // without a lock.
    std::vector<QObject *> roots(4, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < roots.size(); ++i)
        threads.emplace_back([&library, &roots, i] { roots[i] = library.object(); });
    // All threads are joined before roots is read; the checks below would otherwise race with the
    // writes.
    for (std::thread &thread : threads)
        thread.join();
    QVERIFY(roots.front());
    for (QObject *root : roots)
        QCOMPARE(root, roots.front());
    QVERIFY(library.isLoaded());
    QCOMPARE(library.object(), roots.front());
}

VOMIX_TEST_MAIN(TestPluginLibrary)
#include "tst_pluginlibrary.moc"
