#ifndef ACCOUNTSDATABASE_H
#define ACCOUNTSDATABASE_H

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The accounts database "user.db3" shared by every account on this computer:
// `user` (one row per account that signed in here, for offline sign-in) and
// `user_info` (the picture download rates per phone number). The `password`
// column holds a PasswordHash text, never the password itself.
class AccountsDataBase
{
public:
    struct User
    {
        QString phone;
        QString password; // clear or already hashed; stored hashed
        QString name;
        QString dbName;
        QVariant userType;
        QVariant factoryUid;
        QVariant labelDisplay;
        // the ids the sign-in gave the account ("id", "uid", "client_id",
        // "factory_id"): its offline sign-in is priced and filtered by them
        QString accountId;
        QString userId;
        QString clientId;
        QString factoryId;
        // its brand, which picks its titles and pictures in its library
        QString brand;
    };

    // Creates `user` when missing and appends its missing columns.
    static void createUserTable(QSqlDatabase db);
    // Creates `user_info` when missing.
    static void createUserInfoTable(QSqlDatabase db);
    // Stores (replaces) the account's row; false when it was rejected.
    static bool saveUser(QSqlDatabase db, const User &user);
    // Rows written by older versions with a clear password get its hash.
    static void hashClearPasswords(QSqlDatabase db);
    // The eleven rates of the phone number in the order room, product,
    // colour, material, case, collection, music, video, company, album, TV;
    // all 0 when there is no row.
    static QList<int> rates(QSqlDatabase db, const QString &phone);
};

#endif // ACCOUNTSDATABASE_H
