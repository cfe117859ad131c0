/*
 * Provides the shared base of the order tables: a standard item model, the check box header and
 * the data behind the rows. Header cells are built from maps by setHeaderItems; rows come through
 * loadData, which clears the old ones, stores the new data, calls fillRows and then emits
 * checkStateChanged. The checked state of a row lives in its map in m_dataList under "checked",
 * not in the model, so list index and model row have to stay in step.
 */
#include "ordercommontableview.h"

#include "ordercommonheaderview.h"

#include <QStandardItemModel>

OrderCommonTableView::OrderCommonTableView(QWidget *parent)
    : QTableView(parent)
{
    m_commonStyleSheet = QStringLiteral(
            "QTableView{border: none; font-size: 14px; background-color: white;"
            " alternate-background-color: rgb(245, 245, 245); gridline-color: rgb(222, 222, 222);}"
            "QHeaderView::section{background-color: white; height: 40px; color: black; font-size: 15px;"
            " border: none; border-bottom: 1px solid rgb(222, 222, 222); padding-left: 5px;}"
            "QHeaderView::section:checked{font-weight: bold; font-size: 14px;}");
    setAlternatingRowColors(true);
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    m_header = new OrderCommonHeaderView(Qt::Horizontal, this);
    m_header->setFixedHeight(45);
    setHorizontalHeader(m_header);
    connect(m_header, &OrderCommonHeaderView::checked, this, &OrderCommonTableView::onChecked);
}

// Each entry describes one column, its keys matched without regard to case: {"display": "A",
// "customicon": path} sets the title and the icon role. Keys not in the table are ignored. Display
// texts are also collected in m_headerLabels; a column without one adds nothing, so positions
// there match columns only if every entry has a title.
void OrderCommonTableView::setHeaderItems(QVariantList list)
{
    static const QList<QPair<QString, int>> roles = {
        {QStringLiteral("display"), Qt::DisplayRole},
        {QStringLiteral("decoration"), Qt::DecorationRole},
        {QStringLiteral("edit"), Qt::EditRole},
        {QStringLiteral("tooltip"), Qt::ToolTipRole},
        {QStringLiteral("statustip"), Qt::StatusTipRole},
        {QStringLiteral("sizehint"), Qt::SizeHintRole},
        {QStringLiteral("font"), Qt::FontRole},
        {QStringLiteral("background"), Qt::BackgroundRole},
        {QStringLiteral("foreground"), Qt::ForegroundRole},
        {QStringLiteral("checkstate"), Qt::CheckStateRole},
        {QStringLiteral("initialsortorder"), Qt::InitialSortOrderRole},
        {QStringLiteral("accessibletextrole"), Qt::AccessibleTextRole},
        {QStringLiteral("accessibledescription"), Qt::AccessibleDescriptionRole},
        {QStringLiteral("textalign"), Qt::UserRole + 1},
        {QStringLiteral("customicon"), Qt::UserRole + 2},
    };
    for (int column = 0; column < list.size(); ++column) {
        const QVariantMap map = list.at(column).toMap();
        auto *item = new QStandardItem;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            const QString key = it.key().toLower();
            // Alignment comes as a word and has to be turned into Qt flags, so it is handled apart
            // from the roles copied unchanged. An unknown word leaves the default alignment.
            if (key == QLatin1String("textalignment")) {
                const QString value = it.value().toString();
                if (value == QLatin1String("left"))
                    item->setData(int(Qt::AlignLeft), Qt::TextAlignmentRole);
                else if (value == QLatin1String("center"))
                    item->setData(int(Qt::AlignCenter), Qt::TextAlignmentRole);
                else if (value == QLatin1String("left_vcenter"))
                    item->setData(int(Qt::AlignLeft | Qt::AlignVCenter), Qt::TextAlignmentRole);
                continue;
            }
            for (const auto &role : roles) {
                if (role.first == key) {
                    item->setData(it.value(), role.second);
                    if (role.second == Qt::DisplayRole)
                        m_headerLabels << it.value().toString();
                    break;
                }
            }
        }
        // The model takes ownership of the item and adds columns if it has too few.
        m_model->setHorizontalHeaderItem(column, item);
    }
}

QStringList OrderCommonTableView::headerLabels()
{
    return m_headerLabels;
}

void OrderCommonTableView::setHeaderCheckBoxIndex(int checkIndex)
{
    m_header->setCheckBoxIndex(checkIndex);
}

// The old rows are counted from the data still stored, so removal must come before the assignment:
// with 7 entries shown and 3 arriving, 7 rows go. This relies on fillRows adding one model row per
// entry. Resetting the header does not emit checked(), so onChecked is not run.
void OrderCommonTableView::loadData(QVariantMap dataMap)
{
    m_header->setChecked(false);
    m_model->removeRows(0, m_dataMap.value(QStringLiteral("data")).toList().size());
    m_dataMap = dataMap;
    fillRows();
    emit checkStateChanged();
}

// Works like the map form but counts the old rows from m_dataList. Each form knows only its own
// earlier data, so a table should keep to one of them.
void OrderCommonTableView::loadData(QVariantList dataList)
{
    m_header->setChecked(false);
    m_model->removeRows(0, m_dataList.size());
    m_dataList = dataList;
    fillRows();
    emit checkStateChanged();
}

QVariantList OrderCommonTableView::allDataList()
{
    return m_dataList;
}

QVariantMap OrderCommonTableView::DataMap()
{
    return m_dataMap;
}

// Takes the entry and the model row out together, so later rows move up by one in both. With data
// loaded as a map the list has no such entry, and only the model row goes. No checkStateChanged
// follows.
void OrderCommonTableView::removeRow(int row)
{
    if (row >= 0 && row < m_dataList.size())
        m_dataList.removeAt(row);
    m_model->removeRow(row);
}

// A row outside the list gives an invalid variant and so reads as unchecked.
bool OrderCommonTableView::isRowChecked(int row) const
{
    return m_dataList.value(row).toMap().value(QStringLiteral("checked")).toBool();
}

// toMap returns a copy, so the changed map has to be written back. Neither a signal nor a repaint
// follows; the caller sees to both.
void OrderCommonTableView::setRowChecked(int row, bool checked)
{
    if (row < 0 || row >= m_dataList.size())
        return;
    QVariantMap map = m_dataList.at(row).toMap();
    map.insert(QStringLiteral("checked"), checked);
    m_dataList[row] = map;
}

// One unchecked row is enough for false; an empty list gives true.
bool OrderCommonTableView::isAllChecked() const
{
    for (const QVariant &row : m_dataList) {
        // a line that was never checked carries no flag: it is not checked
        if (!row.toMap().value(QStringLiteral("checked")).toBool())
            return false;
    }
    return true;
}

// Adds no rows here. Both loadData forms call it once the old rows are gone and the new data is
// stored, so an implementation can read m_dataMap or m_dataList.
void OrderCommonTableView::fillRows()
{
}

// Runs when the header's check box is clicked, with the new state as its argument; here the rows
// are left as they are.
void OrderCommonTableView::onChecked(bool)
{
}
