#ifndef ORDERCART_H
#define ORDERCART_H

#include <QList>
#include <QWidget>

class Button;
class OrderCartView;
class OrderData;
class OrderSendWidget;
class QCheckBox;

// The in-memory cart of the older order entry, one per application key:
// the order-line forms put lines into it, the sending form takes the sent
// ones out. Closing only hides it.
class OrderCart : public QWidget
{
    Q_OBJECT

public:
    // The cart of `appKey`, made on first use. A destroyed cart is
    // forgotten, so the next call makes a new one.
    static OrderCart *getInstance(const QString &appKey, QWidget *parent = nullptr);

    OrderCart(const QString &appKey, QWidget *parent = nullptr);

    void addOrder(OrderData *line);
    void removeOrders(const QList<OrderData *> &lines);

    QString appKey() const { return m_appKey; }
    OrderCartView *view() const { return m_view; }
    OrderSendWidget *sendWidget() const { return m_sendWidget; }

signals:
    void sUpdateOrderNumber();
    void sShowOrder();
    void sClickedBackBtn();

public slots:
    void backClicked();
    void selectAll(bool on);
    void deleteSelectOrder();
    void showOrderSendWidget();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_appKey;
    OrderSendWidget *m_sendWidget = nullptr;
    OrderCartView *m_view;
    QCheckBox *m_cbSelectAll;
    Button *m_btnBack;
    Button *m_pbDeleteOrder;
    Button *m_pbPayMoney;
};

#endif // ORDERCART_H
