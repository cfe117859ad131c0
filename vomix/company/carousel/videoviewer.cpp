/*
 * Shows one of three things in the same place: the player with its slider, a text about the entry,
 * or a label saying there is no video. ShowItem chooses between them and, while a file is
 * downloading, is called again when it reaches 100 percent. A video that fails is noticed through
 * the player's state, a regular error check or a limit on loading time, and all three lead to
 * showCannotPlay. From there a timer reports the view as finished, as the normal end of a video
 * does. Whether the output is visible tells these checks if a video is meant to be on.
 */
#include "videoviewer.h"

#include "mediaplayer.h"
#include "percentviewer.h"
#include "tvitem.h"
#include "videooutput.h"
#include "videosignature.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Milliseconds, shared by all viewers and read when a timer starts: a change does not touch a
// timer already running.
int g_loadLimitMs = 15000;
int g_sayMs = 3000; // as long as a picture shows
} // namespace

void VideoViewer::setLimits(int loadMs, int sayMs)
{
    g_loadLimitMs = loadMs;
    g_sayMs = sayMs;
}

VideoViewer::VideoViewer(QWidget *parent)
    : QWidget(parent)
    , m_output(VideoOutput::create(this))
    , m_player(MediaPlayer::create(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_percent(new PercentViewer(this))
    , m_noVideo(new QLabel(tr("暂无视频"), this))
    , m_errorWatch(new QTimer(this))
    , m_loadLimit(new QTimer(this))
    , m_moveOn(new QTimer(this))
{
    setFocusPolicy(Qt::ClickFocus);
    m_percent->hide();
    m_noVideo->setObjectName(QStringLiteral("noVideo"));
    m_noVideo->setAlignment(Qt::AlignCenter);
    m_noVideo->setTextFormat(Qt::PlainText);
    m_noVideo->setStyleSheet(QStringLiteral("background-color: black; color: white; font-size: 40px;"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_output, 1);
    layout->addWidget(m_slider);
    layout->addWidget(m_percent, 1);
    layout->addWidget(m_noVideo, 1);
    m_output->attach(m_player);
    // until a video comes there is none to show
    showNoVideo();

    m_errorWatch->setInterval(300);
    connect(m_errorWatch, &QTimer::timeout, this, [this] {
        // isVisibleTo(this) asks whether the output is shown within this widget, so the answer
        // holds even while the whole viewer is hidden.
        if (m_player->hasError() && m_output->isVisibleTo(this))
            showCannotPlay();
    });

    m_loadLimit->setSingleShot(true);
    connect(m_loadLimit, &QTimer::timeout, this, [this] {
        if (m_output->isVisibleTo(this))
            showCannotPlay();
    });
    m_moveOn->setSingleShot(true);
    connect(m_moveOn, &QTimer::timeout, this, [this] {
        // one repeated on its own stays, saying why
        if (!m_singleMode)
            emit _ViewFinished();
    });
    // a known length: the video has loaded
    connect(m_player, &MediaPlayer::durationChanged, this, [this](qint64 duration) {
        if (duration > 0)
            m_loadLimit->stop();
    });

    // While the handle is not held, setValue() emits neither of these two signals, so the slider
    // following the playback does not seek the player.
    connect(m_slider, &QSlider::sliderMoved, this, qOverload<int>(&VideoViewer::SeekBySlider));
    connect(m_slider, &QSlider::sliderPressed, this, qOverload<>(&VideoViewer::SeekBySlider));
    connect(m_player, &MediaPlayer::positionChanged, this, qOverload<qlonglong>(&VideoViewer::UpdateSlider));
    connect(m_player, &MediaPlayer::durationChanged, this, qOverload<>(&VideoViewer::UpdateSlider));
    connect(m_player, &MediaPlayer::stateChanged, this, [this](MediaPlayer::State state) {
        // only an error of the video being played; a progress shown keeps
        if (state == MediaPlayer::StoppedState && m_player->hasError() && m_output->isVisibleTo(this)) {
            showCannotPlay();
            return;
        }
        if (state != MediaPlayer::PlayingState)
            return;
        UpdateSlider();
        emit _ViewStarted();
    });
    connect(m_player, &MediaPlayer::playEnded, this, &VideoViewer::checkEnd);
}

void VideoViewer::ShowItem(QSharedPointer<TVItem> item)
{
    // Ends the wait for the previous entry and its pending move to the next one, so that neither
    // can act on the new entry. When that wait is what called this, the entry stays alive through
    // the by-value parameter.
    m_holders.clear();
    m_moveOn->stop();
    if (!item) {
        m_player->stop();
        showNoVideo();
        return;
    }
    m_noVideo->hide();
    m_percent->SetItem(item);
    if (item->percent == 100) {
        // a file that is plainly no video is said at once: a player may
        // never answer for it, leaving a black screen until the bound
        if (!VideoSignature::fileRecognised(item->file_path)) {
            showCannotPlay();
            return;
        }
        m_percent->hide();
        // The output has to be visible before the file is opened: an error reported during opening
        // is ignored while it is hidden.
        showPlayer(true);
        m_player->openFile(item->file_path);
        m_errorWatch->start();
        // With the length already known, no further durationChanged need come to stop the limit,
        // and a video playing well would be cut off.
        if (m_player->duration() <= 0)
            m_loadLimit->start(g_loadLimitMs);
        return;
    }
    m_percent->show();
    showPlayer(false);
    m_player->stop();
    // the connection holds the entry while its progress shows
    const QMetaObject::Connection connection =
            connect(item.data(), &TVItem::_DownloadPercentChanged, this, [this, item](int) {
                // The percent viewer reads the entry itself, so a repaint is enough; a failed
                // download emits this signal too and its reason appears the same way.
                m_percent->update();
                if (item->percent == 100)
                    ShowItem(item);
            });
    m_holders << QSharedPointer<VXTVShow::disconnecter>::create(connection);
}

void VideoViewer::showCannotPlay()
{
    // a black player says nothing: the word takes its place
    showPlayer(false);
    // Stopped only after the output is hidden: a stop reported with the error still set would
    // otherwise lead back into this method.
    m_player->stop();
    m_noVideo->hide();
    m_percent->showCannotPlay();
    m_percent->show();
    m_moveOn->start(g_sayMs);
}

void VideoViewer::showNoVideo()
{
    showPlayer(false);
    m_percent->hide();
    m_noVideo->show();
}

// Hiding the player also ends both checks on it. Showing it does not start them; ShowItem does
// that once the file is opened.
void VideoViewer::showPlayer(bool on)
{
    if (!on) {
        m_errorWatch->stop();
        m_loadLimit->stop();
    }
    m_output->setVisible(on);
    m_slider->setVisible(on);
}

// Ends the playing and whatever could start it or move on by itself, but leaves on screen what is
// shown now.
void VideoViewer::stopPlaying()
{
    // a download still coming in must not start the video once it is stopped
    m_holders.clear();
    m_errorWatch->stop();
    m_loadLimit->stop();
    m_moveOn->stop();
    m_player->stop();
}

void VideoViewer::checkEnd()
{
    // An end reported with no known length is not taken for a video played through, so the list
    // does not move on because of it.
    if (m_player->duration() != 0)
        emit _ViewFinished();
}

void VideoViewer::SeekBySlider(int value)
{
    // With a unit of 1000, slider value 42 seeks to position 42000. The product is taken in 64
    // bits, as a long video with a small slider step could pass the range of int. Unless the
    // player is playing, the position stays as it is.
    if (m_player->state() == MediaPlayer::PlayingState)
        m_player->setPosition(qint64(value) * m_unit);
}

void VideoViewer::SeekBySlider()
{
    SeekBySlider(m_slider->value());
}

void VideoViewer::UpdateSlider(qlonglong value)
{
    // The range is set before the value, because setValue() clamps to the range in force. With a
    // unit of 1000, a duration of 95500 gives 0 to 95 and position 42700 gives 42.
    m_slider->setRange(0, int(m_player->duration() / m_unit));
    m_slider->setValue(int(value / m_unit));
}

void VideoViewer::UpdateSlider()
{
    UpdateSlider(m_player->position());
}

void VideoViewer::UpdateSliderUnit(int notifyInterval)
{
    if (notifyInterval <= 0)
        return;
    m_unit = notifyInterval;
    // Range and value are both counted in units, so they are worked out again at once.
    UpdateSlider();
}

void VideoViewer::keyPressEvent(QKeyEvent *event)
{
    QWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape)
        emit _ESCPressed();
}

void VideoViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit _DoubleClicked();
}

void VideoViewer::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *play = menu.addAction(tr("播放"), m_player, &MediaPlayer::play);
    play->setEnabled(m_player->state() == MediaPlayer::PausedState);
    QAction *pause = menu.addAction(tr("暂停"), m_player, &MediaPlayer::pause);
    pause->setEnabled(m_player->state() == MediaPlayer::PlayingState);
    menu.addAction(tr("全屏/退出全屏"), this, &VideoViewer::_DoubleClicked);
    QMenu *modes = menu.addMenu(tr("播放模式"));
    QAction *single = modes->addAction(tr("单个循环"), this, [this] {
        // The repeat count and the flag change together: the player follows the count, while the
        // flag decides whether a video that cannot be played is passed over.
        m_player->setRepeatCount(-1);
        m_singleMode = true;
    });
    single->setEnabled(!m_singleMode);
    QAction *list = modes->addAction(tr("列表循环"), this, [this] {
        m_player->setRepeatCount(1);
        m_singleMode = false;
    });
    list->setEnabled(m_singleMode);
    menu.exec(event->globalPos());
}
