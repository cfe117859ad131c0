/*
 * Keeps tabs sorted as they arrive: construction reads the stored priority into a map from type to
 * position, and insertTab places each tab by it until takeTabs empties the list.
 */
#include "vxproducttabsort.h"

#include "vdatabase.h"
#include "vxproducttab.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

VXProductTabSort::VXProductTabSort(QObject *parent)
    : QObject(parent)
{
    loadSQLTabOrder();
}

void VXProductTabSort::loadSQLTabOrder()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (!query.exec(QStringLiteral("select priority from system_setting")))
        qDebug() << "[VXProductTabSort::loadSQLTabOrder] SQL ERROR:" << query.lastError();
    // Without a row the map stays empty, so all tabs rank 0 and keep their insertion order.
    if (!query.next())
        return;
    const QStringList words = query.value(QStringLiteral("priority")).toString().split(QLatin1Char(','));
    // "room,bom,detail" gives Room 0, Bom 1, Detail 2; an unknown word still uses up a position.
    for (int i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (word == QLatin1String("room"))
            m_tabOrder[VXProductTab::Room] = i;
        else if (word == QLatin1String("detail"))
            m_tabOrder[VXProductTab::Detail] = i;
        else if (word == QLatin1String("bom"))
            m_tabOrder[VXProductTab::Bom] = i;
    }
}

// A kind the stored order does not name sorts as position 0.
int VXProductTabSort::positionOf(int type)
{
    return m_tabOrder[type];
}

void VXProductTabSort::insertTab(VXProductTab *tab)
{
    if (!tab)
        return;
    if (m_tabs.isEmpty()) {
        m_tabs.append(tab);
        return;
    }
    const int position = positionOf(tab->type());
    for (int i = 0; i < m_tabs.size(); ++i) {
        // The strict comparison puts a tab behind those of equal position.
        if (position < positionOf(m_tabs.at(i)->type())) {
            m_tabs.insert(i, tab);
            return;
        }
        // Returning matters: the append lengthens the list, so the loop would reach the new tab
        // and append again.
        if (i == m_tabs.size() - 1) {
            m_tabs.append(tab);
            return;
        }
    }
}

QList<VXProductTab *> VXProductTabSort::takeTabs()
{
    QList<VXProductTab *> taken;
    taken.swap(m_tabs);
    return taken;
}
