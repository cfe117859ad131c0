#ifndef TVPLAYER_H
#define TVPLAYER_H

#include <QRect>
#include <QWidget>

class MediaPlayer;
class QPropertyAnimation;
class QPushButton;
class QSlider;
class VideoOutput;

// The older slideshow's video player: one local file over the picture
// area, with a control bar that slides in on every second entry of the
// mouse and back out when it leaves.
class TVPlayer : public QWidget
{
    Q_OBJECT

public:
    TVPlayer(QWidget *parent, QRect rect);

    MediaPlayer *player() const { return m_player; }
    VideoOutput *output() const { return m_output; }
    QWidget *bar() const { return buttomWidget; }
    QPropertyAnimation *barAnimation() const { return m_barAnimation; }
    QSlider *slider() const { return progressSlider; }
    QPushButton *playPauseButton() const { return playPauseBtn; }
    QPushButton *centerButton() const { return centerBtn; }
    QPushButton *forwardButton() const { return fowardBtn; }
    QPushButton *backwardButton() const { return backwardBtn; }
    QPushButton *stopButton() const { return stopBtn; }
    QPushButton *fullScreenButton() const { return fullScreenBtn; }
    bool isFull() const { return m_full; }
    int stepUnit() const { return m_unit; }

public slots:
    void openMedia(QString file);
    void seekBySlider(int value);
    void seekBySlider();
    void playPause();
    void movefoward();
    void movebackward();
    void fullScreen();
    void stopPlay();
    void mdfBtnState();
    void updateSlider(qint64 position);
    void updateSlider();
    // How often the player reports its position becomes the slider's step;
    // an interval of 0 or less would divide by zero and is not taken.
    void updateSliderUnit(int notifyInterval);
    void showAnimation();
    void hideAnimation();
    void initWidgets();
    void initStyles();
    void initConnections();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setupForm();
    void seekTo(int value);
    void setPlayingLook(bool playing);
    void setFullScreenLook(bool full);

    QRect m_rect;
    bool m_full = false;
    bool m_barToggle = false;
    int m_unit = 1000;

    QWidget *playWidget = nullptr;
    QPushButton *centerBtn = nullptr;
    QWidget *buttomWidget = nullptr;
    QSlider *progressSlider = nullptr;
    QPushButton *backwardBtn = nullptr;
    QPushButton *playPauseBtn = nullptr;
    QPushButton *fowardBtn = nullptr;
    QPushButton *stopBtn = nullptr;
    QPushButton *fullScreenBtn = nullptr;

    MediaPlayer *m_player = nullptr;
    VideoOutput *m_output = nullptr;
    QPropertyAnimation *m_barAnimation = nullptr;
};

#endif // TVPLAYER_H
