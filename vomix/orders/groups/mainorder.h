#ifndef MAINORDER_H
#define MAINORDER_H

#include "loadserial.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

class COrder;
class DlgFormat;
class DlgOrder;
class OrderHeaderView;
class OrderTableView;
class PaginationTool;
class QCheckBox;
class QModelIndex;
class QNetworkReply;
class QPixmap;
class QPushButton;
class SearchBox;
class ThreadOrderThumb;

// The order-group list of the older order module: one page of the groups
// that dealers placed, as many rows as the table shows, each with its
// thumbnail made on a worker thread. A double click opens the group (and
// marks an unread one as read); the format button opens the order-format
// editor; checked groups can be deleted.
class mainOrder : public QWidget
{
    Q_OBJECT

public:
    explicit mainOrder(QWidget *parent = nullptr);
    ~mainOrder() override;

    OrderTableView *table() const { return m_table; }
    OrderHeaderView *header() const { return m_header; }
    PaginationTool *pager() const { return m_pager; }
    SearchBox *searchBox() const { return m_searchBox; }
    QPushButton *refreshButton() const { return m_btnRefresh; }
    QPushButton *formatButton() const { return m_btnFormat; }
    QPushButton *deleteButton() const { return m_btnDelete; }
    const QList<QCheckBox *> &checkBoxes() const { return m_checkBoxes; }
    const QList<COrder *> &orders() const { return m_orders; }
    const QList<COrder *> &shownOrders() const { return m_shownOrders; }
    int rowsPerPage() const { return m_rowsPerPage; }
    DlgOrder *orderDialog() const;
    DlgFormat *formatDialog() const;
    ThreadOrderThumb *thumbThread() const { return m_thumbs; }

public slots:
    void load();
    // Fills the list from a reply's text; text that is no JSON changes nothing.
    void loadOrders(const QString &text);
    void onPageChanged(int page, int first, int last);
    void searchWithKeyword(const QString &keyword);
    void addOrderRow(COrder *order, int row);
    void onOrderThumbFinished(COrder *order, const QPixmap &thumb);
    void doRowDoubleClicked(const QModelIndex &index);
    void doRowClicked(const QModelIndex &index);
    void doEditFormat();
    void doDeleteClicked();
    void setCheckBoxListState(bool checked);
    void updateHeaderCheckBoxState(bool checked);

private:
    void setupForm();
    void onDataRecv(QNetworkReply *reply);
    void saveStateDone(QNetworkReply *reply, int groupId);
    void onDeleteOrderGroupCallback(QNetworkReply *reply);
    void clearOrders();
    void resetPager();
    int rowsThatFit() const;
    void showPage();
    void addRowCheckBox(int row);

    OrderTableView *m_table = nullptr;
    OrderHeaderView *m_header = nullptr;
    SearchBox *m_searchBox = nullptr;
    QPushButton *m_btnRefresh = nullptr;
    QPushButton *m_btnFormat = nullptr;
    QPushButton *m_btnDelete = nullptr;
    PaginationTool *m_pager = nullptr;

    // owning, in reply order
    QList<COrder *> m_orders;
    // the groups of the last search, or all
    QList<COrder *> m_shownOrders;
    // by table row of the current page
    QList<QCheckBox *> m_checkBoxes;
    // groups of the page whose row was rewritten as read: the worker's
    // thumbnail of them still carries the "new" badge
    QSet<COrder *> m_readOnPage;

    int m_rowsPerPage = -1;
    int m_first = -1;
    int m_last = -1;

    QPointer<DlgOrder> m_orderDialog;
    QPointer<DlgFormat> m_formatDialog;
    ThreadOrderThumb *m_thumbs = nullptr;
    LoadSerial m_loads;
};

#endif // MAINORDER_H
