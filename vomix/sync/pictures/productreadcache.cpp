/*
 * Stores the JSON lists read for products in one table keyed by kind and product id together, so
 * the two kinds of one product do not displace each other.
 */
#include "productreadcache.h"

#include "keptanswertable.h"

#include <QJsonDocument>

namespace {

const KeptAnswerTable &productReads()
{
    static const KeptAnswerTable products(
        QStringLiteral("product_read_cache"),
        QStringLiteral("kind integer, pid varchar(40), body text, PRIMARY KEY(kind, pid)"),
        { QStringLiteral("kind"), QStringLiteral("pid") });
    return products;
}

} // namespace

void ProductReadCache::keep(Kind kind, const QString &productId, const QString &json)
{
    // An error object or broken text fails isArray(), so the row of an earlier list stays; an
    // empty list "[]" passes and replaces it.
    if (productId.isEmpty() || !QJsonDocument::fromJson(json.toUtf8()).isArray())
        return;
    productReads().keep({ int(kind), productId }, json, QStringLiteral("what was read of product ") + productId);
}

QString ProductReadCache::read(Kind kind, const QString &productId)
{
    return productId.isEmpty() ? QString() : productReads().read({ int(kind), productId });
}
