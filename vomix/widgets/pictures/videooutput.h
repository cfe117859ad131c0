#ifndef VIDEOOUTPUT_H
#define VIDEOOUTPUT_H

#include <QWidget>
#include <QtPlugin>

#include <functional>

class MediaPlayer;

// Where a MediaPlayer shows its picture. The program's output is Qt
// Multimedia's video widget from the plugin "multimedia", made with the
// first video; without the plugin, or under a test's factory, it is a black
// area of the same size.
class VideoOutput : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<VideoOutput *(QWidget *parent)>;

    explicit VideoOutput(QWidget *parent = nullptr);

    static VideoOutput *create(QWidget *parent);
    // An empty factory brings back the plugin's output.
    static void setFactory(const Factory &factory);

    // The object a player draws into, given to MediaPlayer::setVideoOutput.
    virtual QObject *sink() { return nullptr; }
    void attach(MediaPlayer *player);
};

// What the plugin "multimedia" offers besides its MediaEngine.
class VideoOutputEngine
{
public:
    virtual ~VideoOutputEngine() = default;
    virtual VideoOutput *createVideoOutput(QWidget *parent) = 0;
};

#define VideoOutputEngine_iid "vomix.VideoOutputEngine/1.0"
Q_DECLARE_INTERFACE(VideoOutputEngine, VideoOutputEngine_iid)

#endif // VIDEOOUTPUT_H
