#ifndef ORDERSENDVIEW_H
#define ORDERSENDVIEW_H

#include <QList>
#include <QTableView>

class OrderData;
class OrderSendModel;

// The lines about to be sent, one row each, with their sums.
class OrderSendView : public QTableView
{
    Q_OBJECT

public:
    explicit OrderSendView(QWidget *parent = nullptr);

    void setOrders(const QList<OrderData *> &lines);
    void resizeColumns();
    QString discountTotal() const;
    QString grossTotal() const;
    QString finalTotal() const;

    QList<OrderData *> orders() const { return m_orders; }
    OrderSendModel *sendModel() const { return m_model; }

private:
    OrderSendModel *m_model;
    QList<OrderData *> m_orders;
};

#endif // ORDERSENDVIEW_H
