/*
 * Keeps dealer rows in an item model, one item per dealer with its fields under custom roles, for
 * a delegate to paint.
 */
#include "recentlistview.h"

#include <QStandardItemModel>

RecentListView::RecentListView(QWidget *parent)
    : QListView(parent)
{
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    setViewMode(QListView::ListMode);
    setGridSize(QSize(290, 55));
}

void RecentListView::setRows(const QVariantList &rows)
{
    m_rows = rows;
    // Old rows go first, so a repeated call replaces the list; a key missing from a row is stored
    // as an empty string.
    m_model->removeRows(0, m_model->rowCount());
    for (const QVariant &entry : rows) {
        const QVariantMap row = entry.toMap();
        auto *item = new QStandardItem;
        item->setData(row.value(QStringLiteral("username")).toString(), UserNameRole);
        item->setData(row.value(QStringLiteral("telephone")).toString(), TelephoneRole);
        item->setData(row.value(QStringLiteral("last_active")).toString(), LastActiveRole);
        item->setData(row.value(QStringLiteral("create_time")).toString(), CreateTimeRole);
        m_model->appendRow(item);
    }
}
