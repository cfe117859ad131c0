/*
 * Fetches the areas of one product, either as the server's reply text or as records read from the
 * local product_area table. The two forms are not interchangeable: the first returns text to be
 * parsed, the second a list of maps.
 */
#include "productareas.h"

#include "localstatement.h"
#include "vcommand.h"
#include "vnetwork.h"

#include <QVariantMap>

namespace Gebron {

QString loadProductAreas(const QString &productId)
{
    Fendal::VNetwork *network = Fendal::VNetwork::getInstance(QStringLiteral("defalut"));
    if (!network)
        return QString();
    return network->runCmd(Fendal::VCommand(QStringLiteral("load_pro_area")).add(QStringLiteral("pid"), productId), false);
}

QVariantList loadProductAreasOffline(QSqlQuery &query, const QString &productId)
{
    static const char *const textKeys[] = {
        "name", "id", "type", "select_area", "ellipse", "horizontal", "vertical", "bids", "is_by_area", "gridWidth"
    };
    static const char *const numberKeys[] = { "rotate", "priority", "default_bid" };

    QVariantList areas;
    LocalStatement st(query);
    // A product id that is no number is refused by exec and gives the same empty list as a product
    // without areas.
    if (!st.exec(QStringLiteral("select * from product_area where pid=") + st.number(productId)))
        return areas;
    while (query.next()) {
        QVariantMap area;
        for (const char *key : textKeys)
            area.insert(QString::fromLatin1(key), query.value(QString::fromLatin1(key)).toString());
        // A null column becomes 0 here and empty text in the loop above.
        for (const char *key : numberKeys)
            area.insert(QString::fromLatin1(key), query.value(QString::fromLatin1(key)).toInt());
        areas.append(area);
    }
    return areas;
}

} // namespace Gebron
