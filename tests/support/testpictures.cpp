/*
 * Makes solid pictures in memory for tests and turns icons and list models back into plain values
 * that a test can compare.
 */
#include "testpictures.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>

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

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor centreOf(const QIcon &icon)
{
    const QImage image = icon.pixmap(130, 130).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QStringList itemTexts(const QStandardItemModel &model)
{
    QStringList list;
    // Reads column 0, and every row must hold an item there: item() gives null for a cell where
    // none was set.
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.item(row)->text();
    return list;
}

} // namespace VomixTest
