/*
 * Converts lengths between millimetres, points and pixels, and measures the box a text fills in a
 * given font. The conversions multiply in float and divide in double. fontSize() first settles the
 * pixel size from the font, the resolution and the scale, then measures line by line.
 */
#include "dpiinfoconvert.h"

#include "mathinfo.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include <cmath>

namespace Tarkel {

namespace {

const double MillimetresPerInch = 25.4;
const double PointsPerInch = 72;
const int DefaultDpi = 96;
const float NoRatio = 0.00001f;
const double HalfUp = 0.4999999;

} // namespace

DPIInfoConvert::DPIInfoConvert(QObject *parent)
    : QObject(parent)
{
}

// At 96 dots per inch, 25.4 millimetres give 96 pixels.
float DPIInfoConvert::mmToPixel(int dpi, float mm)
{
    const float product = float(dpi) * mm;
    return float(product / MillimetresPerInch);
}

float DPIInfoConvert::pixelToMM(int dpi, float pixels)
{
    // a resolution that is not one would divide by zero or flip the sign
    if (dpi <= 0)
        dpi = DefaultDpi;
    const float product = pixels * float(MillimetresPerInch);
    return float(double(product) / dpi);
}

float DPIInfoConvert::pixelToPoint(int dpi, float pixels)
{
    if (dpi == 0)
        dpi = DefaultDpi;
    const float product = pixels * float(PointsPerInch);
    return float(double(product) / dpi);
}

float DPIInfoConvert::pointToPixel(int dpi, float points)
{
    const float product = float(dpi) * points;
    return float(product / PointsPerInch);
}

float DPIInfoConvert::sizeRatio()
{
    // The cast gives null without an application, and also for one without a GUI.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const float ratio = app ? float(app->devicePixelRatio()) : 1.0f;
    if (std::fabs(ratio) <= NoRatio)
        return 1.0f;
    return 1.0f / ratio;
}

QSizeF DPIInfoConvert::fontSize(const QVariantMap &request, float scale, float dpi)
{
    QFont font;
    font.fromString(request.value(QStringLiteral("font")).toString());

    // QFont reports -1 for the size form it does not use, so a pixel size below 1 means a font set
    // in points.
    const int pointSize = font.pointSize();
    int pixelSize = font.pixelSize();
    // 12 points at 96 dots per inch give 96 * 12 / 72 = 16 pixels.
    if (pixelSize < 1 && !MathInfo::numberEqual(dpi, 0.0f))
        pixelSize = int(double(int(dpi)) * pointSize / PointsPerInch);
    // Rounds to the nearest pixel with an exact half going down: 16 / 1.5 gives 11, while 21 / 2
    // gives 10.
    if (!MathInfo::numberEqual(scale, 0.0f))
        font.setPixelSize(int(pixelSize / scale + HalfUp));

    const QStringList lines = request.value(QStringLiteral("text")).toString().split(QLatin1Char('\n'));
    const QFontMetrics metrics(font);
    qreal width = 0;
    for (const QString &line : lines)
        width = qMax(width, qreal(metrics.horizontalAdvance(line) + metrics.averageCharWidth()));
    // split() gives at least one line, so an empty text is still one line high.
    const qreal height = qreal(metrics.lineSpacing()) * lines.size();
    return QSizeF(width, height);
}

} // namespace Tarkel
