#ifndef PRODUCTREADCACHE_H
#define PRODUCTREADCACHE_H

#include <QString>

// What the product page read of the service for a product, as last answered
// ("load_product_detail", "load_product_desp"), kept in the account's
// database beside the picture cache: an offline session shows the detail
// entries and the texts over the picture that the account saw online.
class ProductReadCache
{
public:
    enum Kind { Details = 1, Descriptions = 2 };

    // Keeps `json` for the product; anything but a JSON list is not kept.
    static void keep(Kind kind, const QString &productId, const QString &json);
    // The list kept for the product; empty when none was.
    static QString read(Kind kind, const QString &productId);
};

#endif // PRODUCTREADCACHE_H
