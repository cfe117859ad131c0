#include "videoviewer.h"

#include "mediaplayer.h"
#include "percentviewer.h"
#include "tvitem.h"
#include "videooutput.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSlider>
#include <QVBoxLayout>

VideoViewer::VideoViewer(QWidget *parent)
    : QWidget(parent)
    , m_output(VideoOutput::create(this))
    , m_player(MediaPlayer::create(this))
    , m_slider(new QSlider(Qt::Horizontal, this))
    , m_percent(new PercentViewer(this))
{
    setFocusPolicy(Qt::ClickFocus);
    m_percent->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_output, 1);
    layout->addWidget(m_slider);
    layout->addWidget(m_percent, 1);
    m_output->attach(m_player);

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
    m_holders.clear();
    if (!item)
        return;
    m_percent->SetItem(item);
    if (item->percent == 100) {
        m_percent->hide();
        m_output->show();
        m_slider->show();
        m_player->openFile(item->file_path);
        return;
    }
    m_percent->show();
    m_output->hide();
    m_slider->hide();
    m_player->stop();
    // the connection holds the entry while its progress shows
    const QMetaObject::Connection connection =
            connect(item.data(), &TVItem::_DownloadPercentChanged, this, [this, item](int) {
                m_percent->update();
                if (item->percent == 100)
                    ShowItem(item);
            });
    m_holders << QSharedPointer<VXTVShow::disconnecter>::create(connection);
}

void VideoViewer::showCannotPlay()
{
    // a black player says nothing: the word takes its place
    m_output->hide();
    m_slider->hide();
    m_percent->showCannotPlay();
    m_percent->show();
}

void VideoViewer::stopPlaying()
{
    // a download still coming in must not start the video once it is stopped
    m_holders.clear();
    m_player->stop();
}

void VideoViewer::checkEnd()
{
    if (m_player->duration() != 0)
        emit _ViewFinished();
}

void VideoViewer::SeekBySlider(int value)
{
    if (m_player->state() == MediaPlayer::PlayingState)
        m_player->setPosition(qint64(value) * m_unit);
}

void VideoViewer::SeekBySlider()
{
    SeekBySlider(m_slider->value());
}

void VideoViewer::UpdateSlider(qlonglong value)
{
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
