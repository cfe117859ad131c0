#include "productdetailrecord.h"

#include "clientprice.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QVariantList>

namespace {

// A retail price set on the record is what a dealer's customer pays,
// whatever the dealer's own price list says.
bool hasRetailPrice(const QString &retailPrice)
{
    return retailPrice.toDouble() != 0;
}

} // namespace

QVariantMap ProductDetailRecord::build(VXProductScene *scene, bool factory, const QString &clientId)
{
    VXProductItem *product = scene ? scene->productItem() : nullptr;
    if (!product)
        return QVariantMap();

    QVariantMap record;
    // the cart line names its product by it
    record.insert(QStringLiteral("product_ID"), product->getProductId());
    record.insert(QStringLiteral("name"), product->name());
    record.insert(QStringLiteral("price"), product->rawPrice());
    record.insert(QStringLiteral("base_price"), product->basePrice());
    record.insert(QStringLiteral("unit"), product->unit());
    record.insert(QStringLiteral("pixmap"), product->getRenderedPixmap());
    record.insert(QStringLiteral("note"), product->note());

    QVariantList boms;
    for (VXBomItem *item : scene->bomItems()) {
        if (!item->isCounted())
            continue;
        const Bom bom = item->getBom();
        QString price = bom.price;
        if (!factory)
            price = hasRetailPrice(bom.retailPrice) ? bom.retailPrice
                                                    : ClientPrice::bomPrice(bom.id, bom.price, clientId);
        QVariantMap entry;
        entry.insert(QStringLiteral("name"), bom.name);
        entry.insert(QStringLiteral("id"), bom.id);
        entry.insert(QStringLiteral("area_name"), item->area());
        entry.insert(QStringLiteral("price"), price);
        entry.insert(QStringLiteral("unit"), bom.unit);
        boms << entry;
    }
    record.insert(QStringLiteral("bomInfo"), boms);

    QString colorPrice = product->colorPrice();
    if (!factory)
        colorPrice = hasRetailPrice(product->colorRetailPrice())
                         ? product->colorRetailPrice()
                         : ClientPrice::colorPrice(product->getColorId(), product->colorPrice(), clientId);
    QVariantMap color;
    color.insert(QStringLiteral("name"), product->getColorName());
    color.insert(QStringLiteral("price"), colorPrice);
    color.insert(QStringLiteral("unit"), product->colorUnit());
    record.insert(QStringLiteral("color"), color);
    return record;
}
