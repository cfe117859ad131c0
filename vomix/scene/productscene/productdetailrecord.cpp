#include "productdetailrecord.h"

#include "productlineprices.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QVariantList>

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
        // an area left bare shows the product in its colour: no line of its
        // own, and nothing that leaves the total without a value
        bool number = false;
        if (bom.id.trimmed().toLongLong(&number) <= 0 || !number)
            continue;
        QVariantMap entry;
        entry.insert(QStringLiteral("name"), bom.name);
        entry.insert(QStringLiteral("id"), bom.id);
        entry.insert(QStringLiteral("area_name"), item->area());
        entry.insert(QStringLiteral("price"), bom.price);
        entry.insert(QStringLiteral("retail_price"), bom.retailPrice);
        entry.insert(QStringLiteral("unit"), bom.unit);
        boms << entry;
    }
    record.insert(QStringLiteral("bomInfo"), boms);

    QVariantMap color;
    color.insert(QStringLiteral("id"), product->getColorId());
    color.insert(QStringLiteral("name"), product->getColorName());
    color.insert(QStringLiteral("price"), product->colorPrice());
    color.insert(QStringLiteral("retail_price"), product->colorRetailPrice());
    color.insert(QStringLiteral("unit"), product->colorUnit());
    record.insert(QStringLiteral("color"), color);
    // priced as every other way to the product prices it, from the library
    return ProductLinePrices(factory, clientId).priced(record);
}
