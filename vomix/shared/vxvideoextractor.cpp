#include "vxvideoextractor.h"

#include <QVideoFrame>

VXVideoExtractor::VXVideoExtractor(const QString &savePath, QObject *parent)
    : QObject(parent)
    , m_savePath(savePath)
{
}

void VXVideoExtractor::SaveImage(const QVideoFrame &frame)
{
    // image() maps the frame itself and converts any pixel format Qt knows.
    const QImage image = frame.image().convertToFormat(QImage::Format_ARGB32);
    // A frame without pixels (end of stream, unknown format) is no picture.
    if (image.isNull())
        return;
    emit ImageExtracted(image);
    image.save(m_savePath, "jpg");
}
