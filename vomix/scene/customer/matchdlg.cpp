#include "matchdlg.h"

#include "albumbaseutil.h"
#include "albumutilholder.h"
#include "backonescape.h"
#include "bomlistview.h"
#include "bomlogic.h"
#include "button.h"
#include "catelog.h"
#include "colorlistview.h"
#include "colorsettingcache.h"
#include "customerorder.h"
#include "editionconfig.h"
#include "editdlg.h"
#include "editlogic.h"
#include "exportnotice.h"
#include "filechooser.h"
#include "filefilter.h"
#include "gridstyledetail.h"
#include "httpfile.h"
#include "listmodel.h"
#include "listroles.h"
#include "listview.h"
#include "mainwindowutil.h"
#include "matchdlgutil.h"
#include "fittedthumbdelegate.h"
#include "matchview.h"
#include "money.h"
#include "orderview.h"
#include "outlinelabel.h"
#include "photomanager.h"
#include "polygonitem.h"
#include "orderscene.h"
#include "productcustomerutil.h"
#include "productdetailview.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "productitem.h"
#include "productlineprices.h"
#include "productshowwidgetex.h"
#include "productutilholder.h"
#include "publicfunc.h"
#include "qrcodewidget.h"
#include "roominfo.h"
#include "roomlistview.h"
#include "showfullview.h"
#include "uploadthread.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vwait.h"
#include "vxbomitem.h"
#include "waitcursor.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDebug>
#include <QDesktopWidget>
#include <QDir>
#include <QEasingCurve>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsPixmapItem>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QVBoxLayout>
#include <QPaintEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QScreen>
#include <QShowEvent>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VPaths;
using Fendal::VSetting;

namespace {

const int kSlotStep = 108;
// The window is cut into four parts that nothing crosses: the row of
// buttons at the top, the colour column on the right (the order panel comes
// in at its foot), the band of tabs at the bottom and, in what is left, the
// room picture, so no list or caption ever lies over the room.
const int kTopRow = 116;
const int kBand = 230;
const int kTabsHeight = 210;
const int kColumnWidth = 220; // narrowest; the order panel's rows may want more
const int kColourCaption = 52;
const int kMinColourList = 130; // one swatch with its name
const int kCatelogHeight = 449;
const int kGap = 8;

QRect availableArea()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1280, 800);
}

bool positiveNumber(const QString &text)
{
    bool ok = false;
    return text.toLongLong(&ok) >= 1 && ok;
}

// The colour the product page first shows the product in: the one its info
// row names, else, with an info row, its first colour setting; none without
// an info row.
QString pageDefaultColourId(const QString &productId)
{
    if (!positiveNumber(productId))
        return QString();
    const qlonglong pid = productId.toLongLong();
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("SELECT default_cid FROM product_info WHERE pid = ?"));
    query.addBindValue(pid);
    if (!query.exec() || !query.next())
        return QString();
    const QString named = query.value(0).toString();
    if (positiveNumber(named))
        return named;
    query.prepare(QStringLiteral("SELECT b.color_id FROM product a LEFT JOIN color_setting b ON a.id = b.pid "
                                 "WHERE a.id = ?"));
    query.addBindValue(pid);
    if (query.exec() && query.next() && positiveNumber(query.value(0).toString()))
        return query.value(0).toString();
    return QString();
}

} // namespace

MatchDlg::MatchDlg(int hideDetail, QWidget *parent)
    : QWidget(parent)
    , m_hideDetail(hideDetail)
{
    // a window of its own even with an owner: it covers the desktop
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    setGeometry(availableArea());
    setAutoFillBackground(true);
    // hover moves the picture does not take reach the window only so: its
    // right edge scrolls the zoomed picture
    setMouseTracking(true);
    m_detailUtil = new ProductCustomerUtil(this);
    m_loader = new EditLogic(this);
    m_util = new ProductUtilHolder(2);
    buildWidgets();
    refreshProductBind();
    layoutWidgets();
    connectSignals();
    createOverlayAnimations();
}

MatchDlg::~MatchDlg()
{
    if (m_hint)
        m_hint->deleteLater();
    delete m_util;
    delete m_albumUtil;
}

void MatchDlg::buildWidgets()
{
    m_view = new MatchView(this);
    m_view->setMouseTracking(true);

    m_orderView = new OrderView(this);
    m_orderView->setFixedSize(width() - 100, height() - 100);
    m_orderView->hide();
    m_orderView->setDownloadProgress(1.0f);
    m_orderView->setWatermark(VSetting().value(QStringLiteral("watermark")).toMap());

    auto button = [this](const char *name) {
        auto *b = new Button(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(60, 60);
        return b;
    };
    m_btnBack = button("btnBack");
    m_btnOrder = button("btnOrder");
    m_btnQRCode = button("btnQRCode");
    m_btnExport = button("btnExport");
    m_btnDoorOpening = button("btnDoorOpening");
    m_btnMoreProduct = button("btnMoreProduct");
    m_btnBack->setImage(QStringLiteral(":/images/product_back_new.png"));
    m_btnOrder->setImage(QStringLiteral(":/images/match_order.png"));
    m_btnQRCode->setImage(QStringLiteral(":/images/match_qrcode.png"));
    m_btnExport->setImage(QStringLiteral(":/images/match_export.png"));
    m_btnDoorOpening->setImage(QStringLiteral(":/images/match_opening.png"));
    m_btnMoreProduct->setImage(QStringLiteral(":/images/match_more.png"));

    m_lblExport = new OutlineLabel(tr("导出"), this);
    m_lblDoorOpening =
        new OutlineLabel(EditionConfig::instance()->m_prevala ? tr("移动位置") : tr("扣门洞"), this);
    m_lblMoreProduct = new OutlineLabel(tr("更多产品"), this);
    m_lblOrder = new OutlineLabel(tr("订单详情"), this);
    m_lblQRCode = new OutlineLabel(tr("二维码"), this);
    m_lblColor = new QLabel(tr("色卡"), this);
    m_lblColor->setObjectName(QStringLiteral("lblColor"));
    m_lblColor->setFixedSize(kColumnWidth, kColourCaption);
    m_lblColor->setIndent(12);
    // on the window's black, above the list
    m_lblColor->setStyleSheet(QStringLiteral("color: white;"));
    // The captions sit on the room picture, which may be as light as their
    // letters: each gets a dark backing, and the tabs a dark band, on which
    // the lists' white captions read.
    for (OutlineLabel *label : {m_lblExport, m_lblDoorOpening, m_lblMoreProduct, m_lblOrder, m_lblQRCode}) {
        label->setFixedSize(76, 24);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 0, 140));
        label->setPalette(palette);
    }
    m_lblBack = new QLabel(this);
    m_lblBack->setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 170);"));
    m_lblMagnifier = new QLabel(this);
    m_lblCatelogIcon = new QLabel(this);
    m_lblCatelogIcon->setFixedSize(14, 14);
    m_lblCatelogIcon->hide();

    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    // the tabs' row is as high as the search field and 目录 beside them, so
    // the lists under the tabs begin below both
    m_tabWidget->setStyleSheet(QStringLiteral("QTabWidget::pane { border: 0px; background: transparent; }"
                                              "QTabBar::tab { min-height: 35px; }"
                                              "QListView { background: transparent; border: 0px; }"));
    m_colorView = new ColorListView(this);
    m_colorView->setObjectName(QStringLiteral("colorView"));
    m_colorView->setItemDelegate(new FittedThumbDelegate(FittedThumbDelegate::ItemIcon, m_colorView));
    m_roomList = new RoomListView(this);
    m_roomList->hide();

    m_search = new QLineEdit(this);
    m_search->setFixedSize(200, 35);
    // it filters the list of the tab shown: the rooms or an area's materials
    m_search->setPlaceholderText(tr("搜索场景和材料"));
    m_search->setStyleSheet(QStringLiteral("padding-left:25px; border-radius:5px; border-style:solid; "
                                           "border-width:1px; border-color:rgba(191,191,255,0)"));

    m_actExport = new QAction(tr("导出为文件"), this);
    m_actExportPlain = new QAction(tr("导出为文件(无水印)"), this);
    m_albumMenu = new QMenu(tr("导出到画册"), this);
    m_albumMenuPlain = new QMenu(tr("导出到画册（无水印）"), this);

    m_wait = new WaitDlg(this);
    m_wait->hide();
    m_wait->move((availableArea().width() - m_wait->width()) / 2, height() / 2 - 20);

    m_btnCatelog = new Button(this);
    m_btnCatelog->setObjectName(QStringLiteral("btnCatelog"));
    m_btnCatelog->setFixedSize(105, 35);
    m_btnCatelog->setText(tr("目 录"));
    m_btnCatelog->setTextColor(255, 255, 255);
    m_btnCatelog->hide();
    m_catelog = new Catelog(this);
    m_catelog->setType(QStringLiteral("bom"));
    m_catelog->hideTitle();
    m_catelog->setWindowFlags(m_catelog->windowFlags() | Qt::FramelessWindowHint);
    m_catelog->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,200);border-radius:5px"));
    m_catelog->setLibraryId(VSetting().value(QStringLiteral("lid")).toString());
    m_catelog->refresh();
    m_catelog->hide();
    m_catelogSlide = new QPropertyAnimation(m_catelog, "pos", this);
    m_catelogSlide->setDuration(500);
    m_catelogSlide->setEasingCurve(QEasingCurve::OutQuart);
    // put away, it waits hidden: nothing of the window lies beyond its edge
    connect(m_catelogSlide, &QAbstractAnimation::finished, this, [this] {
        if (!m_catelogShown)
            m_catelog->hide();
    });
    if (VSetting().showCatelog()) {
        m_showCatelog = true;
        m_btnCatelog->show();
    }

    m_picker = new ProductShowWidgetEx(this);
    m_picker->move(0, -10);
    m_picker->hide();
    // 订单详情 brings it in at the foot of the colour column, which then
    // makes room for it; its own close button hides it again
    m_detailForm = new ProductDetailWgt(this);
    m_orderPanelHeight = m_detailForm->height();
    m_detailForm->hide();
    m_detailForm->installEventFilter(this);
    // it takes the keys as it comes in, and Escape there closes it before
    // the window, as on the product page
    BackOnEscape::install(m_detailForm, [this] { goBack(); });
    connect(m_detailForm, &ProductDetailWgt::shoppingCartClicked, this, &MatchDlg::openCart);
    // its rows change with the product, the materials and the breakdown
    // folded out: the column then takes the width they need
    m_detailForm->form()->scrollAreaWgt->installEventFilter(this);
}

void MatchDlg::layoutWidgets()
{
    const int w = width();
    const int h = height();
    const int bandTop = h - kBand;
    const int column = columnWidth();
    const int columnX = w - column;
    placeView(pictureArea());
    m_lblBack->setGeometry(0, bandTop, w, kBand);
    m_tabWidget->setGeometry(0, bandTop, w, kTabsHeight);
    m_search->move(w - 335, bandTop);
    m_btnCatelog->move(w - 120, bandTop);
    m_lblCatelogIcon->move(w - 134, bandTop + 10);
    m_lblMagnifier->setGeometry(w - 335, bandTop, m_search->height(), m_search->height());
    m_lblMagnifier->setStyleSheet(
        QStringLiteral("image: url(:/images/product_magnifier.png); background-repeat:no-repeat"));
    fitTabBar();

    m_lblColor->setFixedSize(column, kColourCaption);
    m_lblColor->move(columnX, 0);
    int columnBottom = bandTop;
    if (!m_detailForm->isHidden()) {
        const int panel = qMax(0, qMin(m_orderPanelHeight, bandTop - kColourCaption - kMinColourList));
        m_detailForm->setGeometry(columnX, bandTop - panel, column, panel);
        columnBottom -= panel;
    }
    m_colorView->setFixedSize(column, qMax(0, columnBottom - kColourCaption));
    m_colorView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_colorView->move(columnX, kColourCaption);

    // the catalogue panel stands at the picture's right edge, as high as
    // its entries where the picture leaves room for them
    m_catelog->resize(m_catelog->width(), catelogHeight());
    if (m_catelogSlide->state() != QAbstractAnimation::Running)
        m_catelog->move(catelogPlace(m_catelogShown));

    const QList<QPair<Button *, QWidget *>> places{{m_btnExport, m_lblExport},
                                                  {m_btnDoorOpening, m_lblDoorOpening},
                                                  {m_btnQRCode, m_lblQRCode},
                                                  {m_btnOrder, m_lblOrder},
                                                  {m_btnMoreProduct, m_lblMoreProduct}};
    for (int i = 0; i < places.size(); ++i) {
        const int x = columnX - 108 - kSlotStep * i;
        places.at(i).first->move(x, 24);
        places.at(i).second->move(x - 8, 84); // centred under its button
    }
    m_btnBack->move(30, 24);
}

QRect MatchDlg::pictureArea() const
{
    const int bandTop = height() - kBand;
    return QRect(0, kTopRow, qMax(1, width() - columnWidth()), qMax(1, bandTop - kTopRow));
}

int MatchDlg::orderPanelWidth() const
{
    // What the rows need side by side, with room kept for the bar that
    // scrolls them up and down where the column is short. The breakdown and
    // the attributes lie in holders of a set least width, which their
    // layout takes over what the rows in them need: those are asked too.
    const ProductDetailWgtForm *form = m_detailForm->form();
    const QScrollArea *area = form->scrollArea;
    const QWidget *rows = area->widget();
    int need = qMax(rows->minimumSizeHint().width(), rows->minimumWidth());
    for (const QWidget *holder : {form->detail_price_widget, form->attrWidget}) {
        if (!holder->isHidden())
            need = qMax(need, holder->minimumSizeHint().width());
    }
    return need + area->verticalScrollBar()->sizeHint().width() + 2 * area->frameWidth();
}

int MatchDlg::columnWidth() const
{
    if (m_detailForm->isHidden())
        return kColumnWidth;
    // a name past all measure scrolls rather than push the room away
    return qBound(kColumnWidth, orderPanelWidth(), qMax(kColumnWidth, width() / 3));
}

void MatchDlg::fitOrderPanel()
{
    m_orderPanelFitQueued = false;
    const int column = columnWidth();
    if (m_detailForm->isHidden() || m_detailForm->width() == column)
        return;
    if (!controlsAway()) {
        layoutWidgets();
        return;
    }
    // the controls away stay away: only the panel and the room beside it move
    QRect panel = m_detailForm->geometry();
    panel.setLeft(width() - column);
    m_detailForm->setGeometry(panel);
    QRect area = rect();
    area.setRight(panel.x() - 1);
    placeView(area);
}

void MatchDlg::placeView(const QRect &area)
{
    if (m_view->geometry() == area)
        return;
    m_view->setGeometry(area);
    m_view->fitToView();
}

void MatchDlg::connectSignals()
{
    connect(m_loader, &EditLogic::setupDone, this, [this] {
        m_roomReady = true;
        setImageDone();
    });
    connect(m_loader, &EditLogic::sDownloadProcess, m_view, &MatchView::doDownloadProcess);
    connect(m_view, &MatchView::sClose, this, &MatchDlg::goBack);
    connect(m_view, &MatchView::sDownLoadOver, this, &MatchDlg::setImageDone);
    connect(m_view, &MatchView::sClearBom, this, &MatchDlg::doClearBom,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(m_view, &MatchView::sSetDefault, this, &MatchDlg::setDefault,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(m_view, &MatchView::sShowFullScreen, this, &MatchDlg::showImageFullScreen);
    connect(m_view, &MatchView::viewClicked, this, &MatchDlg::enterFullScreent);
    // with the controls away the room itself is the way back to them,
    // however little black the picture leaves beside it
    connect(m_view, &MatchView::roomPictureClicked, this, [this] {
        if (controlsAway())
            enterFullScreent();
    });
    connect(m_view, &MatchView::sPolygonItemSelected, this, &MatchDlg::onPolygonItemSelected);
    connect(m_view, &MatchView::sPolygonItemClicked, this, &MatchDlg::handlePolygonItemContextMenu);
    connect(m_view, &MatchView::sContextMenuHintHidden, this, &MatchDlg::hideContextMenuHint);
    connect(m_orderView, &OrderView::sChangeOver, this, &MatchDlg::bomChangeDone);
    // A colour's picture fetched in the background (off line, not kept
    // yet) is in the composition only after this signal, with the
    // materials taken off again: they go back on, and the room shows it.
    connect(
            m_orderView, &OrderView::sDownloading, this,
            [this](int percent, const QString &url) {
                if (percent != 100 || url.isEmpty() || !m_orderView->downloadUrl().isEmpty()
                    || m_orderView->fullPicture().isNull() || m_product.color.id < 1
                    || !positiveNumber(m_product.id))
                    return;
                repickMaterials();
                virtualChange();
            },
            Qt::QueuedConnection);
    connect(m_colorView, &ColorListView::sColclicked, this, &MatchDlg::fillColor);
    // the list comes after the product: it shows the colour the room took
    connect(m_colorView, &ColorListView::sColorDone, this, &MatchDlg::markChosenColour);
    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    connect(m_btnExport, &Button::clicked, this, &MatchDlg::initExportWidget);
    connect(m_btnQRCode, &Button::clicked, this, &MatchDlg::createQRcode);
    connect(m_actExport, &QAction::triggered, this, [this] { saveToFile(true); });
    connect(m_actExportPlain, &QAction::triggered, this, [this] { saveToFile(false); });
    connect(m_search, &QLineEdit::textChanged, this, &MatchDlg::sSearchTextChanged);
    connect(this, &MatchDlg::sSearchTextChanged, m_roomList, &ListView::filter);
    connect(m_btnDoorOpening, &Button::clicked, this, &MatchDlg::roomEdit);
    connect(m_btnOrder, &Button::clicked, this, &MatchDlg::doOrder);
    connect(m_picker, &ProductShowWidgetEx::sProclicked, this,
            [this](ProductInfo *info, bool same) { fillProduct(info, same); });
    connect(m_btnMoreProduct, &Button::clicked, this, &MatchDlg::productShow);
    connect(m_roomList, &RoomListView::sRoomClicked, this, [this](RoomInfo *room, int) { roomClicked(room); });
    // the button is the panel's only way in
    connect(m_btnCatelog, &Button::clicked, this, &MatchDlg::showBomCatelog);
    connect(m_detailUtil, &ProductCustomerUtil::sDetailData, this, &MatchDlg::addDetailData);
}

void MatchDlg::createOverlayAnimations()
{
    m_overlay = new QParallelAnimationGroup(this);
    const QList<QWidget *> widgets{m_btnBack,        m_btnOrder,       m_lblOrder,       m_btnQRCode,
                                   m_lblQRCode,      m_btnMoreProduct, m_lblMoreProduct, m_btnDoorOpening,
                                   m_lblDoorOpening, m_btnExport,      m_lblExport,      m_tabWidget,
                                   m_lblBack,        m_btnCatelog,     m_search,         m_lblMagnifier,
                                   m_lblCatelogIcon, m_colorView,      m_lblColor};
    for (QWidget *widget : widgets) {
        auto *animation = new QPropertyAnimation(widget, "pos", m_overlay);
        animation->setDuration(500);
        m_overlay->addAnimation(animation);
        m_overlayAnimations << animation;
    }
    // with the controls away the room takes the whole window, beside an
    // open order panel
    connect(m_overlay, &QAbstractAnimation::finished, this, [this] {
        if (!controlsAway())
            return;
        QRect area = rect();
        if (!m_detailForm->isHidden())
            area.setRight(m_detailForm->x() - 1);
        placeView(area);
    });
}

int MatchDlg::overlayCount() const
{
    return m_overlayAnimations.size();
}

bool MatchDlg::overlayRunning() const
{
    return m_overlay->state() == QAbstractAnimation::Running;
}

void MatchDlg::enterFullScreent()
{
    if (overlayRunning())
        return;
    // the controls coming back: the room goes back between them first;
    // going away, the catalogue of the materials' tab goes with them
    if (controlsAway())
        placeView(pictureArea());
    else
        hideBomCatelog();
    const int W = width();
    const int H = height();
    for (QPropertyAnimation *animation : qAsConst(m_overlayAnimations)) {
        auto *widget = qobject_cast<QWidget *>(animation->targetObject());
        const QPoint at = widget->pos();
        QPoint to = at;
        if (widget == m_btnBack) {
            to.rx() += at.x() >= 0 ? -100 : 100;
        } else if (widget == m_colorView || widget == m_lblColor) {
            // out past the edge by its whole width, back to the column's place
            to.rx() = at.x() <= W ? W + 80 : W - columnWidth();
        } else if (widget == m_tabWidget || widget == m_lblBack || widget == m_btnCatelog || widget == m_search
                   || widget == m_lblMagnifier || widget == m_lblCatelogIcon) {
            to.ry() += at.y() <= H ? 400 : -400;
        } else {
            to.ry() += at.y() >= 0 ? -200 : 200;
        }
        animation->setStartValue(at);
        animation->setEndValue(to);
    }
    m_overlay->start();
}

void MatchDlg::reset()
{
    m_appliedGroups.clear();
    m_colorView->clearItems();
    resetBom();
    m_tabNames.clear();
    m_view->clearAreas();
}

void MatchDlg::setOffline(bool offline)
{
    m_offline = offline;
    m_loader->setLocalMode(offline);
    m_view->setNoSave(offline);
    m_colorView->setOffline(offline);
    m_catelog->setLocalMode(offline);
    m_detailUtil->setLocalMode(offline);
}

void MatchDlg::setRoom(const QString &id, const QString &fallbackUrl, const QString &pictureUrl)
{
    m_view->setDownloadKey(QStringLiteral("room_") + id);
    m_view->update();
    m_roomId = id;
    m_roomText.clear(); // the last room's name is no name for this one
    m_roomPictureUrl = pictureUrl;
    QImage picture(PhotoManager::cachePathForUrl(pictureUrl));
    m_roomReady = false;
    m_loader->load(id);
    if (picture.isNull()) {
        m_view->setProgress(0.0f);
        picture = QImage(PhotoManager::cachePathForUrl(fallbackUrl));
    } else {
        m_view->setProgress(1.0f);
    }
    m_view->setImage(picture);
}

void MatchDlg::setImageDone()
{
    m_view->setImage(QImage(PhotoManager::cachePathForUrl(m_roomPictureUrl)));
    const QVariantMap areas = m_loader->areaData();
    m_roomText = m_loader->roomName();
    if (m_view->progress() >= 1.0f && !areas.isEmpty()) {
        m_loader->buildPolygons(m_view->pictureItem());
        m_view->loadAreas(m_loader->regionPolygons(), m_loader->areaNames(), m_loader->regionParts(),
                          m_loader->shelterPolygons(), m_loader->framePolygons());
        m_view->applyAreaData(areas);
    }
    // The picture's arrival calls this too, before the loader has this
    // room's default product, or again after it: the product goes in once,
    // when the room's own data are in and its areas exist.
    if (!m_roomReady)
        return;
    m_roomReady = false;
    if (!m_productMode) {
        emit sOver();
        // an opener with nothing of its own to put in (the room library
        // without a cropped room) leaves the room its default product
        if (!m_productMode || positiveNumber(m_product.id))
            return;
    }
    {
        const QString preset = m_loader->presetProduct();
        if (!preset.isEmpty() && preset != QLatin1String("0")) {
            ProductInfo record;
            record.id = preset;
            record.thumbUrl = m_loader->thumbUrl();
            record.fileUrl = m_loader->fileUrl();
            record.name = m_product.name;
            record.price = m_product.price;
            // the room record's addresses are the room's pictures: the
            // product's own come from its row, with what orders it
            QSqlQuery query(VDataBase::getInstance()->getDataBase());
            query.prepare(
                    QStringLiteral("SELECT thumb_url, file_url, name, note, price, unit FROM product WHERE id = ?"));
            query.addBindValue(preset);
            if (query.exec() && query.next()) {
                record.thumbUrl = query.value(0).toString();
                record.fileUrl = query.value(1).toString();
                record.name = query.value(2).toString();
                record.note = query.value(3).toString();
                record.price = query.value(4).isNull() ? QString() : Money::decimalText(query.value(4));
                record.unit = QString::number(query.value(5).toInt());
            }
            fillProduct(&record, false);
        }
    }
}

void MatchDlg::selectRoomRow(int row)
{
    m_roomList->selectRow(row);
}

void MatchDlg::setExportHidden(const QString &text)
{
    const bool hidden = text != QLatin1String("0");
    m_btnExport->setHidden(hidden);
    m_lblExport->setHidden(hidden);
}

void MatchDlg::setRoomList(const QVariantList &rooms)
{
    m_roomList->clearRooms();
    m_roomList->fillRooms(rooms);
}

void MatchDlg::loadRoomsByIds(const QString &ids)
{
    m_roomList->loadRoomsByIds(ids);
}

void MatchDlg::parseRooms(const QString &reply)
{
    m_roomList->parseRooms(reply);
}

void MatchDlg::setProductTexts(const QString &a, const QString &b)
{
    m_picker->setOffline(m_offline);
    m_picker->fillProducts(a, b);
    m_product.auxText1 = a;
    m_product.auxText2 = b;
}

void MatchDlg::setColorPanelHidden(bool hidden)
{
    m_colorView->setHidden(hidden);
    m_lblColor->setHidden(hidden);
}

void MatchDlg::refreshProductBind()
{
    m_related = m_util->request(200).toBool();
    m_view->setProductBind(m_related);
}

void MatchDlg::openWithProduct(ProductInfo *info, const QVariantList &, const QString &text)
{
    m_productMode = true;
    if (info)
        info->auxText4 = text;
    m_product.auxText4 = text;
    fillProduct(info, false);
}

void MatchDlg::selectTab(const QString &title)
{
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        if (m_tabWidget->tabText(i) == title) {
            m_tabWidget->setCurrentIndex(i);
            hideBomCatelog();
            break;
        }
    }
}

void MatchDlg::roomClicked(RoomInfo *room)
{
    if (!room || room->name.isEmpty())
        return;
    setRoom(QString::number(room->id), room->thumbUrl, room->fileUrl);
    if (m_hideDetail)
        setColorPanelHidden(true);
    fillProduct(&m_product, true);
    const QMap<QString, BomInfo> applied = m_appliedBoms;
    for (auto it = applied.cbegin(); it != applied.cend(); ++it) {
        BomInfo bom = it.value();
        addBomToScene(it.key(), &bom, true);
    }
}

void MatchDlg::roomEdit()
{
    showNormal();
    if (!m_editor) {
        m_editor = new EditDlg(m_roomId, this);
        m_editor->setLocalMode(m_offline);
        m_editor->move(0, 0);
        // its back button takes the place of ours, the tool column hangs below it
        const QPoint back = m_btnBack->pos();
        m_editor->moveBackButton(back.x(), back.y());
        m_editor->movePanel(back.x() - 10, back.y() + 22);
        connect(m_editor, &EditDlg::regionChange, this, &MatchDlg::editSave);
    } else {
        m_editor->loadRoom(m_roomId);
    }
    m_editor->setButtonsOff();
    m_editor->show();
}

void MatchDlg::editSave()
{
    reset();
    m_roomReady = false;
    m_loader->load(m_roomId);
    update();
}

void MatchDlg::hideContextMenuHint()
{
    if (m_hint)
        m_hint->hide();
}

void MatchDlg::handlePolygonItemContextMenu(PolygonItem *item, QPointF point)
{
    if (!m_hint) {
        m_hint = new Button(this);
        m_hint->setFixedSize(30, 30);
        m_hint->setStyleSheet(QStringLiteral("border-image: url(:images/context_menu_hint.png);"));
        m_hint->hide();
    }
    m_hintItem = item;
    // the point is the view's, which no longer starts at the window's corner
    m_hint->move(m_view->viewport()->mapTo(this, point.toPoint()));
    m_hint->show();
    if (item) {
        ProductInfo product = item->product();
        fillProduct(&product, false);
    }
}

void MatchDlg::onPolygonItemSelected(PolygonItem *item)
{
    if (!item)
        return;
    ProductInfo product = item->product();
    fillProduct(&product, false);
}

void MatchDlg::productShow()
{
    m_picker->setOffline(m_offline);
    m_picker->show();
    m_picker->raise();
}

void MatchDlg::doMoreSet()
{
    m_view->editAreas();
}

void MatchDlg::setFanNum()
{
    m_view->editAreas();
}

QString MatchDlg::countTabTitle() const
{
    return EditionConfig::instance()->m_prevala ? tr("块数设置") : tr("扇数设置");
}

bool MatchDlg::hasTab(const QString &title) const
{
    for (int i = 0; i < m_tabWidget->count(); ++i) {
        if (m_tabWidget->tabText(i) == title)
            return true;
    }
    return false;
}

void MatchDlg::fixTabBarWidth()
{
    fitTabBar();
    hideBomCatelog();
}

void MatchDlg::fitTabBar()
{
    QTabBar *bar = m_tabWidget->tabBar();
    const int room = qMax(0, m_search->x() - kGap);
    bar->setUsesScrollButtons(true);
    bar->setMaximumWidth(room);
    bar->setMinimumWidth(qMin(m_tabWidget->count() * 150, room));
}

int MatchDlg::catelogHeight() const
{
    const int room = qMax(0, pictureArea().height() - 2 * kGap);
    return qMin(m_catelogContent > 0 ? m_catelogContent : kCatelogHeight, room);
}

bool MatchDlg::controlsAway() const
{
    return m_btnBack->x() < 0;
}

QPoint MatchDlg::catelogPlace(bool shown) const
{
    const int x = shown ? width() - columnWidth() - m_catelog->width() : width();
    return QPoint(x, kTopRow + kGap);
}

void MatchDlg::slideCatelog(bool in)
{
    const QPoint out = catelogPlace(false);
    const QPoint shown = catelogPlace(true);
    m_catelogSlide->stop();
    m_catelogSlide->setStartValue(in ? out : shown);
    m_catelogSlide->setEndValue(in ? shown : out);
    m_catelogSlide->start();
}

void MatchDlg::showBomCatelog()
{
    const int index = m_tabWidget->currentIndex();
    auto *list = qobject_cast<BomListView *>(m_tabWidget->currentWidget());
    bool matched = false;
    if (list) {
        m_catelog->show();
        // it slides out from under the colour column, not over it
        m_catelog->raise();
        m_colorView->raise();
        m_lblColor->raise();
        m_detailForm->raise();
        m_lblCatelogIcon->show();
        matched = m_catelog->showOnly(list->itemList(), m_tabWidget->tabText(index));
        // it sizes itself to every id asked for, whether the library has it
        // or not, and knows nothing of the room below it
        const QList<Button *> entries = m_catelog->allItems();
        int content = 0;
        for (Button *entry : entries) {
            if (!entry->isHidden())
                content += entry->height();
        }
        m_catelogContent = content;
        m_catelog->resize(m_catelog->width(), catelogHeight());
    }
    if (!matched) {
        m_catelog->hide();
        m_lblCatelogIcon->hide();
        m_catelogShown = false;
        return;
    }
    if (m_catelogShown) {
        hideBomCatelog();
        return;
    }
    slideCatelog(true);
    m_catelogShown = true;
}

void MatchDlg::hideBomCatelog()
{
    if (!m_catelogShown)
        return;
    if (m_showCatelog)
        m_btnCatelog->show();
    m_lblCatelogIcon->hide();
    slideCatelog(false);
    m_catelogShown = false;
}

void MatchDlg::requestDetails()
{
    m_detailUtil->loadDetail(m_product.id);
}

void MatchDlg::addDetailData(const QVariantList &details)
{
    if (details.isEmpty())
        return;
    if (!m_detailView) {
        m_detailView = new ProductDetailView(this);
        m_detailView->setWhatsThis(tr("产品详情"));
        m_detailView->setStyleSheet(QStringLiteral("background-color:transparent; border:none"));
        connect(this, &MatchDlg::sSearchTextChanged, m_detailView, &ListView::filter);
        connect(m_detailView, &ProductDetailView::sRoomClicked, this, &MatchDlg::productDetailClick);
    }
    if (m_tabWidget->indexOf(m_detailView) < 0)
        m_tabWidget->addTab(m_detailView, tr("产品详情"));
    fixTabBarWidth();
    m_detailView->setDetailList(details);
}

void MatchDlg::productDetailClick(const RoomInfo &info)
{
    // the detail list keeps the picture's address as the record's thumbnail
    const QString address = info.fileUrl.isEmpty() ? info.thumbUrl : info.fileUrl;
    const QRect area = availableArea();

    // fetched before the viewer is made: the wait then holds nothing of it
    QPixmap picture;
    if (!address.isEmpty()) {
        const bool absolute =
            address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"));
        const QString url = absolute ? address
                                     : VNetwork::getInstance(QStringLiteral("card"))->getServerRootPath()
                                           + QLatin1Char('/') + address;
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
        // a server that never answers must not hold the window for good
        const bool ended = Fendal::VWait::forReply(reply, VNetwork::commandTimeout());
        if (ended && reply->error() == QNetworkReply::NoError)
            picture.loadFromData(reply->readAll());
        delete reply;
    }

    auto *viewer = new QWidget(this, Qt::Window | Qt::FramelessWindowHint);
    viewer->setObjectName(QStringLiteral("detailViewer"));
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    QPalette palette = viewer->palette();
    palette.setColor(QPalette::Window, Qt::black);
    viewer->setPalette(palette);
    viewer->setAutoFillBackground(true);
    viewer->setGeometry(area);
    auto *layout = new QHBoxLayout(viewer);
    auto *column = new QVBoxLayout;
    auto *back = new QPushButton(viewer);
    back->setObjectName(QStringLiteral("detailBackButton"));
    back->setFixedSize(60, 60);
    back->setStyleSheet(QStringLiteral("background-image: url(:/images/product_back_new.png);border:0px;"));
    connect(back, &QPushButton::clicked, viewer, &QWidget::close);
    column->addWidget(back);
    column->addStretch();
    layout->addLayout(column);
    layout->addStretch();
    auto *label = new QLabel(viewer);
    label->setObjectName(QStringLiteral("detailPicture"));
    layout->addWidget(label);
    layout->addStretch();
    if (!picture.isNull())
        label->setPixmap(picture.scaledToHeight(area.height(), Qt::SmoothTransformation));
    viewer->show();
    viewer->raise();
}

QImage MatchDlg::cachedPicture(const QString &url, bool download) const
{
    const QString path = PhotoManager::cachePathForUrl(url);
    QImage picture(path);
    if (picture.isNull() && download && !m_offline && !url.isEmpty()) {
        const bool absolute = url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"));
        const QString address =
            absolute ? url : VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath() + QLatin1Char('/') + url;
        {
            // the callers hold the window's product and lists across it
            Fendal::VWait::Scope quiet;
            HttpFile file;
            // a synchronous download must not hold the window for ever
            QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
            file.downloadToFile(address, path, QString());
        }
        picture = QImage(path);
    }
    return picture;
}

void MatchDlg::fillProduct(ProductInfo *info, bool sameProduct)
{
    const int tab = m_tabWidget->currentIndex();
    // the record may not outlive the picture's download below
    QString defaultCid = info ? info->defaultCid : QString();
    if (info != &m_product)
        m_product = info ? *info : ProductInfo();
    m_wait->show();
    m_picker->hide();
    if (!sameProduct) {
        m_appliedGroups.clear();
        m_appliedBoms.clear();
    }
    m_tabNames.clear();
    m_view->clearImages();
    m_orderView->clearScene();
    m_orderView->clearBomList();
    m_productMode = true;
    if (!positiveNumber(m_product.id)) {
        m_wait->hide();
        refreshOrderPanel();
        return;
    }
    WaitCursor wait;
    if (m_loadingBoms) {
        WarnDlg::inform(tr("正在加载上一个产品信息，请稍等！"));
        m_wait->hide();
        return;
    }
    m_colorView->loadColorSetting(m_product.id);
    if (m_colorView->isHidden())
        setColorPanelHidden(false);
    cachedPicture(m_product.fileUrl, true);
    m_view->setTexture(QString(), QString());
    // a product that comes without a colour starts in the one its page
    // starts it in, shown and priced as if clicked
    if (!positiveNumber(defaultCid))
        defaultCid = pageDefaultColourId(m_product.id);
    if (m_product.color.id < 1 && defaultCid.toInt() > 0) {
        m_product.color.id = defaultCid.toInt();
        const QString url = ColorSettingCache::instance()->fileUrl(m_product.id, defaultCid);
        if (!url.isEmpty())
            m_product.fileUrl = url;
        QSqlQuery colour(VDataBase::getInstance()->getDataBase());
        colour.prepare(QStringLiteral("SELECT name, price, unit FROM color WHERE id = ?"));
        colour.addBindValue(m_product.color.id);
        if (colour.exec() && colour.next()) {
            m_product.color.name = colour.value(0).toString();
            m_product.color.price = colour.value(1).isNull() ? QString() : Money::decimalText(colour.value(1));
            m_product.color.unit = QString::number(colour.value(2).toInt());
        }
    }
    markChosenColour();
    m_orderView->loadPicture(m_product.thumbUrl, m_product.fileUrl);
    loadBom(m_product.id);
    m_suppressRender = true;
    if (!hasTab(countTabTitle())) {
        ensureSceneTab();
        if (!m_hideDetail) {
            requestDetails();
            addCountSettingTab();
        }
    }
    if (m_product.color.id > 0) {
        m_orderView->loadPicture(m_product.color.settingThumbUrl, m_product.color.settingFileUrl);
        for (BomListView *list : qAsConst(m_bomLists)) {
            list->setColorList(m_colorView->colorList());
            list->filterByColor(m_product.color.name, QString::number(m_product.color.id));
        }
    }
    if (m_product.bom.id < 1)
        applyDefaultBoms();
    m_suppressRender = false;
    virtualChange();
    m_wait->hide();
    m_tabWidget->setCurrentIndex(tab);
}

void MatchDlg::loadBom(const QString &pid)
{
    m_util->util()->setId(pid);
    if (m_offline) {
        m_productAreas = m_util->request(203).toList();
        setupAreas(m_productAreas);
        return;
    }
    loadAreasDone(m_util->request(202).toString());
}

void MatchDlg::loadAreasDone(const QString &reply)
{
    bool ok = false;
    const QVariantMap answer = parse(reply, ok).toMap();
    if (!ok) {
        m_loadingBoms = false;
        WarnDlg::inform(tr("读取产品信息出错"));
        return;
    }
    m_productAreas = answer.value(QStringLiteral("product_area")).toList();
    const QVariantMap info = answer.value(QStringLiteral("product_info")).toMap();
    if (!info.isEmpty() && info.value(QStringLiteral("percent")).toInt() != 15)
        m_view->setPercent(info.value(QStringLiteral("percent")).toInt());
    setupAreas(m_productAreas);
}

void MatchDlg::setupAreas(const QVariantList &areas)
{
    while (m_tabWidget->count() > 0)
        m_tabWidget->removeTab(0);
    m_orderView->loadGridStyleAreas(areas);
    for (BomListView *list : qAsConst(m_bomLists))
        list->hide();
    m_retiredLists << m_bomLists;
    m_bomLists.clear();
    QString outlines;
    QStringList names;
    for (const QVariant &value : areas) {
        const QVariantMap area = value.toMap();
        outlines += area.value(QStringLiteral("select_area")).toString();
        names << area.value(QStringLiteral("name")).toString();
        addMaterialTab(area.value(QStringLiteral("name")).toString(), area.value(QStringLiteral("bids")).toString(),
                       area.value(QStringLiteral("default_bid")).toString());
    }
    if (!hasTab(countTabTitle())) {
        ensureSceneTab();
        if (!m_hideDetail) {
            requestDetails();
            addCountSettingTab();
        }
    }
    m_loadingBoms = false;
    if (!m_tabNames.isEmpty()) {
        m_loadingBoms = true;
        m_expectedLists = m_tabNames.size();
        m_reportedLists = 0;
    }
    if (!names.isEmpty())
        m_view->setBom(outlines, names);
    update();
}

void MatchDlg::addMaterialTab(const QString &name, const QString &bids, const QString &defaultBid)
{
    if (m_tabNames.contains(name))
        return;
    m_tabNames << name;
    auto *list = new BomListView(this);
    list->setOffline(m_offline);
    connect(list, &BomListView::sBomClicked, this, [this, list](BomInfo *bom, bool again) {
        applyBom(m_tabWidget->tabText(m_tabWidget->indexOf(list)), bom, again, list->whatsThis());
    });
    connect(list, QOverload<>::of(&ListView::sLoadBomDone), this, &MatchDlg::loadBomDone);
    connect(this, &MatchDlg::sSearchTextChanged, list, &ListView::filter);
    list->setWhatsThis(name);
    m_tabWidget->addTab(list, name);
    fixTabBarWidth();
    m_bomLists << list;
    list->loadBoms(bids);
    list->setCurrentBom(defaultBid, name);
    list->selectBomById(defaultBid);
}

void MatchDlg::ensureSceneTab()
{
    if (m_tabWidget->indexOf(m_roomList) >= 0)
        return;
    m_roomList->setManageMode(false);
    // the tabs show and hide their pages: shown by hand while another tab is
    // open, the list would lie at its own small size under that tab's page
    m_tabWidget->insertTab(0, m_roomList, tr("场景"));
    fixTabBarWidth();
}

void MatchDlg::addCountSettingTab()
{
    auto *list = new ListView(this);
    connect(this, &MatchDlg::sSearchTextChanged, list, &ListView::filter);
    connect(list, &ListView::sAdd, this, &MatchDlg::setFanNum);
    list->setWhatsThis(countTabTitle());
    list->setStyleSheet(QStringLiteral("background-color:transparent;"));
    list->setManageMode(true);
    m_tabWidget->addTab(list, countTabTitle());
    m_countLists << list;
    fixTabBarWidth();
}

void MatchDlg::loadBomDone()
{
    ++m_reportedLists;
    if (m_reportedLists >= m_expectedLists)
        m_loadingBoms = false;
}

void MatchDlg::applyDefaultBoms()
{
    QString previous;
    int i = 0;
    int k = 0;
    for (const QVariant &value : qAsConst(m_productAreas)) {
        const QVariantMap area = value.toMap();
        const QString name = area.value(QStringLiteral("name")).toString();
        i = (k > 0 && name == previous) ? i + 1 : 0;
        previous = name;
        const QString defaultBid = area.value(QStringLiteral("default_bid")).toString();
        if (!defaultBid.isEmpty() && defaultBid != QLatin1String("0")) {
            m_orderView->setBomAttrName(name);
            m_orderView->updateItemAt(defaultBid.toInt(), i, k);
            m_product.bom.id = defaultBid.toInt();
            m_product.bomGroup = name;
        }
        ++k;
    }
}

void MatchDlg::markChosenColour()
{
    ListModel *model = m_colorView->listModel();
    const QString id = QString::number(m_product.color.id);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (m_product.color.id > 0 && index.data(ListRole::Id).toString() == id) {
            m_colorView->selectionModel()->setCurrentIndex(m_colorView->proxy()->mapFromSource(index),
                                                           QItemSelectionModel::ClearAndSelect);
            return;
        }
    }
    m_colorView->selectionModel()->clear();
}

void MatchDlg::fillColor(ColorInfo *colour)
{
    WaitCursor wait;
    m_product.color = colour ? *colour : ColorInfo();
    markChosenColour();
    m_wait->show();
    cachedPicture(m_product.color.settingFileUrl, true);
    m_orderView->loadPicture(m_product.color.settingThumbUrl, m_product.color.settingFileUrl);
    repickMaterials();
    // the product's own picture has changed whatever the lists did: show it
    // now, materials still on their way render it again once they are in
    virtualChange();
    m_wait->hide();
}

// A new product picture takes every material off its areas: the lists pick
// theirs again for the colour shown, the groups the user applied and those
// left at their defaults alike. No count made beforehand matches them, and
// one that runs past nought would hold the composition's end back for good:
// each change reports its own end instead.
void MatchDlg::repickMaterials()
{
    m_orderView->setChangeOverPending(0);
    for (BomListView *list : qAsConst(m_bomLists)) {
        list->setColorList(m_colorView->colorList());
        list->filterByColor(m_product.color.name, QString::number(m_product.color.id));
    }
    m_orderView->setChangeOverPending(0);
    m_orderView->setChangeOverFlag(false);
    if (m_product.bom.id > 0)
        m_orderView->setBomAttrName(m_product.bomGroup);
}

void MatchDlg::bomChanged(BomInfo *bom, bool again)
{
    auto *list = qobject_cast<BomListView *>(sender());
    if (!list)
        return;
    applyBom(m_tabWidget->tabText(m_tabWidget->indexOf(list)), bom, again, list->whatsThis());
}

void MatchDlg::addBomToScene(const QString &group, BomInfo *bom, bool again)
{
    applyBom(group, bom, again, group);
}

void MatchDlg::applyBom(const QString &group, BomInfo *bom, bool again, const QString &styleGroup)
{
    if (group.isEmpty() || !bom)
        return;
    // the list's record may change while the material's picture is fetched
    const BomInfo chosen = *bom;
    // each area keeps its own material: the order prices them all
    m_appliedBoms.insert(group, chosen);
    WaitCursor wait;
    m_wait->show();
    if (!again && !m_appliedGroups.contains(group))
        m_appliedGroups << group;
    const bool outdoor = group == tr("外景") && !again;
    if (outdoor) {
        m_view->setTexture(QString::number(chosen.id), chosen.fileUrl);
        m_orderView->setChangeOverFlag(again);
        m_orderView->setBomAttrName(group);
        m_orderView->changeBom(chosen.id, again, false);
    } else {
        m_orderView->setChangeOverFlag(again);
        m_orderView->setBomAttrName(group);
        QSqlQuery query(VDataBase::getInstance()->getDataBase());
        query.prepare(QStringLiteral("SELECT style_id, bind_bom_id FROM bom WHERE id = ?"));
        query.addBindValue(chosen.id);
        QString styleId;
        if (query.exec() && query.next())
            styleId = query.value(0).toString();
        if (!styleId.isEmpty()) {
            applyGridStyle(styleGroup, styleId, chosen.id);
        } else if (again && alreadyApplied(group, chosen.id)) {
            // a list picking its material again must not take it off the area
        } else {
            m_orderView->changeGridStyle(group, QVariantMap(), QList<int>());
            m_orderView->changeBom(chosen.id, again, false);
        }
        m_product.bom = chosen;
        m_product.bomAgain = again;
        m_product.bomGroup = group;
    }
    m_wait->hide();
    // the composition reports the change once its areas are in (bomChangeDone);
    // the price follows the choice at once
    refreshOrderPanel();
}

bool MatchDlg::alreadyApplied(const QString &group, int bid) const
{
    bool found = false;
    for (ProductItem *item : m_orderView->orderScene()->materialItems()) {
        if (item->name() != group)
            continue;
        if (item->appliedBomId() != bid)
            return false;
        found = true;
    }
    return found;
}

void MatchDlg::applyGridStyle(const QString &group, const QString &styleId, int chosenId)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("SELECT bind_bom_id FROM bom WHERE style_id = ?"));
    query.addBindValue(styleId);
    QString bindBom;
    if (query.exec() && query.next())
        bindBom = query.value(0).toString();
    // the glass under the bars is the material chosen
    applyGridStyleToView(m_orderView, group, styleId, m_product.id, bindBom, QString::number(m_product.color.id),
                         chosenId);
}

void MatchDlg::doClearBom()
{
    m_appliedBoms.remove(m_tabWidget->tabText(m_tabWidget->currentIndex()));
    if (m_tabWidget->tabText(m_tabWidget->currentIndex()) == tr("外景")) {
        m_view->clearBom();
        m_view->setTexture(QString(), QString());
    } else {
        m_orderView->removeBomByName(m_tabWidget->tabText(m_tabWidget->currentIndex()));
    }
    virtualChange();
}

void MatchDlg::resetBom()
{
    qDeleteAll(m_bomLists);
    m_bomLists.clear();
    qDeleteAll(m_retiredLists);
    m_retiredLists.clear();
    qDeleteAll(m_countLists);
    m_countLists.clear();
    m_appliedBoms.clear();
    // the lists that were still loading are gone: nothing is left to wait for
    m_loadingBoms = false;
    m_expectedLists = 0;
    m_reportedLists = 0;
}

void MatchDlg::virtualChange()
{
    qDebug() << "---------------virtualChange-------------------";
    if (m_suppressRender)
        return;
    const QImage picture = m_orderView->renderToImage();
    m_view->fillProduct(picture, m_product);
    m_view->setLayerImages(m_orderView->renderStateImages());
    update();
    refreshOrderPanel();
}

void MatchDlg::tryVirtualChange()
{
    m_suppressRender = true;
}

void MatchDlg::doVirtualChange()
{
    m_suppressRender = false;
    virtualChange();
}

void MatchDlg::bomChangeDone()
{
    virtualChange();
}

void MatchDlg::setIdLists(const QStringList &ids, const QStringList &groups, const QStringList &names)
{
    if (!ids.isEmpty())
        applyIdLists(ids, groups, names);
    m_savedIds = ids;
    m_savedNames = names;
    m_appliedGroups = groups;
}

void MatchDlg::applyIdLists(const QStringList &ids, QStringList groups, QStringList names)
{
    QStringList idList = ids;
    for (int d = 1; d < m_tabWidget->count(); ++d) {
        const QString title = m_tabWidget->tabText(d);
        while (groups.contains(title)) {
            const int n = groups.lastIndexOf(title);
            if (n >= m_bomLists.size() || d - 1 >= m_bomLists.size() || n >= idList.size() || n >= names.size())
                break;
            BomListView *list = m_bomLists.at(d - 1);
            list->setCurrentBom(idList.at(n), names.at(n));
            list->emitBomClicked(false);
            idList.removeAt(n);
            groups.removeAt(n);
            names.removeAt(n);
        }
    }
}

void MatchDlg::initExportWidget()
{
    const bool watermark = VSetting().value(QStringLiteral("watermark")).toMap().value(QStringLiteral("using")).toBool();
    QMenu menu(this);
    menu.addAction(watermark ? m_actExport : m_actExportPlain);
    if (!m_offline && VSetting().isFactory()) {
        fillAlbumMenus();
        menu.addSeparator();
        menu.addMenu(watermark ? m_albumMenu : m_albumMenuPlain);
    }
    menu.exec(mapToGlobal(QPoint(width() - 320, 130)));
}

void MatchDlg::fillAlbumMenus()
{
    bool ok = false;
    const QVariantList albums = parse(m_util->request(201).toString(), ok).toList();
    m_albumMenu->clear();
    m_albumMenuPlain->clear();
    m_albums.clear();
    for (const QVariant &value : albums) {
        const QVariantMap album = value.toMap();
        const QString name = album.value(QStringLiteral("name")).toString();
        connect(m_albumMenu->addAction(name), &QAction::triggered, this, &MatchDlg::exportAlbum);
        connect(m_albumMenuPlain->addAction(name), &QAction::triggered, this, &MatchDlg::exportAlbumNoWaterMark);
        m_albums.insert(name, album.value(QStringLiteral("id")).toString());
    }
}

void MatchDlg::exportAlbum()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        exportToAlbum(action->text(), true);
}

void MatchDlg::exportAlbumNoWaterMark()
{
    if (auto *action = qobject_cast<QAction *>(sender()))
        exportToAlbum(action->text(), false);
}

void MatchDlg::exportToAlbum(const QString &albumName, bool watermark)
{
    const QString folder = VPaths::childPath(VPaths::dataDir(), QStringLiteral("albumTemp"));
    QDir().mkpath(folder);
    const QString file = VPaths::childPath(folder, m_product.id + QStringLiteral(".jpg"));
    m_view->saveImage(file, watermark);
    const QString albumId = m_albums.value(albumName);

    const int limit = 3000;
    QImage picture(file);
    const QSize saved = picture.size();
    switch (PublicFunc::imageOversizeKind(file)) {
    case 1:
        picture = picture.scaled(limit, limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        break;
    case 2:
        picture = picture.scaledToWidth(limit, Qt::SmoothTransformation);
        break;
    case 3:
        picture = picture.scaledToHeight(limit, Qt::SmoothTransformation);
        break;
    default:
        break;
    }
    if (picture.size() != saved)
        picture.save(file);

    if (!m_albumUtil)
        m_albumUtil = new AlbumUtilHolder(3);
    m_albumUtil->util()->setId(albumId);
    m_albumUtil->util()->setPriority(QStringLiteral("1"));
    const QString answer = m_albumUtil->request(127);
    m_albumUtil->clearCache(3, albumId);
    // the hot spots and the picture belong to the new page: without one they
    // would be filed under whatever the server answered
    bool isNumber = false;
    const qlonglong page = answer.toLongLong(&isNumber);
    if (!isNumber || page <= 0) {
        WarnDlg warn(window());
        warn.setText(tr("保存出错") + answer);
        warn.setTitle(tr("提示"));
        warn.exec();
        return;
    }
    const QString pageId = QString::number(page);

    QVariantList spots;
    for (PolygonItem *item : m_view->polygonItems()) {
        spots << QVariantMap{{QStringLiteral("pid"), QString::number(item->areaId())},
                             {QStringLiteral("name"), item->pid()},
                             {QStringLiteral("area"), item->outlineText()}};
    }
    bool ok = true;
    m_albumUtil->util()->setId(pageId);
    m_albumUtil->util()->setByteArray(Fendal::VCommand::formData(serialize(spots, ok)));
    if (m_albumUtil->request(123) != QLatin1String("yes"))
        WarnDlg::inform(tr("保存热点出错:"));

    const QString objectKey = PublicFunc::uniquePictureName(pageId, file, QStringLiteral("album"));
    const QString request = VNetwork::getInstance(QStringLiteral("album"))->getServerUrl()
                            + Fendal::VCommand(QStringLiteral("change_album_pic"))
                                  .add(QStringLiteral("id"), pageId)
                                  .add(QStringLiteral("url"), objectKey);
    const QString cached = PhotoManager::cachePathForUrl(objectKey);
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile::remove(cached);
    QFile::copy(file, cached);
    const QString sized =
        PhotoManager::cachePathForSizedUrl(objectKey, PublicFunc::getInstance()->pictureSizeSuffix(objectKey));
    QDir().mkpath(QFileInfo(sized).absolutePath());
    const QString written = sized + QLatin1Char('.') + QFileInfo(file).suffix();
    if (picture.scaledToHeight(400, Qt::SmoothTransformation).save(written)) {
        QFile::remove(sized);
        QFile::copy(written, sized);
        QFile::remove(written);
    }
    UploadThread::getInstance()->addTask(request, file, QStringLiteral("album"), pageId, objectKey, true);
    UploadThread::getInstance()->startUpload();
}

void MatchDlg::doSave()
{
    saveToFile(qobject_cast<QAction *>(sender()) == m_actExport);
}

void MatchDlg::saveToFile(bool watermark)
{
    // offered under the room's name and the day, in the folder of the last export
    const QString room = m_roomText.trimmed().isEmpty() ? m_roomId : m_roomText.trimmed();
    const QString offered = VPaths::safeFileName(
            room + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".jpg"));
    QString name = FileChooser::saveFile(this, tr("另存为"), StartFolder::Exports,
                                         FileFilter::of(QStringLiteral("Images"), {QStringLiteral("*.jpg")}), offered);
    if (name.isEmpty())
        return;
    if (!name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        name += QLatin1String(".jpg");
    const bool written = m_view->saveImage(name, watermark);
    ExportNotice::tell(window(), name, written);
}

void MatchDlg::setDefault()
{
    QVariantMap map = m_view->defaultMap();
    map.insert(QStringLiteral("roomId"), m_roomId);
    bool ok = true;
    m_util->util()->setByteArray(Fendal::VCommand::formData(serialize(map, ok)));
    setDefaultDone(m_util->request(204).toString());
}

void MatchDlg::setDefaultDone(const QString &reply)
{
    if (reply != QLatin1String("yes")) {
        bool ok = false;
        const QVariantMap answer = parse(reply, ok).toMap();
        // a dialog of its own: as a child it would hide inside the frameless window
        WarnDlg::inform(ok ? tr("设置失败：") + answer.value(QStringLiteral("msg")).toString() : tr("数据解析失败"));
        return;
    }
    const QString folder = VPaths::childPath(VPaths::dataDir(), QStringLiteral("roomTemp"));
    QDir().mkpath(folder);
    const QString file = VPaths::childPath(folder, m_roomId + QStringLiteral(".jpg"));
    const QPixmap thumb = m_view->renderToPixmap().scaledToHeight(250, Qt::FastTransformation);
    if (!thumb.save(file))
        return;
    const QString objectKey = PublicFunc::uniquePictureName(m_roomId, file, QStringLiteral("room_thumb"));
    const QString request = VNetwork::getInstance(QStringLiteral("defalut"))->getServerUrl()
                            + Fendal::VCommand(QStringLiteral("change_room_thumb"))
                                  .add(QStringLiteral("id"), m_roomId)
                                  .add(QStringLiteral("url"), objectKey);
    UploadThread::getInstance()->addTask(request, file, QStringLiteral("room"), m_roomId, objectKey, false);
    UploadThread::getInstance()->startUpload();
    const QString cached = PhotoManager::cachePathForUrl(objectKey);
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QFile::remove(cached);
    QFile::copy(file, cached);
    const QString sized = PhotoManager::cachePathForSizedUrl(objectKey, PublicFunc::getInstance()->pictureSizeSuffix(objectKey));
    QDir().mkpath(QFileInfo(sized).absolutePath());
    const QString written = sized + QLatin1Char('.') + QFileInfo(file).suffix();
    if (QImage(file).scaledToHeight(400, Qt::SmoothTransformation).save(written)) {
        QFile::remove(sized);
        QFile::copy(written, sized);
        QFile::remove(written);
    }
}

QString MatchDlg::qrText() const
{
    VSetting setting;
    QString text = MainWindowUtil::siteUrl(QStringLiteral("/vomix.php")) + QStringLiteral("?uid=")
                   + QString::fromUtf8(QUrl::toPercentEncoding(setting.value(QStringLiteral("uid")).toString()))
                   + QStringLiteral("&pid=") + QString::fromUtf8(QUrl::toPercentEncoding(m_product.id));
    if (setting.isFactory())
        text += QStringLiteral("&cid=0");
    else
        text += QStringLiteral("&cid=")
                + QString::fromUtf8(QUrl::toPercentEncoding(setting.value(QStringLiteral("id")).toString()));
    text += QStringLiteral("&color_id=") + QString::number(m_product.color.id);

    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QMap<QString, QStringList> byGroup;
    for (BomListView *list : m_bomLists) {
        const QString group = list->whatsThis();
        QString id = list->currentBom() ? QString::number(list->currentBom()->id) : QString();
        if (id.isEmpty() || id == QLatin1String("0"))
            id = m_defaultBoms.value(group);
        if (id.isEmpty() || id == QLatin1String("0")) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT default_bid FROM product_area WHERE name = ? AND pid = ?"));
            query.addBindValue(group);
            query.addBindValue(m_product.id.toLongLong()); // the column has no type: compare as a number
            if (query.exec() && query.next())
                id = query.value(0).toString();
        }
        if (id.isEmpty())
            continue;
        QSqlQuery query(db);
        query.prepare(QStringLiteral("SELECT bids FROM bom_relationship WHERE bids LIKE ?"));
        query.addBindValue(QStringLiteral("%,") + id + QStringLiteral(",%"));
        QStringList ids;
        if (query.exec() && query.next())
            ids = query.value(0).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (ids.isEmpty())
            ids << id;
        byGroup.insert(group, ids);
    }

    QSqlQuery rows(db);
    rows.prepare(QStringLiteral("SELECT id, name FROM product_area WHERE pid = ? ORDER BY name, id"));
    rows.addBindValue(m_product.id.toLongLong());
    if (rows.exec()) {
        QString previous;
        int i = 0;
        bool first = true;
        while (rows.next()) {
            const QString name = rows.value(1).toString();
            if (first || name != previous)
                i = 0;
            first = false;
            previous = name;
            const QStringList ids = byGroup.value(name);
            if (ids.isEmpty())
                continue;
            text += QLatin1Char('&') + rows.value(0).toString() + QLatin1Char('=') + ids.at(i % ids.size());
            ++i;
        }
    }
    return text;
}

void MatchDlg::createQRcode()
{
    if (m_product.name.isEmpty()) {
        WarnDlg::inform(tr("请选择产品！"));
        return;
    }
    const QImage code = QRCodeWidget::codePicture(qrText(), 280);
    if (code.isNull())
        return;
    const QImage framed = QRCodeWidget::framedCodePicture(code);
    if (!m_qrWidget) {
        m_qrWidget = new QRCodeWidget(this);
        m_qrWidget->resize(width(), height() + 100);
        m_qrWidget->move(0, 0);
        m_qrWidget->setStyleSheet(QStringLiteral("background:transparent;border:0px;"));
    }
    m_qrWidget->showImage(framed, {code}, {m_product.id}, m_product.id);
    m_qrWidget->show();
}

void MatchDlg::showImageFullScreen()
{
    if (!m_fullView) {
        // a window of its own kept above this one's window, gone with this one
        m_fullView = new ShowFullView(this);
        m_fullView->setWindowFlags(m_fullView->windowFlags() | Qt::Window);
    }
    m_fullView->setPixmap(m_view->renderToPixmap());
    m_fullView->showFullScreen();
}

QVariantMap MatchDlg::orderRecord() const
{
    if (!positiveNumber(m_product.id))
        return QVariantMap();
    // the product as the room shows it: its colour and each area's
    // material, the one chosen for the area or else its default
    QVariantMap record;
    record.insert(QStringLiteral("product_ID"), m_product.id);
    record.insert(QStringLiteral("name"), m_product.name);
    record.insert(QStringLiteral("price"), m_product.price);
    record.insert(QStringLiteral("unit"), m_product.unit);
    record.insert(QStringLiteral("note"), m_product.note);
    if (m_view)
        record.insert(QStringLiteral("pixmap"), m_view->renderToPixmap());
    QVariantList boms;
    // one entry per area, as the product page counts them
    for (const QVariant &value : m_productAreas) {
        const QVariantMap area = value.toMap();
        const QString name = area.value(QStringLiteral("name")).toString();
        // the outdoor view is the room's picture, no part of the product
        if (name == tr("外景") || name == VXBomItem::occlusionAreaName())
            continue;
        const auto applied = m_appliedBoms.constFind(name);
        QVariantMap entry{{QStringLiteral("area_name"), name}};
        if (applied != m_appliedBoms.cend() && applied->id > 0) {
            entry.insert(QStringLiteral("id"), QString::number(applied->id));
            entry.insert(QStringLiteral("name"), applied->name);
            entry.insert(QStringLiteral("price"), applied->price);
            entry.insert(QStringLiteral("unit"), applied->unit);
        } else {
            const QString defaultBid = area.value(QStringLiteral("default_bid")).toString();
            if (!positiveNumber(defaultBid))
                continue;
            entry.insert(QStringLiteral("id"), defaultBid);
        }
        boms << entry;
    }
    record.insert(QStringLiteral("bomInfo"), boms);
    record.insert(QStringLiteral("color"), QVariantMap{{QStringLiteral("id"), QString::number(m_product.color.id)},
                                                       {QStringLiteral("name"), m_product.color.name},
                                                       {QStringLiteral("price"), m_product.color.price},
                                                       {QStringLiteral("unit"), m_product.color.unit}});
    // priced as the product page prices it
    return ProductLinePrices::signedIn().priced(record);
}

void MatchDlg::doOrder()
{
    // the panel orders the product the room shows, or nothing
    m_detailForm->updateProductDetail(orderRecord());
    // showing it lays the colour column out again (eventFilter)
    m_detailForm->show();
    m_detailForm->raise();
}

void MatchDlg::refreshOrderPanel()
{
    // an open panel follows the room, so 下单 never orders what it no longer shows
    if (!m_detailForm->isHidden())
        m_detailForm->updateProductDetail(orderRecord());
}

bool MatchDlg::eventFilter(QObject *watched, QEvent *event)
{
    // the order panel in or out: the colour list above it takes the rest
    if (watched == m_detailForm
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        layoutWidgets();
    // its rows laid out anew: once they are, the column follows their width
    if (event->type() == QEvent::LayoutRequest && !m_orderPanelFitQueued
        && watched == m_detailForm->form()->scrollAreaWgt) {
        m_orderPanelFitQueued = true;
        QMetaObject::invokeMethod(this, &MatchDlg::fitOrderPanel, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MatchDlg::paintEvent(QPaintEvent *event)
{
    // between the parts lies the black the picture is framed in
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
}

void MatchDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutWidgets();
}

void MatchDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // opened by a double click in another window, it takes the keys at once:
    // the room's view answers Escape, which a click into it had to hand it
    if (isWindow()) {
        raise();
        activateWindow();
    }
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus) || !focus->isVisible())
        m_view->setFocus(Qt::OtherFocusReason);
}

void MatchDlg::closeEvent(QCloseEvent *event)
{
    reset();
    hideContextMenuHint();
    emit sClose();
    QWidget::closeEvent(event);
}

void MatchDlg::mouseMoveEvent(QMouseEvent *event)
{
    // the picture's right edge works as a scroll strip for the zoomed picture
    const QPoint at = m_view->mapFrom(this, event->pos());
    const int h = m_view->height();
    if (m_view->rect().contains(at) && at.x() >= m_view->width() - 20 && at.y() >= 67 && h > 67) {
        QScrollBar *bar = m_view->verticalScrollBar();
        bar->setValue(int(qint64(bar->maximum()) * at.y() / (h - 67)));
    }
    QWidget::mouseMoveEvent(event);
}

void MatchDlg::mousePressEvent(QMouseEvent *event)
{
    // the black beside an open order panel, where the colour column stood;
    // not a press that a child let through
    if (event->button() == Qt::LeftButton && controlsAway() && !childAt(event->pos()))
        enterFullScreent();
    QWidget::mousePressEvent(event);
}

void MatchDlg::goBack()
{
    if (!isVisible())
        return;
    if (m_detailForm->isHidden()) {
        close();
        return;
    }
    // the panel goes as its own × takes it; the room keeps the keys, so
    // the next Escape leaves the window
    m_detailForm->closeForm();
    m_view->setFocus(Qt::OtherFocusReason);
}

void MatchDlg::openCart()
{
    if (!isVisible())
        return;
    // inside the customer's window that window's own cart leads there, and
    // it leaves too
    QPointer<CustomerOrder> customer = qobject_cast<CustomerOrder *>(parentWidget());
    close();
    if (customer)
        customer->onShoppingCartClicked();
    else
        CustomerOrder::openOrderCentre();
}

// Escape that a part holding the keys lets through (the search field, the
// order panel's fields, what follows a closed picker) goes back as the
// room's view does; the view's own Escape has gone back already.
void MatchDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (!m_view->hasFocus())
            goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MatchDlg::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        emit leftClick();
    else if (event->key() == Qt::Key_Right)
        emit rightClick();
    QWidget::keyReleaseEvent(event);
}
