/*
 * Turns each reply row into one replace statement built from the keys that survive leaving out,
 * renaming and the local schema check. Column names are quoted into the text while values are
 * bound in the same order, so the two lists must grow together. A failed row does not roll back
 * the others: the transaction is committed with whatever went through.
 */
#include "dwreplyrows.h"

#include "localschema.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace DoorWindow {

ReplyRows::ReplyRows(const QString &table, const QStringList &textColumns,
                     const QHash<QString, QString> &renames,
                     const QStringList &leftOut)
    : m_table(table), m_textColumns(textColumns), m_renames(renames),
      m_leftOut(leftOut) {}

int ReplyRows::write(QSqlDatabase db, const QVariantList &rows) const {
  if (!LocalSchema::hasTable(m_table))
    return 0;
  int written = 0;
  db.transaction();
  for (const QVariant &row : rows) {
    if (row.type() != QVariant::Map)
      continue;
    const QVariantMap map = row.toMap();
    QStringList columns;
    QStringList values;
    // QVariantMap walks its keys in ascending order
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      if (m_leftOut.contains(it.key()))
        continue;
      // If two keys end up on one column, the one that sorts first keeps it.
      const QString column = m_renames.value(it.key(), it.key());
      // a key the server added is no column of ours: the name never
      // reaches the statement
      if (!LocalSchema::hasColumn(m_table, column) || columns.contains(column))
        continue;
      QString value = it.value().toString();
      // Text columns are looked up under the reply's key, not the renamed column.
      if (value.isEmpty() && !m_textColumns.contains(it.key()))
        value = QStringLiteral("0");
      columns << column;
      values << value;
    }
    if (columns.isEmpty())
      continue;
    QStringList quotedColumns;
    for (const QString &column : qAsConst(columns))
      quotedColumns << LocalSchema::quoted(column);
    QStringList placeholders;
    for (int i = 0; i < values.size(); ++i)
      placeholders << QStringLiteral("?");
    QSqlQuery query(db);
    // replace into first deletes a row that clashes on a unique key, so columns absent here fall
    // back to their defaults.
    query.prepare(QStringLiteral("replace into %1(%2) values(%3)")
                      .arg(LocalSchema::quoted(m_table),
                           quotedColumns.join(QLatin1Char(',')),
                           placeholders.join(QLatin1Char(','))));
    for (const QString &value : qAsConst(values))
      query.addBindValue(value);
    if (query.exec())
      ++written;
    else
      qDebug() << "GridEditScene.replaceLocalDb error:" << m_table
               << query.lastError().text();
  }
  db.commit();
  return written;
}

} // namespace DoorWindow
