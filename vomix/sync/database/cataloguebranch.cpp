/*
 * Collects catalogue ids level by level down the f_id links, one query per level, and joins them
 * into one text, the start ids first.
 */
#include "cataloguebranch.h"

#include "vdatabase.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

QString CatalogueBranch::idText(const QString &table, const QList<int> &start)
{
    QList<int> all;
    QSet<int> seen;
    for (int id : start) {
        if (!seen.contains(id)) {
            seen.insert(id);
            all.append(id);
        }
    }
    QList<int> level = all;
    while (!level.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < level.size(); ++i)
            marks.append(QStringLiteral("?"));
        QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
        query.prepare(QStringLiteral("SELECT id FROM %1 WHERE f_id IN (%2)").arg(table, marks.join(QLatin1Char(','))));
        for (int id : qAsConst(level))
            query.addBindValue(id);
        // With start 3, rows 5 and 6 under 3 and row 9 under 5, the levels are {3}, {5,6}, {9} and
        // then an empty one, which ends the walk. A failed query also leaves `next` empty, so the
        // ids found so far are returned.
        QList<int> next;
        if (query.exec()) {
            while (query.next()) {
                const int id = query.value(0).toInt();
                if (!seen.contains(id)) {
                    seen.insert(id);
                    next.append(id);
                }
            }
        }
        all += next;
        level = next;
    }
    QStringList parts;
    for (int id : qAsConst(all))
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}
