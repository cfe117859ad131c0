#ifndef ORDERSALEMAINWGT_H
#define ORDERSALEMAINWGT_H

#include "loadserial.h"

#include <QModelIndex>
#include <QVariantMap>
#include <QWidget>

class OrderHttpRequestUtil;
class OrderSaleMainTableView;
class PaginationTool;

// The signed-in user's sales orders to end customers, seven to a page.
class OrderSaleMainWgt : public QWidget
{
    Q_OBJECT

public:
    static constexpr int OrdersPerPage = 7;

    explicit OrderSaleMainWgt(QWidget *parent = nullptr);

    OrderSaleMainTableView *table() const { return m_table; }
    PaginationTool *pager() const { return m_pager; }
    int currentPage() const { return m_currentPage; }

public slots:
    void loadData();
    void refreshCurrentPage();
    void onPageChanged(int pageIndex, int startIndex, int endIndex);
    void onDoRequestDone(QString action, QString content);
    void onDoubleClicked(QModelIndex index);

signals:
    void tableViewSaleDoubleClicked(QVariantMap dataMap);

private:
    void requestPage(int page);
    OrderHttpRequestUtil *loadRequest(LoadSerial &loads);

    OrderSaleMainTableView *m_table = nullptr;
    PaginationTool *m_pager = nullptr;
    // The count refills the pager, a page the table; only the newest of
    // each fills.
    LoadSerial m_counts;
    LoadSerial m_pages;
    QString m_pagerStyle;
    QString m_currentPageStyle;
    int m_currentPage = -1;
};

#endif // ORDERSALEMAINWGT_H
