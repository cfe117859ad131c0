#ifndef MUSICPLAYER_H
#define MUSICPLAYER_H

#include <QObject>
#include <QUrl>

#include <functional>

// What the background music needs of a media player. The program plays
// through Qt Multimedia (MediaMusicPlayer); a machine without audio output,
// such as a test run, installs a factory of its own.
class MusicPlayer : public QObject
{
    Q_OBJECT

public:
    enum State { StoppedState, PlayingState, PausedState };

    using Factory = std::function<MusicPlayer *(QObject *parent)>;

    explicit MusicPlayer(QObject *parent = nullptr);

    // A new player from the installed factory, Qt Multimedia without one.
    static MusicPlayer *create(QObject *parent);
    // An empty factory brings back Qt Multimedia.
    static void setFactory(const Factory &factory);

    virtual State state() const = 0;
    // True when the player stopped because of a playback error.
    virtual bool hasError() const = 0;
    virtual QUrl media() const = 0;
    virtual void setMedia(const QUrl &url) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    virtual void setPosition(qint64 position) = 0;

signals:
    void stateChanged(MusicPlayer::State state);
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);
};

#endif // MUSICPLAYER_H
