/*
 * Compares floating-point numbers with a small margin and rounds them by way of their decimal
 * text. With a NaN on either side every comparison here is false.
 */
#include "mathinfo.h"

#include "errorinfo.h"

#include <QDebug>

namespace Tarkel {

namespace {

const float FloatTolerance = 0.000001f;
const double DoubleTolerance = 0.000001;

} // namespace

MathInfo::MathInfo(QObject *parent)
    : QObject(parent)
{
}

bool MathInfo::numberEqual(float a, float b)
{
    return b - FloatTolerance < a && a < b + FloatTolerance;
}

bool MathInfo::numberEqual(double a, double b)
{
    return b - DoubleTolerance < a && a < b + DoubleTolerance;
}

bool MathInfo::numberLarge(float a, float b)
{
    return a > b + FloatTolerance;
}

bool MathInfo::numberLarge(double a, double b)
{
    // The excess must pass the tolerance: 1.0000005 is not larger than 1.0, while 1.00001 is.
    return a > b + DoubleTolerance;
}

bool MathInfo::numberSmaller(float a, float b)
{
    return a < b + FloatTolerance;
}

bool MathInfo::numberSmaller(double a, double b)
{
    return a < b;
}

float MathInfo::numberToDemical(float value, int decimals)
{
    // Printing does the rounding: 3.14159 with 2 decimals becomes "3.14", then the float nearest
    // to that.
    return QString::number(double(value), 'f', decimals).toFloat();
}

float MathInfo::numberToDemical(const QString &text, int decimals, ErrorInfo *error)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // toFloat() reads the C locale, so "1,5" is no number and ends in the 0 below.
    if (ok)
        return numberToDemical(value, decimals);
    const QString message = tr("Source number is not float number");
    if (error) {
        error->setErrorInfo(message);
        error->setErrorType(tr("Demical"));
    } else {
        qDebug().noquote() << message;
    }
    return 0;
}

} // namespace Tarkel
