#include "qtmediaengine.h"

#include "qtmusicplayer.h"
#include "qtvideooutput.h"

#include <QVideoFrame>

MediaPlayer *QtMediaEngine::createMusicPlayer(QObject *parent)
{
    return new QtMusicPlayer(parent);
}

VideoOutput *QtMediaEngine::createVideoOutput(QWidget *parent)
{
    return new QtVideoOutput(parent);
}

QImage QtMediaEngine::frameImage(const QVideoFrame &frame)
{
    // image() maps the frame itself and converts any pixel format Qt knows.
    return frame.image();
}
