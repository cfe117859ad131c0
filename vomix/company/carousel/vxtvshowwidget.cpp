/*
 * Runs the carousel page: it joins the two viewers, the picker strip, the controller and the
 * management window. A visit begins with refresh(), which chooses a brand and loads it; the rows
 * return through LoadDataFinished, become one list shared by those four widgets, and the page
 * opens on the pictures. Brand changes, finished deletes and finished uploads lead back into the
 * same load. m_brand is the state behind this: loads and uploads read it, so it has to be set
 * before reload() is called.
 */
#include "vxtvshowwidget.h"

#include "accountstatus.h"
#include "addalbumwidget.h"
#include "backonescape.h"
#include "filechooser.h"
#include "filefilter.h"
#include "tvadddlg.h"
#include "vsetting.h"
#include "vxtvadditem.h"
#include "vxtvimageviewer.h"
#include "vxtvmanagewidget.h"
#include "vxtvselectwidget.h"
#include "vxtvshowcontroller.h"
#include "vxtvvideoviewer.h"

#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
bool offline()
{
    // Read from the settings at each call, so a load follows the mode as it is at that moment.
    return Fendal::VSetting().isOffLine();
}
} // namespace

VXTVShowWidget::VXTVShowWidget(QWidget *parent)
    : QWidget(parent)
    , m_imageViewer(new VXTVImageViewer(this))
    , m_videoViewer(new VXTVVideoViewer(this))
    , m_controller(new VXTVShowController(this))
    , m_manage(new VXTVManageWidget(this))
{
    setObjectName(QStringLiteral("VXTVShowWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1037, 663);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("widget"));
    frame->setStyleSheet(QStringLiteral("#widget {\nborder-image: url(:/images/tv_bg.jpg);\n}"));
    outer->addWidget(frame);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_viewLayout = new QVBoxLayout;
    m_viewLayout->setObjectName(QStringLiteral("view_layout"));
    m_viewLayout->setContentsMargins(50, 50, 50, 50);
    frameLayout->addLayout(m_viewLayout);

    m_bottom = new QWidget(frame);
    m_bottom->setObjectName(QStringLiteral("widget_bottom"));
    m_bottom->setFixedHeight(190);
    frameLayout->addWidget(m_bottom);
    auto *bottomLayout = new QVBoxLayout(m_bottom);
    bottomLayout->setObjectName(QStringLiteral("verticalLayout"));
    bottomLayout->setSpacing(0);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(m_bottom);
    bar->setObjectName(QStringLiteral("widget_2"));
    bar->setFixedHeight(40);
    bar->setStyleSheet(QStringLiteral("#widget_2 {\nbackground-color:rgba(255,255,255,50);\n}"));
    bottomLayout->addWidget(bar);
    m_select = new VXTVSelectWidget(m_bottom);
    m_select->setObjectName(QStringLiteral("select_widget"));
    m_select->setFixedHeight(150);
    m_select->setStyleSheet(QStringLiteral("#select_widget {\nbackground-color:rgba(255,255,255,50);\n}"));
    bottomLayout->addWidget(m_select);

    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setObjectName(QStringLiteral("horizontalLayout"));
    barLayout->setSpacing(10);
    m_brandBox = new QComboBox(bar);
    m_brandBox->setObjectName(QStringLiteral("brand_combo_box"));
    m_brandBox->setMinimumHeight(30);
    barLayout->addWidget(m_brandBox);
    m_typeBox = new QComboBox(bar);
    m_typeBox->setObjectName(QStringLiteral("type_combo_box"));
    m_typeBox->setMinimumHeight(30);
    barLayout->addWidget(m_typeBox);
    m_editButton = new QPushButton(tr("轮播管理"), bar);
    m_editButton->setObjectName(QStringLiteral("button_edit_data"));
    m_editButton->setMinimumHeight(30);
    barLayout->addWidget(m_editButton);
    barLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    // A page inside a window covers that window and follows its size: the
    // screen's area would leave its foot below a smaller or lower window.
    if (parent) {
        setGeometry(parent->rect());
        // Resizes of the parent reach eventFilter, which fits the page to it again.
        parent->installEventFilter(this);
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
    }
    // a window of its own that belongs to this page: when it goes, the
    // keys come back to the page's window
    m_manage->setWindowFlags(Qt::Window);
    m_manage->hide();

    InitBackButton();
    InitBrands();
    InitType();
    m_viewLayout->addWidget(m_imageViewer->Widget());
    m_viewLayout->addWidget(m_videoViewer->Widget());
    // The page starts with the pictures; ActiveViewer swaps the two widgets from then on.
    m_videoViewer->Widget()->hide();
    // offline nothing can be added or deleted
    if (offline())
        m_editButton->hide();

    // activated is sent only for a choice by the user, so SetViewType can move the box from code
    // without coming back here.
    connect(m_typeBox, qOverload<int>(&QComboBox::activated), this, &VXTVShowWidget::ViewTypeChanged);
    connect(m_select, &VXTVSelectWidget::_TVImageClicked, this, &VXTVShowWidget::ViewImage);
    connect(m_select, &VXTVSelectWidget::_TVVideoClicked, this, &VXTVShowWidget::ViewVideo);
    connect(m_controller, &VXTVShowController::_LoadDataFinished, this, &VXTVShowWidget::LoadDataFinished);
    connect(m_manage, &VXTVManageWidget::_BrandChanged, this, &VXTVShowWidget::LoadData);
    // textActivated is likewise the user's choice only. The controller's _BrandChanged sets this
    // box in turn, and with a signal sent on any change that would start another load.
    connect(m_brandBox, &QComboBox::textActivated, this, &VXTVShowWidget::LoadData);
    connect(m_editButton, &QPushButton::clicked, m_manage, &QWidget::show);
    connect(m_controller, &VXTVShowController::_BrandChanged, m_brandBox, &QComboBox::setCurrentText);
    connect(m_controller, &VXTVShowController::_BrandChanged, m_manage, &VXTVManageWidget::SetBrand);
    // The signal carries only the ids; the lambda adds the delete button, which the controller
    // holds off until the answer.
    connect(m_manage, &VXTVManageWidget::_DeleteTVItem, m_controller,
            [this](const QStringList &ids) { m_controller->DeleteTVItem(ids, m_manage->deleteButton()); });
    // The deleted entries leave the screen through a fresh load; nothing is taken out of the list
    // here.
    connect(m_controller, &VXTVShowController::_DeleteDataFinished, this, &VXTVShowWidget::reload);
    connect(m_controller, &VXTVShowController::_DeleteDataFailed, m_manage, &VXTVManageWidget::DeleteFailed);
    connect(m_manage, &VXTVManageWidget::_AddTVItem, this, &VXTVShowWidget::AddTVItem);
    // The casts give the braced list one element type, which two different pointer types would
    // not.
    for (VXTVViewer *viewer : { static_cast<VXTVViewer *>(m_imageViewer), static_cast<VXTVViewer *>(m_videoViewer) }) {
        connect(viewer, &VXTVViewer::_MaximizeViewerSize, this, &VXTVShowWidget::ShowCenterMaxSize);
        connect(viewer, &VXTVViewer::_MinimizeViewerSize, this, &VXTVShowWidget::ShowCenterNormalSize);
        // As a viewer moves on, the strip's highlight moves with it.
        connect(viewer, &VXTVViewer::_ItemShown, m_select, &VXTVSelectWidget::ShowShownItem);
    }
    connect(m_backButton, &QPushButton::clicked, this, &VXTVShowWidget::leave);
    // a brand renamed, added, deleted or made the default in 品牌管理 is
    // offered as it is now, and the chosen one follows its rename: uploads
    // then go under the name the service knows
    AccountStatus *account = AccountStatus::instance();
    connect(account, &AccountStatus::brandRenamed, this, [this](const QString &from, const QString &to) {
        // With m_brand already on the new name, the check for a deleted brand below finds it in
        // the list and keeps it.
        if (m_brand == from)
            m_brand = to;
    });
    connect(account, &AccountStatus::brandsChanged, this, [this] {
        // a brand deleted while chosen gives way to the one a visit starts
        // with, and its pictures replace the deleted brand's
        AccountStatus *status = AccountStatus::instance();
        const QStringList brands = status->brands();
        // An empty m_brand means that none was chosen yet, which is not a deleted one.
        const bool gone = !m_brand.isEmpty() && !brands.contains(m_brand);
        if (gone) {
            const QString preferred = status->userType() == 0 ? status->defaultBrand() : QString();
            // With brands A and B left and B the default, a user of type 0 gets B and other types
            // get A. value(0) gives an empty name when no brand is left, where first() would not
            // be allowed.
            m_brand = brands.contains(preferred) ? preferred : brands.value(0);
        }
        // Refilling the boxes loses their selection, so the brand is set in both again right
        // after.
        InitBrands();
        m_manage->InitBrands();
        m_brandBox->setCurrentText(m_brand);
        m_manage->SetBrand(m_brand);
        // A hidden page needs no load now: refresh() chooses and loads on the next visit.
        if (!gone || !isVisible())
            return;
        // Without a brand there is nothing to ask for; empty rows clear the viewers, the strip and
        // the management grid.
        if (m_brand.isEmpty())
            LoadDataFinished(QVariantList());
        else
            reload();
    });
    BackOnEscape::install(this, [this] { leave(); });
}

VXTVShowWidget::~VXTVShowWidget()
{
    // Deleted while this class's members still exist. Left to QWidget's destructor, the child
    // would go only after them. Deleting it takes it off the parent's list of children, so it is
    // not deleted twice.
    delete m_manage;
}

bool VXTVShowWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only watched, and the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void VXTVShowWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // 轮播管理 is a window of its own: a page left, by its back button or by
    // the main window showing another, leaves nothing of it on screen
    if (!event->spontaneous() && m_manage->isVisible())
        m_manage->close();
}

// Starts a visit: refills the brand boxes, goes back to the user's starting brand and loads it. A
// brand picked on an earlier visit is not kept, except where the function returns early.
void VXTVShowWidget::refresh()
{
    AccountStatus *account = AccountStatus::instance();
    const QStringList brands = account->brands();
    if (brands.isEmpty())
        qDebug() << "加载品牌出错";
    // the brands as they are now: one renamed or added in 品牌管理 since the
    // last visit is offered, and uploaded to, under its new name
    InitBrands();
    m_manage->InitBrands();
    // a dealer without brands has none to load: its page stays as it was
    if (account->userType() == 0)
        m_brand = account->defaultBrand();
    else if (!brands.isEmpty())
        m_brand = brands.first();
    else
        return;
    // Set in the boxes only after they were refilled, as clearing them drops the choice. Neither
    // call starts a load, so the one below is the only one.
    m_brandBox->setCurrentText(m_brand);
    m_manage->SetBrand(m_brand);
    reload();
}

void VXTVShowWidget::leave()
{
    // nothing plays or turns on behind the main window; refresh() starts
    // the pictures again on the next visit
    m_imageViewer->Stop();
    m_videoViewer->Stop();
    hide();
}

// Loads m_brand again from the local database or the server. Both ways end in LoadDataFinished:
// offline before this returns, online when the answer comes, so callers must not count on the new
// list being there.
void VXTVShowWidget::reload()
{
    if (offline())
        m_controller->LoadDataOffLine(m_brand);
    else
        m_controller->LoadDataOnline(m_brand);
}

void VXTVShowWidget::LoadData(QString brand)
{
    // Stored first, because reload() reads the brand from here.
    m_brand = brand;
    reload();
}

void VXTVShowWidget::LoadDataFinished(QVariantList rows)
{
    // The list goes out before the type is set: the strip fills itself from the list it holds, and
    // the viewer is started on it. Each finished load therefore returns to the pictures, even when
    // videos were showing.
    SetViewList(VXTVViewList::fromRows(rows));
    SetViewType(0);
}

void VXTVShowWidget::SetViewList(TVViewListPtr list)
{
    // The four receivers get the same shared list, so an entry means the same item in each of
    // them.
    m_imageViewer->SetViewList(list);
    m_videoViewer->SetViewList(list);
    m_manage->SetViewList(list);
    m_select->SetViewList(list);
}

void VXTVShowWidget::SetViewType(int type)
{
    // The type is looked up as item data, not as a position: type 3 is found at index 1.
    const int index = m_typeBox->findData(type);
    m_typeBox->setCurrentIndex(index);
    // Setting the index from code sends no activated signal, so the switch is made by hand.
    ViewTypeChanged(index);
}

void VXTVShowWidget::ViewTypeChanged(int index)
{
    // An index of -1 has no data and reads as 0, which is the picture type.
    const int type = m_typeBox->itemData(index).toInt();
    // the strip first, so the highlight of the first entry shown finds it
    m_select->SetViewType(type);
    if (type == 0)
        ActiveViewer(m_imageViewer);
    else if (type == 3)
        ActiveViewer(m_videoViewer);
    else
        qDebug() << "VXTVItem Type Error";
}

// Brings up one viewer and puts the other away, so the two do not run or show together. Type()
// tells which is the other one: 0 stops the video viewer, 3 the image viewer.
void VXTVShowWidget::ActiveViewer(VXTVViewer *viewer)
{
    viewer->Widget()->show();
    viewer->Start();
    if (viewer->Type() == 0) {
        m_videoViewer->Stop();
        m_videoViewer->Widget()->hide();
    } else if (viewer->Type() == 3) {
        m_imageViewer->Stop();
        m_imageViewer->Widget()->hide();
    }
}

void VXTVShowWidget::ViewImage(QString id)
{
    // An id from the strip is shown only while its own viewer is active; otherwise the click is
    // just logged.
    if (m_imageViewer->IsActive())
        m_imageViewer->View(id);
    else
        qDebug() << "image_viewer do not active";
}

void VXTVShowWidget::ViewVideo(QString id)
{
    if (m_videoViewer->IsActive())
        m_videoViewer->View(id);
    else
        qDebug() << "video_viewer do not active";
}

void VXTVShowWidget::InitBrands()
{
    // Clearing drops the choice, and the first name added to an empty box becomes current. A
    // caller with a brand chosen has to set it again afterwards.
    m_brandBox->clear();
    m_brandBox->addItems(AccountStatus::instance()->brands());
}

void VXTVShowWidget::InitType()
{
    // The second argument is what ViewTypeChanged reads back, so the order of the items may change
    // but these numbers must match the types tested there.
    m_typeBox->addItem(tr("图片"), 0);
    m_typeBox->addItem(tr("视频"), 3);
}

void VXTVShowWidget::InitBackButton()
{
    m_backButton = new QPushButton(this);
    m_backButton->setObjectName(QStringLiteral("back_button"));
    // Placed by hand and in no layout, the button lies over the frame; raise() below puts it above
    // the siblings that exist by then.
    m_backButton->setGeometry(20, 20, 50, 50);
    m_backButton->setStyleSheet(QStringLiteral("border-image: url(:/images/product_back_new.png);"));
    m_backButton->raise();
}

void VXTVShowWidget::AddTVItem()
{
    // The dialog lives on the stack and exec() holds this function until it closes. Its
    // connections end with it, so they do not pile up from one press to the next.
    TVAddDlg choice(360, 50, 40, m_manage);
    connect(&choice, &TVAddDlg::sLocalClicked, this, &VXTVShowWidget::AddFromLocal);
    connect(&choice, &TVAddDlg::sAlbumClicked, this, &VXTVShowWidget::AddFromAlbum);
    choice.exec();
}

void VXTVShowWidget::AddFromLocal()
{
    const QStringList files = FileChooser::openFiles(
            m_manage, tr("选择图片或视频"), StartFolder::Pictures,
            FileFilter::of(tr("格式"), { QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                         QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.mp4"),
                                         QStringLiteral("*.3gp"), QStringLiteral("*.wmv"), QStringLiteral("*.avi"),
                                         QStringLiteral("*.rmvb"), QStringLiteral("*.mkv"), QStringLiteral("*.mpg") }));
    // A cancelled choice gives an empty list, and no adder is made for it.
    if (files.isEmpty())
        return;
    // Made on first use and connected once: connecting at each press would run reload() several
    // times for one finished upload.
    if (!m_adder) {
        m_adder = new VXTVAddItem(this);
        connect(m_adder, &VXTVAddItem::_AddItemsFinished, this, &VXTVShowWidget::reload);
    }
    // The files go to the brand chosen at this moment.
    m_adder->AddFiles(files, m_brand);
}

void VXTVShowWidget::AddFromAlbum()
{
    if (!m_albums) {
        // As a child of the management window, the album picker is closed along with it and
        // deleted with it.
        m_albums = new AddAlbumWidget(m_manage);
        // This signal leads to LoadData, not reload(), so the brand it carries also becomes the
        // page's brand.
        connect(m_albums, &AddAlbumWidget::sUpdate, this, &VXTVShowWidget::LoadData);
    }
    // Set at each opening, since the picker is kept and the brand may have changed since the last
    // time.
    m_albums->setBrand(m_brand);
    m_albums->show();
}

void VXTVShowWidget::ShowCenterMaxSize()
{
    // Hiding the bottom part frees its 190 pixels and the margins go too. On a page of 1037 by 663
    // the viewer grows from 937 by 373 to the full page.
    m_bottom->hide();
    m_viewLayout->setContentsMargins(0, 0, 0, 0);
}

void VXTVShowWidget::ShowCenterNormalSize()
{
    m_bottom->show();
    // The same margins as in the constructor; change both together, or the viewer comes back from
    // full size in another place.
    m_viewLayout->setContentsMargins(50, 50, 50, 50);
}
