/*
 * Turns order amounts into whole cents, scales them in integer arithmetic and writes them back as
 * text, with Money doing the parsing and formatting.
 */
#include "ordermoney.h"

#include "money.h"

#include <QVariant>

namespace OrderMoney {

qint64 cents(const QVariant &value)
{
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float)
        return Money::fromDouble(value.toDouble());
    return Money::units(value.toString());
}

qint64 share(qint64 cents, qint64 count, qint64 of)
{
    if (of == 0)
        return 0;
    // 128 bits hold products beyond qint64. Working on magnitudes makes halves round away from
    // zero: 5 × 1 / 2 gives (10 + 2) / 4 = 3, and -5 gives -3.
    __int128 product = __int128(cents) * count;
    const bool negative = (product < 0) != (of < 0);
    if (product < 0)
        product = -product;
    const __int128 divisor = of < 0 ? -__int128(of) : __int128(of);
    const __int128 rounded = (product * 2 + divisor) / (divisor * 2);
    return qint64(negative ? -rounded : rounded);
}

QString text(qint64 cents)
{
    return Money::toText(cents, Money::Cents, true);
}

QString wholeText(qint64 cents)
{
    return Money::toText(Money::rescale(cents, Money::Cents, 0), 0);
}

} // namespace OrderMoney
