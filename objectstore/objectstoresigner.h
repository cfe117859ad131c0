#ifndef OBJECTSTORESIGNER_H
#define OBJECTSTORESIGNER_H

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

// The service's request signing: HMAC-SHA1 over the canonical request,
// sent as "Authorization: OSS <id>:<signature>" or, for a signed address,
// as the query fields OSSAccessKeyId, Expires and Signature.
class ObjectStoreSigner
{
public:
    // "/bucket/key" followed by the signed sub-resources ("uploads",
    // "partNumber", "uploadId", ...) in byte order, "?a&b=c" style.
    static QByteArray canonicalResource(const QString &bucket, const QString &key,
                                        const QMap<QString, QString> &subResources);

    // The canonical request: verb, Content-MD5, Content-Type, date (or the
    // expiry of a signed address), the "x-oss-" headers and the resource.
    static QByteArray stringToSign(const QByteArray &verb, const QByteArray &contentMd5,
                                   const QByteArray &contentType, const QByteArray &date,
                                   const QMap<QByteArray, QByteArray> &ossHeaders,
                                   const QByteArray &resource);

    // Base64 of HMAC-SHA1(secret, text).
    static QByteArray signature(const QByteArray &secret, const QByteArray &text);
    static QByteArray authorization(const QByteArray &accessKeyId, const QByteArray &secret,
                                    const QByteArray &text);

    // RFC 1123 date in GMT, as the Date header wants it.
    static QByteArray httpDate(const QDateTime &time);

    // Whether the service signs this query field as a sub-resource.
    static bool isSubResource(const QString &name);
};

#endif // OBJECTSTORESIGNER_H
