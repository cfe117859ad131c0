#ifndef MEDIAMUSICPLAYER_H
#define MEDIAMUSICPLAYER_H

#include "musicplayer.h"

#include <QPointer>

// Sound and video played through Qt Multimedia. The player of the plugin
// (MediaEngine) is made when there is first something to play, so that a
// window holding this one does not load Qt Multimedia. Without the plugin it
// keeps its media, volume, mute and video output, never leaves StoppedState,
// reports an error once asked to play, and emits nothing.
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
    qint64 position() const override;
    qint64 duration() const override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    void fastForward() override;
    void fastReverse() override;
    void setVideoOutput(QObject *output) override;

private:
    MusicPlayer *backend();

    MusicPlayer *m_player = nullptr;
    bool m_playWithout = false;
    QUrl m_media;
    int m_volume = 100; // Qt Multimedia's own start value
    bool m_muted = false;
    QPointer<QObject> m_videoOutput;
};

#endif // MEDIAMUSICPLAYER_H
