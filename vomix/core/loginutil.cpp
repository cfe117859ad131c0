#include "loginutil.h"

#include "accountsdatabase.h"
#include "passwordhash.h"
#include "vdatabase.h"

#include <QSqlQuery>

using Fendal::VDataBase;

LoginUtil::LoginUtil(QObject *parent)
    : QObject(parent)
{
}

void LoginUtil::loadUsers()
{
    m_users.clear();
    VDataBase *database = VDataBase::getInstance();
    database->setName(QStringLiteral("user"));
    // rows left by older versions still hold the password itself
    AccountsDataBase::hashClearPasswords(database->getDataBase());

    QSqlQuery query = database->getQuery();
    if (!query.exec(QStringLiteral("select phone,name,user_type, db_name, factory_uid, password from user")))
        return;
    while (query.next()) {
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
