#include "money.h"

#include <QLocale>
#include <QVariant>

#include <limits>

namespace Money {

namespace {

constexpr qint64 kMost = std::numeric_limits<qint64>::max();

qint64 unitScale(int places)
{
    qint64 p = 1;
    for (int i = 0; i < places; ++i)
        p *= 10;
    return p;
}

// The most units an amount read may have: MaxAmount, or what a qint64
// holds where that many places would not fit.
quint64 mostUnits(int places)
{
    const int fit = 6; // MaxAmount × 10^6 still fits a qint64
    return places <= fit ? quint64(MaxAmount) * quint64(unitScale(places)) : quint64(kMost);
}

// A wide result narrowed to a qint64: out of range clears *ok and gives
// the largest amount of its sign.
qint64 held(__int128 value, bool *ok)
{
    if (value > kMost || value < -__int128(kMost) - 1) {
        if (ok)
            *ok = false;
        return value > 0 ? kMost : std::numeric_limits<qint64>::min();
    }
    if (ok)
        *ok = true;
    return qint64(value);
}

// 10^places, in 128 bits: far enough for any change of places a qint64 has
// room for, and never wrapping.
__int128 wideScale(int places)
{
    __int128 p = 1;
    for (int i = 0; i < places && p <= kMost; ++i)
        p *= 10;
    return p;
}

// value / divisor (divisor > 0) rounded half away from zero, with no sum
// that could overflow.
__int128 roundedDivide(__int128 value, __int128 divisor)
{
    const bool negative = value < 0;
    const __int128 magnitude = negative ? -value : value;
    __int128 quotient = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++quotient;
    return negative ? -quotient : quotient;
}

// A plain decimal split into its digits and the places after its point.
struct Decimal
{
    bool negative = false;
    QString digits; // no sign, no point, maybe leading zeros
    int places = 0; // how many of `digits` come after the point
};

bool readDecimal(const QString &text, Decimal *out)
{
    const QString t = text.trimmed();
    int i = 0;
    Decimal d;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        d.negative = t[i] == QLatin1Char('-');
        ++i;
    }
    bool point = false;
    bool anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            d.digits.append(c);
            anyDigit = true;
            if (point)
                ++d.places;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    *out = d;
    return true;
}

// |value| of the decimal in units of 10^-places, rounded half away from zero.
bool toUnits(const Decimal &d, int places, qint64 *units)
{
    qint64 whole = 0;
    const int keep = d.digits.size() - d.places + places; // digits that make units
    for (int i = 0; i < keep; ++i) {
        const int digit = i < d.digits.size() ? d.digits[i].digitValue() : 0;
        // room for the digit and for the round up below
        if (whole > (kMost - 1 - digit) / 10)
            return false;
        whole = whole * 10 + digit;
    }
    if (keep < d.digits.size() && keep >= 0 && d.digits[keep].digitValue() >= 5)
        ++whole;
    if (keep < 0)
        whole = 0; // every digit is past the places kept and below half a unit
    if (quint64(whole) > mostUnits(places))
        return false;
    *units = d.negative ? -whole : whole;
    return true;
}

} // namespace

bool parse(const QString &text, qint64 *result, int places)
{
    Decimal d;
    qint64 value = 0;
    if (!readDecimal(text, &d) || !toUnits(d, places, &value))
        return false;
    if (result)
        *result = value;
    return true;
}

qint64 units(const QString &text, int places, bool *ok)
{
    qint64 value = 0;
    const bool read = parse(text, &value, places);
    if (ok)
        *ok = read;
    return read ? value : 0;
}

qint64 fromDouble(double value, int places, bool *ok)
{
    // past the largest amount, or no number: never spelled out (1e300 would
    // be three hundred digits)
    if (!(qAbs(value) <= double(MaxAmount) * 2)) {
        if (ok)
            *ok = false;
        return 0;
    }
    // the shortest spelling that reads back as the same double
    return units(QString::number(value, 'f', QLocale::FloatingPointShortest), places, ok);
}

double toDouble(qint64 value, int places)
{
    // both exact in a double while |value| < 2^53: one correctly rounded division
    return double(value) / double(unitScale(places));
}

QString toText(qint64 value, int places, bool trimZeros)
{
    const qint64 scale = unitScale(places);
    const bool negative = value < 0;
    const quint64 magnitude = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    QString text = QString::number(magnitude / quint64(scale));
    if (places > 0) {
        QString fraction = QString::number(magnitude % quint64(scale)).rightJustified(places, QLatin1Char('0'));
        if (trimZeros) {
            while (fraction.endsWith(QLatin1Char('0')))
                fraction.chop(1);
        }
        if (!fraction.isEmpty())
            text += QLatin1Char('.') + fraction;
    }
    return negative ? QLatin1Char('-') + text : text;
}

qint64 plus(qint64 a, qint64 b, bool *ok)
{
    return held(__int128(a) + b, ok);
}

qint64 times(qint64 value, qint64 count, bool *ok)
{
    return held(__int128(value) * count, ok);
}

bool timesText(qint64 value, const QString &factor, qint64 *result, int places)
{
    Decimal d;
    if (!readDecimal(factor, &d) || d.digits.size() > 18)
        return false;
    const qint64 f = d.digits.toLongLong();
    __int128 product = __int128(value) * f;
    if (d.negative)
        product = -product;
    const __int128 scale = unitScale(d.places);
    const __int128 half = scale / 2;
    const __int128 rounded = product >= 0 ? (product + half) / scale : -((-product + half) / scale);
    Q_UNUSED(places)
    if (rounded > std::numeric_limits<qint64>::max() || rounded < std::numeric_limits<qint64>::min())
        return false;
    if (result)
        *result = qint64(rounded);
    return true;
}

qint64 share(qint64 value, qint64 count, qint64 of, bool *ok)
{
    if (ok)
        *ok = true;
    if (of == 0)
        return 0;
    // |value × count| < 2^126: the product, its sign turned and the
    // remainder doubled all stay inside 128 bits
    __int128 product = __int128(value) * count;
    if (of < 0)
        product = -product;
    const __int128 divisor = of < 0 ? -__int128(of) : __int128(of);
    return held(roundedDivide(product, divisor), ok);
}

qint64 fromVariant(const QVariant &value, int places, bool *ok)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float)
        return fromDouble(value.toDouble(), places, ok);
    return units(value.toString(), places, ok);
}

QString decimalText(const QVariant &value)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        const double d = value.toDouble();
        return d == d ? QString::number(d, 'f', QLocale::FloatingPointShortest) : QString();
    }
    return value.toString();
}

QString heldText(const QVariant &value)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float) {
        if (!qIsFinite(value.toDouble()))
            return QStringLiteral("0.0");
    }
    Decimal d;
    if (!readDecimal(decimalText(value), &d))
        return QStringLiteral("0.0");
    // to the thousandth, half away from zero, on the digits themselves
    QString digits = d.digits;
    if (d.places > Thousandths) {
        const int keep = digits.size() - (d.places - Thousandths);
        const bool up = digits.at(keep).digitValue() >= 5;
        digits.truncate(keep);
        if (up) {
            int i = digits.size() - 1;
            for (; i >= 0 && digits.at(i) == QLatin1Char('9'); --i)
                digits[i] = QLatin1Char('0');
            if (i >= 0)
                digits[i] = QChar(digits.at(i).unicode() + 1);
            else
                digits.prepend(QLatin1Char('1'));
        }
        d.places = Thousandths;
    }
    QString whole = digits.left(digits.size() - d.places);
    QString fraction = digits.right(d.places);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.isEmpty())
        fraction = QStringLiteral("0");
    const bool zero = whole == QLatin1String("0") && fraction == QLatin1String("0");
    return (d.negative && !zero ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + fraction;
}

QString shortText(qint64 value, int places)
{
    return toText(value, places, true);
}

QString wholeText(qint64 value, int places)
{
    return toText(rescale(value, places, 0), 0);
}

qint64 rescale(qint64 value, int fromPlaces, int toPlaces, bool *ok)
{
    if (toPlaces >= fromPlaces) {
        const __int128 scale = wideScale(toPlaces - fromPlaces);
        if (value != 0 && scale > kMost)
            return held(value > 0 ? __int128(kMost) + 1 : -__int128(kMost) - 2, ok);
        return held(__int128(value) * scale, ok);
    }
    return held(roundedDivide(value, wideScale(fromPlaces - toPlaces)), ok);
}

} // namespace Money
