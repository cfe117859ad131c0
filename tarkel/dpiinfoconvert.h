#ifndef DPIINFOCONVERT_H
#define DPIINFOCONVERT_H

#include "tarkel_global.h"

#include <QObject>
#include <QSizeF>
#include <QVariantMap>

namespace Tarkel {

// Lengths between millimetres, pixels and points at a resolution in dots
// per inch, the screen's size ratio, and the box a text needs.
class TARKEL_EXPORT DPIInfoConvert : public QObject
{
    Q_OBJECT

public:
    explicit DPIInfoConvert(QObject *parent = nullptr);

    static float mmToPixel(int dpi, float mm);
    // A resolution of 0 or less counts as 96.
    static float pixelToMM(int dpi, float pixels);
    // A resolution of 0 counts as 96.
    static float pixelToPoint(int dpi, float pixels);
    static float pointToPixel(int dpi, float points);
    // 1 / the application's device pixel ratio (1 when there is none).
    static float sizeRatio();
    // The box that request["text"] (lines split at "\n") needs in the font
    // request["font"] (QFont::toString form). A font in points takes its
    // pixel size from `dpi` unless it is 0; a `scale` other than 0 divides it.
    static QSizeF fontSize(const QVariantMap &request, float scale, float dpi);
};

} // namespace Tarkel

#endif // DPIINFOCONVERT_H
