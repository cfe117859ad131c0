#ifndef MATHINFO_H
#define MATHINFO_H

#include "tarkel_global.h"

#include <QObject>
#include <QString>

namespace Tarkel {

class ErrorInfo;

// Comparisons of floating-point numbers within a fixed tolerance (1e-6),
// and rounding to a number of decimals.
class TARKEL_EXPORT MathInfo : public QObject
{
    Q_OBJECT

public:
    explicit MathInfo(QObject *parent = nullptr);

    static bool numberEqual(float a, float b);
    static bool numberEqual(double a, double b);
    static bool numberLarge(float a, float b);
    static bool numberLarge(double a, double b);
    // a < b + tolerance: equal numbers count as smaller.
    static bool numberSmaller(float a, float b);
    // a < b, without tolerance.
    static bool numberSmaller(double a, double b);

    // The value of `value` written with `decimals` digits after the point.
    static float numberToDemical(float value, int decimals);
    // The same for a number given as text; 0 when it is none, with the
    // reason in `error` when one is given.
    static float numberToDemical(const QString &text, int decimals, ErrorInfo *error = nullptr);
};

} // namespace Tarkel

#endif // MATHINFO_H
