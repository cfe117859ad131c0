#ifndef ORDERCONSUMERLISTWGT_H
#define ORDERCONSUMERLISTWGT_H

#include "loadserial.h"

#include <QList>
#include <QModelIndex>
#include <QVariantMap>
#include <QWidget>

class OrderCommonTableView;
class OrderHttpRequestUtil;
class PaginationTool;
class QBoxLayout;
class QVBoxLayout;

// A page of customers' orders, seven to a page: a load asks for the count,
// which refills the pager, which asks for its first page; a double click
// hands the row's order on. The pages differ in their commands, columns and
// form.
class OrderConsumerListWgt : public QWidget
{
    Q_OBJECT

public:
    static constexpr int OrdersPerPage = 7;

    PaginationTool *pager() const { return m_pager; }
    int currentPage() const { return m_pageIndex; }

public slots:
    void refreshCurrentPage();

protected:
    // `countAction` and `pageAction` are the ids of the page's two answers.
    OrderConsumerListWgt(const char *countAction, const char *pageAction, QWidget *parent);

    // The grey page with its white sheet; gives the sheet's layout.
    QVBoxLayout *buildSheet(const QString &objectName);
    // A named area around a named layout without margins.
    static QWidget *area(QBoxLayout *layout, const char *name, const char *layoutName, QWidget *parent);
    // Gives the table its look and columns, puts it into `tableLayout` and
    // makes the pager, which the page places itself; `labelStyle` styles the
    // pager's label and page field.
    PaginationTool *setUpList(OrderCommonTableView *table, const QVariantList &headers, const QList<int> &widths,
                              QBoxLayout *tableLayout, QWidget *pagerParent, const QString &labelStyle);

    // A new load: pages still on their way belong to the pager being replaced.
    void startLoad();
    static QVariantMap userData();
    static QVariantMap pageData(int page);

    virtual void requestCount(OrderHttpRequestUtil *request) = 0;
    virtual void requestPage(OrderHttpRequestUtil *request, int page) = 0;
    virtual void openOrder(const QVariantMap &order) = 0;

protected slots:
    void onPageChanged(int pageIndex, int startIndex, int endIndex);
    void onDoRequestDone(QString action, QString content);
    void onDoubleClicked(QModelIndex index);

private:
    OrderHttpRequestUtil *loadRequest(LoadSerial &loads);
    void askPage(int page);

    const char *m_countAction;
    const char *m_pageAction;
    OrderCommonTableView *m_list = nullptr;
    PaginationTool *m_pager = nullptr;
    // The count refills the pager, a page the table; only the newest of
    // each fills.
    LoadSerial m_counts;
    LoadSerial m_pages;
    QString m_pagerStyle;
    QString m_currentPageStyle;
    int m_pageIndex = -1;
};

#endif // ORDERCONSUMERLISTWGT_H
