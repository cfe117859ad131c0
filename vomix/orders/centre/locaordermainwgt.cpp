/*
 * Builds the page of local orders, with a table, a notice line and a pager, and fills it from the
 * order service. First loads, refreshes, searches and page turns send requests, and their answers
 * meet in onDoRequestDone(). A usable answer refills the table through fill(); a bad one leaves
 * the old rows and shows a notice. m_currentPage is the page last chosen and m_shownPage the one
 * in the table, so the two differ while a page is on its way or after it failed.
 */
#include "locaordermainwgt.h"

#include "localordermaintableview.h"
#include "orderhttprequestutil.h"
#include "ordertablesetup.h"
#include "paginationtool.h"
#include "vjson.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

LocaOrderMainWgt::LocaOrderMainWgt(QWidget *parent)
    : QWidget(parent)
{
    // Registers the enum by name so that the double-click signal's first argument can cross a
    // queued connection.
    qRegisterMetaType<FROMPAGE>("FROMPAGE");
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("LocaOrderMainWgt"));
    resize(820, 590);
    setWindowTitle(QStringLiteral("Form"));
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("widget"));
    sheet->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    outer->addWidget(sheet);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setObjectName(QStringLiteral("verticalLayout"));
    auto *centre = new QWidget(sheet);
    centre->setObjectName(QStringLiteral("centerWidget"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    auto *bottom = new QWidget(sheet);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayout"));
    bottomLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sheetLayout->addWidget(centre, 8);
    sheetLayout->addWidget(bottom, 1);

    m_table = new LocalOrderMainTableView(centre);
    m_table->setPage(this);
    // The empty map heads the check column; with the eight captions it makes columns 0 to 8, which
    // LocalOrderMainTableView::fillRows() must match.
    QVariantList headers{QVariantMap()};
    for (const QString &caption : {tr("客户"), tr("地址"), tr("电话"), tr("销售时间"), tr("金额"), tr("定金"), tr("尾款"),
                                   tr("操作")})
        headers << QVariantMap{{QStringLiteral("display"), caption}, {QStringLiteral("textalignment"), QStringLiteral("center")}};
    m_table->setHeaderItems(headers);
    m_table->setHeaderCheckBoxIndex(0);
    // the columns share the page's width, so 操作 is in sight on a 1280
    // wide screen without a sideways scroll
    m_table->horizontalHeader()->setMinimumSectionSize(50);
    // The call without a section sets all columns, so it has to come before the one that fixes
    // column 0.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_table->setColumnWidth(0, 50);
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_notice = new QLabel(centre);
    m_notice->setObjectName(QStringLiteral("labelNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setMinimumHeight(36);
    m_notice->setStyleSheet(QStringLiteral("color: rgb(255, 68, 0);font-size: 14px;"));
    m_notice->hide();
    centreLayout->addWidget(m_notice);
    centreLayout->addWidget(m_table);

    m_pagerStyle = QStringLiteral(
            "QPushButton{background-color: white; border: 1px solid rgb(222, 222, 222); min-width: 40px;"
            " min-height: 35px; color: rgb(58, 58, 58); font-size: 12px;}"
            "QPushButton:pressed{background-color: rgb(255, 68, 0); color: white;}"
            "QLabel{color: rgb(58, 58, 58); font-size: 12px;}"
            "QLineEdit{border: 1px solid rgb(222, 222, 222); color: rgb(58, 58, 58); font-size: 12px;}");
    m_currentPageStyle = QStringLiteral("background-color: rgb(255, 68, 0);color: white;");
    m_pager = new PaginationTool(bottom);
    m_pager->setStyleSheet(m_pagerStyle);
    m_pager->setCurrentPageStyle(m_currentPageStyle);
    // Position 0 puts the pager before the expanding spacer added above, which keeps it at the
    // left.
    bottomLayout->insertWidget(0, m_pager, 0, Qt::AlignCenter);

    connect(m_pager, &PaginationTool::pageChanged, this, &LocaOrderMainWgt::onPageChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &LocaOrderMainWgt::onDoubleClicked);
}

// List and search requests both start here, and onDoRequestDone() tells their answers apart by the
// action name.
OrderHttpRequestUtil *LocaOrderMainWgt::freshRequest()
{
    return OrderHttpRequestUtil::forLoad(this, m_loads, [this](const QString &action, const QString &content) {
        onDoRequestDone(action, content);
    });
}

QStringList LocaOrderMainWgt::selectPrimaryKeys()
{
    return m_table->selectPrimaryKeys();
}

// Only sends the request; the rows change when the answer is in.
void LocaOrderMainWgt::requestPage(int page)
{
    freshRequest()->doRequestGetNewLocalOrderList(size_t(page), size_t(GroupsPerPage),
                                                  LocalOrderMainTableView::accountCid().toInt());
}

// Starts again at page 1. m_resetPager stays set until an answer with a usable count arrives, so
// after a failed first load the next good list still sets up the pager. The argument is not used.
void LocaOrderMainWgt::loadData(QString)
{
    m_resetPager = true;
    m_searching = false;
    m_listAsked = true;
    requestPage(1);
}

void LocaOrderMainWgt::refreshCurrentPage(QString keyword)
{
    // 0 means that no page has been chosen yet.
    if (m_currentPage == 0) {
        // the first list never came, or came empty: 刷新 asks for it again
        if (m_listAsked)
            loadData(keyword);
        return;
    }
    requestPage(m_currentPage);
}

// A keyword of blanks alone counts as none and brings back the full list from page 1.
void LocaOrderMainWgt::Search(QString keyword)
{
    if (keyword.trimmed().isEmpty()) {
        loadData(QString());
        return;
    }
    freshRequest()->doRequestSearchNewOrder(LocalOrderMainTableView::accountCid().toInt(), keyword);
}

void LocaOrderMainWgt::onPageChanged(int pageIndex, int, int)
{
    // The pager also reports while it is set up for search results, which are all in the table
    // already and need no request.
    if (m_searching || pageIndex == 0)
        return;
    // Stored before the next check, because onDoRequestDone() needs the page even when the pager's
    // call comes from its own set-up. Otherwise the first page would be filled as page 0.
    m_currentPage = pageIndex;
    if (m_pagerFromAnswer)
        return;
    requestPage(pageIndex);
}

void LocaOrderMainWgt::setPagerOptions(int total)
{
    OrderTableSetup::setPagerCount(m_pager, total, GroupsPerPage);
}

// Sorts an answer into a first list, a further page or a search result; answers to other actions
// are ignored.
void LocaOrderMainWgt::onDoRequestDone(QString action, QString content)
{
    bool ok = false;
    const QVariant parsed = parse(content, ok);
    const QVariantMap reply = parsed.toMap();
    const QVariant data = reply.value(QStringLiteral("data"));
    const QVariant orders = data.toMap().value(QStringLiteral("order"));
    // no list (the service is down, or answered something else) is no
    // orders: the rows shown stay, said to be those read before
    const bool listed = ok && parsed.type() == QVariant::Map && data.type() == QVariant::Map
            && orders.type() == QVariant::List;
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_GET_NEW_LOCAL_ORDER_LIST)) {
        if (m_resetPager) {
            bool counted = false;
            // Going through a string accepts the count both as a number and as text. A missing
            // count becomes an empty text and leaves `counted` false.
            const int total = data.toMap().value(QStringLiteral("total_count")).toString().toInt(&counted);
            if (!listed || !counted || total < 0) {
                showStale();
                return;
            }
            m_searching = false;
            m_resetPager = false;
            m_shownPage = 0;
            // the answer is page 1 already: the pager's own call for it
            // (made as it is set up) sends nothing again
            m_currentPage = 0;
            // With 45 orders, say, the pager reports page 1 during this call: onPageChanged() sets
            // m_currentPage to 1, sends nothing, and the fill below uses that 1.
            m_pagerFromAnswer = true;
            setPagerOptions(total);
            m_pagerFromAnswer = false;
            fill(reply, m_currentPage);
            return;
        }
        if (!listed) {
            showStale();
            return;
        }
        m_searching = false;
        fill(reply, m_currentPage);
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_SEARCH_NEW_ORDER)) {
        if (!listed) {
            showStale();
            return;
        }
        // Must be set before the pager gets its new count, or its report would be taken for a page
        // turn and request a list page over the results.
        m_searching = true;
        setPagerOptions(orders.toList().size());
        // Page 0 stands for search results, so a new search does not take over the old scroll
        // position.
        fill(reply, 0);
    }
}

void LocaOrderMainWgt::fill(const QVariantMap &reply, int page)
{
    // the same page read again keeps where the user had scrolled to
    const bool samePage = page > 0 && page == m_shownPage;
    // Both positions are read before loadData(), since the refill can move the scroll bars.
    const int across = m_table->horizontalScrollBar()->value();
    const int down = m_table->verticalScrollBar()->value();
    m_table->loadData(reply);
    m_shownPage = page;
    if (samePage) {
        m_table->horizontalScrollBar()->setValue(across);
        m_table->verticalScrollBar()->setValue(down);
    }
    // Fresh rows make an earlier failure notice untrue, so it is cleared here.
    showNotice(QString());
}

void LocaOrderMainWgt::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
}

void LocaOrderMainWgt::showStale()
{
    // With no rows there is nothing older to point to, so only the failure is reported.
    showNotice(m_table->model()->rowCount() > 0 ? tr("刷新失败，以下是上次读取的订单") : tr("读取订单失败"));
}

void LocaOrderMainWgt::onDoubleClicked(QModelIndex index)
{
    if (!index.isValid() || index.column() == 1 || index.column() == 8)
        return;
    // Table rows follow the order of groups(), so the row number finds the record.
    const QVariantMap record = m_table->groups().value(index.row()).toMap();
    emit tableViewLocalOrderDoubleClicked(FROM_LOCAL_ORDER_PAGE, record);
}
