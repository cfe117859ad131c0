/*
 * Shows the lines about to be sent and adds up their amounts. setOrders replaces both the rows and
 * the list of records; the row texts are fixed at that moment, while the three totals read the
 * records anew at each call. The records are held by pointer and must outlive their stay here.
 */
#include "ordersendview.h"

#include "money.h"
#include "orderdata.h"
#include "ordersendmodel.h"

#include <QHeaderView>

OrderSendView::OrderSendView(QWidget *parent)
    : QTableView(parent)
    , m_model(new OrderSendModel(this))
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(m_model);
    verticalHeader()->hide();
    m_model->setHorizontalHeaderLabels({ QStringLiteral("商品"), QStringLiteral("产品编号"), QStringLiteral("型材颜色"),
                                         QStringLiteral("安装位置"), QStringLiteral("单价"), QStringLiteral("面积"),
                                         QStringLiteral("金额"), QStringLiteral("备注") });
    setIconSize(QSize(150, 150));
    setShowGrid(false);
    resizeColumns();
}

void OrderSendView::setOrders(const QList<OrderData *> &lines)
{
    m_orders = lines;
    // Row by row, because clear() would drop the header labels as well.
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
        m_model->removeRow(row);
    for (const OrderData *line : lines) {
        QList<QStandardItem *> items { new QStandardItem(QIcon(line->picture), QString()),
                                       new QStandardItem(line->product_name),
                                       new QStandardItem(line->color),
                                       new QStandardItem(line->position),
                                       new QStandardItem(QStringLiteral("￥") + line->price),
                                       new QStandardItem(line->area),
                                       new QStandardItem(line->money_final),
                                       new QStandardItem(line->user_note) };
        m_model->appendRow(items);
        setRowHeight(m_model->rowCount() - 1, 160);
    }
}

void OrderSendView::resizeColumns()
{
    setColumnWidth(0, 200);
    setColumnWidth(1, 200);
    // Columns 0 and 1 take 400 together, the other six share the rest: at 1210 wide each gets
    // (1210 - 400) / 6 = 135.
    const int rest = (width() - 400) / 6;
    for (int column = 2; column <= 7; ++column)
        setColumnWidth(column, rest);
}

// The totals are summed in cents and shown from them: a double sum through
// six digits lost the cents from 100,000 up.
QString OrderSendView::finalTotal() const
{
    qint64 sum = 0;
    for (const OrderData *line : m_orders)
        sum += Money::units(line->money_final);
    return Money::shortText(sum);
}

QString OrderSendView::discountTotal() const
{
    qint64 sum = 0;
    for (const OrderData *line : m_orders)
        sum += Money::units(line->discount);
    return Money::shortText(sum);
}

// money_final is what is left after the discount, so adding the two gives the price before it:
// 95.00 and 5.00 sum as 9500 + 500 = 10000 cents. An empty list sums to 0.
QString OrderSendView::grossTotal() const
{
    qint64 sum = 0;
    for (const OrderData *line : m_orders)
        sum += Money::units(line->discount) + Money::units(line->money_final);
    return Money::shortText(sum);
}
