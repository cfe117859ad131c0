#ifndef VXPRODUCTWIDGET_H
#define VXPRODUCTWIDGET_H

#include "bomarea.h"
#include "loadserial.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class ProductDetailWgt;
class ProductShowWidgetEx;
class ProductUtilHolder;
class QNetworkAccessManager;
class QNetworkReply;
class QRCodeWidget;
class QComboBox;
class QLineEdit;
class QMenu;
class QNetworkReply;
class QPushButton;
class QResizeEvent;
class QShowEvent;
class QStandardItemModel;
class QTabWidget;
class SelectAreaWidget;
class TipLabel;
class VXBaseView;
class VXProductDetailModel;
class VXProductGraphicsView;
class VXProductScene;
class VXProductSceneColorModel;
class VXProductSceneModel;
class VXProductSceneRoomModel;
class VXProductTab;
class VXProductTabSort;
class VXProductWidgetForm;
struct ProductInfo;

// The product page: one library product with its materials on a graphics
// view, its colours beside it and, below, one tab per material area, a tab
// of rooms and a tab of detail pictures. One page serves the whole process.
class VXProductWidget : public QWidget
{
    Q_OBJECT

public:
    // Ready bits of the three tab sources; the tabs are shown at AllReady.
    enum LoadTaskType { RoomReady = 1, BomReady = 16, DetailReady = 256, AllReady = 273 };
    Q_ENUM(LoadTaskType)

    // The page of the process, made on first use. Null once the application
    // has begun to close down: the page goes before the application object.
    static VXProductWidget *getInstance();
    ~VXProductWidget() override;

    void loadProductScene(const QModelIndex &index);
    void loadProductById(const QString &id);
    void resetView();
    void clearTabs();
    void fillCatelogBox(const QMap<QString, QString> &catalogues);

    // The list style of the tab pages.
    static QString listStyleSheet();

    VXProductWidgetForm *form() const { return m_form; }
    QPushButton *nextButton() const { return m_nextButton; }
    QPushButton *previousButton() const { return m_previousButton; }
    QLineEdit *searchField() const { return m_searchField; }
    QComboBox *catelogBox() const { return m_catelogBox; }
    QTabWidget *tabWidget() const;
    VXProductGraphicsView *graphicsView() const;
    VXProductScene *scene() const { return m_scene; }
    VXProductSceneModel *sceneModel() const { return m_sceneModel; }
    VXProductSceneRoomModel *roomModel() const { return m_roomModel; }
    VXProductSceneColorModel *colorModel() const { return m_colorModel; }
    VXProductDetailModel *detailModel() const { return m_detailModel; }
    ProductShowWidgetEx *productPicker() const { return m_productPicker; }
    TipLabel *tipLabel() const { return m_tipLabel; }
    ProductUtilHolder *productUtil() const { return m_holder.get(); }
    // The new-product form, made by the first createNewProduct().
    SelectAreaWidget *newProductForm() const { return m_newProductForm; }
    QModelIndex currentIndex() const { return m_currentIndex; }
    int readyBits() const { return m_readyBits; }
    // The record the add-to-cart form was last given.
    QVariantMap productDetail() const { return m_productDetail; }
    // The add-to-cart form, made by the first initProductDetailWidget().
    ProductDetailWgt *productDetailForm() const { return m_detailForm; }

signals:
    void sendPixmap(QPixmap pixmap);
    void productThumbUrlUpdated(QModelIndex index, QString url);
    // The factory's orders were asked for from the page.
    void orderWanted();

public slots:
    void loadData(ProductInfo *info);
    void updateProductIndex(QList<QModelIndex> indexes);
    void updateSwitchProductButtonStatus(int position);
    void adjustTabReady(VXProductWidget::LoadTaskType bit);
    void backBtnClicked();
    void showMoreProduct();
    void parseBomAreaData(QList<BomArea> areas);
    void parseRoomData(QVariantMap map);
    void filterCurrentView();
    void openOrder();
    void tabwidgetChanged(int index);
    void descriptionImageChange();
    // 产品描述: begins or ends (saves) the editing of the descriptions;
    // signed in offline none begins, as it could not be saved.
    void descriptionButtonClicked();
    void filterCatelog(QString text);
    void switchFullScreen();
    void addProductDetail();
    void detailClicked(QModelIndex index);
    void switchProduct(bool keep);
    void switchProduct();
    void connectSwitchProduct();
    void setMenuStyleSheet(QMenu &menu);
    void updateProductDetailPrice();
    void initProductDetailWidget();
    void productDetailClicked();
    QString getClientProductPrice(QString pid, QString basePrice, QString clientId);
    QString getClientColorPrice(QString colorId, QString price, QString clientId);
    QString getClientBomPrice(QString bid, QString price, QString clientId);

    // Covers and new products: the picture shown becomes the product's
    // cover, or a new product made from it with its own cover.
    void generateProductCover();
    void generateNewProductCover(QString newProductId);
    void updateProductCover(QString name, QString url, QVariant extra);
    void createNewProduct();
    void updateNewProductLocalDB(QString productId, QString thumbUrl);

    // The product in a room, exports, the QR code and the card background.
public slots:
    void addRoom();
    void showSceneButton();
    void roomBtnClicked();
    void exportBtnClicked();
    void productQRCodeClicked();
    void createQRCode(QString link, QString name);
    // A background download has ended.
    void initCustomerBackground(QNetworkReply *reply);
    void customerBackgroundListed(QNetworkReply *reply);

public:
    // Asks for the account's card background; the built-in one shows
    // until a downloaded one arrives.
    void loadCustomerBackground();
    // The product's web page as the QR code carries it; empty without a product.
    QString productLink();
    QRCodeWidget *qrCodeWidget() const { return m_qrCodeWidget; }
    QNetworkAccessManager *backgroundManager() const { return m_backgroundManager; }

protected:
    // The add-to-cart form follows the page's layout at every size.
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setBodyBackground(const QPixmap &picture);
    // A read of the product shown failed: said once per product opened, and
    // never off line, where the page reads the local tables.
    void productReadFailed(const QString &reason);
    // The list of load `serial`: its picture is taken while that load is the newest.
    void backgroundListed(QNetworkReply *reply, quint64 serial);

    QRCodeWidget *m_qrCodeWidget = nullptr;
    QNetworkAccessManager *m_backgroundManager = nullptr;
    LoadSerial m_backgroundLoads;

private:
    explicit VXProductWidget(QWidget *parent = nullptr);
    static void destroyInstance();

    void setupForm();
    void buildCornerWidget();
    void roomAreaClicked(int productId);
    void dropWaitingTabs();
    void filterCurrentTab(const QString &text, bool roleByTab);

    void makeCover(const QString &productId, bool newProduct, const char *caller);
    bool updateProductCoverReply(QNetworkReply *reply, const QString &url, const QString &tempPath,
                                 bool newProduct, const QVariantMap &extra, const QString &productId);
    void createNewProductStep();
    // Puts the add-to-cart form's bottom-right corner at the colour list's
    // left edge and the tabs' top, never above the caption bar's bottom.
    void placeProductDetailForm();

    QPushButton *m_nextButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QList<QPersistentModelIndex> m_productIndexes;
    QPersistentModelIndex m_currentIndex;
    VXProductWidgetForm *m_form = nullptr;
    QLineEdit *m_searchField = nullptr;
    QPushButton *m_searchButton = nullptr;
    QComboBox *m_catelogBox = nullptr;
    VXProductSceneModel *m_sceneModel = nullptr;
    VXProductSceneRoomModel *m_roomModel = nullptr;
    VXProductSceneColorModel *m_colorModel = nullptr;
    VXProductDetailModel *m_detailModel = nullptr;
    VXProductScene *m_scene = nullptr;
    ProductShowWidgetEx *m_productPicker = nullptr;
    std::unique_ptr<ProductUtilHolder> m_holder;
    int m_readyBits = 0;
    bool m_readFailureToTell = false;
    VXProductTabSort *m_tabSort = nullptr;
    // Tab records handed to the sorter and not yet placed; the page owns them.
    QList<VXProductTab *> m_waitingTabs;
    TipLabel *m_tipLabel = nullptr;
    // The one-row model of a product shown by id: it lives until the next
    // product, so the current index and the scene model never see a dead model.
    QStandardItemModel *m_byIdModel = nullptr;
    QVariantMap m_productDetail;
    ProductDetailWgt *m_detailForm = nullptr;
    SelectAreaWidget *m_newProductForm = nullptr;
};

#endif // VXPRODUCTWIDGET_H
