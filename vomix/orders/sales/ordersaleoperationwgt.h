#ifndef ORDERSALEOPERATIONWGT_H
#define ORDERSALEOPERATIONWGT_H

#include "orderconsumereditwgt.h"

class OrderSaleOperationTableView;

// One sales order to an end customer: its customer fields and lines, saved
// as they are or handed on for measuring.
class OrderSaleOperationWgt : public OrderConsumerEditWgt
{
    Q_OBJECT

public:
    explicit OrderSaleOperationWgt(QWidget *parent = nullptr);

    void loadOrder(const QVariantMap &order);
    void setMeasureButtonHidden(bool hidden);

    OrderSaleOperationTableView *table() const { return m_table; }

    using OrderConsumerEditWgt::onAmountChanged;
    using OrderConsumerEditWgt::onPictureFetched;
    using OrderConsumerEditWgt::onTotalPriceChanged;

signals:
    void btnSaleSaveClicked();
    void btnSaleArrangeMeasureClicked();

public slots:
    void onDeletePressed(int row);
    void onMeasureClicked(bool checked);
    void onSaveClicked(bool checked);
    void onPrintClicked(bool checked);
    void onDoRequestDone(QString action, QString content, QString failure = QString());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVariantMap orderBody(const QString &measureTime);
    // Empty while no date is set.
    QString measureDateText() const;

    OrderSaleOperationTableView *m_table = nullptr;
    QPushButton *m_measure = nullptr;
    QPushButton *m_weixin = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_print = nullptr;
};

#endif // ORDERSALEOPERATIONWGT_H
