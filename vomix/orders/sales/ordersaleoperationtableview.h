#ifndef ORDERSALEOPERATIONTABLEVIEW_H
#define ORDERSALEOPERATIONTABLEVIEW_H

#include "ordercartoperationtableview.h"

// The lines of a sales order: picture and name, then the rule, price,
// amount and remark editors, and a delete mark. Edits go into the line maps,
// so the totals and the saved lines follow them.
class OrderSaleOperationTableView : public OrderCartOperationTableView
{
    Q_OBJECT

public:
    enum Column { ProductColumn, RuleColumn, PriceColumn, AmountColumn, RemarkColumn, DeleteColumn };

    explicit OrderSaleOperationTableView(QWidget *parent = nullptr);

public slots:
    void onLocationChanged(int row, int column, QString location);
    void onVipPriceChanged(int row, int column, QString vipPrice);
    void onOtherPriceChanged(int row, int column, QString otherPrice);
    void onAmountChanged(int row, int column, int amount);
    void onRemarkChanged(int row, int column, QString remark);

protected:
    void fillRows() override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // The row a cell editor stands in now: rows above it may have gone.
    int rowOfEditor(QObject *editor, int column) const;
    void setLineValue(int row, const QString &key, const QVariant &value);
};

#endif // ORDERSALEOPERATIONTABLEVIEW_H
