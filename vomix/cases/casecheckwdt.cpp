/*
 * Builds a frameless page over the whole desktop area, with a title row, a search and count row
 * and a grid of cases, and keeps the list of cases beside the grid. The form and the popup are
 * made in the constructor, but the grid exists only after setViewKind(), so methods that use it
 * test m_view first. setFactory() has to come before setViewKind(), which reads that flag once,
 * and setData() after it, since a new grid is not given the list already held.
 */
#include "casecheckwdt.h"

#include "backonescape.h"
#include "button.h"
#include "clientcaseview.h"
#include "factorycaseview.h"
#include "plaintext.h"
#include "searchbox.h"
#include "titlebar.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CaseCheckWdt::CaseCheckWdt(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    buildPopup();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Replaces the 843 by 400 size from buildForm(). The available area leaves out what the
    // desktop reserves, such as a taskbar.
    setGeometry(QApplication::desktop()->availableGeometry());
}

CaseCheckWdt::~CaseCheckWdt() = default;

void CaseCheckWdt::buildForm()
{
    setObjectName(QStringLiteral("CaseCheckWdt"));
    resize(843, 400);
    setMinimumHeight(400);
    setAutoFillBackground(true);
    setWindowTitle(QStringLiteral("Form"));

    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("layout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_titleBar = new TitleBar(this);
    m_titleBar->setObjectName(QStringLiteral("widget"));
    m_titleBar->setMaximumHeight(50);
    m_layout->addWidget(m_titleBar);

    auto *titleWidget = new QWidget(this);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(42);
    titleWidget->setStyleSheet(QStringLiteral("QWidget#titleWidget{background-image:url(:/images/head.png)};"));
    auto *horizontalLayout = new QHBoxLayout(titleWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(10, 0, 10, 0);
    m_btnBack = new Button(titleWidget);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnBack->setFixedSize(40, 40);
    m_btnBack->setImages(QStringLiteral(":images/retreat_exit.png"), QStringLiteral(":images/retreat_enter.png"),
                         QStringLiteral(":images/retreat_press.png"));
    horizontalLayout->addWidget(m_btnBack);
    m_lbName = new QLabel(titleWidget);
    m_lbName->setObjectName(QStringLiteral("lbName"));
    m_lbName->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    m_lbName->setText(tr("晒单"));
    horizontalLayout->addWidget(m_lbName);
    horizontalLayout->addItem(new QSpacerItem(770, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_layout->addWidget(titleWidget);

    auto *horizontalLayout2 = new QHBoxLayout;
    horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout2->setSpacing(10);
    const QMargins margins = horizontalLayout2->contentsMargins();
    // Only the top and right margins are fixed; left and bottom keep the layout's defaults.
    horizontalLayout2->setContentsMargins(margins.left(), 3, 10, margins.bottom());
    horizontalLayout2->addItem(new QSpacerItem(58, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_lineEdit = new SearchBox(this);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    horizontalLayout2->addWidget(m_lineEdit);
    m_lbNumber = new QLabel(this);
    m_lbNumber->setObjectName(QStringLiteral("lbNumber"));
    m_lbNumber->setText(tr("0张"));
    horizontalLayout2->addWidget(m_lbNumber);
    m_btnSelect = new Button(this);
    m_btnSelect->setObjectName(QStringLiteral("btnSelect"));
    m_btnSelect->setText(tr("筛选"));
    m_btnSelect->setTextColor(QStringLiteral("blue"));
    // Starts hidden. The owner can show it through selectButton(), and setHide() hides it again.
    m_btnSelect->hide();
    horizontalLayout2->addWidget(m_btnSelect);
    m_btnSort = new Button(this);
    m_btnSort->setObjectName(QStringLiteral("btnSort"));
    m_btnSort->setText(tr("排序"));
    m_btnSort->setTextColor(QStringLiteral("blue"));
    m_btnSort->hide();
    horizontalLayout2->addWidget(m_btnSort);
    m_btnAdd = new Button(this);
    m_btnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_btnAdd->setText(tr("我要晒单"));
    m_btnAdd->setFixedSize(100, 32);
    m_btnAdd->setTextColor(QStringLiteral("white"));
    m_btnAdd->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                        QStringLiteral(":/images/yes_button_press.png"));
    horizontalLayout2->addWidget(m_btnAdd);
    m_layout->addLayout(horizontalLayout2);

    connect(m_btnBack, &Button::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });
    // Passed on as a signal: the page opens no editor itself.
    connect(m_btnAdd, &Button::clicked, this, &CaseCheckWdt::sAdd);
    connect(m_btnSelect, &Button::clicked, this, &CaseCheckWdt::showSelect);
    connect(m_btnSort, &Button::clicked, this, &CaseCheckWdt::showSort);
}

void CaseCheckWdt::buildPopup()
{
    m_popup = new QWidget(this);
    m_popup->setObjectName(QStringLiteral("popup"));
    // These flags name no window type, so the popup stays a child of the page and move() in
    // showSelect() takes page coordinates.
    m_popup->setWindowFlags(Qt::FramelessWindowHint);
    m_popup->setFixedSize(80, 120);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes one popup entry and returns it, so that each caller can connect its click to a
    // different filter.
    auto choice = [this, layout](const QString &caption) {
        auto *button = new Button(m_popup);
        button->setFixedSize(80, 30);
        button->setTextColors(QStringLiteral("black"), QStringLiteral("white"), QStringLiteral("black"));
        button->setImages(QStringLiteral(":images/button_exit.png"), QStringLiteral(":images/button_enter.png"),
                          QStringLiteral(":images/button_press.png"));
        button->setText(caption);
        layout->addWidget(button);
        return button;
    };
    connect(choice(tr("公开")), &Button::clicked, this, &CaseCheckWdt::loadPublic);
    connect(choice(tr("未公开")), &Button::clicked, this, &CaseCheckWdt::loadPrivate);
    // A child that is not hidden explicitly would appear together with the page.
    m_popup->hide();
}

// Makes the grid and connects it here because buildForm() does not yet know which kind is wanted.
// Searches go straight from the box to the grid, while sShowFull and sEdit of the grid leave as
// this page's own signals. m_hide is handed over too, so setHide() works before or after this
// call.
void CaseCheckWdt::setViewKind(bool clientView)
{
    if (clientView)
        m_view = new ClientCaseView;
    else
        m_view = new FactoryCaseView;
    m_view->setObjectName(QStringLiteral("caseView"));
    connect(m_lineEdit, &SearchBox::sSearchText, m_view, &CaseLoadView::doSelect);
    connect(m_view, &CaseLoadView::sShowFull, this, &CaseCheckWdt::sShowFull);
    connect(m_view, &CaseLoadView::sEdit, this, &CaseCheckWdt::sEdit);
    m_view->setEditMode(m_isFactory);
    m_view->setAutoHeight(false);
    m_view->setDeleteLocal(m_hide);
    // The grid was made without a parent; adding it to the layout makes it a child of the page,
    // which then deletes it.
    m_layout->addWidget(m_view);
}

void CaseCheckWdt::setHide(bool hide)
{
    m_hide = hide;
    if (m_view)
        m_view->setDeleteLocal(hide);
    m_btnSelect->hide();
}

void CaseCheckWdt::setTitleKey(const QString &key)
{
    m_titleKey = key;
    // For the key "A" the title reads "A的晒单", while titleKey() still returns "A".
    PlainText::show(m_lbName, key + tr("的晒单"));
}

void CaseCheckWdt::clear()
{
    if (m_view)
        m_view->clearItems();
}

// Replaces the whole list and the count: five cases show "5张", an empty list "0张". Before
// setViewKind() the cases are only kept, not shown.
void CaseCheckWdt::setData(const QVariantList &cases)
{
    m_list = cases;
    if (m_view)
        m_view->setData(cases);
    m_lbNumber->setText(QString::number(cases.size()) + tr("张"));
}

void CaseCheckWdt::replaceCurrent(const QVariantMap &map)
{
    if (!m_view)
        return;
    // The old record must be read before updateCurrent() changes the tile, because it is what
    // finds the entry in m_list.
    const QVariantMap old = m_view->currentIndex().data(CaseLoadView::CaseMapRole).toMap();
    // The search compares whole maps. An empty map means there is no current record, and -1 then
    // leaves m_list as it is.
    const int at = old.isEmpty() ? -1 : m_list.indexOf(old);
    if (at >= 0)
        m_list.replace(at, map);
    m_view->updateCurrent(map);
}

void CaseCheckWdt::removeCase(const QVariantMap &map)
{
    if (m_view)
        m_view->removeData(map);
    // the list handed back to the gallery follows the grid
    m_list.removeOne(map);
}

// Changes the current tile only; m_list keeps its entry, unlike in replaceCurrent().
void CaseCheckWdt::updateData(const QVariantMap &map)
{
    if (m_view)
        m_view->updateCurrent(map);
}

void CaseCheckWdt::showSelect()
{
    if (m_popup->isVisible())
        return;
    // Just below the title bar, whose height is at most 50.
    m_popup->move(0, 50);
    // The grid joins the page after the popup was made and would otherwise lie over it.
    m_popup->raise();
    m_popup->show();
}

// The filter receives the same translated text that the popup's button shows, so the two captions
// here and in buildPopup() have to change together.
void CaseCheckWdt::loadPublic()
{
    if (m_view)
        m_view->filter(tr("公开"));
}

void CaseCheckWdt::loadPrivate()
{
    if (m_view)
        m_view->filter(tr("未公开"));
}

void CaseCheckWdt::showSort()
{
}
