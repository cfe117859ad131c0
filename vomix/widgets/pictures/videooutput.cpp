/*
 * Chooses which widget shows a player's picture: an installed factory comes first, then the media
 * engine if it offers outputs, and last this plain black widget.
 */
#include "videooutput.h"

#include "mediaengine.h"
#include "mediaplayer.h"

#include <QPalette>

namespace {
VideoOutput::Factory &installedOutputFactory()
{
    // Built on first use, so setFactory() works even during static initialisation. An empty
    // function tests false in create().
    static VideoOutput::Factory factory;
    return factory;
}
} // namespace

VideoOutput::VideoOutput(QWidget *parent)
    : QWidget(parent)
{
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

VideoOutput *VideoOutput::create(QWidget *parent)
{
    if (installedOutputFactory())
        return installedOutputFactory()(parent);
    if (auto *engine = qobject_cast<VideoOutputEngine *>(MediaEngine::root()))
        return engine->createVideoOutput(parent);
    return new VideoOutput(parent);
}

void VideoOutput::setFactory(const Factory &factory)
{
    installedOutputFactory() = factory;
}

void VideoOutput::attach(MediaPlayer *player)
{
    if (player)
        player->setVideoOutput(sink());
}
