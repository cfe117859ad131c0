#ifndef ORDERADDWOOD_H
#define ORDERADDWOOD_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <memory>

class Button;
class OrderAttrWidget;
class OrderCart;
class OrderData;
class QLabel;
class QNetworkReply;
class QTableWidget;
class QTextEdit;
class QVBoxLayout;
class Script;
class TitleBar;

// The order line of a wood order: one input per row of the product's wood
// order format, and money rows that the product's formula script fills
// ("自动报价") and the user may change by hand, each with a discount on a
// scale of ten. Saves the line to the server (edit mode) or puts a new
// line into the cart.
class OrderAddWood : public QWidget
{
    Q_OBJECT

public:
    explicit OrderAddWood(QWidget *parent = nullptr);

    void setEditMode(bool on);
    bool isEditMode() const { return m_editMode; }
    void setButtonsHidden(bool hidden);
    void setOrderData(OrderData *line);
    void fitColumns();

    // The line being edited; null before one is given or once its owner
    // has let it go.
    OrderData *orderData() const;
    QList<OrderAttrWidget *> inputs() const { return m_attrInputs; }
    QTableWidget *moneyTable() const { return m_twMoneyUser; }
    QTextEdit *noteEdit() const { return m_txtNote; }
    QLabel *totalLabel() const { return m_lbMoney; }
    QLabel *cheapLabel() const { return m_lbCheap; }
    QLabel *payLabel() const { return m_lbPayMoney; }
    Button *saveButton() const { return m_btnAddOrder; }
    QString title() const;
    OrderCart *cart() const;

    // The money row map of the table: name -> unit price, quantity,
    // discount, money and the row's position (a later row of one name wins).
    QVariantMap moneyRows() const;
    // The save body's record of a line.
    static QVariantMap saveRecord(const OrderData *line);

signals:
    void sEditOrderOk(OrderData *line, double difference);
    void sAddOrder();

public slots:
    void doCalculate();
    void appendUserRow();
    void removeUserRow();
    void doChanged(int row, int column);
    void addOrder();

private:
    void showPicture(const QPixmap &source);
    void buildAttributeInputs(const QVariantMap &values);
    void loadUserRows(OrderData *line);
    void fillUserRows(const QByteArray &reply);
    void appendRow(const QStringList &texts);
    void refreshTotals();
    QString cellText(int row, int column) const;
    // The values the form writes into a line (both modes).
    void writeInputs(OrderData *line);

    TitleBar *m_title;
    QLabel *m_photoView;
    QLabel *m_photoInfo;
    QVBoxLayout *m_layout;
    QTextEdit *m_txtNote;
    Button *m_btnUserCalculate;
    Button *m_btnAdd;
    Button *m_btnDel;
    QTableWidget *m_twMoneyUser;
    QLabel *m_lbMoney;
    QLabel *m_lbCheap;
    QLabel *m_lbPayMoney;
    Button *m_btnAddOrder;
    Button *m_btnClose;

    QString m_cid;
    QString m_scriptId;
    QString m_productName;
    QPixmap m_picture;
    QList<OrderAttrWidget *> m_attrInputs;
    Script *m_script;
    QPointer<OrderCart> m_cart;
    bool m_editMode = false;
    // the last quotation's formulas failed: nothing may be added or saved
    bool m_formulaFailed = false;
    QString m_oldMoney;
    // empty once its owner has let the line go
    std::weak_ptr<OrderData> m_line;
    // the money rows of the line shown last are the only ones that fill
    LoadSerial m_moneyLoads;
    WaitCursor m_loadWait { WaitCursor::Later };
    WaitCursor m_saveWait { WaitCursor::Later };
};

#endif // ORDERADDWOOD_H
