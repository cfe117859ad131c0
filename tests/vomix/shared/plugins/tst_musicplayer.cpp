/*
 * Tests the players behind two interfaces: MusicPlayer with its replaceable factory and Qt
 * Multimedia adapter, and MediaPlayer, driven through a fake. The adapter is only asked to keep
 * what it is given, and nothing is played through it. The fake lets a test set the length and
 * finish a track by a call, so state changes, volume mapping and repeat counting are checked
 * without real media or waiting. The factory is shared by the whole process, so the test that
 * installs one also takes it out again.
 */
#include "testmain.h"

#include "mediamusicplayer.h"
#include "musicplayer.h"
#include "fakemediaplayer.h"
#include "testenvironment.h"

#include <QFile>
#include <QSignalSpy>

// The seam of the background music: the program's player is Qt
// Multimedia's unless a factory is installed, and the adapter hands on
// what it is given.
class TestMusicPlayer : public QObject
{
    Q_OBJECT

private slots:
    void factoryChoosesThePlayer();
    void mediaPlayerKeepsMediaAndVolume();
    void mediaPlayerKeepsMuteAndOutput();
    void playStateEventsCarryOldAndNew();
    void readyStateFollowsTheLength();
    void decibelsMapOntoTheVolume_data();
    void decibelsMapOntoTheVolume();
    void repeatCountPlaysAgainBeforeTheEnd_data();
    void repeatCountPlaysAgainBeforeTheEnd();
    void repeatsAreCountedPerMedia();
};

namespace {
// A player that does nothing and reports fixed values. It only has to be distinguishable from
// MediaMusicPlayer; the inherited constructors let the factory pass on the parent.
class SilentPlayer : public MusicPlayer
{
public:
    using MusicPlayer::MusicPlayer;
    State state() const override { return StoppedState; }
    bool hasError() const override { return false; }
    QUrl media() const override { return QUrl(); }
    void setMedia(const QUrl &) override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    int volume() const override { return 0; }
    void setVolume(int) override {}
    void setPosition(qint64) override {}
    qint64 position() const override { return 0; }
    qint64 duration() const override { return 0; }
    bool isMuted() const override { return false; }
    void setMuted(bool) override {}
    void fastForward() override {}
    void fastReverse() override {}
    void setVideoOutput(QObject *) override {}
};
} // namespace

void TestMusicPlayer::factoryChoosesThePlayer()
{
    QObject owner;
    MusicPlayer *program = MusicPlayer::create(&owner);
    QVERIFY(qobject_cast<MediaMusicPlayer *>(program));
    QCOMPARE(program->parent(), &owner);

    QObject *askedFor = nullptr;
    // The factory notes the parent it receives, which shows that create() hands on its own
    // argument.
    MusicPlayer::setFactory([&askedFor](QObject *parent) {
        askedFor = parent;
        return new SilentPlayer(parent);
    });
    MusicPlayer *silent = MusicPlayer::create(&owner);
    QVERIFY(!qobject_cast<MediaMusicPlayer *>(silent));
    QCOMPARE(askedFor, &owner);

    // An empty factory brings back the default player. It also has to go before this function
    // returns, because the lambda refers to the local askedFor.
    MusicPlayer::setFactory(MusicPlayer::Factory());
    QVERIFY(qobject_cast<MediaMusicPlayer *>(MusicPlayer::create(&owner)));
}

void TestMusicPlayer::mediaPlayerKeepsMediaAndVolume()
{
    // The name is not ASCII, so the path must survive the way into a file URL and back out of the
    // player. The three bytes written make no playable track, which is enough because play() is
    // never called.
    const QString path = VomixTest::TestEnvironment::dataDir() + "/夜曲.mp3";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ID3");
    file.close();

    MediaMusicPlayer player;
    QCOMPARE(player.state(), MusicPlayer::StoppedState);
    QVERIFY(player.media().isEmpty());
    player.setMedia(QUrl::fromLocalFile(path));
    QCOMPARE(player.media(), QUrl::fromLocalFile(path));
    player.setVolume(35);
    QCOMPARE(player.volume(), 35);
}

void TestMusicPlayer::mediaPlayerKeepsMuteAndOutput()
{
    // before its first track the adapter holds what the plugin's player
    // is to get, and loads nothing
    QObject output;
    // Declared after the output, so the player is gone before the object it was given.
    MediaMusicPlayer player;
    player.setMuted(true);
    player.setVideoOutput(&output);
    QVERIFY(player.isMuted());
    // With no media set, both times must read as zero.
    QCOMPARE(player.position(), 0);
    QCOMPARE(player.duration(), 0);
    player.setMuted(false);
    QVERIFY(!player.isMuted());
}

void TestMusicPlayer::playStateEventsCarryOldAndNew()
{
    VomixTest::FakeMediaPlayer player;
    QSignalSpy states(&player, &MediaPlayer::playStateChanged);
    player.openFile(VomixTest::TestEnvironment::dataDir() + "/片头.mp4");
    player.pause();
    player.play();
    player.stop();
    // Pairs of old and new state, where 0 is stopped, 1 paused and 2 playing. The first pair comes
    // from openFile(), which starts playback by itself; pause, play and stop give the other three.
    // Each old value must equal the new value before it.
    const QList<QPair<int, int>> expected { { 0, 2 }, { 2, 1 }, { 1, 2 }, { 2, 0 } };
    QCOMPARE(states.count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(states.at(i).at(0).toInt(), expected.at(i).first);
        QCOMPARE(states.at(i).at(1).toInt(), expected.at(i).second);
    }
    QCOMPARE(player.playState(), int(MediaPlayer::PlayStopped));
    QCOMPARE(player.media(), QUrl::fromLocalFile(VomixTest::TestEnvironment::dataDir() + "/片头.mp4"));
}

void TestMusicPlayer::readyStateFollowsTheLength()
{
    VomixTest::FakeMediaPlayer player;
    QSignalSpy ready(&player, &MediaPlayer::readyStateChanged);
    // A length of zero counts as still loading, and a positive one as ready. Each of the two calls
    // must give its own signal.
    player.setDuration(0);
    player.setDuration(12000);
    QCOMPARE(ready.count(), 2);
    QCOMPARE(ready.at(0).at(0).toInt(), int(MediaPlayer::ReadyLoading));
    QCOMPARE(ready.at(1).at(0).toInt(), int(MediaPlayer::ReadyComplete));
}

void TestMusicPlayer::decibelsMapOntoTheVolume_data()
{
    // The rows fit volume = 100 * 10^(hundredths / 2000), rounded: -602 gives 10^-0.301, about
    // 0.5, so 50; -2000 gives 0.1, so 10. At -9640 the result is far below 1 and becomes 0, and
    // lower values stay there.
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<int>("volume");
    QTest::newRow("full") << 0 << 100;
    QTest::newRow("silent") << -9640 << 0;
    QTest::newRow("below silent") << -12000 << 0;
    QTest::newRow("half the pressure") << -602 << 50;
    QTest::newRow("a tenth") << -2000 << 10;
}

void TestMusicPlayer::decibelsMapOntoTheVolume()
{
    QFETCH(int, hundredths);
    QFETCH(int, volume);
    VomixTest::FakeMediaPlayer player;
    player.setVolumeDecibels(hundredths);
    QCOMPARE(player.volume(), volume);
    QCOMPARE(MediaPlayer::decibelsToVolume(hundredths), volume);
    // The way back is checked only down to -9640, since everything below shares volume 0 and
    // cannot be told apart. For -9640 itself, volume 0 must read back as about that floor,
    // although zero has no logarithm. The tolerance of 10 allows for the rounding to whole volume
    // steps.
    if (hundredths >= -9640)
        QVERIFY(qAbs(player.volumeDecibels() - hundredths) <= 10);
}

// The three methods defined below are already declared in the class, so the macro can stand before
// them.
VOMIX_TEST_MAIN(TestMusicPlayer)

void TestMusicPlayer::repeatCountPlaysAgainBeforeTheEnd_data()
{
    // The count is of repeats, not of plays: with 2, the first two ends start the media again and
    // the third is reported, giving 3 plays and 1 playEnded. With 0, every end is reported and
    // nothing restarts. With -1, each of the 6 ends starts another play, so there are 7 and no
    // report.
    QTest::addColumn<int>("repeatCount");
    QTest::addColumn<int>("endsReached");
    QTest::addColumn<int>("playsExpected");
    QTest::addColumn<int>("endedExpected");

    QTest::newRow("once by default") << 0 << 1 << 1 << 1;
    QTest::newRow("once, two media ends") << 0 << 2 << 1 << 2;
    QTest::newRow("two repeats") << 2 << 3 << 3 << 1;
    QTest::newRow("two repeats, not yet over") << 2 << 2 << 3 << 0;
    QTest::newRow("without end") << -1 << 6 << 7 << 0;
}

void TestMusicPlayer::repeatCountPlaysAgainBeforeTheEnd()
{
    QFETCH(int, repeatCount);
    QFETCH(int, endsReached);
    QFETCH(int, playsExpected);
    QFETCH(int, endedExpected);

    VomixTest::FakeMediaPlayer player;
    QCOMPARE(player.repeatCount(), 0);
    player.setRepeatCount(repeatCount);
    QCOMPARE(player.repeatCount(), repeatCount);
    QSignalSpy ended(&player, &MediaPlayer::playEnded);
    player.openFile(QStringLiteral("/videos/a.mp4"));
    // Moves away from the beginning, so that a repeat has something to go back from.
    player.playTo(900);
    for (int i = 0; i < endsReached; ++i)
        player.finishTrack();

    QCOMPARE(player.played.size(), playsExpected);
    QCOMPARE(ended.count(), endedExpected);
    // Rows with a single play never restart, so they say nothing about the position.
    if (playsExpected > 1) // a repeat starts from the beginning
        QCOMPARE(player.lastPosition, qint64(0));
    // every case ends on the last end reached, or still plays
    QCOMPARE(player.state(), endedExpected > 0 ? MediaPlayer::StoppedState : MediaPlayer::PlayingState);
}

void TestMusicPlayer::repeatsAreCountedPerMedia()
{
    VomixTest::FakeMediaPlayer player;
    // With one repeat per media, a uses up its own first. Setting b must start the count afresh:
    // b's first end plays it again and only its second is reported. A count carried over from a
    // would report b's first end already.
    player.setRepeatCount(1);
    QSignalSpy ended(&player, &MediaPlayer::playEnded);
    player.openFile(QStringLiteral("/videos/a.mp4"));
    player.finishTrack(); // repeat of a
    player.setMedia(QUrl::fromLocalFile(QStringLiteral("/videos/b.mp4")));
    player.play();
    player.finishTrack(); // b still has its own repeat
    QCOMPARE(ended.count(), 0);
    player.finishTrack();
    QCOMPARE(ended.count(), 1);

    // a playback error is no end of the media
    player.openFile(QStringLiteral("/videos/c.mp4"));
    // The argument makes the track finish with an error. c has not used its repeat yet, and still
    // the number of reported ends must stay at 1.
    player.finishTrack(true);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(player.played.last(), QUrl::fromLocalFile(QStringLiteral("/videos/c.mp4")));
}

#include "tst_musicplayer.moc"
