#ifndef ORDERSALEMAINTABLEVIEW_H
#define ORDERSALEMAINTABLEVIEW_H

#include "orderamount.h"
#include "ordercommontableview.h"

// The list of sales orders: one row per order with its totals worked out
// from the order's lines.
class OrderSaleMainTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    explicit OrderSaleMainTableView(QWidget *parent = nullptr);

    // amount × vip price + other price over the lines, in cents; none when
    // a line's price, or other costs given, are no amount
    static OrderAmount::Units orderTotal(const QVariantMap &order);
    // An amount in cents as the order centre shows it: every cent, no
    // trailing zeros; none shows empty.
    static QString money(const OrderAmount::Units &units);
    // The date of a "date time" text; the empty date shows as "--".
    static QString dateOnly(const QString &dateTime);
    // Name, address and note: the columns of free text.
    static QList<int> textColumns() { return {0, 1, 7}; }

protected:
    void fillRows() override;
};

#endif // ORDERSALEMAINTABLEVIEW_H
