/*
 * Turns each order map of the list into one row of centred text cells, with total, deposit and
 * balance worked out as optional amounts in cents. An amount that cannot be read stays without a
 * value through the sums and ends as an empty cell, not as a wrong figure.
 */
#include "ordersalemaintableview.h"

#include "money.h"
#include "tooltiptext.h"

#include <QStandardItemModel>

OrderSaleMainTableView::OrderSaleMainTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
}

OrderAmount::Units OrderSaleMainTableView::orderTotal(const QVariantMap &order)
{
    // Starts at 0, not at none, so an order without lines totals zero. Two pieces at 10.50 with
    // other costs of 3.00 give 2 × 1050 + 300 = 2400.
    OrderAmount::Units total(0);
    for (const QVariant &entry : order.value(QStringLiteral("custom_orders")).toList()) {
        const QVariantMap line = entry.toMap();
        // A missing or non-numeric count reads as 0; with a readable price the line then adds only
        // its other costs.
        const qint64 count = line.value(QStringLiteral("amount")).toLongLong(); // not money: a count
        OrderAmount::Units pieces = OrderAmount::price(line.value(QStringLiteral("vip_price")));
        if (pieces) {
            // Unless times() sets this flag the product is dropped, which leaves the whole order
            // without a total.
            bool held = false;
            pieces = Money::times(*pieces, count, &held);
            if (!held)
                pieces.reset();
        }
        total = OrderAmount::plus(total, pieces);
        total = OrderAmount::plus(total, OrderAmount::extra(line.value(QStringLiteral("other_price"))));
    }
    return total;
}

QString OrderSaleMainTableView::money(const OrderAmount::Units &units)
{
    return OrderAmount::shortText(units);
}

QString OrderSaleMainTableView::dateOnly(const QString &dateTime)
{
    if (dateTime.isEmpty())
        return dateTime;
    // A text without a space is kept whole.
    const QString date = dateTime.section(QLatin1Char(' '), 0, 0);
    return date == QLatin1String("0000-00-00") ? QStringLiteral("--") : date;
}

void OrderSaleMainTableView::fillRows()
{
    const QFont font(tr("微软雅黑"), 11);
    for (const QVariant &entry : m_dataList) {
        const QVariantMap order = entry.toMap();
        const OrderAmount::Units total = orderTotal(order);
        // a deposit left out is none paid; one that is no amount leaves the
        // balance unknown, as does a total that is none
        const OrderAmount::Units deposit = OrderAmount::extra(order.value(QStringLiteral("down_payment")));
        OrderAmount::Units balance = OrderAmount::minus(total, deposit);
        // A deposit above the total shows nothing owed: 2400 less 3000 is -600 and becomes 0. An
        // unknown balance stays unknown.
        if (balance && *balance < 0)
            balance = 0;
        // The order here fixes the columns: name, address and note must stay at 0, 1 and 7, where
        // textColumns() expects them.
        const QStringList texts{order.value(QStringLiteral("name")).toString(),
                                order.value(QStringLiteral("address")).toString(),
                                order.value(QStringLiteral("create_time")).toString(),
                                money(total),
                                money(deposit),
                                money(balance),
                                dateOnly(order.value(QStringLiteral("pre_measure_time")).toString()),
                                order.value(QStringLiteral("ps")).toString()};
        QList<QStandardItem *> row;
        for (int column = 0; column < texts.size(); ++column) {
            auto *item = new QStandardItem(texts.at(column));
            item->setTextAlignment(Qt::AlignCenter);
            item->setFont(font);
            item->setForeground(QColor(83, 83, 83));
            // what a customer typed can outgrow its cell
            if (textColumns().contains(column) && !texts.at(column).isEmpty())
                item->setToolTip(ToolTipText::of(texts.at(column)));
            row << item;
        }
        // The model takes ownership of the items, so they are not deleted here.
        m_model->appendRow(row);
    }
}
