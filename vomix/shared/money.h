#ifndef MONEY_H
#define MONEY_H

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

// Reads "19.99", "-3", " 100.1 ", "+5.", ".5" or "1e2"-free plain decimals
// into units of 10^-places; digits past the places kept are rounded half
// away from zero. False (and *units left alone) for empty or other text and
// for amounts too large to keep.
bool parse(const QString &text, qint64 *units, int places = Cents);

// The units of `text`, or 0 when it is no amount; *ok tells which.
qint64 units(const QString &text, int places = Cents, bool *ok = nullptr);

// The units of a number read from a reply (a JSON number), rounded half away
// from zero at the places kept after its shortest decimal spelling, so that
// 0.1 + 0.2 style noise in the source does not shift a cent.
qint64 fromDouble(double value, int places = Cents);

// The double nearest to the exact amount: 30030 cents → 300.3.
double toDouble(qint64 units, int places = Cents);

// "300.30" (every place) or, with `trimZeros`, "300.3" / "300".
QString toText(qint64 units, int places = Cents, bool trimZeros = false);

// units × count, in integers.
qint64 times(qint64 units, qint64 count);

// units × a decimal factor given as text ("1.5", a quantity or an area),
// rounded half away from zero once; false when the factor is no number.
bool timesText(qint64 units, const QString &factor, qint64 *result, int places = Cents);

// units × count / of, rounded half away from zero once: a line's total for
// another count, from the total it was loaded with. 0 when `of` is 0.
qint64 share(qint64 units, qint64 count, qint64 of);

// The units of an amount as it is held: a double (a JSON number, an SQLite
// REAL) by its shortest spelling, anything else as text; 0 for no amount.
qint64 fromVariant(const QVariant &value, int places = Cents);

// "300.3", "19.99", "351": every place that is not a trailing zero.
QString shortText(qint64 units, int places = Cents);

// Rounded half away from zero to whole units of currency, for lists that
// show no cents.
QString wholeText(qint64 units, int places = Cents);

// Changes the places kept, rounding half away from zero when places are dropped.
qint64 rescale(qint64 units, int fromPlaces, int toPlaces);

} // namespace Money

#endif // MONEY_H
