#ifndef ORDERMONEY_H
#define ORDERMONEY_H

#include <QString>
#include <QtGlobal>

class QVariant;

// The order screens' money in cents, on top of Money: amounts come as text
// typed or stored, as JSON numbers from the server and as SQLite doubles
// from the cart, and all of them are read the same way.
namespace OrderMoney {

// Cents of a price as it is held: a double is read by its shortest spelling,
// anything else as text. No amount is 0.
qint64 cents(const QVariant &value);

// cents × count / of, rounded half away from zero once: a line's total for
// another count, from the total it was loaded with. 0 when `of` is 0.
qint64 share(qint64 cents, qint64 count, qint64 of);

// "300.3", "19.99", "351": the amount to the cent, no trailing zeros.
QString text(qint64 cents);

// The amount rounded half up to whole yuan, for lists that show no cents.
QString wholeText(qint64 cents);

} // namespace OrderMoney

#endif // ORDERMONEY_H
