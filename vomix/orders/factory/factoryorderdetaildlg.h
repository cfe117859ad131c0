/*
 * Holds the interface of a Qt dialog that works on one order group, handed in through
 * setOrderGroup and kept as a plain pointer. Slots take in new values, such as totals, payment
 * figures and chosen dates, while two signals carry news outward. Server answers arrive in private
 * handlers that receive the reply together with a group. Accessors expose some of the lists and
 * widgets held in the members.
 */
#ifndef FACTORYORDERDETAILDLG_H
#define FACTORYORDERDETAILDLG_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QVariantList>

// Forward declarations are enough because the header names these types only through pointers;
// LoadSerial and WaitCursor are held by value, so their headers are included.
class Button;
class ChooseDateWidget;
class FactoryOrderDetailModel;
class FactoryOrderGroup;
class FactorySubOrder;
class OrderRecallWidget;
class PayProcessDlg;
class QGridLayout;
class QLabel;
class QNetworkReply;
class QScrollArea;
class QVBoxLayout;

// One order group in full for the factory: its facts, the quotation
// pictures with their stamps and one panel per sub-order. Every change is
// written into the shared group record and announced, so the list that
// opened the dialog can refresh the group's cell.
class FactoryOrderDetailDlg : public QDialog
{
    Q_OBJECT

public:
    explicit FactoryOrderDetailDlg(QWidget *parent = nullptr);
    ~FactoryOrderDetailDlg() override;

    void setOrderGroup(FactoryOrderGroup *group);

    // The list is a copy, but its pointers lead to the dialog's own panels. Adding or removing
    // entries in the copy leaves the dialog unchanged.
    QList<FactoryOrderDetailModel *> panels() const { return m_panels; }
    QList<FactorySubOrder *> subOrders() const { return m_subOrders; }
    QList<QLabel *> pictureLabels() const { return m_pictureLabels; }
    QPixmap lastGrab() const { return m_grab; }
    OrderRecallWidget *recallWidget() const { return m_recallWidget; }
    // "yyyy-MM-dd 00:00:00": a day as the server stores a date.
    static QString dayValue(const QDate &day);

signals:
    void setUpdateOrderGroup();
    void sStatusChange(const QString &opened, const QString &closed);

public slots:
    // The parameters match FactoryOrderDetailModel::sUpdateMoney, so a panel's signal fits this
    // slot directly.
    void doUpdateMoney(const QString &openingTotal, const QString &currentTotal);
    void showRecallWidget();
    void offerPriceDone(const QVariantList &pictures);
    void doCloseDlg();
    void showPayDlg();
    void doChangePay(const QString &percent, const QString &paid, int groupId);
    void changeDeliveryTime();
    void changeFinishTime();
    void doChangeFinish(const QDate &day);
    void doChangeDelivery(const QDate &day);
    void doBackPrice();
    void doExport();
    void doPrint();

private:
    // The group comes as an argument besides m_group, so the handler can tell which group a late
    // answer belongs to.
    void loadOrderDone(QNetworkReply *reply, FactoryOrderGroup *group);
    void doBackPriceDone(QNetworkReply *reply, FactoryOrderGroup *group);
    void showStatusButtons();
    void clearPictures();
    void stampPictures();
    void changeDate(const QString &column, const QDate &day, Button *label);
    void showMoney();

    // Points at the shared record, not at a copy, so it is valid only while that record lives.
    FactoryOrderGroup *m_group = nullptr;
    QList<FactorySubOrder *> m_subOrders;
    QList<FactoryOrderDetailModel *> m_panels;
    QList<QLabel *> m_pictureLabels;
    QString m_openStatus;
    QString m_closeStatus;
    // Starts as null, as do the other helper widgets below, so test the pointer before using it.
    OrderRecallWidget *m_recallWidget = nullptr;
    PayProcessDlg *m_payDlg = nullptr;
    ChooseDateWidget *m_deliveryDate = nullptr;
    ChooseDateWidget *m_finishDate = nullptr;
    QPixmap m_grab;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_scrollContents = nullptr;
    QWidget *m_widgetExport = nullptr;
    QWidget *m_widgetBtn = nullptr;
    QWidget *m_widgetPrice = nullptr;
    QVBoxLayout *m_layoutPrice = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_lblGroupCode = nullptr;
    QLabel *m_lblCreateTime = nullptr;
    QLabel *m_lblStatus = nullptr;
    Button *m_lblMoney = nullptr;
    Button *m_lblPayMoney = nullptr;
    Button *m_lblFinishTime = nullptr;
    Button *m_lblDeliveryTime = nullptr;
    QLabel *m_lblAddress = nullptr;
    Button *m_lblFinancePass = nullptr;
    QLabel *m_lblNote = nullptr;
    Button *m_btnBack = nullptr;
    Button *m_btnExport = nullptr;
    Button *m_btnPrint = nullptr;
    Button *m_btnShowRecallWidget = nullptr;
    Button *m_btnBackPrice = nullptr;
};

#endif // FACTORYORDERDETAILDLG_H
