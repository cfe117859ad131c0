#include "vxvideoextractor.h"

#include "mediaengine.h"

VXVideoExtractor::VXVideoExtractor(const QString &savePath, QObject *parent)
    : QObject(parent)
    , m_savePath(savePath)
{
}

void VXVideoExtractor::SaveImage(const QVideoFrame &frame)
{
    // Without Qt Multimedia's plugin no frame can be read: none is kept.
    MediaEngine *engine = MediaEngine::instance();
    if (!engine)
        return;
    // The plugin maps the frame itself and converts any pixel format Qt knows.
    const QImage image = engine->frameImage(frame).convertToFormat(QImage::Format_ARGB32);
    // A frame without pixels (end of stream, unknown format) is no picture.
    if (image.isNull())
        return;
    emit ImageExtracted(image);
    image.save(m_savePath, "jpg");
}
