#ifndef IMAGECONVERSION_H
#define IMAGECONVERSION_H

#include <QImage>
#include <QString>

// Pictures the user picks from the computer: CMYK files come back as RGB.
namespace Image {

QImage RGBImage(const QString &path);

// A CMYK picture is converted and, when width and height are both given,
// scaled to that size; any other picture loads at its own size.
QImage RGBImage(const QString &path, int width, int height);

// As RGBImage; a picture with a side over 2000 pixels is shrunk to fit and
// written back over the file as PNG.
QImage ResizeToMaxRGBImage(const QString &path);

// Colour components of the file's JPEG frame header (any frame type), 0 for
// anything that is not a readable JPEG.
int jpegFrameComponents(const QString &path);

} // namespace Image

#endif // IMAGECONVERSION_H
