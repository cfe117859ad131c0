#include "ordersalemaintableview.h"

#include <QStandardItemModel>

OrderSaleMainTableView::OrderSaleMainTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
}

double OrderSaleMainTableView::orderTotal(const QVariantMap &order)
{
    double total = 0;
    for (const QVariant &entry : order.value(QStringLiteral("custom_orders")).toList()) {
        const QVariantMap line = entry.toMap();
        total += line.value(QStringLiteral("amount")).toInt() * line.value(QStringLiteral("vip_price")).toDouble()
                + line.value(QStringLiteral("other_price")).toDouble();
    }
    return total;
}

QString OrderSaleMainTableView::money(double value)
{
    return QString::number(value, 'g', 6);
}

QString OrderSaleMainTableView::dateOnly(const QString &dateTime)
{
    if (dateTime.isEmpty())
        return dateTime;
    const QString date = dateTime.section(QLatin1Char(' '), 0, 0);
    return date == QLatin1String("0000-00-00") ? QStringLiteral("--") : date;
}

void OrderSaleMainTableView::fillRows()
{
    const QFont font(tr("微软雅黑"), 11);
    for (const QVariant &entry : m_dataList) {
        const QVariantMap order = entry.toMap();
        const double total = orderTotal(order);
        const double deposit = order.value(QStringLiteral("down_payment")).toDouble();
        const double balance = deposit > total ? 0 : total - deposit;
        const QStringList texts{order.value(QStringLiteral("name")).toString(),
                                order.value(QStringLiteral("address")).toString(),
                                order.value(QStringLiteral("create_time")).toString(),
                                money(total),
                                money(deposit),
                                money(balance),
                                dateOnly(order.value(QStringLiteral("pre_measure_time")).toString()),
                                order.value(QStringLiteral("ps")).toString()};
        QList<QStandardItem *> row;
        for (const QString &text : texts) {
            auto *item = new QStandardItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            item->setFont(font);
            item->setForeground(QColor(83, 83, 83));
            row << item;
        }
        m_model->appendRow(row);
    }
}
