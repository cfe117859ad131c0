/*
 * Builds SQL text whose values are bound through named marks, and runs it on a query owned by the
 * caller. The value helpers return the mark to splice into the text and queue the value under it,
 * so they have to run before the exec they belong to. A malformed number is remembered until exec,
 * which then refuses the statement. The transaction class rolls back on destruction unless commit
 * was called.
 */
#include "localstatement.h"

#include "vdatabase.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <cmath>

namespace Gebron {

LocalStatement::LocalStatement(QSqlQuery &query)
    : m_query(query)
{
}

bool LocalStatement::toNumber(const QVariant &value, QVariant &number)
{
    switch (int(value.type())) {
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
    case QVariant::Bool:
        number = value;
        return true;
    case QVariant::Double: {
        // JSON numbers arrive as doubles; keep whole ones whole for id columns
        const double real = value.toDouble();
        if (!std::isfinite(real))
            return false;
        // The bound lies below 2^53, up to which a double holds every whole number exactly: 3.0 is
        // bound as 3, 2.5 stays a double.
        if (real == std::floor(real) && std::fabs(real) < 9.0e15)
            number = qlonglong(real);
        else
            number = real;
        return true;
    }
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) {
        number = whole;
        return true;
    }
    const double real = text.toDouble(&ok);
    if (ok && std::isfinite(real)) {
        number = real;
        return true;
    }
    return false;
}

QString LocalStatement::number(const QVariant &value)
{
    QVariant bound;
    if (!toNumber(value, bound)) {
        // NULL only fills the gap in the text; exec sees the flag and does not run it.
        m_valid = false;
        return QStringLiteral("NULL");
    }
    return placeholder(bound);
}

// Named, because the pieces of a statement text may be joined in any order.
QString LocalStatement::placeholder(const QVariant &value)
{
    // The size before the append numbers the mark, so the first value is :v0 and the next :v1.
    const QString mark = QStringLiteral(":v%1").arg(m_values.size());
    m_values.append(qMakePair(mark, value));
    return mark;
}

QString LocalStatement::text(const QVariant &value)
{
    return placeholder(value.toString());
}

QString LocalStatement::numbers(const QString &list)
{
    if (list.trimmed().isEmpty())
        return QString();
    QStringList marks;
    // Empty members are kept: "1, 2" gives ":v0,:v1", while "1,,2" makes exec refuse the
    // statement.
    const QStringList parts = list.split(QLatin1Char(','));
    for (const QString &part : parts)
        marks.append(number(part));
    return marks.join(QLatin1Char(','));
}

bool LocalStatement::exec(const QString &sql)
{
    if (!m_valid) {
        m_query.finish();
        qDebug() << "local statement refused, a number is missing or malformed:" << sql;
        // Dropping the values and the flag lets the same object build another statement.
        m_values.clear();
        m_valid = true;
        return false;
    }
    bool ok = m_query.prepare(sql);
    if (ok) {
        for (const auto &value : qAsConst(m_values))
            m_query.bindValue(value.first, value.second);
        ok = m_query.exec();
    }
    if (!ok)
        qDebug() << "local statement failed:" << sql << m_query.lastError().text();
    m_values.clear();
    return ok;
}

LocalTransaction::LocalTransaction(const QSqlQuery &query)
    : m_db(Fendal::VDataBase::getInstance()->getDataBase())
{
    // Only a query on this thread's connection can share its transaction.
    if (m_db.isOpen() && m_db.driver() == query.driver())
        m_open = m_db.transaction();
}

LocalTransaction::~LocalTransaction()
{
    if (m_open)
        m_db.rollback();
}

bool LocalTransaction::commit()
{
    if (!m_open)
        return true;
    // Cleared first so that the destructor does not roll back.
    m_open = false;
    return m_db.commit();
}

} // namespace Gebron
