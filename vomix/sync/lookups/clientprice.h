#ifndef CLIENTPRICE_H
#define CLIENTPRICE_H

#include <QString>

// Prices a dealer sees, from the local price tables: the dealer's own
// client price where there is one, else the list price times the dealer's
// coefficient, else the list price. A failed query counts as no row. Prices
// are exact text; a product of the coefficient is rounded once to the cent.
// A price that is no amount ("1,200元", "", "abc") or a coefficient that is
// no number gives no price: the empty text, never "0".
class ClientPrice
{
public:
    static QString bomPrice(const QString &bid, const QString &price, const QString &clientId);
    // The dealer's coefficient as decimal text, empty without a row.
    static QString coefficient(const QString &clientId);
    static QString colorPrice(const QString &colorId, const QString &price, const QString &clientId);
    // The product rule: client price, retail price, then the coefficient
    // applied to the base price; empty when none applies.
    static QString productPrice(const QString &pid, const QString &basePrice, const QString &clientId);
    // What a line of the product costs the dealer: its own price for the
    // product, else the list price times its coefficient, else the list price.
    static QString lineProductPrice(const QString &pid, const QString &price, const QString &clientId);
};

#endif // CLIENTPRICE_H
