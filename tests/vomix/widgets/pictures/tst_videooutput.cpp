/*
 * Checks which kind of output VideoOutput::create returns and what attach then hands to the
 * player. The factory and the plugin folder are static settings that outlive a test. The tests
 * that change one therefore call its setter again right after create and before the checks,
 * because a failed check leaves the test at once.
 */
#include "testmain.h"

#include "fakemediaplayer.h"
#include "pluginlibrary.h"
#include "videooutput.h"

#include <QTemporaryDir>

// Where a player shows its picture: a test's factory, the plugin's video
// widget, or a black area when the plugin is missing.
class TestVideoOutput : public QObject
{
    Q_OBJECT

private slots:
    void factoryMakesTheOutput();
    void withoutThePluginABlackArea();
    void thePluginsVideoWidget();
};

void TestVideoOutput::factoryMakesTheOutput()
{
    QWidget owner;
    QWidget *askedFor = nullptr;
    VideoOutput::setFactory([&askedFor](QWidget *parent) {
        askedFor = parent;
        return new VideoOutput(parent);
    });
    VideoOutput *output = VideoOutput::create(&owner);
    // The factory writes to a local variable by reference, so it must be dropped before this test
    // returns.
    VideoOutput::setFactory(VideoOutput::Factory());
    QCOMPARE(askedFor, &owner);
    QCOMPARE(output->parentWidget(), &owner);
}

void TestVideoOutput::withoutThePluginABlackArea()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    PluginLibrary::setFolder(empty.path());
    QWidget owner;
    VideoOutput *output = VideoOutput::create(&owner);
    PluginLibrary::setFolder(QString());
    // className names the object's real class, so a derived output from the plugin would fail
    // here.
    QCOMPARE(output->metaObject()->className(), "VideoOutput");
    QVERIFY(!output->sink());
    VomixTest::FakeMediaPlayer player;
    QObject stale;
    // Starting from a non-null output proves that attach clears it, rather than that it was never
    // set.
    player.setVideoOutput(&stale);
    output->attach(&player);
    QVERIFY(!player.videoOutput);
    output->resize(40, 30);
    QCOMPARE(output->grab().toImage().pixelColor(20, 15), QColor(Qt::black));
}

void TestVideoOutput::thePluginsVideoWidget()
{
    QWidget owner;
    VideoOutput *output = VideoOutput::create(&owner);
    QObject *sink = output->sink();
    QVERIFY2(sink, "the plugin's output draws into a video widget");
    QCOMPARE(sink->metaObject()->className(), "QVideoWidget");
    // As a child of the output, the video widget is deleted along with it.
    QCOMPARE(sink->parent(), output);
    VomixTest::FakeMediaPlayer player;
    output->attach(&player);
    QCOMPARE(player.videoOutput.data(), sink);
}

VOMIX_TEST_MAIN(TestVideoOutput)
#include "tst_videooutput.moc"
