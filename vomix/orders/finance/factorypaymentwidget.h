/*
 * Declares a window that loads payments, filters them and switches their status on a click.
 * m_payments holds the full list, and the table shows all or part of it.
 */
#ifndef FACTORYPAYMENTWIDGET_H
#define FACTORYPAYMENTWIDGET_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class QNetworkReply;
class QTableWidget;
class SearchBox;
class TitleBar;

// "收款中心": the payments the dealers report, with their check mark that
// the factory sets or takes back.
class FactoryPaymentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FactoryPaymentWidget(QWidget *parent = nullptr);

    void loadPayments();
    void addPaymentRow(const QVariantMap &payment);

    QVariantList payments() const { return m_payments; }
    QTableWidget *table() const { return m_table; }
    SearchBox *searchBox() const { return m_searchBox; }

    // Role under which the first item of each row keeps the payment's whole record;
    // addPaymentRow() writes it and doCellClicked() reads it.
    static constexpr int RecordRole = Qt::UserRole + 1;

public slots:
    void doSearch();
    void doCellClicked(int row, int column);

private:
    void loadAllPaymentDone(QNetworkReply *reply);

    TitleBar *m_title = nullptr;
    Button *m_btnBack = nullptr;
    SearchBox *m_searchBox = nullptr;
    QTableWidget *m_table = nullptr;
    QVariantList m_payments;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // FACTORYPAYMENTWIDGET_H
