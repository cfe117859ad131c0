#ifndef VIDEOVIEWER_H
#define VIDEOVIEWER_H

#include "vxtvshow.h"

#include <QSharedPointer>
#include <QWidget>

class MediaPlayer;
class PercentViewer;
class QLabel;
class QSlider;
class QTimer;
class TVItem;
class VideoOutput;

// Plays one carousel video with a position slider, or shows its download
// progress until the file is in. In single mode the video repeats without
// end; in list mode its end is reported so that the next one follows.
class VideoViewer : public QWidget
{
    Q_OBJECT

public:
    explicit VideoViewer(QWidget *parent = nullptr);

    void ShowItem(QSharedPointer<TVItem> item);
    // Stops the video; one still downloading no longer starts when it is in.
    void stopPlaying();

    // How long a video may take to load before it counts as one that cannot
    // be played, and how long that is said before the list goes on; tests
    // shorten them.
    static void setLimits(int loadMs, int sayMs);

    MediaPlayer *player() const { return m_player; }
    QSlider *slider() const { return m_slider; }
    PercentViewer *percentViewer() const { return m_percent; }
    // "暂无视频", in the video's place until there is a video to show.
    QLabel *noVideoLabel() const { return m_noVideo; }
    VideoOutput *output() const { return m_output; }
    bool isSingleMode() const { return m_singleMode; }
    int sliderUnit() const { return m_unit; }

signals:
    void _ViewStarted();
    void _ViewFinished();
    void _DoubleClicked();
    void _ESCPressed();

public slots:
    void SeekBySlider(int value);
    void SeekBySlider();
    void UpdateSlider(qlonglong value);
    void UpdateSlider();
    // A unit of 0 or less would divide by zero: the slider keeps its unit.
    void UpdateSliderUnit(int notifyInterval);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void checkEnd();
    // The player gave up on the video: says so where the video would be.
    void showCannotPlay();
    void showNoVideo();
    // The word and the player take turns in the same place.
    void showPlayer(bool on);

    VideoOutput *m_output;
    MediaPlayer *m_player;
    QSlider *m_slider;
    int m_unit = 1000;
    bool m_singleMode = false;
    PercentViewer *m_percent;
    QLabel *m_noVideo;
    // A player may give up on a file without changing its state: it is
    // asked now and then while a video is on.
    QTimer *m_errorWatch;
    // A video that never loads (no length known) is one that cannot be played.
    QTimer *m_loadLimit;
    // After "视频无法播放" the list goes on, as after a picture not fetched.
    QTimer *m_moveOn;
    VXTVShow::Holders m_holders;
};

#endif // VIDEOVIEWER_H
