#ifndef PRODUCTVIEW_H
#define PRODUCTVIEW_H

#include "loadserial.h"
#include "naturalorder.h"

#include <QHash>
#include <QListView>
#include <QMap>
#include <QPointer>
#include <QVariantMap>

class CustomerOrder;
class HtmlDelegate;
class ProductPriceWidget;
class ProductUtilHolder;
class QAction;
class QLabel;
class QMenu;
class QStandardItem;
class QTimer;
class SortProxyModel;
class TipLabel;
class VXModelHelper;
class VXProductModel;

// The product list of the library page: the products of a catalogue (or of
// several) as painted cards, sorted with pinned products last, paged in as
// the list scrolls, with marks, dealer view records and the price panel.
class ProductView : public QListView
{
    Q_OBJECT

public:
    explicit ProductView(QObject *owner = nullptr);
    ~ProductView() override;

    VXProductModel *productModel() const { return m_model; }
    SortProxyModel *proxy() const { return m_proxy; }
    HtmlDelegate *cardDelegate() const { return m_delegate; }
    QLabel *tipLabel() const { return m_tipLabel; }
    // "没有找到相关产品", in the middle of the list while a search or the
    // style filter lets no card through.
    QLabel *emptyLabel() const { return m_emptyLabel; }
    QTimer *tipTimer() const { return m_tipTimer; }
    TipLabel *toast() const { return m_toast; }
    ProductPriceWidget *priceWidget() const;
    CustomerOrder *customerOrder() const;
    const QList<QStandardItem *> &shownItems() const { return m_shownItems; }

    QString cid() const { return m_cid; }
    bool isLoaded() const { return m_loaded; }
    int sortType() const { return m_sortType; }
    // The label the style filter lets through; empty lets every card through.
    QString style() const { return m_style; }
    // The loaded products as the room view takes them ({"product": [...]}),
    // written when asked for: most loads never need it.
    QString productsJson() const;
    QString catalogueName() const { return m_catalogueName; }
    QPersistentModelIndex currentProduct() const { return m_currentIndex; }
    void setCurrentProduct(const QModelIndex &proxyIndex);

    bool clientMode() const { return m_clientMode; }
    // Off line the marks cannot be sent, so the item menu leaves them out.
    bool isOffline() const { return m_offline; }
    void setOffline(bool offline) { m_offline = offline; }
    // The sort type of the catalogue about to be loaded; no reload.
    void setSortType(int type) { m_sortType = type; }
    void setClientMode(bool on) { m_clientMode = on; }
    void setCataloguePanel(QWidget *panel) { m_cataloguePanel = panel; }

    void searchText(const QString &text);
    void editSelectedPrices();
    void showTip(const QString &text, int msecs);
    // The entries of the context menu for the current product.
    void fillContextMenu(QMenu *menu);
    // The share site's page of a product, encoded in the QR sheet.
    static QString shareAddress(const QString &uid, const QString &productId);
    // The sheet of QR codes of every listed product, two cells a row.
    QImage qrSheet(QStringList *names = nullptr, QList<QImage> *codes = nullptr) const;

signals:
    void mouseClicked();
    void viewNumber(int count);
    void sLoadDone(bool done);
    void sDoubleClick();
    // The product page should show the product at index, stepping through
    // rows (the list's order); position is the product's place among them.
    void productPageWanted(QModelIndex index, QList<QModelIndex> rows, int position);
    // The style filter changed: empty when it was lifted.
    void styleChanged(const QString &style);

public slots:
    void loadData(QString cid, QString nameFilter);
    void loadData(QString cid);
    void loadDataDone();
    void loadDataOfflineDone();
    void addList(QMap<QString, QString> catalogues);
    void changeSortType(int type);
    void refresh();
    void reloadData();
    void searchByStyle(QString text);
    void scrollBarValueChanged(int value);
    void setProductMark();
    void clearProductMark();
    void initData();
    void hideTip();
    void showProductWidget();
    // The page made a new cover for the product at index (an index of our
    // proxy; any other is not one of our rows).
    void updateProductThumb(const QModelIndex &index, const QString &url);

    // Opens the customer product detail window on the current product.
    void openWorkShop();
    void prePro();
    void nextPro();
    void doPre();
    void doNext();
    void createQRcode();
    void filter(QString text);
    void sortByType(int type);
    void clear();
    void updatePrice(QString price);
    void updateColorCount(int count);
    void updateInfo(QVariantMap info);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the empty-search note when the finished load listed nothing.
    void updateEmptyNote();
    // The search text and the style filter both let the card through.
    bool passesFilters(const QString &shortName, const QString &labelNames) const;
    void fillFromReply(const QVariantMap &reply);
    void destroyShownItems();
    void preloadPicture(const QModelIndex &index);
    void recordView(const QModelIndex &index);
    void applyMark(const QString &mark);
    void stepTo(int delta);
    QStandardItem *currentModelItem() const;

    QObject *m_owner;
    HtmlDelegate *m_delegate = nullptr;
    VXProductModel *m_model = nullptr;
    SortProxyModel *m_proxy = nullptr;
    ProductUtilHolder *m_holder = nullptr;
    VXModelHelper *m_iconLoader = nullptr;
    QAction *m_refreshAction = nullptr;
    QPersistentModelIndex m_currentIndex;
    int m_currentRow = -1;
    QList<QStandardItem *> m_shownItems;
    QVariantMap m_loadParams;
    QString m_cid = QStringLiteral("-2");
    QString m_nameFilter;
    // the label the style filter shows; empty shows every card
    QString m_style;
    QMap<QString, QString> m_catalogueMap;
    QString m_catalogueName;
    QVariantList m_products;
    QPointer<QWidget> m_cataloguePanel;
    int m_sortType = 0;
    // each name's sort key, kept for the next load and sort of the list
    QHash<QString, NaturalKey> m_sortKeys;
    bool m_clientMode = false;
    bool m_offline = false;
    bool m_loaded = true;
    LoadSerial m_loads;
    bool m_skipPreviousPreload = false;
    QLabel *m_tipLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QTimer *m_tipTimer = nullptr;
    TipLabel *m_toast = nullptr;
    QPointer<ProductPriceWidget> m_priceWidget;
    QPointer<CustomerOrder> m_customerOrder;
};

#endif // PRODUCTVIEW_H
