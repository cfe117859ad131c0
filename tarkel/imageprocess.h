#ifndef IMAGEPROCESS_H
#define IMAGEPROCESS_H

#include "tarkel_global.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace Tarkel {

// Picture operations of the library: CMYK pictures read as RGB, CMYK print
// copies, SVG drawings rendered into images and the server address of an
// uploaded file. Slots, so hosts can call them through the meta-object
// system; no state.
class TARKEL_EXPORT ImageProcess : public QObject
{
    Q_OBJECT

public:
    explicit ImageProcess(QObject *parent = nullptr);

    // Where converted pictures are put: the data folder's "/temp/".
    static QString tempFolder();
    // Bases of the two picture hosts, each ending in "/".
    static QString pictureHostBase();
    static QString secondPictureHostBase();

public slots:
    // A CMYK picture comes back in RGB (scaled to width x height when both
    // are given; its converted copy is "rgb.jpg" in the temporary folder);
    // any other picture as it is. Null when it cannot be read.
    static QImage getRGBImage(const QString &path, int width = 0, int height = 0);
    // Writes the source as a CMYK JPEG at the resolution. The save path
    // must differ from the source.
    static bool getPrintImage(const QString &savePath, const QString &sourcePath, int dpiX = 300,
                              int dpiY = 300);
    // Writes the image as a JPEG in RGB.
    static bool rgbSave(const QString &path, const QImage &image);
    // The drawing over the background, or over transparent pixels when the
    // colour is invalid.
    static QImage svgGenerator(const QSize &size, const QString &svgPath, const QColor &background = QColor());
    // host base + prefix + folder + "/" + time stamp + text + "_" + file name.
    static QString getServFileName(const QString &text, const QString &localPath, const QString &folder,
                                   const QString &prefix = QStringLiteral("harvo/"));
};

} // namespace Tarkel

#endif // IMAGEPROCESS_H
