/*
 * Checks how MusicPlayer::create chooses its player and that MediaMusicPlayer gives back the media
 * and volume it was set to. No sound is needed: the factory test puts in a player that does
 * nothing, and the other one never calls play.
 */
#include "testmain.h"

#include "mediamusicplayer.h"
#include "musicplayer.h"
#include "testenvironment.h"

#include <QFile>

// The seam of the background music: the program's player is Qt
// Multimedia's unless a factory is installed, and the adapter hands on
// what it is given.
class TestMusicPlayer : public QObject
{
    Q_OBJECT

private slots:
    void factoryChoosesThePlayer();
    void mediaPlayerKeepsMediaAndVolume();
};

namespace {
// Implements the interface with fixed answers; it only has to be a type that the cast to
// MediaMusicPlayer rejects.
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
};
} // namespace

void TestMusicPlayer::factoryChoosesThePlayer()
{
    // Parent of the three players made below, which are deleted with it at the end of the test.
    QObject owner;
    MusicPlayer *program = MusicPlayer::create(&owner);
    QVERIFY(qobject_cast<MediaMusicPlayer *>(program));
    QCOMPARE(program->parent(), &owner);

    QObject *askedFor = nullptr;
    MusicPlayer::setFactory([&askedFor](QObject *parent) {
        askedFor = parent;
        return new SilentPlayer(parent);
    });
    MusicPlayer *silent = MusicPlayer::create(&owner);
    QVERIFY(!qobject_cast<MediaMusicPlayer *>(silent));
    QCOMPARE(askedFor, &owner);

    // An empty factory brings the default back. It must be reset before the test ends, because the
    // lambda holds a reference to the local askedFor.
    MusicPlayer::setFactory(MusicPlayer::Factory());
    QVERIFY(qobject_cast<MediaMusicPlayer *>(MusicPlayer::create(&owner)));
}

void TestMusicPlayer::mediaPlayerKeepsMediaAndVolume()
{
    const QString path = VomixTest::TestEnvironment::dataDir() + "/夜曲.mp3";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Three bytes are enough, as the file is set but not played.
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

VOMIX_TEST_MAIN(TestMusicPlayer)
#include "tst_musicplayer.moc"
