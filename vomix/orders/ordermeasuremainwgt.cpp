/*
 * Shows measuring orders page by page, with its own layout, pager and request handling. loadData
 * asks for the number of orders in a state, and the answer sets up the pager. Page changes
 * reported by the pager lead to requestPage, whose answer fills the table. Both kinds of answer
 * arrive in onDoRequestDone, which tells them apart by their action name. m_state and m_pageIndex
 * remember what is being shown, so that a page can be fetched again without a new count.
 */
#include "ordermeasuremainwgt.h"

#include "orderhttprequestutil.h"
#include "ordermeasuremaintableview.h"
#include "paginationtool.h"
#include "vjson.h"
#include "vsetting.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

OrderMeasureMainWgt::OrderMeasureMainWgt(QWidget *parent)
    : QWidget(parent)
{
    // The style sheet below selects by this name, so the two must be changed together; the same
    // goes for "widget" further down.
    setObjectName(QStringLiteral("OrderMeasureMainWgt"));
    setWindowTitle(QStringLiteral("Form"));
    resize(909, 617);
    QFont pageFont = font();
    pageFont.setFamily(QStringLiteral("微软雅黑"));
    setFont(pageFont);
    setStyleSheet(QStringLiteral("#OrderMeasureMainWgt{background-color: rgb(240, 240, 240);}"));
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(20, 10, 20, 20);
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("widget"));
    sheet->setStyleSheet(QStringLiteral("#widget{background-color: rgb(255, 255, 255);}"));
    outer->addWidget(sheet);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setSpacing(0);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    auto *centre = new QWidget(sheet);
    centre->setObjectName(QStringLiteral("centerWidget"));
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    centreLayout->setContentsMargins(0, 0, 0, 0);
    auto *bottom = new QWidget(sheet);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("horizontalLayout"));
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Stretch factors 8 and 1: of 900 px of height, the table area gets about 800 and the pager
    // strip 100, as far as their minimum sizes allow.
    sheetLayout->addWidget(centre, 8);
    sheetLayout->addWidget(bottom, 1);

    m_pagerStyle = QStringLiteral(
            "QPushButton{background-color: white; border: 1px solid rgb(222,222,222); min-width: 40px;"
            " min-height: 35px; color: rgb(58, 58, 58); font-size: 12px;}"
            "QPushButton:pressed{background-color: rgb(255, 68, 0); color: white;}"
            "QLabel{color: grey; font-size: 12px;}"
            "QLineEdit{max-width: 40px;}");
    m_currentPageStyle = QStringLiteral("background-color: rgb(255, 68, 0);border: rgb(222,222,222);color: white;");

    m_table = new OrderMeasureMainTableView(centre);
    QVariantList headers;
    const QStringList captions{tr("名称"), tr("地址"), tr("销售时间"), tr("金额"), tr("测量时间"),
                               tr("测量人"), tr("状态"), tr("下单时间"), tr("备注")};
    // The header maps are built in column order; only the state column gets the arrow icon that
    // marks its filter.
    for (int column = 0; column < captions.size(); ++column) {
        QVariantMap header{{QStringLiteral("display"), captions.at(column)},
                           {QStringLiteral("textalignment"), QStringLiteral("center")}};
        if (column == OrderMeasureMainTableView::StateColumn)
            header.insert(QStringLiteral("customIcon"), QStringLiteral(":/images/arrow_down.png"));
        headers << header;
    }
    m_table->setHeaderItems(headers);
    m_table->setHeaderCheckBoxIndex(-1);
    // The first eight columns take 8 * 190 = 1520 px together; the ninth, the note, stretches over
    // what is left.
    for (int column = 0; column < 8; ++column)
        m_table->setColumnWidth(column, 190);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(100);
    m_table->setStyleSheet(m_table->commonStyleSheet());
    // With editing and selection both off, a double click does not start an editor and is free to
    // open the order.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    centreLayout->addWidget(m_table);

    m_pager = new PaginationTool(bottom);
    m_pager->setStyleSheet(m_pagerStyle);
    m_pager->setCurrentPageStyle(m_currentPageStyle);
    bottomLayout->insertWidget(0, m_pager, 0, Qt::AlignCenter);

    connect(m_pager, &PaginationTool::pageChanged, this, &OrderMeasureMainWgt::onPageChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &OrderMeasureMainWgt::onDoubleClicked);
    connect(m_table, &OrderMeasureMainTableView::stateChanged, this, &OrderMeasureMainWgt::onStateChanged);
}

// Starts over with a new filter: the state is stored before anything is requested, because
// requestPage reads it later. Only the count is asked for here; pages follow when the pager
// reports a page.
void OrderMeasureMainWgt::loadData(QString state)
{
    // a page still on its way belongs to the pager being replaced
    m_pages.dropAll();
    m_state = state;
    loadRequest(m_counts)->doRequestGetConsumerMeasureOrderCountWithState(
            QVariantMap{{QStringLiteral("uid"), Fendal::VSetting().value(QStringLiteral("uid")).toString()},
                        {QStringLiteral("state"), state}});
}

// The caller chooses the serial, so counts and pages are tracked apart: a newer page request does
// not make a pending count outdated.
OrderHttpRequestUtil *OrderMeasureMainWgt::loadRequest(LoadSerial &loads)
{
    return OrderHttpRequestUtil::forLoad(this, loads, [this](const QString &action, const QString &content) {
        onDoRequestDone(action, content);
    });
}

// Sends the filter of the last loadData, so a page is cut from the same set of orders that was
// counted. The page size is the constant the pager also gets; if the two differed, the pager would
// offer too many or too few pages.
void OrderMeasureMainWgt::requestPage(int page)
{
    loadRequest(m_pages)->doRequestGetConsumerMeasureOrderWithState(
            QVariantMap{{QStringLiteral("uid"), Fendal::VSetting().value(QStringLiteral("uid")).toString()},
                        {QStringLiteral("state"), m_state},
                        {QStringLiteral("pagesize"), OrdersPerPage},
                        {QStringLiteral("pageno"), page}});
}

void OrderMeasureMainWgt::onPageChanged(int pageIndex, int, int)
{
    // Page numbers start at 1. A report of page 0 asks for nothing and leaves the remembered page
    // alone.
    if (pageIndex == 0)
        return;
    // Remembered at the time of asking and not of the answer, so refreshCurrentPage repeats this
    // page even if its first request brought nothing.
    m_pageIndex = pageIndex;
    requestPage(pageIndex);
}

// Fetches the same page again under the same filter. The count is not renewed, so the pager keeps
// its number of pages even if orders have been added or removed.
void OrderMeasureMainWgt::refreshCurrentPage()
{
    qDebug() << "refreshCurrentPage";
    // no page asked for yet: nothing to show again
    if (m_pageIndex <= 0)
        return;
    qDebug() << "m_pageIndex = " << m_pageIndex;
    requestPage(m_pageIndex);
}

void OrderMeasureMainWgt::onDoRequestDone(QString action, QString content)
{
    if (action == QLatin1String(OrderHttpRequestUtil::ACTION_GET_CONSUMER_MEASURE_ORDER_COUNT_WITH_STATE)) {
        // The count comes as plain text; anything that is not a number turns into 0. With 7 to a
        // page, 15 orders need 3 pages, the last holding a single order.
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
    } else if (action == QLatin1String(OrderHttpRequestUtil::ACTION_GET_CONSUMER_MEASURE_ORDER_WITH_STATE)) {
        bool ok = true;
        const QVariant parsed = parse(content, ok);
        // An answer that cannot be parsed or is not a list empties the table, so rows of an
        // earlier page or filter do not stay on screen under the new one.
        m_table->loadData(ok && parsed.type() == QVariant::List ? parsed.toList() : QVariantList());
    }
}

void OrderMeasureMainWgt::onDoubleClicked(QModelIndex index)
{
    if (!index.isValid())
        return;
    // The view's row serves as the index into the table's data. A row beyond the data yields an
    // empty map, which is still sent, so receivers must cope with one.
    emit tableViewMeasureDoubleClicked(m_table->allDataList().value(index.row()).toMap());
}

void OrderMeasureMainWgt::onStateChanged(QString stateStr)
{
    qDebug() << "onStateChanged = " << stateStr;
    // Goes through the full reload, since another state has another number of orders and the pager
    // must be set up anew.
    loadData(stateStr);
}
