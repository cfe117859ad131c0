/*
 * Loads pictures from disk and tells four-component JPEGs apart by walking the file's markers
 * itself. RGBImage takes that count to choose between an explicit read with conversion and Qt's
 * plain loading, and ResizeToMaxRGBImage builds on it, replacing the file on disk when the picture
 * is too large.
 */
#include "imageconversion.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace Image {

namespace {

const int kMaxSide = 2000;

bool isFrameMarker(int marker)
{
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

int jpegFrameComponents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = file.readAll();
    const auto *p = reinterpret_cast<const uchar *>(data.constData());
    const int size = data.size();
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return 0;
    int pos = 2;
    while (pos + 3 < size) {
        if (p[pos] != 0xFF)
            return 0;
        // A marker may be preceded by any number of 0xFF fill bytes.
        while (pos < size && p[pos] == 0xFF)
            ++pos;
        if (pos + 2 >= size)
            return 0;
        const int marker = p[pos];
        const int length = (p[pos + 1] << 8) | p[pos + 2];
        // From the marker byte on come two length bytes, one of precision, two of height and two
        // of width, which puts the component count at pos + 8.
        if (isFrameMarker(marker))
            return pos + 8 < size ? p[pos + 8] : 0;
        // Compressed data follows a start of scan, so the walk ends there; a length counts its own
        // two bytes and cannot be below 2.
        if (marker == 0xDA || length < 2)
            return 0;
        pos += 1 + length;
    }
    return 0;
}

QImage RGBImage(const QString &path)
{
    return RGBImage(path, 0, 0);
}

QImage RGBImage(const QString &path, int width, int height)
{
    if (path.isEmpty())
        return QImage();

    // Qt's JPEG reader already turns CMYK into RGB; only the scaling to the
    // asked size is ours.
    if (jpegFrameComponents(path) == 4) {
        QImageReader reader(path);
        QImage image = reader.read();
        // A failed read falls through to the plain load below.
        if (!image.isNull()) {
            if (width != 0 && height != 0)
                image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return image.convertToFormat(QImage::Format_ARGB32);
        }
    }
    return QImage(path);
}

QImage ResizeToMaxRGBImage(const QString &path)
{
    QImage image = RGBImage(path);
    if (image.isNull())
        return image;

    const QFileInfo info(path);
    const QString base = info.absolutePath() + QLatin1Char('/') + info.baseName();
    const QString suffix = info.suffix();

    if (image.width() > kMaxSide || image.height() > kMaxSide) {
        // The longer side sets the factor: 4000 x 3000 gives 0.5 and so 2000 x 1500.
        const double factor = double(kMaxSide) / qMax(image.width(), image.height());
        image = image.scaled(int(image.width() * factor), int(image.height() * factor),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QFile::remove(path);
        // A name without a suffix is kept as it is; otherwise the suffix becomes ".png".
        if (!suffix.isEmpty())
            image.save(base + QStringLiteral(".png"), "png");
        else
            image.save(base, "PNG");
    }
    return image;
}

} // namespace Image
