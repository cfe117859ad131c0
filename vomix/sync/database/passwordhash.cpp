/*
 * Turns passwords into self-describing records and checks them. The iteration count and salt
 * travel inside the text, so verify() can repeat the derivation of make() even when the default
 * count changes later. split() is the one parser, behind both verify() and isHash().
 */
#include "passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
const int kSaltBytes = 16;
const int kKeyBytes = 32;
// Bounds for stored iteration counts: a damaged row must not stall sign-in.
const int kMinIterations = 1000;
const int kMaxIterations = 10000000;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // Changing the text encoding, digest or key length here would make existing records stop
    // matching.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                              salt, iterations, kKeyBytes);
}

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool split(const QString &stored, Parts &parts)
{
    // Base64 has no '$', so a well-formed record gives exactly four fields.
    const QStringList fields = stored.split(QLatin1Char('$'));
    if (fields.size() != 4 || fields.at(0) != kScheme)
        return false;
    bool ok = false;
    parts.iterations = fields.at(1).toInt(&ok);
    if (!ok || parts.iterations < kMinIterations || parts.iterations > kMaxIterations)
        return false;
    parts.salt = QByteArray::fromBase64(fields.at(2).toLatin1());
    parts.key = QByteArray::fromBase64(fields.at(3).toLatin1());
    // fromBase64() skips invalid characters by default, so damage shows up here as a key that is
    // not 32 bytes long. The salt may have any length but zero.
    return !parts.salt.isEmpty() && parts.key.size() == kKeyBytes;
}

// Compares without leaving early, so timing tells nothing about the key.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects differing bits: 0x41 against 0x43 leaves 0x02, which no later byte can clear.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

QString PasswordHash::make(const QString &password, int iterations)
{
    // Clamped to the range split() accepts: a request for 500 is stored, and derived, as 1000.
    iterations = qBound(kMinIterations, iterations, kMaxIterations);
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = static_cast<char>(random->bounded(256));
    const QByteArray key = derive(password, salt, iterations);
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$')
            + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$')
            + QString::fromLatin1(key.toBase64());
}

bool PasswordHash::verify(const QString &stored, const QString &password)
{
    Parts parts;
    if (!split(stored, parts))
        return false;
    return sameBytes(derive(password, parts.salt, parts.iterations), parts.key);
}

bool PasswordHash::isHash(const QString &text)
{
    Parts parts;
    return split(text, parts);
}

QString PasswordHash::ensureHashed(const QString &text)
{
    // Makes repeated calls harmless: hashing a hash again would leave a record the password no
    // longer matches.
    if (text.isEmpty() || isHash(text))
        return text;
    return make(text);
}
