#ifndef FACTORYORDERMANAGEDLG_H
#define FACTORYORDERMANAGEDLG_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class Button;
class ChooseDateWidget;
class DeliveryManageWidget;
class FactoryOrderDetailDlg;
class FactoryOrderFinanceCustomer;
class FactoryOrderGroup;
class FactoryOrderViewCell;
class FactoryPaymentWidget;
class PayProcessDlg;
class QLineEdit;
class QNetworkReply;
class QScrollArea;
class ScanOrderWidget;
class SendOrderRecallWidget;
class SetOrderDeliveryWidget;
class TitleBar;
class XDateEdit;

// The factory's order groups of one status and date range as cells: batch
// release, production and shipping of the checked ones, a local filter, a
// dealer filter, a sort by column, and the per-group dialogs and the other
// factory screens, each made once.
class FactoryOrderManageDlg : public QWidget
{
    Q_OBJECT

public:
    explicit FactoryOrderManageDlg(QWidget *parent = nullptr);
    ~FactoryOrderManageDlg() override;

    static QStringList statusTexts();

    QString currentStatus() const { return m_status; }
    QList<Button *> tabs() const { return m_tabs; }
    Button *tab(const QString &caption) const;
    QList<FactoryOrderViewCell *> cells() const { return m_allCells; }
    QList<FactoryOrderViewCell *> shownCells() const { return m_shownCells; }
    // The cells in the order the list shows them, hidden ones left out.
    QList<FactoryOrderViewCell *> visibleCellsInOrder() const { return m_placed; }
    QList<FactoryOrderGroup *> groups() const { return m_groups; }
    QWidget *headerStrip() const { return m_header; }
    Button *headerCaption(int column) const { return m_headerCaptions.value(column); }
    QLineEdit *searchEdit() const { return m_search; }
    XDateEdit *dateEdit() const { return m_dateEdit; }
    Button *actionButton(const QString &name) const;
    bool isKeySearch() const { return m_keySearch; }
    bool isDealerFilter() const { return m_dealerFilter; }

    FactoryOrderDetailDlg *detailDialog() const { return m_detailDlg; }
    PayProcessDlg *payDialog() const { return m_payDlg; }
    SetOrderDeliveryWidget *deliveryDialog() const { return m_deliveryDlg; }
    ChooseDateWidget *dateDialog() const { return m_dateDlg; }
    DeliveryManageWidget *deliveryManage() const { return m_deliveryManage; }
    FactoryOrderFinanceCustomer *financeCentre() const { return m_finance; }
    FactoryPaymentWidget *paymentWidget() const { return m_payments; }
    SendOrderRecallWidget *recallSender() const { return m_recallSender; }
    ScanOrderWidget *scanOrders() const { return m_scanOrders; }

signals:
    void sClose();

public slots:
    void btnClicked(Button *tab);
    void loadOrderBySelectDate(const QDate &from, const QDate &to);
    void reloadOrderGroup();
    void DoSearchBykey();
    void DoSearchBykey(const QString &key);
    void doSearchAll();
    void doSearchAllByKey();
    void doSearchByCustomer(const QString &customerId, const QString &customerName);
    void doClickedHeader(int column);
    void doPassOrders();
    void doProduceOrders();
    void doSendOrders();
    void loadOrder(FactoryOrderViewCell *cell);
    void doUpdateOrderGroup();
    void doStatusChange(const QString &opened, const QString &closed);
    void doShowPayDlg(FactoryOrderViewCell *cell);
    void doChangePay(const QString &percent, const QString &paid, int groupId);
    void showDeliverySet(FactoryOrderViewCell *cell);
    void doUpdateDelivery();
    void changeDeliveryTime(FactoryOrderViewCell *cell);
    void doChangeDelivery(const QDate &day);
    void showDeliveryManage();
    void showOrderFinance();
    void showPaymentWidget();
    void showScanOrderWidget();
    void doAddOrder();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearList();
    void sendList(const QString &key, bool byKey);
    void loadOrderDone(QNetworkReply *reply);
    void setTabsEnabled(bool enabled);
    void removeCell(FactoryOrderViewCell *cell);
    void filterCells(const QString &key);
    // Lays the shown cells out in list order, then shows those in sight.
    void placeCells();
    void showCellsInSight();
    // The checked cells (hidden ones included), or none when `refuse` names
    // a group that may not go on; the refusal is shown.
    QList<FactoryOrderViewCell *> checkedCells(const std::function<QString(FactoryOrderGroup *)> &refuse);
    bool runBatch(const QString &command, const QString &question, const QList<FactoryOrderViewCell *> &cells);
    FactoryOrderViewCell *cellOf(const FactoryOrderGroup *group) const;
    void placeRaised(QWidget *window) const;
    bool ask(const QString &text, bool question);

    TitleBar *m_title = nullptr;
    QList<Button *> m_tabs;
    QList<Button *> m_quotedActions;
    Button *m_producingAction = nullptr;
    QLineEdit *m_search = nullptr;
    Button *m_btnSearchAll = nullptr;
    Button *m_btnShowAll = nullptr;
    QList<Button *> m_screenButtons;
    XDateEdit *m_dateEdit = nullptr;
    QWidget *m_header = nullptr;
    QList<Button *> m_headerCaptions;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;

    QString m_status;
    QList<FactoryOrderGroup *> m_groups;
    QList<FactoryOrderViewCell *> m_allCells;
    QList<FactoryOrderViewCell *> m_shownCells;
    // list order, hidden cells included; the shown ones in that order; the
    // few of them that are widgets on screen
    QList<FactoryOrderViewCell *> m_order;
    QList<FactoryOrderViewCell *> m_placed;
    QList<FactoryOrderViewCell *> m_inSight;
    // the cell each per-group dialog was opened for
    QPointer<FactoryOrderViewCell> m_detailCell;
    QPointer<FactoryOrderViewCell> m_payCell;
    QPointer<FactoryOrderViewCell> m_dateCell;
    bool m_keySearch = false;
    bool m_dealerFilter = false;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };

    FactoryOrderDetailDlg *m_detailDlg = nullptr;
    PayProcessDlg *m_payDlg = nullptr;
    SetOrderDeliveryWidget *m_deliveryDlg = nullptr;
    ChooseDateWidget *m_dateDlg = nullptr;
    DeliveryManageWidget *m_deliveryManage = nullptr;
    FactoryOrderFinanceCustomer *m_finance = nullptr;
    FactoryPaymentWidget *m_payments = nullptr;
    SendOrderRecallWidget *m_recallSender = nullptr;
    ScanOrderWidget *m_scanOrders = nullptr;
};

#endif // FACTORYORDERMANAGEDLG_H
