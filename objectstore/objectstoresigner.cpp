/*
 * Builds the texts a request is signed over and turns them into signatures. The canonical resource
 * becomes the last piece of the string to sign, which is then hashed with the secret and put
 * behind the key id for the Authorization header. The functions keep no state, so equal input
 * gives equal output.
 */
#include "objectstoresigner.h"

#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QStringList>

QByteArray ObjectStoreSigner::canonicalResource(const QString &bucket, const QString &key,
                                                const QMap<QString, QString> &subResources)
{
    // The key goes in as plain UTF-8, without percent-encoding.
    QByteArray resource = '/' + bucket.toUtf8() + '/' + key.toUtf8();
    QByteArray query;
    // QMap keeps its keys in order, which is the order the service signs in
    for (auto it = subResources.cbegin(); it != subResources.cend(); ++it) {
        query += query.isEmpty() ? '?' : '&';
        query += it.key().toUtf8();
        // A null value writes the bare name, an empty one still writes "=": a null "uploads" gives
        // "?uploads", while partNumber 1 and uploadId X give "?partNumber=1&uploadId=X".
        if (!it.value().isNull())
            query += '=' + it.value().toUtf8();
    }
    return resource + query;
}

QByteArray ObjectStoreSigner::stringToSign(const QByteArray &verb, const QByteArray &contentMd5,
                                           const QByteArray &contentType, const QByteArray &date,
                                           const QMap<QByteArray, QByteArray> &ossHeaders,
                                           const QByteArray &resource)
{
    // An empty field still keeps its line, so the later ones hold their positions.
    QByteArray text = verb + '\n' + contentMd5 + '\n' + contentType + '\n' + date + '\n';
    // the service sorts the headers by their lower-case names
    QMap<QByteArray, QByteArray> lower;
    // Names differing only in case collapse into one entry, the last inserted.
    for (auto it = ossHeaders.cbegin(); it != ossHeaders.cend(); ++it)
        lower.insert(it.key().toLower(), it.value().trimmed());
    for (auto it = lower.cbegin(); it != lower.cend(); ++it)
        text += it.key() + ':' + it.value() + '\n';
    return text + resource;
}

QByteArray ObjectStoreSigner::signature(const QByteArray &secret, const QByteArray &text)
{
    // hash() takes the message first and the key second, the reverse of this function's
    // parameters.
    return QMessageAuthenticationCode::hash(text, secret, QCryptographicHash::Sha1).toBase64();
}

QByteArray ObjectStoreSigner::authorization(const QByteArray &accessKeyId, const QByteArray &secret,
                                            const QByteArray &text)
{
    return "OSS " + accessKeyId + ':' + signature(secret, text);
}

QByteArray ObjectStoreSigner::httpDate(const QDateTime &time)
{
    // The C locale keeps day and month names English on every system. "GMT" is appended afterwards
    // because its M would be read as a month in the format.
    return QLocale::c().toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"))
                   .toLatin1() + " GMT";
}

bool ObjectStoreSigner::isSubResource(const QString &name)
{
    // The comparison is case-sensitive.
    static const QStringList names = {
        QStringLiteral("acl"), QStringLiteral("append"), QStringLiteral("delete"),
        QStringLiteral("partNumber"), QStringLiteral("position"), QStringLiteral("uploadId"),
        QStringLiteral("uploads"), QStringLiteral("x-oss-process"),
    };
    return names.contains(name);
}
