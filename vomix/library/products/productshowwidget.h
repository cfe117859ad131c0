#ifndef PRODUCTSHOWWIDGET_H
#define PRODUCTSHOWWIDGET_H

#include <QWidget>

class DataProcesser;
class ProductListView;
struct ProductInfo;

// The plain product picker: one product list, loaded by category and
// filtered by text; a clicked product goes to the owner.
class ProductShowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProductShowWidget(QWidget *parent = nullptr);
    ~ProductShowWidget() override;

    ProductListView *productView() const { return m_productView; }

signals:
    void sProclicked(ProductInfo *info, bool flag);

public slots:
    void loadProduct(const QString &cid);
    void showProduct();
    void doSearch(const QString &text);

private:
    ProductListView *m_productView = nullptr;
    DataProcesser *m_worker = nullptr;
};

#endif // PRODUCTSHOWWIDGET_H
