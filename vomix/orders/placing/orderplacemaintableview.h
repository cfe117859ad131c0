#ifndef ORDERPLACEMAINTABLEVIEW_H
#define ORDERPLACEMAINTABLEVIEW_H

#include "ordercommontableview.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The factory order groups of one page. A row map holds "group" and
// "orders"; a row's check lives in its group map. Column 6 asks for the
// group's progress, a double click on columns 1 to 5 opens the group.
class OrderPlaceMainTableView : public OrderCommonTableView
{
    Q_OBJECT

public:
    explicit OrderPlaceMainTableView(QWidget *parent = nullptr);

    bool isRowChecked(int row) const;
    void setRowChecked(int row, bool checked);
    bool isAllChecked() const;
    // The row of the last left press on a cell, -1 while there was none.
    int pressedRow() const { return m_pressedRow; }

    // "2017-05-04 09:30:00" reads as the date over "09:30:00".
    static QString creationTimeText(const QString &createTime);
    // "已生产2, 已收获1" for the orders' states; empty when none counts.
    static QString ordersSummary(const QVariantList &orders);

public slots:
    QStringList selectPrimaryKeys();

signals:
    void progressClicked(QVariantList dataList);
    void orderDetailClicked(QVariantMap dataMap);

protected:
    void fillRows() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

protected slots:
    void onChecked(bool checked) override;

private:
    void showRowCheck(int row, bool checked);

    int m_pressedRow = -1;
};

#endif // ORDERPLACEMAINTABLEVIEW_H
