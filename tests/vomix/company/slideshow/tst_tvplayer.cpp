/*
 * Exercises a video player widget whose media backend is a fake, so length, position and state are
 * set by the test and no file is decoded. Tests open a path, give it a length of 120000 ms and
 * move the position with playTo(). They then use the buttons, keys, mouse or methods and compare
 * what reached the fake with what the widget shows. Slider values count in step units, 1000 ms at
 * first, so the same position gives another slider value once the unit changes.
 */
#include "testmain.h"

#include "fakemediaplayer.h"
#include "fakevideooutput.h"
#include "tvplayer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

using VomixTest::FakeMediaPlayer;

// The older slideshow's player on the fake media backend: its sliding bar,
// the slider's unit and steps, play and pause, and full screen.
class TestTVPlayer : public QObject
{
    Q_OBJECT

private slots:
    void barSlidesInOnEverySecondEntry();
    void stepFollowsTheNotifyInterval_data();
    void stepFollowsTheNotifyInterval();
    void seeksWaitForPlaying();
    void playPauseByButtonReleaseAndSpace();
    void stopRewindsTheSlider();
    void fullScreenByDoubleClickAndEscape();
    void escapeInNormalSizeChangesNothing();

private:
    // The event is sent straight to the player, so the count of entries does not depend on where
    // the real mouse pointer is.
    static void enter(TVPlayer &player) { QEvent event(QEvent::Enter); QApplication::sendEvent(&player, &event); }
    static void leave(TVPlayer &player) { QEvent event(QEvent::Leave); QApplication::sendEvent(&player, &event); }
    // The slide's last steps already round to its end point: wait for its end.
    static void settle(QPropertyAnimation *slide)
    {
        QTRY_COMPARE(slide->state(), QAbstractAnimation::Stopped);
    }
    // The cast is unchecked and relies on the player having been built on the fake backend.
    static FakeMediaPlayer *fake(TVPlayer &player) { return static_cast<FakeMediaPlayer *>(player.player()); }
    // A parent with the player at its place, playing a 2-minute video.
    static void startPlaying(TVPlayer &player);

    // Held as members so that both fakes exist before a test builds its TVPlayer and outlive it.
    VomixTest::FakeMediaPlayers m_players;
    VomixTest::FakeVideoOutputs m_outputs;
};

void TestTVPlayer::startPlaying(TVPlayer &player)
{
    player.openMedia("/tmp/tvplayer-video.mp4");
    // The length is set after opening and gives the slider its range: 120000 / 1000 makes a
    // maximum of 120.
    fake(player)->setDuration(120000);
}

void TestTVPlayer::barSlidesInOnEverySecondEntry()
{
    QWidget parent;
    parent.resize(800, 600);
    TVPlayer player(&parent, QRect(100, 22, 640, 480));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QCOMPARE(player.size(), QSize(640, 480));
    QPropertyAnimation *slide = player.barAnimation();
    QCOMPARE(slide->targetObject(), player.bar());
    QCOMPARE(slide->propertyName(), QByteArray("pos"));
    // Fully shown, the bar starts 80 above the lower edge, at y 400. When it is down it starts at
    // y 450, which leaves a strip of 30 in view.
    const QPoint shown(0, 480 - 80);
    const QPoint slider(0, 480 - 30);

    enter(player);
    // The first entry starts no slide, but leaving does send the bar down. Entries alternate
    // between doing nothing and bringing the bar up.
    QCOMPARE(slide->state(), QAbstractAnimation::Stopped);
    leave(player);
    QCOMPARE(slide->endValue().toPoint(), slider);
    settle(slide);
    QCOMPARE(player.bar()->pos(), slider);

    enter(player);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    // The slide has to start from where the bar is now, or the bar would jump before moving.
    QCOMPARE(slide->startValue().toPoint(), slider);
    QCOMPARE(slide->endValue().toPoint(), shown);
    QCOMPARE(slide->duration(), 500);
    settle(slide);
    QCOMPARE(player.bar()->pos(), shown);
    leave(player);
    settle(slide);
    QCOMPARE(player.bar()->pos(), slider);

    // the third entry leaves the bar down, the fourth brings it up
    enter(player);
    QCOMPARE(slide->state(), QAbstractAnimation::Stopped);
    QCOMPARE(player.bar()->pos(), slider);
    // Leaving does not count as a turn: the entry that follows is the fourth and brings the bar
    // up, with no wait for a slide in between.
    leave(player);
    enter(player);
    settle(slide);
    QCOMPARE(player.bar()->pos(), shown);
}

void TestTVPlayer::stepFollowsTheNotifyInterval_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("sliderAtTwentySeconds");
    QTest::addColumn<qint64>("afterForward");
    QTest::addColumn<qint64>("afterBackward");
    // A button jumps 30 units: 20000 + 30 * 1000 = 50000 and 20000 - 30 * 1000 = -10000. The
    // negative target is handed to the player as it is. With a unit of 500 the jump is 15000,
    // giving 35000 and 5000.
    QTest::newRow("start unit") << 1000 << 1000 << 20 << qint64(50000) << qint64(-10000);
    QTest::newRow("half seconds") << 500 << 500 << 40 << qint64(35000) << qint64(5000);
    // no unit of 0 or less: the slider would divide by it
    QTest::newRow("zero") << 0 << 1000 << 20 << qint64(50000) << qint64(-10000);
    QTest::newRow("negative") << -500 << 1000 << 20 << qint64(50000) << qint64(-10000);
}

void TestTVPlayer::stepFollowsTheNotifyInterval()
{
    QFETCH(int, interval);
    QFETCH(int, unit);
    QFETCH(int, sliderAtTwentySeconds);
    QFETCH(qint64, afterForward);
    QFETCH(qint64, afterBackward);
    QWidget parent;
    TVPlayer player(&parent, QRect(0, 0, 400, 300));
    QCOMPARE(player.stepUnit(), 1000);
    startPlaying(player);
    player.updateSliderUnit(interval);
    QCOMPARE(player.stepUnit(), unit);
    fake(player)->playTo(20000);
    // The unit sets the range as well: 120000 / 500 = 240 steps, and the position 20000 is then
    // step 40.
    QCOMPARE(player.slider()->maximum(), int(120000 / unit));
    QCOMPARE(player.slider()->value(), sliderAtTwentySeconds);

    QTest::mouseClick(player.forwardButton(), Qt::LeftButton);
    QCOMPARE(fake(player)->lastPosition, afterForward);
    // Puts the position back to 20000, so the backward jump is measured from the same place as the
    // forward one.
    fake(player)->playTo(20000);
    QTest::mouseClick(player.backwardButton(), Qt::LeftButton);
    QCOMPARE(fake(player)->lastPosition, afterBackward);
}

void TestTVPlayer::seeksWaitForPlaying()
{
    QWidget parent;
    TVPlayer player(&parent, QRect(0, 0, 400, 300));
    startPlaying(player);
    fake(player)->playTo(30000);
    player.playPause();
    QCOMPARE(fake(player)->state(), MediaPlayer::PausedState);
    QTest::mouseClick(player.forwardButton(), Qt::LeftButton);
    player.seekBySlider(90);
    player.seekBySlider();
    // -1 is still there after all three tries, by button, by value and by slider: while paused, no
    // seek is passed on to the player.
    QCOMPARE(fake(player)->lastPosition, qint64(-1));

    player.playPause();
    player.slider()->setValue(90);
    player.seekBySlider();
    // Without an argument the slider's own value is used: 90 * 1000 = 90000.
    QCOMPARE(fake(player)->lastPosition, qint64(90000));
    // A given value wins over the slider, which was set to 90 above: 12 * 1000 = 12000.
    player.seekBySlider(12);
    QCOMPARE(fake(player)->lastPosition, qint64(12000));
}

void TestTVPlayer::playPauseByButtonReleaseAndSpace()
{
    QWidget parent;
    parent.resize(500, 400);
    TVPlayer player(&parent, QRect(0, 0, 400, 300));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    startPlaying(player);
    QCOMPARE(fake(player)->state(), MediaPlayer::PlayingState);
    QVERIFY(player.centerButton()->isHidden());
    // The button shows what a press will do, so it carries the pause picture while the video
    // plays.
    QVERIFY(player.playPauseButton()->styleSheet().contains(":/images/TVpause.png"));

    QTest::mouseClick(player.playPauseButton(), Qt::LeftButton);
    QCOMPARE(fake(player)->state(), MediaPlayer::PausedState);
    QVERIFY(player.centerButton()->isVisible());
    QVERIFY(player.playPauseButton()->styleSheet().contains(":/images/TVplay.png"));
    QVERIFY(player.playPauseButton()->styleSheet().contains(":/images/TVplayHovered.png"));

    // the big button in the middle plays on
    QTest::mouseClick(player.centerButton(), Qt::LeftButton);
    QCOMPARE(fake(player)->state(), MediaPlayer::PlayingState);
    QVERIFY(player.centerButton()->isHidden());

    // a release anywhere on the picture toggles
    QTest::mouseClick(player.output(), Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(fake(player)->state(), MediaPlayer::PausedState);
    player.setFocus();
    QTest::keyClick(&player, Qt::Key_Space);
    QCOMPARE(fake(player)->state(), MediaPlayer::PlayingState);

    // after a stop the same file plays again from its start
    QTest::mouseClick(player.stopButton(), Qt::LeftButton);
    QCOMPARE(fake(player)->state(), MediaPlayer::StoppedState);
    // Resuming from a pause needs no new start, but playing after a stop does. The count taken
    // here shows that the file was started once more.
    const int before = fake(player)->played.size();
    QTest::keyClick(&player, Qt::Key_Space);
    QCOMPARE(fake(player)->state(), MediaPlayer::PlayingState);
    QCOMPARE(fake(player)->played.size(), before + 1);
    QCOMPARE(fake(player)->played.last(), QUrl::fromLocalFile("/tmp/tvplayer-video.mp4"));
    QCOMPARE(fake(player)->position(), qint64(0));
}

void TestTVPlayer::stopRewindsTheSlider()
{
    QWidget parent;
    TVPlayer player(&parent, QRect(0, 0, 400, 300));
    startPlaying(player);
    player.updateSliderUnit(500);
    fake(player)->playTo(60000);
    QCOMPARE(player.slider()->value(), 120);
    // Pausing first brings up the big button in the middle, so the checks after the stop show that
    // it goes away again.
    player.playPause();
    player.stopPlay();
    QCOMPARE(fake(player)->state(), MediaPlayer::StoppedState);
    QCOMPARE(player.slider()->value(), 0);
    // Only the slider's value goes back. The range stays at 120000 / 500 = 240, because the file
    // and its length are still there.
    QCOMPARE(player.slider()->maximum(), 240);
    // Refreshing the buttons after a stop gives the same look as while playing: no button in the
    // middle and the pause picture on the small one.
    player.mdfBtnState();
    QVERIFY(player.centerButton()->isHidden());
    QVERIFY(player.playPauseButton()->styleSheet().contains(":/images/TVpause.png"));
}

namespace {

// The slideshow around the player, which leaves on an Escape it is given.
class EscapeCounter : public QWidget
{
public:
    // Qt passes a key event on to the parent widget when the child does not accept it, so this
    // counts the Escapes the player let through.
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            ++escapes;
        QWidget::keyPressEvent(event);
    }
};

} // namespace

void TestTVPlayer::fullScreenByDoubleClickAndEscape()
{
    EscapeCounter parent;
    parent.resize(900, 700);
    auto *sibling = new QWidget(&parent);
    sibling->setGeometry(0, 0, 900, 700);
    TVPlayer player(&parent, QRect(100, 22, 400, 300));
    player.move(100, 22);
    // The sibling covers the whole parent and now lies above the player, so full screen has to
    // change the stacking order as well as the size.
    sibling->raise();
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    startPlaying(player);
    // The full view is compared with the available area, which leaves out panels and taskbars, and
    // not with the whole screen.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();

    QTest::mouseDClick(player.output(), Qt::LeftButton, {}, QPoint(40, 40));
    QVERIFY(player.isFull());
    QCOMPARE(player.size(), desktop.size());
    QCOMPARE(player.pos(), QPoint(0, 0));
    // Qt paints siblings in the order of the children list, so being last means lying on top of
    // the others.
    QCOMPARE(parent.children().last(), &player);
    QVERIFY(player.fullScreenButton()->styleSheet().contains(":/images/tv_fullscreen_exit.png"));

    player.setFocus();
    QTest::keyClick(&player, Qt::Key_Escape);
    QVERIFY(!player.isFull());
    // the key that left the full view goes no further
    QCOMPARE(parent.escapes, 0);
    QCOMPARE(player.size(), QSize(400, 300));
    QCOMPARE(player.pos(), QPoint(100, 22));
    QVERIFY(player.fullScreenButton()->styleSheet().contains(":/images/tv_fullscreen.png"));

    QTest::mouseClick(player.fullScreenButton(), Qt::LeftButton);
    QVERIFY(player.isFull());
    QTest::mouseClick(player.fullScreenButton(), Qt::LeftButton);
    QVERIFY(!player.isFull());
    // Leaving the full view also gives up the top place: the player is below its sibling again, as
    // it was before.
    QCOMPARE(parent.children().indexOf(&player) < parent.children().indexOf(sibling), true);
}

void TestTVPlayer::escapeInNormalSizeChangesNothing()
{
    QWidget parent;
    TVPlayer player(&parent, QRect(10, 10, 400, 300));
    // Placed by hand first, so the comparison of the whole geometry does not depend on where the
    // constructor left the widget.
    player.move(10, 10);
    startPlaying(player);
    // Escape outside the full view must touch neither the size nor the playback. It only has a
    // meaning for the player while isFull() holds.
    QTest::keyClick(&player, Qt::Key_Escape);
    QVERIFY(!player.isFull());
    QCOMPARE(player.geometry(), QRect(10, 10, 400, 300));
    QCOMPARE(fake(player)->state(), MediaPlayer::PlayingState);
}

VOMIX_TEST_MAIN(TestTVPlayer)
#include "tst_tvplayer.moc"
