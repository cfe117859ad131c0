#ifndef CLIENTPRICE_H
#define CLIENTPRICE_H

#include <QString>

// Prices a dealer sees, from the local price tables: the dealer's own
// client price where there is one, else the list price times the dealer's
// coefficient, else the list price. A failed query counts as no row.
class ClientPrice
{
public:
    static QString bomPrice(const QString &bid, const QString &price, const QString &clientId);
    // The dealer's coefficient, 0 without a row.
    static double coefficient(const QString &clientId);
    static QString colorPrice(const QString &colorId, const QString &price, const QString &clientId);
    // The product rule: client price, retail price, then the coefficient
    // applied to the base price and cut to a whole number; empty when none applies.
    static QString productPrice(const QString &pid, const QString &basePrice, const QString &clientId);
};

#endif // CLIENTPRICE_H
