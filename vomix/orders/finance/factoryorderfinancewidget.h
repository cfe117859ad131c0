/*
 * Declares a page that its opener drives from outside: it is given the dealer map and the dates,
 * and then loadOrders() starts the request. The state lives in m_rows, m_clients and m_customerId,
 * which loading, searching and adding rows share. Changes of date and searches arrive at the two
 * public slots.
 */
#ifndef FACTORYORDERFINANCEWIDGET_H
#define FACTORYORDERFINANCEWIDGET_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QDate>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class QLabel;
class QNetworkReply;
class QTableWidget;
class SearchBox;
class TitleBar;
class XDateEdit;

// The finance centre's second page: one dealer's order groups in a date
// range with what is receivable, received and outstanding.
class FactoryOrderFinanceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FactoryOrderFinanceWidget(QWidget *parent = nullptr);

    void setClients(const QVariantMap &clients);
    void setDateRange(const QDate &from, const QDate &to);
    // Call it after setClients() and setDateRange(), as it uses both the map and the dates at
    // once.
    void loadOrders(const QString &customerId);
    void addOrderRow(const QVariantMap &row);

    QString customerId() const { return m_customerId; }
    QVariantList rows() const { return m_rows; }
    QTableWidget *table() const { return m_table; }
    XDateEdit *dateEdit() const { return m_dateEdit; }
    SearchBox *searchBox() const { return m_searchBox; }

public slots:
    void loadOrderBySelectDate(const QDate &from, const QDate &to);
    void doSearch();

private:
    void sendLoad();
    void loadDataDone(QNetworkReply *reply);
    void showTotals(qint64 money, qint64 paid, qint64 left);

    TitleBar *m_title = nullptr;
    Button *m_btnBack = nullptr;
    QLabel *m_lbCustomerName = nullptr;
    QLabel *m_lblTotalMoney = nullptr;
    QLabel *m_lblPay = nullptr;
    QLabel *m_lblUnPay = nullptr;
    SearchBox *m_searchBox = nullptr;
    XDateEdit *m_dateEdit = nullptr;
    QTableWidget *m_table = nullptr;
    // The whole last answer, not just the rows a search leaves in the table.
    QVariantList m_rows;
    // Keyed by dealer id; each value is a map from which name, address and contact_phone are read.
    QVariantMap m_clients;
    QString m_customerId;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // FACTORYORDERFINANCEWIDGET_H
