#include "money.h"

#include <QLocale>
#include <QVariant>

#include <limits>

namespace Money {

namespace {

constexpr qint64 kLimit = std::numeric_limits<qint64>::max() / 100;

qint64 unitScale(int places)
{
    qint64 p = 1;
    for (int i = 0; i < places; ++i)
        p *= 10;
    return p;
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
        if (whole > kLimit)
            return false;
        whole = whole * 10 + digit;
    }
    if (keep < d.digits.size() && keep >= 0 && d.digits[keep].digitValue() >= 5)
        ++whole;
    if (keep < 0)
        whole = 0; // every digit is past the places kept and below half a unit
    *units = d.negative ? -whole : whole;
    return true;
}

qint64 roundedDivide(qint64 value, qint64 divisor)
{
    const qint64 half = divisor / 2;
    return value >= 0 ? (value + half) / divisor : -((-value + half) / divisor);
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

qint64 fromDouble(double value, int places)
{
    if (!(value == value))
        return 0;
    // the shortest spelling that reads back as the same double
    return units(QString::number(value, 'f', QLocale::FloatingPointShortest), places);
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

qint64 times(qint64 value, qint64 count)
{
    return value * count;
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

qint64 share(qint64 value, qint64 count, qint64 of)
{
    if (of == 0)
        return 0;
    __int128 product = __int128(value) * count;
    const bool negative = (product < 0) != (of < 0);
    if (product < 0)
        product = -product;
    const __int128 divisor = of < 0 ? -__int128(of) : __int128(of);
    const __int128 rounded = (product * 2 + divisor) / (divisor * 2);
    return qint64(negative ? -rounded : rounded);
}

qint64 fromVariant(const QVariant &value, int places)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float)
        return fromDouble(value.toDouble(), places);
    return units(value.toString(), places);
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
    const qint64 units = fromVariant(value, Thousandths);
    return units % 100 == 0 ? toText(units / 100, 1) : toText(units, Thousandths, true);
}

QString shortText(qint64 value, int places)
{
    return toText(value, places, true);
}

QString wholeText(qint64 value, int places)
{
    return toText(rescale(value, places, 0), 0);
}

qint64 rescale(qint64 value, int fromPlaces, int toPlaces)
{
    if (toPlaces >= fromPlaces)
        return value * unitScale(toPlaces - fromPlaces);
    return roundedDivide(value, unitScale(fromPlaces - toPlaces));
}

} // namespace Money
