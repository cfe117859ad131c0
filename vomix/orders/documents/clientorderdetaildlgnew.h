/*
 * Declares a widget that shows one order group and lets the user act on it. Its public slots open
 * further windows, change the status or take an edited value. Network replies come back to private
 * methods that also receive what the request was started with. The record is held by a bare
 * pointer and a weak_ptr, and neither keeps it alive.
 */
#ifndef CLIENTORDERDETAILDLGNEW_H
#define CLIENTORDERDETAILDLGNEW_H

#include "loadserial.h"
#include "orderamount.h"
#include "waitcursor.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

// Names are enough here because the class only holds or passes pointers, references and smart
// pointers to these types. Code that reaches into one of them has to include its header.
class AddOtherMoneyDialog;
class Button;
class ChooseDateWidget;
class ClientOrderGroup;
class OrderData;
class OrderPurchaseWidget;
class OrderQuotationWidget;
class OrderSaleWidget;
class PayProcessDlg;
class PersonnelSelect;
class QLabel;
class QNetworkReply;
class QVBoxLayout;
class RemindDialog;

// The dealer's view of one order group: its money, its status with the
// actions that status allows, one panel per order line, its documents,
// progress, dates, personnel and contact. Works on a record its opener
// owns and writes the changes back into it.
class ClientOrderDetailDlgNew : public QWidget
{
    Q_OBJECT

public:
    explicit ClientOrderDetailDlgNew(QWidget *parent = nullptr);
    ~ClientOrderDetailDlgNew() override;

    // Binds the record (not owned) and asks for its order lines.
    void setOrderGroup(ClientOrderGroup *group);
    void loadOrderLines(const QString &gid);
    // Rebuilds the order lines from the reply of the order-line load.
    void fillOrderLines(const QString &reply);
    void addToTotal(double delta);

    bool isChanged() const { return m_changed; }
    // The lists are returned by value, but their elements are pointers. Adding to or removing from
    // a returned list leaves the widget's own list alone, while a change made through an element
    // is seen by both.
    QList<OrderData *> orderLines() const { return m_lines; }
    QList<QWidget *> lineWidgets() const { return m_lineWidgets; }
    QList<QWidget *> woodWidgets() const { return m_woodWidgets; }
    QWidget *statusMenu() const { return m_menu; }

signals:
    // Carries no data, so a receiver has to get the record from elsewhere.
    void setUpdateOrderGroup();
    void sStatusChange(const QString &before, const QString &after);

public slots:
    // Has the same parameters as OrderMoneyDetailWidget::sUpdateMoney, which emits the total at
    // opening and the total just saved.
    void doUpdateMoney(const QString &before, const QString &after);
    void showPurchaseWidget();
    void showSaleWidget();
    void setWidgetByStatus();
    void showOrderProcess();
    void showOrderQuotation();
    void showChangeStatus();
    void changePayMoney();
    void doChangePay(const QString &percent, const QString &paid, int groupId);
    void showOtherMoney();
    void dobackOrderGroup();
    void doCloseDlg();
    void doSendOrder();
    void setPassWord();
    void hideMenu();
    void updateOrderGroupStatus();

    void changeMeasureTime();
    void doChangeMeasure(const QDate &day);
    void changeInstallTime();
    void doChangeInstall(const QDate &day);
    void doEditAddress();
    void doEditNote();
    void doEditPhone();
    void showPersonnelSelect();
    void doMeasureSelect(const QString &name, const QString &id);
    void doInstallSelect(const QString &name, const QString &id);

private:
    ClientOrderGroup *record() const;
    void loadOrderDone(QNetworkReply *reply, quint64 serial);
    // The status travels with the reply, so the handler does not depend on what the record says by
    // the time the answer arrives.
    void dobackOrderGroupDone(QNetworkReply *reply, const QString &sentStatus);
    void addCents(const OrderAmount::Units &delta);
    void showMoney();
    void showFields();
    void changeDate(const QDate &day, bool measure);
    // `field` is a pointer to member that picks which text of the record is meant, so one method
    // can serve several texts.
    void editText(Button *button, const QString &title, const QString &label, const QString &command,
                  const QString &key, QString ClientOrderGroup::*field);
    void selectPerson(const QString &name, const QString &id, bool measure);
    void clearLines();

    ClientOrderGroup *m_group = nullptr;
    // Expires once the last shared owner lets go of the record, which the bare pointer cannot
    // show.
    std::weak_ptr<ClientOrderGroup> m_groupLife;

    // These widget pointers have no initialiser here, so the constructor has to set them before
    // anything reads them.
    QLabel *m_lblTotal;
    Button *m_btnPaid;
    QLabel *m_lblUnpaid;
    Button *m_btnOtherMoney;
    QLabel *m_lblStatus;
    Button *m_btnStatus;
    Button *m_btnSend;
    Button *m_btnBack;
    QWidget *m_quotationArea;
    Button *m_btnQuotation;
    Button *m_btnProgress;
    Button *m_btnPurchase;
    Button *m_btnSale;
    Button *m_btnPassword;
    Button *m_btnClose;
    Button *m_btnMeasureTime;
    Button *m_btnInstallTime;
    Button *m_btnMeasurePeople;
    Button *m_btnInstallPeople;
    Button *m_btnAddress;
    Button *m_btnNote;
    Button *m_btnPhone;
    QWidget *m_menu;
    Button *m_optionA;
    Button *m_optionB;
    Button *m_optionC;
    QVBoxLayout *m_lineArea;

    QList<QWidget *> m_lineWidgets;
    QList<QWidget *> m_woodWidgets;
    QList<OrderData *> m_lines;

    // A QPointer turns null when its window is deleted, so test it before each use.
    QPointer<OrderPurchaseWidget> m_purchase;
    QPointer<OrderSaleWidget> m_sale;
    QPointer<PayProcessDlg> m_payDlg;
    // These start as null but, unlike the QPointers above, keep their old address if the object is
    // deleted elsewhere.
    OrderQuotationWidget *m_quotation = nullptr;
    AddOtherMoneyDialog *m_otherMoney = nullptr;
    RemindDialog *m_remind = nullptr;
    ChooseDateWidget *m_measureCalendar = nullptr;
    ChooseDateWidget *m_installCalendar = nullptr;
    PersonnelSelect *m_personnel = nullptr;

    bool m_menuOpen = false;
    bool m_changed = false;
    QString m_openStatus;
    QString m_closeStatus;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // CLIENTORDERDETAILDLGNEW_H
