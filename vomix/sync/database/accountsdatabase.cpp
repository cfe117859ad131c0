/*
 * Keeps the local accounts: it creates the two tables, writes account rows and reads an account's
 * rates. Callers pass in the connection, and nothing is kept between calls. createUserTable has to
 * run before saveUser, because the latter names all twelve columns, including those an older table
 * may lack. Passwords pass through PasswordHash both when a row is saved and when
 * hashClearPasswords converts rows already stored.
 */
#include "accountsdatabase.h"

#include "passwordhash.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// Whole numbers are tried first so that they stay integers: " 12 " becomes 12, "1.5" becomes 1.5,
// and "abc" or an empty text becomes NULL. A whole number too large for 64 bits falls through to
// the second conversion and is stored as a real.
QVariant numberOrNull(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = text.toDouble(&ok);
    if (ok)
        return real;
    return QVariant(QVariant::LongLong); // rejected text becomes NULL, not a string
}

} // namespace

void AccountsDataBase::createUserTable(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS user(phone varchar(20) primary key, "
                              "password varchar(255), name varchar(40), user_type int, "
                              "db_name varchar(40), factory_uid varchar(40), label_display int, "
                              "account_id varchar(40), uid varchar(40), client_id varchar(40), "
                              "factory_id varchar(40), brand varchar(255))"));
    // Read after the CREATE, so a table made just now already lists every column and the loop
    // below adds nothing.
    QStringList existing;
    if (query.exec(QStringLiteral("PRAGMA table_info(user)"))) {
        // Field 1 of a table_info row is the column's name.
        while (query.next())
            existing.append(query.value(1).toString());
    }
    // a table of an older version gets what it lacks, in this order
    const char *const upgrades[][2] = {
        { "db_name", "varchar(40)" }, { "factory_uid", "varchar(40)" }, { "label_display", "int(10)" },
        { "account_id", "varchar(40)" }, { "uid", "varchar(40)" }, { "client_id", "varchar(40)" },
        { "factory_id", "varchar(40)" }, { "brand", "varchar(255)" }
    };
    for (const auto &column : upgrades) {
        // SQLite ignores case in column names, so adding one that differs only in case would fail.
        if (existing.contains(QLatin1String(column[0]), Qt::CaseInsensitive))
            continue;
        // Names and types cannot be bound as parameters, so they are put into the text; they come
        // from the constant list above. Rows already present get NULL in the new column.
        query.exec(QStringLiteral("ALTER TABLE user ADD %1 %2")
                           .arg(QLatin1String(column[0]), QLatin1String(column[1])));
    }
}

// The defaults let a row be inserted with the phone alone, and all its rates then start at 0.
void AccountsDataBase::createUserInfoTable(QSqlDatabase db)
{
    QSqlQuery query(db);
    query.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS user_info(phone varchar(20) primary key, "
            "tvRate int(11) NOT NULL DEFAULT 0, albumRate int(11) NOT NULL DEFAULT 0, "
            "companyRate int(11) NOT NULL DEFAULT 0, videoRate int(11) NOT NULL DEFAULT 0, "
            "musicRate int(11) NOT NULL DEFAULT 0, collectRate int(11) NOT NULL DEFAULT 0, "
            "caseRate int(11) NOT NULL DEFAULT 0, bomRate int(11) NOT NULL DEFAULT 0, "
            "colorRate int(11) NOT NULL DEFAULT 0, productRate int(11) NOT NULL DEFAULT 0, "
            "roomRate int(11) NOT NULL DEFAULT 0)"));
}

// REPLACE removes a row with the same phone before inserting, so nothing of the old row survives;
// the User must be complete, not just the changed fields. The binds follow the order of the column
// list.
bool AccountsDataBase::saveUser(QSqlDatabase db, const User &user)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("REPLACE INTO user(phone, password, name, user_type, db_name, "
                                 "factory_uid, label_display, account_id, uid, client_id, factory_id, brand) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(user.phone);
    query.addBindValue(PasswordHash::ensureHashed(user.password));
    query.addBindValue(user.name);
    query.addBindValue(numberOrNull(user.userType));
    query.addBindValue(user.dbName);
    query.addBindValue(numberOrNull(user.factoryUid));
    query.addBindValue(numberOrNull(user.labelDisplay));
    query.addBindValue(user.accountId);
    query.addBindValue(user.userId);
    query.addBindValue(user.clientId);
    query.addBindValue(user.factoryId);
    query.addBindValue(user.brand);
    return query.exec();
}

// The rows are collected first and updated afterwards, so the table is not changed while the
// SELECT is still running over it.
void AccountsDataBase::hashClearPasswords(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT phone, password FROM user")))
        return;
    QList<QPair<QString, QString>> clear;
    while (query.next()) {
        const QString password = query.value(1).toString();
        // An empty password is left alone, and one that is already a hash is passed over so that
        // it is not hashed again.
        if (!password.isEmpty() && !PasswordHash::isHash(password))
            clear.append(qMakePair(query.value(0).toString(), password));
    }
    // Ends the read before the transaction starts, so an open SELECT does not get in the way of
    // the writes.
    query.finish();
    if (clear.isEmpty())
        return;
    // SQLite refuses a transaction inside another. When the caller already has one open this is
    // false, and the commit is left to the caller.
    const bool ownTransaction = db.transaction();
    QSqlQuery update(db);
    // Matching the old password too means a row whose password changed since the SELECT is not
    // overwritten.
    update.prepare(QStringLiteral("UPDATE user SET password = ? WHERE phone = ? AND password = ?"));
    for (const auto &row : qAsConst(clear)) {
        // Positional binding starts again after each exec, so the one prepared statement serves
        // all rows.
        update.addBindValue(PasswordHash::make(row.second));
        update.addBindValue(row.first);
        update.addBindValue(row.second);
        update.exec();
    }
    if (ownTransaction)
        db.commit();
}

QList<int> AccountsDataBase::rates(QSqlDatabase db, const QString &phone)
{
    QList<int> rates;
    // Filled with zeros first, so a failed query or an unknown phone still yields eleven entries
    // and callers can index the list.
    for (int i = 0; i < 11; ++i)
        rates.append(0);
    QSqlQuery query(db);
    // The position in the result is the column order here, the reverse of the table's: roomRate is
    // entry 0 and tvRate entry 10. Reordering the columns would silently shift the meaning of the
    // entries.
    query.prepare(QStringLiteral("SELECT roomRate, productRate, colorRate, bomRate, caseRate, "
                                 "collectRate, musicRate, videoRate, companyRate, albumRate, tvRate "
                                 "FROM user_info WHERE phone = ?"));
    query.addBindValue(phone);
    if (!query.exec())
        return rates;
    while (query.next()) {
        for (int i = 0; i < 11; ++i)
            rates[i] = query.value(i).toInt();
    }
    return rates;
}
