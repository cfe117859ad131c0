/*
 * Runs the settings window: a row of tab buttons above a content area that holds one page at a
 * time. A click on a tab reaches doClick(), which takes the old page out of the layout, creates or
 * refreshes the wanted page by the tab's tip text, and puts it in. Pages are made when first
 * needed and kept for reuse; one that is not on show has no parent, so the destructor deletes it.
 * The brand slots at the end work apart from the pages, on one comma-separated setting.
 */
#include "setlogodlg.h"

#include "backonescape.h"
#include "branddlg.h"
#include "button.h"
#include "clienteditdlg.h"
#include "othersettingdlgex.h"
#include "pricesettingwidget.h"
#include "renamedlg.h"
#include "titlebar.h"
#include "vsetting.h"
#include "vxbrandsettingview.h"
#include "warndlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const char *const BrandListKey = "brand";

// Splits the stored text at its commas. Empty parts are kept, so an empty setting gives a list
// with one empty name and not an empty list.
QStringList storedBrandList()
{
    const QString text = Fendal::VSetting().text(QLatin1String(BrandListKey));
    return text.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// The reverse of storedBrandList(): {"A", "B"} is stored as "A,B", and an empty list as an empty
// text.
void storeBrandList(const QStringList &brands)
{
    Fendal::VSetting().setValue(QLatin1String(BrandListKey), brands.join(QLatin1Char(',')));
}

Button *settingsTabButton(const QString &name, const QString &tip, const QString &caption, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    // More than a hint for the user: doClick() compares this text to choose the page. It is
    // therefore left untranslated, while the caption goes through tr().
    button->setTip(tip);
    button->setText(caption);
    button->setMinimumWidth(70);
    return button;
}

} // namespace

SetLogoDlg::SetLogoDlg(QWidget *parent)
    : QWidget(parent)
{
    // First, because everything below uses the buttons and the content layout it creates.
    buildForm();
    // laid over the main window: the home page must not show through
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAutoFillBackground(true);
    m_content->setSpacing(0);
    m_content->setContentsMargins(0, 0, 0, 0);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    connect(m_btnBack, &Button::clicked, this, &SetLogoDlg::sClose);
    // Connected after sClose, so a click emits sClose before closeDlg() sends its own signals and
    // closes the window.
    connect(m_btnBack, &Button::clicked, this, &SetLogoDlg::closeDlg);
    // Escape leaves as 返回 does: the open page is saved as it hides
    BackOnEscape::install(this, [this] { emit m_btnBack->clicked(); });
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);

    // Must be filled before resetTabButtons(true), which sizes, connects and styles just the tabs
    // in this list.
    m_tabs = { m_btnAdd, m_btnCount, m_btnOtherSetting, m_btnPrice };
    resetTabButtons(true);
    m_btnBack->setFixedSize(30, 30);
    m_btnBack->setStyleSheet(QStringLiteral("background-image:url(:images/product_back.png);padding-left:20px;"));
    // Opens the brand page as if its tab had been clicked. It has to come after the tabs are
    // connected, and it must be the button's own signal, since doClick() finds the tab through
    // sender().
    emit m_btnAdd->clicked();
    // the supply-price page is kept but not offered
    m_btnPrice->hide();
}

SetLogoDlg::~SetLogoDlg()
{
    // pages out of the content area have no parent: they go with the window
    for (QWidget *page : { static_cast<QWidget *>(m_brandPage), static_cast<QWidget *>(m_otherPage),
                           static_cast<QWidget *>(m_pricePage), static_cast<QWidget *>(m_accountPage) }) {
        // The page on show is a child of this window and is deleted by QWidget. After going from
        // the brand tab to the other settings, for instance, the brand page is parentless and is
        // deleted here, while the other page is left to its parent.
        if (page && page->parentWidget() != this)
            delete page;
    }
}

void SetLogoDlg::buildForm()
{
    setObjectName(QStringLiteral("SetLogoDlg"));
    resize(1214, 723);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setMaximumHeight(20);
    outer->addWidget(m_titleBar);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(65);
    titleWidget->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *row = new QHBoxLayout(titleWidget);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setContentsMargins(20, 0, 10, 0);
    m_btnBack = new Button(titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    row->addWidget(m_btnBack);
    row->addSpacerItem(new QSpacerItem(341, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnAdd = settingsTabButton(QStringLiteral("btnAdd"), QStringLiteral("Brand"), tr("  品牌管理"), titleWidget);
    m_btnCount = settingsTabButton(QStringLiteral("btnCount"), QStringLiteral("Account"), tr("  帐号设置"), titleWidget);
    m_btnPrice = settingsTabButton(QStringLiteral("btnPrice"), QStringLiteral("Price"), tr(" 供货价设置"), titleWidget);
    m_btnOtherSetting = settingsTabButton(QStringLiteral("btnOtherSetting"), QStringLiteral("Other"), tr("  其他设置"), titleWidget);
    for (Button *tab : { m_btnAdd, m_btnCount, m_btnPrice, m_btnOtherSetting })
        row->addWidget(tab, 0, Qt::AlignHCenter);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    outer->addWidget(titleWidget);

    // Empty until showPage() puts a page in; the stretch of 1 gives it all the height the title
    // bar and the tab row leave.
    m_content = new QVBoxLayout;
    m_content->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(m_content, 1);
}

// Puts every tab back to its plain look. Pass true only once, from the constructor: a second time
// would connect doClick() again, and each click would then run it twice.
void SetLogoDlg::resetTabButtons(bool connectClicks)
{
    for (Button *tab : qAsConst(m_tabs)) {
        if (connectClicks) {
            tab->setFixedSize(145, 65);
            connect(tab, &Button::clicked, this, &SetLogoDlg::doClick);
        }
        tab->setTextColor(0, 0, 0);
        tab->setStyleSheet(QStringLiteral(
                "font-family:\"Microsoft YaHei\";font-size:16px;border-top:none;background-color:white"));
    }
}

// Hides or shows the account tab button only; a page already open stays as it is.
void SetLogoDlg::setPartHidden(bool hidden)
{
    m_btnCount->setVisible(!hidden);
}

// The page on show, or null while the content area is empty. Items without a widget are passed
// over.
QWidget *SetLogoDlg::currentPage() const
{
    for (int i = 0; i < m_content->count(); ++i) {
        if (QWidget *page = m_content->itemAt(i)->widget())
            return page;
    }
    return nullptr;
}

void SetLogoDlg::doClick()
{
    // Null when the slot is called directly and not through a button's signal; nothing changes
    // then.
    auto *tab = qobject_cast<Button *>(sender());
    if (!tab)
        return;
    // All tabs lose their highlight first, so that only the clicked one ends up with the red line.
    resetTabButtons(false);
    tab->setTextColor(254, 58, 0);
    tab->setStyleSheet(QStringLiteral("border-top:3px solid red;background-color:#F0F0F0"));
    // Before the new page is added, or two pages would share the content area. It also runs when
    // the open tab is clicked again: the page is taken out and put back.
    removeWidgets();

    const QString tip = tab->tip();
    QWidget *page = nullptr;
    if (tip == QLatin1String("Brand")) {
        initBrandDlg();
        page = m_brandPage;
    } else if (tip == QLatin1String("Other")) {
        initOtherSettingDlg();
        page = m_otherPage;
    } else if (tip == QLatin1String("Account")) {
        initAccountDlg();
        page = m_accountPage;
    } else if (tip == QLatin1String("Price")) {
        initPriceSettingDlg();
        page = m_pricePage;
    }
    // The page stays null for a tip that matches no branch, and the content area is then left
    // empty.
    showPage(page);
}

void SetLogoDlg::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // whatever hid the page meanwhile, the window never opens on an empty content area
    if (QWidget *page = currentPage())
        page->show();
}

void SetLogoDlg::showPage(QWidget *page)
{
    if (!page)
        return;
    // Adding to the layout also makes the page a child of this window again, after removeWidgets()
    // or its creation left it without a parent.
    m_content->addWidget(page);
    // Needed each time, because taking the parent away in removeWidgetFromLayout() hid the page.
    page->show();
}

// Builds the page once, so its signals are passed on through a single set of connections. Later
// visits show the same page without reloading it here.
void SetLogoDlg::initBrandDlg()
{
    if (m_brandPage)
        return;
    m_brandPage = new VXBrandSettingView(this);
    connect(m_brandPage, &VXBrandSettingView::mainLogoChanged, this, &SetLogoDlg::sMainLogo);
    connect(m_brandPage, &VXBrandSettingView::mainBackgroundImageChanged, this, &SetLogoDlg::sMainPix);
    connect(m_brandPage, &VXBrandSettingView::loginLogoChanged, this, &SetLogoDlg::sLoginLogo);
    connect(m_brandPage, &VXBrandSettingView::loginBackgroundImageChanged, this, &SetLogoDlg::sLoginPix);
}

void SetLogoDlg::initAccountDlg()
{
    if (!m_accountPage)
        m_accountPage = new ClientEditDlg(this);
    // Outside the condition: the data is loaded anew on each visit, not only when the page is
    // made.
    m_accountPage->loadData();
}

void SetLogoDlg::initPriceSettingDlg()
{
    // Starts without a parent; showPage() gives it one.
    if (!m_pricePage)
        m_pricePage = new PriceSettingWidget(nullptr);
}

void SetLogoDlg::initOtherSettingDlg()
{
    if (!m_otherPage) {
        m_otherPage = new OtherSettingDlgEx(nullptr);
        connect(m_otherPage, &OtherSettingDlgEx::sDataUpdate, this, &SetLogoDlg::sDataUpdate);
        connect(m_otherPage, &OtherSettingDlgEx::sAdvertisementUpdate, this, &SetLogoDlg::sSaveAdvertisementOk);
    }
    // Runs on each visit, a new page included, while the connections above are made once so that a
    // signal is not passed on twice.
    m_otherPage->doReset();
}

void SetLogoDlg::setCount()
{
    initAccountDlg();
    m_accountPage->show();
}

void SetLogoDlg::showWebDlg()
{
}

void SetLogoDlg::removeWidgetFromLayout(QWidget *widget)
{
    if (!widget)
        return;
    m_content->removeWidget(widget);
    // Removing a widget from a layout leaves it a child of the window, still visible at its old
    // place. Dropping the parent hides it, and makes this class responsible for deleting it.
    widget->setParent(nullptr);
}

void SetLogoDlg::removeWidgets()
{
    removeWidgetFromLayout(m_brandPage);
    removeWidgetFromLayout(m_otherPage);
    removeWidgetFromLayout(m_pricePage);
    removeWidgetFromLayout(m_accountPage);
}

// Tells the listeners to renew the logo and the main picture before the window closes. The back
// button and Escape both end here.
void SetLogoDlg::closeDlg()
{
    emit setLogo();
    emit sMainPix();
    close();
}

// Asks for a brand name and appends it to the stored list. A blank name or one already in the list
// gets a warning, and nothing is stored.
void SetLogoDlg::doAdd()
{
    RenameDlg dialog(this);
    dialog.setLabelText(tr("品牌名："));
    dialog.setTitle(tr("添加品牌"));
    if (dialog.exec() != 1)
        return;
    const QString name = dialog.text();
    const QStringList brands = storedBrandList();
    QString warning;
    if (name.trimmed().isEmpty())
        warning = tr("品牌不能为空");
    else if (brands.contains(name))
        warning = tr("已存在该品牌");
    if (!warning.isEmpty()) {
        WarnDlg warn(this);
        warn.setText(warning);
        warn.setTitle(tr("提示"));
        warn.exec();
        return;
    }
    const QString old = Fendal::VSetting().text(QLatin1String(BrandListKey));
    // The first brand is stored without a comma, as ",A" would read back as an empty name followed
    // by "A". With "A,B" stored, adding "C" gives "A,B,C".
    Fendal::VSetting().setValue(QLatin1String(BrandListKey), old.isEmpty() ? name : old + QLatin1Char(',') + name);
}

void SetLogoDlg::doDelete()
{
    // The brand to delete is asked from the dialog that sent the signal, so this works only as a
    // slot connected to a BrandDlg.
    auto *dialog = qobject_cast<BrandDlg *>(sender());
    if (!dialog)
        return;
    QStringList brands = storedBrandList();
    // Takes out the first match only; a name that is not in the list leaves it unchanged.
    brands.removeOne(dialog->brand());
    storeBrandList(brands);
    updateDefault();
}

// Renames in place, so the order of the brands stays: with "A,B,C" stored, renaming B to D gives
// "A,D,C". If no entry equals the old name, the list is written back as it was.
void SetLogoDlg::doRename(const QString &newName, const QString &oldName)
{
    QStringList brands = storedBrandList();
    for (QString &brand : brands) {
        if (brand == oldName)
            brand = newName;
    }
    storeBrandList(brands);
}

void SetLogoDlg::updateDefault()
{
}
