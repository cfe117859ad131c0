/*
 * Shows a paged list of measuring orders that can be filtered by state. The constructor builds a
 * table area over a strip for the pager and wires the table's state filter to a reload. loadData
 * keeps the chosen state in m_state and starts the load. The two request overrides then add that
 * state to the data the base class prepares, so count and pages are asked for under the same
 * filter. Opening an order is passed on as a signal.
 */
#include "ordermeasuremainwgt.h"

#include "ordercolumnfit.h"
#include "orderhttprequestutil.h"
#include "ordermeasuremaintableview.h"
#include "ordertablesetup.h"
#include "paginationtool.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

OrderMeasureMainWgt::OrderMeasureMainWgt(QWidget *parent)
    : OrderConsumerListWgt(OrderHttpRequestUtil::ACTION_GET_CONSUMER_MEASURE_ORDER_COUNT_WITH_STATE,
                           OrderHttpRequestUtil::ACTION_GET_CONSUMER_MEASURE_ORDER_WITH_STATE, parent)
{
    QVBoxLayout *sheetLayout = buildSheet(QStringLiteral("OrderMeasureMainWgt"));
    // the list above, the pager centred in a strip below it
    auto *centreLayout = new QVBoxLayout;
    QWidget *centre = area(centreLayout, "centerWidget", "verticalLayout_3", sheetLayout->parentWidget());
    auto *bottomLayout = new QHBoxLayout;
    QWidget *bottom = area(bottomLayout, "bottomWidget", "horizontalLayout", sheetLayout->parentWidget());
    bottomLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    sheetLayout->addWidget(centre, 8);
    sheetLayout->addWidget(bottom, 1);

    m_table = new OrderMeasureMainTableView(centre);
    QVariantList headers = OrderTableSetup::headerItems({tr("名称"), tr("地址"), tr("销售时间"), tr("金额"),
                                                         tr("测量时间"), tr("测量人"), tr("状态"), tr("下单时间"),
                                                         tr("备注")});
    // toMap returns a copy, so the icon is added to the copy and the map is then put back into the
    // list; without the write back the header would lose its arrow.
    QVariantMap state = headers.at(OrderMeasureMainTableView::StateColumn).toMap();
    state.insert(QStringLiteral("customIcon"), QStringLiteral(":/images/arrow_down.png"));
    headers[OrderMeasureMainTableView::StateColumn] = state;
    // Nine captions but only eight widths: the last column, the note, gets none here.
    PaginationTool *pager =
            setUpList(m_table, headers, QVector<int>(8, 190).toList(), centreLayout, bottom,
                      QStringLiteral("QLabel{color: grey; font-size: 12px;}QLineEdit{max-width: 40px;}"));
    // the fixed widths of the list above would need a sideways scroll on a
    // small laptop, the state filter and the note out of sight: the columns
    // take their contents' widths, the free text what is left
    auto *fit = new OrderColumnFit(m_table, OrderMeasureMainTableView::textColumns());
    // the header draws the filter's mark 30 px right of its middle
    const int mark = QPixmap(state.value(QStringLiteral("customIcon")).toString()).width();
    // The caption is centred, so half the column must hold the 30 px offset, the mark and 6 px of
    // air, and the doubling covers both halves. A 12 px mark gives 2 * (30 + 12 + 6) = 96; a
    // picture that fails to load has width 0 and gives 72.
    fit->setLeast(OrderMeasureMainTableView::StateColumn, 2 * (30 + mark + 6));
    bottomLayout->insertWidget(0, pager, 0, Qt::AlignCenter);

    connect(m_table, &OrderMeasureMainTableView::stateChanged, this, &OrderMeasureMainWgt::onStateChanged);
}

void OrderMeasureMainWgt::loadData(QString state)
{
    // Stored before the load starts, because both request overrides read the filter from m_state
    // and not from an argument.
    m_state = state;
    startLoad();
}

void OrderMeasureMainWgt::requestCount(OrderHttpRequestUtil *request)
{
    QVariantMap data = userData();
    data.insert(QStringLiteral("state"), m_state);
    request->doRequestGetConsumerMeasureOrderCountWithState(data);
}

void OrderMeasureMainWgt::requestPage(OrderHttpRequestUtil *request, int page)
{
    QVariantMap data = pageData(page);
    data.insert(QStringLiteral("state"), m_state);
    request->doRequestGetConsumerMeasureOrderWithState(data);
}

void OrderMeasureMainWgt::openOrder(const QVariantMap &order)
{
    emit tableViewMeasureDoubleClicked(order);
}

void OrderMeasureMainWgt::onStateChanged(QString stateStr)
{
    qDebug() << "onStateChanged = " << stateStr;
    loadData(stateStr);
}
