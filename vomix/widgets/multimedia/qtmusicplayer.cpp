/*
 * Puts QMediaPlayer behind the MusicPlayer interface. Calls go down to the one m_player made in
 * the constructor, and its signals come back up, translated or passed on as they are. No playback
 * state is kept here, so the getters ask QMediaPlayer at that moment. Playing and winding share
 * the playback rate, which stays as set until another of them changes it.
 */
#include "qtmusicplayer.h"

#include <QMediaContent>
#include <QMediaPlayer>
#include <QVideoWidget>

static MusicPlayer::State toState(QMediaPlayer::State state)
{
    switch (state) {
    case QMediaPlayer::PlayingState:
        return MusicPlayer::PlayingState;
    case QMediaPlayer::PausedState:
        return MusicPlayer::PausedState;
    // Whatever is neither playing nor paused counts as stopped, so a caller gets one of three
    // states.
    default:
        return MusicPlayer::StoppedState;
    }
}

QtMusicPlayer::QtMusicPlayer(QObject *parent)
    : MusicPlayer(parent)
    , m_player(new QMediaPlayer(this))
{
    connect(m_player, &QMediaPlayer::stateChanged, this,
            [this](QMediaPlayer::State state) { emit stateChanged(toState(state)); });
    connect(m_player, &QMediaPlayer::positionChanged, this, &MusicPlayer::positionChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &MusicPlayer::durationChanged);
    // The player also ends in StoppedState when a track runs out, so only this status tells a
    // finished track from a stopped one.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            emit reachedEnd();
    });
}

MusicPlayer::State QtMusicPlayer::state() const
{
    return toState(m_player->state());
}

bool QtMusicPlayer::hasError() const
{
    // a file that is no media at all may bring no error, only its status
    return m_player->error() != QMediaPlayer::NoError || m_player->mediaStatus() == QMediaPlayer::InvalidMedia;
}

QUrl QtMusicPlayer::media() const
{
    return m_player->media().request().url();
}

void QtMusicPlayer::setMedia(const QUrl &url)
{
    m_player->setMedia(QMediaContent(url));
}

void QtMusicPlayer::play()
{
    // After fastForward() the rate is still 2.0 and has to return to 1.0 first; a rate already
    // normal is not set again.
    if (!qFuzzyCompare(m_player->playbackRate(), 1.0))
        m_player->setPlaybackRate(1.0);
    m_player->play();
}

void QtMusicPlayer::pause()
{
    m_player->pause();
}

void QtMusicPlayer::stop()
{
    m_player->stop();
}

int QtMusicPlayer::volume() const
{
    return m_player->volume();
}

void QtMusicPlayer::setVolume(int volume)
{
    m_player->setVolume(volume);
}

void QtMusicPlayer::setPosition(qint64 position)
{
    m_player->setPosition(position);
}

qint64 QtMusicPlayer::position() const
{
    return m_player->position();
}

qint64 QtMusicPlayer::duration() const
{
    return m_player->duration();
}

bool QtMusicPlayer::isMuted() const
{
    return m_player->isMuted();
}

void QtMusicPlayer::setMuted(bool muted)
{
    m_player->setMuted(muted);
}

void QtMusicPlayer::fastForward()
{
    m_player->setPlaybackRate(2.0);
    m_player->play();
}

void QtMusicPlayer::fastReverse()
{
    // backends that cannot play backwards keep the normal rate
    m_player->setPlaybackRate(-2.0);
    m_player->play();
}

void QtMusicPlayer::setVideoOutput(QObject *output)
{
    // Expects the QVideoWidget that QtVideoOutput::sink() returns; any other object, or null,
    // casts to null and leaves the player without a video output.
    m_player->setVideoOutput(qobject_cast<QVideoWidget *>(output));
}
