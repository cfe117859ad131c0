#ifndef FAKEMUSICPLAYER_H
#define FAKEMUSICPLAYER_H

// Header only: the support library does not link the program's libraries;
// a test that includes this links them anyway.
#include "musicplayer.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace VomixTest {

// A player without audio output: it changes state at once, as the program
// sees a real player do, and keeps what it was asked to play. A track
// "ends" when the test calls finishTrack().
class FakeMusicPlayer : public MusicPlayer
{
public:
    explicit FakeMusicPlayer(QObject *parent = nullptr)
        : MusicPlayer(parent)
    {
    }

    State state() const override { return m_state; }
    bool hasError() const override { return m_error; }
    QUrl media() const override { return m_media; }
    void setMedia(const QUrl &url) override
    {
        m_media = url;
        m_error = false;
        change(StoppedState);
    }
    void play() override
    {
        if (m_media.isEmpty())
            return;
        played << m_media;
        if (onPlay)
            onPlay(m_media);
        change(PlayingState);
    }
    void pause() override { change(PausedState); }
    void stop() override { change(StoppedState); }
    int volume() const override { return m_volume; }
    void setVolume(int volume) override { m_volume = volume; }
    void setPosition(qint64 position) override { lastPosition = position; }

    // The track ran to its end, or broke off with a playback error.
    void finishTrack(bool withError = false)
    {
        m_error = withError;
        change(StoppedState);
    }

    QList<QUrl> played;   // every media given to play(), in order
    std::function<void(const QUrl &)> onPlay;
    qint64 lastPosition = -1;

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
};

// Installs a factory of FakeMusicPlayer for as long as it lives and keeps
// every player made, the newest last.
class FakeMusicPlayers
{
public:
    FakeMusicPlayers()
    {
        MusicPlayer::setFactory([this](QObject *parent) {
            auto *player = new FakeMusicPlayer(parent);
            player->onPlay = [this](const QUrl &media) { played << media; };
            made << player;
            return player;
        });
    }
    ~FakeMusicPlayers() { MusicPlayer::setFactory(MusicPlayer::Factory()); }

    FakeMusicPlayer *last() const { return made.isEmpty() ? nullptr : made.last().data(); }

    QList<QPointer<FakeMusicPlayer>> made;
    QList<QUrl> played; // what every player made was asked to play, in order
};

} // namespace VomixTest

#endif // FAKEMUSICPLAYER_H
