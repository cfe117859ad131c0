#ifndef PRODUCTDETAILRECORD_H
#define PRODUCTDETAILRECORD_H

#include <QString>
#include <QVariantMap>

class VXProductScene;

// What the add-to-cart form shows of the product page's picture: the
// product, its colour and the materials of its counted areas, each priced
// for the signed-in account.
class ProductDetailRecord
{
public:
    // Empty when the scene has no product. Priced by ProductLinePrices for
    // the account: a factory sees the list prices, a dealer (`clientId`) its
    // own.
    static QVariantMap build(VXProductScene *scene, bool factory, const QString &clientId);
};

#endif // PRODUCTDETAILRECORD_H
