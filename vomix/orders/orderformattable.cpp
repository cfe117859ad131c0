/*
 * Shows the rows of an order format in two equally stretched columns, label and automatic value,
 * and keeps the list it was given.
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

// The item belongs to the caller until setItem hands it to a table.
QTableWidgetItem *OrderFormatTable::centredItem(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

void OrderFormatTable::fillTable(const QVariantList &rows)
{
    // rows() returns this list as passed in; edits made in the cells do not reach it.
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
