#ifndef ORDERGROUPDETAILPAGE_H
#define ORDERGROUPDETAILPAGE_H

#include <QStringList>
#include <QWidget>

class OrderCommonTableView;

// What the order centre reads of and asks from the page that shows one
// factory order group line by line: its orders for quotes, production,
// delivery and the spreadsheet export, and the signals that show and hide
// the window's action buttons.
class OrderGroupDetailPage : public QWidget
{
    Q_OBJECT

public:
    explicit OrderGroupDetailPage(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    virtual int groupId() const = 0;
    virtual QStringList allOrderIds() const = 0;
    virtual QStringList allOrderPrices() const = 0;
    virtual QStringList selectedOrderIds() const = 0;
    // True when a line of the group has no offer yet.
    virtual bool isHaveItemNoOffer() const = 0;
    // The offers of all lines, in cents.
    virtual qint64 totalItemOffer() const = 0;
    virtual void changePriceClickOffer() = 0;
    virtual void changePriceNooffer() = 0;
    virtual void dynamicShowBtnQuoteAndReminder() = 0;
    virtual void dynamicShowBtnOperaAndProductAndDeliver() = 0;
    // The lines as shown; its data map holds "rules" and "attr", one entry a row.
    virtual OrderCommonTableView *detailTable() const = 0;

signals:
    void showBtnQuote();
    void hideBtnQuote();
    void showBtnBatchOpera();
    void hideBtnBatchOpera();
    void showBtnBatchProduct();
    void hideBtnBatchProduct();
    void showBtnQuoteConfirm();
    void hideBtnQuoteConfirm();
    void showBtnQuoteCancel();
    void hideBtnQuoteCancel();
    void showBtnReminderKnot();
    void hideBtnReminderKnot();
    void showBtnBatchDeliver();
    void hideBtnBatchDeliver();
    void productClicked(int orderId);
    void deliverClicked(int orderId);
};

#endif // ORDERGROUPDETAILPAGE_H
