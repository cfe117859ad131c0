#ifndef ORDERSALEWIDGET_H
#define ORDERSALEWIDGET_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QList>
#include <QModelIndex>
#include <QWidget>

class Button;
class ClientOrderGroup;
class OrderData;
class QLabel;
class QLineEdit;
class QNetworkReply;
class QScrollArea;
class QStandardItemModel;
class QTableView;
class QTableWidget;

// The sale bill a dealer hands to the end customer: the customer and the
// dates, one row per order line and per other-money item, the deposit and
// the dealer's remembered contact lines; exported and printed.
class OrderSaleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderSaleWidget(QWidget *parent = nullptr);

    // Reads the group at once; the bill keeps no pointer to it.
    void setOrderGroup(ClientOrderGroup *group);
    // Rebuilds the table from the lines and asks for the group's other money.
    void setOrders(const QList<OrderData *> &orders);

    QWidget *document() const { return m_report; }
    QStandardItemModel *model() const { return m_model; }
    QString lastExport() const { return m_lastExport; }

public slots:
    void doRememberSaleInfo();
    void doExport();
    void doPrint();
    // A group's orders and other money as one reply ("orders",
    // "other_moneys"), appended to the rows there are.
    void loadOrderGroupInfoDone(const QString &json);
    void doRenameTitle();
    void doClicked(const QModelIndex &index);

private:
    void initStyle();
    void loadOrderGroupOtherMoneyDone(QNetworkReply *reply);
    void appendOrderRow(const QIcon &icon, const QVariantMap &texts);
    void appendOtherMoneyRow(const QVariantMap &item);

    QString m_groupId;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
    QString m_lastExport;
    QStandardItemModel *m_model;
    Button *m_btnBack;
    Button *m_btnExport;
    Button *m_btnPrint;
    Button *m_lblTitle;
    QScrollArea *m_scroll;
    QWidget *m_report;
    QTableWidget *m_header;
    QTableView *m_table;
    QLabel *m_lblMoney;
    QLabel *m_lblPay;
    QLabel *m_lblleftMoney;
    QLineEdit *m_lineEditPhone;
    QLineEdit *m_lineEditAddress;
    QLineEdit *m_lineEditStatement;
};

#endif // ORDERSALEWIDGET_H
