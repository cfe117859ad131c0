/*
 * Declares the screen that owns the company list and its table. Callers start a load with
 * loadCompanies; from then on clicks, searches and the dialog's signals drive the public slots.
 * The list holds the full set, while the table may show only the part a search has left.
 */
#ifndef DELIVERYMANAGEWIDGET_H
#define DELIVERYMANAGEWIDGET_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class AddDeliveryCompanyDialog;
class Button;
class QNetworkReply;
class QTableWidget;
class SearchBox;
class TitleBar;

// The factory's delivery companies: load, search, add, edit and delete.
// Every accepted change sets "reload_delivery_company", so the manager's
// delivery form reloads its picker before it shows again.
class DeliveryManageWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DeliveryManageWidget(QWidget *parent = nullptr);

    void loadCompanies();
    void addCompanyRow(const QVariantMap &company);

    QVariantList companies() const { return m_companies; }
    QTableWidget *table() const { return m_table; }
    SearchBox *searchBox() const { return m_searchBox; }
    // Null until the first add or edit, which creates the dialog.
    AddDeliveryCompanyDialog *companyDialog() const { return m_dialog; }

    // Set on the cell in column 0 only, where it holds the full record as a QVariantMap.
    static constexpr int RecordRole = Qt::UserRole + 1;

public slots:
    void showAddDeliveryDlg();
    void doCellClicked(int row, int column);
    void doAddDeliveryCompany(const QVariantMap &company);
    void doEditPaymentDeliveryCompany(const QVariantMap &company);
    void doSearchByKey();

private:
    void loadAllDeliveryDone(QNetworkReply *reply);
    void makeDialog();
    void deleteCompany(int row);
    // Returns -1 when no visible row has that id.
    int rowOfId(const QString &id) const;
    static void markReload();

    TitleBar *m_title = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnAdd = nullptr;
    SearchBox *m_searchBox = nullptr;
    QTableWidget *m_table = nullptr;
    AddDeliveryCompanyDialog *m_dialog = nullptr;
    QVariantList m_companies;
    // Tells the newest load's answer from those of earlier loads.
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // DELIVERYMANAGEWIDGET_H
