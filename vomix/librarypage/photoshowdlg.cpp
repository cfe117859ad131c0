/*
 * Drives the library page: a header with search, two tabs and action buttons, a catalogue tree,
 * and a work area that holds either the product view or the room view. showProduct and showRoom
 * switch the tabs; the checked state of two hidden buttons records which one is current. A
 * catalogue click or a search is then passed to the view concerned. The page also opens the
 * matching window for a room, fetches and starts the library manager program, publishes library
 * updates and opens the web portal.
 */
#include "photoshowdlg.h"

#include "accountstatus.h"
#include "button.h"
#include "catelogex.h"
#include "catelogmodel.h"
#include "deployment.h"
#include "editionconfig.h"
#include "httpfile.h"
#include "labelselect.h"
#include "librarymanager.h"
#include "matchdlg.h"
#include "photoshowdlgutil.h"
#include "productview.h"
#include "publicfunc.h"
#include "replyfailure.h"
#include "roomview.h"
#include "searchbox.h"
#include "sendguard.h"
#include "sortlistwgt.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vpaths.h"
#include "vsetting.h"
#include "vxcatelogview.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <algorithm>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

using Fendal::VDataBase;
using Fendal::VSetting;

namespace {

// The orange line is the tabs' only mark: the style's focus frame stays
// off, or a clicked tab kept a blue box once the keys had gone round the
// window (the program's own ring shows where the keys are).
const char *const CurrentTabStyle = "background-color: white;border: no border;color: #ff4400;"
                                    "border-top: 3px solid white;border-bottom: 3px solid #ff4400;outline: none;";
const char *const OtherTabStyle = "background-color: white;border: no border;color: #666666;"
                                  "border-top: 3px solid white;border-bottom: 3px solid white;outline: none;";

// The picture is given as the style's image, not as an icon, and the background and border are
// cleared so that nothing but the picture is drawn.
QString pictureButtonStyle(const QString &picture)
{
    return QStringLiteral("image: url(%1); background: transparent; border: no border;").arg(picture);
}

// The object name matters beyond styling: connectSlotsByName finds the manager button's click slot
// through it.
QPushButton *makeButton(QWidget *parent, const char *name, int width, const QString &text = QString())
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, 36);
    return button;
}

} // namespace

// The order of the steps counts: setupForm makes the widgets used by the rest, and the product
// view exists before the sort box can call it. Signals are connected last, once the objects at
// both ends are there.
PhotoShowDlg::PhotoShowDlg(QWidget *parent)
    : QWidget(parent)
{
    setupForm();

    m_btnPorduct->setTextColors(QStringLiteral("#645E5E"), QStringLiteral("#FF4400"), QStringLiteral("#FF4400"));
    m_btnRoom->setTextColors(QStringLiteral("#645E5E"), QStringLiteral("#FF4400"), QStringLiteral("#FF4400"));
    m_btnPorduct->setFixedSize(85, 35);
    m_btnRoom->setFixedSize(85, 35);
    m_btnPorduct->hide();
    m_btnRoom->hide();
    m_btnSort->setStyleSheet(pictureButtonStyle(QStringLiteral(":/images/product_sort.png")));
    m_btnSort->hide();
    m_btnStyle->setStyleSheet(pictureButtonStyle(QStringLiteral(":/images/product_style_filter.png")));
    m_btnPrice->setStyleSheet(pictureButtonStyle(QStringLiteral(":/images/clientPrice.png")));
    m_btnUpdatePicture->setStyleSheet(pictureButtonStyle(QStringLiteral(":/images/updatePicture.png")));
    // Factory accounts do not get the price button; the permission check at the end of the
    // constructor leaves them out too, so it cannot bring the button back.
    const bool factory = VSetting().isFactory();
    if (factory)
        m_btnPrice->hide();
    m_catelog->setStyleSheet(QStringLiteral("background-color: rgb(251, 251, 251);"));
    m_work->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_catelogModel = m_treeView->catelogModel();
    createProductView();
    // Each row carries its sort code as item data, because the order on screen differs from the
    // codes: the second row, by purchases, has code 3. The view has to be given the code, not the
    // row number.
    const QList<QPair<QString, int>> sortRows = {
        { tr("按名称排序"), 0 }, { tr("按购买排序"), 3 }, { tr("按价格排序"), 1 }, { tr("按热度排序"), 2 },
    };
    for (const auto &row : sortRows)
        m_comboSort->addItem(row.first, row.second);
    // Connected after the rows are added: the first addItem moves the current index from -1 to 0,
    // which would otherwise start a sort while the page is still being built.
    connect(m_comboSort, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int row) {
        if (m_productView)
            m_productView->changeSortType(m_comboSort->itemData(row).toInt());
    });

    m_util = new PhotoShowDlgUtil(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // The available geometry leaves out the space taken by the taskbar. Without a primary screen
    // the size from setupForm stays.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // the catalogue column stays loaded for its clicks and its names, unseen
    m_catelog->hide();

    setupPortalButton();

    connect(m_btnStyle, &QPushButton::clicked, this, &PhotoShowDlg::doFilterBtnClick);
    connect(m_styleChip, &QPushButton::clicked, this, [this] {
        if (m_productView)
            m_productView->searchByStyle(QString());
    });
    connect(m_btnPrice, &QPushButton::clicked, this, &PhotoShowDlg::doReadPirce);
    connect(m_btnSort, &QPushButton::clicked, this, &PhotoShowDlg::doSortBtnClick);
    connect(m_catelog, &CatelogEx::sCatelogClicked, this, &PhotoShowDlg::loadProductByCid);
    connect(m_searchBox, &SearchBox::sSearchText, this, &PhotoShowDlg::searchWithText);
    connect(m_btnUpdatePicture, &QPushButton::clicked, this, &PhotoShowDlg::doUpdate);
    connect(m_searchBox, &SearchBox::searchEnterPressed, this, &PhotoShowDlg::onSearchEnterPressed);
    connect(m_treeView, &VXCatelogView::sCatelogClicked, this, &PhotoShowDlg::loadProductByCid);
    connect(m_portalButton, &QPushButton::clicked, this, &PhotoShowDlg::openHarvoWebsite);
    connect(m_util, &PhotoShowDlgUtil::sUpdateDone, this, &PhotoShowDlg::updateDown);
    // Binds the on_<object name>_<signal> slots to the child widgets of those names. The two tabs
    // and the manager button have no other connection for their clicks, so renaming one of them,
    // or running this before setupForm, would leave it dead.
    QMetaObject::connectSlotsByName(this);

    // In this edition the account's permission decides on the price button, in both directions:
    // setVisible shows it as well as hides it.
    if (EditionConfig::instance()->m_tobrin && !factory)
        m_btnPrice->setVisible(AccountStatus::instance()->pricePermission());
}

PhotoShowDlg::~PhotoShowDlg() = default;

// Builds the widget tree and layouts without connecting signals, apart from the event filter on
// the action buttons. The title band is the first item of a column without margins, so it starts
// at the page's own origin; the placing of the popups under their buttons relies on that.
void PhotoShowDlg::setupForm()
{
    setObjectName(QStringLiteral("PhotoShowDlg"));
    resize(1545, 478);
    setAutoFillBackground(false);
    setWindowTitle(tr("Vomix"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_titleWidget = new QFrame(this);
    m_titleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_titleWidget->setFixedHeight(64);
    m_titleWidget->setStyleSheet(QStringLiteral("background-color: white;"));
    auto *titleLayout = new QHBoxLayout(m_titleWidget);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout_4"));

    m_searchBox = new SearchBox(m_titleWidget);
    m_searchBox->setObjectName(QStringLiteral("search_box"));
    m_searchBox->setFixedWidth(250);
    m_searchBox->setPlaceholderText(tr("请输入搜索内容"));
    titleLayout->addWidget(m_searchBox);
    // the tabs keep their place beside the search: centred between it and
    // the group of actions, they moved whenever the group changed with the
    // tab, away from under the mouse
    titleLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));

    auto *tabLayout = new QHBoxLayout;
    tabLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_btnPorduct = new Button(m_titleWidget);
    m_btnPorduct->setObjectName(QStringLiteral("btnPorduct"));
    m_btnPorduct->setText(tr("产品图库"));
    m_btnRoom = new Button(m_titleWidget);
    m_btnRoom->setObjectName(QStringLiteral("btnRoom"));
    m_btnRoom->setText(tr("装修场景"));
    tabLayout->addWidget(m_btnPorduct);
    tabLayout->addWidget(m_btnRoom);
    QFont tabFont(QStringLiteral("微软雅黑"));
    m_tabProduct = new QPushButton(tr("产品图库"), m_titleWidget);
    m_tabProduct->setObjectName(QStringLiteral("btn_product"));
    m_tabRoom = new QPushButton(tr("装修场景"), m_titleWidget);
    m_tabRoom->setObjectName(QStringLiteral("btn_room"));
    for (QPushButton *tab : { m_tabProduct, m_tabRoom }) {
        tab->setFixedSize(80, 36);
        tab->setFont(tabFont);
    }
    tabLayout->addWidget(m_tabProduct);
    tabLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    tabLayout->addWidget(m_tabRoom);
    tabLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleLayout->addLayout(tabLayout);

    m_frame = new QFrame(m_titleWidget);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->setFrameShadow(QFrame::Raised);
    m_frame->setMaximumWidth(760);
    auto *actions = new QHBoxLayout(m_frame);
    actions->setObjectName(QStringLiteral("horizontalLayout_2"));
    actions->setSpacing(10);
    // the title band leaves the group less height than the style's margins
    // and the buttons took: their bottoms lay under the group's frame line
    actions->setContentsMargins(10, 0, 10, 0);
    m_btnPrice = makeButton(m_frame, "btn_price", 114);
    m_btnUpdatePicture = makeButton(m_frame, "btn_updatePicture", 114);
    m_btnStyle = makeButton(m_frame, "btn_style", 114);
    m_btnStyle->setToolTip(tr("风格筛选"));
    m_styleChip = new QPushButton(m_frame);
    m_styleChip->setObjectName(QStringLiteral("btn_style_clear"));
    m_styleChip->setFixedHeight(36);
    m_styleChip->setFont(tabFont);
    m_styleChip->setCursor(Qt::PointingHandCursor);
    m_styleChip->setToolTip(tr("显示全部风格"));
    m_styleChip->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #ff4400; border-radius: 4px; color: #ff4400;"
            " background: white; padding: 0 8px; }"));
    m_styleChip->hide();
    m_comboSort = new QComboBox(m_frame);
    m_comboSort->setObjectName(QStringLiteral("comboBox_sort"));
    m_comboSort->setFixedSize(120, 36);
    m_comboSort->setFont(tabFont);
    m_comboSort->setStyleSheet(QStringLiteral(
            "QComboBox { border: 1px solid #dedede; border-radius: 4px; color: #6e6e6e; padding-left: 6px; }"
            "QComboBox::drop-down { width: 15px; border: none; }"
            "QComboBox::down-arrow { image: url(:/images/arrowBottom.png); }"));
    m_btnSort = makeButton(m_frame, "btn_sort", 114);
    m_btnManager = makeButton(m_frame, "btn_manager", 85, tr("管理图库"));
    m_btnManager->setStyleSheet(QStringLiteral(
            "background-color: #ff4400;\nborder-radius: 3px;\nborder: no border;\ncolor: white;"));
    // The list gives the order from left to right. The filters are installed after it, when all
    // the buttons exist, since findChildren sees just the children present at that moment; a
    // button added later needs its own installEventFilter call to count in fitActionFrame.
    for (QWidget *widget : std::initializer_list<QWidget *>{ m_btnPrice, m_btnUpdatePicture, m_btnStyle, m_styleChip,
                                                             m_comboSort, m_btnSort, m_btnManager })
        actions->addWidget(widget);
    // offline on the rooms tab none is left, and the raised frame would
    // stand empty in the header
    for (QWidget *widget : m_frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        widget->installEventFilter(this);
    titleLayout->addWidget(m_frame);
    verticalLayout->addWidget(m_titleWidget);

    auto *body = new QHBoxLayout;
    body->setObjectName(QStringLiteral("horizontalLayout_3"));
    body->setSpacing(0);
    // Only the left margin is set to zero, so the catalogue tree touches the window's edge; the
    // other three are read back and kept as they were.
    body->setContentsMargins(0, body->contentsMargins().top(), body->contentsMargins().right(),
                             body->contentsMargins().bottom());
    m_treeView = new VXCatelogView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    m_treeView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_catelog = new CatelogEx(this);
    m_catelog->setObjectName(QStringLiteral("widget_catelog"));
    m_catelog->setFixedWidth(240);
    m_work = new QWidget(this);
    m_work->setObjectName(QStringLiteral("widget_work"));
    auto *grid = new QGridLayout(m_work);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_viewLay = new QVBoxLayout;
    m_viewLay->setObjectName(QStringLiteral("view_lay"));
    m_viewLay->setSpacing(0);
    grid->addLayout(m_viewLay, 0, 0);
    // The catalogue column ends in a band of its own for the portal button:
    // floating over the list, it hid the name of whichever card lay beneath.
    auto *treeColumn = new QVBoxLayout;
    treeColumn->setObjectName(QStringLiteral("treeColumn"));
    treeColumn->setSpacing(0);
    treeColumn->setContentsMargins(0, 0, 0, 0);
    m_portalBand = new QWidget(this);
    m_portalBand->setObjectName(QStringLiteral("portalBand"));
    // With its width ignored the band has no say in the column's width, which follows the tree
    // view above it.
    m_portalBand->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_portalBand->setFixedHeight(80);
    m_portalBand->setAutoFillBackground(true);
    QPalette bandPalette = m_portalBand->palette();
    bandPalette.setColor(QPalette::Window, Qt::white);
    m_portalBand->setPalette(bandPalette);
    treeColumn->addWidget(m_treeView, 1);
    treeColumn->addWidget(m_portalBand);
    body->addLayout(treeColumn);
    body->addWidget(m_catelog);
    body->addWidget(m_work);
    verticalLayout->addLayout(body);
}

// The current m_offline is handed over at creation, so a view made after setOffline still learns
// the state. The page signal passes the view along as its first argument, so a receiver knows
// which view the rows belong to.
void PhotoShowDlg::createProductView()
{
    m_productView = new ProductView(this);
    m_productView->setParent(this);
    m_productView->hide();
    m_productView->setOffline(m_offline);
    m_productView->setSpacing(20);
    ProductView *view = m_productView;
    connect(view, &ProductView::styleChanged, this, &PhotoShowDlg::showStyle);
    connect(view, &ProductView::productPageWanted, this,
            [this, view](const QModelIndex &index, const QList<QModelIndex> &rows, int position) {
                emit productPageWanted(view, index, rows, position);
            });
}

// Brings the chip and the filter popup in line with the style the view now uses. For a style named
// X the chip reads X followed by a multiplication sign as its closing mark. It shows only beside a
// visible style button, so a style change while the rooms tab is open does not put it there;
// showProduct decides again when the products return.
void PhotoShowDlg::showStyle(const QString &style)
{
    m_styleChip->setText(style + QStringLiteral("  \u00D7"));
    m_styleChip->setVisible(!style.isEmpty() && m_btnStyle->isVisible());
    if (m_styleFilter)
        m_styleFilter->setCurrentStyle(style);
}

// Moves the sort box to a code the view has been given by other means. The signals are blocked
// because currentIndexChanged would call changeSortType and sort a second time. A code without a
// row leaves the box as it is.
void PhotoShowDlg::showSortType(int type)
{
    const int row = m_comboSort->findData(type);
    if (row < 0 || row == m_comboSort->currentIndex())
        return;
    const QSignalBlocker quiet(m_comboSort);
    m_comboSort->setCurrentIndex(row);
}

// Needs m_portalBand from setupForm. Three editions go without the button in any case, a fourth
// one only when the account is not a factory.
void PhotoShowDlg::setupPortalButton()
{
    m_portalButton = new QPushButton(m_portalBand);
    m_portalButton->setObjectName(QStringLiteral("btn_harvo"));
    m_portalButton->setFixedSize(60, 60);
    auto *bandLayout = new QHBoxLayout(m_portalBand);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->addWidget(m_portalButton, 0, Qt::AlignCenter);
    m_portalButton->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/images/harvo.png)}"));
    m_portalButton->setToolTip(tr("打开Harvo"));
    m_portalButton->setToolTipDuration(2000);
    m_portalButton->setMouseTracking(true);
    m_portalButton->setCursor(Qt::PointingHandCursor);
    const EditionConfig *edition = EditionConfig::instance();
    if (edition->m_velquor || edition->m_nostrel || edition->m_tovra
        || (edition->m_zimbrane && !VSetting().isFactory())) {
        // without the button the catalogues take the whole column
        m_portalButton->hide();
        m_portalBand->hide();
    }
}

// The state is kept in m_offline as well as passed on, for a product view created later.
void PhotoShowDlg::setOffline(bool offline)
{
    m_offline = offline;
    if (m_productView)
        m_productView->setOffline(offline);
    const EditionConfig *edition = EditionConfig::instance();
    if (offline) {
        if (!edition->m_yewquin)
            m_btnManager->hide();
        m_btnUpdatePicture->hide();
    }
    // Tested last on purpose: in this edition an account with the edit permission gets the manager
    // button even when the lines above have just hidden it for offline use.
    if (edition->m_tobrin && AccountStatus::instance()->productEditPermission())
        m_btnManager->show();
}

// ShowToParent and HideToParent come when a button is itself shown or hidden, even while the frame
// around it is hidden; plain Show and Hide events would be missing then, and the frame could not
// come back. The event is only watched and goes on to its button.
bool PhotoShowDlg::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        && watched->parent() == m_frame)
        fitActionFrame();
    return QWidget::eventFilter(watched, event);
}

// Asks isHidden, not isVisible: inside a hidden frame isVisible is false for each button, so the
// frame, once hidden, would stay hidden for good.
void PhotoShowDlg::fitActionFrame()
{
    const QList<QWidget *> actions = m_frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    m_frame->setVisible(std::any_of(actions.begin(), actions.end(), [](QWidget *action) {
        return !action->isHidden();
    }));
}

// The button asked here is not on screen, but showProduct and showRoom still keep its checked
// state, and that state is the record of the current tab.
bool PhotoShowDlg::productsTabShown() const
{
    return m_btnPorduct->isChecked();
}

// The checked states are set first, because loadProductByCid reads them to choose between the two
// views, and a click on the first catalogue further down may arrive there. The view joins the
// layout once; on later visits indexOf finds it in place.
void PhotoShowDlg::showProduct()
{
    m_btnRoom->setChecked(false);
    m_btnPorduct->setChecked(true);
    m_tabProduct->setStyleSheet(QLatin1String(CurrentTabStyle));
    m_tabRoom->setStyleSheet(QLatin1String(OtherTabStyle));
    if (!m_productView)
        createProductView();

    m_catelog->mode = 0;
    m_productView->setCataloguePanel(m_catelog);
    if (m_viewLay->indexOf(m_productView) < 0)
        m_viewLay->addWidget(m_productView);
    m_catelog->loadProductCatelog();
    m_productView->show();

    // the first library's catalogues are listed from the start
    m_catelogModel->loadProductCatelog();
    // With no catalogues the index is invalid, and the page opens without a selected one.
    const QModelIndex first = m_catelogModel->index(0, 0);
    if (first.isValid()) {
        m_treeView->expand(first);
        m_treeView->catelogClicked(first);
    }

    if (m_roomView)
        m_roomView->close();
    m_comboSort->show();
    m_btnStyle->show();
    // The chip follows the view's style, which survives a visit to the rooms tab, so a filter
    // still in force is visible again on return.
    m_styleChip->setVisible(!m_productView->style().isEmpty());
}

// Runs on a signal of m_roomView, so that view exists here. The matching window is made for the
// first room and reused for later ones, which is why reset comes before the new row, room and
// texts are set.
void PhotoShowDlg::openRoom(const QString &id, const QString &thumbUrl, const QString &fileUrl)
{
    if (!m_matchDlg) {
        // Starting at the parent, the loop climbs at most two levels more, so the owner is the
        // page's third ancestor. If the chain ends earlier, the owner is null.
        QWidget *owner = parentWidget();
        for (int i = 0; i < 2 && owner; ++i)
            owner = owner->parentWidget();
        m_matchDlg = new MatchDlg(1, owner);
        m_matchDlg->setOffline(m_roomView->isOffline());
        connect(m_matchDlg, &MatchDlg::sClose, this, &QWidget::show);
        // the window is made once: so is the way the cropped room gets into it
        connect(m_matchDlg, &MatchDlg::sOver, m_roomView, &RoomView::putToScene);
        // The signal hands over a constant reference while openWithProduct takes a pointer to a
        // changeable object, hence the local copy. It lives until the lambda returns, so the
        // pointer is good for the length of the call. With m_matchDlg as the context object the
        // connection ends with that window.
        connect(m_roomView, &RoomView::sPutToScene, m_matchDlg, [this](const ProductInfo &product) {
            ProductInfo info = product;
            m_matchDlg->openWithProduct(&info, QVariantList(), QString());
        });
    }
    m_matchDlg->reset();
    m_matchDlg->selectRoomRow(m_roomView->pressRow());
    m_matchDlg->setRoom(id, thumbUrl, fileUrl);
    m_matchDlg->parseRooms(m_roomView->roomListText());
    m_matchDlg->setProductTexts(QString(), m_roomView->productsText());
    m_matchDlg->setColorPanelHidden(true);
    m_matchDlg->show();
    // opened again after a visit elsewhere it would stay behind the main window
    m_matchDlg->raise();
    m_matchDlg->activateWindow();
    m_matchDlg->setFocus(Qt::OtherFocusReason);
}

// The counterpart of showProduct, with the same order: checked states first, then the view, then
// the catalogues and a click on the first. The room view is made on the first visit. Sorting and
// style belong to products alone, so their controls are hidden at the end, and the event filter
// hides the frame if no action remains.
void PhotoShowDlg::showRoom()
{
    m_btnRoom->setChecked(true);
    m_btnPorduct->setChecked(false);
    m_tabRoom->setStyleSheet(QLatin1String(CurrentTabStyle));
    m_tabProduct->setStyleSheet(QLatin1String(OtherTabStyle));
    if (!m_roomView) {
        m_roomView = new RoomView(this);
        m_roomView->setParent(this);
        m_roomView->setSpacing(20);
        connect(m_roomView, &RoomView::sOpenRoom, this, &PhotoShowDlg::openRoom);
    }

    m_catelog->mode = 1;
    if (m_viewLay->indexOf(m_roomView) < 0)
        m_viewLay->addWidget(m_roomView);
    m_catelog->loadRoomCatelog();
    // The argument is the text of productsJson, not a catalogue id, whatever the setter's name
    // suggests.
    if (m_productView)
        m_roomView->setCid(m_productView->productsJson());
    m_roomView->show();
    m_catelogModel->loadRoomCatelog();
    const QModelIndex first = m_catelogModel->index(0, 0);
    if (first.isValid()) {
        m_treeView->expand(first);
        m_treeView->catelogClicked(first);
    }

    if (m_productView)
        m_productView->close();
    m_comboSort->hide();
    m_btnStyle->hide();
    m_styleChip->hide();
}

void PhotoShowDlg::on_btn_product_clicked()
{
    showProduct();
}

void PhotoShowDlg::on_btn_room_clicked()
{
    showRoom();
}

void PhotoShowDlg::on_btn_manager_clicked()
{
    doManager();
}

// Unlike a click on the products tab, which keeps the chosen style, this entry drops it. That
// happens before showProduct, which reads the style to decide on the chip. createStyleFilter then
// prepares the popup and leaves it hidden.
void PhotoShowDlg::openProducts()
{
    // a new visit of the page starts from every style
    if (m_productView && !m_productView->style().isEmpty())
        m_productView->searchByStyle(QString());
    showProduct();
    createStyleFilter();
}

// Serves clicks from both the catalogue column and the tree. The search box is emptied because the
// new list is loaded without a search text. A sort type that is empty or not a number turns into
// 0, by name. The sort type is set before loadData, so that the load can already use it; for rooms
// it is ignored.
void PhotoShowDlg::loadProductByCid(QString cid, QString sortType)
{
    m_searchBox->clear();
    if (m_btnPorduct->isChecked()) {
        if (!m_productView)
            return;
        m_productView->setSortType(sortType.toInt());
        showSortType(sortType.toInt());
        m_productView->loadData(cid, QString());
        m_productView->addList(m_catelog->catelogNames());
    } else if (m_roomView) {
        m_roomView->loadData(cid, QString());
    }
}

// Goes by the view that is visible, not by the checked tab, and gives it the text alone. The Enter
// key takes the other way, through onSearchEnterPressed, which loads again with the ids of all
// catalogues.
void PhotoShowDlg::searchWithText(QString text)
{
    if (m_productView && m_productView->isVisible())
        m_productView->searchText(text);
    else if (m_roomView && m_roomView->isVisible())
        m_roomView->startSearch(text);
}

// Gives the ids of a whole table as one text, such as "3,7,12" for three rows. An empty table and
// a failed query both give an empty text, so callers cannot tell them apart.
QString PhotoShowDlg::catalogueIds(const QString &table)
{
    QStringList ids;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // the table is one of two names of ours, never outside text
    if (query.exec(QStringLiteral("SELECT id FROM %1").arg(table))) {
        while (query.next())
            ids.append(query.value(0).toString());
    }
    return ids.join(QLatin1Char(','));
}

// Searches the whole library, not just the clicked catalogue: the ids of all catalogues of the
// current tab's kind take the place where loadProductByCid passes a single one.
void PhotoShowDlg::onSearchEnterPressed(QString text)
{
    if (m_btnPorduct->isChecked()) {
        if (!m_productView)
            return;
        m_productView->loadData(catalogueIds(QStringLiteral("product_catelog")), text);
        m_productView->addList(m_catelog->catelogNames());
    } else if (m_roomView) {
        // rooms hang under room catalogues, not product ones
        m_roomView->loadData(catalogueIds(QStringLiteral("room_catelog")), text);
    }
}

// The popup is made and its labels are read once; later calls only hide it. A style already set in
// the view is copied over at creation, since showStyle had no popup to tell at that time.
void PhotoShowDlg::createStyleFilter()
{
    if (!m_styleFilter) {
        m_styleFilter = new LabelSelect(this);
        connect(m_styleFilter, &LabelSelect::sByStyle, this, [this](QString style) {
            if (m_productView)
                m_productView->searchByStyle(style);
        });
        m_styleFilter->setLabels(PublicFunc::labelsOfType(QStringLiteral("0")));
        if (m_productView)
            m_styleFilter->setCurrentStyle(m_productView->style());
    }
    m_styleFilter->hide();
}

// Centres the popup under the button with a gap of 10 pixels. A button 114 wide and 36 high at
// (200, 14) with a popup 140 wide gives x = 200 + 57 - 70 = 187 and y = 14 + 36 + 10 = 60. The
// position has to be in the coordinates of the popup's parent, and the popup must have its final
// width by then.
void PhotoShowDlg::placeUnder(QWidget *popup, const QWidget *button, const QPoint &buttonPos)
{
    const int x = int(buttonPos.x() + button->width() / 2.0 - popup->width() / 2.0);
    const int y = buttonPos.y() + button->height() + 10;
    popup->move(x, y);
}

void PhotoShowDlg::doFilterBtnClick()
{
    if (!m_styleFilter)
        return;
    // The button's position is relative to the action frame; mapToParent turns it into title band
    // coordinates, which equal the page's because the band sits at its origin.
    placeUnder(m_styleFilter, m_btnStyle, m_frame->mapToParent(m_btnStyle->pos()));
    m_styleFilter->raise();
    // A second click on the button closes the popup again.
    m_styleFilter->setVisible(!m_styleFilter->isVisible());
}

void PhotoShowDlg::setProLabelListDlgVisible(bool visible)
{
    if (!m_styleFilter)
        return;
    placeUnder(m_styleFilter, m_btnStyle, m_btnStyle->pos());
    m_styleFilter->setVisible(visible);
}

void PhotoShowDlg::doSortBtnClick()
{
    if (!m_sortPopup) {
        m_sortPopup = new SortListWgt(this);
        // Adding a flag to the existing ones keeps the popup a child widget of the page, so move
        // in placeUnder works in page coordinates.
        m_sortPopup->setWindowFlags(m_sortPopup->windowFlags() | Qt::FramelessWindowHint);
        m_sortPopup->setFixedSize(140, 120);
        // the list sorts by these codes: 0 name, 1 price, 3 purchases
        connect(m_sortPopup, &SortListWgt::sLoadByName, this, [this] { m_productView->changeSortType(0); });
        connect(m_sortPopup, &SortListWgt::sLoadByPrice, this, [this] { m_productView->changeSortType(1); });
        connect(m_sortPopup, &SortListWgt::sLoadByBuy, this, [this] { m_productView->changeSortType(3); });
    }
    placeUnder(m_sortPopup, m_btnSort, m_frame->mapToParent(m_btnSort->pos()));
    m_sortPopup->raise();
    m_sortPopup->setVisible(!m_sortPopup->isVisible());
}

void PhotoShowDlg::doReadPirce()
{
    if (m_productView)
        m_productView->editSelectedPrices();
}

// Arrives only for presses that no child widget has taken. One outside an open popup closes it.
// Accepting the event keeps it from travelling on to the parent.
void PhotoShowDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (m_styleFilter && m_styleFilter->isVisible() && !m_styleFilter->geometry().contains(pos)
        && !m_btnStyle->geometry().contains(pos))
        m_styleFilter->hide();
    if (m_sortPopup && m_sortPopup->isVisible() && !m_sortPopup->geometry().contains(pos)
        && !m_btnSort->geometry().contains(pos))
        m_sortPopup->hide();
    event->accept();
}

// Deletes older manager programs from the folder. If vomix2.1.exe is wanted, vomix2.0.exe and
// vomix2.0_D.exe go, while vomix_tool.exe stays because the pattern allows only digits and dots
// after the name. A reported size of 0 or less means there is nothing to compare with, and the
// wanted copy is left in place.
void PhotoShowDlg::removeStaleManagers(const QString &folder, const QString &programName, qint64 reportedSize)
{
    QDir dir(folder);
    const QRegularExpression pattern(QStringLiteral("^vomix([0-9.]+)(_D)?\\.exe$"));
    const QStringList files = dir.entryList({ QStringLiteral("*.exe") }, QDir::Files);
    for (const QString &file : files) {
        if (file != programName && pattern.match(file).hasMatch())
            dir.remove(file);
    }
    // a copy of another size is half written or out of date: it is fetched again
    const QFileInfo program(dir.filePath(programName));
    if (program.exists() && reportedSize > 0 && program.size() != reportedSize)
        dir.remove(programName);
}

// Works in a fixed order: get the program's name, clear out stale copies, download if the file is
// missing, compare sizes, start. Because removeStaleManagers also deletes a wanted copy of the
// wrong size, the plain test for existence is enough to decide on a download: with 5000 bytes
// reported, a file of 4200 is gone by then and is fetched again.
void PhotoShowDlg::doManager()
{
    LibraryManager *manager = PublicFunc::getInstance()->libraryManager();
    const QString name = manager->libraryManagerVersion();
    qDebug() << "version:" << name;
    if (name.isEmpty()) {
        // the server has not named the program yet
        managerFailed(tr("图库管理程序暂不可用，请稍后再试"));
        return;
    }

    const QString folder = Fendal::VPaths::dataDir();
    const qint64 reported = PublicFunc::getInstance()->getLibraryManagerFileSize();
    removeStaleManagers(folder, name, reported);

    const QString path = folder + QLatin1Char('/') + name;
    qDebug() << "domanager path:" << path;
    qDebug() << "info.size()" << QFileInfo(path).size();
    qDebug() << "PublicFunc::getInstance()->getLibraryManagerFileSize()" << reported;
    if (reported > 0 && !QFileInfo::exists(path)) {
        // The page outlives the notice, so the notice is deleted explicitly instead of piling up
        // as a child with each download.
        auto *wait = new WaitDlg(this);
        wait->setText(tr("获取更新中, 请稍后..."));
        wait->move((width() - wait->width()) / 2, (height() - wait->height()) / 2);
        wait->show();
        HttpFile file(false);
        // The size is read right after this call, so the call has to return only when the transfer
        // is over. Its outcome is judged by the file's size alone.
        file.downloadToFile(LibraryManager::programUrl(name), path, QString());
        wait->hide();
        wait->deleteLater();
    }

    // only a whole copy is run: a cut or unfinished download is no program
    const qint64 size = QFileInfo(path).size();
    // Without a reported size nothing is started, not even a copy that is already there, since it
    // cannot be compared.
    if (reported <= 0 || size != reported) {
        qDebug() << "library manager not started, size" << size << "of" << reported;
        managerFailed(tr("图库管理程序下载失败，请检查网络后重试"));
        return;
    }
    const AccountStatus *account = AccountStatus::instance();
    // the program signs in with the password on its command line, as it
    // expects; it is never written to a debug line
    if (!PublicFunc::getInstance()->startLibraryManager(path, { account->userName(), account->userPassword(), QString() }))
        managerFailed(tr("图库管理程序启动失败"));
}

// The request body is JSON with the factory id and a notice text, wrapped as form data. The answer
// comes later through sUpdateDone.
void PhotoShowDlg::doUpdate()
{
    VSetting setting;
    const QString text = setting.getFacotryName() + tr("的图册有更新");
    bool ok = true;
    const QByteArray json = ::serialize(
            QVariantMap{ { QStringLiteral("fid"), setting.getFactoryId() }, { QStringLiteral("text"), text } }, ok);
    QByteArray body = Fendal::VCommand::formData(json);

    // one publication at a time: the button is off until the answer
    if (SendGuard::isSending(m_btnUpdatePicture))
        return;
    WarnDlg question(window());
    question.setText(tr("图库发布后将更新经销商的图库且不能撤销，是否确认发布？"));
    // Any result other than 1, such as closing the window, counts as a refusal.
    if (question.exec() != 1)
        return;
    // The question runs its own event loop, so the state checked before it may have changed; begin
    // is asked again and can still refuse.
    if (!SendGuard::begin(m_btnUpdatePicture))
        return;
    QNetworkReply *reply = m_util->sendRelease(body);
    SendGuard::endWith(m_btnUpdatePicture, reply);
    if (!reply)
        updateDown(QString()); // nothing was sent: no session
}

// Both outcomes of doUpdate end here: the server's answer through sUpdateDone, and an empty text
// when no request went out. Only the exact answer "yes" is a success.
void PhotoShowDlg::updateDown(QString ret)
{
    // the outcome is told, not asked: OK only, in the program's notice; a
    // refusal says why
    const bool done = ret == QLatin1String("yes");
    WarnDlg message(this);
    message.setTitle(tr("提示"));
    message.hideCancelButton();
    message.setText(done ? tr("图库更新成功!") : tr("图库更新失败：%1").arg(ReplyFailure::reason(ret)));
    // news, not a warning, when it went well
    if (done)
        message.hideIcon();
    message.exec();
}

// Shared by the failures of doManager; it returns once the notice is closed.
void PhotoShowDlg::managerFailed(const QString &why)
{
    WarnDlg message(this);
    message.setTitle(tr("提示"));
    message.hideCancelButton();
    message.setText(why);
    message.exec();
}

// Gives 32 lower-case hex digits, computed over the UTF-8 bytes. An empty password gives an empty
// text instead of the digest of nothing, so the two cases remain distinguishable.
QString PhotoShowDlg::passwordDigest(const QString &password)
{
    if (password.isEmpty())
        return QString();
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The path has two segments after the login name, the telephone and the digest. The telephone
// comes from the settings as free text and is therefore encoded as a path segment; the digest is
// plain hex and needs no encoding. With an empty password the address ends in a slash.
QString PhotoShowDlg::portalUrl()
{
    const QString telephone = VSetting().value(QStringLiteral("telephone")).toString();
    const QString digest = passwordDigest(AccountStatus::instance()->userPassword());
    return QStringLiteral("http://") + Deployment::portalHost() + QStringLiteral("/vomixPcLogin/")
            + Fendal::VCommand::encodePathSegment(telephone) + QLatin1Char('/') + digest;
}

void PhotoShowDlg::openHarvoWebsite()
{
    QDesktopServices::openUrl(QUrl(portalUrl(), QUrl::TolerantMode));
}
