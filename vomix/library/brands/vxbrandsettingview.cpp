/*
 * Shows the brands in a list and the chosen one's sign-in and main pictures beside it, with
 * buttons to change them. VXBrandModel keeps the data and carries out the changes; the view reads
 * it through roles and learns of loads, downloads and picture changes by signals. currentIndex
 * marks the brand on show: loadBrand sets it, moves the selection to match and repaints, and the
 * edit methods act on it. Pictures are numbered by type: 0 sign-in logo, 1 sign-in background, 2
 * main logo, 3 main background.
 */
#include "vxbrandsettingview.h"

#include "backsetdlg.h"
#include "confirmdlg.h"
#include "dashlabel.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "pelmouidialog.h"
#include "plaintext.h"
#include "publicfunc.h"
#include "renamedlg.h"
#include "tiplabel.h"
#include "vxbrandlistviewdelegate.h"
#include "vxbrandmodel.h"
#include "vxdialog.h"

#include "vsetting.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Fendal::VSetting;

namespace {

// No outline: the program's focus ring shows where the keys are, while the
// style's own focus box would stay round a button after a click.
const char *const HeaderButtonStyle = "QPushButton{border:none;background:transparent;color:#1e6fd9;outline:none;}"
                                      "QPushButton:hover{color:#4a8fe8;}";

const char *const PreviewButtonStyle = "QPushButton{color:white;background:#707070;border:none;"
                                       "text-align:left;padding-left:12px;outline:none;}"
                                       "QPushButton:hover{background:#5a5a5a;}";

const char *const MenuEntryStyle = "QPushButton{color:grey;background:transparent;border:none;"
                                   "border-left:1px solid grey;border-right:1px solid grey;outline:none;}";

QPushButton *headerButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumWidth(80);
    button->setFont(QFont(QStringLiteral("微软雅黑")));
    button->setStyleSheet(QLatin1String(HeaderButtonStyle));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Used for the three buttons beside each preview; the parent owns the button.
QPushButton *previewButton(const QString &name, const QString &text, const QString &icon, QWidget *parent)
{
    auto *button = new QPushButton(QIcon(icon), text, parent);
    button->setObjectName(name);
    button->setMinimumSize(120, 40);
    button->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    button->setStyleSheet(QLatin1String(PreviewButtonStyle));
    return button;
}

// Reads the names from the settings, not from the model, for the dialogs that refuse a taken name.
// An empty setting gives a list with one empty name.
QStringList brandNames()
{
    return VSetting().text(QStringLiteral("brand")).split(QLatin1Char(','), Qt::KeepEmptyParts);
}

} // namespace

// The order matters: buildForm creates the widgets used below, the list has a selection model only
// once setModel has run, and loadBrands comes last so that its answer finds the slots connected.
VXBrandSettingView::VXBrandSettingView(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    // a page of the settings: it covers what lies under it
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);

    brandModel = new VXBrandModel(listView_brand);
    listView_brand->setModel(brandModel);
    listView_brand->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_brand->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // the brands are chosen by keys too: Tab reaches the list, the arrows
    // and Return show the brand
    listView_brand->setFocusPolicy(Qt::StrongFocus);

    tipLabel = new TipLabel(this);
    tipLabel->setObjectName(QStringLiteral("tipLabel"));
    // These labels are centred from the previews' present size, so the previews must exist by now.
    loginUploadingLabel = makeUploadingLabel(label_login);
    loginUploadingLabel->setObjectName(QStringLiteral("loginUploadingLabel"));
    mainUploadingLabel = makeUploadingLabel(label_main);
    mainUploadingLabel->setObjectName(QStringLiteral("mainUploadingLabel"));
    // A view does not take ownership of its delegate, so the list is given as parent to have it
    // deleted along with the list.
    listView_brand->setItemDelegate(new VXBrandRowDelegate(listView_brand));
    loginLogoMenu = makeLogoMenu(btn_loginViewChangeLogo, QStringLiteral("loginLogoMenu"));
    mainLogoMenu = makeLogoMenu(btn_mainViewChangeLogo, QStringLiteral("mainLogoMenu"));

    connect(listView_brand, &QListView::clicked, this, &VXBrandSettingView::loadBrand);
    connect(listView_brand, &QListView::activated, this, [this](const QModelIndex &index) {
        // a click that activates as well has shown it already
        if (index != shownIndex())
            loadBrand(index);
    });
    // the arrows show the brand they reach: the row marked is always the
    // brand on show
    connect(listView_brand->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now) {
                // The comparison also ends a loop: loadBrand stores the index first and then moves
                // the selection, which brings currentChanged back here with a row that is already
                // the one shown.
                if (now.isValid() && now != shownIndex())
                    loadBrand(now);
            });
    connect(brandModel, &VXBrandModel::loadBrandDataDone, this, &VXBrandSettingView::loadBrandDataDone);
    connect(btn_addBrand, &QPushButton::clicked, this, &VXBrandSettingView::addBrand);
    connect(btn_deleteBrand, &QPushButton::clicked, this, &VXBrandSettingView::deleteBrand);
    connect(btn_rename, &QPushButton::clicked, this, &VXBrandSettingView::renameBrand);
    connect(btn_setDefault, &QPushButton::clicked, this, &VXBrandSettingView::setDefaultBrand);
    connect(btn_loginViewChangeBackground, &QPushButton::clicked, this,
            &VXBrandSettingView::changeLoginBackgroundImage);
    connect(btn_mainViewChangeBackground, &QPushButton::clicked, this, &VXBrandSettingView::changeMainBackgroundImage);
    connect(brandModel, &VXBrandModel::changeImageFinished, this, &VXBrandSettingView::changeImageDone);
    connect(btn_loginViewClearLogo, &QPushButton::clicked, this, &VXBrandSettingView::clearLoginLogo);
    connect(btn_mainViewClearLogo, &QPushButton::clicked, this, &VXBrandSettingView::clearMainLogo);
    connect(brandModel, &VXBrandModel::downloadBrandImageFinished, this,
            &VXBrandSettingView::downloadBrandImageFinished);
    connect(btn_loginViewChangeLogo, &QPushButton::clicked, this, &VXBrandSettingView::showLoginLogoMenu);
    connect(btn_mainViewChangeLogo, &QPushButton::clicked, this, &VXBrandSettingView::showMainLogoMenu);
    // Only the text is set here. The toast appears when deleteBrand calls showTimed after the
    // model has returned false.
    connect(brandModel, &VXBrandModel::deleteBrandFailed, tipLabel, &QLabel::setText);

    const EditionConfig *edition = EditionConfig::instance();
    // The home page button is added in this edition only. It goes to the end of the header's
    // layout, after the delete button.
    if (edition->m_pelmo) {
        QPushButton *assign = headerButton(QStringLiteral("btn_assignHomePage"), tr("分配首页"),
                                           widget_brandEditorHeader);
        widget_brandEditorHeader->layout()->addWidget(assign);
        connect(assign, &QPushButton::clicked, this, &VXBrandSettingView::assignHomePage);
    }

    // Starts the first load. Once the model reports it done, loadBrandDataDone shows the first
    // brand.
    brandModel->loadBrands();
}

VXBrandSettingView::~VXBrandSettingView() = default;

// Builds the list column and the editor with its header and two preview rows. Several style sheets
// select widgets by object name, such as #widget_listHeader, so renaming an object without its
// sheet loses the look.
void VXBrandSettingView::buildForm()
{
    setObjectName(QStringLiteral("VXBrandSettingView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1044, 703);

    auto *horizontalLayout = new QHBoxLayout(this);
    horizontalLayout->setSpacing(15);
    horizontalLayout->setContentsMargins(0, 0, 15, 0);

    auto *brandList = new QWidget(this);
    brandList->setObjectName(QStringLiteral("widget_brandList"));
    brandList->setFixedWidth(200);
    auto *verticalLayout = new QVBoxLayout(brandList);
    verticalLayout->setSpacing(3);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *listHeader = new QWidget(brandList);
    listHeader->setObjectName(QStringLiteral("widget_listHeader"));
    listHeader->setMinimumHeight(40);
    listHeader->setAttribute(Qt::WA_StyledBackground);
    listHeader->setStyleSheet(QStringLiteral("#widget_listHeader{background:white;}"));
    auto *horizontalLayout_2 = new QHBoxLayout(listHeader);
    horizontalLayout_2->addStretch();
    btn_addBrand = headerButton(QStringLiteral("btn_addBrand"), tr("添加"), listHeader);
    btn_addBrand->setMinimumWidth(60);
    horizontalLayout_2->addWidget(btn_addBrand);
    verticalLayout->addWidget(listHeader);
    listView_brand = new QListView(brandList);
    listView_brand->setObjectName(QStringLiteral("listView_brand"));
    // a row without a background of its own is drawn by the plain style,
    // which knows nothing of the padding: every row gets one. The style's
    // focus box would lay a second, lighter orange over the chosen row's
    // text; the chosen row is always the one the keys are on, so it goes.
    listView_brand->setStyleSheet(QStringLiteral(
            "QListView{background:white;border:none;outline:0;}"
            "QListView::item{height:40px;padding-left:20px;padding-right:8px;background:white;}"
            "QListView::item:hover{background:#dedede;}"
            "QListView::item:selected{background:#ff4400;color:white;}"));
    // Without a horizontal scroll bar a long name could not be read by scrolling; it is cut at the
    // right with an ellipsis.
    listView_brand->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listView_brand->setTextElideMode(Qt::ElideRight);
    verticalLayout->addWidget(listView_brand);
    horizontalLayout->addWidget(brandList);

    auto *editor = new QWidget(this);
    editor->setObjectName(QStringLiteral("widget_brandEditor"));
    auto *verticalLayout_2 = new QVBoxLayout(editor);
    verticalLayout_2->setSpacing(3);
    verticalLayout_2->setContentsMargins(3, 15, 0, 0);
    widget_brandEditorHeader = new QWidget(editor);
    widget_brandEditorHeader->setObjectName(QStringLiteral("widget_brandEditorHeader"));
    widget_brandEditorHeader->setMinimumHeight(40);
    widget_brandEditorHeader->setAttribute(Qt::WA_StyledBackground);
    widget_brandEditorHeader->setStyleSheet(QStringLiteral("#widget_brandEditorHeader{background:white;}"));
    auto *horizontalLayout_3 = new QHBoxLayout(widget_brandEditorHeader);
    auto *label = new QLabel(tr("品牌名:"), widget_brandEditorHeader);
    label->setObjectName(QStringLiteral("label"));
    horizontalLayout_3->addWidget(label);
    label_brandName = new QLabel(tr("这里写品牌名"), widget_brandEditorHeader);
    label_brandName->setObjectName(QStringLiteral("label_brandName"));
    label_brandName->setStyleSheet(QStringLiteral("color:#ff4400;"));
    horizontalLayout_3->addWidget(label_brandName);
    horizontalLayout_3->addStretch();
    btn_setDefault = headerButton(QStringLiteral("btn_setDefault"), tr("设为默认"), widget_brandEditorHeader);
    btn_rename = headerButton(QStringLiteral("btn_rename"), tr("重命名"), widget_brandEditorHeader);
    btn_deleteBrand = headerButton(QStringLiteral("btn_deleteBrand"), tr("删除品牌"), widget_brandEditorHeader);
    horizontalLayout_3->addWidget(btn_setDefault);
    horizontalLayout_3->addWidget(btn_rename);
    horizontalLayout_3->addWidget(btn_deleteBrand);
    verticalLayout_2->addWidget(widget_brandEditorHeader);

    auto *scrollArea = new QScrollArea(editor);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Lets the contents grow with the scroll area; otherwise they would keep their own size when
    // the page is widened.
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setStyleSheet(QStringLiteral("#scrollArea, #scrollAreaWidgetContents{background:white;}"));
    auto *contents = new QWidget(scrollArea);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *verticalLayout_5 = new QVBoxLayout(contents);

    // Builds one row, stores its three buttons in members through the pointers and returns the
    // preview. The prefix gives the buttons their object names: "btn_loginView" yields
    // "btn_loginViewChangeLogo".
    const auto previewRow = [contents, verticalLayout_5](const QString &rowName, const QString &previewName,
                                                          const QString &picture, const QString &column,
                                                          const QString &prefix, QPushButton **change,
                                                          QPushButton **logo, QPushButton **clear) {
        auto *row = new QWidget(contents);
        row->setObjectName(rowName);
        auto *rowLayout = new QHBoxLayout(row);
        auto *preview = new DashLabel(row);
        preview->setObjectName(previewName);
        // The built-in background is a border image, for example
        // #label_login{border-image:url(:/images/login_bg1.jpg);}. It stays in place under the
        // pixmap, so showPictures gets back to it by setting an empty pixmap.
        preview->setStyleSheet(QStringLiteral("#%1{border-image:url(%2);}").arg(previewName, picture));
        // showPictures passes in a background composed for the preview's size, so the label is not
        // to stretch it again.
        preview->setScaledContents(false);
        rowLayout->addWidget(preview);
        auto *buttons = new QWidget(row);
        buttons->setObjectName(column);
        auto *buttonLayout = new QVBoxLayout(buttons);
        buttonLayout->addStretch();
        *change = previewButton(prefix + QStringLiteral("ChangeBackground"), VXBrandSettingView::tr("更换背景"),
                                QStringLiteral(":/images/image_white.png"), buttons);
        *logo = previewButton(prefix + QStringLiteral("ChangeLogo"), VXBrandSettingView::tr("更换Logo"),
                              QStringLiteral(":/images/icon_white.png"), buttons);
        *clear = previewButton(prefix + QStringLiteral("ClearLogo"), VXBrandSettingView::tr("清除Logo"),
                               QStringLiteral(":/images/delete_white.png"), buttons);
        buttonLayout->addWidget(*change);
        buttonLayout->addWidget(*logo);
        buttonLayout->addWidget(*clear);
        buttonLayout->addStretch();
        rowLayout->addWidget(buttons);
        verticalLayout_5->addWidget(row);
        return preview;
    };
    label_login = previewRow(QStringLiteral("widget"), QStringLiteral("label_login"),
                             QStringLiteral(":/images/login_bg1.jpg"), QStringLiteral("widget_2"),
                             QStringLiteral("btn_loginView"), &btn_loginViewChangeBackground,
                             &btn_loginViewChangeLogo, &btn_loginViewClearLogo);
    label_main = previewRow(QStringLiteral("widget_3"), QStringLiteral("label_main"),
                            QStringLiteral(":/images/home_bg.jpg"), QStringLiteral("widget_4"),
                            QStringLiteral("btn_mainView"), &btn_mainViewChangeBackground, &btn_mainViewChangeLogo,
                            &btn_mainViewClearLogo);
    scrollArea->setWidget(contents);
    verticalLayout_2->addWidget(scrollArea);
    horizontalLayout->addWidget(editor);
}

// Makes the hidden notice that covers a preview during an upload. As a child of the preview it
// uses the preview's coordinates: for 640 by 360 it sits at 440 * 0.5 = 220 and 280 * 0.5 = 140.
// The position is worked out once, from the size the preview has at this moment.
QLabel *VXBrandSettingView::makeUploadingLabel(QLabel *preview)
{
    auto *label = new QLabel(preview);
    label->setFixedSize(200, 80);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background:rgba(40,40,40,120);border:0px;color:white;"));
    label->move(int((preview->width() - 200) * 0.5), int((preview->height() - 80) * 0.5));
    label->hide();
    return label;
}

// Makes a small panel with a picture and a text entry. It is an ordinary child of the button's
// parent and not a popup, so it shares the button's coordinates, as toggleMenu needs, and does not
// close by itself on a click elsewhere.
QWidget *VXBrandSettingView::makeLogoMenu(QPushButton *button, const QString &name)
{
    auto *menu = new QWidget(button->parentWidget());
    menu->setObjectName(name);
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setStyleSheet(QStringLiteral("#%1{background: white; border: 2px solid #dedede;}").arg(name));
    // the button's size before the layout has run, as the menu is made
    menu->setFixedWidth(button->width());
    menu->setFixedHeight(100);
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picture = new QPushButton(tr("图片"), menu);
    auto *text = new QPushButton(tr("文字"), menu);
    for (QPushButton *entry : {picture, text}) {
        entry->setFixedSize(button->size());
        entry->setStyleSheet(QLatin1String(MenuEntryStyle));
        layout->addWidget(entry);
    }
    picture->setObjectName(QStringLiteral("btn_picture"));
    text->setObjectName(QStringLiteral("btn_text"));
    // The name decides more than the style: "loginLogoMenu" connects the entries to the sign-in
    // slots, and any other name connects them to the main ones.
    const bool login = name == QLatin1String("loginLogoMenu");
    connect(picture, &QPushButton::clicked, this,
            login ? &VXBrandSettingView::changeLoginLogoImage : &VXBrandSettingView::changeMainLogoImage);
    connect(text, &QPushButton::clicked, this,
            login ? &VXBrandSettingView::changeLoginLogoText : &VXBrandSettingView::changeMainLogoText);
    menu->hide();
    return menu;
}

void VXBrandSettingView::showToast(const QString &text)
{
    tipLabel->setText(text);
    tipLabel->showTimed();
}

// With no brand on show the index is invalid, its data reads as empty text and toInt gives 0, so
// the answer is false and callers need no test of their own.
bool VXBrandSettingView::isShownBrandDefault() const
{
    return currentIndex.data(VXBrandModel::DefaultRole).toString().toInt() == 1;
}

// Loads the list again; the page then moves to the first brand through loadBrandDataDone.
void VXBrandSettingView::loadBrandData()
{
    brandModel->loadBrands();
}

// Shows the first row, whichever brand was on show before. An empty list leaves the page as it is.
void VXBrandSettingView::loadBrandDataDone()
{
    if (brandModel->rowCount() < 1)
        return;
    loadBrand(brandModel->index(0, 0));
}

// Paints one preview from the model's local files. An empty path or a file that cannot be read
// gives a null pixmap, which is how a picture that is not there is recognised. For the logo, a
// picture that loads comes before the text.
void VXBrandSettingView::showPictures(DashLabel *preview, const QModelIndex &index, int backgroundType,
                                      int logoType)
{
    QPixmap background(index.data(VXBrandModel::localRole(backgroundType)).toString());
    if (background.isNull()) {
        // the built-in border image shows through
        preview->setPixmap(QPixmap());
    } else {
        // Called only for a picture that loaded, with the brand's fill state and the preview's
        // size.
        PublicFunc::composePixmap(background, index.data(VXBrandModel::stateRole(backgroundType)).toInt(),
                                  preview->width(), preview->height());
        preview->setPixmap(background);
    }

    const QPixmap logo(index.data(VXBrandModel::localRole(logoType)).toString());
    const QString text = index.data(VXBrandModel::textRole(logoType)).toString();
    if (!logo.isNull()) {
        preview->setPicture(logo);
    } else if (!text.isEmpty()) {
        // The picture is emptied first, so that the text does not stand beside the logo of the
        // brand shown before.
        preview->setPicture(QPixmap());
        preview->setHintText(text);
    } else {
        preview->setPicture(QPixmap());
    }
}

// Puts a brand on show: remembers it, marks its row, and fills the header and both previews from
// the model. An invalid index is allowed and empties the page, since its data is empty: no name,
// no logo picture, built-in backgrounds.
void VXBrandSettingView::loadBrand(const QModelIndex &index)
{
    // Has to be set before the selection moves, because the currentChanged handler compares
    // against it and would otherwise call loadBrand again.
    currentIndex = index;
    // one row marked, the one shown, and the keys go on from it
    QItemSelectionModel *selection = listView_brand->selectionModel();
    if (index.isValid()) {
        // Skipped when the row is already both current and the one selected, so a plain repaint
        // does not disturb the selection.
        if (selection->currentIndex() != index || selection->selectedIndexes() != QModelIndexList{index})
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selection->clear();
    }
    PlainText::show(label_brandName, index.data(Qt::DisplayRole).toString());
    // The background type comes first, then the logo type: 1 and 0 for sign-in, 3 and 2 for the
    // main window.
    showPictures(label_login, index, 1, 0);
    showPictures(label_main, index, 3, 2);
}

// The model reports the row whose picture has arrived. Only the brand on show is repainted;
// another one reads its local files when it is chosen.
void VXBrandSettingView::downloadBrandImageFinished(QVariant data)
{
    const QModelIndex index = data.toModelIndex();
    if (currentIndex.isValid() && index == QModelIndex(currentIndex))
        loadBrand(index);
}

// Opens the menu centred under its button, or closes it. For a button at x 10 and 120 wide and a
// menu 100 wide, the left edge is 10 + 60 - 50 = 20.
void VXBrandSettingView::toggleMenu(QWidget *menu, QPushButton *button)
{
    // Worked out on each call, as the layout may have moved the button since the last time.
    menu->move(int(button->x() + button->width() * 0.5 - menu->width() * 0.5), button->y() + button->height());
    if (menu->isHidden()) {
        menu->show();
        // The menu lies over its sibling buttons, among them the clear button below, and has to be
        // on top to be seen and clicked.
        menu->raise();
    } else {
        menu->hide();
    }
}

void VXBrandSettingView::showLoginLogoMenu()
{
    toggleMenu(loginLogoMenu, btn_loginViewChangeLogo);
}

void VXBrandSettingView::showMainLogoMenu()
{
    toggleMenu(mainLogoMenu, btn_mainViewChangeLogo);
}

// Passes the chosen file to the model for type 0 or 2 and closes the menu. The result comes later
// through changeImageFinished to changeImageDone, which shows the toast and repaints.
void VXBrandSettingView::changeLogoImage(int type, QWidget *menu)
{
    if (!currentIndex.isValid())
        return;
    // Qt's chooser separates patterns with blanks
    const QString file = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    // A file that does not load as a picture ends it here, with the menu still open for another
    // try.
    if (!PublicFunc::getInstance()->checkPictureLoadable(file))
        return;
    brandModel->changeImage(file, type, PublicFunc::Stretch, currentIndex);
    menu->hide();
}

void VXBrandSettingView::changeLoginLogoImage()
{
    changeLogoImage(0, loginLogoMenu);
}

void VXBrandSettingView::changeMainLogoImage()
{
    changeLogoImage(2, mainLogoMenu);
}

// Sets a text logo, type 0 for sign-in and 2 for the main window. The model answers directly with
// a bool, so settings, signal and repaint follow in this same call.
void VXBrandSettingView::changeLogoText(int type, QWidget *menu)
{
    RenameDlg dialog(window());
    dialog.setTitle(tr("添加文字"));
    dialog.setLabelText(tr("文字内容："));
    QString message = tr("修改失败");
    // The index is tested after the dialog closes, because its row may have gone while the dialog
    // was open.
    if (dialog.exec() == QDialog::Accepted && currentIndex.isValid()) {
        const QString text = dialog.text();
        const bool login = type == 0;
        const bool done = login ? brandModel->changeLoginLogoText(text, currentIndex)
                                : brandModel->changeMainLogoText(text, currentIndex);
        if (done) {
            message = tr("修改成功");
            // the settings hold what the program shows: the default brand's logo
            if (isShownBrandDefault()) {
                const QString key = login ? QStringLiteral("loginLogo") : QStringLiteral("mainLogo");
                VSetting settings;
                settings.setValue(key, text);
                // The key becomes "loginLogoFileUrl" or "mainLogoFileUrl". It is emptied because
                // the logo is now a text and the old picture no longer applies.
                settings.setValue(key + QStringLiteral("FileUrl"), QString());
            }
            if (login)
                emit loginLogoChanged();
            else
                emit mainLogoChanged();
            // The settings are written and the signal is out by now; this repaints the preview
            // from the model's new data.
            loadBrand(currentIndex);
        }
    }
    showToast(message);
    menu->hide();
}

void VXBrandSettingView::changeLoginLogoText()
{
    changeLogoText(0, loginLogoMenu);
}

void VXBrandSettingView::changeMainLogoText()
{
    changeLogoText(2, mainLogoMenu);
}

// The preview is emptied only after the model has cleared the logo, so a failure leaves on show
// what is still stored.
void VXBrandSettingView::clearLogo(int type, DashLabel *preview)
{
    QString message = tr("清除失败");
    if (currentIndex.isValid() && brandModel->clearLogo(currentIndex, type)) {
        message = tr("清除成功");
        preview->setPicture(QPixmap());
    }
    showToast(message);
}

void VXBrandSettingView::clearLoginLogo()
{
    clearLogo(0, label_login);
}

void VXBrandSettingView::clearMainLogo()
{
    clearLogo(2, label_main);
}

// Opens the background dialog with the record id, URL and fill state the model has for this type,
// 1 or 3. The dialog is made once and kept, and connected at that moment only, so one change calls
// backgroundChanged once.
void VXBrandSettingView::changeBackgroundImage(int type)
{
    if (!currentIndex.isValid())
        return;
    if (!backgroundDialog) {
        backgroundDialog = new BackSetDlg(window());
        connect(backgroundDialog, &BackSetDlg::sChangeDone, this, &VXBrandSettingView::backgroundChanged);
    }
    // The type travels as text and comes back the same way in sChangeDone, where backgroundChanged
    // turns it into a number again.
    backgroundDialog->setPicture(currentIndex.data(VXBrandModel::idRole(type)).toString(), QString::number(type),
                                 currentIndex.data(VXBrandModel::urlRole(type)).toString(),
                                 currentIndex.data(VXBrandModel::stateRole(type)).toInt());
    backgroundDialog->exec();
}

void VXBrandSettingView::changeLoginBackgroundImage()
{
    changeBackgroundImage(1);
}

void VXBrandSettingView::changeMainBackgroundImage()
{
    changeBackgroundImage(3);
}

// Puts the upload notice over the preview concerned and passes the change to the model. A type
// other than "1" or "3" gets no notice. isNew is not needed here, since a new picture and a
// changed fill state both go through changeImage.
void VXBrandSettingView::backgroundChanged(QString fileName, QString type, int state, bool isNew)
{
    Q_UNUSED(isNew)
    QLabel *overlay = type == QLatin1String("1") ? loginUploadingLabel
                    : type == QLatin1String("3") ? mainUploadingLabel : nullptr;
    if (overlay) {
        overlay->setText(tr("正在上传..."));
        // Stays up until changeImageDone hides it, whether the change succeeds or fails.
        overlay->setVisible(true);
        overlay->raise();
    }
    brandModel->changeImage(fileName, type.toInt(), state, currentIndex);
}

// Ends every picture change, logos and backgrounds alike. The signal does not say which picture it
// was, so both notices are hidden and, on success, all four signals go out.
void VXBrandSettingView::changeImageDone(bool succeed)
{
    loginUploadingLabel->hide();
    mainUploadingLabel->hide();
    showToast(succeed ? tr("修改成功") : tr("修改失败"));
    // a failed change leaves every picture as it was
    if (succeed) {
        emit loginLogoChanged();
        emit loginBackgroundImageChanged();
        emit mainLogoChanged();
        emit mainBackgroundImageChanged();
    }
    // Repaints after a failure too, so the previews again show what the model holds.
    if (currentIndex.isValid())
        loadBrand(currentIndex);
}

// Asks for a name, has the model add the brand and then shows it. If the model refuses, its reason
// is added to the toast when it gives one.
void VXBrandSettingView::addBrand()
{
    VXDialog dialog(window());
    dialog.setWindowTitle(tr("添加品牌"));
    dialog.setName(QStringLiteral("$new"), brandNames());
    dialog.setTakenText(tr("品牌名称已存在!"));
    // the field starts empty, with the hint behind it, not as text to type over
    if (auto *name = dialog.findChild<QLineEdit *>()) {
        // Clears the "$new" put in by setName above, so this has to come after that call.
        // findChild returns null if the dialog has no line edit, hence the test.
        name->clear();
        name->setPlaceholderText(tr("请输入名称"));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A name made of blanks only is refused here, before the model is asked.
    if (dialog.name().trimmed().isEmpty()) {
        showToast(tr("请输入名称"));
        return;
    }
    if (!brandModel->addBrand(dialog.name())) {
        const QString reason = brandModel->failureReason();
        showToast(reason.isEmpty() ? tr("添加失败") : tr("添加品牌失败：") + reason);
        return;
    }
    showToast(tr("添加成功"));
    // Relies on the model putting a new brand at the end: with three rows the new one is row 2.
    loadBrand(brandModel->index(brandModel->rowCount() - 1, 0));
}

// Renames the brand on show. brandRenamed goes out only after the model has agreed and the header
// has been repainted, so listeners find the page up to date.
void VXBrandSettingView::renameBrand()
{
    if (!currentIndex.isValid())
        return;
    // Read before the change, because afterwards the index gives the new name, and both the dialog
    // and the signal need the old one.
    const QString oldName = currentIndex.data(Qt::DisplayRole).toString();
    VXDialog dialog(window());
    dialog.setWindowTitle(tr("重命名品牌"));
    // the name as it is, to be edited
    dialog.setName(oldName, brandNames());
    dialog.setTakenText(tr("品牌名称已存在!"));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString newName = dialog.name();
    if (brandModel->renameBrand(currentIndex, newName)) {
        showToast(tr("修改成功"));
        // the header names the brand as it is now
        if (currentIndex.isValid())
            loadBrand(currentIndex);
        emit brandRenamed(oldName, newName);
    } else {
        const QString reason = brandModel->failureReason();
        showToast(reason.isEmpty() ? tr("修改失败") : tr("重命名品牌失败：") + reason);
    }
}

// Deletes the brand on show after a question and then moves on to the first one left. brandDeleted
// goes out once the page shows the brand it goes on with.
void VXBrandSettingView::deleteBrand()
{
    if (!currentIndex.isValid())
        return;
    // A persistent index follows its row when others are added or removed and becomes invalid when
    // the row itself goes. The copy also holds on to the brand that was asked about if
    // currentIndex changes in the meantime.
    const QPersistentModelIndex brand = currentIndex;
    ConfirmDlg question(window());
    question.setTitle(tr("确认删除"));
    question.setText(tr("删除后，该操作将无法恢复，确认？"));
    // the question let answers in: the brand is looked at again
    if (question.exec() != QDialog::Accepted || !brand.isValid())
        return;
    if (brandModel->deleteBrand(brand)) {
        showToast(tr("删除成功"));
        // the page goes on with a brand that remains, or none
        loadBrand(brandModel->rowCount() > 0 ? brandModel->index(0, 0) : QModelIndex());
        emit brandDeleted();
    } else {
        // the model has put its reason into the toast
        tipLabel->showTimed();
    }
}

// The message starts as the failure text and is replaced once the model agrees, so one toast at
// the end serves both results, including the case that no brand is on show.
void VXBrandSettingView::setDefaultBrand()
{
    QString message = tr("设置失败");
    if (currentIndex.isValid() && brandModel->setDefaultBrand(currentIndex)) {
        message = tr("设置成功");
        emit brandSetDefault();
    }
    showToast(message);
}

// Reached only from the button added for the one edition. The dialog is told the brand by name, so
// that name is read from the row on show at this moment.
void VXBrandSettingView::assignHomePage()
{
    if (!currentIndex.isValid())
        return;
    PelmoUIDialog dialog(window());
    dialog.setWindowTitle(tr("分配首页"));
    dialog.setBrandName(currentIndex.data(Qt::DisplayRole).toString());
    dialog.loadBrandList();
    dialog.exec();
}
