/*
 * Carries a change of a brand's name, or of which brand is the default, into the tables of the
 * local library. Both entry points take the connection from VDataBase, look at which tables it has
 * and run bound UPDATE statements through one helper that logs a failure. Renames follow a fixed
 * list of table and column pairs.
 */
#include "localbrands.h"

#include "vdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QDebug>

using Fendal::VDataBase;

namespace {

// Tables and columns that hold a brand's name; fixed here, never from outside.
const struct
{
    const char *table;
    const char *column;
} kBrandColumns[] = {
    { "login_photo", "brand" },
    { "tv_photo", "brand" },
    { "company_information", "brand" },
    { "company_information", "brand_name" },
    { "company_photo", "brand_name" },
};

bool runBrandUpdate(QSqlQuery &query, const char *what)
{
    if (query.exec())
        return true;
    qWarning() << "LocalBrands:" << what << query.lastError().text();
    return false;
}

} // namespace

bool LocalBrands::rename(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty())
        return false;
    // Equal names count as success without touching the database.
    if (from == to)
        return true;
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    const QStringList tables = db.tables();
    const bool ownTransaction = db.transaction();
    QSqlQuery query(db);
    bool ok = true;
    for (const auto &column : kBrandColumns) {
        const QString table = QLatin1String(column.table);
        if (!tables.contains(table))
            continue;
        query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, QLatin1String(column.column)));
        query.addBindValue(to);
        query.addBindValue(from);
        if (!runBrandUpdate(query, "rename")) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        // Rollback and commit are called only for a transaction that began here; inside one
        // already open they stay with its opener.
        if (ownTransaction)
            db.rollback();
        return false;
    }
    return !ownTransaction || db.commit();
}

bool LocalBrands::setDefault(const QString &brand)
{
    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    if (!db.tables().contains(QStringLiteral("login_photo")))
        return false;
    QSqlQuery query(db);
    // One statement sets both marks, so no moment has two defaults. With a brand that no row
    // carries, every row gets 0 and the call still succeeds.
    query.prepare(QStringLiteral("UPDATE login_photo SET is_default = CASE WHEN brand = ? THEN 1 ELSE 0 END"));
    query.addBindValue(brand);
    return runBrandUpdate(query, "setDefault");
}
