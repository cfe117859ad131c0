#ifndef MEDIAPLAYER_H
#define MEDIAPLAYER_H

#include <QObject>
#include <QUrl>

#include <functional>

// The program's one media player, for sound and video. The program plays
// through Qt Multimedia (MediaMusicPlayer, which loads the plugin with its
// first track); a machine without audio or video output, such as a test
// run, installs a factory of its own. A video shows in a VideoOutput
// (vomix/widgets) given to setVideoOutput.
class MediaPlayer : public QObject
{
    Q_OBJECT

public:
    enum State { StoppedState, PlayingState, PausedState };
    // The play states that the video window reads: other values are
    // transitional.
    enum PlayState { PlayStopped = 0, PlayPaused = 1, PlayPlaying = 2 };
    // A ready state of 4 says the media is loaded and its length known.
    enum ReadyState { ReadyLoading = 1, ReadyComplete = 4 };

    using Factory = std::function<MediaPlayer *(QObject *parent)>;

    explicit MediaPlayer(QObject *parent = nullptr);

    // A new player from the installed factory, Qt Multimedia without one.
    static MediaPlayer *create(QObject *parent);
    // An empty factory brings back Qt Multimedia.
    static void setFactory(const Factory &factory);

    virtual State state() const = 0;
    // True when the player stopped because of a playback error.
    virtual bool hasError() const = 0;
    virtual QUrl media() const = 0;
    virtual void setMedia(const QUrl &url) = 0;
    // Plays at the normal rate, also after fastForward or fastReverse.
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Linear, 0 to 100.
    virtual int volume() const = 0;
    virtual void setVolume(int volume) = 0;
    // Milliseconds.
    virtual void setPosition(qint64 position) = 0;
    virtual qint64 position() const = 0;
    // Milliseconds; 0 until the media is loaded.
    virtual qint64 duration() const = 0;
    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
    virtual void fastForward() = 0;
    virtual void fastReverse() = 0;
    // The object that shows the picture (VideoOutput::sink()); null shows none.
    virtual void setVideoOutput(QObject *output) = 0;

    // How often a media plays again once it reached its end: 0 plays it
    // once (the start value), -1 without end.
    void setRepeatCount(int count);
    int repeatCount() const;

    // Opens a local file and plays it from its beginning.
    void openFile(const QString &path);
    int playState() const;
    // Hundredths of a decibel, -9640 (silent) to 0 (full).
    int volumeDecibels() const;
    void setVolumeDecibels(int hundredths);
    static int decibelsToVolume(int hundredths);
    static int volumeToDecibels(int volume);

signals:
    void stateChanged(MediaPlayer::State state);
    void positionChanged(qint64 position);
    void durationChanged(qint64 duration);
    // Emitted with every state change; old and new are PlayState values.
    void playStateChanged(int oldState, int newState);
    // ReadyComplete once the media's length is known.
    void readyStateChanged(int state);
    // A backend's report that the media ran to its end (not an explicit stop).
    void reachedEnd();
    // The media reached its end with no repeat left: the next one may follow.
    void playEnded();

private:
    void repeatOrEnd();

    int m_playState = PlayStopped;
    int m_repeatCount = 0;
    int m_repeatsDone = 0;
    QUrl m_repeatedMedia;
};

#endif // MEDIAPLAYER_H
