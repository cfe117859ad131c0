/*
 * Holds what the players have in common: the choice of implementation, repeats, and the conversion
 * between linear volume and hundredths of a decibel. A backend emits stateChanged, durationChanged
 * and reachedEnd; the constructor's connections turn these into playStateChanged,
 * readyStateChanged, and either another round or playEnded. Subclasses supply the playback itself
 * through the virtual methods.
 */
#include "mediaplayer.h"

#include "mediamusicplayer.h"

#include <QtMath>

namespace {
MediaPlayer::Factory &installedPlayerFactory()
{
    // Function-local, so it exists even when setFactory() is called during static initialization.
    static MediaPlayer::Factory factory;
    return factory;
}

int toPlayState(MediaPlayer::State state)
{
    switch (state) {
    case MediaPlayer::PlayingState:
        return MediaPlayer::PlayPlaying;
    case MediaPlayer::PausedState:
        return MediaPlayer::PlayPaused;
    default:
        return MediaPlayer::PlayStopped;
    }
}

const int silentHundredths = -9640;
} // namespace

MediaPlayer::MediaPlayer(QObject *parent)
    : QObject(parent)
{
    // Backends report states and lengths only; the play-state and ready-state
    // events that the video window reads follow from them here, once for all.
    connect(this, &MediaPlayer::stateChanged, this, [this](State state) {
        const int old = m_playState;
        m_playState = toPlayState(state);
        emit playStateChanged(old, m_playState);
    });
    connect(this, &MediaPlayer::durationChanged, this, [this](qint64 duration) {
        emit readyStateChanged(duration > 0 ? ReadyComplete : ReadyLoading);
    });
    connect(this, &MediaPlayer::reachedEnd, this, &MediaPlayer::repeatOrEnd);
}

MediaPlayer *MediaPlayer::create(QObject *parent)
{
    if (installedPlayerFactory())
        return installedPlayerFactory()(parent);
    return new MediaMusicPlayer(parent);
}

void MediaPlayer::setFactory(const Factory &factory)
{
    installedPlayerFactory() = factory;
}

void MediaPlayer::setRepeatCount(int count)
{
    m_repeatCount = count;
    m_repeatsDone = 0;
}

int MediaPlayer::repeatCount() const
{
    return m_repeatCount;
}

// With a repeat count of 2 the first two ends restart the media and the third emits playEnded(),
// so it plays three times; a negative count restarts it at every end.
void MediaPlayer::repeatOrEnd()
{
    // repeats are counted per media, so a new one starts from none
    if (media() != m_repeatedMedia) {
        m_repeatedMedia = media();
        m_repeatsDone = 0;
    }
    if (m_repeatCount < 0 || m_repeatsDone < m_repeatCount) {
        ++m_repeatsDone;
        setPosition(0);
        play();
        return;
    }
    // Reset before the signal, because a slot may start the next media at once.
    m_repeatsDone = 0;
    m_repeatedMedia = QUrl();
    emit playEnded();
}

void MediaPlayer::openFile(const QString &path)
{
    // Cleared here because reopening the same file would otherwise pass as a continued repeat.
    m_repeatsDone = 0;
    m_repeatedMedia = QUrl();
    setMedia(QUrl::fromLocalFile(path));
    play();
}

int MediaPlayer::playState() const
{
    return toPlayState(state());
}

int MediaPlayer::volumeDecibels() const
{
    return volumeToDecibels(volume());
}

void MediaPlayer::setVolumeDecibels(int hundredths)
{
    setVolume(decibelsToVolume(hundredths));
}

int MediaPlayer::decibelsToVolume(int hundredths)
{
    if (hundredths <= silentHundredths)
        return 0;
    if (hundredths >= 0)
        return 100;
    // -2000 gives 100 * 10^-1 = 10 and -602 gives 50; below about -4602 the result already rounds
    // to 0.
    return qBound(0, qRound(100.0 * qPow(10.0, hundredths / 2000.0)), 100);
}

int MediaPlayer::volumeToDecibels(int volume)
{
    if (volume <= 0)
        return silentHundredths;
    if (volume >= 100)
        return 0;
    // The inverse: 50 gives 2000 * log10(0.5), rounded to -602, and 1 gives -4000.
    return qMax(silentHundredths, qRound(2000.0 * std::log10(volume / 100.0)));
}
