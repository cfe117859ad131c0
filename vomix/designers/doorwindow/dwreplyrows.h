#ifndef DWREPLYROWS_H
#define DWREPLYROWS_H

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace DoorWindow {

// Writes rows of a save reply into a local table: each row's keys in
// ascending order, renamed or left out as the table wants, empty values "0"
// except in text columns. Only columns the local schema has are written,
// always as bound values, all rows of a table in one transaction.
class ReplyRows {
public:
  ReplyRows(const QString &table, const QStringList &textColumns,
            const QHash<QString, QString> &renames = {},
            const QStringList &leftOut = {});

  // Rows that are no JSON object are skipped; a row the database refuses
  // is logged and skipped. Returns the number of rows written.
  int write(QSqlDatabase db, const QVariantList &rows) const;

private:
  QString m_table;
  QStringList m_textColumns;
  QHash<QString, QString> m_renames;
  QStringList m_leftOut;
};

} // namespace DoorWindow

#endif // DWREPLYROWS_H
