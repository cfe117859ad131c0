/*
 * Drives a video window through its own buttons, sliders, keys and poll, with fake players and
 * outputs in place of real playback. A test builds a window, opens a file, moves the fake player's
 * clock with playTo, and then either calls positionChanged itself or lets the window's timer poll.
 * The position slider counts sixtieths of a second, rounded down, so 60000 ms is 3600 steps. The
 * fakes are made afresh before each test function or data row and have to be there before the
 * window is built, because the tests take the window's player from them.
 */
#include "testmain.h"

#include "button.h"
#include "fakemediaplayer.h"
#include "fakevideooutput.h"
#include "showfullvideo.h"

#include <QSignalSpy>
#include <QSlider>
#include <QTimer>

// The video window over the fake media player: what it polls, seeks,
// reports and shows.
class TestShowFullVideo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void heldSliderStopsPollingAndSeeksOnRelease();
    void startComesOncePerOpen_data();
    void startComesOncePerOpen();
    void overComesOnceAtTheEnd();
    void overWaitsForTheLength();
    void volumeEndsAMute_data();
    void volumeEndsAMute();
    void volumeSliderStopsAtItsEnds();
    void playPausesAndResumes();
    void playOnAStoppedVideoReopensIt();
    void keysDriveThePlayer_data();
    void keysDriveThePlayer();
    void escapeCloses();
    void readyStateSetsLengthAndVolume();
    void edgeIsPaintedBelowTheTop();

private:
    VomixTest::FakeMediaPlayer *open(ShowFullVideo &window, qint64 duration = 60000);

    VomixTest::FakeMediaPlayers *m_players = nullptr;
    VomixTest::FakeVideoOutputs *m_outputs = nullptr;
    QString m_file;
};

void TestShowFullVideo::init()
{
    m_players = new VomixTest::FakeMediaPlayers;
    m_outputs = new VomixTest::FakeVideoOutputs;
    m_file = VomixTest::TestEnvironment::dataDir() + "/公司介绍.mp4";
}

void TestShowFullVideo::cleanup()
{
    // The windows are locals of the test functions, so they are gone before the fakes they used
    // are deleted.
    delete m_outputs;
    delete m_players;
}

// Opens m_file and then plays the part of the media reporting its length. The player is the last
// one made, so no second window may be built between the given one and this call. A duration of 0
// leaves the length unreported.
VomixTest::FakeMediaPlayer *TestShowFullVideo::open(ShowFullVideo &window, qint64 duration)
{
    auto *player = m_players->last();
    window.openFile(m_file);
    if (duration > 0)
        player->setDuration(duration);
    return player;
}

void TestShowFullVideo::heldSliderStopsPollingAndSeeksOnRelease()
{
    ShowFullVideo window;
    auto *player = open(window);
    QVERIFY(player->videoOutput);
    QCOMPARE(player->videoOutput.data(), m_outputs->made.last()->sink());
    QCOMPARE(window.positionSlider()->maximum(), 3600);

    player->playTo(30000);
    QTRY_COMPARE(window.positionSlider()->value(), 1800);

    // Pressing has to stop the poll at once: with the clock at 40000 ms a poll would pull the
    // handle to 2400 and lose the 600 set by hand.
    window.positionSlider()->setSliderDown(true);
    QVERIFY(!window.positionTimer()->isActive());
    player->playTo(40000);
    window.positionSlider()->setValue(600);
    QCOMPARE(player->lastPosition, -1); // holding does not seek

    window.positionSlider()->setSliderDown(false);
    QCOMPARE(player->lastPosition, 10000); // 600 sixtieths
    QVERIFY(window.positionTimer()->isActive());
    // The poll now reads the sought place: 10000 ms gives 600 again, where the old clock would
    // give 2400.
    QTRY_COMPARE(window.positionSlider()->value(), 600);
}

void TestShowFullVideo::startComesOncePerOpen_data()
{
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("starts");
    QTest::newRow("not yet") << qint64(0) << 0;
    QTest::newRow("one sixtieth") << qint64(17) << 1;
    QTest::newRow("four sixtieths") << qint64(83) << 1;
    QTest::newRow("five sixtieths") << qint64(84) << 0;
    QTest::newRow("well on") << qint64(5000) << 0;
}

void TestShowFullVideo::startComesOncePerOpen()
{
    QFETCH(qint64, position);
    QFETCH(int, starts);
    ShowFullVideo window;
    window.positionTimer()->stop(); // the test polls
    QSignalSpy started(&window, &ShowFullVideo::sStart);
    auto *player = open(window);
    player->playTo(position);
    window.positionChanged();
    window.positionChanged();
    QCOMPARE(started.count(), starts);

    // a new open reports its start again
    open(window)->playTo(33);
    // 33 ms is 1.98, cut to 1, so each row gains exactly one start here, also those whose first
    // opening had none.
    window.positionChanged();
    window.positionChanged();
    QCOMPARE(started.count(), starts + 1);
}

void TestShowFullVideo::overComesOnceAtTheEnd()
{
    ShowFullVideo window;
    window.positionTimer()->stop();
    QSignalSpy over(&window, &ShowFullVideo::sVideoOver);
    auto *player = open(window); // 3600 sixtieths; 99.5 % is 3582

    player->playTo(59700); // 3582
    // Exactly 99.5 % is not yet the end; the place has to be beyond 3582.
    window.positionChanged();
    QCOMPARE(over.count(), 0);
    player->playTo(59720); // 3583
    window.positionChanged();
    window.positionChanged();
    player->playTo(60000);
    window.positionChanged();
    QCOMPARE(over.count(), 1);

    // played again from the start, it ends again
    player->playTo(1000);
    // A poll before the mark, 60 steps in, arms the report again; polls that stay beyond the mark
    // add nothing.
    window.positionChanged();
    player->playTo(60000);
    window.positionChanged();
    QCOMPARE(over.count(), 2);

    // and so with the window's own poll
    player->playTo(0);
    window.positionChanged();
    window.positionTimer()->start();
    player->playTo(59900);
    QTRY_COMPARE(over.count(), 3);
    QTRY_COMPARE(window.positionSlider()->value(), 3594);
}

void TestShowFullVideo::overWaitsForTheLength()
{
    ShowFullVideo window;
    window.positionTimer()->stop();
    QSignalSpy over(&window, &ShowFullVideo::sVideoOver);
    auto *player = open(window, 0);
    player->playTo(0);
    window.positionChanged();
    player->playTo(2000);
    window.positionChanged();
    QCOMPARE(over.count(), 0);
}

void TestShowFullVideo::volumeEndsAMute_data()
{
    QTest::addColumn<int>("key"); // 0: the slider is moved
    QTest::newRow("slider") << 0;
    QTest::newRow("up") << int(Qt::Key_Up);
    QTest::newRow("down") << int(Qt::Key_Down);
}

void TestShowFullVideo::volumeEndsAMute()
{
    QFETCH(int, key);
    ShowFullVideo window;
    auto *player = open(window);
    window.volumeSlider()->setValue(5000);
    // Taken while the sound is on, to tell the button's two pictures apart by their pixels; the
    // muted one must differ and the later ones must match.
    const QImage horn = window.soundButton()->grab().toImage();

    QTest::mouseClick(window.soundButton(), Qt::LeftButton);
    QVERIFY(player->isMuted());
    QVERIFY(!window.isSoundOn());
    QVERIFY(window.soundButton()->grab().toImage() != horn);

    if (key)
        QTest::keyClick(&window, Qt::Key(key));
    else
        window.volumeSlider()->setValue(3000);
    QVERIFY(!player->isMuted());
    QVERIFY(window.isSoundOn());
    QCOMPARE(window.soundButton()->grab().toImage(), horn);
    // Compared with the slider's own value, so the test holds whatever step a key takes. The
    // slider counts hundredths of a decibel up from -9640: 3000 means -6640.
    QCOMPARE(player->volume(), MediaPlayer::decibelsToVolume(window.volumeSlider()->value() - 9640));

    // the sound button mutes and unmutes in turn
    QTest::mouseClick(window.soundButton(), Qt::LeftButton);
    QTest::mouseClick(window.soundButton(), Qt::LeftButton);
    QVERIFY(!player->isMuted());
    QCOMPARE(window.soundButton()->grab().toImage(), horn);
}

void TestShowFullVideo::volumeSliderStopsAtItsEnds()
{
    ShowFullVideo window;
    window.volumeSlider()->setValue(0);
    QTest::keyClick(&window, Qt::Key_Down);
    QCOMPARE(window.volumeSlider()->value(), 0);
    window.volumeSlider()->setValue(9640);
    QTest::keyClick(&window, Qt::Key_Up);
    QCOMPARE(window.volumeSlider()->value(), 9640);
    QCOMPARE(window.player()->volume(), 100);
}

void TestShowFullVideo::playPausesAndResumes()
{
    ShowFullVideo window;
    window.resize(500, 500);
    auto *player = open(window);
    QCOMPARE(player->state(), MediaPlayer::PlayingState);
    QVERIFY(window.bigPlayButton()->isHidden());

    QTest::mouseClick(window.playButton(), Qt::LeftButton);
    QCOMPARE(player->state(), MediaPlayer::PausedState);
    QVERIFY(!window.bigPlayButton()->isHidden());
    QCOMPARE(window.bigPlayButton()->pos(), QPoint(3, 375));

    QTest::mouseClick(window.bigPlayButton(), Qt::LeftButton);
    QCOMPARE(player->state(), MediaPlayer::PlayingState);
    QVERIFY(window.bigPlayButton()->isHidden());
    QCOMPARE(player->played.size(), 2);
}

// After a stop there is nothing to resume: play opens the remembered file again from 0, which is
// why the file path has to outlive the stop.
void TestShowFullVideo::playOnAStoppedVideoReopensIt()
{
    ShowFullVideo window;
    window.positionTimer()->stop();
    QSignalSpy started(&window, &ShowFullVideo::sStart);
    auto *player = open(window);
    player->playTo(30);
    window.positionChanged();
    player->playTo(30000);
    window.positionChanged();

    QTest::mouseClick(window.stopButton(), Qt::LeftButton);
    QCOMPARE(player->state(), MediaPlayer::StoppedState);
    QCOMPARE(window.positionSlider()->value(), 0);
    QVERIFY(!window.bigPlayButton()->isHidden());

    QTest::mouseClick(window.playButton(), Qt::LeftButton);
    QCOMPARE(player->state(), MediaPlayer::PlayingState);
    QCOMPARE(player->played, QList<QUrl>({ QUrl::fromLocalFile(m_file), QUrl::fromLocalFile(m_file) }));
    QCOMPARE(player->position(), 0);
    QCOMPARE(window.filePath(), m_file);
    player->playTo(30);
    window.positionChanged();
    QCOMPARE(started.count(), 2);
}

void TestShowFullVideo::keysDriveThePlayer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("rate");
    // Left runs forward and Right backward, the other way round from the
    // buttons
    QTest::newRow("left") << int(Qt::Key_Left) << 2;
    QTest::newRow("right") << int(Qt::Key_Right) << -2;
}

void TestShowFullVideo::keysDriveThePlayer()
{
    QFETCH(int, key);
    QFETCH(int, rate);
    ShowFullVideo window;
    auto *player = open(window);
    QTest::keyClick(&window, Qt::Key(key));
    QCOMPARE(player->rate, rate);

    // the buttons run while held and play on when let go
    QTest::mousePress(window.forwardButton(), Qt::LeftButton);
    QCOMPARE(player->rate, 2);
    QTest::mouseRelease(window.forwardButton(), Qt::LeftButton);
    QCOMPARE(player->rate, 1);
    // Press and release are sent apart, since a whole click would show just the final rate of 1.
    QTest::mousePress(window.reverseButton(), Qt::LeftButton);
    QCOMPARE(player->rate, -2);
    QTest::mouseRelease(window.reverseButton(), Qt::LeftButton);
    QCOMPARE(player->rate, 1);
}

void TestShowFullVideo::escapeCloses()
{
    ShowFullVideo window;
    window.placeBottomLeft();
    QCOMPARE(window.size(), QSize(500, 500));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *player = open(window);
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!window.isVisible());
    QCOMPARE(player->state(), MediaPlayer::StoppedState);

    window.show();
    QTest::mouseClick(window.closeButton(), Qt::LeftButton);
    QVERIFY(!window.isVisible());
}

void TestShowFullVideo::readyStateSetsLengthAndVolume()
{
    ShowFullVideo window;
    auto *player = m_players->last();
    // Set on the player before opening, so the window has to take its volume from the player
    // rather than force its own on it.
    player->setVolume(50);
    window.openFile(m_file);
    player->setDuration(0);
    QCOMPARE(window.positionSlider()->maximum(), 0);
    player->setDuration(12345); // 740.7 sixtieths
    QCOMPARE(window.positionSlider()->maximum(), 740);
    // Half volume is 20 * log10(0.5) = -6.02 dB, or -602 hundredths, so the slider stands at 9038.
    // Moving it there must not feed a changed volume back to the player.
    QCOMPARE(window.volumeSlider()->value(), 9640 - 602);
    QCOMPARE(player->volume(), 50);
}

void TestShowFullVideo::edgeIsPaintedBelowTheTop()
{
    ShowFullVideo window;
    window.placeBottomLeft();
    const QImage image = window.grab().toImage();
    const QColor edge(65, 65, 65);
    // the side edges show in the margins beside the picture
    QCOMPARE(image.pixelColor(1, 300), edge);
    // In an image 500 pixels wide, x 498 is as far from the right border as x 1 is from the left.
    QCOMPARE(image.pixelColor(498, 300), edge);
    QVERIFY(image.pixelColor(1, 10) != edge); // nothing above the top line
}

VOMIX_TEST_MAIN(TestShowFullVideo)
#include "tst_showfullvideo.moc"
