/*
 * Runs prepared statements on the account database and turns comma-separated id text into checked
 * numbers. readIds does the parsing for both list functions: idList writes the numbers back in
 * their given order, repeats included, while sortedIds sorts them and drops repeats. Both leave
 * their output untouched when they return false.
 */
#include "listsql.h"

#include "vdatabase.h"

#include <QDebug>
#include <QSqlError>
#include <QStringList>

#include <algorithm>

namespace ListSql {

// A failed prepare or exec is logged and the query is returned all the same, so a caller that must
// know has to ask the query for its error.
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

namespace {

// Each comma-separated part, empty ones skipped, as QString::toLongLong
// reads it trimmed. Plain digits are read here: a list of thousands of ids
// split into strings took milliseconds.
bool readIds(const QString &ids, QVector<qint64> *numbers)
{
    const QChar *at = ids.constData();
    const QChar *const end = at + ids.size();
    while (at < end) {
        const QChar *comma = at;
        while (comma < end && *comma != QLatin1Char(','))
            ++comma;
        const int size = int(comma - at);
        if (size > 0) {
            const bool negative = at->unicode() == '-';
            const int digits = negative ? size - 1 : size;
            qint64 value = 0;
            int i = negative ? 1 : 0;
            // Eighteen digits always fit a qint64, so this loop needs no overflow test; longer
            // parts go to toLongLong, which checks the range.
            for (; i < size && digits <= 18; ++i) {
                const ushort c = at[i].unicode();
                if (c < '0' || c > '9')
                    break;
                value = value * 10 + (c - '0');
            }
            // A lone minus, a blank or a plus sign fails this test and takes the slower path: "
            // 12" is read there as 12, "-" is refused.
            if (digits >= 1 && digits <= 18 && i == size) {
                numbers->append(negative ? -value : value);
            } else {
                bool ok = false;
                // a copy: trimming a string over raw data would write into `ids`
                const qint64 id = QString(at, size).trimmed().toLongLong(&ok);
                if (!ok)
                    return false;
                numbers->append(id);
            }
        }
        at = comma + 1;
    }
    return true;
}

} // namespace

bool idList(const QString &ids, QString *checked)
{
    QVector<qint64> numbers;
    // Text such as ",," parses without error but yields no number, hence the second test.
    if (!readIds(ids, &numbers) || numbers.isEmpty())
        return false;
    QString text;
    text.reserve(numbers.size() * 7);
    for (qint64 id : qAsConst(numbers)) {
        if (!text.isEmpty())
            text.append(QLatin1Char(','));
        // Writing the number anew normalises it: " 12,,007" comes out as "12,7".
        text.append(QString::number(id));
    }
    *checked = text;
    return true;
}

bool sortedIds(const QString &ids, QVector<qint64> *numbers)
{
    QVector<qint64> read;
    if (!readIds(ids, &read) || read.isEmpty())
        return false;
    std::sort(read.begin(), read.end());
    // std::unique drops only neighbouring repeats, so the sort must come first: "3,1,3" gives 1,
    // 3.
    read.erase(std::unique(read.begin(), read.end()), read.end());
    *numbers = read;
    return true;
}

} // namespace ListSql
