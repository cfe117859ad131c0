#ifndef ORDERAMOUNT_H
#define ORDERAMOUNT_H

#include "money.h"

#include <QString>

#include <optional>

class QVariant;

// Amounts of orders as they are kept or served. A price must be an amount:
// anything else ("1,200元", "", "abc") is none, never 0. An extra that may be
// left out (other costs, a deposit, what has been paid, the sum of a group
// not priced yet) is 0 when it is left out, and none only when it holds text
// that is no amount. None is shown as the empty text and never added.
namespace OrderAmount {

using Units = std::optional<qint64>;

Units price(const QVariant &value, int places = Money::Cents);
Units extra(const QVariant &value, int places = Money::Cents);

// a + b and a - b; none when either is none or the result is past what the
// units hold.
Units plus(const Units &a, const Units &b);
Units minus(const Units &a, const Units &b);

// Money::shortText of an amount; empty for none.
QString shortText(const Units &units, int places = Money::Cents);

} // namespace OrderAmount

#endif // ORDERAMOUNT_H
