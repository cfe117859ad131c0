#include "testpictures.h"

#include <QBuffer>
#include <QImage>

namespace VomixTest {

QByteArray encodedPicture(int width, int height, const QColor &fill, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace VomixTest
