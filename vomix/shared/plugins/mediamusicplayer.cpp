/*
 * Forwards playback calls to a player that the plugin makes, and stands in for it until then.
 * setMedia() and play() create that player through backend(); the other setters only store what
 * they can, and the getters answer from the stored values or with a resting default. Once m_player
 * is set it answers the getters, and its signals leave through this object.
 */
#include "mediamusicplayer.h"

#include "mediaengine.h"

MediaMusicPlayer::MediaMusicPlayer(QObject *parent)
    : MusicPlayer(parent)
{
}

// Returns null while the plugin cannot be loaded, so callers have to check; as m_player then stays
// null, the next call asks for the engine again.
MusicPlayer *MediaMusicPlayer::backend()
{
    if (m_player)
        return m_player;
    MediaEngine *engine = MediaEngine::instance();
    if (!engine)
        return nullptr;
    m_player = engine->createMusicPlayer(this);
    // Signals are connected before the stored values are applied, so a change the backend reports
    // during this hand-over still gets out.
    connect(m_player, &MusicPlayer::stateChanged, this, &MusicPlayer::stateChanged);
    connect(m_player, &MusicPlayer::positionChanged, this, &MusicPlayer::positionChanged);
    connect(m_player, &MusicPlayer::durationChanged, this, &MusicPlayer::durationChanged);
    // the backend's own count stays 0: repeats are counted here
    connect(m_player, &MusicPlayer::reachedEnd, this, &MusicPlayer::reachedEnd);
    m_player->setVolume(m_volume);
    m_player->setMuted(m_muted);
    // A QPointer, so an output destroyed in the meantime reads as null and is left out.
    if (m_videoOutput)
        m_player->setVideoOutput(m_videoOutput);
    if (!m_media.isEmpty())
        m_player->setMedia(m_media);
    return m_player;
}

MusicPlayer::State MediaMusicPlayer::state() const
{
    return m_player ? m_player->state() : StoppedState;
}

bool MediaMusicPlayer::hasError() const
{
    // Without a player the only error to report is a play() that found no plugin.
    return m_player ? m_player->hasError() : m_playWithout;
}

QUrl MediaMusicPlayer::media() const
{
    return m_player ? m_player->media() : m_media;
}

void MediaMusicPlayer::setMedia(const QUrl &url)
{
    m_media = url;
    if (MusicPlayer *player = backend())
        player->setMedia(url);
}

void MediaMusicPlayer::play()
{
    if (MusicPlayer *player = backend())
        player->play();
    else
        m_playWithout = true;
}

void MediaMusicPlayer::pause()
{
    if (m_player)
        m_player->pause();
}

void MediaMusicPlayer::stop()
{
    if (m_player)
        m_player->stop();
}

int MediaMusicPlayer::volume() const
{
    return m_player ? m_player->volume() : m_volume;
}

void MediaMusicPlayer::setVolume(int volume)
{
    // Qt Multimedia keeps a volume within 0 to 100 too
    m_volume = qBound(0, volume, 100);
    if (m_player)
        m_player->setVolume(volume);
}

void MediaMusicPlayer::setPosition(qint64 position)
{
    if (m_player)
        m_player->setPosition(position);
}

qint64 MediaMusicPlayer::position() const
{
    return m_player ? m_player->position() : 0;
}

qint64 MediaMusicPlayer::duration() const
{
    return m_player ? m_player->duration() : 0;
}

bool MediaMusicPlayer::isMuted() const
{
    return m_player ? m_player->isMuted() : m_muted;
}

void MediaMusicPlayer::setMuted(bool muted)
{
    m_muted = muted;
    if (m_player)
        m_player->setMuted(muted);
}

void MediaMusicPlayer::fastForward()
{
    if (m_player)
        m_player->fastForward();
}

void MediaMusicPlayer::fastReverse()
{
    if (m_player)
        m_player->fastReverse();
}

void MediaMusicPlayer::setVideoOutput(QObject *output)
{
    m_videoOutput = output;
    if (m_player)
        m_player->setVideoOutput(output);
}
