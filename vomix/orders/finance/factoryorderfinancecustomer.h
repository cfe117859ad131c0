/*
 * Declares a window that lists dealers with their amounts over a date range and keeps a second
 * window for the orders of a single dealer. The answer's rows and the dealer map are held side by
 * side in the object, next to the widgets that show them. Its getters return the two containers by
 * value but the widgets as pointers to the window's own objects.
 */
#ifndef FACTORYORDERFINANCECUSTOMER_H
#define FACTORYORDERFINANCECUSTOMER_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class FactoryOrderFinanceWidget;
class QLabel;
class QNetworkReply;
class QTableWidget;
class SearchBox;
class TitleBar;
class XDateEdit;

// "财务中心": per dealer over a date range what is receivable, received and
// outstanding; a dealer's name opens its order groups. The dealers' names
// come from the program's shared dealer list.
class FactoryOrderFinanceCustomer : public QWidget
{
    Q_OBJECT

public:
    explicit FactoryOrderFinanceCustomer(QWidget *parent = nullptr);

    void loadData();
    void loadCustomers();
    void addCustomerRow(const QVariantMap &row);

    QVariantMap clients() const { return m_clients; }
    QVariantList rows() const { return m_rows; }
    QTableWidget *table() const { return m_table; }
    XDateEdit *dateEdit() const { return m_dateEdit; }
    SearchBox *searchBox() const { return m_searchBox; }
    FactoryOrderFinanceWidget *ordersWidget() const { return m_orders; }

public slots:
    void loadCustomerDone();
    void loadOrderBySelectDate(const QDate &from, const QDate &to);
    void doClicked(int row, int column);
    void doSearch();

private:
    void loadDataDone(QNetworkReply *reply);
    // The amounts are qint64 like the sums of FinanceTotals, which count whole cents.
    void showTotals(qint64 money, qint64 paid, qint64 left);

    TitleBar *m_title = nullptr;
    Button *m_btnBack = nullptr;
    QLabel *m_lblTotalMoney = nullptr;
    QLabel *m_lblPay = nullptr;
    QLabel *m_lblUnPay = nullptr;
    SearchBox *m_searchBox = nullptr;
    XDateEdit *m_dateEdit = nullptr;
    QTableWidget *m_table = nullptr;
    // Null until it is set, and ordersWidget() hands that null on.
    FactoryOrderFinanceWidget *m_orders = nullptr;
    QVariantList m_rows;
    QVariantMap m_clients;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // FACTORYORDERFINANCECUSTOMER_H
