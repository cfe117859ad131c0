/*
 * Edits the measure formats in two columns, a typed name and a combo box for the related order
 * format. Each change is written straight back to m_dataList, so a caller reading the data needs
 * no separate commit step. Model rows, m_dataList and m_combos run in parallel, and a row number
 * has to mean the same entry in all three. The order formats must be set before rows are built,
 * since the combo boxes are filled from them.
 */
#include "ordermeasureformattableview.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QStandardItemModel>

OrderMeasureFormatTableView::OrderMeasureFormatTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
    connect(m_model, &QStandardItemModel::itemChanged, this, &OrderMeasureFormatTableView::onItemChanged);
}

// Forwards to the base class; being public here, it lets the dialog find the row to remove.
QModelIndexList OrderMeasureFormatTableView::selectedIndexes() const
{
    return OrderCommonTableView::selectedIndexes();
}

// Everything is set before the item joins a model, so building it does not trigger onItemChanged.
QStandardItem *OrderMeasureFormatTableView::nameItem(const QVariantMap &row) const
{
    auto *item = new QStandardItem(row.value(QStringLiteral("measure_format_name")).toString());
    item->setTextAlignment(Qt::AlignCenter);
    item->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    item->setForeground(QColor(83, 83, 83));
    item->setData(row.value(QStringLiteral("measure_format_id")).toInt(), Qt::UserRole + 1);
    return item;
}

// Builds the combo box for a row that must already be in the model, as setIndexWidget ignores an
// invalid index. It appends to m_combos, so calls have to come in row order.
QComboBox *OrderMeasureFormatTableView::makeCombo(int row, const QString &current)
{
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    auto *combo = new QComboBox(cell);
    combo->setFixedSize(100, 35);
    combo->setStyleSheet(QStringLiteral(
            "QComboBox{font-family: \"微软雅黑\"; font-size: 11pt; border: 1px solid rgb(222, 222, 222);"
            " color: rgb(83, 83, 83); padding-left: 10px; padding-right: 10px;}"
            "QComboBox::down-arrow{image: url(:/images/arrow_down_small.png);}"
            "QScrollBar:vertical{width: 8px;}"
            "QScrollBar::handle:vertical{background: rgba(0, 0, 0, 60);}"));
    for (const QVariant &entry : m_formats) {
        const QVariantMap format = entry.toMap();
        combo->addItem(format.value(QStringLiteral("name")).toString(), format.value(QStringLiteral("id")).toInt());
    }
    combo->setCurrentText(current);
    layout->addWidget(combo, 0, Qt::AlignCenter);
    m_combos.append(combo);
    // The view takes ownership of the cell widget, and the combo box lives inside it.
    setIndexWidget(m_model->index(row, 1), cell);
    // connected last: filling is no choice of the user's
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OrderMeasureFormatTableView::onCurrentIndexChanged);
    return combo;
}

void OrderMeasureFormatTableView::fillRows()
{
    // Drops only the pointers; the boxes themselves belong to the view.
    m_combos.clear();
    for (const QVariant &entry : m_dataList)
        m_model->appendRow({nameItem(entry.toMap()), new QStandardItem});
    for (int row = 0; row < m_dataList.size(); ++row)
        makeCombo(row, m_dataList.at(row).toMap().value(QStringLiteral("new_format_name")).toString());
}

bool OrderMeasureFormatTableView::addRow()
{
    if (m_formats.isEmpty())
        return false;
    const QVariantMap first = m_formats.first().toMap();
    // The id -1 marks a row the database does not know yet. The empty name has to be filled in
    // before the dialog accepts the list, and so does a different format if another row already
    // uses the first one.
    const QVariantMap row{{QStringLiteral("measure_format_id"), -1},
                          {QStringLiteral("measure_format_name"), QString()},
                          {QStringLiteral("new_format_id"), first.value(QStringLiteral("id"))},
                          {QStringLiteral("new_format_name"), first.value(QStringLiteral("name"))}};
    m_dataList.append(row);
    m_model->appendRow({nameItem(row), new QStandardItem});
    qDebug() << "m_dataList size = " << m_dataList.size();
    const int last = m_model->rowCount() - 1;
    QComboBox *combo = makeCombo(last, first.value(QStringLiteral("name")).toString());
    qDebug() << "index row " << last << " - wgt = " << combo;
    return true;
}

void OrderMeasureFormatTableView::removeRowAt(int row)
{
    if (row < 0 || row >= m_dataList.size())
        return;
    removeRow(row);
    clearSelection();
    // Keeps positions in step: after row 1 of three is removed, the last row's box must be found
    // at 1 instead of 2, or its choices would miss their row.
    if (row < m_combos.size())
        m_combos.removeAt(row);
}

void OrderMeasureFormatTableView::onItemChanged(QStandardItem *item)
{
    // Column 1 carries no text of its own; its value arrives through the combo box instead.
    if (!item || item->column() != 0 || item->row() >= m_dataList.size())
        return;
    QVariantMap row = m_dataList.at(item->row()).toMap();
    row.insert(QStringLiteral("measure_format_name"), item->text());
    m_dataList[item->row()] = row;
}

void OrderMeasureFormatTableView::onCurrentIndexChanged(int index)
{
    // The signal carries only the chosen index, so the row is found from the sender's place in
    // m_combos. A call from anything but a listed combo box yields -1 and changes nothing.
    const int row = m_combos.indexOf(qobject_cast<QComboBox *>(sender()));
    if (row < 0 || row >= m_dataList.size() || index < 0 || index >= m_formats.size())
        return;
    // Combo entries were added in the order of m_formats, so the index fits both.
    const QVariantMap format = m_formats.at(index).toMap();
    QVariantMap map = m_dataList.at(row).toMap();
    map.insert(QStringLiteral("new_format_id"), format.value(QStringLiteral("id")).toInt());
    map.insert(QStringLiteral("new_format_name"), format.value(QStringLiteral("name")));
    m_dataList[row] = map;
}
