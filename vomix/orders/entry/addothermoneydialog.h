#ifndef ADDOTHERMONEYDIALOG_H
#define ADDOTHERMONEYDIALOG_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QDialog>
#include <QVariantList>

class QLabel;
class QNetworkReply;
class QPushButton;
class QTableWidget;
class QToolButton;
class TitleBar;

// The other money of an order: named charges with price, quantity and
// money, and their total. Kept locally for the sending form, or stored
// with an order group on the server.
class AddOtherMoneyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AddOtherMoneyDialog(QWidget *parent = nullptr);

    void loadOrderGroupOtherMoney(const QString &groupId);
    void resizeColumns();
    QString totalText() const;
    QVariantList moneyList() const { return m_lines; }
    void clearLines();
    void appendRow(const QString &name, const QString &price, const QString &quantity, const QString &money);

    // The sum of the money column, in cents.
    qint64 total() const { return m_total; }
    QTableWidget *view() const { return m_view; }
    QLabel *totalLabel() const { return m_lTotal; }

    // price × quantity in cents, rounded half away from zero once; 0 when
    // either is no number
    static qint64 roundedMoney(const QString &price, const QString &quantity);

public slots:
    void addRow();
    void delRow();
    void save();
    void calcMoney(int row, int column);

private:
    void loadOrderGroupOtherMoneyDone(QNetworkReply *reply, quint64 serial);
    void saveDone(QNetworkReply *reply);
    QString cellData(int row, int column);
    void setCellData(int row, int column, const QVariant &value);
    void updateTotal();
    void connectCells();

    TitleBar *m_title;
    QTableWidget *m_view;
    QToolButton *m_tbAdd;
    QToolButton *m_tbDel;
    QLabel *m_lTotal;
    QPushButton *m_pbSave;
    qint64 m_total = 0;
    QVariantList m_lines;
    QString m_groupId;
    bool m_hasGroup = false;
    // Only the group asked for last fills the rows.
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ADDOTHERMONEYDIALOG_H
