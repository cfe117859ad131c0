/*
 * Adapts QMediaPlayer to the MusicPlayer interface: calls go straight to the wrapped player, and
 * its signals come out again as the interface's own. The state passes through toState() both when
 * asked for and when signalled, so callers see no Qt Multimedia enum.
 */
#include "mediamusicplayer.h"

#include <QMediaContent>
#include <QMediaPlayer>

static MusicPlayer::State toState(QMediaPlayer::State state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return MusicPlayer::PlayingState;
    case QMediaPlayer::PausedState:
        return MusicPlayer::PausedState;
    default:
        return MusicPlayer::StoppedState;
    }
}

MediaMusicPlayer::MediaMusicPlayer(QObject *parent)
    : MusicPlayer(parent)
    , m_player(new QMediaPlayer(this))
{
    // The state needs a lambda because its enum type differs; position and duration connect signal
    // to signal.
    connect(m_player, &QMediaPlayer::stateChanged, this,
            [this](QMediaPlayer::State state) { emit stateChanged(toState(state)); });
    connect(m_player, &QMediaPlayer::positionChanged, this, &MusicPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &MusicPlayer::durationChanged);
}

MusicPlayer::State MediaMusicPlayer::state() const
{
    return toState(m_player->state());
}

bool MediaMusicPlayer::hasError() const
{
    return m_player->error() != QMediaPlayer::NoError;
}

QUrl MediaMusicPlayer::media() const
{
    return m_player->media().request().url();
}

void MediaMusicPlayer::setMedia(const QUrl &url)
{
    m_player->setMedia(QMediaContent(url));
}

void MediaMusicPlayer::play()
{
    m_player->play();
}

void MediaMusicPlayer::pause()
{
    m_player->pause();
}

void MediaMusicPlayer::stop()
{
    m_player->stop();
}

int MediaMusicPlayer::volume() const
{
    return m_player->volume();
}

// Qt Multimedia takes 0 to 100 and clamps values outside that range.
void MediaMusicPlayer::setVolume(int volume)
{
    m_player->setVolume(volume);
}

// The position is in milliseconds.
void MediaMusicPlayer::setPosition(qint64 position)
{
    m_player->setPosition(position);
}
