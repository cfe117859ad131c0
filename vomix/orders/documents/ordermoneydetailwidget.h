#ifndef ORDERMONEYDETAILWIDGET_H
#define ORDERMONEYDETAILWIDGET_H

#include "waitcursor.h"

#include <QAbstractItemView>
#include <QMap>
#include <QVariantList>
#include <QWidget>

class Button;
class FactorySubOrder;
class QLabel;
class QNetworkReply;
class QTableWidget;
class Script;
class TitleBar;

// The money lines of one factory sub-order: stored lines, or lines worked
// out from its order format when none are stored yet (those are saved when
// the widget closes). Editing is offered while the group is a new order.
class OrderMoneyDetailWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OrderMoneyDetailWidget(QWidget *parent = nullptr);
    ~OrderMoneyDetailWidget() override;

    void setOrderStatus(const QString &status);
    void setOrder(FactorySubOrder *order);
    // The rows as maps of "name", "price", "count", "discount", "money".
    QVariantList lines() const;
    // The rows of the last save the server accepted.
    QVariantList savedLines() const { return m_savedLines; }
    bool linesFromFormat() const { return m_fromFormat; }
    // Why the format's lines could not be priced (which line, the
    // evaluator's text); empty when they were. Such lines are not saved.
    QString formulaFailure() const { return m_formulaFailure; }
    // Only a group still "新订单" takes changes to its money lines.
    bool isEditable() const;

    // quantity × unit price × discount × 0.1, one decimal.
    static QString amountText(const QString &price, const QString &count, const QString &discount);

signals:
    void sUpdateMoney(const QString &openingTotal, const QString &currentTotal);

public slots:
    void appendRow();
    void delRow();
    void doChanged(int row, int column);
    void doSave();
    void doClose();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addRow(const QStringList &cells);
    void fillFromStored();
    void fillFromFormat();
    void saveDone(QNetworkReply *reply, const QString &openingTotal, const QString &currentTotal,
                  const QVariantList &sent);

    TitleBar *m_title = nullptr;
    QTableWidget *m_twMoney = nullptr;
    Button *m_btnAdd = nullptr;
    Button *m_btnDel = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnCancel = nullptr;
    Script *m_script = nullptr;
    FactorySubOrder *m_order = nullptr;
    QMap<QString, QString> m_attrs;
    QString m_orderId;
    QString m_groupId;
    QString m_openingTotal;
    QString m_currentTotal;
    QString m_status;
    QVariantList m_savedLines;
    bool m_fromFormat = false;
    QString m_formulaFailure;
    QLabel *m_lbFailure = nullptr;
    QAbstractItemView::EditTriggers m_editTriggers;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ORDERMONEYDETAILWIDGET_H
