/*
 * Builds the two-column table of format rows and the row helpers shared with the template window.
 * fillTable puts label and automatic value into cells and the whole map under Qt::UserRole of
 * column 1, where saving picks it up. moveCurrentRow checks the limits and leaves the exchange to
 * the caller's callback.
 */
#include "orderformattable.h"

#include <QHeaderView>

OrderFormatTable::OrderFormatTable(QWidget *parent)
    : QTableWidget(parent)
{
    setColumnCount(2);
    setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("属性")));
    setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("自动值")));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
}

QTableWidgetItem *OrderFormatTable::centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Both cells get items at once, so later reads through item() do not meet null.
void OrderFormatTable::insertBlankRow(QTableWidget *table, int row)
{
    table->insertRow(row);
    table->setItem(row, 0, centredItem());
    table->setItem(row, 1, centredItem());
}

void OrderFormatTable::moveCurrentRow(const QTableWidget *table, int step,
                                      const std::function<void(const QString &)> &warn,
                                      const std::function<void(int, int)> &swap)
{
    const int row = table->currentRow();
    if (row < 0) {
        warn(QStringLiteral("请选择行！"));
        return;
    }
    if (step < 0 && row == 0) {
        warn(QStringLiteral("已经移到顶部！"));
        return;
    }
    if (step > 0 && row == table->rowCount() - 1) {
        warn(QStringLiteral("已经移到底部！"));
        return;
    }
    // Row 2 with step -1 calls swap(2, 1).
    swap(row, row + step);
}

void OrderFormatTable::fillTable(const QVariantList &rows)
{
    // rows() returns this copy; later cell edits do not change it.
    m_rows = rows;
    setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const QVariantMap map = rows.at(row).toMap();
        setItem(row, 0, centredItem(map.value(QStringLiteral("label")).toString()));
        QTableWidgetItem *value = centredItem(map.value(QStringLiteral("auto_value")).toString());
        value->setData(Qt::UserRole, map);
        setItem(row, 1, value);
    }
}
