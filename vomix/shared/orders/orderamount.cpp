/*
 * Puts Money's checked integer arithmetic behind optionals, so that text that is no amount, or an
 * overflow, becomes none and stays none through later sums.
 */
#include "orderamount.h"

#include <QVariant>

namespace OrderAmount {

Units price(const QVariant &value, int places)
{
    bool ok = false;
    const qint64 units = Money::fromVariant(value, places, &ok);
    return ok ? Units(units) : std::nullopt;
}

Units extra(const QVariant &value, int places)
{
    // Null, "" and "  " count as left out and give 0, while "abc" goes on to price() and gives
    // none.
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return Units(0);
    return price(value, places);
}

Units plus(const Units &a, const Units &b)
{
    if (!a || !b)
        return std::nullopt;
    bool held = false;
    const qint64 sum = Money::plus(*a, *b, &held);
    return held ? Units(sum) : std::nullopt;
}

Units minus(const Units &a, const Units &b)
{
    if (!a || !b)
        return std::nullopt;
    // -b itself may not fit: the smallest qint64 has no opposite
    bool held = false;
    const qint64 negated = Money::times(*b, -1, &held);
    return held ? plus(a, Units(negated)) : std::nullopt;
}

QString shortText(const Units &units, int places)
{
    return units ? Money::shortText(*units, places) : QString();
}

} // namespace OrderAmount
