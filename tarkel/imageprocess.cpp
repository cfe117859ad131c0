/*
 * Converts pictures between CMYK and RGB, renders SVG files to images and builds upload addresses.
 * A CMYK JPEG is recognised from its header by libjpeg, decoded by Qt and written back as an RGB
 * JPEG that the caller's image is loaded from. The print path goes the other way: Qt decodes the
 * source and libjpeg writes CMYK rows, since the resolution and colour space are set there
 * directly. Both libjpeg helpers leave on error by a long jump into their own frame, then release
 * the codec. Failures in saving are logged and returned as false.
 */
#include "imageprocess.h"

#include "logwriter.h"
#include "objectstoresettings.h"
#include "setting.h"
#include "vpaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace Tarkel {

namespace {

// libjpeg ends the process on an error unless it may jump back out.
struct JpegError
{
    // Must stay the first member: libjpeg hands back a pointer to the manager, and jpegFailed
    // casts it to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFailed(j_common_ptr info)
{
    // The value 1 makes setjmp return non-zero, so the caller skips its codec block and goes on to
    // the cleanup. The function that called setjmp must still be running.
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void log(const QString &text)
{
    LogWriter::getInstance()->writeInfo(text);
}

// Whether the file is a JPEG stored in CMYK (or its YCCK transform).
bool isCmykJpeg(const QString &path)
{
    FILE *input = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!input)
        return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    // Volatile because it is changed after setjmp; a plain local would have an indeterminate value
    // after a long jump.
    volatile bool cmyk = false;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, input);
        // The header alone tells the colour space, so no pixels are decoded. A file that isn't a
        // JPEG raises a libjpeg error here and ends up as false.
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK)
            cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    }
    jpeg_destroy_decompress(&info);
    std::fclose(input);
    return cmyk;
}

// One row of the picture as CMYK in the inverted form that Adobe writes
// and every reader (Qt's too) expects.
void cmykRow(const QImage &image, int y, unsigned char *row)
{
    // Reading the row as QRgb relies on the 32-bit format that writeCmykJpeg converts to first.
    const QRgb *pixels = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
        const int r = qRed(pixels[x]);
        const int g = qGreen(pixels[x]);
        const int b = qBlue(pixels[x]);
        // The brightest channel becomes K, and the others are scaled against it with rounding. In
        // this inverted form 255 means no ink: RGB 200, 100, 50 gives K 200 and C, M, Y of 255,
        // 128, 64. Black has k 0, which would divide by zero, so it gets 255 for C, M and Y and 0
        // for K: black ink only.
        const int k = qMax(r, qMax(g, b)); // 255 - black
        row[4 * x] = k ? (r * 255 + k / 2) / k : 255;
        row[4 * x + 1] = k ? (g * 255 + k / 2) / k : 255;
        row[4 * x + 2] = k ? (b * 255 + k / 2) / k : 255;
        row[4 * x + 3] = k;
    }
}

bool writeCmykJpeg(FILE *output, const QImage &source, int dpiX, int dpiY)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // Declared before setjmp, as is the image, so that a long jump passes over no destructor. One
    // buffer of four bytes per pixel serves every row.
    QByteArray row(image.width() * 4, '\0');
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    volatile bool written = false;
    if (setjmp(error.jump) == 0) {
        jpeg_create_compress(&info);
        jpeg_stdio_dest(&info, output);
        info.image_width = JDIMENSION(image.width());
        info.image_height = JDIMENSION(image.height());
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        // Needs in_color_space set beforehand, as the defaults derive from it. It also resets the
        // JFIF and density fields, so those are assigned afterwards.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 95, TRUE);
        // the resolution travels in the JFIF header, which libjpeg leaves
        // out of CMYK files by default
        info.write_JFIF_header = TRUE;
        info.density_unit = 1; // dots per inch
        // The density fields hold 16 bits; a dpi of 0 or less becomes 1 and one above 65535 is
        // capped instead of wrapping round.
        info.X_density = UINT16(qBound(1, dpiX, 65535));
        info.Y_density = UINT16(qBound(1, dpiY, 65535));
        jpeg_start_compress(&info, TRUE);
        // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
        while (info.next_scanline < info.image_height) {
            cmykRow(image, int(info.next_scanline), reinterpret_cast<unsigned char *>(row.data()));
            JSAMPROW rows[1] = { reinterpret_cast<JSAMPLE *>(row.data()) };
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        // Reached only if no libjpeg call jumped out, the final flush of jpeg_finish_compress
        // included.
        written = true;
    }
    jpeg_destroy_compress(&info);
    return written;
}

} // namespace

ImageProcess::ImageProcess(QObject *parent)
    : QObject(parent)
{
}

QString ImageProcess::tempFolder()
{
    // Ends in a slash so that a file name can be appended directly. The folder isn't created here;
    // getRGBImage does that before writing.
    return Fendal::VPaths::dataDir() + QStringLiteral("/temp/");
}

QString ImageProcess::pictureHostBase()
{
    return ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/');
}

QString ImageProcess::secondPictureHostBase()
{
    const QVariant host = Setting().value(QStringLiteral("oss_picture_host2"));
    // The built-in host serves only when the setting gives no valid value. The slash is added in
    // both cases, so a stored host shouldn't end in one.
    return (host.isValid() ? host.toString() : QStringLiteral("http://pic2.zelkor.com")) + QLatin1Char('/');
}

QImage ImageProcess::getRGBImage(const QString &path, int width, int height)
{
    QImage image;
    if (path.isEmpty())
        return image;
    if (isCmykJpeg(path)) {
        QImage picture(path);
        if (!picture.isNull()) {
            if (width != 0 && height != 0)
                picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const QString converted = tempFolder() + QStringLiteral("rgb.jpg");
            QDir().mkpath(tempFolder());
            if (rgbSave(converted, picture))
                image.load(converted);
        }
    }
    // Covers files that aren't CMYK JPEGs as well as a conversion that failed at any step. The
    // result is a null image if Qt can't read the file either.
    if (image.isNull())
        image.load(path);
    return image;
}

// Writes the source as a CMYK JPEG with the given resolution. The paths are compared both as
// absolute paths and, once the target exists, with symbolic links resolved, so a link to the
// source is refused too.
bool ImageProcess::getPrintImage(const QString &savePath, const QString &sourcePath, int dpiX, int dpiY)
{
    if (savePath.isEmpty() || sourcePath.isEmpty())
        return false;
    // the copy would empty its own source before reading it
    if (QFileInfo(savePath).absoluteFilePath() == QFileInfo(sourcePath).absoluteFilePath()
        || (QFileInfo::exists(savePath) && QFileInfo(savePath).canonicalFilePath()
                    == QFileInfo(sourcePath).canonicalFilePath())) {
        log(QStringLiteral("getPrintImage: save path is the source ") + sourcePath);
        return false;
    }
    log(QStringLiteral("saveFileName:") + savePath);
    // Decoded before the target is opened, since "wb" empties it: an unreadable source leaves an
    // existing target untouched.
    const QImage source(sourcePath);
    if (source.isNull()) {
        log(QStringLiteral("CreateDecoderFromFilename error!"));
        return false;
    }
    FILE *output = std::fopen(QFile::encodeName(savePath).constData(), "wb");
    if (!output) {
        log(QStringLiteral("InitializeFromFilename error!"));
        return false;
    }
    const bool written = writeCmykJpeg(output, source, dpiX, dpiY);
    // Buffered bytes may reach the disk only on closing, so a failed fclose counts as a failed
    // write and the incomplete file is removed.
    const bool closed = std::fclose(output) == 0;
    if (!written || !closed) {
        log(QStringLiteral("tmpEncoder Initialize error!"));
        QFile::remove(savePath);
        return false;
    }
    return true;
}

bool ImageProcess::rgbSave(const QString &path, const QImage &image)
{
    // The format is given explicitly, so JPEG is written whatever the path's ending.
    QImageWriter writer(path, "jpg");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        log(QStringLiteral("InitializeFromFilename error!"));
        return false;
    }
    return true;
}

QImage ImageProcess::svgGenerator(const QSize &size, const QString &svgPath, const QColor &background)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before painting. If the SVG can't
    // be loaded, the caller gets just this background.
    image.fill(background.isValid() ? background : QColor(Qt::transparent));
    QSvgRenderer renderer(svgPath);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

QString ImageProcess::getServFileName(const QString &text, const QString &localPath, const QString &folder,
                                      const QString &prefix)
{
    QString base = prefix;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // The name is a 17-digit local timestamp down to the millisecond, the text, "_" and the file's
    // own name: text "A" and "/x/pic.jpg" end in "A_pic.jpg". Without a slash in localPath,
    // lastIndexOf gives -1 and the whole string is used.
    const QString name = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + text
            + QLatin1Char('_') + localPath.mid(localPath.lastIndexOf(QLatin1Char('/')) + 1);
    static const char *const pictureEndings[] = { ".PNG", ".JPG", ".BMP", ".TIF" };
    // Upper-casing lets ".jpg" and ".JPG" match alike; the four listed endings select the second
    // picture host, others the first.
    const QString upper = localPath.toUpper();
    bool picture = false;
    for (const char *ending : pictureEndings)
        picture = picture || upper.endsWith(QLatin1String(ending));
    const QString host = picture ? secondPictureHostBase() : pictureHostBase();
    return host + base + folder + QLatin1Char('/') + name;
}

} // namespace Tarkel
