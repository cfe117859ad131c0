#ifndef QTVIDEOOUTPUT_H
#define QTVIDEOOUTPUT_H

#include "videooutput.h"

class QVideoWidget;

// Qt Multimedia's video widget filling the output, made by the plugin.
class QtVideoOutput : public VideoOutput
{
    Q_OBJECT

public:
    explicit QtVideoOutput(QWidget *parent = nullptr);

    QObject *sink() override;

private:
    QVideoWidget *m_video;
};

#endif // QTVIDEOOUTPUT_H
