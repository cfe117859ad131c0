#ifndef LOGINKEYCHAIN_H
#define LOGINKEYCHAIN_H

#include "loginpasswordstore.h"

// The desktop's secret store (Secret Service, KWallet, Windows credentials)
// through QtKeychain. Calls wait for the store, but never longer than a few
// seconds: a store that does not answer counts as no store at all.
class LoginKeychain : public LoginPasswordStore
{
public:
    bool write(const QString &account, const QString &password) override;
    QString read(const QString &account) override;
    void remove(const QString &account) override;

    static const char *const ServiceName;
};

#endif // LOGINKEYCHAIN_H
