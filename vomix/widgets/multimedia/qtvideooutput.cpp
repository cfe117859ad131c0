/*
 * Fills the output with one QVideoWidget, without margins, and hands it out as the sink
 * QtMusicPlayer::setVideoOutput() can take.
 */
#include "qtvideooutput.h"

#include <QVBoxLayout>
#include <QVideoWidget>

QtVideoOutput::QtVideoOutput(QWidget *parent)
    : VideoOutput(parent)
    , m_video(new QVideoWidget(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    m_video->setAspectRatioMode(Qt::KeepAspectRatio);
}

QObject *QtVideoOutput::sink()
{
    return m_video;
}
