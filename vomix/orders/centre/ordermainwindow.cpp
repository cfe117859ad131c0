/*
 * Runs the order window: a top bar over a stack of pages, with the bar's buttons shown or hidden
 * to suit the page. Page signals and bar buttons end in slots that switch the stack through the
 * goMain functions or openSubPage(), which keeps in m_returnPage where going back leads. Quotes,
 * production, deliveries and deletions go out as asynchronous requests; a yes shows a tip and
 * reloads a list, and SendGuard keeps a bar button from sending twice. An export writes lines to a
 * spreadsheet file. Pages must exist before their signals are connected, and both before the first
 * page is shown.
 */
#include "ordermainwindow.h"

#include "confirmdlg.h"
#include "dlgformat.h"
#include "excelexporter.h"
#include "exportnotice.h"
#include "folderopener.h"
#include "locaordermainwgt.h"
#include "money.h"
#include "ordercartemptywgt.h"
#include "ordercartmainwgt.h"
#include "ordercartoperationwgt.h"
#include "ordercommontableview.h"
#include "ordergroupdetailpage.h"
#include "orderhttprequestutil.h"
#include "ordermeasureformatdialog.h"
#include "ordermessagebox.h"
#include "ordermeasuremainwgt.h"
#include "ordermeasureoperationwgt.h"
#include "orderplacedetailwgt.h"
#include "orderplacemaintableview.h"
#include "orderplacemainwgt.h"
#include "orderplacematerialdialog.h"
#include "orderplaceoperationwgt.h"
#include "orderplaceprogresswgt.h"
#include "ordersalemainwgt.h"
#include "ordersaleoperationwgt.h"
#include "ordertableviewitemwidget.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "tiplabel.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vpaths.h"
#include "vsetting.h"

#include <QApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The checked part draws the active tab in orange with a stripe on top, so it takes effect only on
// checkable buttons; the goMain functions decide which one that is. The text holds a non-ASCII
// font name, hence fromUtf8() where it is used.
const char kCentreTabStyle[] =
        "QPushButton{border: none; background-color: white; color: rgb(56, 56, 56); font-family: \"微软雅黑\";"
        " font-size: 16px;}"
        "QPushButton:checked{border-top: 3px solid rgb(255, 68, 0); background-color: rgb(240, 240, 240);"
        " color: rgb(255, 68, 0);}";

// A yes must be the whole answer, in lower case: "Yes", "yes " with a trailing space and an empty
// text all count as a refusal.
bool isYesAnswer(const QString &content)
{
    return content == QLatin1String("yes");
}

// Signed out, a request object sends nothing and answers nothing: a control
// guarded until its answer would stay off for good.
bool signedIn()
{
    return !Fendal::VNetwork::sessionId().isEmpty();
}

} // namespace

OrderMainWindow::OrderMainWindow(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<FROMPAGE>("FROMPAGE");
    // The steps depend on each other: buildForm() makes the bar and the empty stack, createPages()
    // fills the stack, connectPages() needs those pages, and setStackedWidget() shows the first
    // one. m_isFactory has to be known before the user can act, because the page switches and the
    // show slots read it.
    buildForm();
    m_isFactory = Fendal::VSetting().isFactory();

    // Replaces the 2500 by 600 set in buildForm(), which stays when there is no primary screen. It
    // comes before the tip is centred, as that uses width() and height().
    if (QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    m_titleLabel->setStyleSheet(QStringLiteral("color:rgb(0,0,0);background-color:white;"));
    m_titleLabel->setFixedHeight(65);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setMinimumWidth(220);
    // a sub-page's title stands in the bar where the tabs were, not over
    // the page below it
    QWidget *bar = m_btnPlace->parentWidget();
    // The tab buttons were created with the window as parent, but adding them to the bar's layout
    // moved them into the bar, so m_btnPlace leads to the bar here. The title goes in right after
    // that button, between the two stretches, and takes the free room when the tabs are hidden.
    auto *barLayout = bar ? qobject_cast<QBoxLayout *>(bar->layout()) : nullptr;
    if (barLayout) {
        m_titleLabel->setParent(bar);
        barLayout->insertWidget(barLayout->indexOf(m_btnPlace) + 1, m_titleLabel);
    }
    m_titleLabel->hide();

    createPages();

    m_formatsTip = new TipLabel(this);
    m_formatsTip->move((width() - m_formatsTip->width()) / 2, (height() - m_formatsTip->height()) / 2);
    m_formatsTip->hide();

    connectPages();
    setStackedWidget();
}

OrderMainWindow::~OrderMainWindow()
{
    // the editor may hang on an ancestor that outlives the window
    if (m_formatDialog)
        m_formatDialog->deleteLater();
}

OrderGroupDetailPage *OrderMainWindow::detailPage() const
{
    return m_detailPage;
}

QSqlDatabase OrderMainWindow::database()
{
    return Fendal::VDataBase::getInstance()->getDataBase();
}

QPushButton *OrderMainWindow::tabButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setCheckable(true);
    button->setFlat(true);
    button->setMinimumSize(140, 66);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QString::fromUtf8(kCentreTabStyle));
    return button;
}

QPushButton *OrderMainWindow::orangeButton(const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setFixedSize(82, 36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton{background-color: rgb(255, 68, 0); color: white; border: none;"
                                         " border-radius: 3px; font-family: \"微软雅黑\"; font-size: 14px;}"));
    return button;
}

QPushButton *OrderMainWindow::actionButton(const QString &objectName, const QString &caption, const QString &style)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(objectName);
    button->setFixedSize(120, 32);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(style);
    return button;
}

// Creates the widgets first and fills the bar's layout in a second pass, so the order of the
// addWidget() calls, not of creation, decides what stands where from left to right. Nothing is
// connected and no page exists yet.
void OrderMainWindow::buildForm()
{
    setObjectName(QStringLiteral("OrderMainWindow"));
    setWindowTitle(QStringLiteral("Form"));
    resize(2500, 600);
    setStyleSheet(QStringLiteral("background-color: rgb(240, 240, 240);"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(10);
    outer->setContentsMargins(0, 0, 0, 0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget"));
    bar->setStyleSheet(QStringLiteral("background-color: white;"));
    bar->setMaximumHeight(66); // the tab buttons' height
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setObjectName(QStringLiteral("horizontalLayout"));
    barLayout->setSpacing(0);
    barLayout->setContentsMargins(0, 0, 10, 0);

    m_btnMain = new QPushButton(tr("订单"), bar);
    m_btnMain->setObjectName(QStringLiteral("btnMain"));
    m_btnMain->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    m_btnMain->setCursor(Qt::PointingHandCursor);
    m_btnMain->setStyleSheet(QStringLiteral("border: none; color: rgb(255, 68, 0); background-color: white;"));
    m_label2 = new QLabel(QStringLiteral("/"), bar);
    m_label2->setObjectName(QStringLiteral("label2"));
    m_label2->setStyleSheet(QStringLiteral("color: rgb(106, 106, 106);"));
    m_label3 = new QLabel(bar);
    m_label3->setObjectName(QStringLiteral("label3"));
    m_label3->setMinimumWidth(50);
    m_label3->setStyleSheet(QStringLiteral("color: rgb(106, 106, 106);"));
    m_btnReturn = new QPushButton(QIcon(QStringLiteral(":/images/back.png")), tr("返回"), bar);
    m_btnReturn->setObjectName(QStringLiteral("btnReturn"));
    m_btnReturn->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    m_btnReturn->setCursor(Qt::PointingHandCursor);
    m_btnReturn->setStyleSheet(QStringLiteral("border: none; background-color: white;"));
    m_labelSearch = new QLabel(bar);
    m_labelSearch->setObjectName(QStringLiteral("labelSearch"));
    m_labelSearch->setFixedSize(30, 30);
    m_labelSearch->setScaledContents(true);
    m_labelSearch->setPixmap(QPixmap(QStringLiteral(":/images/product_magnifier.png")));
    m_editSearch = new QLineEdit(bar);
    m_editSearch->setObjectName(QStringLiteral("editSearch"));
    m_editSearch->setPlaceholderText(tr("订单搜索"));
    m_editSearch->setMinimumHeight(30);
    m_editSearch->setStyleSheet(QStringLiteral("border: 1px solid rgb(222, 222, 222); border-radius: 15px;"
                                               " padding-left: 10px;"));
    m_btnSearch = new QPushButton(tr("搜索"), bar);
    m_btnSearch->setObjectName(QStringLiteral("btnSearch"));
    m_btnSearch->setCursor(Qt::PointingHandCursor);

    m_btnCart = tabButton(QStringLiteral("btnCart"), tr("购物车"));
    m_localOrderButton = tabButton(QStringLiteral("LocalOrderButton"), tr("本地订单"));
    m_localOrderButton->setFixedSize(140, 66);
    m_btnPlace = tabButton(QStringLiteral("btnPlace"), tr("厂家订单"));
    m_btnPlace->setFixedSize(140, 66);

    m_btnMeasureFormat = orangeButton(QStringLiteral("btnMeasureFormat"), tr("测量格式"));
    m_btnRefresh = orangeButton(QStringLiteral("btnRefresh"), tr("刷新"));
    m_btnFormat = orangeButton(QStringLiteral("btnFormat"), tr("订单格式"));
    m_btnDelete = new QPushButton(this);
    m_btnDelete->setObjectName(QStringLiteral("btnDelete"));
    m_btnDelete->setFixedSize(82, 36);
    m_btnDelete->setCursor(Qt::PointingHandCursor);
    m_btnDelete->setStyleSheet(QStringLiteral("border: none; border-image: url(:/images/order_delete.png);"));

    const QString plain = QStringLiteral("QPushButton{color: rgb(56, 56, 56); background-color: white;"
                                         " border: 1px solid rgb(222, 222, 222); border-radius: 3px;}");
    const QString orange = QStringLiteral("QPushButton{color: white; background-color: rgb(255, 68, 0);"
                                          " border: none; border-radius: 3px;}");
    m_btnQuote = actionButton(QStringLiteral("btnQuote"), tr("给经销商报价"), plain);
    m_btnReminderKnot = actionButton(QStringLiteral("btnReminderKnot"), tr("提醒结款"), plain);
    m_btnBatchOpera = actionButton(QStringLiteral("btnBatchOpera"), tr("批量操作"),
                                   QStringLiteral("QPushButton{color: rgb(178, 178, 178); background-color: white;"
                                                  " border: none;}"));
    m_btnBatchOpera->setEnabled(false);
    m_btnBatchProduct = actionButton(QStringLiteral("btnBatchProduct"), tr("批量生产"), plain);
    m_btnBatchDeliver = actionButton(QStringLiteral("btnBatchDeliver"), tr("批量发货"), plain);
    m_btnQuoteConfirm = actionButton(QStringLiteral("btnQuoteConfirm"), tr("确定报价"), orange);
    m_btnQuoteCancel = actionButton(QStringLiteral("btnQuoteCancel"), tr("取消报价"), orange);
    m_btnExport = actionButton(QStringLiteral("btnExport"), tr("导出EXCEL"), plain);

    barLayout->addSpacing(20);
    barLayout->addWidget(m_btnMain);
    barLayout->addWidget(m_label2);
    barLayout->addWidget(m_label3);
    barLayout->addWidget(m_btnReturn);
    barLayout->addSpacing(20);
    barLayout->addWidget(m_labelSearch);
    barLayout->addWidget(m_editSearch);
    barLayout->addWidget(m_btnSearch);
    // Two stretches, before and after the tabs, share the free room evenly and hold the page's own
    // buttons at the right edge.
    barLayout->addStretch();
    barLayout->addWidget(m_btnCart);
    barLayout->addWidget(m_localOrderButton);
    barLayout->addWidget(m_btnPlace);
    barLayout->addStretch();
    for (QPushButton *button : {m_btnMeasureFormat, m_btnRefresh, m_btnFormat, m_btnDelete, m_btnQuote,
                                m_btnReminderKnot, m_btnBatchOpera, m_btnBatchProduct, m_btnBatchDeliver,
                                m_btnQuoteConfirm, m_btnQuoteCancel, m_btnExport}) {
        barLayout->addWidget(button);
        barLayout->addSpacing(5);
    }

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(bar);
    outer->addWidget(m_stackedWidget);
}

// Empties the stack, then creates the pages with the stack as parent, so it deletes them with
// itself. Being a child does not give a page an index; the addWidget() loop at the end does that.
void OrderMainWindow::createPages()
{
    // removeWidget() only takes a page out of the stack and does not delete it, hence the delete;
    // reading index 0 again each time works because the rest moves up.
    while (QWidget *page = m_stackedWidget->widget(0)) {
        m_stackedWidget->removeWidget(page);
        delete page;
    }
    m_cartPage = new OrderCartMainWgt(m_stackedWidget);
    m_cartPage->setMainWindow(this);
    m_checkoutPage = new OrderCartOperationWgt(m_stackedWidget);
    m_checkoutPage->setMainWindow(this);
    m_emptyCartPage = new OrderCartEmptyWgt(m_stackedWidget);
    m_emptyCartPage->setMainWindow(this);
    m_salePage = new OrderSaleMainWgt(m_stackedWidget);
    m_saleEditorPage = new OrderSaleOperationWgt(m_stackedWidget);
    m_measurePage = new OrderMeasureMainWgt(m_stackedWidget);
    m_measureEditorPage = new OrderMeasureOperationWgt(m_stackedWidget);
    m_placePage = new OrderPlaceMainWgt(m_stackedWidget);
    m_composerPage = new OrderPlaceOperationWgt(m_stackedWidget);
    m_progressPage = new OrderPlaceProgressWgt(m_stackedWidget);
    // The progress page goes back by the same path as the breadcrumb button, so it lands on
    // m_placePage, which onProgressClicked() stored as the return page. The focus is set after the
    // switch, once the list is the current page.
    connect(m_progressPage, &OrderPlaceProgressWgt::backWanted, this, [this] {
        onMainBtnClicked(false);
        m_placePage->setFocus(Qt::OtherFocusReason);
    });
    // no page opens the group detail page; it stands in its place so the
    // batch actions have lines to read
    auto *detailSlot = new QWidget(m_stackedWidget);
    m_localOrderPage = new LocaOrderMainWgt(m_stackedWidget);
    // The order here is the index order. detailSlot is the eleventh entry, index 10, and
    // DetailPage must name that index, or setDetailPage() would replace another page. The first
    // entry, the cart, becomes current as soon as it is added to the empty stack.
    for (QWidget *page : std::initializer_list<QWidget *>{
                 m_cartPage, m_checkoutPage, m_emptyCartPage, m_salePage, m_saleEditorPage, m_measurePage,
                 m_measureEditorPage, m_placePage, m_composerPage, m_progressPage, detailSlot, m_localOrderPage})
        m_stackedWidget->addWidget(page);
    setDetailPage(new OrderPlaceDetailWgt(m_stackedWidget));
}

// Swaps the page in the DetailPage slot and ties its signals to this window. The new page goes in
// before the old one comes out: the old one moves from index 10 to 11 and the local orders from 11
// to 12, and removing the old page brings them back to 11. Null and the page already in place are
// ignored, which also keeps the signals from being connected twice.
void OrderMainWindow::setDetailPage(OrderGroupDetailPage *page)
{
    if (!page || page == m_detailPage)
        return;
    QWidget *old = m_stackedWidget->widget(DetailPage);
    m_stackedWidget->insertWidget(DetailPage, page);
    if (old) {
        m_stackedWidget->removeWidget(old);
        old->deleteLater();
    }
    m_detailPage = page;
    connect(page, &OrderGroupDetailPage::showBtnQuote, this, &OrderMainWindow::onShowBtnQuote);
    connect(page, &OrderGroupDetailPage::hideBtnQuote, this, &OrderMainWindow::onHideBtnQuote);
    connect(page, &OrderGroupDetailPage::showBtnBatchOpera, this, &OrderMainWindow::onShowBtnBatchOpera);
    connect(page, &OrderGroupDetailPage::hideBtnBatchOpera, this, &OrderMainWindow::onHideBtnBatchOpera);
    connect(page, &OrderGroupDetailPage::showBtnBatchProduct, this, &OrderMainWindow::onShowBtnBatchProduct);
    connect(page, &OrderGroupDetailPage::hideBtnBatchProduct, this, &OrderMainWindow::onHideBtnBatchProduct);
    connect(page, &OrderGroupDetailPage::showBtnQuoteConfirm, this, &OrderMainWindow::onShowBtnQuoteConfirm);
    connect(page, &OrderGroupDetailPage::hideBtnQuoteConfirm, this, &OrderMainWindow::onHideBtnQuoteConfirm);
    connect(page, &OrderGroupDetailPage::showBtnQuoteCancel, this, &OrderMainWindow::onShowBtnQuoteCancel);
    connect(page, &OrderGroupDetailPage::hideBtnQuoteCancel, this, &OrderMainWindow::onHideBtnQuoteCancel);
    connect(page, &OrderGroupDetailPage::showBtnReminderKnot, this, &OrderMainWindow::onShowBtnReminderKnot);
    connect(page, &OrderGroupDetailPage::hideBtnReminderKnot, this, &OrderMainWindow::onHideBtnReminderKnot);
    connect(page, &OrderGroupDetailPage::showBtnBatchDeliver, this, &OrderMainWindow::onShowBtnBatchDeliver);
    connect(page, &OrderGroupDetailPage::hideBtnBatchDeliver, this, &OrderMainWindow::onHideBtnBatchDeliver);
    connect(page, &OrderGroupDetailPage::productClicked, this, &OrderMainWindow::onProductClicked);
    connect(page, &OrderGroupDetailPage::deliverClicked, this, &OrderMainWindow::onDeliverClicked);
}

// Kept apart from connectPages() because onSaveMeasureFormat() replaces the editor and has to
// connect the new one the same way.
void OrderMainWindow::connectMeasureEditor()
{
    connect(m_measureEditorPage, &OrderMeasureOperationWgt::btnPlace2FactoryClicked, this,
            &OrderMainWindow::onBtnPlace2FactoryClicked);
    connect(m_measureEditorPage, &OrderMeasureOperationWgt::btnMeasureSaveSizeClicked, this,
            &OrderMainWindow::onBtnMeasureSaveSizeClicked);
}

// Must run once only: connect() does not filter out repeats by default, so a second call would
// make the slots run twice per signal.
void OrderMainWindow::connectPages()
{
    connect(m_btnMain, &QPushButton::clicked, this, &OrderMainWindow::onMainBtnClicked);
    connect(m_composerPage, &OrderPlaceOperationWgt::placeOrderClicked, this, &OrderMainWindow::onBtnPlaceOrderClicked);
    connect(m_btnReturn, &QPushButton::clicked, this, &OrderMainWindow::onReturnBtnClicked);
    connect(m_btnCart, &QPushButton::clicked, this, &OrderMainWindow::onCartBtnClicked);
    connect(m_btnPlace, &QPushButton::clicked, this, &OrderMainWindow::onPlaceBtnClicked);
    connect(m_localOrderButton, &QPushButton::clicked, this, &OrderMainWindow::onLocalOrderBtnClicked);
    connect(m_cartPage, &OrderCartMainWgt::btnBalanceClicked, this, &OrderMainWindow::onBtnBalanceClicked);
    connect(m_checkoutPage, &OrderCartOperationWgt::btnOrderClicked, this, &OrderMainWindow::onBtnOrderClicked);
    connect(m_salePage, &OrderSaleMainWgt::tableViewSaleDoubleClicked, this,
            &OrderMainWindow::onTableViewSaleDoubleClicked);
    connect(m_saleEditorPage, &OrderSaleOperationWgt::btnSaleArrangeMeasureClicked, this,
            &OrderMainWindow::onBtnSaleArrangeMeasureClicked);
    connect(m_saleEditorPage, &OrderSaleOperationWgt::btnSaleSaveClicked, this, &OrderMainWindow::onBtnSaleSaveClicked);
    connect(m_measurePage, &OrderMeasureMainWgt::tableViewMeasureDoubleClicked, this,
            &OrderMainWindow::onTableViewMeasureDoubleClicked);
    connectMeasureEditor();
    connect(m_placePage, &OrderPlaceMainWgt::progressClicked, this, &OrderMainWindow::onProgressClicked);
    connect(m_placePage, &OrderPlaceMainWgt::orderDetailClicked, this, &OrderMainWindow::onOrderDetailClicked);
    connect(m_localOrderPage, &LocaOrderMainWgt::tableViewLocalOrderDoubleClicked, this,
            &OrderMainWindow::onTableViewLocalOrderDoubleClicked);
    connect(m_editSearch, &QLineEdit::returnPressed, this, &OrderMainWindow::onReturnPressed);
    connect(m_btnMeasureFormat, &QPushButton::clicked, this, &OrderMainWindow::onMeasureMainFormatClicked);
    connect(m_btnSearch, &QPushButton::clicked, this, &OrderMainWindow::onSearchClicked);
    connect(m_btnRefresh, &QPushButton::clicked, this, &OrderMainWindow::onRefreshClicked);
    connect(m_btnFormat, &QPushButton::clicked, this, &OrderMainWindow::onPlaceMainFormatClicked);
    connect(m_btnDelete, &QPushButton::clicked, this, &OrderMainWindow::onPlaceMainDeleteClicked);
    connect(m_btnQuote, &QPushButton::pressed, this, &OrderMainWindow::onBtnQuotePressed);
    connect(m_btnBatchProduct, &QPushButton::pressed, this, &OrderMainWindow::onBtnBatchProductPressed);
    connect(m_btnBatchDeliver, &QPushButton::pressed, this, &OrderMainWindow::onBtnBatchDeliverPressed);
    connect(m_btnQuoteConfirm, &QPushButton::pressed, this, &OrderMainWindow::onBtnQuoteConfirmPressed);
    connect(m_btnQuoteCancel, &QPushButton::pressed, this, &OrderMainWindow::onBtnQuoteCancelPressed);
    connect(m_btnExport, &QPushButton::pressed, this, &OrderMainWindow::onPrintPressed);
    connect(m_checkoutPage, &OrderCartOperationWgt::productClicked, this, &OrderMainWindow::onProductClicked);
    connect(m_checkoutPage, &OrderCartOperationWgt::deliverClicked, this, &OrderMainWindow::onDeliverClicked);
    connect(m_checkoutPage, &OrderCartOperationWgt::QuotedClicked, this, &OrderMainWindow::onQuotedClicked);
    connect(m_checkoutPage, &OrderCartOperationWgt::needRemoveCartRecord, m_cartPage,
            &OrderCartMainWgt::OnNeedRemoveCartRecord);
}

// --- top bar --------------------------------------------------------------

void OrderMainWindow::setBreadcrumbVisible(bool visible)
{
    m_btnMain->setVisible(visible);
    m_label2->setVisible(visible);
    m_label3->setVisible(visible);
}

void OrderMainWindow::setTabsVisible(bool visible)
{
    m_btnCart->setVisible(visible);
    m_localOrderButton->setVisible(visible);
    m_btnPlace->setVisible(visible);
}

void OrderMainWindow::setPageControlsVisible(bool visible)
{
    // The export and measure format buttons are not in this set; callers handle them on their own.
    // Page switches call this first and then hide what does not fit, so a later call with true
    // would bring the format and delete buttons back for everyone.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_labelSearch, m_editSearch, m_btnSearch, m_btnRefresh,
                                                             m_btnFormat, m_btnDelete})
        widget->setVisible(visible);
}

void OrderMainWindow::hideActionButtons()
{
    for (QPushButton *button : {m_btnQuote, m_btnBatchOpera, m_btnBatchProduct, m_btnQuoteConfirm, m_btnQuoteCancel,
                                m_btnReminderKnot, m_btnBatchDeliver, m_btnExport})
        button->hide();
}

void OrderMainWindow::setTabChecks(bool cart, bool local, bool place)
{
    m_btnCart->setChecked(cart);
    m_localOrderButton->setChecked(local);
    m_btnPlace->setChecked(place);
}

void OrderMainWindow::showTitle(const QString &title)
{
    m_titleLabel->setText(title);
    m_titleLabel->show();
    m_titleLabel->raise();
}

QString OrderMainWindow::searchText() const
{
    return m_editSearch->text().trimmed();
}

// --- main pages -----------------------------------------------------------

void OrderMainWindow::setStackedWidget()
{
    setBreadcrumbVisible(false);
    m_btnReturn->hide();
    setTabsVisible(true);
    m_titleLabel->hide();
    setPageControlsVisible(false);
    hideActionButtons();
    // The cart is already current, as the stack's first page, so goMainCartPage() only sets the
    // bar and returns early. The page name and the first load are therefore done below, and the
    // cart loads once.
    goMainCartPage(true);
    m_stackedWidget->setCurrentWidget(m_cartPage);
    m_label3->setText(tr("购物车"));
    m_cartPage->loadData();
}

// The goMain functions share this pattern: adjust the bar, stop when the page is already current,
// otherwise switch, set the page name and load if asked. So pressing the tab of the shown page
// does not reload it, even with reload set.
void OrderMainWindow::goMainCartPage(bool reload)
{
    setPageControlsVisible(false);
    m_btnMeasureFormat->hide();
    // A click on a checked tab has just unchecked it, because the buttons are checkable and not
    // exclusive; setting the checks before the early return puts it back.
    setTabChecks(true, false, false);
    if (m_stackedWidget->currentWidget() == m_cartPage)
        return;
    m_stackedWidget->setCurrentWidget(m_cartPage);
    m_label3->setText(tr("购物车"));
    if (reload)
        m_cartPage->loadData();
}

void OrderMainWindow::goMainLocalOrderPage(bool reload)
{
    setPageControlsVisible(true);
    m_btnFormat->hide();
    m_btnMeasureFormat->hide();
    setTabChecks(false, true, false);
    if (m_stackedWidget->currentWidget() == m_localOrderPage)
        return;
    m_stackedWidget->setCurrentWidget(m_localOrderPage);
    m_label3->setText(tr("本地订单"));
    if (reload)
        m_localOrderPage->loadData(searchText());
}

void OrderMainWindow::goMainPlacePage(bool reload)
{
    setPageControlsVisible(true);
    m_btnFormat->setVisible(m_isFactory);
    m_btnDelete->setVisible(m_isFactory);
    m_btnMeasureFormat->hide();
    setTabChecks(false, false, true);
    if (m_stackedWidget->currentWidget() == m_placePage)
        return;
    m_stackedWidget->setCurrentWidget(m_placePage);
    m_label3->setText(tr("厂家订单"));
    if (reload)
        m_placePage->loadData(searchText());
}

void OrderMainWindow::goMainSalePage(bool reload)
{
    setPageControlsVisible(false);
    m_btnMeasureFormat->hide();
    m_btnCart->setChecked(false);
    m_btnPlace->setChecked(false);
    if (m_stackedWidget->currentWidget() == m_salePage)
        return;
    m_stackedWidget->setCurrentWidget(m_salePage);
    m_label3->setText(tr("销售"));
    if (reload)
        m_salePage->loadData();
}

void OrderMainWindow::goMainMeasurePage(bool reload)
{
    setPageControlsVisible(false);
    // Measure formats are opened from this list only, and only by a factory; the other goMain
    // functions hide the button.
    m_btnMeasureFormat->setVisible(m_isFactory);
    m_btnCart->setChecked(false);
    m_btnPlace->setChecked(false);
    if (m_stackedWidget->currentWidget() == m_measurePage)
        return;
    m_stackedWidget->setCurrentWidget(m_measurePage);
    m_label3->setText(tr("测量"));
    if (reload)
        m_measurePage->loadData(QStringLiteral("1,2"));
}

void OrderMainWindow::onCartBtnClicked(bool)
{
    goMainCartPage(true);
}

void OrderMainWindow::onSaleBtnClicked(bool)
{
    goMainSalePage(true);
}

void OrderMainWindow::onMeasureBtnClicked(bool)
{
    goMainMeasurePage(true);
}

void OrderMainWindow::onPlaceBtnClicked(bool)
{
    goMainPlacePage(true);
}

void OrderMainWindow::onLocalOrderBtnClicked(bool)
{
    goMainLocalOrderPage(true);
}

// --- sub-pages ------------------------------------------------------------

void OrderMainWindow::openSubPage(QWidget *returnPage, const QString &title, QWidget *page)
{
    setBreadcrumbVisible(true);
    m_btnReturn->hide();
    // Sub-pages hide the tabs, so the breadcrumb button is the way back, and this member tells it
    // where to. It should be one of the pages returnToMainPage() compares with; for another one
    // that function does nothing.
    m_returnPage = returnPage;
    setTabsVisible(false);
    showTitle(title);
    m_stackedWidget->setCurrentWidget(page);
}

void OrderMainWindow::onBtnBalanceClicked(FROMPAGE page, QVariantList dataList)
{
    openSubPage(m_cartPage, tr("本地订单"), m_checkoutPage);
    m_checkoutPage->loadCartLines(page, dataList);
}

void OrderMainWindow::onTableViewLocalOrderDoubleClicked(FROMPAGE page, QVariantMap dataMap)
{
    // openSubPage() leaves the search and delete controls alone, so a page opened from a list that
    // has them must hide them itself.
    setPageControlsVisible(false);
    openSubPage(m_localOrderPage, tr("本地订单"), m_checkoutPage);
    m_checkoutPage->loadOrderGroup(page, dataMap);
}

void OrderMainWindow::onOrderDetailClicked(QVariantMap dataMap)
{
    setPageControlsVisible(false);
    openSubPage(m_placePage, tr("厂家订单"), m_checkoutPage);
    m_checkoutPage->loadOrderGroup(FROM_FACTORY_ORDER_PAGE, dataMap);
    m_btnExport->hide();
}

void OrderMainWindow::onProgressClicked(QVariantList dataList)
{
    setPageControlsVisible(false);
    openSubPage(m_placePage, tr("查看进度"), m_progressPage);
    m_progressPage->loadData(dataList);
}

void OrderMainWindow::onTableViewSaleDoubleClicked(QVariantMap dataMap)
{
    openSubPage(m_salePage, tr("销售"), m_saleEditorPage);
    m_saleEditorPage->loadOrder(dataMap);
    // A missing measure_state reads as 0, so the button stays visible; a state of 1 or 2, say,
    // hides it.
    m_saleEditorPage->setMeasureButtonHidden(dataMap.value(QStringLiteral("measure_state")).toInt() != 0);
}

void OrderMainWindow::onTableViewMeasureDoubleClicked(QVariantMap dataMap)
{
    m_btnMeasureFormat->hide();
    openSubPage(m_measurePage, tr("测量"), m_measureEditorPage);
    m_measureEditorPage->setDataMap(dataMap);
}

void OrderMainWindow::onBtnPlace2FactoryClicked(QVariantMap dataMap)
{
    setBreadcrumbVisible(false);
    m_btnReturn->show();
    // The composer lies one level deeper: it returns to the measure editor, not to a list. It
    // therefore shows the return button in place of the breadcrumb, and onReturnBtnClicked()
    // handles this one return page itself.
    m_returnPage = m_measureEditorPage;
    setTabsVisible(false);
    showTitle(tr("下单"));
    m_btnExport->show();
    m_stackedWidget->setCurrentWidget(m_composerPage);
    m_composerPage->loadData(dataMap);
}

// --- going back -----------------------------------------------------------

void OrderMainWindow::returnToMainPage(bool reloadLocalOrders)
{
    // Compares pointers, so m_returnPage must follow when a page is replaced, as
    // onSaveMeasureFormat() does for the editor. Only the local order list honours the reload
    // flag; the others come back without a new load.
    if (m_returnPage == m_cartPage)
        goMainCartPage(false);
    else if (m_returnPage == m_salePage)
        goMainSalePage(false);
    else if (m_returnPage == m_measurePage)
        goMainMeasurePage(false);
    else if (m_returnPage == m_placePage)
        goMainPlacePage(false);
    else if (m_returnPage == m_localOrderPage)
        goMainLocalOrderPage(reloadLocalOrders);
}

void OrderMainWindow::onMainBtnClicked(bool)
{
    setBreadcrumbVisible(false);
    m_btnReturn->hide();
    setTabsVisible(true);
    m_titleLabel->hide();
    hideActionButtons();
    // a local order may have changed in the checkout: that list comes back fresh
    returnToMainPage(true);
}

void OrderMainWindow::onReturnBtnClicked(bool)
{
    setBreadcrumbVisible(true);
    m_btnReturn->hide();
    setTabsVisible(true);
    m_titleLabel->hide();
    hideActionButtons();
    // From the composer back to the measure editor, which is shown again without loading anything.
    // The return page moves one level up to the measure list, so the next step back, through the
    // breadcrumb, ends there.
    if (m_returnPage == m_measureEditorPage) {
        setBreadcrumbVisible(true);
        m_returnPage = m_measurePage;
        setTabsVisible(false);
        showTitle(tr("测量"));
        m_stackedWidget->setCurrentWidget(m_measureEditorPage);
        return;
    }
    returnToMainPage(false);
}

void OrderMainWindow::onBtnOrderClicked()
{
    setBreadcrumbVisible(false);
    m_btnReturn->hide();
    setTabsVisible(true);
    m_titleLabel->hide();
    m_cartPage->loadData();
    goMainPlacePage(true);
}

void OrderMainWindow::onBtnPlaceOrderClicked()
{
    setBreadcrumbVisible(false);
    m_btnReturn->hide();
    setTabsVisible(true);
    m_titleLabel->hide();
    m_btnExport->hide();
    goMainPlacePage(true);
}

void OrderMainWindow::onBtnSaleArrangeMeasureClicked()
{
    setBreadcrumbVisible(false);
    m_btnReturn->hide();
    setTabsVisible(true);
    m_titleLabel->hide();
    goMainMeasurePage(true);
}

void OrderMainWindow::onBtnSaleSaveClicked()
{
    m_salePage->refreshCurrentPage();
}

void OrderMainWindow::onBtnMeasureSaveSizeClicked()
{
    m_measurePage->refreshCurrentPage();
}

// --- search, refresh, measure formats --------------------------------------

void OrderMainWindow::onReturnPressed()
{
    onSearchClicked(false);
}

void OrderMainWindow::onSearchClicked(bool)
{
    // Goes by the page that is shown rather than the tab that is checked, so on any other page the
    // return key and the button do nothing.
    QWidget *current = m_stackedWidget->currentWidget();
    if (current == m_placePage)
        m_placePage->loadData(searchText());
    else if (current == m_localOrderPage)
        m_localOrderPage->Search(searchText());
}

void OrderMainWindow::onRefreshClicked(bool)
{
    QWidget *current = m_stackedWidget->currentWidget();
    if (current == m_placePage)
        m_placePage->refreshCurrentPage(searchText());
    else if (current == m_localOrderPage)
        m_localOrderPage->refreshCurrentPage(searchText());
}

void OrderMainWindow::onMeasureMainFormatClicked(bool)
{
    // an overlay: it needs a parent to cover
    auto *dialog = new OrderMeasureFormatDialog(parentWidget() ? parentWidget() : this);
    connect(dialog, &OrderMeasureFormatDialog::saveMeasureFormat, this, &OrderMainWindow::onSaveMeasureFormat);
    dialog->show();
}

void OrderMainWindow::onSaveMeasureFormat()
{
    qDebug() << "onSaveMeasureFormat";
    // the editor builds its columns from the measure formats once: a new one follows the change
    const int index = m_stackedWidget->indexOf(m_measureEditorPage);
    // Noted before the swap, because taking the current page out makes the stack choose another
    // one.
    const bool wasCurrent = m_stackedWidget->currentWidget() == m_measureEditorPage;
    OrderMeasureOperationWgt *old = m_measureEditorPage;
    // The old editor lives until the event loop deletes it, so its signals are cut first; a late
    // one would otherwise still switch pages.
    old->disconnect(this);
    m_measureEditorPage = new OrderMeasureOperationWgt;
    // kept in its slot, so the pages after it keep their indexes
    m_stackedWidget->insertWidget(index, m_measureEditorPage);
    m_stackedWidget->removeWidget(old);
    old->deleteLater();
    connectMeasureEditor();
    // The composer may have been opened from the old editor; left as it is, the return page would
    // point to a deleted widget.
    if (m_returnPage == old)
        m_returnPage = m_measureEditorPage;
    if (wasCurrent)
        m_stackedWidget->setCurrentWidget(m_measureEditorPage);
}

// --- action buttons driven by the detail page -------------------------------

void OrderMainWindow::onShowBtnQuote()
{
    // The show slots obey the page's request only for a factory, while the hide slots have no such
    // test, so a button can be taken away in either case.
    if (m_isFactory)
        m_btnQuote->show();
}

void OrderMainWindow::onHideBtnQuote()
{
    m_btnQuote->hide();
}

void OrderMainWindow::onShowBtnBatchOpera()
{
    if (m_isFactory)
        m_btnBatchOpera->show();
}

void OrderMainWindow::onHideBtnBatchOpera()
{
    m_btnBatchOpera->hide();
}

void OrderMainWindow::onShowBtnBatchProduct()
{
    if (m_isFactory)
        m_btnBatchProduct->show();
}

void OrderMainWindow::onHideBtnBatchProduct()
{
    m_btnBatchProduct->hide();
}

void OrderMainWindow::onShowBtnQuoteConfirm()
{
    if (m_isFactory)
        m_btnQuoteConfirm->show();
}

void OrderMainWindow::onHideBtnQuoteConfirm()
{
    m_btnQuoteConfirm->hide();
}

void OrderMainWindow::onShowBtnQuoteCancel()
{
    if (m_isFactory)
        m_btnQuoteCancel->show();
}

void OrderMainWindow::onHideBtnQuoteCancel()
{
    m_btnQuoteCancel->hide();
}

void OrderMainWindow::onShowBtnReminderKnot()
{
    // the balance reminder has no action: it never shows
    if (m_isFactory)
        m_btnReminderKnot->hide();
}

void OrderMainWindow::onHideBtnReminderKnot()
{
    m_btnReminderKnot->hide();
}

void OrderMainWindow::onShowBtnBatchDeliver()
{
    if (m_isFactory)
        m_btnBatchDeliver->show();
}

void OrderMainWindow::onHideBtnBatchDeliver()
{
    m_btnBatchDeliver->hide();
}

// --- quotes -----------------------------------------------------------------

QWidget *OrderMainWindow::ancestor(int level) const
{
    // Level 0 is the window itself, 1 its parent, and so on; null comes back when there are fewer
    // ancestors, and ask() passes that on as it is. overlayParent() stops at the topmost widget
    // instead, because its box needs something to cover.
    QWidget *widget = const_cast<OrderMainWindow *>(this);
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

QWidget *OrderMainWindow::overlayParent() const
{
    // the logistics box covers the second ancestor, or the highest one there is
    QWidget *widget = const_cast<OrderMainWindow *>(this);
    for (int i = 0; i < 2 && widget->parentWidget(); ++i)
        widget = widget->parentWidget();
    return widget;
}

// Blocks in the dialog's own event loop until the user answers, so replies and other events can
// arrive meanwhile; callers therefore take a guard only after it returns. Closing the dialog
// without accepting counts as no.
bool OrderMainWindow::ask(const QString &text)
{
    ConfirmDlg dialog(ancestor(3));
    dialog.setTitle(tr("提示"));
    dialog.setText(text);
    return dialog.exec() == QDialog::Accepted;
}

// Enters quote mode: the bar trades its usual actions for confirm and cancel, and the detail page
// is told to switch too. onBtnQuoteCancelPressed() leaves the mode again.
void OrderMainWindow::onBtnQuotePressed()
{
    m_btnQuote->hide();
    m_btnBatchOpera->hide();
    m_btnBatchProduct->hide();
    m_btnBatchDeliver->hide();
    if (m_isFactory) {
        m_btnQuoteConfirm->show();
        m_btnQuoteCancel->show();
    }
    if (m_detailPage)
        m_detailPage->changePriceClickOffer();
}

void OrderMainWindow::onBtnQuoteCancelPressed()
{
    m_btnQuoteConfirm->hide();
    m_btnQuoteCancel->hide();
    if (!m_detailPage)
        return;
    m_detailPage->dynamicShowBtnQuoteAndReminder();
    m_detailPage->dynamicShowBtnOperaAndProductAndDeliver();
    m_detailPage->changePriceNooffer();
}

void OrderMainWindow::onBtnQuoteConfirmPressed()
{
    // A quote still on its way ends the press before any question is asked; confirmQuote() takes
    // the guard only after the last answer.
    if (!m_detailPage || SendGuard::isSending(m_btnQuoteConfirm))
        return;
    if (m_detailPage->isHaveItemNoOffer() && !ask(tr("有产品未设置价格,是否继续?")))
        return;
    // the user confirms the exact amount, not six digits of it
    const qint64 total = m_detailPage->totalItemOffer();
    if (ask(tr("总计:") + Money::shortText(total) + tr("元,是否报价?")))
        confirmQuote();
}

void OrderMainWindow::confirmQuote()
{
    // begin() stands last, so the guard is taken only when a request is about to go out. Taken
    // earlier, a signed-out user would leave the button guarded with no answer to release it.
    if (!m_detailPage || !signedIn() || !SendGuard::begin(m_btnQuoteConfirm))
        return;
    oneShotRequest(OrderHttpRequestUtil::ACTION_PROVIDE_PRICE, [this](const QString &content, const QString &failure) {
        quoteAnswered(content, failure);
        // Released for a refusal or a failed transfer as well, so the quote can be sent again.
        SendGuard::end(m_btnQuoteConfirm);
    })->doRequestProvidePrice(m_detailPage->groupId(), m_detailPage->allOrderIds().join(QLatin1Char(',')),
                              m_detailPage->allOrderPrices().join(QLatin1Char(',')));
}

// Sends prices that come from the checkout page, not from the bar's confirm button. Ids and prices
// pair up by position: ids 7 and 8 with prices 100 and 90 go out as 7,8 and 100,90. Each way out
// that leaves the lines unquoted calls offerQuotesAgain(), so the cards can be used again.
void OrderMainWindow::onQuotedClicked(int gid, QStringList orderIDS, QStringList orderPrices)
{
    // a quote of 0 is taken as it is and the line cannot be quoted again
    const bool zero = std::any_of(orderPrices.cbegin(), orderPrices.cend(), [](const QString &price) {
        // Compared as parsed cents and not as text, so the spelling of the zero does not matter; a
        // price that does not parse is not taken for zero and raises no question.
        qint64 cents = 0;
        return Money::parse(price, &cents) && cents == 0;
    });
    if (zero && !ask(tr("报价为0元,是否确定报价?"))) {
        offerQuotesAgain(orderIDS, orderPrices);
        return;
    }
    if (!signedIn()) {
        offerQuotesAgain(orderIDS, orderPrices);
        tellQuoteFailed(tr("未登录"));
        return;
    }
    // the checkout's cards show the prices once the server has taken them,
    // and offer them again when it has not; unguarded: a card's OK goes with
    // its press and waits for its answer, and another card's is a quote of
    // its own
    oneShotRequest(OrderHttpRequestUtil::ACTION_PROVIDE_PRICE,
                   [this, gid, orderIDS, orderPrices](const QString &content, const QString &failure) {
                       // The cards are settled first, then quoteAnswered() tells the user. The
                       // group id goes along because the checkout may show another group by the
                       // time the answer comes.
                       if (failure.isEmpty() && isYesAnswer(content))
                           m_checkoutPage->onLinesPriced(gid, orderIDS, orderPrices);
                       else
                           offerQuotesAgain(orderIDS, orderPrices);
                       quoteAnswered(content, failure);
                   })
        ->doRequestProvidePrice(gid, orderIDS.join(QLatin1Char(',')), orderPrices.join(QLatin1Char(',')));
}

void OrderMainWindow::offerQuotesAgain(const QStringList &orderIds, const QStringList &prices)
{
    // looked up by line: the checkout may show another group by now
    const QList<OrderTableViewItemWidget *> cards = m_checkoutPage->findChildren<OrderTableViewItemWidget *>();
    for (int i = 0; i < orderIds.size() && i < prices.size(); ++i) {
        // An id that is no number becomes 0, and so does that of a card without an id; the test
        // for id > 0 keeps the two from matching each other.
        const int id = orderIds.at(i).toInt();
        for (OrderTableViewItemWidget *card : cards)
            if (id > 0 && card->lineMap().value(QStringLiteral("id")).toInt() == id)
                card->offerQuoteAgain(prices.at(i));
    }
}

void OrderMainWindow::quoteAnswered(const QString &content, const QString &failure)
{
    qDebug() << "ACTION_PROVIDE_PRICE = " << content;
    // An empty failure means only that the transfer worked; the server can still refuse, so the
    // content has to say yes as well.
    if (failure.isEmpty() && isYesAnswer(content)) {
        replyTip(m_quoteTip, tr("报价成功!"));
        m_placePage->loadData(searchText());
        return;
    }
    // a failed transfer says what it met; a refusal says it in the server's words
    tellQuoteFailed(failure.isEmpty() ? ReplyFailure::reason(content) : failure);
}

void OrderMainWindow::tellQuoteFailed(const QString &reason)
{
    // over the whole window: it stays until read
    auto *box = new OrderMessageBox(window());
    box->setObjectName(QStringLiteral("quoteFailure"));
    box->setTitle(tr("警告"));
    box->setText(tr("报价失败：") + reason);
    box->show();
}

// Prepares a request that serves one answer and then deletes itself. The caller starts it through
// the returned pointer, as in oneShotRequest(action, handler)->doRequestBeginProduction(ids), and
// must not keep that pointer past the answer. The handler runs only when an answer to this action
// arrives, so a caller that holds a guard must check signedIn() first.
OrderHttpRequestUtil *OrderMainWindow::oneShotRequest(
        const char *action, std::function<void(const QString &content, const QString &failure)> handler)
{
    auto *request = new OrderHttpRequestUtil(this);
    connect(request, &OrderHttpRequestUtil::doRequestEnded, this,
            [request, action, handler](const QString &done, const QString &content, const QString &failure) {
                if (done != QLatin1String(action))
                    return;
                // Not deleted at once, as this code runs inside a signal of the request itself.
                // The handler may start further requests, each with an object of its own.
                request->deleteLater();
                handler(content, failure);
            });
    return request;
}

// --- production and delivery -------------------------------------------------

void OrderMainWindow::onBtnBatchProductPressed()
{
    // An empty selection ends here, before the guard is taken, so no request goes out with an
    // empty id list.
    const QStringList ids = m_detailPage ? m_detailPage->selectedOrderIds() : QStringList();
    if (ids.isEmpty() || !signedIn() || !SendGuard::begin(m_btnBatchProduct))
        return;
    oneShotRequest(OrderHttpRequestUtil::ACTION_BEGIN_PRODUCTION, [this](const QString &content, const QString &) {
        onDoRequestDone(QLatin1String(OrderHttpRequestUtil::ACTION_BEGIN_PRODUCTION), content);
        SendGuard::end(m_btnBatchProduct);
    })->doRequestBeginProduction(ids.join(QLatin1Char(',')));
}

void OrderMainWindow::onProductClicked(int orderId)
{
    // unguarded: the row's button is not ours, and a second "begin" sets the
    // same state again
    oneShotRequest(OrderHttpRequestUtil::ACTION_BEGIN_PRODUCTION,
                   [this, orderId](const QString &content, const QString &) {
        onDoRequestDone(QLatin1String(OrderHttpRequestUtil::ACTION_BEGIN_PRODUCTION), content);
        if (isYesAnswer(content))
            m_checkoutPage->onLineProduced(orderId);
    })->doRequestBeginProduction(QString::number(orderId));
}

void OrderMainWindow::onDeliverClicked(int orderId)
{
    // Remembers the order for which the logistics box is open, with -1 for none. onSendMaterial()
    // reads it to choose between this one order and the detail page's selection.
    m_deliveringOrderId = orderId;
    auto *dialog = new OrderPlaceMaterialDialog(overlayParent());
    connect(dialog, &OrderPlaceMaterialDialog::sendMaterial, this, &OrderMainWindow::onSendMaterial);
    // closed without sending: the one order is no longer being delivered, so
    // a later batch delivery goes to the selection again
    auto sent = std::make_shared<bool>(false);
    // Runs after onSendMaterial(), as Qt calls directly connected slots in the order they were
    // connected. Two lambdas that outlive this function share the flag, hence the shared_ptr.
    connect(dialog, &OrderPlaceMaterialDialog::sendMaterial, this, [sent] { *sent = true; });
    connect(dialog, &QObject::destroyed, this, [this, sent, orderId] {
        // With the flag set, the reset is left to beginDeliver(). The id is compared as well
        // because another order's box may have been opened since: if the box of order 17 goes away
        // after 23 took its place, 23 stays.
        if (!*sent && m_deliveringOrderId == orderId)
            m_deliveringOrderId = -1;
    });
    dialog->show();
    dialog->raise();
}

void OrderMainWindow::onBtnBatchDeliverPressed()
{
    // Leaves m_deliveringOrderId alone: at -1 it makes onSendMaterial() deliver the selected
    // orders.
    auto *dialog = new OrderPlaceMaterialDialog(overlayParent());
    connect(dialog, &OrderPlaceMaterialDialog::sendMaterial, this, &OrderMainWindow::onSendMaterial);
    dialog->show();
    dialog->raise();
}

void OrderMainWindow::onSendMaterial(QString materialInfo)
{
    m_materialText = materialInfo;
    // The selection is read now, when the box is sent, not when it was opened. Nothing selected
    // means nothing is sent.
    if (m_deliveringOrderId == -1) {
        const QStringList ids = m_detailPage ? m_detailPage->selectedOrderIds() : QStringList();
        if (!ids.isEmpty())
            beginDeliver(ids.join(QLatin1Char(',')));
    } else {
        beginDeliver(QString::number(m_deliveringOrderId));
    }
}

// Delivers in two steps, since the logistics text goes out only after the server has said yes to
// the delivery. Several orders travel as one comma list, such as 17,18. The text and the single
// order id are copied before sending, as the members may belong to another delivery by the time
// the answer arrives.
void OrderMainWindow::beginDeliver(const QString &ids)
{
    // unguarded: the logistics box that sends it closes with its press
    // the logistics follow the orders and the text of this delivery, whatever
    // was started while its answer was on the way
    auto *request = new OrderHttpRequestUtil(this);
    const QString material = m_materialText;
    const int single = m_deliveringOrderId;
    connect(request, &OrderHttpRequestUtil::doRequestDone, this,
            [this, request, ids, material, single](const QString &action, const QString &content) {
                request->deleteLater();
                if (action != QLatin1String(OrderHttpRequestUtil::ACTION_BEGIN_DELIVER))
                    return;
                qDebug() << "ACTION_BEGIN_DELIVER = " << content;
                if (!isYesAnswer(content))
                    return;
                oneShotRequest(OrderHttpRequestUtil::ACTION_UPDATE_LOGISTICE,
                               [this, ids](const QString &content, const QString &) {
                    onDoRequestDone(QLatin1String(OrderHttpRequestUtil::ACTION_UPDATE_LOGISTICE), content);
                    if (!isYesAnswer(content))
                        return;
                    // The list is taken apart again to mark line by line: 17,18 gives
                    // onLineDelivered(17) and onLineDelivered(18). This waits for the second yes,
                    // so a line is not marked while its logistics are still open.
                    for (const QString &id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
                        m_checkoutPage->onLineDelivered(id.toInt());
                })->doRequestUpdateLogistics(ids, material);
                // Cleared as soon as the delivery is accepted, without waiting for the logistics,
                // and only if no other order has taken the place. For a batch single is -1, and
                // there is nothing to clear.
                if (single != -1 && m_deliveringOrderId == single)
                    m_deliveringOrderId = -1;
            });
    request->doRequestBeginDeliver(ids);
}

// --- deletion and order formats ---------------------------------------------

void OrderMainWindow::onPlaceMainDeleteClicked(bool)
{
    // Tested before the question, so the user is not asked to confirm a deletion that the guard
    // would then drop.
    if (SendGuard::isSending(m_btnDelete))
        return;
    // Page and ids are fixed before the question is asked, and the rest uses these copies, so the
    // answer applies to what was selected when the button was pressed.
    QWidget *current = m_stackedWidget->currentWidget();
    QStringList ids;
    if (current == m_localOrderPage)
        ids = m_localOrderPage->selectPrimaryKeys();
    else if (current == m_placePage)
        ids = m_placePage->selectPrimaryKeys();
    else
        return;
    if (ids.isEmpty())
        return;
    if (!ask(tr("是否删除选中项?")) || !signedIn() || !SendGuard::begin(m_btnDelete))
        return;
    const char *action = current == m_localOrderPage ? OrderHttpRequestUtil::ACTION_DELETENEWORDER_GRPUP
                                                     : OrderHttpRequestUtil::ACTION_DELETE_ORDER_GROUP;
    OrderHttpRequestUtil *request = oneShotRequest(action, [this, action](const QString &content, const QString &) {
        onDoRequestDone(QLatin1String(action), content);
        SendGuard::end(m_btnDelete);
    });
    if (current == m_localOrderPage)
        request->doRequestDeleteNewOrderGroup(ids);
    else
        request->doRequestDeleteOrderGroup(ids);
}

DlgFormat *OrderMainWindow::formatDialog() const
{
    return m_formatDialog;
}

void OrderMainWindow::onPlaceMainFormatClicked(bool)
{
    if (!m_formatDialog) {
        // the third ancestor, or the highest one there is (the window itself
        // when it stands alone), so the editor always covers the window
        QWidget *parent = this;
        for (int i = 0; i < 3 && parent->parentWidget(); ++i)
            parent = parent->parentWidget();
        m_formatDialog = new DlgFormat(parent);
    }
    // Loaded at each opening, although the dialog itself is kept, so an edit starts from the
    // loaded formats and not from what an earlier one left behind.
    if (!m_formatDialog->loadFormats())
        return;
    // exec() runs an event loop of its own, in which the ancestor that owns the dialog may go
    // away, so the pointer is tested again before the formats are read.
    if (m_formatDialog->exec() != QDialog::Accepted || !m_formatDialog)
        return;
    saveFormats(m_formatDialog->allFormats(), m_formatDialog->fixFormats());
}

bool OrderMainWindow::saveFormats(const QVariantList &allFormats, const QVariantList &fixFormats)
{
    // Stays up until the result text replaces it; postFormats() hands back its result directly and
    // not through a reply signal.
    m_formatsTip->showPermanent(tr("保存中"));
    const bool saved = DlgFormat::postFormats(allFormats, fixFormats);
    m_formatsTip->showText(saved ? tr("保存成功") : tr("保存失败!"));
    return saved;
}

// --- replies ------------------------------------------------------------------

TipLabel *OrderMainWindow::replyTip(TipLabel *&tip, const QString &text)
{
    // The text and the centred position count only when the tip is first made; later calls show
    // the same tip again. So a tip member must go with one fixed text, as m_deletionTip does for
    // both kinds of deletion. Passing the pointer by reference stores the new tip in the caller's
    // member.
    if (!tip) {
        tip = new TipLabel(text, this);
        tip->move((width() - tip->width()) / 2, (height() - tip->height()) / 2);
    }
    tip->showTimed();
    return tip;
}

// Common end of the production, logistics and deletion answers: a yes shows the tip and reloads
// the list concerned, while another answer is only logged. Quotes do not come through here, as
// quoteAnswered() handles them and also reports failures.
void OrderMainWindow::onDoRequestDone(QString action, QString content)
{
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_BEGIN_PRODUCTION)) {
        qDebug() << "ACTION_BEGIN_PRODUCTION = " << content;
        if (isYesAnswer(content)) {
            replyTip(m_productionTip, tr("生产成功!"));
            m_placePage->refreshCurrentPage(QString());
        }
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_UPDATE_LOGISTICE)) {
        qDebug() << "ACTION_UPDATE_LOGISTICE = " << content;
        if (isYesAnswer(content)) {
            replyTip(m_deliveryTip, tr("发货成功!"));
            m_placePage->refreshCurrentPage(QString());
        }
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_DELETE_ORDER_GROUP)) {
        qDebug() << "ACTION_DELETE_ORDER_GROUP = " << content;
        if (isYesAnswer(content)) {
            replyTip(m_deletionTip, tr("删除成功!"));
            m_placePage->loadData(searchText());
        }
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_DELETENEWORDER_GRPUP)) {
        qDebug() << "ACTION_DELETENEWORDER_GRPUP = " << content;
        bool ok = false;
        const QVariant reply = parse(content, ok);
        // This action answers with an object whose msg holds the yes, not with the bare word; a
        // text that does not parse or is no object is not taken as a yes.
        if (ok && reply.userType() == QMetaType::QVariantMap && isYesAnswer(reply.toMap().value(QStringLiteral("msg")).toString())) {
            replyTip(m_deletionTip, tr("删除成功!"));
            m_localOrderPage->loadData(searchText());
        }
    }
}

// --- spreadsheet export ---------------------------------------------------------

QString OrderMainWindow::exportFilePath() const
{
    const QString folder = Fendal::VPaths::childPath(Fendal::VPaths::dataDir(), QStringLiteral("excel"));
    QDir().mkpath(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    // a second export within the same second gets a file of its own
    QString path = Fendal::VPaths::childPath(folder, stamp + QStringLiteral(".xlsx"));
    // Tries stamp.xlsx, then stamp-1.xlsx, stamp-2.xlsx and so on until a name is free, so an
    // earlier export is not overwritten.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = Fendal::VPaths::childPath(folder, QStringLiteral("%1-%2.xlsx").arg(stamp).arg(n));
    return path;
}

void OrderMainWindow::onPrintPressed()
{
    // the button serves the composer as well as a group's detail: each
    // exports the lines it shows
    if (m_stackedWidget->currentWidget() == m_composerPage) {
        exportComposer();
        return;
    }
    if (!m_detailPage || !m_detailPage->detailTable())
        return;
    ExcelExporter exporter;
    if (!exporter.addWorkbook()) {
        tellExport(tr("导出失败"));
        return;
    }

    // Row 1 of the sheet holds the headers, so model row 0 goes to sheet row 2, and sheet columns
    // count from 1. The table's own columns come first, then one column per rule or attribute
    // name, and the dealer last.
    OrderCommonTableView *table = m_detailPage->detailTable();
    QAbstractItemModel *model = table->model();
    const int columns = model->columnCount();
    QStringList headers;
    // Leaves out the first two columns and the last one. With 9 columns that is 2 to 7, six
    // headers, whose values land in sheet columns 1 to 6.
    for (int column = 2; column <= columns - 2; ++column)
        headers << model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int exported = headers.size();

    const QVariantMap orderMap = table->DataMap();
    // Rules and attributes are lists that run beside the model's rows; value(row) gives an empty
    // variant past the end, so a row without an entry adds no extra cells.
    const QVariantList rules = orderMap.value(QStringLiteral("rules")).toList();
    const QVariantList attributes = orderMap.value(QStringLiteral("attr")).toList();

    // the dealer of the group last pressed in the list, when that row is still there
    QString dealer;
    OrderPlaceMainTableView *groups = m_placePage->tableview();
    const QVariantList groupRows = groups->allDataList();
    const int pressed = groups->pressedRow();
    if (pressed >= 0 && pressed < groupRows.size())
        dealer = groupRows.at(pressed).toMap().value(QStringLiteral("group")).toMap().value(QStringLiteral("name")).toString();

    QStringList extraHeaders;
    // Gives each name a column the first time it turns up and uses it again for later rows. With
    // six table columns the first name goes to column 6 + 1 + 0 = 7 and the next to 8. A row that
    // lacks a name leaves that cell unwritten.
    const auto writeExtra = [&](int row, const QMap<QString, QString> &values) {
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if (!extraHeaders.contains(it.key()))
                extraHeaders << it.key();
            exporter.setCell(row + 2, exported + 1 + extraHeaders.indexOf(it.key()), it.value());
        }
    };
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 2; column <= columns - 2; ++column)
            exporter.setCell(row + 2, column - 1, model->index(row, column).data(Qt::DisplayRole).toString());

        QMap<QString, QString> ruleValues;
        // A rule text such as a:1;b:2 gives a the value 1 and b the value 2. Pieces without
        // exactly one colon are dropped, and the last of two equal names wins.
        for (const QString &piece : rules.value(row).toString().split(QLatin1Char(';'))) {
            const QStringList parts = piece.split(QLatin1Char(':'));
            if (parts.size() == 2)
                ruleValues.insert(parts.at(0), parts.at(1));
        }
        writeExtra(row, ruleValues);

        QMap<QString, QString> attributeValues;
        const QVariantMap rowAttributes = attributes.value(row).toMap();
        // Walks the values of the map; its keys are not used, as the column name comes from the
        // text entry inside each value.
        for (const QVariant &attribute : rowAttributes) {
            const QVariantMap map = attribute.toMap();
            attributeValues.insert(map.value(QStringLiteral("text")).toString(),
                                   map.value(QStringLiteral("value")).toString());
        }
        // An attribute with the name of a rule shares that rule's column and, being written later,
        // replaces its value in this row.
        writeExtra(row, attributeValues);
    }
    // Added after the rows are done, when no more names can turn up, so the dealer's column is the
    // last one. The header row is written at the end for the same reason.
    extraHeaders << tr("下单人");
    const QStringList allHeaders = headers + extraHeaders;
    for (int row = 0; row < rows; ++row)
        exporter.setCell(row + 2, allHeaders.size(), dealer);
    for (int column = 0; column < allHeaders.size(); ++column)
        exporter.setCell(1, column + 1, allHeaders.at(column));

    finishExport(exporter);
}

void OrderMainWindow::exportComposer()
{
    ExcelExporter exporter;
    if (!exporter.addWorkbook()) {
        tellExport(tr("导出失败"));
        return;
    }
    const QStringList headers = m_composerPage->shownHeaders();
    for (int column = 0; column < headers.size(); ++column)
        exporter.setCell(1, column + 1, headers.at(column));
    const QList<QStringList> rows = m_composerPage->shownRows();
    // Rows may differ in length, and an empty text writes no cell.
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows.at(row).size(); ++column)
            if (!rows.at(row).at(column).isEmpty())
                exporter.setCell(row + 2, column + 1, rows.at(row).at(column));
    finishExport(exporter);
}

void OrderMainWindow::finishExport(ExcelExporter &exporter)
{
    const QString path = exportFilePath();
    exporter.saveAndClose(path);
    // Success is judged by the file being there. That works because exportFilePath() chose a name
    // not in use, so an older export cannot be mistaken for this one.
    if (!QFileInfo::exists(path)) {
        tellExport(tr("导出失败"));
        return;
    }
    m_lastExportPath = path;
    // where no file manager opens, the user still learns where the file is
    tellExport(ExportNotice::text(path, true));
    FolderOpener::showInFileManager(path);
}

void OrderMainWindow::tellExport(const QString &text)
{
    auto *box = new OrderMessageBox(this);
    box->setObjectName(QStringLiteral("exportMessage"));
    box->setTitle(tr("提示"));
    box->setText(text);
    box->show();
}
