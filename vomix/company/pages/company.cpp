/*
 * Runs the company page, with a brand list beside the selected brand's details on one tab and the
 * news on the other. Loading asks CompanyUtil for the data of the brands named in the settings;
 * the answer is kept in m_brandData, keyed by brand, and refills the list, whose selection then
 * feeds the detail page. Edits made on the detail page come back as signals and are written into
 * m_brandData, so choosing the brand again shows them without a new load. Editing controls are
 * kept for factory users, and the news is fetched each time its tab is entered.
 */
#include "company.h"

#include "companyintroduction.h"
#include "companylistview.h"
#include "companyutil.h"
#include "setlogodlg.h"
#include "tvnewsadddlg.h"
#include "tvnewsdlg.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "vxbrandlistviewdelegate.h"
#include "warndlg.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Both tab styles have a top border of 2px and differ only in colours, so the caption doesn't
// shift when the tab changes.
const char *const kSelectedTab =
        "QPushButton{border:none;border-top:2px solid rgb(255, 68, 0);background:rgb(240, 240, 240);"
        "color:rgb(255, 68, 0);font-family:\"微软雅黑\";}";
const char *const kNormalTab =
        "QPushButton{border:none;border-top:2px solid white;background:white;color:rgb(106,106,106);"
        "font-family:\"微软雅黑\";}";

QPushButton *topButton(const QString &text, bool orange, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setMaximumSize(85, 35);
    button->setFont(QFont(QStringLiteral("微软雅黑"), 9));
    button->setStyleSheet(orange ? QStringLiteral("QPushButton{border:1px solid #DEDEDE;border-radius:3px;"
                                                  "background:rgb(255,68,0);color:white;}"
                                                  "QPushButton:hover{background:rgb(240,80,0);}")
                                 : QStringLiteral("QPushButton{border:1px solid #DEDEDE;border-radius:3px;"
                                                  "background:white;color:rgb(106,106,106);}"
                                                  "QPushButton:hover{background:rgb(250, 250, 250);}"));
    return button;
}

QPushButton *barButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setMaximumSize(50, 50);
    button->setStyleSheet(QStringLiteral("QPushButton{background:white;border:none;color:rgb(53,143,240);}"
                                         "QPushButton:hover{color:rgb(65,165,255);}"
                                         "QPushButton:pressed{color:rgb(8,94,255);}"));
    return button;
}

} // namespace

Company::Company(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: everything below connects or hides widgets that it creates.
    setupForm();
    const bool factory = Fendal::VSetting().isFactory();
    // Other users get a view-only page. showTab brings these widgets back only for a factory user,
    // so they stay hidden when the tabs change.
    if (!factory) {
        frame->hide();
        brandListView->hide();
        addNewsButton->hide();
        updatButton->hide();
        saveButton->hide();
        m_page->setViewOnly(true);
    }

    connect(addBrandButton, &QPushButton::pressed, this, &Company::addBrand);
    connect(refreshBrandButton, &QPushButton::pressed, this, &Company::refreshBrand);
    connect(m_tabBrands, &QPushButton::pressed, this, [this] { switchTab(0); });
    connect(m_tabNews, &QPushButton::pressed, this, [this] { switchTab(1); });
    connect(brandListView, &CompanyListView::selectionChanged, this, &Company::onSelectionChanged);
    connect(updatButton, &QPushButton::pressed, this, &Company::updateData);
    // Slots run in the order they were connected: the button hides, the edits are saved, and only
    // then does the page change its edit state. Keep saveAllEdit ahead of mdfEditState.
    connect(saveButton, &QPushButton::pressed, this, &Company::hideSaveBtn);
    connect(saveButton, &QPushButton::pressed, m_page, &CompanyIntroduction::saveAllEdit);
    connect(saveButton, &QPushButton::pressed, m_page, &CompanyIntroduction::mdfEditState);
    connect(addNewsButton, &QPushButton::pressed, this, &Company::addNewsClicked);
    connect(m_page, &CompanyIntroduction::sShareClicked, this, &Company::onShareClicked);
    connect(m_page, &CompanyIntroduction::sChangePic, this, &Company::mdfSourceTopPic);
    connect(m_page, &CompanyIntroduction::sReloadData, this, &Company::reloadBrandData);
    connect(m_page, &CompanyIntroduction::sChangeIntro, this, &Company::mdfSourceIntroText);
    connect(m_page, &CompanyIntroduction::sChangeContact, this, &Company::mdfSourceContact);
    connect(m_page, &CompanyIntroduction::sIsEdit, this, &Company::isShowSaveAllBtn);
    // Sets up the first tab directly, since switchTab does nothing for a tab that is already
    // current. No data is requested here; that waits for loadData, which needs the m_util created
    // below.
    showTab(0);
    m_util = new CompanyUtil(this);
    connect(m_util, &CompanyUtil::basicInformationDone, this, &Company::onBasicInformationDone);
    connect(m_util, &CompanyUtil::basicInformationFailed, this, &Company::onBasicInformationFailed);
}

Company::~Company()
{
    // windows of their own: they go with the page
    if (m_addDlg)
        m_addDlg->deleteLater();
    // deleteLater leaves the window alive for a while, and a hide during that time must no longer
    // refill the list of a page being destroyed.
    if (m_logoDlg)
        m_logoDlg->removeEventFilter(this);
    if (m_logoDlg)
        m_logoDlg->deleteLater();
}

TVNewsAddDlg *Company::newsAddDialog() const
{
    return m_addDlg;
}

SetLogoDlg *Company::brandWindow() const
{
    return m_logoDlg;
}

// Builds the whole widget tree. The tab bar and the loading label are outside the layouts and are
// placed by hand; the rest follows the page's size.
void Company::setupForm()
{
    setObjectName(QStringLiteral("Company"));
    resize(800, 600);
    setStyleSheet(QStringLiteral("#Company{\nbackground-color:rgb(240,240,240)\n}"));
    setAttribute(Qt::WA_StyledBackground);
    auto *root = new QVBoxLayout(this);
    root->setSpacing(0);
    root->setContentsMargins(0, 0, 0, 0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget"));
    top->setMinimumHeight(65);
    top->setStyleSheet(QStringLiteral("background-color:white;"));
    auto *topRow = new QHBoxLayout(top);
    topRow->setSpacing(15);
    topRow->setContentsMargins(0, 0, 15, 0);
    topRow->addStretch();
    updatButton = topButton(QStringLiteral("   更新数据   "), false, top);
    updatButton->setObjectName(QStringLiteral("updatButton"));
    topRow->addWidget(updatButton);
    saveButton = topButton(QStringLiteral("    保存全部   "), true, top);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    topRow->addWidget(saveButton);
    addNewsButton = topButton(QStringLiteral("   添加新闻   "), true, top);
    addNewsButton->setObjectName(QStringLiteral("addNewsButton"));
    topRow->addWidget(addNewsButton);
    root->addWidget(top);

    auto *tabs = new QWidget(top);
    tabs->setFixedSize(280, 65);
    auto *tabRow = new QHBoxLayout(tabs);
    tabRow->setSpacing(0);
    tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabBrands = new QPushButton(QStringLiteral("管理品牌"), tabs);
    m_tabBrands->setFixedSize(140, 65);
    m_tabNews = new QPushButton(QStringLiteral("新闻资讯"), tabs);
    m_tabNews->setFixedSize(140, 65);
    tabRow->addWidget(m_tabBrands);
    tabRow->addWidget(m_tabNews);
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    // The position comes from the screen's width, not the page's: on a screen 1920 wide, (1920 -
    // 120 - 420) / 2 puts the tabs at x = 690.
    tabs->move((desktop.width() - 120 - 420) / 2, desktop.top());

    companyStkWgt = new QStackedWidget(this);
    companyStkWgt->setObjectName(QStringLiteral("companyStkWgt"));
    companyStkWgt->setFrameShape(QFrame::NoFrame);
    root->addWidget(companyStkWgt);

    auto *brandsPage = new QWidget(companyStkWgt);
    brandsPage->setObjectName(QStringLiteral("stackedWidget2Page1"));
    auto *brandsRow = new QHBoxLayout(brandsPage);
    brandsRow->setContentsMargins(10, 10, 10, 10);
    brandsRow->setSpacing(10);
    auto *left = new QWidget(brandsPage);
    left->setObjectName(QStringLiteral("widget_2"));
    left->setMaximumWidth(250);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setSpacing(2);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame(left);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setMaximumHeight(45);
    frame->setStyleSheet(QStringLiteral("background-color:white;"));
    // Right to left turns the row round: the add button sits at the right edge, refresh to its
    // left, and the stretch fills what remains.
    frame->setLayoutDirection(Qt::RightToLeft);
    auto *bar = new QHBoxLayout(frame);
    addBrandButton = barButton(QStringLiteral(" 添加 "), frame);
    addBrandButton->setObjectName(QStringLiteral("addBrandButton"));
    refreshBrandButton = barButton(QStringLiteral("刷新"), frame);
    refreshBrandButton->setObjectName(QStringLiteral("refreshBrand"));
    bar->addWidget(addBrandButton);
    bar->addWidget(refreshBrandButton);
    bar->addStretch();
    leftColumn->addWidget(frame);
    brandListView = new CompanyListView(left);
    brandListView->setObjectName(QStringLiteral("brandListView"));
    // Every row white and the chosen one orange: no alternate grey, and no
    // focus box of the style, which would lay a second orange over the chosen
    // row and push its text right. A long name is elided, never scrolled to.
    brandListView->setStyleSheet(QStringLiteral(
            "QListView{background:white;border:none;outline:0;}"
            "QListView::item{height:40px;padding-left:20px;padding-right:8px;background:white;}"
            "QListView::item:hover{background:#dedede;}QListView::item:selected{background:#ff4400;color:white;}"));
    brandListView->setSpacing(0);
    brandListView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    brandListView->setTextElideMode(Qt::ElideRight);
    brandListView->setItemDelegate(new VXBrandRowDelegate(brandListView));
    brandListView->setSelectionRectVisible(true);
    brandListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    brandListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    brandListView->setSelectionBehavior(QAbstractItemView::SelectItems);
    // onBasicInformationDone fills its rows under this key and onSelectionChanged reads the brand
    // back by it, so the three must agree.
    brandListView->setDataKeys({QStringLiteral("brand_name")});
    leftColumn->addWidget(brandListView);
    brandsRow->addWidget(left);

    auto *brandWgt = new QWidget(brandsPage);
    brandWgt->setObjectName(QStringLiteral("brandWgt"));
    auto *brandColumn = new QVBoxLayout(brandWgt);
    brandColumn->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(brandWgt);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content take the width of the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("background:white;"));
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    m_page = new CompanyIntroduction(content);
    m_page->hideBrandTitle();
    contentColumn->addWidget(m_page);
    // The content was created without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(content);
    brandColumn->addWidget(scroll);
    brandsRow->addWidget(brandWgt);
    // Added first, this page has index 0 and the news page gets 1. showTab uses the tab number as
    // the index, so the order matters.
    companyStkWgt->addWidget(brandsPage);

    auto *newsPage = new QWidget(companyStkWgt);
    newsPage->setObjectName(QStringLiteral("page"));
    auto *newsColumn = new QVBoxLayout(newsPage);
    newsColumn->setContentsMargins(10, 10, 10, 10);
    newsWgt = new QWidget(newsPage);
    newsWgt->setObjectName(QStringLiteral("newsWgt"));
    auto *newsLayout = new QVBoxLayout(newsWgt);
    newsLayout->setContentsMargins(0, 0, 0, 0);
    m_news = new TVNewsDlg(newsWgt);
    m_news->hideHeader();
    newsLayout->addWidget(m_news);
    newsColumn->addWidget(newsWgt);
    companyStkWgt->addWidget(newsPage);

    // Lies over the page outside any layout, which is why showTab has to move and raise it.
    m_loading = new QLabel(this);
    m_loading->setFixedSize(300, 100);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setStyleSheet(
            QStringLiteral("background: rgba(0,0,0,170);border-radius: 10px;font: 20px;color: white;"));
    m_loading->hide();
    saveButton->hide();
}

// Only sends the request. The answer comes back through m_util's signals, to
// onBasicInformationDone or onBasicInformationFailed.
void Company::loadData()
{
    m_util->loadBasicInformation(m_hide, Fendal::VSetting().value(QStringLiteral("brand")).toString());
}

// Takes effect with the next loadData; what is already listed stays.
void Company::setHide(bool hide)
{
    m_hide = hide;
}

void Company::onShareClicked()
{
    loadData();
}

void Company::updateData()
{
    loadData();
}

void Company::refreshBrand()
{
    loadData();
}

void Company::reloadBrandData(const QString &brand)
{
    // Set before loading, so that the refilled list selects this brand again.
    m_currentBrand = brand;
    loadData();
}

// Takes the rows from the brand names in the settings and only the details from the map. A brand
// that is in the settings but not in the map is therefore listed, with empty details.
void Company::onBasicInformationDone(const QVariantMap &map)
{
    m_brandData = map;
    const QStringList brands = Fendal::VSetting().value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
    QVariantList rows;
    for (const QString &brand : brands)
        rows << QVariantMap{{QStringLiteral("brand_name"), brand}, {QStringLiteral("brand_name.ToolTipRole"), brand}};
    // With brands "A,B,C" and "B" current this becomes 1. A current brand that is no longer listed
    // gives -1, and no row is selected below.
    int current = -1;
    if (m_currentBrand.isEmpty()) {
        // With nothing chosen yet the first brand is taken; value(0) gives an empty string rather
        // than failing if there is none.
        m_currentBrand = brands.value(0);
        current = 0;
    } else {
        current = brands.indexOf(m_currentBrand);
    }
    // The row was worked out beforehand because a selection change during the refill could reach
    // onSelectionChanged and overwrite m_currentBrand. The index must be asked for afterwards, as
    // it belongs to the new rows.
    brandListView->loadData(rows);
    if (current >= 0)
        brandListView->setCurrentIndex(brandListView->model()->index(current, 0));
}

void Company::onBasicInformationFailed(const QString &reason)
{
    // offline nothing is expected from the service; a page already left has
    // no one to tell
    if (Fendal::VSetting().isOffLine() || !isVisible())
        return;
    WarnDlg::inform(tr("读取公司信息失败：") + reason, this);
}

void Company::onSelectionChanged(const QVariantMap &row)
{
    const QString brand = row.value(QStringLiteral("brand_name")).toString();
    // Remembered even when empty, in which case the next load starts again from the first brand.
    // The detail page keeps what it shows.
    m_currentBrand = brand;
    if (!brand.isEmpty())
        m_page->setData(m_brandData.value(brand).toMap(), brand);
}

void Company::switchTab(int tab)
{
    // Pressing the current tab again must not fetch the news once more.
    if (tab == m_currentTab)
        return;
    m_currentTab = tab;
    showTab(tab);
}

void Company::showTab(int tab)
{
    companyStkWgt->setCurrentIndex(tab);
    const bool factory = Fendal::VSetting().isFactory();
    if (tab == 0) {
        // For other users the constructor has hidden these controls, and nothing in this method
        // shows them.
        if (factory) {
            brandListView->show();
            frame->show();
            updatButton->show();
            // only an edit left open on the page has anything to save
            saveButton->setVisible(m_page->isEditing());
        }
        addNewsButton->hide();
    } else {
        if (factory) {
            addNewsButton->show();
            updatButton->hide();
            saveButton->hide();
        }
        m_loading->setText(QStringLiteral("正在加载"));
        // The label is 300 wide, so half of that is taken off the middle: on a page 800 by 600 it
        // sits at x = 250, y = 280.
        m_loading->move(width() / 2 - 150, height() / 2 - 20);
        m_loading->show();
        // Without this, widgets of the page stacked later could cover the label.
        m_loading->raise();
        loadNews();
    }
    m_tabBrands->setStyleSheet(QLatin1String(tab == 0 ? kSelectedTab : kNormalTab));
    m_tabNews->setStyleSheet(QLatin1String(tab == 1 ? kSelectedTab : kNormalTab));
}

// Asks for all news and returns at once; the list is filled in the lambda when the reply has
// finished.
void Company::loadNews()
{
    // Numbers this load. If the tab is entered twice in quick succession, the first answer no
    // longer counts as the latest and is dropped, so it can't overwrite the newer list.
    const quint64 serial = m_newsLoads.begin();
    QNetworkReply *reply =
            Fendal::VNetwork::getInstance(QStringLiteral("tv"))->getData(Fendal::VCommand(QStringLiteral("load_all_news")));
    // Without a reply object there is nothing to wait for or connect to.
    if (!reply)
        return;
    Fendal::VNetwork::limitWait(reply);
    m_newsWait.startFor(reply);
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *finished) {
        if (!m_newsLoads.isLatest(serial))
            return;
        // a failed or empty answer leaves the list as it is
        if (finished->error() != QNetworkReply::NoError)
            return;
        bool ok = false;
        // The ok flag tells text that can't be parsed from a parsed value; a null value is turned
        // away as well.
        const QVariant news = ::parse(QString::fromUtf8(finished->readAll()), ok);
        if (!ok || news.isNull())
            return;
        m_news->loadAllNews(news.toMap());
        m_loading->hide();
    });
}

// Brings the stored data in line with a picture changed on the page. QVariant hands out copies, so
// each level is taken out, changed and put back: photo into the list, list into the brand's map,
// map into m_brandData.
void Company::mdfSourceTopPic(const QString &fileUrl, const QString &thumbUrl, const QString &type,
                              const QString &brand)
{
    QVariantMap data = m_brandData.value(brand).toMap();
    QVariantList photos = data.value(QStringLiteral("photo")).toList();
    bool matched = false;
    // Iterates by reference, as the changed photo is written back into its place in the list. The
    // loop doesn't stop at a match, so every photo of that type gets the new addresses.
    for (QVariant &value : photos) {
        QVariantMap photo = value.toMap();
        if (photo.value(QStringLiteral("type")).toString() != type)
            continue;
        photo.insert(QStringLiteral("thumb_url"), thumbUrl);
        photo.insert(QStringLiteral("file_url"), fileUrl);
        value = photo;
        matched = true;
    }
    // A brand that had no picture of this type gets a new entry, so the next setData finds it.
    if (!matched) {
        photos << QVariantMap{{QStringLiteral("thumb_url"), thumbUrl},
                              {QStringLiteral("file_url"), fileUrl},
                              {QStringLiteral("type"), type}};
    }
    data.insert(QStringLiteral("photo"), photos);
    m_brandData.insert(brand, data);
}

// Changes just the three profile keys; the contact details under the same "information" map are
// kept. A brand not stored yet gets a new entry.
void Company::mdfSourceIntroText(const QString &text, const QString &color, const QString &font,
                                 const QString &brand)
{
    QVariantMap data = m_brandData.value(brand).toMap();
    QVariantMap information = data.value(QStringLiteral("information")).toMap();
    information.insert(QStringLiteral("company_profile"), text);
    information.insert(QStringLiteral("color"), color);
    information.insert(QStringLiteral("font"), font);
    data.insert(QStringLiteral("information"), information);
    m_brandData.insert(brand, data);
}

// Translates the contact form's keys into those of the service's data, such as "phone" to
// "telephone" and "mailAddress" to "email". A key missing from the form gives an empty string,
// which replaces the stored value.
void Company::mdfSourceContact(const QVariantMap &contact, const QString &brand)
{
    QVariantMap data = m_brandData.value(brand).toMap();
    QVariantMap information = data.value(QStringLiteral("information")).toMap();
    const QVariantMap basic = contact.value(QStringLiteral("basic_info")).toMap();
    information.insert(QStringLiteral("company_name"), basic.value(QStringLiteral("name")).toString());
    information.insert(QStringLiteral("telephone"), basic.value(QStringLiteral("phone")).toString());
    information.insert(QStringLiteral("address"), basic.value(QStringLiteral("address")).toString());
    information.insert(QStringLiteral("website"), basic.value(QStringLiteral("website")).toString());
    information.insert(QStringLiteral("email"), basic.value(QStringLiteral("mailAddress")).toString());
    information.insert(QStringLiteral("fax"), basic.value(QStringLiteral("fax")).toString());
    data.insert(QStringLiteral("information"), information);
    // The extra entries are rebuilt from scratch rather than merged, so one removed on the page
    // disappears here too. Only name and value are carried over.
    QVariantList others;
    for (const QVariant &value : contact.value(QStringLiteral("others")).toList()) {
        const QVariantMap entry = value.toMap();
        others << QVariantMap{{QStringLiteral("name"), entry.value(QStringLiteral("name")).toString()},
                              {QStringLiteral("value"), entry.value(QStringLiteral("value")).toString()}};
    }
    data.insert(QStringLiteral("others"), others);
    m_brandData.insert(brand, data);
}

void Company::addBrand()
{
    // The window is created once and reused. The pointer turns null if the window is destroyed,
    // and the next press then makes a new one.
    if (!m_logoDlg) {
        // a window of its own over the page's window, and gone with it
        m_logoDlg = new SetLogoDlg(window());
        m_logoDlg->setWindowFlags(m_logoDlg->windowFlags() | Qt::Window);
        // a brand added there belongs in the list as soon as the window goes
        m_logoDlg->installEventFilter(this);
    }
    m_logoDlg->raise();
    m_logoDlg->show();
}

bool Company::eventFilter(QObject *watched, QEvent *event)
{
    // the type first: a window being destroyed is no SetLogoDlg any more
    if (event->type() == QEvent::Hide && qobject_cast<SetLogoDlg *>(watched)
        && watched == static_cast<QObject *>(m_logoDlg.data()))
        listBrandsAgain();
    // The hide is only observed, not consumed, so the window still gets the event.
    return QWidget::eventFilter(watched, event);
}

// Lists twice on purpose: first at once from the settings and the data at hand, so that a new
// brand appears without waiting, then again when the service has answered with its details.
void Company::listBrandsAgain()
{
    // The argument is the very member that the method assigns to; assigning a map to itself leaves
    // it unchanged.
    onBasicInformationDone(m_brandData);
    loadData();
}

void Company::addNewsClicked()
{
    // The connections are made only on creation. Made on each press, they would pile up and one
    // sAdd would run doAdd several times.
    if (!m_addDlg) {
        m_addDlg = new TVNewsAddDlg(window());
        m_addDlg->setWindowFlags(m_addDlg->windowFlags() | Qt::Window);
        connect(m_addDlg, &TVNewsAddDlg::sAdd, m_news, &TVNewsDlg::doAdd);
        connect(m_addDlg, &TVNewsAddDlg::sAddPhotoInfo, m_news, &TVNewsDlg::addPhotoInfo);
    }
    // The same dialog serves every entry, so it is reset before each showing.
    m_addDlg->reset();
    m_addDlg->show();
}

void Company::isShowSaveAllBtn(bool noneEditing)
{
    // The flag is true when nothing is being edited, hence the negation: the button shows while at
    // least one edit is open.
    saveButton->setVisible(!noneEditing);
}

void Company::hideSaveBtn()
{
    // Runs on the press itself, before the edits are saved, because it was connected first.
    saveButton->hide();
}
