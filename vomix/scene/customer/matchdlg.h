#ifndef MATCHDLG_H
#define MATCHDLG_H

#include "bominfo.h"
#include "productdetailwgt.h"
#include "productinfo.h"
#include "roominfo.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class AlbumUtilHolder;
class BomListView;
class Button;
class Catelog;
struct ColorInfo;
class ColorListView;
class EditDlg;
class EditLogic;
class ListView;
class MatchView;
class OrderView;
class OutlineLabel;
class PolygonItem;
class ProductCustomerUtil;
class ProductDetailView;
class ProductDetailWgt;
class ProductShowWidgetEx;
class ProductUtilHolder;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QRCodeWidget;
class QTabWidget;
class RoomListView;
class ShowFullView;
class WaitDlg;

// The matching window: one room picture with its areas, into which the
// chosen product is filled in the chosen colour and materials. The product
// itself is composed in a hidden composition view; the window renders it
// after every change and hands the picture to the room's areas.
class MatchDlg : public QWidget
{
    Q_OBJECT

public:
    explicit MatchDlg(int hideDetail, QWidget *parent = nullptr);
    ~MatchDlg() override;

    void reset();
    void setOffline(bool offline);
    void setRoom(const QString &id, const QString &fallbackUrl, const QString &pictureUrl);
    void setProductMode(bool on) { m_productMode = on; }
    void selectRoomRow(int row);
    void setExportHidden(const QString &text);
    void setRoomList(const QVariantList &rooms);
    void loadRoomsByIds(const QString &ids);
    void parseRooms(const QString &reply);
    void setProductTexts(const QString &a, const QString &b);
    void setColorPanelHidden(bool hidden);
    void refreshProductBind();
    void setIdLists(const QStringList &ids, const QStringList &groups, const QStringList &names);
    void openWithProduct(ProductInfo *info, const QVariantList &unused, const QString &text);
    void selectTab(const QString &title);
    void setDefaultBoms(const QMap<QString, QString> &boms) { m_defaultBoms = boms; }

    // What the product detail window that opens this one hands over besides
    // the product: the colour shown there and its add-to-cart form.
    void setColourId(int id) { m_product.color.id = id; }
    void setOpenerForm(ProductDetailWgt *form) { m_openerForm = form; }
    ProductDetailWgt *openerForm() const { return m_openerForm; }
    QMap<QString, QString> defaultBoms() const { return m_defaultBoms; }

    // The address the QR code of the current matching leads to.
    QString qrText() const;

    MatchView *view() const { return m_view; }
    OrderView *orderView() const { return m_orderView; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    ColorListView *colorView() const { return m_colorView; }
    RoomListView *roomList() const { return m_roomList; }
    ProductDetailWgt *detailForm() const { return m_detailForm; }
    QRCodeWidget *qrWidget() const { return m_qrWidget; }
    Catelog *catelogPanel() const { return m_catelog; }
    bool isCatelogShown() const { return m_catelogShown; }
    ProductDetailView *detailView() const { return m_detailView; }
    EditDlg *editor() const { return m_editor; }
    QMenu *albumMenu(bool watermark) const { return watermark ? m_albumMenu : m_albumMenuPlain; }
    QList<BomListView *> bomLists() const { return m_bomLists; }
    QStringList appliedGroups() const { return m_appliedGroups; }
    ProductInfo product() const { return m_product; }
    // What the order panel prices: the product shown with each area's
    // material, empty without a product.
    QVariantMap orderRecord() const;
    QString roomId() const { return m_roomId; }
    bool isOffline() const { return m_offline; }
    bool productMode() const { return m_productMode; }
    bool isLoadingBoms() const { return m_loadingBoms; }
    int overlayCount() const;
    bool overlayRunning() const;

signals:
    void sOver();
    void sClose();
    void leftClick();
    void rightClick();
    void sSearchTextChanged(QString text);

public slots:
    void setPid(const QString &id) { m_product.id = id; }
    void setImageDone();
    void roomClicked(RoomInfo *room);
    void roomEdit();
    void editSave();
    void hideContextMenuHint();
    void handlePolygonItemContextMenu(PolygonItem *item, QPointF point);
    void onPolygonItemSelected(PolygonItem *item);
    void productShow();
    void enterFullScreent();
    void doMoreSet();
    void setFanNum();
    void showBomCatelog();
    void hideBomCatelog();
    void productDetailClick(const RoomInfo &info);
    void addDetailData(const QVariantList &details);

    void fillProduct(ProductInfo *info, bool sameProduct = false);
    void fillColor(ColorInfo *colour);
    void loadBom(const QString &pid);
    void loadBomDone();
    void bomChanged(BomInfo *bom, bool again = false);
    void addBomToScene(const QString &group, BomInfo *bom, bool again = false);
    void doClearBom();
    void resetBom();
    void virtualChange();
    void tryVirtualChange();
    void doVirtualChange();
    void bomChangeDone();

    void initExportWidget();
    void doSave();
    void exportAlbum();
    void exportAlbumNoWaterMark();
    void setDefault();
    void createQRcode();
    void showImageFullScreen();
    void doOrder();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Escape's way back: an open order panel goes first, then the window.
    void goBack();
    // The order panel's cart: the window gives way to the order centre,
    // as the product page's panel does.
    void openCart();
    void buildWidgets();
    void layoutWidgets();
    void connectSignals();
    void createOverlayAnimations();
    void loadAreasDone(const QString &reply);
    void setupAreas(const QVariantList &areas);
    void addMaterialTab(const QString &name, const QString &bids, const QString &defaultBid);
    void addCountSettingTab();
    void ensureSceneTab();
    void applyDefaultBoms();
    void repickMaterials();
    void applyBom(const QString &group, BomInfo *bom, bool again, const QString &styleGroup);
    void applyGridStyle(const QString &group, const QString &styleId, int chosenId = 0);
    bool alreadyApplied(const QString &group, int bid) const;
    void applyIdLists(const QStringList &ids, QStringList groups, QStringList names);
    void setDefaultDone(const QString &reply);
    void exportToAlbum(const QString &albumName, bool watermark);
    void fillAlbumMenus();
    void refreshOrderPanel();
    void requestDetails();
    void slideCatelog(bool in);
    void saveToFile(bool watermark);
    QString countTabTitle() const;
    bool hasTab(const QString &title) const;
    void fixTabBarWidth();
    // The tabs end where the search field begins; more scroll.
    void fitTabBar();
    // Where the catalogue panel stands shown, or waits beyond the right edge.
    QPoint catelogPlace(bool shown) const;
    // As high as its shown entries, never more than the room picture's part.
    int catelogHeight() const;
    // The controls are away: the room has the window.
    bool controlsAway() const;
    // The room picture's part of the window, between the controls.
    QRect pictureArea() const;
    // The colour column, and the order panel at its foot, as wide as the
    // panel's rows need while it shows; never narrower than the colours.
    int columnWidth() const;
    int orderPanelWidth() const;
    void fitOrderPanel();
    // Gives the room picture that part and fits the picture to it.
    void placeView(const QRect &area);
    // The colour list shows the product's colour as the current one.
    void markChosenColour();
    QImage cachedPicture(const QString &url, bool download) const;

    ProductInfo m_product;
    QString m_roomId;
    QString m_roomPictureUrl;
    QString m_roomText;
    QStringList m_appliedGroups;
    QStringList m_tabNames;
    QStringList m_savedIds;
    QStringList m_savedNames;
    QVariantList m_productAreas;
    QList<BomListView *> m_bomLists;
    QList<ListView *> m_countLists;
    QMap<QString, QString> m_defaultBoms;
    QMap<QString, BomInfo> m_appliedBoms; // each area's material, by area name
    QList<BomListView *> m_retiredLists; // out of the tabs, their materials still replayed
    bool m_offline = false;
    bool m_productMode = false;
    bool m_related = false;
    bool m_suppressRender = false;
    bool m_loadingBoms = false;
    int m_hideDetail = 0;
    int m_expectedLists = 0;
    int m_reportedLists = 0;

    MatchView *m_view = nullptr;
    OrderView *m_orderView = nullptr;
    EditLogic *m_loader = nullptr;
    ProductUtilHolder *m_util = nullptr;
    WaitDlg *m_wait = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    ColorListView *m_colorView = nullptr;
    RoomListView *m_roomList = nullptr;
    ProductShowWidgetEx *m_picker = nullptr;
    ProductDetailWgt *m_detailForm = nullptr;
    QLineEdit *m_search = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnOrder = nullptr;
    Button *m_btnQRCode = nullptr;
    Button *m_btnExport = nullptr;
    Button *m_btnDoorOpening = nullptr;
    Button *m_btnMoreProduct = nullptr;
    Button *m_btnCatelog = nullptr;
    OutlineLabel *m_lblExport = nullptr;
    OutlineLabel *m_lblDoorOpening = nullptr;
    OutlineLabel *m_lblMoreProduct = nullptr;
    OutlineLabel *m_lblOrder = nullptr;
    OutlineLabel *m_lblQRCode = nullptr;
    QLabel *m_lblColor = nullptr;
    QLabel *m_lblBack = nullptr;
    QLabel *m_lblMagnifier = nullptr;
    QLabel *m_lblCatelogIcon = nullptr;
    QAction *m_actExport = nullptr;
    QAction *m_actExportPlain = nullptr;
    QMenu *m_albumMenu = nullptr;
    QMenu *m_albumMenuPlain = nullptr;
    QMap<QString, QString> m_albums; // album name to id
    AlbumUtilHolder *m_albumUtil = nullptr;
    ProductCustomerUtil *m_detailUtil = nullptr;
    ProductDetailView *m_detailView = nullptr;
    Catelog *m_catelog = nullptr;
    QPropertyAnimation *m_catelogSlide = nullptr;
    bool m_catelogShown = false;
    int m_catelogContent = 0; // the height of the entries it last showed
    int m_orderPanelHeight = 0;
    bool m_orderPanelFitQueued = false;
    bool m_roomReady = false; // the loader has this room's data
    bool m_showCatelog = false;
    Button *m_hint = nullptr;
    QPointer<PolygonItem> m_hintItem;
    QRCodeWidget *m_qrWidget = nullptr;
    ShowFullView *m_fullView = nullptr;
    EditDlg *m_editor = nullptr;
    QParallelAnimationGroup *m_overlay = nullptr;
    QList<QPropertyAnimation *> m_overlayAnimations;
    QPointer<ProductDetailWgt> m_openerForm;
};

#endif // MATCHDLG_H
