#include "ordersendview.h"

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
    const int rest = (width() - 400) / 6;
    for (int column = 2; column <= 7; ++column)
        setColumnWidth(column, rest);
}

QString OrderSendView::finalTotal() const
{
    double sum = 0;
    for (const OrderData *line : m_orders)
        sum += line->money_final.toDouble();
    return QString::number(sum, 'g', 6);
}

QString OrderSendView::discountTotal() const
{
    double sum = 0;
    for (const OrderData *line : m_orders)
        sum += line->discount.toDouble();
    return QString::number(sum, 'g', 6);
}

QString OrderSendView::grossTotal() const
{
    double sum = 0;
    for (const OrderData *line : m_orders)
        sum += line->discount.toDouble() + line->money_final.toDouble();
    return QString::number(sum, 'g', 6);
}
