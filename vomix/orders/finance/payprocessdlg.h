#ifndef PAYPROCESSDLG_H
#define PAYPROCESSDLG_H

#include <QWidget>

class Button;
class QLabel;
class QLineEdit;
class TitleBar;

// Books money received for one order group: shows the total and what was
// received so far, takes the amount received now and sends the new received
// total. Amounts are kept in cents, so a total past a million keeps its digits.
class PayProcessDlg : public QWidget
{
    Q_OBJECT

public:
    explicit PayProcessDlg(QWidget *parent = nullptr);

    void setTotal(double total);
    void setPaid(double paid);
    void setGroupId(int id);
    int groupId() const { return m_groupId; }

    // Amounts as the form shows them (read back exactly by doOk)
    static QString amountText(qint64 cents);
    // The share of `total` in per cent with one decimal and "%"; "0.0%" for no total.
    static QString percentText(qint64 paidCents, qint64 totalCents);
    // Fixed-point with one decimal, rounded half away from zero.
    static QString oneDecimal(qint64 cents);
    // The exact amount: with its cents when it has any, else with one
    // decimal ("120.0", "1234567.85"), so lists keep their look and a total
    // is the sum of the rows shown.
    static QString exactText(qint64 cents);

signals:
    // `paid` is the exact new paid total of group `groupId`
    void sChange(const QString &percent, const QString &paid, int groupId);

public slots:
    void doOk();
    void doCan();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitleBar *m_title;
    QLabel *m_leTotal;
    QLabel *m_lePay;
    QLineEdit *m_leCurrentPay;
    Button *m_btnOk;
    Button *m_btnCan;
    qint64 m_total = 0;
    qint64 m_paid = 0;
    int m_groupId = 0;
};

#endif // PAYPROCESSDLG_H
