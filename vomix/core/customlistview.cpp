#include "customlistview.h"

#include <QDateTime>
#include <QStandardItemModel>

CustomListView::CustomListView(QWidget *parent)
    : QListView(parent)
{
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CustomListView::loadData(QVariantList dataList)
{
    // the rows stand for the list kept, so a second load replaces the first
    // instead of adding its dealers below the old ones
    m_dataList = dataList;
    m_model->removeRows(0, m_model->rowCount());
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    for (const QVariant &entry : qAsConst(m_dataList)) {
        const QVariantMap row = entry.toMap();
        auto *item = new QStandardItem;
        item->setEditable(false);
        item->setData(row.value(QStringLiteral("username")).toString(), UserNameRole);
        item->setData(row.value(QStringLiteral("telephone")).toString(), TelephoneRole);
        const QDateTime active = QDateTime::fromString(row.value(QStringLiteral("last_active")).toString(),
                                                       QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // no count for a dealer without a readable date, rather than one
        // counted from the year zero
        if (active.isValid())
            item->setData(active.date().daysTo(today), DaysRole);
        m_model->appendRow(item);
    }
}
