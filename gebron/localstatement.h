#ifndef GEBRON_LOCALSTATEMENT_H
#define GEBRON_LOCALSTATEMENT_H

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QList>
#include <QPair>

namespace Gebron {

// One statement on the account's data database. Values that come from the
// caller or the server are bound, never written into the statement text:
// `number` stands for a value the statement uses as a bare number and
// `text` for a quoted one. A value that is no number where a number belongs
// makes the statement fail without running, as the glued text would have.
class LocalStatement
{
public:
    explicit LocalStatement(QSqlQuery &query);

    QString number(const QVariant &value);
    QString text(const QVariant &value);
    // A comma-joined list of numbers for "IN (...)"; an empty text stays empty.
    QString numbers(const QString &list);

    bool exec(const QString &sql);
    QSqlQuery &query() { return m_query; }

    static bool toNumber(const QVariant &value, QVariant &number);

private:
    QString placeholder(const QVariant &value);

    QSqlQuery &m_query;
    QList<QPair<QString, QVariant>> m_values;
    bool m_valid = true;
};

// Runs a group of writes as one transaction where the connection allows it,
// so that a failure leaves the old rows whole.
class LocalTransaction
{
public:
    explicit LocalTransaction(const QSqlQuery &query);
    ~LocalTransaction();
    bool commit();

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace Gebron

#endif // GEBRON_LOCALSTATEMENT_H
