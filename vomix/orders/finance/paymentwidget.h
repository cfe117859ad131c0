/*
 * Declares the payment window, which holds the full payment list beside a table that may show only
 * part of it. Callers construct it and then call loadPayments, as the constructor requests no
 * data.
 */
#ifndef PAYMENTWIDGET_H
#define PAYMENTWIDGET_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QVariantList>
#include <QWidget>

class AddPaymentDlg;
class Button;
class QNetworkReply;
class QTableWidget;
class SearchBox;

// The dealer's record of payments made to factories: add, edit and delete
// those the factory has not checked yet, and search them.
class PaymentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PaymentWidget(QWidget *parent = nullptr);

    void loadPayments();
    void addRow(const QVariantMap &payment);
    void resizeColumns();

    QVariantList payments() const { return m_payments; }
    QTableWidget *table() const { return m_table; }
    SearchBox *searchBox() const { return m_searchBox; }
    // Null until the first add or permitted edit has created the dialog.
    AddPaymentDlg *paymentDialog() const { return m_dialog; }

public slots:
    void doAddPayment(const QVariantMap &payment);
    void doEditPayment(const QVariantMap &payment);
    void showAddPayment();
    void doCellClicked(int row, int column);
    void doSearchByKey();

private:
    void loadAllPaymentDone(QNetworkReply *reply, quint64 serial);
    void makeDialog();
    void fillRow(int row, const QVariantMap &payment);
    int rowOfPayment(const QString &id) const;

    Button *m_btnBack;
    Button *m_btnAdd;
    SearchBox *m_searchBox;
    QTableWidget *m_table;
    AddPaymentDlg *m_dialog = nullptr;
    // All payments of the last load plus later changes, whatever the search shows.
    QVariantList m_payments;
    // Numbers the loads so that loadAllPaymentDone can ignore outdated answers.
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // PAYMENTWIDGET_H
