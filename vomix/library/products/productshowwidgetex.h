#ifndef PRODUCTSHOWWIDGETEX_H
#define PRODUCTSHOWWIDGETEX_H

#include <QWidget>

class Button;
class CatelogEx;
class DataProcesserEx;
class ProductListView;
class QLabel;
class QLineEdit;
class QScrollArea;
struct ProductInfo;

// The full-screen product picker: product catalogues on the left, a search
// field and the products of the clicked category on the right; a clicked
// product goes to the owner as sProclicked. Given a parent it lies over the
// whole of it, following its size, on a backdrop it paints itself.
class ProductShowWidgetEx : public QWidget
{
    Q_OBJECT

public:
    explicit ProductShowWidgetEx(QWidget *parent = nullptr);
    ~ProductShowWidgetEx() override;

    void setOffline(bool offline);
    bool isOffline() const { return m_offline; }
    void fillProducts(const QString &, const QString &json);

    CatelogEx *catelog() const { return m_catelog; }
    ProductListView *productView() const { return m_productView; }
    QLineEdit *searchField() const { return m_txtSearch; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    DataProcesserEx *worker() const { return m_worker; }

signals:
    void sProclicked(ProductInfo *info, bool flag);

public slots:
    void loadProduct(const QString &cid);
    void loadProductByCid(const QString &id, const QString &sort);
    void doSearch(const QString &text);
    void doCurrentCellClicked();
    void showProduct();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void coverParent();

    CatelogEx *m_catelog = nullptr;
    ProductListView *m_productView = nullptr;
    QLabel *m_titleBack = nullptr;
    QLabel *m_contentBack = nullptr;
    QLabel *m_allBack = nullptr;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblSearch = nullptr;
    QLineEdit *m_txtSearch = nullptr;
    Button *m_btnClose = nullptr;
    Button *m_btnOk = nullptr;
    Button *m_btnCancel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    DataProcesserEx *m_worker = nullptr;
    bool m_offline = false;
};

#endif // PRODUCTSHOWWIDGETEX_H
