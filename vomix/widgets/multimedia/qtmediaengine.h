/*
 * Gives the host program its Qt Multimedia objects: each factory call returns a new object under
 * the caller's parent, and frameImage() copies a video frame into a QImage.
 */
#ifndef QTMEDIAENGINE_H
#define QTMEDIAENGINE_H

#include "mediaengine.h"
#include "videooutput.h"

#include <QObject>

// The root object of the plugin "multimedia".
class QtMediaEngine : public QObject, public MediaEngine, public VideoOutputEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MediaEngine_iid)
    Q_INTERFACES(MediaEngine VideoOutputEngine)

public:
    MediaPlayer *createMusicPlayer(QObject *parent) override;
    VideoOutput *createVideoOutput(QWidget *parent) override;
    QImage frameImage(const QVideoFrame &frame) override;
};

#endif // QTMEDIAENGINE_H
