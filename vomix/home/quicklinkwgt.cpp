/*
 * Runs the home page: a column of module tiles on the left and a work area on the right that holds
 * one module page at a time. Pressing a module tile runs resetIconAndText, which makes the sender
 * the current tile, and a load method, which dims the tiles, empties the work area and puts its
 * page there, building it on the first visit. The load methods also work when called directly, and
 * calledFromTile tells the two cases apart. The grid and design editors open as separate windows,
 * and the showroom and the way back leave the page through a signal and close it.
 */
#include "quicklinkwgt.h"

#include "company.h"
#include "clientmanagewidget.h"
#include "dwwidget.h"

#include "accountstatus.h"
#include "caseloadwdt.h"
#include "albumcoverwidget.h"
#include "editionconfig.h"
#include "grideditscene.h"
#include "grideditview.h"
#include "mainorder.h"
#include "ordermainwindow.h"
#include "photoshowdlg.h"
#include "quicklinkcellwgt.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxclouddatawidget.h"
#include "vxcompanycontainer.h"
#include "vxforumcontainer.h"
#include "vxusercontrolcontainer.h"
#include "vxproductscenemodel.h"

#include <QDebug>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPixmap>
#include <QScreen>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;

// Kept at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void initQuickLinkResources()
{
    Q_INIT_RESOURCE(quicklinkwgt);
}

namespace {
const char *const ColumnStyle = "background-color: rgb(49, 47, 48);";

// The values are the types QuickLinkCellWgt::pictureFor understands, so both sides must change
// together. Back (0) and NewCompany (10) have no picture there. Company shares its name with a
// class, so uses of the enumerator are written TileType::Company.
enum TileType { Back = 0, Pro = 1, Album = 2, Order = 3, Case = 4, Cloud = 5, Tv = 6, Client = 7,
                Company = 8, NewCompany = 10, UserControl = 11 };
} // namespace

// The order of the steps matters: buildForm makes the tiles, bindTiles hands them their labels and
// types, and resetIconAndText and connectTiles then use those labels without a null check. No
// signal is being handled yet, so resetIconAndText leaves the program without a current tile.
QuickLinkWgt::QuickLinkWgt(QWidget *parent)
    : QWidget(parent)
{
    initQuickLinkResources();
    buildForm();
    // No window-type flag: the page stays a child of the main window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setWindowState(Qt::WindowMaximized);
    // Without a screen the page keeps the 980 by 1090 size set in buildForm.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    bindTiles();
    m_newCompany->hide();
    applyEditionRules();
    resetIconAndText();
    connectTiles();
    resetTiles();
}

QuickLinkWgt::~QuickLinkWgt() = default;

DoorWindow::Widget *QuickLinkWgt::designWindow() const
{
    return m_designWindow;
}

GridEditView *QuickLinkWgt::gridWindow() const
{
    return m_gridWindow;
}

// Makes a tile with its two labels and appends it to the column. The picture label must be created
// before the caption, because bindTiles tells them apart by their order among the tile's children.
// The object names are set here but not used for that lookup.
QuickLinkCellWgt *QuickLinkWgt::addTile(QLayout *column, const QString &objectName, const QString &pictureName,
                                        const QString &captionName, const QString &caption, bool small)
{
    auto *tile = new QuickLinkCellWgt(this);
    tile->setObjectName(objectName);
    tile->setStyleSheet(QString::fromLatin1(ColumnStyle));
    auto *picture = new QLabel(tile);
    picture->setObjectName(pictureName);
    auto *text = new QLabel(caption, tile);
    text->setObjectName(captionName);
    // The small form sets picture and caption side by side: 4 margin + 30 picture + 4 spacing + 80
    // caption = 118, which fits the tile's 120.
    if (small) {
        tile->setFixedSize(120, 64);
        auto *row = new QHBoxLayout(tile);
        // the picture and its fixed caption within the column's width
        row->setContentsMargins(4, 0, 0, 0);
        row->setSpacing(4);
        picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        picture->setMinimumWidth(30);
        picture->setMaximumHeight(26);
        picture->setAlignment(Qt::AlignCenter);
        // Stays for good on a tile of type Back, as pictureFor returns nothing for that type and
        // setLook then leaves the label alone.
        picture->setPixmap(QPixmap(QStringLiteral(":/images/link_back.png")));
        text->setFixedSize(80, 26);
        text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->addWidget(picture);
        row->addWidget(text);
    } else {
        // as tall as there is room for, up to 102: a short screen shows
        // every tile whole, picture and caption, down to the last one
        tile->setFixedWidth(120);
        tile->setMaximumHeight(102);
        tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        auto *stack = new QVBoxLayout(tile);
        stack->setContentsMargins(0, 4, 0, 4);
        stack->setSpacing(2);
        picture->setAlignment(Qt::AlignCenter);
        text->setAlignment(Qt::AlignCenter);
        stack->addWidget(picture);
        stack->addWidget(text);
    }
    column->addWidget(tile);
    return tile;
}

void QuickLinkWgt::buildForm()
{
    resize(980, 1090);
    // The width of the tile column, so the page can shrink until just the tiles are left.
    setMinimumWidth(120);
    setWindowTitle(QStringLiteral("Vomix"));

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *outer = new QVBoxLayout;
    outer->setSpacing(0);
    grid->addLayout(outer, 0, 0);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMaximumHeight(26);
    m_title->setAutoFillBackground(true);
    outer->addWidget(m_title);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    outer->addLayout(body);

    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("widget"));
    column->setFixedWidth(120);
    column->setStyleSheet(QString::fromLatin1(ColumnStyle));
    body->addWidget(column);

    auto *workArea = new QWidget(this);
    workArea->setObjectName(QStringLiteral("wgt_work_area"));
    workArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *inner = new QHBoxLayout(workArea);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    // The layout the load methods fill and clearWorkArea empties. A page added to it becomes a
    // child of workArea, though it was created with this page as its parent.
    m_layoutMain = new QHBoxLayout;
    m_layoutMain->setObjectName(QStringLiteral("layout_main"));
    m_layoutMain->setSpacing(0);
    inner->addLayout(m_layoutMain);
    body->addWidget(workArea);

    auto *tiles = new QVBoxLayout(column);
    tiles->setSpacing(0);
    tiles->setContentsMargins(0, 0, 0, 0);
    m_back = addTile(tiles, "widget_back", "label_back_pic", "label_back", tr("返回首页"), true);
    m_pro = addTile(tiles, "widget_pro", "label_pro_pic", "label_pro", tr("产品"), false);
    m_album = addTile(tiles, "widget_album", "label_album_pic", "label_album", tr("画册"), false);
    m_order = addTile(tiles, "widget_order", "label_order_pic", "label_order", tr("网络订单"), false);
    m_case = addTile(tiles, "widget_case", "label_case_pic", "label_case", tr("共享相册"), false);
    m_cloud = addTile(tiles, "widget_cloud", "label_cloud_pic", "label_cloud", tr("资料库"), false);
    m_tv = addTile(tiles, "widget_tv", "label_tv_pic", "label_tv", tr("虚拟展厅"), false);
    m_client = addTile(tiles, "widget_client", "label_client_pic", "label_client", tr("经销商"), false);
    m_newCompany = addTile(tiles, "widget_newcompany", "label_newcompany_pic", "label_newcompany",
                           tr("新公司"), false);
    m_company = addTile(tiles, "widget_company", "label_company_pic", "label_company", tr("公司"), false);
    m_userControl = addTile(tiles, "widget_userControl", "label_client_pic_2", "label_client_2",
                            tr("用户管理"), false);
    // Takes the height left over once the tiles have reached their maximum, so on a tall screen
    // they stay together at the top.
    tiles->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Gives each tile its type and its labels. findChildren returns direct children in the order they
// were created, so value(0) is the picture and value(1) the caption made by addTile.
void QuickLinkWgt::bindTiles()
{
    const QList<QPair<QuickLinkCellWgt *, int>> tiles = {
        { m_back, Back }, { m_pro, Pro }, { m_album, Album }, { m_order, Order }, { m_case, Case },
        { m_cloud, Cloud }, { m_tv, Tv }, { m_client, Client }, { m_company, TileType::Company },
        { m_newCompany, NewCompany }, { m_userControl, UserControl },
    };
    for (const auto &entry : tiles) {
        QuickLinkCellWgt *tile = entry.first;
        const QList<QLabel *> labels = tile->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        tile->bind(entry.second, labels.value(0), labels.value(1));
        // NewCompany has no picture of its own and borrows the client one. Later calls of setLook
        // find no picture for type 10 and so leave the borrowed one in place, in the normal and
        // the lit look alike.
        const QString picture = entry.second == NewCompany
                                    ? QuickLinkCellWgt::pictureFor(Client, true)
                                    : QuickLinkCellWgt::pictureFor(entry.second, true);
        // Empty for Back, which keeps the picture addTile gave it.
        if (!picture.isEmpty())
            labels.value(0)->setPixmap(QPixmap(picture));
    }
}

// Hides or shows tiles by edition. The flags are tested independently, so an edition may meet
// several rules: Quenmara trades the album tile for the cloud tile, and Tobrin trades the client
// tile for user management. Needs the account's type and permissions to be known already when the
// page is built, as it runs just once, from the constructor.
void QuickLinkWgt::applyEditionRules()
{
    const EditionConfig *edition = EditionConfig::instance();
    if (edition->flag(EditionConfig::Nostrel))
        m_tv->hide();
    if (edition->flag(EditionConfig::Quenmara)) {
        m_album->hide();
        m_cloud->show();
    } else {
        m_cloud->hide();
    }
    if (edition->flag(EditionConfig::Tobrin)) {
        const AccountStatus *account = AccountStatus::instance();
        m_client->hide();
        // User type 0 gets the tile without holding the permission; other types need
        // hasPermission1().
        m_userControl->setVisible(account->userType() == 0 || account->hasPermission1());
        // Whoever may not see prices gets no way to the orders from this column.
        m_order->setVisible(account->pricePermission());
    } else {
        m_userControl->hide();
    }
}

// Slots run in the order they were connected. For most tiles the reset comes first: it makes the
// pressed tile current and paints the column plain, and the load method then lights its tile. The
// other way round, the reset would paint over that highlight.
void QuickLinkWgt::connectTiles()
{
    connect(m_album, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    connect(m_album, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadAlbum);
    connect(m_pro, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    connect(m_pro, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadPro);
    connect(m_case, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    // In this edition the case tile opens the forum under another caption. The choice is made
    // once, when the page is built.
    if (EditionConfig::instance()->flag(EditionConfig::Quenmara)) {
        m_case->captionLabel()->setText(tr("共享交流"));
        connect(m_case, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadForum);
    } else {
        connect(m_case, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadCase);
    }
    connect(m_client, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    connect(m_client, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadClient);
    connect(m_order, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    // The signal carries no argument, so the lambda supplies reload = false: a press of the tile
    // returns to the order window without calling setStackedWidget.
    connect(m_order, &QuickLinkCellWgt::sClicked, this, [this] { loadNewOrder(false); });
    connect(m_tv, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    connect(m_tv, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadTV);
    connect(m_company, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    connect(m_company, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadCompany);
    // Here the load runs before the reset, which does no harm to the highlight: resetIconAndText
    // repaints neither the picture nor the background of m_cloud or m_userControl. It still makes
    // the pressed tile the current one.
    connect(m_cloud, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadCloud);
    connect(m_cloud, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    // The back tile selects no module, so it goes without the reset and the highlight.
    connect(m_back, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::backHome);
    connect(m_newCompany, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
    connect(m_newCompany, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadNewcompany);
    connect(m_userControl, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::loadUserControl);
    connect(m_userControl, &QuickLinkCellWgt::sClicked, this, &QuickLinkWgt::resetIconAndText);
}

// Puts the module tiles back to the normal look and restores their types. The load methods call it
// first and light their own tile afterwards. The current tile is not changed, and m_back is left
// out because it never stands for an open module.
void QuickLinkWgt::resetTiles()
{
    m_pro->setType(Pro, true);
    m_album->setType(Album, true);
    m_order->setType(Order, true);
    m_case->setType(Case, true);
    m_client->setType(Client, true);
    m_tv->setType(Tv, true);
    m_cloud->setType(Cloud, true);
    m_newCompany->setType(NewCompany, true);
    m_userControl->setType(UserControl, true);
    m_company->setType(TileType::Company, true);
}

// Makes the tile whose signal is being handled the current one and paints the others plain. Called
// directly, outside a signal, sender() is null and no tile is current afterwards. Needs bindTiles
// to have run, for the labels and for the types that choose the pictures.
void QuickLinkWgt::resetIconAndText()
{
    QuickLinkCellWgt::setCurrentTile(qobject_cast<QuickLinkCellWgt *>(sender()));

    for (QuickLinkCellWgt *tile : { m_album, m_pro, m_case, m_client, m_order, m_tv })
        tile->pictureLabel()->setPixmap(QPixmap(QuickLinkCellWgt::pictureFor(tile->type(), true)));
    for (QuickLinkCellWgt *tile : { m_album, m_pro, m_case, m_client, m_order, m_tv, m_userControl, m_company }) {
        QPalette palette = tile->captionLabel()->palette();
        palette.setColor(QPalette::All, QPalette::WindowText, QColor(160, 154, 154));
        tile->captionLabel()->setPalette(palette);
    }
    m_back->captionLabel()->setStyleSheet(QStringLiteral("color: white;"));
    for (QuickLinkCellWgt *tile : { m_album, m_pro, m_order, m_client, m_case, m_tv, m_back, m_newCompany, m_company })
        tile->setStyleSheet(QString::fromLatin1(ColumnStyle));
}

// sender() is set only while a slot of this object runs for a signal, so a direct call of a load
// method gives false, as does a signal from an object that is not a tile.
bool QuickLinkWgt::calledFromTile() const
{
    return qobject_cast<QuickLinkCellWgt *>(sender()) != nullptr;
}

// Lights the tile of the module being opened. After a tile press the current tile is left to
// resetIconAndText, which is connected to the same signal; a direct call has no such slot, so the
// tile is made current here. Without that, the next hover over it would dim it on leaving.
void QuickLinkWgt::markTile(QuickLinkCellWgt *tile)
{
    if (!calledFromTile())
        QuickLinkCellWgt::setCurrentTile(tile);
    tile->highlight(tile->type());
}

// The module pages themselves join the work area as their screens are built;
// until then a load lights its tile and reports the use.
bool QuickLinkWgt::loadPro()
{
    resetTiles();
    markTile(m_pro);
    // made once and kept: the page holds its tabs and loaded lists
    if (!m_productPage) {
        m_productPage = new PhotoShowDlg(this);
        // Passed on only when the page is built, so setHide has to be called before the first
        // visit to have an effect here. The case and company pages follow the same rule.
        m_productPage->setOffline(hideFlag());
        connect(m_productPage, &PhotoShowDlg::productPageWanted, this, &QuickLinkWgt::productPageWanted);
    }
    clearWorkArea();
    m_layoutMain->addWidget(m_productPage);
    m_productPage->show();
    // Runs on every visit, not just the first, so the kept page takes up products changed in the
    // meantime.
    m_productPage->openProducts();
    countModuleUsing(tr("产品"));
    return true;
}

// Must run before a page is added, or two pages would share the work area side by side.
void QuickLinkWgt::clearWorkArea()
{
    // the pages stay alive for the next visit; only the layout lets go of them
    while (QLayoutItem *item = m_layoutMain->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->hide();
        // takeAt hands the layout item over to the caller, so it is deleted here. Deleting the
        // item does not delete the widget, which its parent still owns.
        delete item;
    }
}

// The first visit may switch the page to the local list; after that, each visit reloads the page
// and its covers.
bool QuickLinkWgt::loadAlbum()
{
    resetTiles();
    markTile(m_album);
    // made once and kept; dealers and offline factories read the local list
    if (!m_albumPage) {
        m_albumPage = new AlbumCoverWidget(this);
        connect(m_albumPage, &AlbumCoverWidget::productWanted, this, &QuickLinkWgt::productWanted);
        VSetting settings;
        if (!settings.isFactory() || settings.value(QStringLiteral("no_network")).toBool())
            m_albumPage->reloadView();
    }
    clearWorkArea();
    m_layoutMain->addWidget(m_albumPage);
    m_albumPage->show();
    m_albumPage->reload();
    m_albumPage->loadCovers();
    countModuleUsing(tr("画册"));
    return true;
}

// Uses the same tile as loadNewOrder, but it is loadNewOrder that a press of the tile runs. This
// one shows the order list and sends no usage count.
bool QuickLinkWgt::loadOrder()
{
    resetTiles();
    markTile(m_order);
    // made once and kept; every visit loads the groups again
    if (!m_orderList)
        m_orderList = new mainOrder(this);
    clearWorkArea();
    m_orderList->load();
    m_layoutMain->addWidget(m_orderList);
    m_orderList->show();
    return true;
}

// With reload false the window comes back as it was left, except in the Tobrin edition, where
// goMainPlacePage runs on every visit. With reload true setStackedWidget runs as well, after that
// step.
bool QuickLinkWgt::loadNewOrder(bool reload)
{
    resetTiles();
    markTile(m_order);
    // made once and kept: a later visit finds the page it left
    if (!m_orderWindow)
        m_orderWindow = new OrderMainWindow(this);
    clearWorkArea();
    // added before it is shown: joining the work area moves it to the area's
    // widget, which would hide it again
    m_layoutMain->addWidget(m_orderWindow);
    m_orderWindow->show();
    if (EditionConfig::instance()->flag(EditionConfig::Tobrin))
        m_orderWindow->goMainPlacePage(true);
    if (reload)
        m_orderWindow->setStackedWidget();
    countModuleUsing(tr("下单"));
    return true;
}

bool QuickLinkWgt::loadClient()
{
    resetTiles();
    // A pressed tile needs no highlight here: resetTiles has just dimmed it, but its own open()
    // lights it once the slots have returned. A direct call has no open() behind it.
    if (!calledFromTile())
        m_client->highlight(Client);
    // Set in both cases; after a tile press this repeats what resetIconAndText did.
    QuickLinkCellWgt::setCurrentTile(m_client);
    // made once and kept; every visit starts again from "所有品牌"
    if (!m_clientPage) {
        m_clientPage = new ClientManageWidget(this);
        // Loaded once with the page, while the brand buttons below are made anew on each visit.
        m_clientPage->loadCity();
        connect(m_clientPage, &ClientManageWidget::sShowSystemUi, this, &QuickLinkWgt::sShowSystemUi);
    }
    clearWorkArea();
    m_layoutMain->addWidget(m_clientPage);
    m_clientPage->show();
    m_clientPage->initBrandButtons();
    countModuleUsing(tr("管理经销商"));
    return true;
}

// Opens the grid editor in its own window and leaves the work area as it is. Returns false, with
// no window made, when the database holds no product to start from; a later call then tries again.
bool QuickLinkWgt::loadGrid()
{
    resetTiles();
    // No tile stands for this window, so after a direct call none stays current.
    if (!calledFromTile())
        QuickLinkCellWgt::setCurrentTile(nullptr);
    // a window of its own, made once and shown again with its design
    if (!m_gridWindow) {
        // Looked up only for the first opening: an existing window is shown again with the design
        // it holds, even if the products have changed since.
        const QString productId = gridProductId();
        if (productId.isEmpty())
            return false;
        // kept above the page's window and gone with it, or with the page;
        // from the event loop, so that a message running inside it ends first
        m_gridWindow = new GridEditView(this->window());
        // Qt::Window makes it a top-level window although it has a parent; without the flag it
        // would be drawn inside the main window.
        m_gridWindow->setWindowFlags(m_gridWindow->windowFlags() | Qt::Window);
        GridEditView *window = m_gridWindow;
        connect(this, &QObject::destroyed, window, &QObject::deleteLater);
        // Saving a style drops the cached data of that one style id, so other styles stay cached.
        // The window is the context object, which ends the connection along with it.
        connect(window->scene(), &GridEditScene::sStyleSaved, window,
                [](const QString &styleId) { VXProductSceneModel::clearCache(styleId); });
        window->selectStyle(productId);
    }
    m_gridWindow->show();
    m_gridWindow->raise();
    m_gridWindow->activateWindow();
    return true;
}

// Works like loadGrid but needs no starting product, so it has no way to return false. The work
// area keeps its page behind the window.
bool QuickLinkWgt::loadDesignWindow()
{
    resetTiles();
    if (!calledFromTile())
        QuickLinkCellWgt::setCurrentTile(nullptr);
    // a window of its own, made once and shown again with its design
    if (!m_designWindow) {
        // kept above the page's window and gone with it, or with the page;
        // from the event loop, so that a message running inside it ends first
        m_designWindow = new DoorWindow::Widget(this->window());
        m_designWindow->setWindowFlags(m_designWindow->windowFlags() | Qt::Window);
        DoorWindow::Widget *window = m_designWindow;
        connect(this, &QObject::destroyed, window, &QObject::deleteLater);
        // a library page already open lists the saved design
        connect(window, &DoorWindow::Widget::productSaved, this, [this] {
            // The products are listed again only if the page has been built; otherwise its first
            // visit lists them anyway.
            if (m_productPage)
                m_productPage->openProducts();
        });
    }
    m_designWindow->showMaximized();
    m_designWindow->raise();
    m_designWindow->activateWindow();
    return true;
}

// The gallery is loaded after the page is shown, and the number pair 0, 1 is the same on every
// visit, so a folder left open earlier is not returned to.
bool QuickLinkWgt::loadCase()
{
    resetTiles();
    markTile(m_case);
    // made once and kept; every visit starts again at the gallery's root
    if (!m_caseWindow) {
        m_caseWindow = new CaseLoadWdt(this);
        m_caseWindow->setHide(hideFlag());
        // "查看产品" of a case opens the main window's product page
        connect(m_caseWindow, &CaseLoadWdt::sShowProduct, this, &QuickLinkWgt::productWanted);
    }
    clearWorkArea();
    m_layoutMain->addWidget(m_caseWindow);
    m_caseWindow->show();
    m_caseWindow->loadData(0, 1, tr("共享相册"));
    countModuleUsing(tr("共享相册"));
    return true;
}

bool QuickLinkWgt::loadCloud()
{
    resetTiles();
    markTile(m_cloud);
    // made once and kept; every visit reloads files and folders
    if (!m_cloudPage) {
        m_cloudPage = new VXCloudDataWidget(this);
        // the drive sits below the album area and gets its page made here
        m_cloudPage->setAlbumPageFactory([](QWidget *parent) { return new AlbumCoverWidget(parent); },
                                         [](QWidget *page) {
                                             // The cast holds because the first function makes
                                             // nothing but AlbumCoverWidget pages. If that one
                                             // makes another type, this one must change with it.
                                             auto *album = static_cast<AlbumCoverWidget *>(page);
                                             album->reload();
                                             album->loadCovers();
                                         });
    }
    clearWorkArea();
    m_layoutMain->addWidget(m_cloudPage);
    m_cloudPage->show();
    m_cloudPage->reload();
    return true;
}

// The hide flag goes to the page before loadData, which then runs on this and every later visit.
bool QuickLinkWgt::loadCompany()
{
    resetTiles();
    markTile(m_company);
    // made once and kept; every visit loads the brands again
    if (!m_companyPage) {
        // "class": the tile enum above has an entry of the same name
        m_companyPage = new class Company(this);
        m_companyPage->setHide(hideFlag());
    }
    clearWorkArea();
    m_layoutMain->addWidget(m_companyPage);
    m_companyPage->show();
    m_companyPage->loadData();
    countModuleUsing(tr("企业介绍"));
    return true;
}

// Puts no page into the work area: the receiver of tvClicked opens the showroom, and this page
// closes once the directly connected slots have returned.
bool QuickLinkWgt::loadTV()
{
    resetTiles();
    emit tvClicked();
    close();
    return true;
}

// Lights the case tile, because the forum takes that tile over in the Quenmara edition and has
// none of its own.
bool QuickLinkWgt::loadForum()
{
    resetTiles();
    markTile(m_case);
    // made once and kept; every visit loads the posts again
    if (!m_forumPage)
        m_forumPage = new VXForumContainer(this);
    clearWorkArea();
    m_layoutMain->addWidget(m_forumPage);
    m_forumPage->show();
    m_forumPage->loadPosts();
    return true;
}

bool QuickLinkWgt::loadNewcompany()
{
    resetTiles();
    markTile(m_newCompany);
    // made once and kept; every visit reads the brands' sections again
    if (!m_newCompanyPage) {
        m_newCompanyPage = new VXCompanyContainer(this);
        m_newCompanyPage->setHide(m_hide);
    }
    clearWorkArea();
    m_layoutMain->addWidget(m_newCompanyPage);
    m_newCompanyPage->show();
    m_newCompanyPage->loadData();
    return true;
}

bool QuickLinkWgt::loadUserControl()
{
    resetTiles();
    // As in loadClient, a pressed tile is lit by its own open() after the slots, so only a direct
    // call has to do it here.
    if (!calledFromTile())
        m_userControl->highlight(UserControl);
    QuickLinkCellWgt::setCurrentTile(m_userControl);
    // made once and kept; every visit reads groups, users and brands again
    if (!m_userControlPage)
        m_userControlPage = new VXUserControlContainer(this);
    clearWorkArea();
    m_layoutMain->addWidget(m_userControlPage);
    m_userControlPage->show();
    m_userControlPage->reload();
    countModuleUsing(tr("管理经销商"));
    return true;
}

// The signal goes out before the page closes, so a directly connected receiver can bring up its
// window first and the screen is not left empty in between.
void QuickLinkWgt::backHome()
{
    emit sback();
    close();
}

// Picks the product the grid editor starts with: the edition's own id if the product table has it,
// otherwise whichever row the database returns first. For example, an edition id of "17" with no
// such row is cleared and the second query decides. The result is empty when the table has no rows
// or the queries fail.
QString QuickLinkWgt::gridProductId() const
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QString id = EditionConfig::instance()->gridBack();
    if (!id.isEmpty()) {
        query.prepare(QStringLiteral("select * from product where id = ?"));
        query.addBindValue(id);
        // A failed query counts as a missing product, so both lead to the fallback below.
        if (!query.exec() || !query.next())
            id.clear();
    }
    if (id.isEmpty()) {
        if (query.exec(QStringLiteral("select id from product limit 1")) && query.next())
            id = query.value(0).toString();
    }
    return id;
}

// Reports one use of a module without waiting for the answer. The outcome goes to the debug log
// only, so a failed report never keeps a module from opening.
void QuickLinkWgt::countModuleUsing(QString name)
{
    const QString cmd = VCommand(QStringLiteral("moduleStatistics"))
                            .add(QStringLiteral("uid"), VSetting().value(QStringLiteral("uid")))
                            .add(QStringLiteral("os"), QStringLiteral("pc"))
                            .add(QStringLiteral("is_phone"), 0)
                            .add(QStringLiteral("name"), name);
    // each press of a tile is a use to count: no send guard
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("app-dolmu"))->getData(cmd, false, false);
    // With no reply object there is nothing to wait for; the use goes uncounted and is not sent
    // again.
    if (!reply) {
        qDebug() << "[QuickLinkWgt::countModuleUsingFinished:ERROR]";
        return;
    }
    Fendal::VReply::onFinished(reply, this, &QuickLinkWgt::countModuleUsingFinished);
}

void QuickLinkWgt::countModuleUsingFinished(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    // Anything but exactly "yes" is logged as an error, including the empty text of a failed
    // request.
    if (text != QLatin1String("yes"))
        qDebug() << "[QuickLinkWgt::countModuleUsingFinished:ERROR]";
}

// Stores the flag for pages built later, hides the client tile when it is set, and asks for the
// showroom on every call, whatever the flag. Clearing the flag does not bring the client tile
// back.
void QuickLinkWgt::setHide(const bool &hide)
{
    m_hide = hide;
    if (m_hide)
        m_client->hide();
    checkVirtualShowroom();
}

// Decides whether the showroom tile may stay and announces the result through showroomChecked. It
// only ever hides the tile, so one removed by the edition rules stays hidden even when the answer
// is yes.
void QuickLinkWgt::checkVirtualShowroom()
{
    const QString cmd = VCommand(QStringLiteral("get_client_virtual_display"))
                            .add(QStringLiteral("id"), VSetting().value(QStringLiteral("id")));
    QNetworkReply *reply = VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(cmd);
    if (!reply) {
        m_tv->hide();
        // Emitted before this call returns, so a receiver has to be connected before setHide is
        // called or it misses this answer.
        emit showroomChecked(false);
        return;
    }
    // Asked while the window is built: the answer comes later, never blocking it.
    Fendal::VReply::onFinished(reply, this, [this](QNetworkReply *ended) {
        // A failed or timed-out request reads as 0 too.
        const bool shown = QString::fromUtf8(ended->readAll()).trimmed().toInt() != 0;
        // The trimmed text is read as a number: "1" keeps the tile, while "0", an empty answer or
        // text such as "yes" hides it.
        if (!shown)
            m_tv->hide();
        emit showroomChecked(shown);
    });
    VNetwork::limitWait(reply);
}

// Module ids are a numbering of their own and not tile types: 6 hides the client tile here, though
// TileType 6 is the showroom, and 8 hides the order tile, though TileType 8 is the company.
// Unknown ids are ignored. Nothing here shows a tile again.
void QuickLinkWgt::hideModule(int moduleId)
{
    switch (moduleId) {
    case 1: m_pro->hide(); break;
    case 2: m_album->hide(); break;
    case 4: m_case->hide(); break;
    case 6: m_client->hide(); break;
    case 8: m_order->hide(); break;
    case 12: m_company->hide(); break;
    default: break;
    }
}

void QuickLinkWgt::hideClientTile()
{
    m_client->hide();
}

void QuickLinkWgt::hideOrderTile()
{
    m_order->hide();
}
