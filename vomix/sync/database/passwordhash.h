#ifndef PASSWORDHASH_H
#define PASSWORDHASH_H

#include <QString>

// Salted PBKDF2 hashes of passwords kept on this computer (the accounts
// database, the price-viewing password). Only a check is ever needed, so
// the clear text is never stored. Stored text:
//   "pbkdf2-sha256$<iterations>$<salt, base64>$<32-byte key, base64>"
class PasswordHash
{
public:
    static const int kDefaultIterations = 100000;

    // A new hash of `password` with a fresh random salt.
    static QString make(const QString &password, int iterations = kDefaultIterations);
    // True when `password` is the one `stored` was made from. A stored text
    // that is not a hash of ours never matches.
    static bool verify(const QString &stored, const QString &password);
    // True when `text` has the stored form above.
    static bool isHash(const QString &text);
    // `text` when it already is a hash, else a new hash of it; empty stays empty.
    static QString ensureHashed(const QString &text);
};

#endif // PASSWORDHASH_H
