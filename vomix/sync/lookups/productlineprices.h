#ifndef PRODUCTLINEPRICES_H
#define PRODUCTLINEPRICES_H

#include <QString>
#include <QVariantMap>

// The prices a line of a product is made of, for one account, read from the
// local library by id. Every screen that orders a product (the product page,
// the room window, the customer's product window) prices its record here, so
// the same product with the same choices costs the same wherever it was
// reached, online or offline.
//
// The record: "product_ID", "name", "note", "price", "base_price", "unit",
// "bomInfo" (a list of {"id", "name", "area_name", "price", "unit",
// "retail_price"}) and "color" ({"id", "name", "price", "unit",
// "retail_price"}). A factory sees the list prices. A dealer sees, for the
// product, its own price, else the list price times its coefficient, else
// the list price; for a material or a colour, the retail price where one is
// set, else its own price, else the list price times its coefficient, else
// the list price. A price that is no amount stays no price (the empty text).
class ProductLinePrices
{
public:
    ProductLinePrices(bool factory, const QString &clientId);
    // The account signed in.
    static ProductLinePrices signedIn();

    // `record` with its prices and units as stored for this account. A
    // product, material or colour not in the library keeps what the record
    // carries: the product's price as its list gave it, a material's and a
    // colour's list and retail prices priced for the account. Empty names
    // and notes are filled from the library.
    QVariantMap priced(const QVariantMap &record) const;

    QString bomPrice(const QString &id, const QString &listPrice, const QString &retailPrice) const;
    QString colorPrice(const QString &id, const QString &listPrice, const QString &retailPrice) const;

private:
    bool m_factory = true;
    QString m_clientId;
};

#endif // PRODUCTLINEPRICES_H
