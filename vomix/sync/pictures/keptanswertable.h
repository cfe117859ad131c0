#ifndef KEPTANSWERTABLE_H
#define KEPTANSWERTABLE_H

#include <QString>
#include <QStringList>
#include <QVariantList>

// A table of the account's database that keeps one answer of the service per
// key, as the offline caches read them back. The table's name and columns are
// the program's own; keys and answers go in as bound values.
class KeptAnswerTable
{
public:
    // `columns` is the table's whole column list ("page_id varchar(40)
    // PRIMARY KEY, body text"); `keys` name the columns a row is found by,
    // the answer going to `body`.
    KeptAnswerTable(const QString &name, const QString &columns, const QStringList &keys);

    // Keeps `body` under `key` (one value per key column), in place of what
    // was kept there; `what` names it in the log when it cannot be kept.
    void keep(const QVariantList &key, const QString &body, const QString &what) const;
    // The answer kept under `key`; empty when none was.
    QString read(const QVariantList &key) const;

private:
    bool prepare() const;

    QString m_name;
    QString m_columns;
    QStringList m_keys;
};

#endif // KEPTANSWERTABLE_H
