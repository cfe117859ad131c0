/*
 * Declares a self-contained list page for measuring orders that owns its table, its pager and the
 * bookkeeping of its requests. The state filter and the page number held here are what a refresh
 * repeats.
 */
#ifndef ORDERMEASUREMAINWGT_H
#define ORDERMEASUREMAINWGT_H

#include "loadserial.h"

#include <QModelIndex>
#include <QVariantMap>
#include <QWidget>

class OrderHttpRequestUtil;
class OrderMeasureMainTableView;
class PaginationTool;

// The customers' measuring orders, seven to a page, filtered by state.
class OrderMeasureMainWgt : public QWidget
{
    Q_OBJECT

public:
    // Used both as the page size sent with a request and as the pager's items per page.
    static constexpr int OrdersPerPage = 7;

    explicit OrderMeasureMainWgt(QWidget *parent = nullptr);

    OrderMeasureMainTableView *table() const { return m_table; }
    PaginationTool *pager() const { return m_pager; }
    int currentPage() const { return m_pageIndex; }
    QString stateFilter() const { return m_state; }

signals:
    void tableViewMeasureDoubleClicked(QVariantMap dataMap);

public slots:
    void loadData(QString state = QStringLiteral("1,2"));
    // Does nothing until the pager has reported a first page.
    void refreshCurrentPage();

private slots:
    void onPageChanged(int pageIndex, int startIndex, int endIndex);
    void onDoRequestDone(QString action, QString content);
    void onDoubleClicked(QModelIndex index);
    void onStateChanged(QString stateStr);

private:
    void requestPage(int page);
    OrderHttpRequestUtil *loadRequest(LoadSerial &loads);

    OrderMeasureMainTableView *m_table = nullptr;
    PaginationTool *m_pager = nullptr;
    // The count refills the pager, a page the table; only the newest of
    // each fills.
    LoadSerial m_counts;
    LoadSerial m_pages;
    QString m_pagerStyle;
    QString m_currentPageStyle;
    QString m_state;
    // Counted from 1; -1 means that no page has been asked for yet.
    int m_pageIndex = -1;
};

#endif // ORDERMEASUREMAINWGT_H
