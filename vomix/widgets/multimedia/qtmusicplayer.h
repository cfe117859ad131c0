/*
 * Declares the player with QMediaPlayer named only as a class, so including it does not pull in Qt
 * Multimedia.
 */
#ifndef QTMUSICPLAYER_H
#define QTMUSICPLAYER_H

#include "musicplayer.h"

class QMediaPlayer;

// Sound and video on QMediaPlayer, made by the plugin for MediaMusicPlayer.
class QtMusicPlayer : public MusicPlayer
{
    Q_OBJECT

public:
    explicit QtMusicPlayer(QObject *parent = nullptr);

    State state() const override;
    bool hasError() const override;
    QUrl media() const override;
    void setMedia(const QUrl &url) override;
    void play() override;
    void pause() override;
    void stop() override;
    int volume() const override;
    void setVolume(int volume) override;
    void setPosition(qint64 position) override;
    qint64 position() const override;
    qint64 duration() const override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    // Also starts a paused or stopped player; the rate holds until play() resets it.
    void fastForward() override;
    void fastReverse() override;
    void setVideoOutput(QObject *output) override;

private:
    // Made in the constructor as a child of this object, which deletes it.
    QMediaPlayer *m_player;
};

#endif // QTMUSICPLAYER_H
