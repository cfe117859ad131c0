#include "ordersalemaintableview.h"

#include "money.h"

#include <QStandardItemModel>

OrderSaleMainTableView::OrderSaleMainTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
}

qint64 OrderSaleMainTableView::orderTotal(const QVariantMap &order)
{
    qint64 total = 0;
    for (const QVariant &entry : order.value(QStringLiteral("custom_orders")).toList()) {
        const QVariantMap line = entry.toMap();
        const qint64 count = line.value(QStringLiteral("amount")).toLongLong(); // not money: a count
        total += Money::times(Money::fromVariant(line.value(QStringLiteral("vip_price"))), count)
                + Money::fromVariant(line.value(QStringLiteral("other_price")));
    }
    return total;
}

QString OrderSaleMainTableView::money(qint64 units)
{
    return Money::shortText(units);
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
        const qint64 total = orderTotal(order);
        const qint64 deposit = Money::fromVariant(order.value(QStringLiteral("down_payment")));
        const qint64 balance = deposit > total ? 0 : total - deposit;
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
