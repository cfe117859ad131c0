#ifndef LOCAORDERMAINWGT_H
#define LOCAORDERMAINWGT_H

#include "loadserial.h"
#include "orderfrompage.h"

#include <QModelIndex>
#include <QVariantMap>
#include <QWidget>

class LocalOrderMainTableView;
class QLabel;
class OrderHttpRequestUtil;
class PaginationTool;

// The local orders of the account, seven to a page, with search, checks,
// placing with the factory and opening an order in the checkout.
class LocaOrderMainWgt : public QWidget
{
    Q_OBJECT

public:
    static constexpr int GroupsPerPage = 7;

    explicit LocaOrderMainWgt(QWidget *parent = nullptr);

    QStringList selectPrimaryKeys();
    LocalOrderMainTableView *table() const { return m_table; }
    PaginationTool *pager() const { return m_pager; }
    int currentPage() const { return m_currentPage; }
    bool isSearching() const { return m_searching; }
    // What the page says over its rows: a failed read, or nothing (hidden).
    QLabel *notice() const { return m_notice; }

public slots:
    void loadData(QString keyword);
    void refreshCurrentPage(QString keyword);
    void Search(QString keyword);
    void onPageChanged(int pageIndex, int startIndex, int endIndex);
    void onDoRequestDone(QString action, QString content);
    void onDoubleClicked(QModelIndex index);

signals:
    void tableViewLocalOrderDoubleClicked(FROMPAGE page, QVariantMap dataMap);

private:
    // The request of the next list or search: only the newest fills.
    OrderHttpRequestUtil *freshRequest();
    void requestPage(int page);
    void setPagerOptions(int total);
    // Shows the groups of `page` (0 for a search's matches).
    void fill(const QVariantMap &reply, int page);
    void showNotice(const QString &text);
    // The list did not come: the rows shown are those read before, if any.
    void showStale();

    LocalOrderMainTableView *m_table = nullptr;
    PaginationTool *m_pager = nullptr;
    QLabel *m_notice = nullptr;
    LoadSerial m_loads;
    QString m_pagerStyle;
    QString m_currentPageStyle;
    int m_currentPage = 0;
    bool m_resetPager = true;
    bool m_searching = false;
    bool m_listAsked = false;
    // the pager is being set up from a list already read
    bool m_pagerFromAnswer = false;
    int m_shownPage = 0;
};

#endif // LOCAORDERMAINWGT_H
