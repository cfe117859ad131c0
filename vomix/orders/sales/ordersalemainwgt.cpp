#include "ordersalemainwgt.h"

#include "ordercolumnfit.h"
#include "orderhttprequestutil.h"
#include "ordersalemaintableview.h"
#include "ordertablesetup.h"
#include "paginationtool.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

OrderSaleMainWgt::OrderSaleMainWgt(QWidget *parent)
    : OrderConsumerListWgt(OrderHttpRequestUtil::ACTION_GET_CONSUMER_ORDER_COUNT,
                           OrderHttpRequestUtil::ACTION_GET_CONSUMER_ORDER, parent)
{
    QVBoxLayout *sheetLayout = buildSheet(QStringLiteral("OrderSaleMainWgt"));
    // the list across the strip, the pager centred under it: beside the
    // list it would take half a small laptop's width from it
    auto *bottomLayout = new QHBoxLayout;
    bottomLayout->setSpacing(0);
    QWidget *bottom = area(bottomLayout, "bottomWidget", "horizontalLayout", sheetLayout->parentWidget());
    sheetLayout->addWidget(bottom, 1);
    auto *centreLayout = new QVBoxLayout;
    centreLayout->setSpacing(0);
    QWidget *centre = area(centreLayout, "centerWidget", "verticalLayout_3", bottom);
    QSizePolicy centrePolicy = centre->sizePolicy();
    centrePolicy.setVerticalStretch(8);
    centre->setSizePolicy(centrePolicy);
    bottomLayout->addWidget(centre, 1);
    centreLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Fixed));

    m_table = new OrderSaleMainTableView(centre);
    const QVariantList headers = OrderTableSetup::headerItems(
            {tr("名称"), tr("地址"), tr("销售时间"), tr("金额"), tr("定金"), tr("尾款"), tr("预计测量时间"), tr("备注")});
    PaginationTool *pager = setUpList(m_table, headers, QVector<int>(7, 210).toList(), centreLayout, bottom,
                                      QStringLiteral("QLabel{background: transparent;}QLineEdit{min-width: 30px;"
                                                     " min-height: 30px; color: rgb(127, 127, 127);}"));
    // fixed widths would need a sideways scroll on a small laptop: the
    // columns take their contents' widths, the free text what is left
    new OrderColumnFit(m_table, OrderSaleMainTableView::textColumns());
    centreLayout->addWidget(pager, 0, Qt::AlignCenter);
}

void OrderSaleMainWgt::loadData()
{
    startLoad();
}

void OrderSaleMainWgt::requestCount(OrderHttpRequestUtil *request)
{
    request->doRequestGetConsumerOrderCount(userData());
}

void OrderSaleMainWgt::requestPage(OrderHttpRequestUtil *request, int page)
{
    request->doRequestGetConsumerOrder(pageData(page));
}

void OrderSaleMainWgt::openOrder(const QVariantMap &order)
{
    emit tableViewSaleDoubleClicked(order);
}
