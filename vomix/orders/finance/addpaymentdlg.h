#ifndef ADDPAYMENTDLG_H
#define ADDPAYMENTDLG_H

#include <QDialog>
#include <QVariantMap>

class Button;
class MyCompleter;
class QDateTimeEdit;
class QLineEdit;
class QNetworkReply;
class QTextEdit;
class TitleBar;
class XLineEdit;

// Enters a dealer's payment to a factory, or edits one the factory has not
// checked yet, and hands the saved record back to the payment centre.
class AddPaymentDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AddPaymentDlg(QWidget *parent = nullptr);

    void setMode(int mode);
    void setPayment(const QVariantMap &payment);
    QVariantMap payment() const { return m_payment; }

    // pay_time as the server writes it or as this dialog sends it (ISO)
    static QDateTime readPayTime(const QString &text);

signals:
    void sAddok(const QVariantMap &payment);
    void sEditOk(const QVariantMap &payment);

public slots:
    void doSavePayment();
    void doEdit();

private:
    // A payment is a positive amount; anything else is refused with a word.
    bool hasAmount() const;
    void fillRecord(QVariantMap *record) const;
    void saveDone(QNetworkReply *reply, QVariantMap record);
    void doEditDone(QNetworkReply *reply, QVariantMap record);

    TitleBar *m_title;
    XLineEdit *m_factory;
    XLineEdit *m_bank;
    QLineEdit *m_money;
    QDateTimeEdit *m_date;
    QTextEdit *m_note;
    Button *m_btnSave;
    Button *m_btnClose;
    QVariantMap m_payment;
    bool m_editMode = false;
};

#endif // ADDPAYMENTDLG_H
