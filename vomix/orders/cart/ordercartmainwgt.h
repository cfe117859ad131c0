#ifndef ORDERCARTMAINWGT_H
#define ORDERCARTMAINWGT_H

#include "orderfrompage.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

class OrderCartMainTableView;
class PaginationTool;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The order centre's cart: the lines of the local cart seven a page, their
// amounts changed in place, deleted, checked and handed on to checkout.
class OrderCartMainWgt : public QWidget
{
    Q_OBJECT

public:
    static constexpr int LinesPerPage = 7;

    explicit OrderCartMainWgt(QWidget *parent = nullptr);

    // The order centre window that shows the page.
    void setMainWindow(QWidget *window);
    QWidget *mainWindow() const { return m_window; }

    QVariantList loadPageRows(int page);
    int cartLineCount();

    OrderCartMainTableView *table() const { return m_table; }
    PaginationTool *pager() const { return m_pager; }
    QLabel *countLabel() const { return m_labelCount; }
    QLabel *selectLabel() const { return m_labelSelect; }
    QPushButton *balanceButton() const { return m_btnBalance; }
    QCheckBox *selectAllBox() const { return m_cbSelectAll; }
    // Says so over the table while the cart holds no line.
    QLabel *emptyNote() const { return m_emptyNote; }

public slots:
    void loadData();
    void OnNeedRemoveCartRecord(QVariantList removeIds);

signals:
    void btnBalanceClicked(FROMPAGE page, QVariantList dataList);

protected:
    // shown again, the page shows the cart as it is now
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onPageChanged(int pageIndex, int startIndex, int endIndex);
    // The footer's counts from the lines as they stand.
    void countPieces();
    // Tab runs as the page reads: 全选, the table, its rows, the pager, 结算.
    void orderTabs();
    void onCheckStateChanged();
    // 全选 over the header's first section, ticked as the header is.
    void placeSelectAll();
    void showSelectAll();
    void onBtnBalanceClicked(bool checked);
    void onDeletePressed(bool showDlg, QVariantList id);

private:
    QPointer<QWidget> m_window;
    OrderCartMainTableView *m_table = nullptr;
    PaginationTool *m_pager = nullptr;
    QHBoxLayout *m_bottomLayout = nullptr;
    QLabel *m_labelCount = nullptr;
    QLabel *m_labelSelect = nullptr;
    QPushButton *m_btnBalance = nullptr;
    QCheckBox *m_cbSelectAll = nullptr;
    QLabel *m_emptyNote = nullptr;
};

#endif // ORDERCARTMAINWGT_H
