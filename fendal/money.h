#ifndef MONEY_H
#define MONEY_H

#include "fendal_global.h"

#include <QString>
#include <QtGlobal>

class QVariant;

// Money kept exact: an amount is a whole number of the smallest unit kept
// (cents, or thousandths where three places are kept). Text is read into
// units, sums and products are taken in integers and rounded half away from
// zero once, and the amount is shown from its units. Doubles appear only
// where a number is sent: toDouble() gives the double nearest to the exact
// amount, so the server reads back exactly what was meant.
namespace Money {

constexpr int Cents = 2;
constexpr int Thousandths = 3;

// The largest amount read, in whole units of currency (a million million).
// Far past any order, and small enough that an amount read is held in
// integers at every number of places up to six, survives the change to
// thousandths and back, and is a double exactly to the thousandth.
constexpr qint64 MaxAmount = 1000000000000LL;

// The arithmetic below never wraps: a result past what a qint64 holds
// clears `*ok` (when given) and comes back as the largest amount of its
// sign, so an amount never turns into 0 or into one of the other sign.

// Reads "19.99", "-3", " 100.1 ", "+5.", ".5" or "1e2"-free plain decimals
// into units of 10^-places; digits past the places kept are rounded half
// away from zero. False (and *units left alone) for empty or other text and
// for amounts past MaxAmount, or past what a qint64 holds in those units.
FENDAL_EXPORT bool parse(const QString &text, qint64 *units, int places = Cents);

// The units of `text`, or 0 when it is no amount; *ok tells which.
FENDAL_EXPORT qint64 units(const QString &text, int places = Cents, bool *ok = nullptr);

// The units of a number read from a reply (a JSON number), rounded half away
// from zero at the places kept after its shortest decimal spelling, so that
// 0.1 + 0.2 style noise in the source does not shift a cent. 0, and *ok
// false, for no number and for one past MaxAmount.
FENDAL_EXPORT qint64 fromDouble(double value, int places = Cents, bool *ok = nullptr);

// The double nearest to the exact amount: 30030 cents → 300.3.
FENDAL_EXPORT double toDouble(qint64 units, int places = Cents);

// "300.30" (every place) or, with `trimZeros`, "300.3" / "300".
FENDAL_EXPORT QString toText(qint64 units, int places = Cents, bool trimZeros = false);

// a + b, in integers.
FENDAL_EXPORT qint64 plus(qint64 a, qint64 b, bool *ok = nullptr);

// units × count, in integers.
FENDAL_EXPORT qint64 times(qint64 units, qint64 count, bool *ok = nullptr);

// units × a decimal factor given as text ("1.5", a quantity or an area),
// rounded half away from zero once; false when the factor is no number.
FENDAL_EXPORT bool timesText(qint64 units, const QString &factor, qint64 *result, int places = Cents);

// units × count / of, rounded half away from zero once: a line's total for
// another count, from the total it was loaded with. 0 when `of` is 0.
FENDAL_EXPORT qint64 share(qint64 units, qint64 count, qint64 of, bool *ok = nullptr);

// The units of an amount as it is held: a double (a JSON number, an SQLite
// REAL) by its shortest spelling, anything else as text; 0 for no amount
// (*ok then false), one past MaxAmount included.
FENDAL_EXPORT qint64 fromVariant(const QVariant &value, int places = Cents, bool *ok = nullptr);

// The plain decimal spelling of a number as it is held, for timesText: a
// double (a JSON number, an SQLite REAL) by its shortest spelling, never
// with an exponent; anything else as its text.
FENDAL_EXPORT QString decimalText(const QVariant &value);

// An amount as it is held, as plain text to the thousandth with at least one
// decimal: "2500000.0", "1234567.85", "0.125"; "0.0" for no amount. Worked
// out on the decimal digits, so an amount of any size comes out whole.
FENDAL_EXPORT QString heldText(const QVariant &value);

// "300.3", "19.99", "351": every place that is not a trailing zero.
FENDAL_EXPORT QString shortText(qint64 units, int places = Cents);

// Rounded half away from zero to whole units of currency, for lists that
// show no cents.
FENDAL_EXPORT QString wholeText(qint64 units, int places = Cents);

// Changes the places kept, rounding half away from zero when places are dropped.
FENDAL_EXPORT qint64 rescale(qint64 units, int fromPlaces, int toPlaces, bool *ok = nullptr);

} // namespace Money

#endif // MONEY_H
