/*
 * Chooses the password store: the one given to setInstance(), or else a keychain built on first
 * need.
 */
#include "loginpasswordstore.h"

#include "loginkeychain.h"

namespace {
LoginPasswordStore *g_store = nullptr;
}

LoginPasswordStore *LoginPasswordStore::instance()
{
    if (g_store)
        return g_store;
    static LoginKeychain keychain;
    return &keychain;
}

void LoginPasswordStore::setInstance(LoginPasswordStore *store)
{
    g_store = store;
}
