#ifndef ORDERCARTOPERATIONWGT_H
#define ORDERCARTOPERATIONWGT_H

#include "loadserial.h"
#include "orderfrompage.h"

#include <QHash>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class OrderCartOperationTableView;
class OrderHttpRequestUtil;
class OrderTableViewItemWidget;
class QDateEditEx;
class QLabel;
class QLineEdit;
class QPushButton;
class TipLabel;

// The checkout: the customer's data, the lines as cards and the totals.
// From the cart (mode 0) it makes a new local order, a local order (mode 1)
// is edited, and a factory order (mode 2) is only shown. "保存" keeps the
// order (state 4), "下单" places it with the factory (state 0).
class OrderCartOperationWgt : public QWidget
{
    Q_OBJECT

public:
    explicit OrderCartOperationWgt(QWidget *parent = nullptr);

    void setMainWindow(QWidget *window);
    void loadCartLines(FROMPAGE page, const QVariantList &lines);
    void loadOrderGroup(FROMPAGE page, const QVariantMap &map);
    QVariantMap groupMap() const { return m_groupMap; }
    int mode() const { return m_mode; }
    QVariantList cartLines() const { return m_cartLines; }
    QVariantMap orderMap() const { return m_orderMap; }

    OrderCartOperationTableView *table() const { return m_table; }
    OrderHttpRequestUtil *requester() const { return m_request; }
    QLineEdit *customerEdit() const { return m_customer; }
    QLineEdit *phoneEdit() const { return m_phone; }
    QLineEdit *addressEdit() const { return m_address; }
    QLineEdit *depositEdit() const { return m_deposit; }
    QLineEdit *remarkEdit() const { return m_remark; }
    QLineEdit *specialRequiresEdit() const { return m_special; }
    QDateEditEx *measureDateEdit() const { return m_measureDate; }
    QDateEditEx *orderDateEdit() const { return m_orderDate; }
    QDateEditEx *hopeDateEdit() const { return m_hopeDate; }
    QLabel *countLabel() const { return m_labelCount; }
    QLabel *totalPriceLabel() const { return m_labelTotalPrice; }
    QLabel *signLabel() const { return m_labelSign; }
    QLabel *signRegion() const { return m_labelSignRegion; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *orderButton() const { return m_order; }
    TipLabel *deleteTip() const { return m_deleteTip; }
    TipLabel *sendTip() const { return m_sendTip; }
    // What the form says over its emptied lines once they became an order,
    // until it is given others (none before).
    QLabel *doneNote() const { return m_doneNote; }

signals:
    void btnOrderClicked();
    void productClicked(int row);
    void deliverClicked(int row);
    void QuotedClicked(int row, QStringList ids, QStringList prices);
    void needRemoveCartRecord(QVariantList ids);

public slots:
    void onTotalPriceChanged();
    void onPrintClicked(bool checked);
    void onDeletePressed(int row);
    void onDoRequestDone(QString id, QString data);
    void onAmountChanged();
    void onOrderClicked(bool checked);
    void onSaveClicked(bool checked);
    void onPriceChanged(int row, double total);
    void onCountChanged(int row, int count);
    void onHideTriggled();
    // The server took a line's production, delivery or price: its card (the
    // line's id) shows the new state. Nothing shows it before.
    void onLineProduced(int orderId);
    void onLineDelivered(int orderId);
    void onLinesPriced(int gid, QStringList ids, QStringList prices);

private:
    // What one press sends, kept for its answer.
    struct Sending
    {
        bool isNew = false;
        int state = 4;
        QString number; // a new order's own number
        int gid = 0;    // an edited order's id
        // a new order the service kept only saved, placed under its id
        int savedGid = 0;
        QString cartKey;
        QVariantList cartIds;
        QString tip;
        quint64 form = 0;
    };

    void setEditable(bool editable, bool withSign);
    void resetFields();
    void fillFields(const QVariantMap &map);
    void showSignPicture(const QString &signFile);
    void requestDetail(int groupId);
    void fillTable();
    void requestFill();
    void removeLine(OrderTableViewItemWidget *card, int lineId);
    void dropLines();
    OrderTableViewItemWidget *cardOfLine(int lineId) const;
    void warn(const QString &text);
    QVariantMap orderBody(bool isNew, int state, const QString &number, int savedGid = 0);
    // The order's "create_time": the one it has, or the day chosen with the
    // time of its making.
    QString createTime() const;
    // A local order the factory has been given is shown, not sent.
    bool placedShown() const;
    // Whether the order of the form was sent before and its answer never
    // came: the service may hold it already.
    bool unanswered(bool isNew, int state) const;
    // Reads back whether the service has it, then says so, places the
    // saved order it found, or sends it.
    void lookUpThenSend(bool isNew, int state);
    void emptyForm();
    // Says over the emptied lines what became of them (nothing: hidden).
    void sayDone(const QString &text);
    void showTip(const QString &text);
    // A notice in the program's box, not waited for.
    void tell(const QString &text);
    bool customerMissing();
    // A local order whose detail is not in (failed, or on its way) has no
    // lines to send: says so and true.
    bool detailMissing();
    bool lineWithoutPieces();
    // The sum of the lines; 0 and *ok false when a line has no price or the
    // sum is past what cents hold.
    qint64 totalCents(bool *ok = nullptr) const;
    bool isSending() const;
    // `savedGid`: the form's new order, which the service holds saved
    // under that id, is placed as a saved order is.
    void send(int state, int savedGid = 0);
    void post(const Sending &sending, QByteArray body);
    // The answer of an add or edit: placed, refused with the server's words,
    // or unreadable; `failed` names the action in the message.
    void onSent(const Sending &sending, const QString &failed, const QString &answer);
    void showDetailFailure();
    QWidget *ancestor(int level);

    QPointer<QWidget> m_window;
    OrderHttpRequestUtil *m_request = nullptr;
    // Each opened order asks for its detail: a detail asked for an order
    // that is no longer shown fills nothing.
    LoadSerial m_details;
    OrderCartOperationTableView *m_table = nullptr;
    QVariantList m_cartLines;
    QVariantMap m_orderMap;
    QVariantMap m_groupMap;
    int m_mode = FROM_CART_PAGE;
    QString m_tipText;
    QString m_failText; // "保存失败" or "下单失败", with the last button pressed
    // The opened order's detail did not come: no count or total is shown.
    bool m_detailFailed = false;
    // Each set of lines the form is given (a cart, an order opened, the
    // lines dropped after an add) is a load of its own.
    LoadSerial m_forms;
    bool m_detailReady = false;
    // While a delete asks its question the cards stay as they are (the
    // press is still on the stack of one of them); a refill waits for it.
    int m_confirming = 0;
    bool m_fillPending = false;
    // New orders sent without an answer, by their cart lines, with the
    // number each went under; an edit placing one the same way.
    QHash<QString, QString> m_unansweredAdds;
    int m_unansweredPlacing = 0;
    bool m_lookedUp = false;

    QLineEdit *m_customer = nullptr;
    QLineEdit *m_phone = nullptr;
    QDateEditEx *m_measureDate = nullptr;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_deposit = nullptr;
    QLineEdit *m_remark = nullptr;
    QLineEdit *m_special = nullptr;
    QDateEditEx *m_orderDate = nullptr;
    QDateEditEx *m_hopeDate = nullptr;
    QLabel *m_labelSign = nullptr;
    QLabel *m_labelSignRegion = nullptr;
    QPushButton *m_weixin = nullptr;
    QPushButton *m_print = nullptr;
    QLabel *m_labelCount = nullptr;
    QLabel *m_labelTotalPrice = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_order = nullptr;
    TipLabel *m_deleteTip = nullptr;
    TipLabel *m_sendTip = nullptr;
    QLabel *m_doneNote = nullptr;
};

#endif // ORDERCARTOPERATIONWGT_H
