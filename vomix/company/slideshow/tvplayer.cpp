/*
 * Plays a video with its controls laid over the picture. The constructor builds the controls, then
 * the player and its output, and adds styles and connections only when there is an output.
 * Positions flow from the player to updateSlider(), which divides them by m_unit; the slider and
 * the jump buttons flow back through seekTo(), which multiplies by the same m_unit. One animation
 * moves the control bar both ways, and m_rect keeps the place to return to after full screen.
 */
#include "tvplayer.h"

#include "mediaplayer.h"
#include "videooutput.h"

#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
QString tvPlayerButtonLook(const QString &normal, const QString &hovered)
{
    // Both paths go into a single arg() call, which fills %2 in both of its places.
    return QStringLiteral("QPushButton{border-image: url(%1);}"
                          "QPushButton:hover{border-image: url(%2);}"
                          "QPushButton:pressed{border-image: url(%2);}")
            .arg(normal, hovered);
}

QPushButton *tvPlayerButton(const QString &name, int side, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedSize(side, side);
    // A clicked button must not take the focus, or Space would press that button again instead of
    // reaching keyPressEvent().
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QRect tvPlayerDesktop()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen a fixed 800 by 600 stands in, so the caller gets a usable size.
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// The bar is 80 pixels high when raised; lowered, its top 30 stay in view.
constexpr int TVPlayerBarHeight = 80;
constexpr int TVPlayerSliderRow = 30;
} // namespace

TVPlayer::TVPlayer(QWidget *parent, QRect rect)
    : QWidget(parent)
    , m_rect(rect)
{
    setFixedSize(rect.width(), rect.height());
    m_unit = 1000;
    // The order matters: initWidgets() animates the bar and lays out the playWidget made by
    // setupForm(), and the last two steps use the objects made by both.
    setupForm();
    initWidgets();
    if (!m_output)
        return;
    initStyles();
    initConnections();
}

void TVPlayer::setupForm()
{
    setObjectName(QStringLiteral("TVPlayer"));
    setWindowTitle(QStringLiteral("Form"));
    setFocusPolicy(Qt::StrongFocus);

    playWidget = new QWidget(this);
    playWidget->setObjectName(QStringLiteral("playWidget"));
    playWidget->setGeometry(10, 10, 626, 489);
    auto *verticalLayout_3 = new QVBoxLayout(playWidget);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    auto *verticalLayout_2 = new QVBoxLayout;
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    centerBtn = tvPlayerButton(QStringLiteral("centerBtn"), 64, playWidget);
    horizontalLayout->addWidget(centerBtn);
    verticalLayout_2->addLayout(horizontalLayout);
    verticalLayout_2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_3->addLayout(verticalLayout_2);

    buttomWidget = new QWidget(playWidget);
    buttomWidget->setObjectName(QStringLiteral("buttomWidget"));
    buttomWidget->setFixedHeight(TVPlayerBarHeight);
    auto *gridLayout = new QGridLayout(buttomWidget);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(10);
    // Keeps the left and right margins the style gives and replaces only the top and bottom ones.
    const QMargins margins = gridLayout->contentsMargins();
    gridLayout->setContentsMargins(margins.left(), 0, margins.right(), 5);
    progressSlider = new QSlider(Qt::Horizontal, buttomWidget);
    progressSlider->setObjectName(QStringLiteral("progressSlider"));
    gridLayout->addWidget(progressSlider, 0, 0, 1, 8);
    // This spacer and the one in column 5 both expand, which holds the playback buttons together
    // between them and pushes the full screen button to the right.
    gridLayout->addItem(new QSpacerItem(202, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    backwardBtn = tvPlayerButton(QStringLiteral("backwardBtn"), 30, buttomWidget);
    gridLayout->addWidget(backwardBtn, 1, 1);
    playPauseBtn = tvPlayerButton(QStringLiteral("playPauseBtn"), 36, buttomWidget);
    gridLayout->addWidget(playPauseBtn, 1, 2);
    fowardBtn = tvPlayerButton(QStringLiteral("fowardBtn"), 30, buttomWidget);
    gridLayout->addWidget(fowardBtn, 1, 3);
    stopBtn = tvPlayerButton(QStringLiteral("stopBtn"), 30, buttomWidget);
    gridLayout->addWidget(stopBtn, 1, 4);
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 5);
    fullScreenBtn = tvPlayerButton(QStringLiteral("fullScreenBtn"), 20, buttomWidget);
    gridLayout->addWidget(fullScreenBtn, 1, 6);
    // The layout gives the bar its first place at the bottom; the animations then move it from
    // there by its position.
    verticalLayout_3->addWidget(buttomWidget);
}

void TVPlayer::initWidgets()
{
    m_barAnimation = new QPropertyAnimation(buttomWidget, "pos", this);
    m_player = MediaPlayer::create(this);
    m_output = VideoOutput::create(this);
    // Leaves m_output null after the message, which is how the constructor knows to stop. Nothing
    // below may run without an output, as the layouts are built on it.
    if (!m_output) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("QtAV error"),
                        QStringLiteral("Can not create video renderer"), QMessageBox::Ok, window());
        box.exec();
        return;
    }
    m_output->attach(m_player);
    auto *videoLayout = new QVBoxLayout(this);
    videoLayout->setSpacing(0);
    videoLayout->setContentsMargins(0, 0, 0, 0);
    videoLayout->addWidget(m_output);
    // Laying playWidget out inside the output makes it a child of the output, so the controls lie
    // over the video and fill the same area.
    auto *overLayout = new QVBoxLayout(m_output);
    overLayout->setSpacing(0);
    overLayout->setContentsMargins(0, 0, 0, 0);
    overLayout->addWidget(playWidget);
    centerBtn->hide();
}

void TVPlayer::initStyles()
{
    // The first look is the playing one, matching the centre button that initWidgets() has hidden.
    setPlayingLook(true);
    fowardBtn->setStyleSheet(tvPlayerButtonLook(QStringLiteral(":/images/TVnext.png"), QStringLiteral(":/images/TVnextHovered.png")));
    backwardBtn->setStyleSheet(
            tvPlayerButtonLook(QStringLiteral(":/images/TVprevious.png"), QStringLiteral(":/images/TVpreviousHovered.png")));
    stopBtn->setStyleSheet(tvPlayerButtonLook(QStringLiteral(":/images/TVstop.png"), QStringLiteral(":/images/TVstopHovered.png")));
    setFullScreenLook(false);
    centerBtn->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/images/play_big.png);}"));
    progressSlider->setStyleSheet(QStringLiteral(
            "QSlider{border:none;}"
            "QSlider::groove:horizontal{height:4px;margin:0px;background:rgb(194,194,196);"
            "left:5px;right:5px;}"
            "QSlider::handle:horizontal{border-image:url(:/images/SliderCircle.png);width:14px;"
            "margin:-5px -5px -5px -5px;}"
            "QSlider::sub-page:horizontal{background:rgb(232,60,60);}"));
}

void TVPlayer::initConnections()
{
    // These signals come only from the user's hand on the slider. The setValue() in updateSlider()
    // does not emit them, so a reported position never turns into a seek.
    connect(progressSlider, &QSlider::sliderMoved, this, qOverload<int>(&TVPlayer::seekBySlider));
    connect(progressSlider, &QSlider::sliderPressed, this, qOverload<>(&TVPlayer::seekBySlider));
    connect(m_player, &MediaPlayer::positionChanged, this, qOverload<qint64>(&TVPlayer::updateSlider));
    // the length is known only once the media has loaded
    connect(m_player, &MediaPlayer::durationChanged, this, qOverload<>(&TVPlayer::updateSlider));
    connect(m_player, &MediaPlayer::stateChanged, this, [this](MediaPlayer::State state) {
        if (state == MediaPlayer::PlayingState)
            updateSlider();
    });
    connect(playPauseBtn, &QPushButton::clicked, this, &TVPlayer::playPause);
    connect(stopBtn, &QPushButton::clicked, m_player, &MediaPlayer::stop);
    connect(fowardBtn, &QPushButton::clicked, this, &TVPlayer::movefoward);
    connect(backwardBtn, &QPushButton::clicked, this, &TVPlayer::movebackward);
    connect(fullScreenBtn, &QPushButton::clicked, this, &TVPlayer::fullScreen);
    connect(centerBtn, &QPushButton::clicked, this, &TVPlayer::playPause);
}

void TVPlayer::setPlayingLook(bool playing)
{
    playPauseBtn->setStyleSheet(playing ? tvPlayerButtonLook(QStringLiteral(":/images/TVpause.png"),
                                                             QStringLiteral(":/images/TVpauseHovered.png"))
                                        : tvPlayerButtonLook(QStringLiteral(":/images/TVplay.png"),
                                                             QStringLiteral(":/images/TVplayHovered.png")));
}

void TVPlayer::setFullScreenLook(bool full)
{
    // The same picture serves as normal and hovered, so this button does not change under the
    // mouse.
    const QString picture = full ? QStringLiteral(":/images/tv_fullscreen_exit.png") : QStringLiteral(":/images/tv_fullscreen.png");
    fullScreenBtn->setStyleSheet(tvPlayerButtonLook(picture, picture));
}

void TVPlayer::openMedia(QString file)
{
    if (!m_player)
        return;
    m_player->openFile(file);
    qDebug() << "openMedia leave";
}

void TVPlayer::playPause()
{
    if (!m_player)
        return;
    if (m_player->state() == MediaPlayer::StoppedState) {
        // plays the file last opened from its start
        m_player->play();
        return;
    }
    // The centre button and the look of the play button change together: pausing shows the big
    // button and the play picture, going on hides it and brings the pause picture back.
    if (m_player->state() == MediaPlayer::PlayingState) {
        m_player->pause();
        centerBtn->show();
        setPlayingLook(false);
    } else {
        m_player->play();
        centerBtn->hide();
        setPlayingLook(true);
    }
}

void TVPlayer::stopPlay()
{
    if (!m_player)
        return;
    m_player->stop();
    // The range is kept at the length of the media, so only the handle goes back to the start.
    progressSlider->setRange(0, int(m_player->duration() / m_unit));
    progressSlider->setValue(0);
}

// Puts the buttons into the playing look without touching the player.
void TVPlayer::mdfBtnState()
{
    centerBtn->hide();
    setPlayingLook(true);
}

void TVPlayer::updateSlider(qint64 position)
{
    if (!m_player)
        return;
    // The range must come first, because QSlider clamps a value to its current range. With m_unit
    // 1000, a duration of 95000 gives the range 0 to 95, and position 42500 becomes step 42, the
    // remainder being dropped.
    progressSlider->setRange(0, int(m_player->duration() / m_unit));
    progressSlider->setValue(int(position / m_unit));
}

void TVPlayer::updateSlider()
{
    if (m_player)
        updateSlider(m_player->position());
}

void TVPlayer::updateSliderUnit(int notifyInterval)
{
    if (notifyInterval <= 0)
        return;
    // Slider steps change their meaning with the unit: position 60000 is step 60 at 1000 but step
    // 120 at 500. The slider is therefore refreshed at once, before a seek could read an old step
    // with the new unit.
    m_unit = notifyInterval;
    updateSlider();
}

void TVPlayer::seekTo(int value)
{
    // Seeking works only during playback; when paused or stopped, the slider and the jump buttons
    // leave the position alone.
    if (!m_player || m_player->state() != MediaPlayer::PlayingState)
        return;
    qDebug("seekbyslider: %d", value);
    // Widened before multiplying, since at 1000 a step above 2147483 would overflow an int. Step
    // 42 becomes position 42000.
    m_player->setPosition(qint64(value) * m_unit);
}

void TVPlayer::seekBySlider(int value)
{
    seekTo(value);
}

// The press signal carries no value, so the step is read from the slider.
void TVPlayer::seekBySlider()
{
    qDebug("pressed: %d", progressSlider->value());
    seekTo(progressSlider->value());
}

void TVPlayer::movefoward()
{
    // The jump is 30 slider steps, so its length follows m_unit: from step 50 it goes to 80, which
    // is position 80000 at 1000 and 40000 at 500.
    seekTo(progressSlider->value() + 30);
}

void TVPlayer::movebackward()
{
    seekTo(progressSlider->value() - 30);
}

void TVPlayer::fullScreen()
{
    if (!m_full) {
        // The size is fixed in both states, so it has to be set anew on each change; a plain
        // resize would be held to the old one.
        setFixedSize(tvPlayerDesktop().size());
        move(0, 0);
        m_full = true;
        setFullScreenLook(true);
        raise();
    } else {
        setFixedSize(m_rect.size());
        move(m_rect.topLeft());
        m_full = false;
        setFullScreenLook(false);
        // Undoes the raise() above: back in its own rectangle, the player goes beneath its sibling
        // widgets.
        lower();
    }
}

void TVPlayer::showAnimation()
{
    const int h = height();
    // The animation is shared with hideAnimation(), so a run still under way is stopped before it
    // gets new ends. At a height of 600 the bar rises from y 570 to y 520.
    m_barAnimation->stop();
    m_barAnimation->setDuration(500);
    m_barAnimation->setStartValue(QPoint(0, h - TVPlayerSliderRow));
    m_barAnimation->setEndValue(QPoint(0, h - TVPlayerBarHeight));
    m_barAnimation->start();
}

void TVPlayer::hideAnimation()
{
    const int h = height();
    m_barAnimation->stop();
    m_barAnimation->setDuration(500);
    // The same way as in showAnimation() with the ends exchanged: at a height of 600, from y 520
    // down to y 570.
    m_barAnimation->setStartValue(QPoint(0, h - TVPlayerBarHeight));
    m_barAnimation->setEndValue(QPoint(0, h - TVPlayerSliderRow));
    m_barAnimation->start();
}

void TVPlayer::enterEvent(QEvent *event)
{
    // The flag starts as false, so the first entry only turns it over and the second one slides
    // the bar in.
    if (m_barToggle)
        showAnimation();
    m_barToggle = !m_barToggle;
    QWidget::enterEvent(event);
}

void TVPlayer::leaveEvent(QEvent *event)
{
    hideAnimation();
    QWidget::leaveEvent(event);
}

void TVPlayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        playPause();
    } else if (event->key() == Qt::Key_Escape && m_full) {
        // taken here, or the slideshow around would close on the same key
        fullScreen();
        event->accept();
        return;
    }
    // QWidget leaves the key unaccepted, so it travels on to the parent; this is how Escape
    // outside full screen reaches the slideshow around.
    QWidget::keyPressEvent(event);
}

void TVPlayer::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers a release before and another after the double click. Each runs playPause(), so a
    // playing video is paused and resumed and ends up playing in the new size.
    fullScreen();
    QWidget::mouseDoubleClickEvent(event);
}

void TVPlayer::mouseReleaseEvent(QMouseEvent *event)
{
    playPause();
    QWidget::mouseReleaseEvent(event);
}

void TVPlayer::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}
