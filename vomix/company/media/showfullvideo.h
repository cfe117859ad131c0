#ifndef SHOWFULLVIDEO_H
#define SHOWFULLVIDEO_H

#include <QString>
#include <QWidget>

class Button;
class MediaPlayer;
class QSlider;
class QTimer;
class VideoOutput;

// A small frameless window that plays one local video file with its own
// controls: a position slider, stop, reverse, play/pause, forward and sound
// buttons, a volume slider, a close button and a big play button over the
// picture while the video is paused or stopped.
class ShowFullVideo : public QWidget
{
    Q_OBJECT

public:
    explicit ShowFullVideo(QWidget *parent = nullptr);
    ~ShowFullVideo() override;

    // 500 x 500 at the bottom left of the desktop.
    void placeBottomLeft();

    QString filePath() const { return m_filePath; }
    MediaPlayer *player() const { return m_player; }
    QSlider *positionSlider() const { return m_positionSlider; }
    QSlider *volumeSlider() const { return m_volumeSlider; }
    QTimer *positionTimer() const { return m_positionTimer; }
    Button *bigPlayButton() const { return m_bigPlay; }
    Button *playButton() const { return m_play; }
    Button *stopButton() const { return m_stop; }
    Button *reverseButton() const { return m_reverse; }
    Button *forwardButton() const { return m_forward; }
    Button *soundButton() const { return m_sound; }
    Button *closeButton() const { return m_close; }
    bool isSoundOn() const { return m_soundOn; }

signals:
    void sVideoOver();
    void sStart();

public slots:
    void openFile(const QString &path);
    void play();
    void doStop();
    void mediaStateChanged(int oldState, int newState);
    void positionChanged();
    void durationChanged(int readyState);
    void setPosition();
    void stopVolume();
    void setVolume(int value);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showPauseLook();
    void showPlayLook();
    void showHornPictures();

    QString m_filePath;
    MediaPlayer *m_player = nullptr;
    VideoOutput *m_output = nullptr;
    QSlider *m_positionSlider = nullptr;
    QSlider *m_volumeSlider = nullptr;
    QTimer *m_positionTimer = nullptr;
    bool m_soundOn = true;
    bool m_startPending = true;
    bool m_atEnd = false; // sVideoOver was sent for the current stay at the end
    Button *m_bigPlay = nullptr;
    Button *m_close = nullptr;
    Button *m_play = nullptr;
    Button *m_stop = nullptr;
    Button *m_reverse = nullptr;
    Button *m_forward = nullptr;
    Button *m_sound = nullptr;
};

#endif // SHOWFULLVIDEO_H
