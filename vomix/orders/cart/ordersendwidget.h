#ifndef ORDERSENDWIDGET_H
#define ORDERSENDWIDGET_H

#include "waitcursor.h"

#include <QList>
#include <QVariantMap>
#include <QWidget>

class AddOtherMoneyDialog;
class Button;
class CustomerSearchBox;
class LabelButton;
class OrderData;
class OrderSendView;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QTextEdit;

// The buyer, deposit, note, dates and other money of the lines checked in
// the cart, saved as one customer order. An unknown buyer is saved as a
// new customer on the way.
class OrderSendWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderSendWidget(QWidget *parent = nullptr);

    void setOrders(const QList<OrderData *> &lines);
    void resizeColumns();

    // The body parts of the save, as sent.
    QVariantMap orderToMap(const OrderData *line) const;
    QVariantMap groupMap() const;
    // The amount to pay in cents: other money plus the lines' money.
    qint64 payAmount() const;

    OrderSendView *view() const { return m_view; }
    CustomerSearchBox *customerBox() const { return m_lineEditCustomer; }
    AddOtherMoneyDialog *otherMoneyDialog() const { return m_otherMoneyDialog; }

signals:
    void sShowOrder();

public slots:
    void doSendOrder();
    void doSelectCustomer(const QString &id, const QString &name);
    void backClicked();
    void OtherMoneyChanged(const QString &text);
    void addOtherMoney();
    void doDataChanged();

private:
    void saveCustomerDone(QNetworkReply *reply);
    void saveCustomer();
    void updateMoney();
    void resetSendButton();
    bool datesInOrder() const;
    void warnDates();

    QString m_orderType;
    QList<OrderData *> m_orders;
    AddOtherMoneyDialog *m_otherMoneyDialog = nullptr;

    Button *m_btnBack;
    CustomerSearchBox *m_lineEditCustomer;
    QLineEdit *m_lineEditTelephone;
    QLineEdit *m_lineEditQq;
    QLineEdit *m_lineEditWeixin;
    QLineEdit *m_lineEditAddress;
    QLineEdit *m_lineEditFrontMoney;
    QTextEdit *m_textEditNote;
    QDateTimeEdit *m_measureDate;
    QDateTimeEdit *m_installDate;
    OrderSendView *m_view;
    QLabel *m_lbMoney;
    QLabel *m_lbDiscount;
    QLineEdit *m_lineEditOtherMoney;
    LabelButton *m_labelAdd;
    QLabel *m_lbPayMoney;
    Button *m_btnSend;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ORDERSENDWIDGET_H
