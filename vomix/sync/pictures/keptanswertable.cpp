/*
 * Keeps text answers in one database table and finds them again by key. keep() and read() both go
 * through prepare(), which creates the table when it is not there, so callers need no set-up step.
 * Table and column names are put into the SQL text, while values are bound in the order of m_keys.
 */
#include "keptanswertable.h"

#include "vdatabase.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlQuery>

KeptAnswerTable::KeptAnswerTable(const QString &name, const QString &columns, const QStringList &keys)
    : m_name(name), m_columns(columns), m_keys(keys)
{
}

bool KeptAnswerTable::prepare() const
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    return db.isOpen()
            && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1(%2)").arg(m_name, m_columns));
}

void KeptAnswerTable::keep(const QVariantList &key, const QString &body, const QString &what) const
{
    if (key.size() != m_keys.size() || !prepare())
        return;
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // Keys a and b give "(a, b, body) VALUES(?, ?, ?)". Replacing works only if the column list
    // makes the keys a primary or unique key; otherwise a second row is added.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO %1(%2, body) VALUES(%3?)")
                      .arg(m_name, m_keys.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(m_keys.size())));
    for (const QVariant &value : key)
        query.addBindValue(value);
    query.addBindValue(body);
    if (!query.exec())
        qDebug() << "keeping" << what << "failed";
}

QString KeptAnswerTable::read(const QVariantList &key) const
{
    if (key.size() != m_keys.size() || !prepare())
        return QString();
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    // Keys a and b give "WHERE a = ? AND b = ?".
    query.prepare(QStringLiteral("SELECT body FROM %1 WHERE %2 = ?")
                      .arg(m_name, m_keys.join(QStringLiteral(" = ? AND "))));
    for (const QVariant &value : key)
        query.addBindValue(value);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}
