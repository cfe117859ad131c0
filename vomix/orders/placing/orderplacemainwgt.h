#ifndef ORDERPLACEMAINWGT_H
#define ORDERPLACEMAINWGT_H

#include "loadserial.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class OrderHttpRequestUtil;
class OrderPlaceMainTableView;
class PaginationTool;
class QLabel;

// The order groups placed with the factory, seven a page: a dealer sees its
// own (its client id goes with every request), a factory all of them ("cid"
// 0). A search counts the groups first and then asks for page 1.
class OrderPlaceMainWgt : public QWidget
{
    Q_OBJECT

public:
    static constexpr int GroupsPerPage = 7;

    explicit OrderPlaceMainWgt(QWidget *parent = nullptr);

    QStringList selectPrimaryKeys();
    PaginationTool *pager() const { return m_pagination; }
    int currentPage() const { return m_currentPage; }
    // What the page says over its table: nothing found, or a failed load.
    QLabel *notice() const { return m_notice; }

public slots:
    void loadData(QString keyword);
    void refreshCurrentPage(QString keyword = QString());
    OrderPlaceMainTableView *tableview() const { return m_tableView; }

signals:
    void progressClicked(QVariantList dataList);
    void orderDetailClicked(QVariantMap dataMap);

private slots:
    void onPageChanged(int pageIndex, int startIndex, int endIndex);
    void onDoRequestDone(QString action, QString content);

private:
    void initTableView();
    void initConnections();
    QVariant cid() const;
    void showNotice(const QString &text);
    void showStale();
    // A request for one load of `loads`: only the newest of each fills.
    OrderHttpRequestUtil *loadRequest(LoadSerial &loads);

    OrderPlaceMainTableView *m_tableView = nullptr;
    PaginationTool *m_pagination = nullptr;
    QLabel *m_notice = nullptr;
    // The count refills the pager, a page the table.
    LoadSerial m_counts;
    LoadSerial m_pages;
    QWidget *m_centerWidget = nullptr;
    QWidget *m_bottomWidget = nullptr;
    QString m_buttonStyle;
    QString m_currentPageStyle;
    QString m_keyword;
    bool m_isFactory = false;
    int m_currentPage = 0;
};

#endif // ORDERPLACEMAINWGT_H
