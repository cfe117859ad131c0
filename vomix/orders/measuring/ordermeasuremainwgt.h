/*
 * Declares the list page that plugs its own count and page requests into OrderConsumerListWgt and
 * keeps only the table and the current state filter itself.
 */
#ifndef ORDERMEASUREMAINWGT_H
#define ORDERMEASUREMAINWGT_H

#include "orderconsumerlistwgt.h"

class OrderMeasureMainTableView;

// The customers' measuring orders, seven to a page, filtered by state.
class OrderMeasureMainWgt : public OrderConsumerListWgt
{
    Q_OBJECT

public:
    explicit OrderMeasureMainWgt(QWidget *parent = nullptr);

    OrderMeasureMainTableView *table() const { return m_table; }
    QString stateFilter() const { return m_state; }

signals:
    void tableViewMeasureDoubleClicked(QVariantMap dataMap);

public slots:
    // Without an argument the filter is "1,2"; whatever is passed replaces the earlier filter
    // completely.
    void loadData(QString state = QStringLiteral("1,2"));

private slots:
    void onStateChanged(QString stateStr);

private:
    void requestCount(OrderHttpRequestUtil *request) override;
    void requestPage(OrderHttpRequestUtil *request, int page) override;
    void openOrder(const QVariantMap &order) override;

    OrderMeasureMainTableView *m_table = nullptr;
    // Empty until the first loadData, and sent as it stands with each count and page request.
    QString m_state;
};

#endif // ORDERMEASUREMAINWGT_H
