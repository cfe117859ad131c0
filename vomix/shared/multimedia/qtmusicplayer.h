/*
 * Declares the player that QtMediaEngine::createMusicPlayer() hands out: the MusicPlayer overrides
 * around a QMediaPlayer held by pointer, so that a forward declaration is enough here and
 * includers are spared the Qt Multimedia headers.
 */
#ifndef QTMUSICPLAYER_H
#define QTMUSICPLAYER_H

#include "musicplayer.h"

class QMediaPlayer;

// The background music on QMediaPlayer, made by the plugin for
// MediaMusicPlayer.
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

private:
    QMediaPlayer *m_player;
};

#endif // QTMUSICPLAYER_H
