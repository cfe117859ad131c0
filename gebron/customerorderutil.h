#ifndef GEBRON_CUSTOMERORDERUTIL_H
#define GEBRON_CUSTOMERORDERUTIL_H

#include "productbaseutil.h"

#include <QVariantList>
#include <QVariantMap>

namespace Gebron {

// Request object of the customer product detail and the product page: the
// areas, frames, labels and rooms of one product, and the refresh of its
// local record (operation codes 100 to 113).
class GEBRON_EXPORT CustomerOrderUtil : public ProductBaseUtil
{
public:
    CustomerOrderUtil();
    CustomerOrderUtil(const CustomerOrderUtil &other);
    CustomerOrderUtil &operator=(const CustomerOrderUtil &other);
    ~CustomerOrderUtil() override;

    QVariant request(int code) override;

private:
    QVariant loadProArea();
    QVariant saveProArea();
    QVariant updateProChangeCount();
    QVariant addProFrame();
    QVariant loadCurrentLabel();
    QVariant saveDefaultBid();
    QVariant saveDefaultNewBid();
    QVariant changeProductThumb();
    QVariant createNewProduct();
    QVariant updateRoomIds();
    QVariant loadAreaOffline();
    QVariant loadRoomIds();
    QVariant loadCurrentLabelOffline();
    QVariant updateLocaleDB();

    bool writeProduct(QVariantMap &product);
    bool writeProductInfo(QVariantMap &info);
    bool writeProductArea(QVariantList &areas);
    bool writeColorSetting(QVariantList &settings);

    QString post(const QString &endpoint, const QString &command);
};

} // namespace Gebron

#endif // GEBRON_CUSTOMERORDERUTIL_H
