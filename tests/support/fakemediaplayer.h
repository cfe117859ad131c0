#ifndef FAKEMEDIAPLAYER_H
#define FAKEMEDIAPLAYER_H

// Header only: the support library does not link the program's libraries;
// a test that includes this links them anyway.
#include "mediaplayer.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace VomixTest {

// A player without audio or video output: it changes state at once, as the
// program sees a real player do, and keeps what it was asked to do. A
// track "ends" when the test calls finishTrack(); a test loads a length
// with setDuration() and moves the playing position with playTo().
class FakeMediaPlayer : public MediaPlayer
{
public:
    explicit FakeMediaPlayer(QObject *parent = nullptr)
        : MediaPlayer(parent)
    {
    }

    State state() const override { return m_state; }
    bool hasError() const override { return m_error; }
    QUrl media() const override { return m_media; }
    void setMedia(const QUrl &url) override
    {
        m_media = url;
        m_error = false;
        m_position = 0;
        change(StoppedState);
    }
    void play() override
    {
        if (m_media.isEmpty())
            return;
        played << m_media;
        rate = 1;
        if (onPlay)
            onPlay(m_media);
        change(PlayingState);
    }
    void pause() override { change(PausedState); }
    void stop() override
    {
        m_position = 0;
        change(StoppedState);
    }
    int volume() const override { return m_volume; }
    void setVolume(int volume) override { m_volume = volume; }
    void setPosition(qint64 position) override
    {
        lastPosition = position;
        m_position = position;
    }
    qint64 position() const override { return m_position; }
    qint64 duration() const override { return m_duration; }
    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override { m_muted = muted; }
    void fastForward() override { rate = 2; }
    void fastReverse() override { rate = -2; }
    void setVideoOutput(QObject *output) override { videoOutput = output; }

    // The track ran to its end, or broke off with a playback error.
    void finishTrack(bool withError = false)
    {
        m_error = withError;
        change(StoppedState);
        if (!withError)
            emit reachedEnd();
    }
    // The media's length became known (a ready state of 4).
    void setDuration(qint64 duration)
    {
        m_duration = duration;
        emit durationChanged(duration);
    }
    void playTo(qint64 position)
    {
        m_position = position;
        emit positionChanged(position);
    }

    QList<QUrl> played;   // every media given to play(), in order
    std::function<void(const QUrl &)> onPlay;
    qint64 lastPosition = -1;
    int rate = 1; // 2 fast forward, -2 fast reverse
    QPointer<QObject> videoOutput;

private:
    void change(State state)
    {
        if (state == m_state)
            return;
        m_state = state;
        emit stateChanged(state);
    }

    State m_state = StoppedState;
    QUrl m_media;
    int m_volume = 100;
    bool m_error = false;
    bool m_muted = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
};

// Installs a factory of FakeMediaPlayer for as long as it lives and keeps
// every player made, the newest last.
class FakeMediaPlayers
{
public:
    FakeMediaPlayers()
    {
        MediaPlayer::setFactory([this](QObject *parent) {
            auto *player = new FakeMediaPlayer(parent);
            player->onPlay = [this](const QUrl &media) { played << media; };
            made << player;
            return player;
        });
    }
    ~FakeMediaPlayers() { MediaPlayer::setFactory(MediaPlayer::Factory()); }

    FakeMediaPlayer *last() const { return made.isEmpty() ? nullptr : made.last().data(); }

    QList<QPointer<FakeMediaPlayer>> made;
    QList<QUrl> played; // what every player made was asked to play, in order
};

} // namespace VomixTest

#endif // FAKEMEDIAPLAYER_H
