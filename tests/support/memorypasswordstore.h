#ifndef MEMORYPASSWORDSTORE_H
#define MEMORYPASSWORDSTORE_H

// Header only: the support library does not link the program's sign-in code;
// a test that includes this links it anyway.
#include "loginpasswordstore.h"

#include <QMap>
#include <QString>

namespace VomixTest {

// A secret store that works, kept in memory.
class MemoryPasswordStore : public LoginPasswordStore
{
public:
    bool write(const QString &account, const QString &password) override
    {
        passwords.insert(account, password);
        return true;
    }
    QString read(const QString &account) override { return passwords.value(account); }
    void remove(const QString &account) override { passwords.remove(account); }

    QMap<QString, QString> passwords;
};

} // namespace VomixTest

#endif // MEMORYPASSWORDSTORE_H
