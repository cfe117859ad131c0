#ifndef LISTSQL_H
#define LISTSQL_H

#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>

// Local statements of the library lists. Ids come from catalogues, replies
// and settings, so they reach SQL only as bound values.
namespace ListSql {

// Prepares `sql` on the account database and binds `values` in order.
QSqlQuery run(const QString &sql, const QVariantList &values = QVariantList());

// A comma-separated id list for "IN (...)", each id checked to be an integer
// and written back as one: the text can hold nothing but numbers and commas.
// (Thousands of bound values would cost SQLite a lookup per value.) False
// when the list is empty or an id is no integer.
bool idList(const QString &ids, QString *checked);

// The ids of such a list as numbers, checked as idList checks them, in
// ascending order without repeats: the rows "id IN (...)" finds by them.
bool sortedIds(const QString &ids, QVector<qint64> *numbers);

} // namespace ListSql

#endif // LISTSQL_H
