#ifndef GEBRON_PRODUCTVIEWUTIL_H
#define GEBRON_PRODUCTVIEWUTIL_H

#include "productbaseutil.h"

#include <QVariantMap>

namespace Gebron {

// Request object of the product library: loading and searching products,
// their side information, and edits on the server with their mirror in the
// local tables (operation codes 0 to 40).
class GEBRON_EXPORT ProductViewUtil : public ProductBaseUtil
{
public:
    ProductViewUtil();
    ProductViewUtil(const ProductViewUtil &other);
    ProductViewUtil &operator=(const ProductViewUtil &other);
    ~ProductViewUtil() override;

    QVariant request(int code) override;

private:
    // loading
    QVariant loadData();
    QVariant doSearch();
    QVariant loadProductFromLocalDatabase();
    QVariant searchProductFromLocalDatabase();
    QVariant offLineByStyle();
    QVariant loadDataOffline();
    QVariant loadAllColor();
    QVariant loadNarethData();
    QVariant search();
    QVariant loadByLabel();
    QString getOfflineProductFamilyIds(QString ids);

    // server edits
    QVariant reloadPhoto();
    QVariant copyBatchInfo();
    QVariant changeCatelog();
    QVariant saveProduct();
    QVariant delProduct();
    QVariant renameProduct();
    QVariant addSetProduct();
    QVariant bindRooms();
    QVariant moveToOthers();
    QVariant saveProductColor();
    QVariant uploadProduct();

    // the local mirror
    QVariant updateLocalDatabaseForChangeFace();
    QVariant updateLocalDatabaseForMoveCatalog();
    QVariant updateLocalDatabaseForCropProduct();
    QVariant updateLocalDatabaseForCropColorAdd();
    QVariant updateLocalDatabaseForDelPic();
    QVariant updateLocalDatabaseForRename();
    QVariant updateLocalDatabaseForAddOtherColor();
    QVariant updateLocalDatabaseForBind();
    QVariant updateLocalDatabaseColorPath();
    QVariant updateLocalDatabaseColorCount();
    QVariant flushLocaleDB();
    QVariant updateColorURLOffline();

    // side information
    QVariant getFactoryInfo();
    QVariant loadSystemSet();
    QVariant getPraiseCount();
    QVariant getCommentCount();
    QVariant getProductLabelInfo();
    QVariant getProductRelationShipInfo();
    // A dealer client's price as exact text: its own price, the retail price,
    // or the dealer's price times its coefficient; empty when none applies.
    QVariant getClientPrice();
    QVariant getLabelNames();

    QVariantMap relationshipOf(const QString &productId);
    QString familyIds(const QString &ids, QStringList &seen);
};

} // namespace Gebron

#endif // GEBRON_PRODUCTVIEWUTIL_H
