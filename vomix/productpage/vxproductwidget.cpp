/*
 * Shows one product in a scene and gathers its rooms, material areas and details into tabs.
 * loadProductScene starts the scene, colour and detail models; their signals build tabs that wait
 * in m_tabSort and m_waitingTabs until adjustTabReady has seen all parts, then enter the tab
 * widget together. Old tabs must be cleared before a load, which resetView and loadProductById do.
 * The arrows walk a list of product indexes, the search field and the catalogue box filter the
 * open tab, and the order panel gets a record rebuilt when the scene's content changes.
 */
#include "vxproductwidget.h"

#include "backonescape.h"
#include "bomarea.h"
#include "clientprice.h"
#include "editionconfig.h"
#include "fittedthumbdelegate.h"
#include "photomanager.h"
#include "productdetailrecord.h"
#include "productdetailwgt.h"
#include "productinfo.h"
#include "productitemdata.h"
#include "productshowwidgetex.h"
#include "productutilholder.h"
#include "tiplabel.h"
#include "titlebar.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vwait.h"
#include "vxbaseview.h"
#include "vxproductbomview.h"
#include "vxproductdetailmodel.h"
#include "vxproductgraphicsview.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxproductscenebomfilterproxymodel.h"
#include "vxproductscenebommodel.h"
#include "vxproductscenecolormodel.h"
#include "vxproductscenemodel.h"
#include "vxproductsceneroommodel.h"
#include "vxproducttab.h"
#include "vxproducttabsort.h"
#include "vxproductwidgetform.h"
#include "warndlg.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Guards g_instance and g_closing, which getInstance and destroyInstance read and write together.
QMutex g_instanceMutex;
// Turns null by itself when the page is deleted elsewhere, and getInstance then builds a new one.
QPointer<VXProductWidget> g_instance;
// Stays true once set: getInstance returns null from then on instead of building a page during
// shutdown, so its callers must be ready for null.
bool g_closing = false;

// Roles of the tab lists that the page reads (the product list has its own).
enum PageRole {
    // Qt::UserRole is 256, so these are 256, 258, 263 and 278. They have to match the roles under
    // which the list models answer, since the page reads them through QModelIndex::data.
    IdRole = Qt::UserRole,
    DetailUrlRole = Qt::UserRole + 2,
    RoomCatelogRole = Qt::UserRole + 7,
    BomCatelogRole = Qt::UserRole + 22
};

// Edition flag read in parseRoomData: when it is set, the first room is entered as soon as the
// rooms have arrived.
const int kAutoShowFirstRoom = 25;
const int kBorderColorLabel = 27;
const int kHideProductQRCode = 30;

// Icon mode would flow from left to right by itself; with TopToBottom the items fill a column and
// then start the next, so the strip grows sideways. That is why the vertical bar is off, while the
// room and material strips ask for a horizontal bar after this call.
void setUpTabList(QListView *view)
{
    view->setViewMode(QListView::IconMode);
    view->setFlow(QListView::TopToBottom);
    view->setIconSize(QSize(130, 100));
    view->setSpacing(10);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(VXProductWidget::listStyleSheet());
}

// A picture that arrives makes its item larger: the strip lays itself out
// again, or the item would reach over the next one.
void relayOutOnChange(QListView *view)
{
    // The model is read at the time of the call, so this must come after setModel, and would have
    // to be called again for another model. With the view as context the connection ends when the
    // view goes.
    QObject::connect(view->model(), &QAbstractItemModel::dataChanged, view,
                     [view] { view->doItemsLayout(); });
}

// Gives the screen without task bars and docks. With no primary screen it falls back to a fixed
// 1045 by 659 rectangle, so that callers need no null check.
QRect availableArea()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1045, 659);
}

} // namespace

VXProductWidget *VXProductWidget::getInstance()
{
    QMutexLocker lock(&g_instanceMutex);
    if (g_closing)
        return nullptr;
    if (!g_instance) {
        // Built while the lock is held. QMutex is not recursive by default, so nothing the
        // constructor runs may call getInstance: it would wait for itself.
        g_instance = new VXProductWidget;
        // Post routines run while the application object still stands.
        static bool routineAdded = false;
        // The page can be built a second time if it was deleted in between; the flag keeps the
        // routine from being registered twice.
        if (!routineAdded) {
            qAddPostRoutine(&VXProductWidget::destroyInstance);
            routineAdded = true;
        }
    }
    return g_instance;
}

void VXProductWidget::destroyInstance()
{
    // The pointer is moved out under the lock and the page deleted after the lock is released.
    // Code run by the destructor may therefore call getInstance: it gets null rather than a
    // deadlock.
    QPointer<VXProductWidget> page;
    {
        QMutexLocker lock(&g_instanceMutex);
        g_closing = true;
        page = g_instance;
        g_instance = nullptr;
    }
    delete page.data();
}

QString VXProductWidget::listStyleSheet()
{
    // The strips lie on a half-white band over the product's own background,
    // which may be any colour: orange words on it could not be read. Each
    // item lies on a light plate of its own, white under the pointer; the
    // chosen one is marked by the orange frame its delegate draws round its
    // picture (the selection colour below), its picture in its own tone.
    return QStringLiteral(
            "QListView{background: transparent; border: none; selection-background-color: #ff4400;}"
            "QListView::item{color: black; background: rgba(255, 255, 255, 200);}"
            "QListView::item:hover{color: black; background: white;}"
            "QListView::item:selected{color: black; background: white;}");
}

VXProductWidget::VXProductWidget(QWidget *parent)
    : QWidget(parent)
{
    // 1. members, the sorter, the form and the request holder
    m_tabSort = new VXProductTabSort;
    m_form = new VXProductWidgetForm;
    m_form->setupUi(this);
    m_holder = std::make_unique<ProductUtilHolder>(1);

    // 2.
    if (EditionConfig::instance()->flag(kBorderColorLabel))
        m_form->label->setText(tr("边框色"));
    setWindowTitle(tr("产品展示"));
    setGeometry(availableArea());
    setAutoFillBackground(true);

    // 3. the product, its areas and its rooms
    m_sceneModel = new VXProductSceneModel(this);
    // These signals build the room and material tabs. They are connected here, once, because the
    // scene model serves one product after another; connecting them per load would build the tabs
    // twice.
    connect(m_sceneModel, &VXProductSceneModel::roomDataReceived, this, &VXProductWidget::parseRoomData);
    connect(m_sceneModel, &VXProductSceneModel::bomDataReceived, this, &VXProductWidget::parseBomAreaData);
    connect(m_sceneModel, &VXProductSceneModel::loadFailed, this, &VXProductWidget::productReadFailed);

    // 4.
    m_scene = new VXProductScene(m_form->graphicsView);
    connect(m_scene, &VXProductScene::roomAreaItemClicked, this, &VXProductWidget::roomAreaClicked);
    // the add-to-cart record follows every colour and material change
    connect(m_scene, &VXProductScene::contentChanged, this, &VXProductWidget::updateProductDetailPrice);
    connect(m_scene, &VXProductScene::transRenderFinished, this, &VXProductWidget::initProductDetailWidget);
    m_form->graphicsView->initScene(m_scene);
    m_form->graphicsView->setMainWidget(this);
    connect(m_form->graphicsView, &VXProductGraphicsView::coverWanted, this, &VXProductWidget::generateProductCover);
    connect(m_form->graphicsView, &VXProductGraphicsView::newProductWanted, this,
            &VXProductWidget::createNewProduct);
    m_sceneModel->setScene(m_scene);
    m_form->graphicsView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_form->graphicsView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // 5.
    buildCornerWidget();
    // Has to follow buildCornerWidget, which makes the box. In Qt 5 the signal exists with an int
    // and with a text, and filterCatelog takes the text. It also fires while fillCatelogBox
    // refills the box, not just when the user picks an entry.
    connect(m_catelogBox, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,
            &VXProductWidget::filterCatelog);

    // 6.
    setBodyBackground(QPixmap(QStringLiteral(":/images/ProductBG.jpg")));
    loadCustomerBackground();
    m_form->btn_quitRoom->hide();

    // 7. placed once, from the page's size now
    m_nextButton = new QPushButton(this);
    m_nextButton->setObjectName(QStringLiteral("buttonShowNextProduct"));
    m_nextButton->setFixedSize(60, 60);
    m_nextButton->setStyleSheet(QStringLiteral("border-image: url(:/images/next_new.png);"));
    // Uses the size that setGeometry gave the page above, so that call must come first. On a page
    // 1920 wide the next arrow lands at x = 1920 - 60 - 200 = 1660 and the previous one at 60 / 2
    // = 30.
    m_nextButton->move(width() - m_nextButton->width() - 200, height() / 2);
    m_previousButton = new QPushButton(this);
    m_previousButton->setObjectName(QStringLiteral("buttonShowPreviousProduct"));
    m_previousButton->setFixedSize(60, 60);
    m_previousButton->setStyleSheet(QStringLiteral("border-image: url(:/images/prev_new.png);"));
    m_previousButton->move(m_nextButton->width() / 2, height() / 2);

    // 8.
    if (!Fendal::VSetting().isFactory()) {
        m_form->buttonDescription->hide();
        m_form->buttonExport->hide();
    }
    m_form->buttonRoomEdit->hide();
    connect(this, &VXProductWidget::sendPixmap, m_form->graphicsView, &VXProductGraphicsView::changeRenderPixmap);
    m_tipLabel = new TipLabel(this);
    m_tipLabel->hide();

    // 9.
    connect(m_form->btn_back, &QPushButton::clicked, this, &VXProductWidget::backBtnClicked);
    connect(m_form->colorListView, &QAbstractItemView::clicked, m_scene, &VXProductScene::colorClicked);
    connect(m_searchField, &QLineEdit::textChanged, this, &VXProductWidget::filterCurrentView);
    connect(m_form->buttonProductQRCode, &QPushButton::clicked, this, &VXProductWidget::productQRCodeClicked);
    connect(m_form->buttonOrderDetail, &QPushButton::clicked, this, &VXProductWidget::productDetailClicked);
    connect(m_form->tabWidget, &QTabWidget::currentChanged, this, &VXProductWidget::tabwidgetChanged);
    // the scene toggles its flag first, then the face follows it
    connect(m_form->buttonDescription, &QPushButton::clicked, this, &VXProductWidget::descriptionButtonClicked);
    connect(m_form->btn_quitRoom, &QPushButton::clicked, this, &VXProductWidget::roomBtnClicked);
    connect(m_form->graphicsView, &VXProductGraphicsView::switchFullScreen, this, &VXProductWidget::switchFullScreen);
    connect(m_form->btn_enterRoom, &QPushButton::clicked, this, &VXProductWidget::addRoom);
    connect(m_form->buttonRoomEdit, &QPushButton::clicked, m_scene, &VXProductScene::editRoom);
    connect(m_form->buttonExport, &QPushButton::clicked, this, &VXProductWidget::exportBtnClicked);
    connect(m_form->btn_moreProduct, &QPushButton::clicked, this, &VXProductWidget::showMoreProduct);
    connect(m_sceneModel, &VXProductSceneModel::productImageDownloading, m_tipLabel, &TipLabel::showPermanent);
    connect(m_sceneModel, &VXProductSceneModel::productImageDownloadFinished, m_tipLabel, &QWidget::hide);
    connect(m_sceneModel, &VXProductSceneModel::descriptionSaved, this,
            [this] { m_tipLabel->showText(tr("描述已保存")); });

    // 10.
    if (EditionConfig::instance()->flag(kHideProductQRCode))
        m_form->buttonProductQRCode->hide();
}

VXProductWidget::~VXProductWidget()
{
    // Needs m_tabSort, so it runs before the sorter is deleted. Waiting tabs are plain objects
    // without a parent, and those still waiting when the page ends would otherwise not be freed
    // here.
    dropWaitingTabs();
    delete m_form;
    delete m_tabSort;
}

// Fills m_searchField, m_searchButton and m_catelogBox. It needs the tab widget from setupUi, and
// the constructor connects the field and the box afterwards, so it has to stay between the two.
void VXProductWidget::buildCornerWidget()
{
    auto *corner = new QWidget(m_form->tabWidget);
    corner->setStyleSheet(QStringLiteral("QWidget{background: transparent;}"));
    auto *layout = new QHBoxLayout(corner);
    // the row is as tall as the tab bar: its controls take that height, 30 at most
    layout->setContentsMargins(5, 0, 30, 0);
    layout->setSpacing(0);

    m_searchField = new QLineEdit(corner);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setFixedWidth(200);
    m_searchField->setMaximumHeight(30);
    m_searchField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // the field filters the open tab: its rooms, or the materials of an area
    m_searchField->setPlaceholderText(tr("搜索场景和材料"));
    m_searchField->setStyleSheet(QStringLiteral(
            "QLineEdit{background: white; font-size: 16px; border: 1px solid white;"
            " border-right: none;}"
            "QLineEdit:hover{border: 1px solid #ff4400; border-right: none;}"));
    // the text's colour goes by the palette: a style sheet's colour would
    // draw the hint as dark as what is typed
    QPalette colours = m_searchField->palette();
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    m_searchField->setPalette(colours);
    layout->addWidget(m_searchField);

    // filtering follows the text as typed; the button only looks the part
    m_searchButton = new QPushButton(tr("搜索"), corner);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setFixedWidth(80);
    m_searchButton->setMaximumHeight(30);
    m_searchButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_searchButton->setStyleSheet(QStringLiteral(
            "QPushButton{color: white; background: #ff4400; font-size: 16px; border: none;}"));
    layout->addWidget(m_searchButton);
    layout->addSpacing(10);

    m_catelogBox = new QComboBox(corner);
    m_catelogBox->setObjectName(QStringLiteral("catelogBox"));
    m_catelogBox->setMaximumHeight(30);
    m_catelogBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_catelogBox->setStyleSheet(QStringLiteral(
            "QComboBox{background: white; padding-left: 10px; border: 1px solid white;}"
            "QComboBox:hover{border: 1px solid #ff4400;}"
            "QComboBox::drop-down{background: #ff4400; width: 20px; border: none;}"
            "QComboBox::down-arrow{image: url(:/images/arrow-down-10.png);}"));
    layout->addWidget(m_catelogBox);
    m_form->tabWidget->setCornerWidget(corner, Qt::TopRightCorner);
}

QTabWidget *VXProductWidget::tabWidget() const
{
    return m_form->tabWidget;
}

VXProductGraphicsView *VXProductWidget::graphicsView() const
{
    return m_form->graphicsView;
}

// ---- showing a product -------------------------------------------------------

void VXProductWidget::resetView()
{
    // A field that held text emits textChanged here, and filterCurrentView then takes the text
    // filter off the open tab while that tab still exists.
    m_searchField->clear();
    m_form->graphicsView->resetViewSize();
    m_form->btn_quitRoom->hide();
    m_scene->clear();
    // Matches the constructor, which hides this button for accounts that are not a factory.
    if (Fendal::VSetting().isFactory())
        m_form->buttonDescription->show();
    clearTabs();
    // A source of the last product that never reported must not leave its
    // tabs to join the next product's.
    dropWaitingTabs();
}

// QTabWidget::removeTab takes the page out without deleting it, so the pointer is fetched first
// and deleted afterwards. Index 0 is used throughout because the remaining tabs move down: three
// tabs go in three rounds. Removing the current tab also runs tabwidgetChanged for the one that
// follows.
void VXProductWidget::clearTabs()
{
    while (m_form->tabWidget->count() > 0) {
        QWidget *page = m_form->tabWidget->widget(0);
        m_form->tabWidget->removeTab(0);
        delete page;
    }
}

// A waiting tab is known to both m_tabSort and m_waitingTabs. The sorter is emptied first so that
// it keeps no pointer to a deleted tab; then the views go, then the tab objects. Resetting the
// bits makes the next product count its parts from zero, including a late bit left over after the
// tabs were shown.
void VXProductWidget::dropWaitingTabs()
{
    m_tabSort->takeTabs();
    for (VXProductTab *tab : qAsConst(m_waitingTabs))
        delete tab->widget();
    qDeleteAll(m_waitingTabs);
    m_waitingTabs.clear();
    m_readyBits = 0;
}

// Starts the loads for the product at this index and leaves the answers to the signals. It doesn't
// remove what the last product left in the tabs: callers do that first, as switchProduct does with
// resetView.
void VXProductWidget::loadProductScene(const QModelIndex &index)
{
    m_scene->loadWaterMark();
    m_currentIndex = index;
    m_scene->setSceneRect(0, 0, m_form->graphicsView->width(), m_form->graphicsView->height());

    const QString productId = index.data(ProductRole::Id).toString();
    // Set before the loads start, so that their first failure finds it. Without a network it stays
    // false and productReadFailed says nothing.
    m_readFailureToTell = Fendal::VSetting().hasNetwork();
    m_sceneModel->load(index);
    VXProductItem *product = m_scene->productItem();
    // With no product item in the scene an empty pixmap is sent, so the view is told in that case
    // too.
    emit sendPixmap(product ? product->pixmap() : QPixmap());

    // Made at the first product and reused, so its connections are made once. setModel has to come
    // before relayOutOnChange below, which connects to the model the list has at that moment.
    if (!m_colorModel) {
        m_colorModel = new VXProductSceneColorModel(this);
        m_form->colorListView->setModel(m_colorModel);
        m_form->colorListView->setViewMode(QListView::IconMode);
        m_form->colorListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_form->colorListView->setIconSize(QSize(130, 100));
        // a chosen colour keeps its own tone, framed in orange; the style's
        // tint made a walnut look like smoke grey
        m_form->colorListView->setItemDelegate(new FittedThumbDelegate(
                FittedThumbDelegate::ItemIcon, FittedThumbDelegate::StyleCell, m_form->colorListView));
        QPalette chosen = m_form->colorListView->palette();
        chosen.setColor(QPalette::Highlight, QColor(255, 68, 0));
        m_form->colorListView->setPalette(chosen);
        // the first showing of a product's colours has no pictures yet
        relayOutOnChange(m_form->colorListView);
        connect(m_colorModel, &VXProductSceneColorModel::loadFailed, this, &VXProductWidget::productReadFailed);
    }
    m_colorModel->load(productId);

    if (!m_detailModel) {
        m_detailModel = new VXProductDetailModel(this);
        connect(m_detailModel, &VXProductDetailModel::loadProductDetail, this, &VXProductWidget::addProductDetail);
        // Raises the same bit as addProductDetail, so that a load which finishes without having
        // announced a detail doesn't hold back the room and material tabs.
        connect(m_detailModel, &VXProductDetailModel::loadProductDetailFinished, this,
                [this] { adjustTabReady(DetailReady); });
        connect(m_detailModel, &VXProductDetailModel::loadFailed, this, &VXProductWidget::productReadFailed);
    }
    m_detailModel->load(productId);

    // Connects the arrows again, because switchProduct cuts their clicks before it loads.
    connectSwitchProduct();
}

// Opens a product that need not be in the current list: its row is read from the local database
// and copied into a one-row model, so that loadProductScene gets an index with the product roles
// it expects.
void VXProductWidget::loadProductById(const QString &id)
{
    clearTabs();
    dropWaitingTabs();

    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("SELECT * FROM product WHERE id = ?"));
    query.addBindValue(id);
    // A query that fails and an id without a row end alike, with the tip and no load.
    if (!query.exec() || !query.next()) {
        m_tipLabel->showText(tr("产品不存在"));
        return;
    }

    auto *item = new QStandardItem;
    item->setData(query.value(QStringLiteral("id")).toInt(), ProductRole::Id);
    item->setData(query.value(QStringLiteral("name")), ProductRole::Name);
    item->setData(query.value(QStringLiteral("file_url")), ProductRole::FileUrl);
    item->setData(query.value(QStringLiteral("thumb_url")), ProductRole::ThumbUrl);
    item->setData(query.value(QStringLiteral("price")), ProductRole::Price);
    item->setData(query.value(QStringLiteral("base_price")), ProductRole::BasePrice);
    item->setData(query.value(QStringLiteral("note")), ProductRole::Note);
    // priced by the piece or by the area, as from the library's list
    item->setData(query.value(QStringLiteral("unit")).toString(), ProductRole::Unit);

    // The model stays until the next product by id replaces it.
    QStandardItemModel *previous = m_byIdModel;
    m_byIdModel = new QStandardItemModel(this);
    m_byIdModel->appendRow(item);
    loadProductScene(m_byIdModel->index(0, 0));
    // Deleted after the load, because until loadProductScene has replaced it, m_currentIndex may
    // still point into the old model.
    delete previous;
}

void VXProductWidget::loadData(ProductInfo *info)
{
    // A null product just hides the picker.
    if (info)
        loadProductById(info->id);
    if (m_productPicker)
        m_productPicker->hide();
}

void VXProductWidget::roomAreaClicked(int productId)
{
    // A click on the area of the product already shown is ignored; loading it again would throw
    // away its tabs for nothing. Without a product in the scene the click does nothing either.
    VXProductItem *product = m_scene->productItem();
    if (product && product->getProductId().toInt() != productId)
        loadProductById(QString::number(productId));
}

void VXProductWidget::productReadFailed(const QString &reason)
{
    // the colours, areas, materials and details fail together when the
    // service is away: one message, not one per request
    if (!m_readFailureToTell)
        return;
    // Cleared before the message appears, so that a failure reported while it is open is already
    // silent.
    m_readFailureToTell = false;
    WarnDlg::inform(tr("读取产品数据失败：") + reason, this);
}

// ---- tabs -------------------------------------------------------------------

void VXProductWidget::parseRoomData(QVariantMap map)
{
    // The room model is made once and outlives the products, so its link to the scene is made once
    // too. The view and its proxy are new for each product; the proxy is the view's child and goes
    // with it when clearTabs or dropWaitingTabs deletes the view.
    if (!m_roomModel) {
        m_roomModel = new VXProductSceneRoomModel(this);
        connect(m_scene, &VXProductScene::sRoomAreaChanged, m_roomModel, &VXProductSceneRoomModel::doRoomAreaChanged);
    }
    auto *view = new VXBaseView(this);
    auto *proxy = new QSortFilterProxyModel(view);
    proxy->setSourceModel(m_roomModel);
    connect(view, &VXBaseView::sLoadData, m_roomModel, QOverload<>::of(&VXProductSceneRoomModel::loadData));
    connect(view, &QAbstractItemView::clicked, m_scene, QOverload<const QModelIndex &>::of(&VXProductScene::roomClicked));
    connect(view, &QAbstractItemView::clicked, this, &VXProductWidget::showSceneButton);
    setUpTabList(view);
    // rooms are wider than high; their icons are letterboxed squares
    view->setItemDelegate(new FittedThumbDelegate(FittedThumbDelegate::KeptThumbnail,
                                                  FittedThumbDelegate::StyleCell, view));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setModel(proxy);
    relayOutOnChange(view);

    m_roomModel->loadData(map.value(QStringLiteral("rids")).toString());
    fillCatelogBox(m_roomModel->catelogMap());
    auto *tab = new VXProductTab(VXProductTab::Room);
    tab->setTitle(tr("场景"));
    tab->setWidget(view);
    // Kept in two places on purpose: the sorter decides the order of the tabs, m_waitingTabs
    // remembers which ones to delete if the product is left before they are shown.
    m_waitingTabs.append(tab);
    m_tabSort->insertTab(tab);
    adjustTabReady(RoomReady);

    // This index comes from the room model itself, while a click in the list brings one from the
    // proxy, so roomClicked has to cope with both. showSceneButton follows as it does after a
    // click.
    if (m_roomModel->rowCount() > 0 && EditionConfig::instance()->flag(kAutoShowFirstRoom)) {
        m_scene->roomClicked(m_roomModel->index(0, 0));
        showSceneButton();
    }
}

// Makes one tab per area name, not per area. With "door" holding 1 and 2, "frame" holding 5, and a
// second "door" holding 3 with default 3, the result is a tab "door" loading "1,2,3" with 3 as
// current, and a tab "frame" loading "5". The names list keeps the order of first appearance,
// which a QMap would replace by its sorting.
void VXProductWidget::parseBomAreaData(QList<BomArea> areas)
{
    QStringList names;
    QMap<QString, QList<int>> bidsByName;
    QMap<QString, QString> defaultBidByName;
    for (const BomArea &area : qAsConst(areas)) {
        if (!names.contains(area.name))
            names.append(area.name);
        bidsByName[area.name].append(area.bids);
        // For a repeated name the default of the later area wins.
        defaultBidByName[area.name] = QString::number(area.defaultBid);
    }

    const QString styleSheet = listStyleSheet();
    for (const QString &name : qAsConst(names)) {
        auto *view = new VXProductBomView(this);
        view->setStyleSheet(styleSheet);
        auto *model = new VXProductSceneBomModel(view);
        auto *proxy = new VXProductSceneBomFilterProxyModel(view);
        proxy->setSourceModel(model);
        // The colour list lives as long as the page, but the proxy is a child of the view, so this
        // connection disappears with the tab and old proxies hear no more clicks.
        connect(m_form->colorListView, &QAbstractItemView::clicked, proxy,
                &VXProductSceneBomFilterProxyModel::colorClicked);
        connect(view, &QAbstractItemView::clicked, m_scene, &VXProductScene::bomClicked);
        // The clicked index belongs to the proxy. Reading the id through its role gives the model
        // a value it can use without mapping the index back.
        connect(view, &QAbstractItemView::clicked, model, [model](const QModelIndex &index) {
            model->setCurrentBid(index.data(IdRole).toString());
        });
        connect(view, &VXBaseView::sLoadData, model, QOverload<>::of(&VXProductSceneBomModel::loadData));
        connect(model, &VXProductSceneBomModel::loadFailed, this, &VXProductWidget::productReadFailed);
        setUpTabList(view);
        view->setItemDelegate(new FittedThumbDelegate(FittedThumbDelegate::ItemIcon,
                                                      FittedThumbDelegate::StyleCell, view));
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view->setModel(proxy);
        relayOutOnChange(view);

        QStringList bids;
        for (int bid : bidsByName.value(name))
            bids << QString::number(bid);
        model->loadData(bids.join(QLatin1Char(',')), name);
        model->setCurrentBid(defaultBidByName.value(name));

        auto *tab = new VXProductTab(VXProductTab::Bom);
        tab->setTitle(name);
        tab->setWidget(view);
        m_waitingTabs.append(tab);
        m_tabSort->insertTab(tab);
    }
    // Raised once after the loop, not per area, and for an empty list as well: a product without
    // materials must not keep its rooms and details waiting.
    adjustTabReady(BomReady);
}

void VXProductWidget::addProductDetail()
{
    // The source is the detail model shared by all products; view and proxy are made anew, as for
    // the rooms.
    auto *view = new VXBaseView(this);
    auto *proxy = new QSortFilterProxyModel(view);
    proxy->setSourceModel(m_detailModel);
    connect(view, &VXBaseView::sLoadData, m_detailModel, QOverload<>::of(&VXProductDetailModel::loadData));
    setUpTabList(view);
    view->setModel(proxy);
    connect(view, &QAbstractItemView::clicked, this, &VXProductWidget::detailClicked);

    auto *tab = new VXProductTab(VXProductTab::Detail);
    // tabwidgetChanged and filterCurrentTab know this tab by its title, so the three places must
    // use the same translated text. The room tab follows the same rule.
    tab->setTitle(tr("产品详情"));
    tab->setWidget(view);
    m_waitingTabs.append(tab);
    m_tabSort->insertTab(tab);
    adjustTabReady(DetailReady);
}

// Adds one finished part, in whatever order the answers come, and returns until the bits equal
// AllReady. The tabs then appear in one go and in the sorter's order instead of jumping about as
// answers arrive. A bit repeated before that changes nothing.
void VXProductWidget::adjustTabReady(VXProductWidget::LoadTaskType bit)
{
    m_readyBits |= bit;
    if (m_readyBits != AllReady)
        return;
    const QList<VXProductTab *> tabs = m_tabSort->takeTabs();
    for (VXProductTab *tab : tabs) {
        // addTab makes the tab widget the owner of the view, so just the VXProductTab around it is
        // deleted below; clearTabs deletes the view later. The first tab added becomes current and
        // sets off tabwidgetChanged.
        m_form->tabWidget->addTab(tab->widget(), tab->title());
        m_waitingTabs.removeOne(tab);
        delete tab;
    }
    m_readyBits = 0;
}

void VXProductWidget::fillCatelogBox(const QMap<QString, QString> &catalogues)
{
    // Emptying a filled box moves its index to -1, and the first entry added moves it to 0. Both
    // changes reach filterCatelog, which ends with an empty text, so a refill also lifts the
    // catalogue filter from the open tab.
    m_catelogBox->clear();
    // Must stay the first entry: filterCatelog takes index 0 to mean no filter.
    m_catelogBox->addItem(tr("目录"));
    for (auto it = catalogues.cbegin(); it != catalogues.cend(); ++it)
        m_catelogBox->addItem(it.value(), it.key());
}

void VXProductWidget::tabwidgetChanged(int index)
{
    // When the last tab is removed the index is -1, widget() returns null and the cast gives null,
    // so the slot ends here.
    auto *view = qobject_cast<VXBaseView *>(m_form->tabWidget->widget(index));
    if (!view)
        return;
    const QString text = m_form->tabWidget->tabText(index);
    if (text == tr("产品详情"))
        return;
    if (text == tr("场景")) {
        if (m_roomModel)
            fillCatelogBox(m_roomModel->catelogMap());
        return;
    }
    // The view holds a proxy, and the catalogues belong to the model behind it. Either cast may
    // give null, and the box then keeps its entries.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    auto *model = proxy ? qobject_cast<VXProductSceneBomModel *>(proxy->sourceModel()) : nullptr;
    if (model)
        fillCatelogBox(model->catelogMap());
}

// Sets text and role on the open tab's proxy. With roleByTab the text is compared with the
// catalogue of a room or a material, otherwise with the displayed name. Both inputs share this one
// filter, so the later replaces the earlier: typing after picking a catalogue searches the whole
// tab again. A fixed string matches anywhere in the value, and an empty one lets all rows through.
// The details tab isn't filtered.
void VXProductWidget::filterCurrentTab(const QString &text, bool roleByTab)
{
    const int current = m_form->tabWidget->currentIndex();
    auto *view = qobject_cast<VXBaseView *>(m_form->tabWidget->widget(current));
    if (!view)
        return;
    const QString tabText = m_form->tabWidget->tabText(current);
    if (tabText == tr("产品详情"))
        return;
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    if (!proxy)
        return;
    int role = Qt::DisplayRole;
    if (roleByTab)
        role = tabText == tr("场景") ? RoomCatelogRole : BomCatelogRole;
    proxy->setFilterRole(role);
    proxy->setFilterFixedString(text);
}

void VXProductWidget::filterCatelog(QString text)
{
    // Index 0 is the heading entry, whose own text would match no catalogue; it is turned into an
    // empty filter.
    filterCurrentTab(m_catelogBox->currentIndex() == 0 ? QString() : text, true);
}

void VXProductWidget::filterCurrentView()
{
    filterCurrentTab(m_searchField->text(), false);
}

// ---- next and previous --------------------------------------------------------

void VXProductWidget::updateProductIndex(QList<QModelIndex> indexes)
{
    m_productIndexes.clear();
    for (const QModelIndex &index : qAsConst(indexes))
        m_productIndexes.append(index);
}

// Hides the arrow that has nowhere to go. With 5 products, position 0 hides the previous arrow and
// position 4 the next one; with a single product both are hidden.
void VXProductWidget::updateSwitchProductButtonStatus(int position)
{
    m_nextButton->setVisible(position != m_productIndexes.count() - 1);
    m_previousButton->setVisible(position != 0);
}

// Runs with each load of a product. UniqueConnection keeps a second load from adding a second
// connection, which would make one click run the slot twice. It needs a member function as the
// slot and wouldn't work with a lambda.
void VXProductWidget::connectSwitchProduct()
{
    connect(m_nextButton, &QPushButton::clicked, this, QOverload<>::of(&VXProductWidget::switchProduct),
            Qt::UniqueConnection);
    connect(m_previousButton, &QPushButton::clicked, this, QOverload<>::of(&VXProductWidget::switchProduct),
            Qt::UniqueConnection);
}

// The slot without an argument, so that the checked state sent by clicked() can't end up as keep.
// It calls the other one directly, which leaves sender() valid there.
void VXProductWidget::switchProduct()
{
    switchProduct(false);
}

// Moves one product on or back, depending on which arrow sent the click. With keep set, or when no
// button is the sender, nothing is loaded and the arrows are just shown or hidden for the current
// position.
void VXProductWidget::switchProduct(bool keep)
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!keep) {
        // showing the next product connects them again; only the clicks go,
        // Qt's own watchers of the buttons stay
        disconnect(m_nextButton, &QPushButton::clicked, nullptr, nullptr);
        disconnect(m_previousButton, &QPushButton::clicked, nullptr, nullptr);
    }
    // Gives -1 when the shown product isn't in the list; there is then no neighbour to go to and
    // the arrows keep their state.
    int i = m_productIndexes.indexOf(QPersistentModelIndex(m_currentIndex));
    if (i < 0 || !m_currentIndex.isValid())
        return;
    if (!keep && button) {
        const QString name = button->objectName();
        // With 5 products and position 3, a click on next loads position 4 and i becomes 4; below,
        // 4 + 1 equals the count, so the next arrow is hidden. resetView comes before the load, or
        // the old tabs would stand beside the new ones.
        if (name == QLatin1String("buttonShowNextProduct") && i + 1 < m_productIndexes.count()) {
            resetView();
            loadProductScene(m_productIndexes.at(i + 1));
            ++i;
        } else if (name == QLatin1String("buttonShowPreviousProduct") && i > 0) {
            resetView();
            loadProductScene(m_productIndexes.at(i - 1));
            --i;
        }
    }
    m_nextButton->setVisible(i + 1 != m_productIndexes.count());
    m_previousButton->setVisible(i != 0);
}

// ---- the smaller actions --------------------------------------------------------

void VXProductWidget::backBtnClicked()
{
    if (m_detailForm)
        m_detailForm->closeForm();
    // an unsaved description is dropped or kept for editing, never a
    // page that cannot be left
    if (m_scene->productDescriptionEditStatus()) {
        // The question may keep the user waiting, and the page may be deleted meanwhile. The
        // pointer then turns null and no member is touched any more.
        const QPointer<VXProductWidget> self(this);
        const bool dropped = m_sceneModel->offerToDropDescription(this);
        if (!self)
            return;
        // Done whatever the answer was, so that the button's picture matches the edit state before
        // the page stays or goes.
        descriptionImageChange();
        if (!dropped)
            return;
    }
    m_form->buttonRoomEdit->hide();
    // Hidden, not deleted: getInstance hands out the same page next time.
    hide();
}

void VXProductWidget::switchFullScreen()
{
    // isHidden looks at the part's own state. isVisible would also be false when a parent is
    // hidden, and the toggle would then go the wrong way. Each part is toggled by itself, not set
    // to one common state.
    for (QWidget *part : {m_form->widget_bomArea, m_form->widget_top, m_form->widget_colorArea})
        part->setVisible(part->isHidden());
    if (m_scene->mode() == 1)
        m_form->graphicsView->normalizeViewSize(m_scene->productItem());
}

void VXProductWidget::descriptionButtonClicked()
{
    // nothing typed offline could reach the service: say so before any is typed
    if (!m_scene->productDescriptionEditStatus() && PhotoManager::offline()) {
        WarnDlg::inform(tr("离线模式下无法修改，请连接服务器后再试"), this);
        return;
    }
    m_scene->descriptionClicked();
    descriptionImageChange();
}

void VXProductWidget::descriptionImageChange()
{
    if (m_scene->productDescriptionEditStatus())
        m_form->buttonDescription->setStyleSheet(QStringLiteral(
                "#buttonDescription {border-image: url(:/images/save_product_description.png);}"
                "#buttonDescription:hover{border-image: url(:/images/save_product_description_h.png);}"));
    else
        m_form->buttonDescription->setStyleSheet(QStringLiteral(
                "#buttonDescription {border-image: url(:/images/add_product_description.png);}"
                "#buttonDescription:hover{border-image: url(:/images/add_product_description_h.png);}"));
    // Left on the button, the keys typed next would press it again: a Space
    // would end the edit and save it unchanged. They go to the picture the
    // descriptions lie on, whose editor takes them for a new text.
    if (m_form->buttonDescription->hasFocus())
        m_form->graphicsView->setFocus(Qt::OtherFocusReason);
}

void VXProductWidget::showMoreProduct()
{
    // Made and filled at the first click and then kept, so later clicks just show it again.
    // loadData hides it once a product has been chosen.
    if (!m_productPicker) {
        m_productPicker = new ProductShowWidgetEx(this);
        connect(m_productPicker, &ProductShowWidgetEx::sProclicked, this, &VXProductWidget::loadData);
        m_productPicker->fillProducts(QString(), QString());
    }
    m_productPicker->doCurrentCellClicked();
    m_productPicker->show();
    // the picker lies over everything of the page, the order panel included
    m_productPicker->raise();
}

void VXProductWidget::detailClicked(QModelIndex index)
{
    // Read before the wait below: the index isn't a persistent one and may no longer be valid
    // after it.
    const QString url = index.data(DetailUrlRole).toString();
    const QRect area = availableArea();

    // Fetched before the viewer is made, so the wait holds nothing of it. A
    // server that never answers must not hold the page for good.
    QPixmap picture;
    {
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
        // False when the time ran out. That, an error reply and data that is no picture all leave
        // the pixmap null, and the viewer still opens, with its back button but without a picture.
        const bool ended = Fendal::VWait::forReply(reply, Fendal::VNetwork::commandTimeout());
        if (ended && reply->error() == QNetworkReply::NoError)
            picture.loadFromData(reply->readAll());
        // Deleted here while the manager, which is its parent, still exists; the block then ends
        // the manager too.
        delete reply;
    }

    auto *viewer = new QWidget(this);
    viewer->setObjectName(QStringLiteral("detailViewer"));
    // The back button just calls close(); this attribute turns that into deletion, so viewers
    // don't pile up as children of the page.
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    QPalette palette = viewer->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 255));
    viewer->setPalette(palette);
    // A child widget doesn't paint its window colour by itself; without this the page would show
    // through the black.
    viewer->setAutoFillBackground(true);
    viewer->setFixedSize(area.size());

    auto *layout = new QHBoxLayout(viewer);
    auto *column = new QWidget(viewer);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(20);
    auto *back = new QPushButton(column);
    back->setObjectName(QStringLiteral("detailBackButton"));
    back->setFixedSize(60, 60);
    back->setStyleSheet(QStringLiteral("background-image: url(:/images/product_back_new.png);border:0px;"));
    connect(back, &QPushButton::clicked, viewer, &QWidget::close);
    columnLayout->addWidget(back);
    columnLayout->addStretch();
    layout->addWidget(column);
    layout->addStretch();
    auto *label = new QLabel(viewer);
    label->setObjectName(QStringLiteral("detailPicture"));
    layout->addWidget(label);
    layout->addStretch();
    // Scaling keeps the proportions: a picture of 800 by 1600 on an area 1000 high becomes 500 by
    // 1000. A null pixmap is left out because there is nothing to scale.
    if (!picture.isNull())
        label->setPixmap(picture.scaledToHeight(area.height(), Qt::FastTransformation));
    viewer->show();
}

void VXProductWidget::openOrder()
{
    // the window that holds the page opens the orders
    emit orderWanted();
    // Leaves the page the same way as the back button, so an unsaved description can still keep it
    // open after the signal has gone out.
    backBtnClicked();
}

void VXProductWidget::updateProductDetailPrice()
{
    const Fendal::VSetting setting;
    const QVariantMap record =
        ProductDetailRecord::build(m_scene, setting.isFactory(), setting.value(QStringLiteral("id")).toString());
    // An empty record means there is nothing to show, so the last record and the panel stay as
    // they are.
    if (record.isEmpty())
        return;
    // Stored even while there is no panel; initProductDetailWidget calls this method again once it
    // has made one, and the panel gets its record then.
    m_productDetail = record;
    if (m_detailForm) {
        m_detailForm->updateProductDetail(record);
        m_detailForm->updateCartLabelUI();
    }
}

// Runs after a finished render and on a click on the order button, whichever comes first. The
// panel and its connections are made on the first call; later calls just refresh the record.
// m_detailForm is set before placeProductDetailForm, which returns without it.
void VXProductWidget::initProductDetailWidget()
{
    if (!m_detailForm) {
        m_detailForm = new ProductDetailWgt(this);
        placeProductDetailForm();
        connect(m_detailForm, &ProductDetailWgt::shoppingCartClicked, this, &VXProductWidget::openOrder);
        connect(m_detailForm, &ProductDetailWgt::rowsChanged, this, &VXProductWidget::placeProductDetailForm);
        // Escape closes the panel before it leaves the page
        QPointer<ProductDetailWgt> form = m_detailForm;
        BackOnEscape::install(m_detailForm, [form] {
            if (form)
                form->closeForm();
        });
        connect(m_sceneModel, &VXProductSceneModel::loadBomFinished, this,
                &VXProductWidget::updateProductDetailPrice);
    }
    updateProductDetailPrice();
}

void VXProductWidget::productDetailClicked()
{
    // Ensures the panel exists, since the click may come before the first render has finished.
    initProductDetailWidget();
    m_detailForm->show();
    // shown, the form has the size its own layout gives it
    placeProductDetailForm();
    m_detailForm->raise();
}

void VXProductWidget::placeProductDetailForm()
{
    // The form is made once, possibly while the page is hidden or before
    // it took the size it is opened at: it is placed from where the layout
    // put the parts, each time the page is shown or resized.
    if (!m_detailForm || !isVisible())
        return;
    // as wide as its rows, within a quarter of the page
    m_detailForm->fitRows(width() / 4);
    // The panel is a child of the page, but these parts sit inside other widgets, so mapTo turns
    // their corners into page coordinates.
    const int right = m_form->colorListView->mapTo(this, QPoint(0, 0)).x();
    const int tabsTop = m_form->tabWidget->mapTo(this, QPoint(0, 0)).y();
    const int captionBottom = m_form->widget_3->mapTo(this, QPoint(0, m_form->widget_3->height())).y();
    // Right edge at the colour list, bottom edge at the tabs, but not above the caption. With the
    // colours at x 1450, the tabs at y 700, the caption ending at 60 and a panel of 380 by 500,
    // the corner is (1070, 200). A panel 680 high would start at 20, so qMax moves it down to 60.
    QRect place(QPoint(right - m_detailForm->width(), qMax(captionBottom, tabsTop - m_detailForm->height())),
                m_detailForm->size());
    // The next-product arrow stays reachable: the form stands left of it.
    if (m_nextButton && place.intersects(m_nextButton->geometry()))
        place.moveLeft(m_nextButton->x() - 10 - place.width());
    m_detailForm->move(place.topLeft());
}

// A resize that comes while the page is hidden places nothing, because placeProductDetailForm
// returns early; showEvent makes up for it.
void VXProductWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeProductDetailForm();
}

void VXProductWidget::showEvent(QShowEvent *event)
{
    // The page already counts as visible when Qt sends this event, so the check in
    // placeProductDetailForm lets the call through.
    QWidget::showEvent(event);
    placeProductDetailForm();
}

// This and the next two hand their arguments on to ClientPrice unchanged; prices go in and come
// back as text, so a caller has to convert them before calculating.
QString VXProductWidget::getClientProductPrice(QString pid, QString basePrice, QString clientId)
{
    return ClientPrice::productPrice(pid, basePrice, clientId);
}

QString VXProductWidget::getClientColorPrice(QString colorId, QString price, QString clientId)
{
    return ClientPrice::colorPrice(colorId, price, clientId);
}

QString VXProductWidget::getClientBomPrice(QString bid, QString price, QString clientId)
{
    return ClientPrice::bomPrice(bid, price, clientId);
}

// Styles the caller's own menu and leaves the rest of the application alone. It has to be called
// before the menu's exec(), which returns after the menu has closed.
void VXProductWidget::setMenuStyleSheet(QMenu &menu)
{
    menu.setStyleSheet(QStringLiteral(
            "QMenu { background-color: white; border: 1px solid gray;}"
            "QMenu::item {background-color: transparent;padding:8px 32px;margin:0px 8px;"
            "border-bottom:1px solid white;color:rgb(255,68,0);}"
            "QMenu::item:selected {background-color:rgb(120,120,120);color:white;}"));
}
