#ifndef MEDIAENGINE_H
#define MEDIAENGINE_H

#include <QImage>
#include <QtPlugin>

class MediaPlayer;
class QObject;
class QVideoFrame;

// What needs Qt Multimedia, in the plugin "multimedia" (see vomix/widgets/multimedia/),
// so that a start does not map Qt Multimedia's libraries. A screen that
// plays video links Qt Multimedia itself and comes in the same way.
class MediaEngine
{
public:
    virtual ~MediaEngine() = default;

    // A player of sound and video on Qt Multimedia.
    virtual MediaPlayer *createMusicPlayer(QObject *parent) = 0;
    // The frame's pixels in any format Qt knows; null without pixels.
    virtual QImage frameImage(const QVideoFrame &frame) = 0;

    // The plugin's engine, loaded with the first call; null without it.
    static MediaEngine *instance(QString *error = nullptr);
    // The plugin's root object, for the interfaces of the layers above.
    static QObject *root(QString *error = nullptr);
};

#define MediaEngine_iid "vomix.MediaEngine/1.0"
Q_DECLARE_INTERFACE(MediaEngine, MediaEngine_iid)

#endif // MEDIAENGINE_H
