/*
 * Runs the order list: a tab, a date range or a server search clears the list and sends one
 * request, and each group in the answer becomes a record with a cell. m_groups holds the records
 * and m_allCells the cells; filtering picks m_shownCells, sorting rearranges m_order, and
 * placeCells combines the two into m_placed, of which just the rows near the viewport are visible
 * widgets. Modal questions let other events in, so what was picked before one is checked again
 * afterwards. Records die only in clearList, which first takes them away from the dialogs that
 * show them.
 */
#include "factoryordermanagedlg.h"

#include "button.h"
#include "choosedatewidget.h"
#include "confirmdlg.h"
#include "deliverymanagewidget.h"
#include "factoryorderdetaildlg.h"
#include "factoryorderfinancecustomer.h"
#include "factoryordergroup.h"
#include "factoryorderviewcell.h"
#include "factorypaymentwidget.h"
#include "money.h"
#include "orderamount.h"
#include "payprocessdlg.h"
#include "scanorderwidget.h"
#include "sendguard.h"
#include "sendorderrecallwidget.h"
#include "setorderdeliverywidget.h"
#include "titlebar.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"
#include "xdateedit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QNetworkReply>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QVector>

namespace {

// Tab caption and server status are the same string: btnClicked compares m_status with these two
// to decide which batch buttons to show, so they must stay equal to what statusTexts returns.
const QString kManagerQuoted = QStringLiteral("已报价");
const QString kManagerProducing = QStringLiteral("正在生产");
// cells are 60 high, one pixel apart
constexpr int kCellHeight = 60;
constexpr int kCellStep = 61;

// The minimum width is the caption's own width plus 24 pixels, so a caption measuring 56 pixels
// gives a button at least 80 wide. The object name is what actionButton looks up later.
Button *managerButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setAlignment(Qt::AlignCenter);
    button->setFixedHeight(30);
    button->setMinimumWidth(QFontMetrics(button->font()).horizontalAdvance(caption) + 24);
    button->setTextColor(QStringLiteral("blue"));
    button->setHoverUnderline();
    return button;
}

} // namespace

// The order here is the order of the tabs, and the first entry is the list opened at start. Each
// text is also sent to the server as the status, so rewording a caption changes the request.
QStringList FactoryOrderManageDlg::statusTexts()
{
    return { QStringLiteral("新订单"), kManagerQuoted,           kManagerProducing,
             QStringLiteral("已发货"), QStringLiteral("已到货"), QStringLiteral("所有订单") };
}

// Builds the rows from top to bottom, then connects the search box and the dates, and ends by
// pressing the first tab, which sends the first request. Widgets that clearList or sendList touch
// must exist before that last call.
FactoryOrderManageDlg::FactoryOrderManageDlg(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    resize(1200, 700);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(QStringLiteral("订单管理"));
    m_title->setDialogMode(1);
    outer->addWidget(m_title);

    // tabs, then the tab's own actions, then the date range
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(10, 4, 10, 4);
    const QStringList captions = statusTexts();
    // Runs parallel to statusTexts: the loop below indexes it by caption position, so a seventh
    // caption without a seventh name would read past the end of the array.
    const char *tabNames[] = { "btnNew", "btnQuoted", "btnProducing", "btnSent", "btnArrived", "btnAll" };
    for (int i = 0; i < captions.size(); ++i) {
        Button *tab = managerButton(captions.at(i), tabNames[i], this);
        tab->setTextColors(QStringLiteral("black"), QStringLiteral("blue"), QStringLiteral("blue"));
        connect(tab, &Button::clicked, this, [this, tab] { btnClicked(tab); });
        m_tabs << tab;
        tabRow->addWidget(tab);
    }
    tabRow->addSpacing(20);
    // Positions matter: the connections below and the send guards in doPassOrders and
    // doProduceOrders pick these buttons by index, 0 for release and 1 for production.
    const QList<QPair<QString, const char *>> quoted = { { QStringLiteral("批量放行"), "btnPassOrders" },
                                                         { QStringLiteral("批量生产"), "btnProduceOrders" },
                                                         { QStringLiteral("刷新"), "btnRefresh" } };
    for (const auto &action : quoted) {
        Button *button = managerButton(action.first, action.second, this);
        m_quotedActions << button;
        tabRow->addWidget(button);
    }
    connect(m_quotedActions.at(0), &Button::clicked, this, &FactoryOrderManageDlg::doPassOrders);
    connect(m_quotedActions.at(1), &Button::clicked, this, &FactoryOrderManageDlg::doProduceOrders);
    connect(m_quotedActions.at(2), &Button::clicked, this, &FactoryOrderManageDlg::reloadOrderGroup);
    m_producingAction = managerButton(QStringLiteral("批量发货"), "btnSendOrders", this);
    connect(m_producingAction, &Button::clicked, this, &FactoryOrderManageDlg::doSendOrders);
    tabRow->addWidget(m_producingAction);
    tabRow->addStretch();
    m_dateEdit = new XDateEdit(this);
    m_dateEdit->setObjectName(QStringLiteral("dateWidget"));
    tabRow->addWidget(m_dateEdit);
    outer->addLayout(tabRow);

    // search, show-all and the other screens
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 0, 10, 4);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("lineEdit_search"));
    m_search->setPlaceholderText(QStringLiteral("经销商、合同号、地址、物流、日期、状态"));
    m_search->setFixedWidth(260);
    searchRow->addWidget(m_search);
    m_btnSearchAll = managerButton(QStringLiteral("搜索全部"), "btnSearchAll", this);
    searchRow->addWidget(m_btnSearchAll);
    m_btnShowAll = managerButton(QStringLiteral("显示全部"), "btnShowAll", this);
    m_btnShowAll->hide();
    searchRow->addWidget(m_btnShowAll);
    searchRow->addStretch();
    // The connections below go by position too, so a screen inserted in the middle shifts the
    // slots of those after it.
    const QList<QPair<QString, const char *>> screens = { { QStringLiteral("发送报价单"), "btnAddOrder" },
                                                          { QStringLiteral("物流公司"), "btnDeliveryManage" },
                                                          { QStringLiteral("财务中心"), "btnFinance" },
                                                          { QStringLiteral("收款中心"), "btnPayment" },
                                                          { QStringLiteral("扫描订单"), "btnScanOrder" } };
    for (const auto &screen : screens) {
        Button *button = managerButton(screen.first, screen.second, this);
        m_screenButtons << button;
        searchRow->addWidget(button);
    }
    connect(m_screenButtons.at(0), &Button::clicked, this, &FactoryOrderManageDlg::doAddOrder);
    connect(m_screenButtons.at(1), &Button::clicked, this, &FactoryOrderManageDlg::showDeliveryManage);
    connect(m_screenButtons.at(2), &Button::clicked, this, &FactoryOrderManageDlg::showOrderFinance);
    connect(m_screenButtons.at(3), &Button::clicked, this, &FactoryOrderManageDlg::showPaymentWidget);
    connect(m_screenButtons.at(4), &Button::clicked, this, &FactoryOrderManageDlg::showScanOrderWidget);
    outer->addLayout(searchRow);

    // captions of the cell columns, each sorting by its column
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("headerWidget"));
    m_header->setFixedHeight(30);
    m_header->setStyleSheet(QStringLiteral("QWidget#headerWidget{background-color: rgb(230, 230, 230)};"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(10, 0, 0, 0);
    headerRow->setSpacing(2);
    headerRow->addSpacing(25);
    // Four of the columns below take this width, so the flexible width is split in four. It comes
    // from FactoryOrderViewCell, which keeps the captions on the same measure as the cells; with
    // 1000 pixels to share, each of the four gets 250.
    const int q = FactoryOrderViewCell::flexibleWidth(QApplication::desktop()->geometry().width()) / 4;
    const QList<QPair<QString, int>> columns = { { QStringLiteral("经销商"), 100 },  { QStringLiteral("合同号"), q },
                                                 { QStringLiteral("地址"), q },      { QStringLiteral("金额"), 80 },
                                                 { QStringLiteral("已收"), 80 },     { QStringLiteral("未收"), 80 },
                                                 { QStringLiteral("放行"), 80 },     { QStringLiteral("下单时间"), 80 },
                                                 { QStringLiteral("发货时间"), 80 }, { QStringLiteral("物流"), 100 },
                                                 { QStringLiteral("状态"), q },      { QStringLiteral("备注"), q } };
    for (int column = 0; column < columns.size(); ++column) {
        auto *caption = new Button(m_header);
        caption->setObjectName(QStringLiteral("header%1").arg(column));
        caption->setText(columns.at(column).first);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFixedWidth(qMax(30, columns.at(column).second));
        caption->setHoverUnderline();
        // The index captured here goes to FactoryOrderViewCell::sortKey, so the order of the
        // columns list has to agree with the column numbers the cell sorts by.
        connect(caption, &Button::clicked, this, [this, column] { doClickedHeader(column); });
        m_headerCaptions << caption;
        headerRow->addWidget(caption);
    }
    headerRow->addStretch();
    outer->addWidget(m_header);

    // thousands of cells: only the few in sight are shown, placed by hand
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    // The list is stretched to the viewport's width, while its height follows the minimum that
    // placeCells sets. That minimum is what gives the scroll bar its range, as the list has no
    // layout.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_list = new QWidget(m_scroll);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_scroll->setWidget(m_list);
    outer->addWidget(m_scroll, 1);
    // Both are watched because showCellsInSight takes the row width from the list and the sight
    // height from the viewport, and either can change without the other.
    m_list->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &FactoryOrderManageDlg::showCellsInSight);

    // The empty qOverload picks the slot without arguments; that one reads the box itself and
    // keeps the show-all button in step with the dealer filter, which the slot taking a key does
    // not.
    connect(m_search, &QLineEdit::textChanged, this, qOverload<>(&FactoryOrderManageDlg::DoSearchBykey));
    connect(m_btnSearchAll, &Button::clicked, this, &FactoryOrderManageDlg::doSearchAllByKey);
    connect(m_btnShowAll, &Button::clicked, this, &FactoryOrderManageDlg::doSearchAll);

    // the year so far, on new orders
    const QDate today = QDate::currentDate();
    // The dates are set before their signal is connected, so setting them cannot start a load of
    // its own beside the one btnClicked sends.
    m_dateEdit->setDates(QDate(today.year(), 1, 1), today);
    connect(m_dateEdit, &XDateEdit::sDateChanged, this, &FactoryOrderManageDlg::loadOrderBySelectDate);
    btnClicked(m_tabs.first());
}

FactoryOrderManageDlg::~FactoryOrderManageDlg()
{
    // the dialogs go with the manager, but not before the records they show
    clearList();
}

Button *FactoryOrderManageDlg::tab(const QString &caption) const
{
    for (Button *t : m_tabs) {
        if (t->text() == caption)
            return t;
    }
    return nullptr;
}

// Searches the whole child tree by object name and gives null when no button has it. The dialogs
// are made as children of this widget, so a name used here should not be reused in them.
Button *FactoryOrderManageDlg::actionButton(const QString &name) const
{
    return findChild<Button *>(name);
}

// Walks m_order and keeps the cells that are in m_shownCells, which is how a sort survives a
// change of filter. The set makes each test cheap, where searching the list would cost a full pass
// per cell.
void FactoryOrderManageDlg::placeCells()
{
    const QSet<FactoryOrderViewCell *> shown(m_shownCells.cbegin(), m_shownCells.cend());
    m_placed.clear();
    for (FactoryOrderViewCell *cell : qAsConst(m_order)) {
        if (shown.contains(cell))
            m_placed << cell;
    }
    // The last row needs no gap below it: 10 cells take 10 * 61 - 1 = 609 pixels. An empty list
    // gets 0, not -1.
    m_list->setMinimumHeight(m_placed.isEmpty() ? 0 : m_placed.size() * kCellStep - (kCellStep - kCellHeight));
    showCellsInSight();
}

// Works out the range of rows from the scroll position, hides the cells that left it and places
// and shows those in it. It runs on each scroll and resize, so its cost must depend on the rows in
// sight and not on the length of the list.
void FactoryOrderManageDlg::showCellsInSight()
{
    // a row either side, so a small scroll shows no gap; a list just made
    // shorter is seen from where its scroll bar will stop
    const int sightHeight = m_scroll->viewport()->height();
    // After a filter the scroll bar may still hold its old value. With 5 cells left the minimum
    // height is 304; in a viewport of 500 the limit becomes 0, so rows are shown from the top even
    // if the bar still says 3000.
    const int top = qMin(m_scroll->verticalScrollBar()->value(), qMax(0, m_list->minimumHeight() - sightHeight));
    // With 100 cells, a viewport of 500 and the bar at 610, first is 610 / 61 - 1 = 9 and last is
    // 1110 / 61 + 1 = 19, so 11 cells are shown. With no cells last is -1, below first, and the
    // range is empty.
    const int first = qMax(0, top / kCellStep - 1);
    const int last = qMin(m_placed.size() - 1, (top + sightHeight) / kCellStep + 1);
    const QList<FactoryOrderViewCell *> sight = first <= last ? m_placed.mid(first, last - first + 1)
                                                              : QList<FactoryOrderViewCell *>();
    const QList<FactoryOrderViewCell *> leaving = m_inSight;
    // The new range is stored before any widget is touched, so a call that comes back in through a
    // hide, show or focus change compares against the current range.
    m_inSight = sight;
    QWidget *focus = QApplication::focusWidget();
    for (FactoryOrderViewCell *cell : leaving) {
        if (sight.contains(cell))
            continue;
        // hidden with the focus, it would hand the focus on and the list
        // would scroll back to it
        if (focus && cell->isAncestorOf(focus))
            focus->clearFocus();
        cell->hide();
    }
    const int width = m_list->width();
    for (int i = 0; i < sight.size(); ++i) {
        // Rows have their position set here and nowhere else, from their index in m_placed; a cell
        // out of sight keeps an outdated geometry until it is needed again.
        sight.at(i)->setGeometry(0, (first + i) * kCellStep, width, kCellHeight);
        sight.at(i)->show();
    }
}

// The event is observed and then passed on to the base class, never swallowed, so the list and the
// viewport still handle their own resize.
bool FactoryOrderManageDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_list || watched == m_scroll->viewport()))
        showCellsInSight();
    return QWidget::eventFilter(watched, event);
}

void FactoryOrderManageDlg::setTabsEnabled(bool enabled)
{
    for (Button *t : qAsConst(m_tabs))
        t->setEnabled(enabled);
}

// Empties the list in an order that matters: dialogs let go of their records first, then the lists
// used for drawing are emptied, then cells are deleted before the groups they point to. Call it
// before each new request; the groups have no parent object, so nothing else frees them.
void FactoryOrderManageDlg::clearList()
{
    // a dialog still showing a group would write into its deleted record
    if (m_detailDlg) {
        m_detailDlg->hide();
        m_detailDlg->setOrderGroup(nullptr);
    }
    if (m_deliveryDlg) {
        m_deliveryDlg->hide();
        m_deliveryDlg->setOrderGroup(nullptr);
    }
    // These two are only hidden: the pay dialog was given amounts and an id, and the date dialog
    // was given no group at all, so neither holds a record that is about to go.
    if (m_payDlg)
        m_payDlg->hide();
    if (m_dateDlg)
        m_dateDlg->hide();
    // Emptied before the deletes, so that a resize or scroll arriving meanwhile finds no cell to
    // show or hide.
    m_order.clear();
    m_placed.clear();
    m_inSight.clear();
    qDeleteAll(m_allCells);
    qDeleteAll(m_groups);
    m_groups.clear();
    m_allCells.clear();
    m_shownCells.clear();
    // Lowering the height can resize the list and so run showCellsInSight through the event
    // filter; by now the lists it reads are empty.
    m_list->setMinimumHeight(0);
    m_detailCell = nullptr;
    m_payCell = nullptr;
    m_dateCell = nullptr;
}

// Switches the status and loads it. A null button is ignored. A button that is not one of the tabs
// still has its text used as the status, but leaves the checked tab and the batch buttons as they
// were.
void FactoryOrderManageDlg::btnClicked(Button *clicked)
{
    if (!clicked)
        return;
    m_status = clicked->text();
    // Locked until the answer arrives: loadOrderDone unlocks the tabs and the search button, and
    // sendList does so itself when no request could be started.
    setTabsEnabled(false);
    m_btnSearchAll->setEnabled(false);
    clearList();
    if (m_tabs.contains(clicked)) {
        for (Button *t : qAsConst(m_tabs))
            t->setChecked(t == clicked);
        for (Button *action : qAsConst(m_quotedActions))
            action->setVisible(m_status == kManagerQuoted);
        m_producingAction->setVisible(m_status == kManagerProducing);
    }
    sendList(QString(), false);
}

// The dates in the signal are not needed, since sendList reads the range from m_dateEdit.
void FactoryOrderManageDlg::loadOrderBySelectDate(const QDate &, const QDate &)
{
    reloadOrderGroup();
}

// Loads the current status again for the chosen dates. Cells, their check marks and their records
// are replaced, so pointers to them from before this call are no longer valid.
void FactoryOrderManageDlg::reloadOrderGroup()
{
    clearList();
    sendList(QString(), false);
}

// Sends one list request for the current status, limited either by a key or by the date range,
// never by both: a key search covers groups outside the chosen dates. The caller must have cleared
// the list, because loadOrderDone appends to it.
void FactoryOrderManageDlg::sendList(const QString &key, bool byKey)
{
    Fendal::VCommand command(QStringLiteral("load_factory_order_group"));
    command.add(QStringLiteral("status"), m_status);
    if (byKey)
        command.add(QStringLiteral("key"), key);
    else
        command.add(QStringLiteral("from"), m_dateEdit->startDateText())
            .add(QStringLiteral("to"), m_dateEdit->endDateText());
    // Taken before the request is made, so an answer still on its way from an earlier call stops
    // being the latest from this point on.
    const quint64 serial = m_loads.begin();
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))->getData(command);
    // Without a reply loadOrderDone never runs, so the buttons locked by btnClicked or
    // doSearchAllByKey are released here.
    if (!reply) {
        setTabsEnabled(true);
        m_btnSearchAll->setEnabled(true);
        return;
    }
    m_wait.startFor(reply);
    Fendal::VNetwork::limitWait(reply);
    // only the newest list fills: an older answer would add its groups to it
    Fendal::VReply::onFinished(reply, this, [this, serial](QNetworkReply *ended) {
        if (m_loads.isLatest(serial))
            loadOrderDone(ended);
    });
}

// Turns the answer into groups and cells. The buttons are released before the text is parsed, so a
// failed load does not leave the user locked out of the tabs.
void FactoryOrderManageDlg::loadOrderDone(QNetworkReply *reply)
{
    m_btnShowAll->hide();
    m_header->setFixedHeight(30);
    const QString text = QString::fromUtf8(reply->readAll());
    setTabsEnabled(true);
    m_btnSearchAll->setEnabled(true);
    bool ok = false;
    const QVariant value = parse(text, ok);
    // An answer that is not a list leaves the list empty and drops both search flags, so the next
    // load is not filtered by a search that failed.
    if (!ok || value.type() != QVariant::List) {
        m_keySearch = false;
        m_dealerFilter = false;
        return;
    }
    const QVariantList list = value.toList();
    if (!list.isEmpty())
        m_header->setFixedHeight(28);
    for (const QVariant &element : list) {
        auto *group = new FactoryOrderGroup;
        group->read(element.toMap());
        m_groups << group;
        // hidden, and without its column widgets, until in sight
        auto *cell = new FactoryOrderViewCell(m_list, FactoryOrderViewCell::Widgets::WhenShown);
        // The connections capture a guarded pointer, so a deleted cell reaches the slots as null,
        // which each of them turns away at its start.
        const QPointer<FactoryOrderViewCell> held(cell);
        connect(cell, &FactoryOrderViewCell::sClicked, this, [this, held] { loadOrder(held); });
        // the search rebuilds the list, this cell with it: not while its
        // label is still handling the click
        connect(cell, &FactoryOrderViewCell::sClickedCustomer, this, &FactoryOrderManageDlg::doSearchByCustomer,
                Qt::QueuedConnection);
        connect(cell, &FactoryOrderViewCell::sPayMoney, this, [this, held] { doShowPayDlg(held); });
        connect(cell, &FactoryOrderViewCell::sDeliveryClicked, this, [this, held] { showDeliverySet(held); });
        connect(cell, &FactoryOrderViewCell::sSendTimeClicked, this, [this, held] { changeDeliveryTime(held); });
        // The group is attached after the signals are connected and before the cell enters the
        // lists, so matchesKey and sortKey always find a cell with its record.
        cell->setOrderGroup(group);
        m_allCells << cell;
        m_shownCells << cell;
        m_order << cell;
    }
    // After a key search the text in the box is applied to the new cells as well, which also
    // brings back the show-all button, hidden above, when a dealer filter is on. Both branches end
    // in placeCells; until then no cell is visible.
    if (m_keySearch)
        DoSearchBykey();
    else
        placeCells();
}

void FactoryOrderManageDlg::DoSearchBykey()
{
    m_btnShowAll->setVisible(m_dealerFilter);
    filterCells(m_search->text());
}

// Filters by a key given by the caller instead of the text in the box, which it leaves alone, and
// hides the show-all button whatever the dealer filter says.
void FactoryOrderManageDlg::DoSearchBykey(const QString &key)
{
    m_btnShowAll->hide();
    filterCells(key);
}

// Filters what is already loaded, without a request. It starts from m_allCells each time, so a
// shorter key brings cells back, and a cell filtered out keeps its check mark and still takes part
// in a batch.
void FactoryOrderManageDlg::filterCells(const QString &key)
{
    m_shownCells.clear();
    for (FactoryOrderViewCell *cell : qAsConst(m_allCells)) {
        if (cell->matchesKey(key))
            m_shownCells << cell;
    }
    placeCells();
}

void FactoryOrderManageDlg::doSearchAll()
{
    m_btnShowAll->hide();
    {
        // Without the block, clearing the text would run DoSearchBykey while m_dealerFilter is
        // still true, and that would show the button just hidden.
        const QSignalBlocker quiet(m_search);
        m_search->clear();
    }
    m_dealerFilter = false;
    m_shownCells = m_allCells;
    placeCells();
}

void FactoryOrderManageDlg::doSearchAllByKey()
{
    m_keySearch = true;
    m_btnSearchAll->setEnabled(false);
    clearList();
    sendList(m_search->text(), true);
}

// Puts the dealer's name in the search box and runs the server search with it. The customer id is
// not used, so dealers are told apart by name alone.
void FactoryOrderManageDlg::doSearchByCustomer(const QString &, const QString &customerName)
{
    m_btnShowAll->show();
    {
        // Blocked because the text change would filter cells that doSearchAllByKey clears a moment
        // later.
        const QSignalBlocker quiet(m_search);
        m_search->setText(customerName);
    }
    // Must be set before the answer is handled: loadOrderDone hides the show-all button, and
    // DoSearchBykey shows it again only if this flag is on.
    m_dealerFilter = true;
    doSearchAllByKey();
}

// Sorts upwards only; a second click on the same caption changes nothing. The sort starts from
// m_shownCells, which keeps the order of the server's answer, so an earlier sort by another column
// does not decide between equal keys.
void FactoryOrderManageDlg::doClickedHeader(int column)
{
    // amounts by value, dates by day, other columns as text; equal keys keep
    // their list order
    QVector<QPair<FactoryOrderViewCell::SortKey, FactoryOrderViewCell *>> order;
    order.reserve(m_shownCells.size());
    // Each key is worked out once per cell here, not in every comparison of the sort.
    for (FactoryOrderViewCell *cell : qAsConst(m_shownCells))
        order.append({ cell->sortKey(column), cell });
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    // the hidden cells stay before the sorted ones, out of sight
    const QSet<FactoryOrderViewCell *> shown(m_shownCells.cbegin(), m_shownCells.cend());
    // With the order A B C D, B filtered out and the sort giving D A C, m_order becomes B D A C. B
    // takes no space in the list until the filter lets it in again, and then it stands first.
    QList<FactoryOrderViewCell *> sorted;
    sorted.reserve(m_order.size());
    for (FactoryOrderViewCell *cell : qAsConst(m_order)) {
        if (!shown.contains(cell))
            sorted << cell;
    }
    for (const auto &entry : qAsConst(order))
        sorted << entry.second;
    m_order = sorted;
    placeCells();
}

// Shows a modal message and tells whether it was confirmed; with question false there is only one
// button and callers ignore the result. exec runs its own event loop, so a load can finish and
// replace the cells before this returns.
bool FactoryOrderManageDlg::ask(const QString &text, bool question)
{
    ConfirmDlg dialog(this);
    dialog.setTitle(QStringLiteral("提示"));
    dialog.setText(text);
    if (!question)
        dialog.hideCancelButton();
    return dialog.exec() == 1;
}

// All or nothing: the first checked group that is refused ends the whole batch. An empty result
// means the user has already been told why, so callers just return. A null refuse accepts every
// checked cell.
QList<FactoryOrderViewCell *>
FactoryOrderManageDlg::checkedCells(const std::function<QString(FactoryOrderGroup *)> &refuse)
{
    QList<FactoryOrderViewCell *> checked;
    for (FactoryOrderViewCell *cell : qAsConst(m_allCells)) {
        if (!cell->isChecked())
            continue;
        const QString refusal = refuse ? refuse(cell->orderGroup()) : QString();
        if (!refusal.isEmpty()) {
            ask(refusal, false);
            // Returns straight after the message, because the loop must not go on over a list that
            // may have changed while the message was open.
            return {};
        }
        checked << cell;
    }
    if (checked.isEmpty())
        ask(QStringLiteral("请选择组订单！"), false);
    return checked;
}

// Asks, sends the ids in one command and returns true only on success. Declining returns false
// without a message; a failure shows the server's text.
bool FactoryOrderManageDlg::runBatch(const QString &command, const QString &question,
                                     const QList<FactoryOrderViewCell *> &cells)
{
    // Collected before the question, since the cells may be gone once it is answered. They travel
    // as one text, such as "12,15,18".
    QStringList ids;
    for (FactoryOrderViewCell *cell : cells)
        ids << cell->groupId();
    if (!ask(question, true))
        return false;
    QString reply;
    {
        // The inner block ends the wait cursor before the failure message opens.
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(command).add(QStringLiteral("ids"), ids.join(QLatin1Char(','))));
    }
    if (reply == QLatin1String("yes"))
        return true;
    ask(QStringLiteral("操作失败") + reply, false);
    return false;
}

// Releases the checked groups. They stay in the list, as release does not change their status tab;
// only finance_pass changes, which doProduceOrders then asks for.
void FactoryOrderManageDlg::doPassOrders()
{
    // The guard covers the whole call, the question included, and a press it does not admit is
    // dropped.
    SendGuard::Scope sending(m_quotedActions.at(0));
    if (!sending)
        return;
    const QList<FactoryOrderViewCell *> cells = checkedCells([](FactoryOrderGroup *group) {
        return group->status == QStringLiteral("未签字") ? group->group_code + QStringLiteral("未签字，不能放行！")
                                                         : QString();
    });
    if (cells.isEmpty())
        return;
    // the records by pointer: the question let answers in, a reload among them
    QList<FactoryOrderGroup *> groups;
    for (FactoryOrderViewCell *cell : cells)
        groups << cell->orderGroup();
    if (!runBatch(QStringLiteral("pass_order_groups"), QStringLiteral("确认批量放行?"), cells))
        return;
    for (FactoryOrderGroup *group : qAsConst(groups)) {
        // The pointer is only compared until it is found in m_groups, so a record deleted by a
        // reload is not read. The cell may be missing on its own, hence the second test.
        if (!m_groups.contains(group))
            continue;
        group->finance_pass = QStringLiteral("1");
        if (FactoryOrderViewCell *cell = cellOf(group))
            cell->refresh();
    }
}

// Moves the checked groups into production, provided each has finance_pass "1", the value
// doPassOrders writes. On success their cells are taken out, because the groups no longer belong
// to this tab.
void FactoryOrderManageDlg::doProduceOrders()
{
    SendGuard::Scope sending(m_quotedActions.at(1));
    if (!sending)
        return;
    const QList<FactoryOrderViewCell *> cells = checkedCells([](FactoryOrderGroup *group) {
        return group->finance_pass != QLatin1String("1") ? group->group_code + QStringLiteral("未放行！") : QString();
    });
    if (cells.isEmpty())
        return;
    // Guarded pointers turn null if a reload deletes the cells during the question, and such cells
    // are skipped below.
    QList<QPointer<FactoryOrderViewCell>> held;
    for (FactoryOrderViewCell *cell : cells)
        held << cell;
    if (!runBatch(QStringLiteral("produce_order_groups"), QStringLiteral("确认生产?"), cells))
        return;
    for (const QPointer<FactoryOrderViewCell> &cell : qAsConst(held)) {
        if (cell)
            removeCell(cell);
    }
}

void FactoryOrderManageDlg::doSendOrders()
{
    SendGuard::Scope sending(m_producingAction);
    if (!sending)
        return;
    // No condition is checked here for shipping; any checked group may go on.
    const QList<FactoryOrderViewCell *> cells = checkedCells(nullptr);
    if (cells.isEmpty())
        return;
    QList<QPointer<FactoryOrderViewCell>> held;
    for (FactoryOrderViewCell *cell : cells)
        held << cell;
    if (!runBatch(QStringLiteral("send_order_groups"), QStringLiteral("确认发货?"), cells))
        return;
    for (const QPointer<FactoryOrderViewCell> &cell : qAsConst(held)) {
        if (cell)
            removeCell(cell);
    }
}

// Deletes one cell but leaves its record in m_groups until clearList, so a dialog still showing
// that group keeps a valid pointer. The delete is immediate: do not call this while the cell
// itself is emitting a signal.
void FactoryOrderManageDlg::removeCell(FactoryOrderViewCell *cell)
{
    m_allCells.removeAll(cell);
    m_shownCells.removeAll(cell);
    m_order.removeAll(cell);
    // Needed before placeCells, which hides cells through this list; m_placed is left out because
    // placeCells rebuilds it.
    m_inSight.removeAll(cell);
    delete cell;
    placeCells();
}

// Compares addresses and does not read the group, so it can be asked about a record that may be
// gone. Gives null when the group has no cell.
FactoryOrderViewCell *FactoryOrderManageDlg::cellOf(const FactoryOrderGroup *group) const
{
    for (FactoryOrderViewCell *cell : m_allCells) {
        if (cell->orderGroup() == group)
            return cell;
    }
    return nullptr;
}

// Centres the window and lifts it by 55 pixels: on a desktop of 1920 by 1080 a window of 400 by
// 300 goes to 760, 335.
void FactoryOrderManageDlg::placeRaised(QWidget *window) const
{
    const QRect desktop = QApplication::desktop()->geometry();
    window->move((desktop.width() - window->width()) / 2, (desktop.height() - window->height()) / 2 - 55);
}

void FactoryOrderManageDlg::loadOrder(FactoryOrderViewCell *cell)
{
    if (!cell || !cell->orderGroup())
        return;
    m_detailCell = cell;
    // Made on first use and kept, so its signals are connected once; connecting on each opening
    // would run the slots several times per change.
    if (!m_detailDlg) {
        m_detailDlg = new FactoryOrderDetailDlg(this);
        connect(m_detailDlg, &FactoryOrderDetailDlg::setUpdateOrderGroup, this,
                &FactoryOrderManageDlg::doUpdateOrderGroup);
        connect(m_detailDlg, &FactoryOrderDetailDlg::sStatusChange, this, &FactoryOrderManageDlg::doStatusChange);
    }
    m_detailDlg->setOrderGroup(cell->orderGroup());
    m_detailDlg->show();
}

void FactoryOrderManageDlg::doUpdateOrderGroup()
{
    if (m_detailCell)
        m_detailCell->refresh();
}

// The group left this status from within the detail dialog, so its cell goes. The dialog may stay
// open, as removeCell keeps the record.
void FactoryOrderManageDlg::doStatusChange(const QString &, const QString &)
{
    if (FactoryOrderViewCell *cell = m_detailCell) {
        m_detailCell = nullptr;
        removeCell(cell);
    }
}

void FactoryOrderManageDlg::doShowPayDlg(FactoryOrderViewCell *cell)
{
    if (!cell || !cell->orderGroup())
        return;
    const FactoryOrderGroup *group = cell->orderGroup();
    // what is left to pay is unknown: no payment is worked out from a 0
    const OrderAmount::Units total = OrderAmount::price(group->money);
    const OrderAmount::Units paid = OrderAmount::price(group->pay_money);
    if (!total || !paid) {
        WarnDlg warn(window());
        warn.setText(QStringLiteral("订单的金额不是数目，不能收款"));
        warn.exec();
        return;
    }
    m_payCell = cell;
    if (!m_payDlg) {
        m_payDlg = new PayProcessDlg(this);
        connect(m_payDlg, &PayProcessDlg::sChange, this, &FactoryOrderManageDlg::doChangePay);
    }
    m_payDlg->setTotal(Money::toDouble(*total));
    m_payDlg->setPaid(Money::toDouble(*paid));
    // The id comes back with sChange, which lets doChangePay find the group without relying on the
    // cell clicked here.
    m_payDlg->setGroupId(group->id.toInt());
    m_payDlg->show();
    m_payDlg->raise();
}

// Updates the local record after a payment. Searching by id also finds the group if a reload has
// replaced its record since; if it is no longer listed, nothing changes.
void FactoryOrderManageDlg::doChangePay(const QString &, const QString &paid, int groupId)
{
    // the group the payment was sent for, whichever cell was clicked since
    for (FactoryOrderViewCell *cell : qAsConst(m_allCells)) {
        FactoryOrderGroup *group = cell->orderGroup();
        if (!group || group->id.toInt() != groupId)
            continue;
        group->pay_money = paid;
        // Worked out from the new pay_money, so the line above has to come first, and refresh
        // last.
        group->left_money = FactoryOrderGroup::leftMoneyText(group->money, group->pay_money);
        cell->refresh();
        return;
    }
}

void FactoryOrderManageDlg::showDeliverySet(FactoryOrderViewCell *cell)
{
    if (!cell || !cell->orderGroup())
        return;
    Fendal::VSetting settings;
    if (!m_deliveryDlg) {
        // The flag in the settings asks for the company list to be loaded again. It is lowered
        // when the form is made, and later openings reload only if it has been raised since, then
        // lower it.
        settings.setValue(QStringLiteral("reload_delivery_company"), false);
        m_deliveryDlg = new SetOrderDeliveryWidget(this);
        placeRaised(m_deliveryDlg);
        connect(m_deliveryDlg, &SetOrderDeliveryWidget::sSetDeliveryOk, this, &FactoryOrderManageDlg::doUpdateDelivery);
    } else if (settings.value(QStringLiteral("reload_delivery_company")).toBool()) {
        m_deliveryDlg->loadCompanies();
        settings.setValue(QStringLiteral("reload_delivery_company"), false);
    }
    m_deliveryDlg->setOrderGroup(cell->orderGroup());
    m_deliveryDlg->show();
    m_deliveryDlg->raise();
}

void FactoryOrderManageDlg::doUpdateDelivery()
{
    // the group the form saved, whichever cell was clicked since
    if (m_deliveryDlg) {
        if (FactoryOrderViewCell *cell = cellOf(m_deliveryDlg->orderGroup()))
            cell->refresh();
    }
}

void FactoryOrderManageDlg::changeDeliveryTime(FactoryOrderViewCell *cell)
{
    if (!cell || !cell->orderGroup())
        return;
    // The date dialog knows nothing of the group, so this is what ties the chosen day to a cell in
    // doChangeDelivery.
    m_dateCell = cell;
    if (!m_dateDlg) {
        m_dateDlg = new ChooseDateWidget(this);
        placeRaised(m_dateDlg);
        connect(m_dateDlg, &ChooseDateWidget::clicked, this, &FactoryOrderManageDlg::doChangeDelivery);
    }
    m_dateDlg->show();
    m_dateDlg->raise();
}

// Sends the chosen day first and writes it into the record only after the server says "yes";
// otherwise its answer is shown and the cell keeps the old date.
void FactoryOrderManageDlg::doChangeDelivery(const QDate &day)
{
    if (!m_dateCell || !m_dateCell->orderGroup())
        return;
    // A copy, because m_dateCell may point to another cell or be cleared by the time the request
    // is over.
    const QPointer<FactoryOrderViewCell> cell = m_dateCell;
    FactoryOrderGroup *group = cell->orderGroup();
    // the picker gives a day; the server keeps a date with its time
    const QString value = FactoryOrderDetailDlg::dayValue(day);
    QString reply;
    {
        WaitCursor wait;
        reply = Fendal::VNetwork::getInstance(QStringLiteral("order"))
                    ->runCmd(Fendal::VCommand(QStringLiteral("update_date_factory"))
                                 .add(QStringLiteral("column"), QStringLiteral("delivery_time"))
                                 .add(QStringLiteral("value"), value)
                                 .add(QStringLiteral("gid"), group->id));
    }
    if (reply != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(QStringLiteral("提示"));
        dialog.setText(reply);
        dialog.exec();
        return;
    }
    // Checked again after the request: the cell and its record are touched only if both are still
    // in the list.
    if (!cell || !m_groups.contains(group))
        return;
    group->delivery_time = value;
    cell->refresh();
}

void FactoryOrderManageDlg::showDeliveryManage()
{
    if (!m_deliveryManage)
        m_deliveryManage = new DeliveryManageWidget(this);
    // Loaded on each opening, not just the first, so a screen that is kept still shows current
    // data.
    m_deliveryManage->loadCompanies();
    m_deliveryManage->show();
    m_deliveryManage->raise();
}

void FactoryOrderManageDlg::showOrderFinance()
{
    if (!m_finance)
        m_finance = new FactoryOrderFinanceCustomer(this);
    m_finance->loadData();
    m_finance->show();
    m_finance->raise();
}

void FactoryOrderManageDlg::showPaymentWidget()
{
    if (!m_payments)
        m_payments = new FactoryPaymentWidget(this);
    m_payments->loadPayments();
    m_payments->show();
    m_payments->raise();
}

void FactoryOrderManageDlg::showScanOrderWidget()
{
    // it loads its own list when it is made
    if (!m_scanOrders)
        m_scanOrders = new ScanOrderWidget(this);
    m_scanOrders->show();
    m_scanOrders->raise();
}

void FactoryOrderManageDlg::doAddOrder()
{
    if (!m_recallSender) {
        m_recallSender = new SendOrderRecallWidget(this);
        // A saved quotation can add a group to the current list, so the list is loaded again with
        // the same status and dates.
        connect(m_recallSender, &SendOrderRecallWidget::sSave, this, &FactoryOrderManageDlg::reloadOrderGroup);
    }
    m_recallSender->show();
    m_recallSender->raise();
}

// The signal goes out after the base class has handled the event, so receivers act on a close that
// has already been dealt with.
void FactoryOrderManageDlg::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit sClose();
}
