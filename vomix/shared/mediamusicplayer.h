/*
 * Declares the player that MusicPlayer::create() falls back to when no factory is installed.
 * QMediaPlayer is just forward-declared, which spares includers the Qt Multimedia headers.
 */
#ifndef MEDIAMUSICPLAYER_H
#define MEDIAMUSICPLAYER_H

#include "musicplayer.h"

class QMediaPlayer;

// The background music played through Qt Multimedia.
class MediaMusicPlayer : public MusicPlayer
{
    Q_OBJECT

public:
    explicit MediaMusicPlayer(QObject *parent = nullptr);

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
    // Child of this object, deleted along with it.
    QMediaPlayer *m_player;
};

#endif // MEDIAMUSICPLAYER_H
