/*
 * Ties a MediaPlayer and its VideoOutput to a set of buttons and sliders. openFile resets the
 * start and end flags and loads the file; once the player reports ready, durationChanged sets up
 * both sliders. A 5 ms timer polls the position, moves the slider and emits sStart and sVideoOver.
 * Player state changes come back through mediaStateChanged, which only updates the look. The
 * position slider counts 60 steps per second of video, and durationChanged, positionChanged and
 * setPosition must agree on that.
 */
#include "showfullvideo.h"

#include "button.h"
#include "mediaplayer.h"
#include "videooutput.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Slider value minus this is the level given to the player: 9640 gives 0, and 0 gives -9640.
const int silentVolume = 9640; // the volume slider's top: 0 dB

QString videoSliderStyle(const QString &grooveEnd)
{
    return QStringLiteral(
               "QSlider::groove:horizontal {border: 1px solid #999999; height: 8px;"
               "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 black, stop:1 %1);"
               "margin: 2px 0;border-radius: 3px;}"
               "QSlider::handle:horizontal {"
               "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #b4b4b4, stop:1 #8f8f8f);"
               "border: 1px solid #5c5c5c; width: 10px;"
               "margin: -5px 0; border-radius: 2px;}")
        .arg(grooveEnd);
}

Button *makeVideoButton(QWidget *parent, int size, const QString &normal, const QString &hover,
                   const QString &pressed)
{
    auto *button = new Button(parent);
    button->setFixedSize(size, size);
    button->setImages(normal, hover, pressed);
    return button;
}
} // namespace

ShowFullVideo::ShowFullVideo(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setMouseTracking(true);

    m_player = MediaPlayer::create(this);
    m_output = VideoOutput::create(this);
    m_output->attach(m_player);

    m_bigPlay = makeVideoButton(this, 64, QStringLiteral(":/images/play_big.png"),
                           QStringLiteral(":/images/play_big.png"),
                           QStringLiteral(":/images/play_big.png"));
    m_bigPlay->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,0);"));
    m_bigPlay->hide();
    m_close = makeVideoButton(this, 40, QStringLiteral(":/images/retreat_exit.png"),
                         QStringLiteral(":/images/retreat_enter.png"),
                         QStringLiteral(":/images/retreat_press.png"));
    m_close->move(3, 25);

    m_positionSlider = new QSlider(Qt::Horizontal, this);
    m_positionSlider->setRange(0, 0);
    m_positionSlider->setMaximumSize(width() - 10, 20);
    m_positionSlider->setStyleSheet(videoSliderStyle(QStringLiteral("#ffffff")));

    m_play = makeVideoButton(this, 30, QStringLiteral(":/images/Time_out.png"),
                        QStringLiteral(":/images/play.png"), QStringLiteral(":/images/play.png"));
    m_stop = makeVideoButton(this, 32, QStringLiteral(":/images/stop_exit.png"),
                        QStringLiteral(":/images/stop_enter.png"),
                        QStringLiteral(":/images/stop_exit.png"));
    m_reverse = makeVideoButton(this, 32, QStringLiteral(":/images/back_exit.png"),
                           QStringLiteral(":/images/back_enter.png"),
                           QStringLiteral(":/images/back_exit.png"));
    m_forward = makeVideoButton(this, 32, QStringLiteral(":/images/go_exit.png"),
                           QStringLiteral(":/images/go_enter.png"),
                           QStringLiteral(":/images/go_exit.png"));
    m_sound = new Button(this);
    m_sound->setFixedSize(30, 30);
    showHornPictures();

    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setSingleStep(1);
    m_volumeSlider->setRange(0, silentVolume);
    m_volumeSlider->setFixedSize(140, 20);
    // Set before valueChanged is connected below, so this 5 does not reach the player;
    // durationChanged later replaces it with the player's own level.
    m_volumeSlider->setValue(5);
    m_volumeSlider->setStyleSheet(videoSliderStyle(QStringLiteral("#1CA2F8")));

    m_positionTimer = new QTimer(this);
    // Runs from here on, except between a press on the position slider and its release. Until a
    // length is known the range is 0 to 0, so no end is reported.
    m_positionTimer->start(5);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(3, 0, 3, 3);
    column->setSpacing(0);
    column->addWidget(m_output);
    column->addSpacing(10);
    column->addWidget(m_positionSlider);
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));
    row->addWidget(m_stop);
    row->addWidget(m_reverse);
    row->addWidget(m_play);
    row->addWidget(m_forward);
    row->addWidget(m_sound);
    row->addWidget(m_volumeSlider);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));
    column->addLayout(row);

    connect(m_bigPlay, &Button::clicked, this, &ShowFullVideo::play);
    connect(m_close, &Button::clicked, this, &QWidget::close);
    connect(m_play, &Button::clicked, this, &ShowFullVideo::play);
    connect(m_stop, &Button::clicked, this, &ShowFullVideo::doStop);
    // Winding lasts as long as the button is held: the press starts it and the release returns to
    // normal play.
    connect(m_reverse, &Button::mousePressed, m_player, &MediaPlayer::fastReverse);
    connect(m_reverse, &Button::mouseRelease, m_player, &MediaPlayer::play);
    connect(m_forward, &Button::mousePressed, m_player, &MediaPlayer::fastForward);
    connect(m_forward, &Button::mouseRelease, m_player, &MediaPlayer::play);
    connect(m_sound, &Button::clicked, this, &ShowFullVideo::stopVolume);

    connect(m_positionTimer, &QTimer::timeout, this, &ShowFullVideo::positionChanged);
    connect(m_positionSlider, &QSlider::sliderReleased, this, &ShowFullVideo::setPosition);
    // Without this pause the timer would pull the handle away from the user's mouse; setPosition
    // starts it again on release.
    connect(m_positionSlider, &QSlider::sliderPressed, m_positionTimer, &QTimer::stop);
    connect(m_player, &MediaPlayer::playStateChanged, this, &ShowFullVideo::mediaStateChanged);
    connect(m_player, &MediaPlayer::readyStateChanged, this, &ShowFullVideo::durationChanged);
    connect(m_volumeSlider, &QSlider::valueChanged, this, &ShowFullVideo::setVolume);
}

ShowFullVideo::~ShowFullVideo()
{
    // positionChanged reads m_player, so the timer stops before the player goes.
    m_positionTimer->stop();
    // the player goes before the output it draws into
    delete m_player;
    m_player = nullptr;
}

void ShowFullVideo::placeBottomLeft()
{
    resize(500, 500);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // An available height of 1040 puts the top at 540, so the 500 high window ends at 1040. With
    // no screen the top is 0.
    const int height = screen ? screen->availableGeometry().height() : 500;
    move(0, height - 500);
}

// Both flags are reset before loading, so the same file, opened again, reports its start and its
// end again.
void ShowFullVideo::openFile(const QString &path)
{
    m_filePath = path;
    m_startPending = true;
    m_atEnd = false;
    m_player->openFile(path);
}

// Acts on the player's present state, so one slot serves both play buttons: stopped reopens the
// stored file, paused resumes, playing pauses.
void ShowFullVideo::play()
{
    switch (m_player->playState()) {
    case MediaPlayer::PlayStopped:
        // from the beginning again, with its start reported again
        openFile(m_filePath);
        break;
    case MediaPlayer::PlayPaused:
        m_player->play();
        showPlayLook();
        break;
    case MediaPlayer::PlayPlaying:
        m_player->pause();
        showPauseLook();
        break;
    default:
        m_bigPlay->hide();
        break;
    }
}

void ShowFullVideo::doStop()
{
    m_positionSlider->setValue(0);
    m_player->stop();
    m_bigPlay->show();
    m_play->setImage(QStringLiteral(":/images/play.png"));
}

void ShowFullVideo::mediaStateChanged(int oldState, int newState)
{
    Q_UNUSED(oldState)
    // the player is in the new state already: only the look follows it
    if (newState == MediaPlayer::PlayStopped || newState == MediaPlayer::PlayPaused)
        showPauseLook();
    else if (newState == MediaPlayer::PlayPlaying)
        showPlayLook();
}

void ShowFullVideo::durationChanged(int readyState)
{
    if (readyState != MediaPlayer::ReadyComplete)
        return;
    // The length is read only at ReadyComplete; 10000 ms give a slider range of 0 to 600.
    const double seconds = m_player->duration() / 1000.0;
    m_positionSlider->setRange(0, int(seconds * 60.0));
    // A level of -2000 puts the slider at 7640. If that changes its value, setVolume runs, writes
    // the same level back and ends a mute.
    m_volumeSlider->setValue(m_player->volumeDecibels() + silentVolume);
}

void ShowFullVideo::positionChanged()
{
    const int position = int(m_player->position() / 1000.0 * 60.0);
    {
        // Keeps the timer's moves from going out as valueChanged, as if the user had moved the
        // slider.
        const QSignalBlocker quiet(m_positionSlider);
        m_positionSlider->setValue(position);
    }
    // Steps 1 to 4 are about 17 to 83 ms into the video; m_startPending limits sStart to one per
    // openFile.
    if (position >= 1 && position <= 4 && m_startPending) {
        m_startPending = false;
        emit sStart();
    }
    // once per arrival at the end, and only once the length is known
    const int end = m_positionSlider->maximum();
    // With end at 600 the limit is 597, so step 598 is the first to count. Leaving that zone, for
    // example by seeking back, arms the signal again.
    const bool atEnd = end > 0 && position != 0 && double(position) > end * 0.995;
    if (atEnd && !m_atEnd) {
        m_atEnd = true;
        emit sVideoOver();
    } else if (!atEnd) {
        m_atEnd = false;
    }
}

void ShowFullVideo::setPosition()
{
    // Step 150 becomes 2500 ms. Widening to qint64 first keeps the product from overflowing an int
    // on very long videos.
    m_player->setPosition(qint64(m_positionSlider->value()) * 1000 / 60);
    // start() without an argument keeps the 5 ms interval.
    m_positionTimer->start();
}

void ShowFullVideo::setVolume(int value)
{
    m_player->setVolumeDecibels(value - silentVolume);
    // Moving the slider while muted also turns the sound back on.
    if (!m_soundOn) {
        showHornPictures();
        m_player->setMuted(false);
        m_soundOn = true;
    }
}

void ShowFullVideo::stopVolume()
{
    if (m_soundOn)
        m_sound->setImage(QStringLiteral(":/images/sound_stop.png"));
    else
        showHornPictures();
    // Muting uses the flag before it flips: with sound on, setMuted(true) is called and then
    // m_soundOn turns false.
    m_player->setMuted(m_soundOn);
    m_soundOn = !m_soundOn;
}

void ShowFullVideo::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Left:
        m_player->fastForward();
        break;
    case Qt::Key_Right:
        m_player->fastReverse();
        break;
    case Qt::Key_Up:
        // Going through the slider keeps the level in range and lets setVolume pass it on: 9638 +
        // 5 stops at 9640.
        m_volumeSlider->setValue(m_volumeSlider->value() + 5);
        break;
    case Qt::Key_Down:
        m_volumeSlider->setValue(m_volumeSlider->value() - 5);
        break;
    default:
        break;
    }
    QWidget::keyReleaseEvent(event);
}

void ShowFullVideo::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setPen(QPen(QColor(65, 65, 65, 255), 5));
    painter.drawRect(0, 25, width() - 1, height() - 1);
}

void ShowFullVideo::resizeEvent(QResizeEvent *event)
{
    m_output->resize(width() - 10, height() - 70);
    QWidget::resizeEvent(event);
}

void ShowFullVideo::closeEvent(QCloseEvent *event)
{
    // Closing by default only hides a widget, so the video would play on without this.
    m_player->stop();
    QWidget::closeEvent(event);
}

void ShowFullVideo::showPauseLook()
{
    m_play->setImage(QStringLiteral(":/images/Time_out.png"));
    // Placed anew each time because the height may have changed: 500 gives a top of 375.
    m_bigPlay->move(3, height() - 125);
    m_bigPlay->show();
}

void ShowFullVideo::showPlayLook()
{
    m_bigPlay->hide();
    m_play->setImage(QStringLiteral(":/images/play.png"));
}

void ShowFullVideo::showHornPictures()
{
    m_sound->setImages(QStringLiteral(":/images/horn.png"), QStringLiteral(":/images/horn_press.png"),
                       QStringLiteral(":/images/horn.png"));
}
