/*
 * A consumer order list built on OrderConsumerListWgt. loadData() starts a load through the base,
 * requestCount() and requestPage() supply its two requests, and openOrder() passes an opened order
 * on as tableViewSaleDoubleClicked().
 */
#ifndef ORDERSALEMAINWGT_H
#define ORDERSALEMAINWGT_H

#include "orderconsumerlistwgt.h"

class OrderSaleMainTableView;

// The signed-in user's sales orders to end customers, seven to a page.
class OrderSaleMainWgt : public OrderConsumerListWgt
{
    Q_OBJECT

public:
    explicit OrderSaleMainWgt(QWidget *parent = nullptr);

    OrderSaleMainTableView *table() const { return m_table; }

    using OrderConsumerListWgt::onDoRequestDone;
    using OrderConsumerListWgt::onDoubleClicked;
    using OrderConsumerListWgt::onPageChanged;

public slots:
    void loadData();

signals:
    void tableViewSaleDoubleClicked(QVariantMap dataMap);

protected:
    void requestCount(OrderHttpRequestUtil *request) override;
    void requestPage(OrderHttpRequestUtil *request, int page) override;
    void openOrder(const QVariantMap &order) override;

private:
    // Null until the constructor has built the list, and owned by the Qt parent it is given there.
    OrderSaleMainTableView *m_table = nullptr;
};

#endif // ORDERSALEMAINWGT_H
