#ifndef ORDERFINANCE_H
#define ORDERFINANCE_H

#include <QVariantList>
#include <QWidget>

class Button;
class PaymentWidget;
class QLabel;
class QNetworkReply;
class QTableWidget;
class SearchBox;

// Customer orders with their user and factory amounts, open amounts and
// the difference between the two order sums; searched, switched between
// three views, summed. Also sets the order password and opens the payment
// centre.
class OrderFinance : public QWidget
{
    Q_OBJECT

public:
    explicit OrderFinance(QWidget *parent = nullptr);

    // The reply of the request that loads the list.
    void loadDataDone(QNetworkReply *reply);
    void fillList(const QString &json);

    QVariantList orders() const { return m_orders; }
    QString mode() const { return m_mode; }
    QTableWidget *table() const { return m_table; }
    SearchBox *searchBox() const { return m_searchBox; }
    PaymentWidget *paymentCentre() const { return m_paymentCentre; }
    // user sum, user paid, user open, factory sum, factory paid, factory open
    QStringList sumTexts() const;

public slots:
    void doSearch();
    void showUser();
    void showFactor();
    void showAll();
    void setPassword();
    void showPayment();

private:
    // In cents, as the sums show them: user sum, paid, open, factory sum,
    // paid, open.
    struct Sums
    {
        qint64 cents[6] = {};
    };

    // Shows the order's row and adds the amounts it shows to `sums`.
    void addRow(const QVariantMap &order, Sums &sums);
    void setSums(const Sums &sums);
    void setView(const QString &mode, Button *checked);
    void resizeColumns();

    SearchBox *m_searchBox;
    QTableWidget *m_table;
    Button *m_btnUser;
    Button *m_btnFactor;
    Button *m_btnAll;
    QWidget *m_userSums;
    QWidget *m_factorySums;
    QLabel *m_sumLabels[6];
    QVariantList m_orders;
    QString m_mode;
    PaymentWidget *m_paymentCentre = nullptr;
};

#endif // ORDERFINANCE_H
