#include "fakeobjectstore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <QXmlStreamReader>

namespace VomixTest {

namespace {

QMap<QString, QString> queryOf(const QByteArray &rawTarget, QSet<QString> *bare)
{
    QMap<QString, QString> fields;
    const int q = rawTarget.indexOf('?');
    if (q < 0)
        return fields;
    for (const QByteArray &pair : rawTarget.mid(q + 1).split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        const QString name = QUrl::fromPercentEncoding(eq < 0 ? pair : pair.left(eq));
        if (eq < 0)
            bare->insert(name);
        fields.insert(name, eq < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return fields;
}

QByteArray xmlText(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

FakeObjectStore::FakeObjectStore(const QString &bucket, const QString &accessKeyId,
                                 const QString &accessKeySecret, QObject *parent)
    : QObject(parent),
      m_bucket(bucket),
      m_accessKeyId(accessKeyId.toUtf8()),
      m_accessKeySecret(accessKeySecret.toUtf8())
{
    m_service.onRequest([this](const FakeMakerService::Request &request,
                               FakeMakerService::Reply &reply) { return handle(request, reply); });
}

FakeObjectStore::~FakeObjectStore() = default;

void FakeObjectStore::putObject(const QString &key, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    m_objects.insert(key, data);
}

QByteArray FakeObjectStore::object(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_objects.value(key);
}

bool FakeObjectStore::hasObject(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_objects.contains(key);
}

QStringList FakeObjectStore::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_objects.keys();
}

void FakeObjectStore::failNext(Operation operation, int times, int status, int partNumber)
{
    QMutexLocker lock(&m_mutex);
    m_failures.append({operation, times, status, partNumber});
}

void FakeObjectStore::setInfoStatus(int status)
{
    QMutexLocker lock(&m_mutex);
    m_infoStatus = status;
}

int FakeObjectStore::signatureFailures() const
{
    QMutexLocker lock(&m_mutex);
    return m_signatureFailures;
}

int FakeObjectStore::signedRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_signedRequests;
}

QList<FakeObjectStore::CompletedUpload> FakeObjectStore::completedUploads() const
{
    QMutexLocker lock(&m_mutex);
    return m_completed;
}

int FakeObjectStore::abortedUploads() const
{
    QMutexLocker lock(&m_mutex);
    return m_aborted;
}

int FakeObjectStore::openUploads() const
{
    QMutexLocker lock(&m_mutex);
    return m_uploads.size();
}

qint64 FakeObjectStore::lastSignedUrlExpires() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastExpires;
}

int FakeObjectStore::operationCount(Operation operation) const
{
    QMutexLocker lock(&m_mutex);
    return m_operationCounts.value(operation);
}

bool FakeObjectStore::takeFailure(Operation operation, int partNumber, int *status)
{
    for (int i = 0; i < m_failures.size(); ++i) {
        Failure &failure = m_failures[i];
        if (failure.operation != operation
            || (failure.partNumber != 0 && failure.partNumber != partNumber))
            continue;
        *status = failure.status;
        if (--failure.times <= 0)
            m_failures.removeAt(i);
        return true;
    }
    return false;
}

FakeMakerService::Reply FakeObjectStore::error(int status, const QByteArray &code,
                                               const QByteArray &message)
{
    FakeMakerService::Reply reply = FakeMakerService::text(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>" + code + "</Code><Message>"
            + message + "</Message><RequestId>fake</RequestId></Error>", status);
    reply.contentType = "application/xml";
    return reply;
}

// Worked out here from the raw request, independently of the client's code.
bool FakeObjectStore::signatureHolds(const FakeMakerService::Request &request, const QString &key,
                                     const QMap<QString, QString> &query, QString *why)
{
    static const QStringList signedFields = {
        QStringLiteral("acl"), QStringLiteral("append"), QStringLiteral("delete"),
        QStringLiteral("partNumber"), QStringLiteral("position"), QStringLiteral("uploadId"),
        QStringLiteral("uploads"), QStringLiteral("x-oss-process"),
    };
    QSet<QString> bare;
    queryOf(request.rawTarget, &bare);
    QByteArray resource = "/" + m_bucket.toUtf8() + "/" + key.toUtf8();
    QStringList names = query.keys();
    std::sort(names.begin(), names.end());
    bool first = true;
    for (const QString &name : qAsConst(names)) {
        if (!signedFields.contains(name))
            continue;
        resource += first ? "?" : "&";
        first = false;
        resource += name.toUtf8();
        if (!bare.contains(name))
            resource += "=" + query.value(name).toUtf8();
    }

    QByteArray ossHeaders;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (it.key().startsWith("x-oss-"))
            ossHeaders += it.key() + ":" + it.value() + "\n";
    }

    QByteArray id;
    QByteArray signature;
    QByteArray when;
    if (query.contains(QStringLiteral("Signature"))) {
        id = query.value(QStringLiteral("OSSAccessKeyId")).toUtf8();
        signature = query.value(QStringLiteral("Signature")).toUtf8();
        when = query.value(QStringLiteral("Expires")).toUtf8();
        m_lastExpires = when.toLongLong();
        if (m_lastExpires < QDateTime::currentSecsSinceEpoch()) {
            *why = QStringLiteral("signed address expired");
            return false;
        }
    } else {
        const QByteArray authorization = request.header("authorization");
        if (!authorization.startsWith("OSS ") || authorization.indexOf(':') < 0) {
            *why = QStringLiteral("no OSS authorization");
            return false;
        }
        id = authorization.mid(4, authorization.indexOf(':') - 4);
        signature = authorization.mid(authorization.indexOf(':') + 1);
        when = request.header("date");
        const QDateTime date = QLocale::c().toDateTime(
                QString::fromLatin1(when).chopped(qMin(4, when.size())),
                QStringLiteral("ddd, dd MMM yyyy hh:mm:ss"));
        QDateTime utc = date;
        utc.setTimeSpec(Qt::UTC);
        if (!date.isValid() || qAbs(utc.secsTo(QDateTime::currentDateTimeUtc())) > 900) {
            *why = QStringLiteral("missing or skewed Date");
            return false;
        }
    }
    if (id != m_accessKeyId) {
        *why = QStringLiteral("unknown access key id");
        return false;
    }
    const QByteArray text = request.method + "\n" + request.header("content-md5") + "\n"
            + request.header("content-type") + "\n" + when + "\n" + ossHeaders + resource;
    const QByteArray expected =
            QMessageAuthenticationCode::hash(text, m_accessKeySecret, QCryptographicHash::Sha1).toBase64();
    if (expected != signature) {
        *why = QStringLiteral("signature does not match");
        return false;
    }
    return true;
}

bool FakeObjectStore::handle(const FakeMakerService::Request &request, FakeMakerService::Reply &reply)
{
    QString key = request.path.mid(1);
    if (key.startsWith(m_bucket + QLatin1Char('/')))
        key = key.mid(m_bucket.size() + 1);
    QSet<QString> bare;
    const QMap<QString, QString> query = queryOf(request.rawTarget, &bare);
    const QString uploadId = query.value(QStringLiteral("uploadId"));

    QMutexLocker lock(&m_mutex);

    // Reads are public, as on the picture host.
    if (request.method == "GET" && uploadId.isEmpty()) {
        if (key.endsWith(QLatin1String("@info"))) {
            const QString name = key.chopped(5);
            if (m_infoStatus != 200 || !m_objects.contains(name)) {
                reply = error(m_infoStatus != 200 ? m_infoStatus : 404, "NoSuchKey", "no such key");
                return true;
            }
            reply = FakeMakerService::json("{\"size\":" + QByteArray::number(m_objects.value(name).size())
                                           + ",\"format\":\"unknown\"}");
            return true;
        }
        if (!m_objects.contains(key)) {
            reply = error(404, "NoSuchKey", "no such key");
            return true;
        }
        reply = FakeMakerService::text(m_objects.value(key));
        reply.contentType = "application/octet-stream";
        reply.ranges = true;
        return true;
    }

    Operation operation;
    if (request.method == "POST" && query.contains(QStringLiteral("uploads")))
        operation = Initiate;
    else if (request.method == "POST" && !uploadId.isEmpty())
        operation = Complete;
    else if (request.method == "PUT" && !uploadId.isEmpty())
        operation = UploadPart;
    else if (request.method == "PUT")
        operation = Put;
    else if (request.method == "GET")
        operation = ListParts;
    else if (request.method == "DELETE" && !uploadId.isEmpty())
        operation = Abort;
    else {
        reply = error(405, "MethodNotAllowed", "not supported");
        return true;
    }
    m_operationCounts[operation]++;

    QString why;
    if (!signatureHolds(request, key, query, &why)) {
        ++m_signatureFailures;
        qWarning("FakeObjectStore: %s %s refused: %s", request.method.constData(),
                 request.rawTarget.constData(), qPrintable(why));
        reply = error(403, "SignatureDoesNotMatch", why.toUtf8());
        return true;
    }
    ++m_signedRequests;

    const int partNumber = query.value(QStringLiteral("partNumber")).toInt();
    int failStatus = 0;
    if (takeFailure(operation, partNumber, &failStatus)) {
        reply = error(failStatus, "InternalError", "programmed failure");
        return true;
    }

    if (operation != Initiate && operation != Put && !m_uploads.contains(uploadId)) {
        reply = error(404, "NoSuchUpload", "no such upload");
        return true;
    }

    switch (operation) {
    case Initiate: {
        const QString id = QStringLiteral("upload-%1").arg(m_nextUpload++);
        m_uploads.insert(id, Upload{key, {}});
        reply = FakeMakerService::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<InitiateMultipartUploadResult><Bucket>" + xmlText(m_bucket)
                                       + "</Bucket><Key>" + xmlText(key) + "</Key><UploadId>"
                                       + xmlText(id) + "</UploadId></InitiateMultipartUploadResult>");
        reply.contentType = "application/xml";
        return true;
    }
    case UploadPart: {
        if (partNumber < 1 || partNumber > 10000 || m_uploads[uploadId].key != key) {
            reply = error(400, "InvalidArgument", "bad part");
            return true;
        }
        m_uploads[uploadId].parts.insert(partNumber, request.body);
        reply = FakeMakerService::text(QByteArray());
        reply.headers.append(qMakePair(QByteArray("ETag"),
                                       "\"" + QCryptographicHash::hash(request.body, QCryptographicHash::Md5)
                                                      .toHex().toUpper() + "\""));
        return true;
    }
    case ListParts: {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListPartsResult><Bucket>"
                + xmlText(m_bucket) + "</Bucket><Key>" + xmlText(key) + "</Key><UploadId>"
                + xmlText(uploadId) + "</UploadId>";
        const Upload &upload = m_uploads[uploadId];
        for (auto it = upload.parts.cbegin(); it != upload.parts.cend(); ++it) {
            xml += "<Part><PartNumber>" + QByteArray::number(it.key()) + "</PartNumber><ETag>\""
                    + QCryptographicHash::hash(it.value(), QCryptographicHash::Md5).toHex().toUpper()
                    + "\"</ETag><Size>" + QByteArray::number(it.value().size()) + "</Size></Part>";
        }
        reply = FakeMakerService::text(xml + "</ListPartsResult>");
        reply.contentType = "application/xml";
        return true;
    }
    case Complete: {
        const Upload upload = m_uploads.value(uploadId);
        CompletedUpload done;
        done.key = key;
        QByteArray data;
        QXmlStreamReader reader(request.body);
        int number = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("PartNumber")) {
                number = reader.readElementText().toInt();
            } else if (reader.name() == QLatin1String("ETag")) {
                const QByteArray etag = reader.readElementText().toUtf8();
                const QByteArray part = upload.parts.value(number);
                const QByteArray expected = "\"" + QCryptographicHash::hash(part, QCryptographicHash::Md5)
                        .toHex().toUpper() + "\"";
                if (!upload.parts.contains(number) || etag != expected
                    || (!done.partNumbers.isEmpty() && number <= done.partNumbers.last())) {
                    reply = error(400, "InvalidPart", "part missing, out of order or ETag wrong");
                    return true;
                }
                done.partNumbers.append(number);
                done.partSizes.append(part.size());
                data += part;
            }
        }
        m_uploads.remove(uploadId);
        m_objects.insert(key, data);
        m_completed.append(done);
        reply = FakeMakerService::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<CompleteMultipartUploadResult><Key>" + xmlText(key)
                                       + "</Key></CompleteMultipartUploadResult>");
        reply.contentType = "application/xml";
        return true;
    }
    case Abort:
        m_uploads.remove(uploadId);
        ++m_aborted;
        reply = FakeMakerService::text(QByteArray(), 204);
        return true;
    case Put:
        m_objects.insert(key, request.body);
        reply = FakeMakerService::text(QByteArray());
        reply.headers.append(qMakePair(QByteArray("ETag"),
                                       "\"" + QCryptographicHash::hash(request.body, QCryptographicHash::Md5)
                                                      .toHex().toUpper() + "\""));
        return true;
    }
    return false;
}

} // namespace VomixTest
