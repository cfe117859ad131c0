/*
 * Shows a list of variant maps as rows of a standard item model and reports the map behind a newly
 * selected row. The data keys choose the columns, so they must be set before the rows are loaded.
 * Map entries named key.role add further roles to a cell. The loaded list is kept beside the model
 * in the same order, which lets a selected row number index straight into it.
 */
#include "companylistview.h"

#include "plaintext.h"

#include <QItemSelectionModel>
#include <QStandardItemModel>

CompanyListView::CompanyListView(QWidget *parent)
    : QListView(parent)
{
    m_model = new QStandardItemModel(this);
    m_selection = new QItemSelectionModel(m_model, this);
    setModel(m_model);
    // Must follow setModel(), which installs a selection model of its own.
    setSelectionModel(m_selection);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &CompanyListView::onSelectionChanged);
}

CompanyListView::~CompanyListView() = default;

int CompanyListView::roleForName(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("decorationrole"))
        return Qt::DecorationRole;
    if (lower == QLatin1String("editrole"))
        return Qt::EditRole;
    if (lower == QLatin1String("tooltiprole"))
        return Qt::ToolTipRole;
    const QString prefix = QStringLiteral("customerrole");
    if (lower.startsWith(prefix)) {
        bool ok = false;
        const int number = lower.mid(prefix.size()).toInt(&ok);
        // Comparing with the number written back rejects padded forms: "CustomerRole3" gives 1003,
        // but "CustomerRole03" falls through to 1100.
        if (ok && number >= 1 && number <= 10 && lower.mid(prefix.size()) == QString::number(number))
            return 1000 + number;
    }
    return 1100;
}

void CompanyListView::setDataKeys(const QStringList &keys)
{
    m_keys = keys;
}

QStringList CompanyListView::dataKeys() const
{
    return m_keys;
}

void CompanyListView::loadData(const QVariantList &list)
{
    // Clearing first runs onSelectionChanged() if a row was selected, resetting m_lastRow to -1 so
    // the same row number can be reported for the new list.
    m_selection->clear();
    m_model->clear();
    m_list = list;
    for (const QVariant &value : list) {
        const QVariantMap row = value.toMap();
        QList<QStandardItem *> items;
        for (const QString &key : qAsConst(m_keys)) {
            auto *item = new QStandardItem;
            // A missing key gives an empty text, so later columns keep their place.
            item->setData(row.value(key).toString(), Qt::DisplayRole);
            // The dot keeps key "name" from matching "nameFull.ToolTipRole".
            const QString rolePrefix = key + QLatin1Char('.');
            for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
                if (!it.key().startsWith(rolePrefix))
                    continue;
                const QString name = it.key().mid(it.key().lastIndexOf(QLatin1Char('.')) + 1);
                const int role = roleForName(name);
                // a tip shows the value as it is, as the cell does
                item->setData(role == Qt::ToolTipRole ? QVariant(PlainText::toolTip(row.value(key).toString()))
                                                      : row.value(key),
                              role);
            }
            items << item;
        }
        // The model takes ownership of the items.
        m_model->appendRow(items);
    }
}

QVariantList CompanyListView::dataList() const
{
    return m_list;
}

QVariantMap CompanyListView::currentRowDataMap() const
{
    return m_current;
}

QVariantList CompanyListView::currentRowDataList() const
{
    return QVariantList();
}

void CompanyListView::clear()
{
    m_selection->clear();
    m_model->clear();
}

void CompanyListView::onSelectionChanged(const QItemSelection &, const QItemSelection &)
{
    m_current.clear();
    const QModelIndexList indexes = selectedIndexes();
    const int row = indexes.isEmpty() ? -1 : indexes.first().row();
    if (row != -1 && row != m_lastRow && row < m_list.size()) {
        m_current = m_list.at(row).toMap();
        emit selectionChanged(m_current);
    }
    m_lastRow = row;
}
