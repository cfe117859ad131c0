#ifndef PRODUCTLISTVIEW_H
#define PRODUCTLISTVIEW_H

#include "listview.h"

class ProductUtilHolder;
class QNetworkReply;
struct ProductInfo;

// The products of a catalogue: on line through the product data-access
// request, off line from the local tables, paged off line.
class ProductListView : public ListView
{
    Q_OBJECT

public:
    explicit ProductListView(QWidget *parent = nullptr);
    ~ProductListView() override;

    void showPendingItems(bool all) override;
    // One map per product of the latest load of any product list.
    static QVariantList productMaps();
    const ProductInfo *info() const { return m_info; }

    void fillProducts(const QString &text);
    void fillAllProducts(const QString &text);

signals:
    void sProclicked(ProductInfo *info, bool flag);

public slots:
    void loadProduct(QString cid);
    // Take the reply as it finished; the reply is released here.
    void loadProductDone(QNetworkReply *reply);
    void loadAllProductDone(QNetworkReply *reply);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void resetForFill();
    QStandardItem *addProductItem(const QVariantMap &map);
    void loadProductsOffline(const QString &cid);

    ProductInfo *m_info = nullptr;
    ProductUtilHolder *m_productUtil = nullptr;
};

#endif // PRODUCTLISTVIEW_H
