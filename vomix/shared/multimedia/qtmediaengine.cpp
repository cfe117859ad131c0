#include "qtmediaengine.h"

#include "qtmusicplayer.h"

#include <QVideoFrame>

MusicPlayer *QtMediaEngine::createMusicPlayer(QObject *parent)
{
    return new QtMusicPlayer(parent);
}

QImage QtMediaEngine::frameImage(const QVideoFrame &frame)
{
    // image() maps the frame itself and converts any pixel format Qt knows.
    return frame.image();
}
