/*
 * Reads the local "user" table for two purposes: listing the known accounts and signing one of
 * them in without a server. Both paths first switch the shared VDataBase instance to "user" and
 * have clear passwords hashed, so the stored values can go to PasswordHash::verify(). The switch
 * is not undone here, so a caller that needs another database must select it again.
 */
#include "loginutil.h"

#include "accountsdatabase.h"
#include "passwordhash.h"
#include "vdatabase.h"

#include <QDebug>
#include <QSqlQuery>

using Fendal::VDataBase;

LoginUtil::LoginUtil(QObject *parent)
    : QObject(parent)
{
}

void LoginUtil::loadUsers()
{
    // Emptied before the query, so a failed select leaves an empty list and not the previous
    // accounts.
    m_users.clear();
    VDataBase *database = VDataBase::getInstance();
    database->setName(QStringLiteral("user"));
    // rows left by older versions still hold the password itself
    AccountsDataBase::hashClearPasswords(database->getDataBase());

    QSqlQuery query = database->getQuery();
    if (!query.exec(QStringLiteral("select phone,name,user_type, db_name, factory_uid, password from user")))
        return;
    while (query.next()) {
        // The indexes follow the column order of the select above; a column added in the middle
        // shifts every later one.
        QVariantMap user;
        user.insert(QStringLiteral("phone"), query.value(0).toString());
        user.insert(QStringLiteral("name"), query.value(1).toString());
        user.insert(QStringLiteral("type"), query.value(2).toString());
        user.insert(QStringLiteral("dbName"), query.value(3).toString());
        user.insert(QStringLiteral("factory_uid"), query.value(4).toString());
        user.insert(QStringLiteral("password"), query.value(5).toString());
        m_users.append(user);
    }
}

bool LoginUtil::checkPassword(const QVariantMap &user, const QString &typed)
{
    return PasswordHash::verify(user.value(QStringLiteral("password")).toString(), typed);
}

QVariantMap LoginUtil::offlineAccount(const QString &phone, const QString &password)
{
    VDataBase *database = VDataBase::getInstance();
    database->setName(QStringLiteral("user"));
    // a table of an older version gets the columns read below
    AccountsDataBase::createUserTable(database->getDataBase());
    AccountsDataBase::hashClearPasswords(database->getDataBase());

    // the typed texts are values, never part of the statement
    QSqlQuery query = database->getQuery();
    // The value() indexes below depend on this order. The password is column 5 and is not copied
    // into the result, which is why the map goes from index 4 to 6.
    query.prepare(QStringLiteral("select name, user_type, db_name, factory_uid, label_display, password, "
                                 "account_id, uid, client_id, factory_id, brand from user where phone = ?"));
    query.addBindValue(phone);
    const bool ran = query.exec();
    qDebug() << "offline sign-in lookup ran:" << ran;
    QVariantMap account;
    // A query that failed skips the loop and gives an empty map. If several rows of one phone
    // match the password, each insert replaces the earlier value, so the last matching row is
    // returned.
    while (ran && query.next()) {
        if (!PasswordHash::verify(query.value(5).toString(), password))
            continue;
        account.insert(QStringLiteral("name"), query.value(0).toString());
        account.insert(QStringLiteral("user_type"), query.value(1).toString());
        account.insert(QStringLiteral("db_name"), query.value(2).toString());
        account.insert(QStringLiteral("factory_uid"), query.value(3).toString());
        account.insert(QStringLiteral("label_display"), query.value(4).toString());
        account.insert(QStringLiteral("id"), query.value(6).toString());
        account.insert(QStringLiteral("uid"), query.value(7).toString());
        account.insert(QStringLiteral("client_id"), query.value(8).toString());
        account.insert(QStringLiteral("factory_id"), query.value(9).toString());
        account.insert(QStringLiteral("brand"), query.value(10).toString());
    }
    return account;
}
