/*
 * Runs local statements with values bound by position and normalises id lists. A failed prepare or
 * exec is logged, and the query is still returned, so callers find the error on it.
 */
#include "listsql.h"

#include "vdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QStringList>

namespace ListSql {

QSqlQuery run(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (!query.prepare(sql)) {
        qDebug() << "[ListSql::run]" << query.lastError().text() << sql;
        return query;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qDebug() << "[ListSql::run]" << query.lastError().text() << sql;
    return query;
}

// Blanks and empty parts are dropped and numbers rewritten: " 4,,07" gives "4,7". One bad part
// refuses the whole list and leaves the output untouched.
bool idList(const QString &ids, QString *checked)
{
    QStringList numbers;
    for (const QString &part : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong id = part.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        numbers.append(QString::number(id));
    }
    if (numbers.isEmpty())
        return false;
    *checked = numbers.join(QLatin1Char(','));
    return true;
}

} // namespace ListSql
