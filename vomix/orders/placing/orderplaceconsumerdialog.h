#ifndef ORDERPLACECONSUMERDIALOG_H
#define ORDERPLACECONSUMERDIALOG_H

#include <QDialog>
#include <QVariantMap>

class QAbstractButton;
class QLineEdit;
class QPushButton;

// The customer's fields for an order placed with the factory; "发送" hands
// them over in the map the composer's send takes.
class OrderPlaceConsumerDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OrderPlaceConsumerDialog(QWidget *parent = nullptr);

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *addressEdit() const { return m_address; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QAbstractButton *paymentButton() const { return m_payment; }
    QPushButton *sendButton() const { return m_send; }

signals:
    void sendClicked(QVariantMap dataMap);

public slots:
    void onSendClicked(bool checked);

private:
    QLineEdit *m_name = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_remark = nullptr;
    QAbstractButton *m_payment = nullptr;
    QPushButton *m_send = nullptr;
};

#endif // ORDERPLACECONSUMERDIALOG_H
