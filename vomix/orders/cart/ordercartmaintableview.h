#ifndef ORDERCARTMAINTABLEVIEW_H
#define ORDERCARTMAINTABLEVIEW_H

#include "ordercommontableview.h"

class OrderCartMainWgt;
class QLineEdit;

// The cart's lines: check, product, rules, prices, an amount editor and the
// delete picture per line.
class OrderCartMainTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    // Item roles of the cart's cells.
    enum Role {
        CheckRole = Qt::UserRole + 1,
        FileRole = Qt::UserRole + 2,
        NameRole = Qt::UserRole + 3,
        MoneyUnitRole = Qt::UserRole + 5,
        UnitRole = Qt::UserRole + 6,
        // the line's total in cents
        MoneyAllRole = Qt::UserRole + 7,
        // the total as loaded, in cents: a new count takes its share of it
        LoadedMoneyAllRole = Qt::UserRole + 8
    };

    OrderCartMainTableView(OrderCartMainWgt *page, QWidget *parent = nullptr);

public slots:
    QVariantList selectPrimaryKeys();
    // Ticks or unticks every line of the page, as the header's box does.
    void setAllChecked(bool checked);

signals:
    void deletePressed(bool showDlg, QVariantList ids);
    // A line's pieces (and so its money) changed.
    void amountsChanged();

protected:
    void fillRows() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

protected slots:
    void onChecked(bool checked) override;

private slots:
    void OnAmountChanged(int row, int column, int amount);

private:
    void showRowCheck(int row, bool checked);
    void showStoredAmount(QLineEdit *line);

    OrderCartMainWgt *m_page = nullptr;
};

#endif // ORDERCARTMAINTABLEVIEW_H
