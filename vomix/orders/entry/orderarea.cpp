#include "orderarea.h"

#include "money.h"

namespace {

constexpr int SizePlaces = 3;

// A size as typed, or "0" when it is no number, as the forms always took it.
QString sizeFactor(const QString &text)
{
    qint64 unused = 0;
    return Money::parse(text, &unused, SizePlaces) ? text.trimmed() : QStringLiteral("0");
}

} // namespace

namespace OrderArea {

qint64 exact(const QString &height, const QString &width, const QString &overlapWidth, const QString &overlapCount)
{
    // thousandths of a millimetre times millimetres: thousandths of a square
    // millimetre, which are 10^-9 square metres
    const qint64 h = Money::units(height, SizePlaces); // not money: a size
    qint64 face = 0;
    if (!Money::timesText(h, sizeFactor(width), &face, SizePlaces))
        face = 0;
    qint64 overlap = 0;
    qint64 overlaps = 0;
    if (!Money::timesText(h, sizeFactor(overlapWidth), &overlap, SizePlaces)
        || !Money::timesText(overlap, sizeFactor(overlapCount), &overlaps, SizePlaces))
        overlaps = 0;
    return face + overlaps;
}

QString shown(qint64 area)
{
    return Money::toText(Money::rescale(area, Places, 2), 2);
}

qint64 times(qint64 units, qint64 area)
{
    qint64 result = 0;
    return Money::timesText(units, Money::toText(area, Places), &result) ? result : 0;
}

} // namespace OrderArea
