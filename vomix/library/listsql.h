#ifndef LISTSQL_H
#define LISTSQL_H

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Local statements of the library lists. Ids come from catalogues, replies
// and settings, so they reach SQL only as bound values.
namespace ListSql {

// Prepares `sql` on the account database and binds `values` in order.
QSqlQuery run(const QString &sql, const QVariantList &values = QVariantList());

// "?,?,?" for a comma-separated id list, each id bound as an integer.
// False (and nothing bound) when the list is empty or an id is no integer.
bool idList(const QString &ids, QString *placeholders, QVariantList *values);

} // namespace ListSql

#endif // LISTSQL_H
