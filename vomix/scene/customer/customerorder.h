#ifndef CUSTOMERORDER_H
#define CUSTOMERORDER_H

#include "loadserial.h"
#include "roominfo.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

struct BomInfo;
struct ColorInfo;
struct DetailSelection;
struct ProductInfo;
class Button;
class Catelog;
class ColorListView;
class MatchDlg;
class MessageButton;
class OrderView;
class ProductCustomerUtil;
class ProductDetailView;
class ProductDetailWgt;
class ProductItem;
class ProductUtilHolder;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QRCodeWidget;
class QTabWidget;
class RoomAddDlg;
class ShowFullView;
class TitleBar;
class WaitDlg;

// The full-screen window in which a salesperson shows one product to a
// customer: the product in the composition view over a background picture,
// its material areas, rooms, cases and detail pictures in a tab strip, its
// colour cards, a QR code, descriptions and the add-to-cart form. One
// window is made per opener and reused for every product it shows.
class CustomerOrder : public QWidget
{
    Q_OBJECT

public:
    explicit CustomerOrder(QWidget *parent = nullptr);
    ~CustomerOrder() override;

    // The order centre lives above this window: the main window installs
    // how to open it.
    static void setOrderCentreOpener(const std::function<void()> &open);
    // Opens the order centre as set above (nothing where none is set).
    static void openOrderCentre();

    void setMode(int mode);
    void setButtonMode(int mode);
    void loadProductBackground();
    // The window owns the record from now on.
    void setProduct(ProductInfo *info);
    void applyWatermark();
    void refreshProduct();
    void refreshPriceOption();
    void clearProduct();

    QVariantList sortAreasByPriority() const;
    void buildAreaTabs();
    void addAreaTab(const QString &name, const QString &bids, const QString &defaultBid, bool addTab);
    void syncAttrOrder();
    void applyGridStyle(const QString &attribute, const QString &styleId, const QString &bindBomId, int glassBomId);
    void showColourPicture(const QString &thumbUrl, const QString &fileUrl);
    void buildRoomsTab(const QVariantMap &rooms);
    void buildCasesTab(const QString &productId);
    void loadProductLocal(const QString &productId);
    void openMatchDlg();
    void openRoomPicker();
    QString qrAddress() const;
    QByteArray descriptionBody() const;
    void loadDescription();
    void setDescriptionEditing(bool on);
    // The window's message for a read of the shown product that failed, once
    // per product however many of its reads fail.
    void tellReadFailed(const QString &reason = QString());

    // For the screens and tests that look in.
    OrderView *orderView() const { return m_orderView; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    ColorListView *colorView() const { return m_colorView; }
    QList<QWidget *> listViews() const { return m_listViews; }
    const DetailSelection &selection() const { return *m_selection; }
    ProductInfo *product() const { return m_product; }
    ProductDetailWgt *detailForm() const;
    MatchDlg *matchDlg() const { return m_matchDlg; }
    RoomAddDlg *roomPicker() const;
    QRCodeWidget *qrWidget() const { return m_qrWidget; }
    ShowFullView *fullView() const { return m_fullView; }
    QWidget *detailOverlay() const;
    QPixmap *background() const { return m_background; }
    QStringList attrNames() const { return m_attrNames; }
    QStringList attrBomIds() const { return m_attrBomIds; }
    QStringList attrBomNames() const { return m_attrBomNames; }
    QMap<QString, QString> attrBomId() const { return m_attrBomId; }
    QMap<QString, QString> attrBomName() const { return m_attrBomName; }
    QVariantList areas() const { return m_areas; }
    // What the add-to-cart panel prices, as the product page and the room
    // window record a line: the product with its colour and, per area, the
    // material the picture shows there, priced for the account. Empty
    // without a product.
    QVariantMap orderRecord() const;
    int pending() const { return m_pending; }
    bool isLocalMode() const { return m_localMode; }
    // The product's price and the price of each area's chosen material, in
    // cents: what the price label shows. A price that is no amount leaves the
    // total without a value: 0, and *ok false.
    qint64 priceTotal(bool *ok = nullptr) const;
    Button *backButton() const { return btnBack; }
    Button *prevButton() const { return btnPrev; }
    Button *nextButton() const { return btnNext; }
    Button *sceneButton() const { return btnScene; }
    Button *qrButton() const { return btnQRCode; }
    Button *orderButton() const { return btnOrder; }
    Button *descriptionButton() const { return btnAddDescription; }
    QLabel *descriptionLabel() const { return m_despLabel; }
    QLabel *productTypeLabel() const { return lblProductType; }
    QLabel *priceLabel() const { return lblProductPrice; }
    QLineEdit *searchEdit() const { return m_searchEdit; }
    QParallelAnimationGroup *animationGroup() const { return m_animGroup; }
    QList<QWidget *> slidingWidgets() const;

signals:
    void sClose();
    void sPreProduct();
    void sNextProduct();
    void sSearchTextChanged(QString text);
    void sAttrChanged(QString name, QString value);
    void sAttrAdded(QString name, QString value);

public slots:
    void showProduct();
    void setImage();
    void tabChanged(int index);
    void doPre();
    void doNext();
    void initOver();
    void hideNullView();
    void closeWidget();
    void onDownloading(int progress, QString name);
    void changeViewImg();

    void changeBom(BomInfo *bom, bool byList);
    void showBomCatelog();
    void loadBom(QString categoryId);
    void doCatelogMove(int width, int height);
    void removeBom(ProductItem *item);

    void onColorDone();
    void fillColor(ColorInfo *colour);

    void insertIntoScene();
    void roomClick(RoomInfo *room, int flag);
    void readyRoomData(QVariantMap room);
    void putToScene();
    void addRoomDone(QString rids);
    void addDetailData(QVariantList details);
    void productDetailClick(RoomInfo info);

    void onOrderClicked();
    void updateCartInfo();
    // The panel priced again for the choices made; the sizes are the
    // panel's own.
    void onCalcTotalPrice(int width, int height);
    void onShoppingCartClicked();
    void addToCart();

    void createQRCode();
    void addDescription();

    void enterFullScreen();
    void showImageFullScreen();
    Q_INVOKABLE QString getImageFile();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildWidgets();
    void connectSignals();
    void createAnimations();
    void parseAreaReply(const QString &text);
    void setTabBarWidth();
    void releaseForm();
    void setupDespDone(QNetworkReply *reply, const QString &productId);
    void addDescriptions(const QVariantList &entries);
    QMap<QString, QStringList> areaMaterialLists() const;
    bool groupShows(const QString &group, int bid) const;
    // The material's price for this account, in cents; none for a price
    // that is no amount, or one times a coefficient that is no number.
    std::optional<qint64> materialPrice(const BomInfo &bom) const;
    void showPriceTotal();
    void showOrderLine();

    QStringList m_areaNames;
    QStringList m_attrBomIds;
    QStringList m_attrNames;
    QStringList m_attrBomNames;
    QMap<QString, QString> m_attrBomName;
    QMap<QString, QString> m_attrBomId;
    QList<QWidget *> m_listViews;
    QVariantList m_roomItems;
    QVariantList m_areas;
    QList<QPoint> m_buttonSlots;
    QList<QPoint> m_labelSlots;
    QRCodeWidget *m_qrWidget = nullptr;
    OrderView *m_orderView = nullptr;
    MatchDlg *m_matchDlg = nullptr;
    Button *btnBack = nullptr;
    Button *btnPrev = nullptr;
    Button *btnNext = nullptr;
    MessageButton *btnCart = nullptr;
    Button *btnOrder = nullptr;
    Button *btnQRCode = nullptr;
    Button *btnScene = nullptr;
    QLabel *lblProductType = nullptr;
    QLabel *lblProductPrice = nullptr;
    QLabel *m_magnifier = nullptr;
    QPointer<ProductDetailWgt> m_detailWgt;
    QLineEdit *m_searchEdit = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    ColorListView *m_colorView = nullptr;
    TitleBar *m_titleBar = nullptr;
    Catelog *m_catelog = nullptr;
    Button *btnCatelog = nullptr;
    WaitDlg *m_waitDlg = nullptr;
    QPointer<RoomAddDlg> m_roomAddDlg;
    ShowFullView *m_fullView = nullptr;
    QPointer<ProductDetailView> m_detailView;
    ProductCustomerUtil *m_util = nullptr;
    // the descriptions are added to the scene: only the newest load adds them
    LoadSerial m_descriptionLoads;
    bool m_readFailureToTell = true;
    QPixmap *m_background = nullptr;
    DetailSelection *m_selection = nullptr;
    ProductInfo *m_product = nullptr;
    ProductUtilHolder *m_holder = nullptr;
    QLabel *lblCart = nullptr;
    QLabel *lblOrder = nullptr;
    QLabel *lblQRCode = nullptr;
    QLabel *lblScene = nullptr;
    QLabel *lblColor = nullptr;
    QLabel *lblBack = nullptr;
    QLabel *lblCatelogIcon = nullptr;
    QLabel *lblCatelogIconClicked = nullptr;
    Button *btnAddDescription = nullptr;
    QLabel *m_despLabel = nullptr;
    QPointer<QWidget> m_overlay;
    bool m_localMode = false;
    bool m_catelogOpen = false;
    bool m_showCatelog = false;
    int m_pending = 0;
    int m_cartCount = 0;
    std::optional<qint64> m_basePrice = qint64(0); // none: the product's price is no amount
    QMap<QString, std::optional<qint64>> m_materialPrices; // area -> its material's price
    // area -> the material put on all of it ({"id", "name", "price", "unit"};
    // empty when taken off); an area not here shows each part's default
    QMap<QString, QVariantMap> m_chosenBoms;
    QParallelAnimationGroup *m_animGroup = nullptr;
    QList<QPropertyAnimation *> m_animations; // nineteen widgets, then the form
};

#endif // CUSTOMERORDER_H
