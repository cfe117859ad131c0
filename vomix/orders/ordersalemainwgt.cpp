/*
 * Lists sales orders page by page. loadData asks the server for the number of orders, the reply
 * sets up the pager, the pager's pageChanged asks for one page, and that reply fills the table.
 * Both replies pass through onDoRequestDone, which tells them apart by action. Counts and pages
 * have their own LoadSerial, so a newer request of one kind outdates older ones of that kind. A
 * double click hands the row's order on by signal.
 */
#include "ordersalemainwgt.h"

#include "orderhttprequestutil.h"
#include "ordersalemaintableview.h"
#include "paginationtool.h"
#include "vjson.h"
#include "vsetting.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

OrderSaleMainWgt::OrderSaleMainWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OrderSaleMainWgt"));
    setWindowTitle(QStringLiteral("Form"));
    resize(909, 617);
    QFont pageFont = font();
    pageFont.setFamily(QStringLiteral("微软雅黑"));
    setFont(pageFont);
    setStyleSheet(QStringLiteral("#OrderSaleMainWgt{background-color: rgb(240, 240, 240);}"));

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(20, 10, 20, 20);
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("widget"));
    sheet->setStyleSheet(QStringLiteral("#widget{background-color: rgb(255, 255, 255);}"));
    outer->addWidget(sheet);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    sheetLayout->setSpacing(0);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto *bottom = new QWidget(sheet);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    sheetLayout->addWidget(bottom, 1);
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayout"));
    bottomLayout->setSpacing(0);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto *centre = new QWidget(bottom);
    centre->setObjectName(QStringLiteral("centerWidget"));
    QSizePolicy centrePolicy = centre->sizePolicy();
    centrePolicy.setVerticalStretch(8);
    centre->setSizePolicy(centrePolicy);
    bottomLayout->addWidget(centre);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    centreLayout->setSpacing(0);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));

    m_pagerStyle = QStringLiteral(
            "QPushButton{background-color: white; border: 1px solid rgb(222,222,222); min-width: 40px;"
            " min-height: 35px; color: rgb(58, 58, 58); font-size: 12px;}"
            "QPushButton:pressed{background-color: rgb(255, 68, 0); color: white;}"
            "QLabel{background: transparent;}"
            "QLineEdit{min-width: 30px; min-height: 30px; color: rgb(127, 127, 127);}");
    m_currentPageStyle = QStringLiteral("background-color: rgb(255, 68, 0);border: rgb(222,222,222);color: white;");

    m_table = new OrderSaleMainTableView(centre);
    QVariantList headers;
    for (const QString &caption : {tr("名称"), tr("地址"), tr("销售时间"), tr("金额"), tr("定金"), tr("尾款"),
                                   tr("预计测量时间"), tr("备注")})
        headers << QVariantMap{{QStringLiteral("display"), caption},
                               {QStringLiteral("textalignment"), QStringLiteral("center")}};
    m_table->setHeaderItems(headers);
    m_table->setHeaderCheckBoxIndex(-1);
    // Seven of the eight columns get a fixed width; the last one, for remarks, stretches over the
    // rest.
    for (int column = 0; column < 7; ++column)
        m_table->setColumnWidth(column, 210);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    centreLayout->addWidget(m_table);

    m_pager = new PaginationTool(bottom);
    m_pager->setStyleSheet(m_pagerStyle);
    m_pager->setCurrentPageStyle(m_currentPageStyle);
    bottomLayout->addWidget(m_pager);

    connect(m_pager, &PaginationTool::pageChanged, this, &OrderSaleMainWgt::onPageChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &OrderSaleMainWgt::onDoubleClicked);
}

// Starts over from the count; the table keeps its rows until a page reply comes. The uid is read
// from the settings at the time of the request, so a changed user takes effect with the next load.
void OrderSaleMainWgt::loadData()
{
    // a page still on its way belongs to the pager being replaced
    m_pages.dropAll();
    loadRequest(m_counts)->doRequestGetConsumerOrderCount(
            QVariantMap{{QStringLiteral("uid"), Fendal::VSetting().value(QStringLiteral("uid")).toString()}});
}

// Makes a request whose reply goes to onDoRequestDone. The caller picks the serial, and with it
// which earlier loads this one supersedes: asking for a page does not outdate a count still on its
// way.
OrderHttpRequestUtil *OrderSaleMainWgt::loadRequest(LoadSerial &loads)
{
    return OrderHttpRequestUtil::forLoad(this, loads, [this](const QString &action, const QString &content) {
        onDoRequestDone(action, content);
    });
}

// The page size sent here must equal the per_page_count given to the pager; otherwise the pages it
// offers would not line up with the ones asked for.
void OrderSaleMainWgt::requestPage(int page)
{
    loadRequest(m_pages)->doRequestGetConsumerOrder(
            QVariantMap{{QStringLiteral("uid"), Fendal::VSetting().value(QStringLiteral("uid")).toString()},
                        {QStringLiteral("pagesize"), OrdersPerPage},
                        {QStringLiteral("pageno"), page}});
}

void OrderSaleMainWgt::onPageChanged(int pageIndex, int, int)
{
    // Index 0 stands for no page: nothing is requested and m_currentPage keeps its value.
    if (pageIndex == 0)
        return;
    // Noted before the reply is in, so refreshCurrentPage repeats the page last asked for, even if
    // that request is still running or has failed.
    m_currentPage = pageIndex;
    requestPage(pageIndex);
}

// Repeats the page without asking for the count again, so the pager and its number of pages stay
// as they are.
void OrderSaleMainWgt::refreshCurrentPage()
{
    // no page asked for yet: there is nothing to show again
    if (m_currentPage <= 0)
        return;
    requestPage(m_currentPage);
}

void OrderSaleMainWgt::onDoRequestDone(QString action, QString content)
{
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_GET_CONSUMER_ORDER_COUNT)) {
        // The reply is read as a bare number; toInt gives 0 for an empty or non-numeric text. 15
        // orders at seven a page need 3 pages.
        m_pager->setOptions(QVariantMap{{QStringLiteral("total_count"), content.trimmed().toInt()},
                                        {QStringLiteral("per_page_count"), OrdersPerPage},
                                        {QStringLiteral("display_item_count"), 5},
                                        {QStringLiteral("current_page"), 1},
                                        {QStringLiteral("edge_item_count"), 2},
                                        {QStringLiteral("prev_text"), tr(" < 上一页   ")},
                                        {QStringLiteral("next_text"), tr("   下一页 > ")},
                                        {QStringLiteral("ellipse_text"), QStringLiteral("...")},
                                        {QStringLiteral("show_prev_always"), true},
                                        {QStringLiteral("show_next_always"), true},
                                        {QStringLiteral("load_first_page"), false}});
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_GET_CONSUMER_ORDER)) {
        bool ok = true;
        // Content that does not parse, or parses to something other than a list, empties the table
        // instead of leaving the previous page's rows under a new page number.
        const QVariant parsed = parse(content, ok);
        m_table->loadData(ok && parsed.type() == QVariant::List ? parsed.toList() : QVariantList());
    }
}

void OrderSaleMainWgt::onDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    // Relies on the table's row number being the position in allDataList. If the row is out of
    // range, value() yields an empty map rather than failing.
    emit tableViewSaleDoubleClicked(m_table->allDataList().value(index.row()).toMap());
}
