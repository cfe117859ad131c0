#ifndef ORDERMEASUREOPERATIONWGT_H
#define ORDERMEASUREOPERATIONWGT_H

#include "orderconsumereditwgt.h"

#include <QVariantList>

class OrderMeasureOperationTableView;

// The measured sizes of one measuring order: the customer's fields above
// its lines, with one cell per measure format; saved, or saved and handed on
// for placing with the factory.
class OrderMeasureOperationWgt : public OrderConsumerEditWgt
{
    Q_OBJECT

public:
    explicit OrderMeasureOperationWgt(QWidget *parent = nullptr);

    void setDataMap(const QVariantMap &dataMap);
    QVariantMap currentDataMap();

    OrderMeasureOperationTableView *table() const { return m_table; }
    QVariantList measureFormats() const { return m_formats; }

signals:
    // after 下单到厂家, once the sizes it saved were kept
    void btnPlace2FactoryClicked(QVariantMap dataMap);
    void btnMeasureSaveSizeClicked();

private slots:
    void onSaveMeasureSizeClicked(bool checked);
    void onPlace2FactoryClicked(bool checked);
    void onDoRequestDone(QString action, QString content, QString failure = QString());

private:
    void readMeasureFormats();

    QLineEdit *m_measureUser = nullptr;
    OrderMeasureOperationTableView *m_table = nullptr;
    QPushButton *m_saveSize = nullptr;
    QPushButton *m_place = nullptr;
    QVariantList m_formats;
};

#endif // ORDERMEASUREOPERATIONWGT_H
