#ifndef QTMEDIAENGINE_H
#define QTMEDIAENGINE_H

#include "mediaengine.h"

#include <QObject>

// The root object of the plugin "multimedia".
class QtMediaEngine : public QObject, public MediaEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID MediaEngine_iid)
    Q_INTERFACES(MediaEngine)

public:
    MusicPlayer *createMusicPlayer(QObject *parent) override;
    QImage frameImage(const QVideoFrame &frame) override;
};

#endif // QTMEDIAENGINE_H
