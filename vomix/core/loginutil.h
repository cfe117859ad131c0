#ifndef LOGINUTIL_H
#define LOGINUTIL_H

#include <QObject>
#include <QVariantList>

// Reads the accounts that signed in on this computer from the accounts
// database, for the sign-in window to offer them. Each map holds "phone",
// "name", "type", "dbName", "factory_uid" and "password"; "password" is the
// stored hash, to be checked with LoginUtil::checkPassword.
class LoginUtil : public QObject
{
    Q_OBJECT

public:
    explicit LoginUtil(QObject *parent = nullptr);

    // Makes the accounts database the current database and reads its users.
    void loadUsers();
    QVariantList users() const { return m_users; }

    // True when `typed` is the password of the account map `user` (offline sign-in).
    static bool checkPassword(const QVariantMap &user, const QString &typed);

    // Offline sign-in: makes the accounts database current and gives the row
    // of `phone` ("name", "user_type", "db_name", "factory_uid",
    // "label_display", "id", "uid", "client_id", "factory_id", "brand") when
    // `password` matches its stored hash; empty when there is no such
    // account or the password is wrong.
    static QVariantMap offlineAccount(const QString &phone, const QString &password);

private:
    QVariantList m_users;
};

#endif // LOGINUTIL_H
