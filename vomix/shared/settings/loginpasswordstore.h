#ifndef LOGINPASSWORDSTORE_H
#define LOGINPASSWORDSTORE_H

#include <QString>

// Where the remember-me button keeps a password: never the settings or a
// database file, only a store built to hold secrets. The store in use is
// the desktop's secret service (LoginKeychain) unless a test puts its own.
class LoginPasswordStore
{
public:
    virtual ~LoginPasswordStore() = default;

    // False when the store cannot take it; the password is then simply
    // not remembered.
    virtual bool write(const QString &account, const QString &password) = 0;
    // Empty when nothing is kept for the account or no store runs.
    virtual QString read(const QString &account) = 0;
    virtual void remove(const QString &account) = 0;

    static LoginPasswordStore *instance();
    // Replaces the store in use (not owned); null goes back to the keychain.
    static void setInstance(LoginPasswordStore *store);
};

#endif // LOGINPASSWORDSTORE_H
