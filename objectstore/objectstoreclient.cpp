#include "objectstoreclient.h"

#include "objectstoresigner.h"
#include "vwait.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QVector>
#include <QXmlStreamReader>

#include <functional>

namespace {

QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// Texts of the first elements with these names in an XML reply.
QMap<QString, QString> xmlFields(const QByteArray &xml, const QStringList &names)
{
    QMap<QString, QString> fields;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            if (names.contains(name) && !fields.contains(name))
                fields.insert(name, reader.readElementText());
        }
    }
    return fields;
}

} // namespace

ObjectStoreClient::ObjectStoreClient(const ObjectStoreConfig &config)
    : m_config(config), m_manager(new QNetworkAccessManager)
{
}

ObjectStoreClient::~ObjectStoreClient()
{
    delete m_manager;
}

QUrl ObjectStoreClient::objectUrl(const QString &bucket, const QString &key,
                                  const QByteArray &encodedQuery) const
{
    QUrl url(m_config.endpoint);
    QString path = QStringLiteral("/") + key;
    if (!m_config.cname) {
        // An address or "localhost" cannot carry the bucket as a sub-domain.
        const QString host = url.host();
        if (!QHostAddress(host).isNull() || host == QLatin1String("localhost"))
            path = QStringLiteral("/") + bucket + path;
        else
            url.setHost(bucket + QLatin1Char('.') + host);
    }
    url.setPath(path, QUrl::DecodedMode);
    if (!encodedQuery.isEmpty())
        url.setQuery(QString::fromLatin1(encodedQuery), QUrl::StrictMode);
    return url;
}

QNetworkRequest ObjectStoreClient::signedRequest(const Call &call) const
{
    QByteArray query;
    for (auto it = call.subResources.cbegin(); it != call.subResources.cend(); ++it) {
        query += query.isEmpty() ? "" : "&";
        query += encoded(it.key());
        if (!it.value().isNull())
            query += '=' + encoded(it.value());
    }
    for (const auto &field : call.query) {
        query += query.isEmpty() ? "" : "&";
        query += encoded(field.first) + '=' + encoded(field.second);
    }

    QNetworkRequest request(objectUrl(call.bucket, call.key, query));
    const QByteArray date = ObjectStoreSigner::httpDate(QDateTime::currentDateTimeUtc());
    const QByteArray text = ObjectStoreSigner::stringToSign(
            call.verb, QByteArray(), call.contentType, date, {},
            ObjectStoreSigner::canonicalResource(call.bucket, call.key, call.subResources));
    request.setRawHeader("Date", date);
    if (!call.contentType.isEmpty())
        request.setRawHeader("Content-Type", call.contentType);
    request.setRawHeader("Authorization",
                         ObjectStoreSigner::authorization(m_config.accessKeyId.toUtf8(),
                                                          m_config.accessKeySecret.toUtf8(), text));
    return request;
}

ObjectStoreStatus ObjectStoreClient::execute(const Call &call, QByteArray *replyBody,
                                             QByteArray *etag)
{
    QNetworkRequest request = signedRequest(call);
    return send(request, call.verb, call.body, replyBody, etag);
}

QNetworkReply *ObjectStoreClient::start(QNetworkRequest &request, const QByteArray &verb,
                                        const QByteArray &body)
{
    if (m_timeout > 0)
        request.setTransferTimeout(m_timeout);
    return m_manager->sendCustomRequest(request, verb, body);
}

ObjectStoreStatus ObjectStoreClient::send(QNetworkRequest &request, const QByteArray &verb,
                                          const QByteArray &body, QByteArray *replyBody,
                                          QByteArray *etag)
{
    QNetworkReply *reply = start(request, verb, body);
    // the transfer time-out of the request ends a silent server
    Fendal::VWait::forReply(reply, -1);
    return finish(reply, replyBody, etag);
}

ObjectStoreStatus ObjectStoreClient::finish(QNetworkReply *reply, QByteArray *replyBody, QByteArray *etag)
{
    ObjectStoreStatus status;
    status.code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray data = reply->readAll();
    status.requestId = QString::fromLatin1(reply->rawHeader("x-oss-request-id"));
    if (etag)
        *etag = reply->rawHeader("ETag");
    if (replyBody)
        *replyBody = data;
    if (status.code == 0) {
        status.errorCode = QStringLiteral("NetworkError");
        status.errorMessage = reply->errorString();
    } else if (!status.isOk()) {
        const QMap<QString, QString> fields = xmlFields(data, {QStringLiteral("Code"),
                                                               QStringLiteral("Message")});
        status.errorCode = fields.value(QStringLiteral("Code"), QString::number(status.code));
        status.errorMessage = fields.value(QStringLiteral("Message"), reply->errorString());
    }
    reply->deleteLater();
    return status;
}

bool ObjectStoreClient::readRange(const QString &filePath, qint64 start, qint64 end,
                                  QByteArray *data, ObjectStoreStatus *status)
{
    QFile file(filePath);
    if (end < start || !file.open(QIODevice::ReadOnly) || !file.seek(start)) {
        status->errorCode = QStringLiteral("FileError");
        status->errorMessage = QStringLiteral("cannot read ") + filePath;
        return false;
    }
    *data = file.read(end - start);
    if (data->size() != end - start) {
        status->errorCode = QStringLiteral("FileError");
        status->errorMessage = QStringLiteral("short read of ") + filePath;
        return false;
    }
    return true;
}

ObjectStoreStatus ObjectStoreClient::initiateMultipartUpload(const QString &bucket,
                                                             const QString &key,
                                                             QString *uploadId)
{
    Call call;
    call.verb = "POST";
    call.bucket = bucket;
    call.key = key;
    call.subResources.insert(QStringLiteral("uploads"), QString());
    call.contentType = defaultContentType();
    QByteArray body;
    ObjectStoreStatus status = execute(call, &body, nullptr);
    if (status.isOk()) {
        const QString id = xmlFields(body, {QStringLiteral("UploadId")}).value(QStringLiteral("UploadId"));
        if (id.isEmpty()) {
            status.code = 0;
            status.errorCode = QStringLiteral("InvalidResponse");
            status.errorMessage = QStringLiteral("no upload id in the reply");
        }
        if (uploadId)
            *uploadId = id;
    }
    return status;
}

ObjectStoreStatus ObjectStoreClient::uploadPartFromFile(const QString &bucket, const QString &key,
                                                        const QString &uploadId, int partNumber,
                                                        const QString &filePath, qint64 start,
                                                        qint64 end, QString *etag)
{
    Call call;
    call.verb = "PUT";
    call.bucket = bucket;
    call.key = key;
    call.subResources.insert(QStringLiteral("partNumber"), QString::number(partNumber));
    call.subResources.insert(QStringLiteral("uploadId"), uploadId);
    call.contentType = defaultContentType();
    ObjectStoreStatus status;
    if (!readRange(filePath, start, end, &call.body, &status))
        return status;
    QByteArray tag;
    status = execute(call, nullptr, &tag);
    if (etag)
        *etag = QString::fromLatin1(tag);
    return status;
}

ObjectStoreStatus ObjectStoreClient::uploadPartsFromFile(const QString &bucket, const QString &key,
                                                         const QString &uploadId, const QString &filePath,
                                                         const QList<QPair<qint64, qint64>> &ranges,
                                                         int inFlight, const PartDone &partDone)
{
    QFile file(filePath);
    ObjectStoreStatus failure;
    if (!file.open(QIODevice::ReadOnly)) {
        failure.errorCode = QStringLiteral("FileError");
        failure.errorMessage = QStringLiteral("cannot read ") + filePath;
        return failure;
    }

    QEventLoop loop;
    // A part's bytes go into an array a finished part has given back: on
    // some machines the first write to fresh memory costs more than sending
    // it, and every part is larger than what the allocator keeps for reuse.
    QList<QByteArray> spare;
    QVector<ObjectStoreStatus> results(ranges.size());
    QVector<bool> ended(ranges.size(), false);
    int next = 0;      // the next part to start
    int reported = 0;  // parts handed to partDone, in order
    int running = 0;
    bool failed = false;

    std::function<void()> startNext;
    const auto partEnded = [&](int index, QNetworkReply *reply) {
        results[index] = finish(reply, nullptr, nullptr);
        ended[index] = true;
        --running;
        if (!results.at(index).isOk() && !failed) {
            failed = true;
            failure = results.at(index);
        }
        // in part order, so the bytes reported only grow and a caller sees
        // the same sequence as from one part at a time
        while (!failed && reported < ranges.size() && ended.at(reported)) {
            if (partDone)
                partDone(reported, results.at(reported));
            ++reported;
        }
        startNext();
    };
    startNext = [&] {
        while (!failed && running < qMax(1, inFlight) && next < ranges.size()) {
            const int index = next++;
            const qint64 from = ranges.at(index).first;
            const qint64 to = ranges.at(index).second;
            QByteArray body;
            // the network layer lets go of a finished part's array only
            // after its reply is gone, so one still held is passed over
            for (int i = 0; i < spare.size(); ++i) {
                if (spare.at(i).isDetached()) {
                    body = spare.takeAt(i);
                    break;
                }
            }
            if (to >= from)
                body.resize(int(to - from));
            if (to < from || !file.seek(from) || file.read(body.data(), to - from) != to - from) {
                failed = true;
                failure = ObjectStoreStatus();
                failure.errorCode = QStringLiteral("FileError");
                failure.errorMessage = QStringLiteral("short read of ") + filePath;
                break;
            }
            Call call;
            call.verb = "PUT";
            call.bucket = bucket;
            call.key = key;
            call.subResources.insert(QStringLiteral("partNumber"), QString::number(index + 1));
            call.subResources.insert(QStringLiteral("uploadId"), uploadId);
            call.contentType = defaultContentType();
            QNetworkRequest request = signedRequest(call);
            QNetworkReply *reply = start(request, call.verb, body);
            ++running;
            spare.append(body);
            if (spare.size() > 2 * qMax(1, inFlight))
                spare.removeFirst();
            if (reply->isFinished()) {
                partEnded(index, reply);
                return;
            }
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&partEnded, index, reply] {
                partEnded(index, reply);
            });
        }
        // a failure waits for the parts still on their way: the caller
        // aborts the upload only once nothing more can land in it
        if (running == 0)
            loop.quit();
    };

    startNext();
    // the parts' own handlers drive this wait, so they run inside it
    if (running > 0)
        Fendal::VWait::exec(loop);
    return failed ? failure : (results.isEmpty() ? ObjectStoreStatus { 200 } : results.last());
}

ObjectStoreStatus ObjectStoreClient::listUploadParts(const QString &bucket, const QString &key,
                                                     const QString &uploadId, int maxParts,
                                                     QList<ObjectStorePart> *parts)
{
    Call call;
    call.verb = "GET";
    call.bucket = bucket;
    call.key = key;
    call.subResources.insert(QStringLiteral("uploadId"), uploadId);
    call.query.append(qMakePair(QStringLiteral("max-parts"), QString::number(maxParts)));
    QByteArray body;
    const ObjectStoreStatus status = execute(call, &body, nullptr);
    if (!status.isOk() || !parts)
        return status;

    parts->clear();
    QXmlStreamReader reader(body);
    ObjectStorePart part;
    bool inPart = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringRef name = reader.name();
            if (name == QLatin1String("Part")) {
                inPart = true;
                part = ObjectStorePart();
            } else if (inPart && name == QLatin1String("PartNumber")) {
                part.number = reader.readElementText().toInt();
            } else if (inPart && name == QLatin1String("ETag")) {
                part.etag = reader.readElementText();
            } else if (inPart && name == QLatin1String("Size")) {
                part.size = reader.readElementText().toLongLong();
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("Part")) {
            inPart = false;
            parts->append(part);
        }
    }
    return status;
}

ObjectStoreStatus ObjectStoreClient::completeMultipartUpload(const QString &bucket,
                                                             const QString &key,
                                                             const QString &uploadId,
                                                             const QList<ObjectStorePart> &parts)
{
    Call call;
    call.verb = "POST";
    call.bucket = bucket;
    call.key = key;
    call.subResources.insert(QStringLiteral("uploadId"), uploadId);
    call.contentType = "application/xml";
    QByteArray xml = "<CompleteMultipartUpload>";
    for (const ObjectStorePart &part : parts) {
        xml += "<Part><PartNumber>" + QByteArray::number(part.number) + "</PartNumber><ETag>"
                + part.etag.toHtmlEscaped().toUtf8() + "</ETag></Part>";
    }
    xml += "</CompleteMultipartUpload>";
    call.body = xml;
    return execute(call, nullptr, nullptr);
}

ObjectStoreStatus ObjectStoreClient::abortMultipartUpload(const QString &bucket, const QString &key,
                                                          const QString &uploadId)
{
    Call call;
    call.verb = "DELETE";
    call.bucket = bucket;
    call.key = key;
    call.subResources.insert(QStringLiteral("uploadId"), uploadId);
    return execute(call, nullptr, nullptr);
}

ObjectStoreStatus ObjectStoreClient::putObjectFromFile(const QString &bucket, const QString &key,
                                                       const QString &filePath)
{
    Call call;
    call.verb = "PUT";
    call.bucket = bucket;
    call.key = key;
    call.contentType = defaultContentType();
    ObjectStoreStatus status;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)
        || !readRange(filePath, 0, file.size(), &call.body, &status)) {
        status.errorCode = QStringLiteral("FileError");
        status.errorMessage = QStringLiteral("cannot read ") + filePath;
        return status;
    }
    return execute(call, nullptr, nullptr);
}

QString ObjectStoreClient::signedUrl(const QString &bucket, const QString &key, qint64 expires,
                                     const QByteArray &method, const QByteArray &contentType) const
{
    const QByteArray expiry = QByteArray::number(expires);
    const QByteArray text = ObjectStoreSigner::stringToSign(
            method, QByteArray(), contentType, expiry, {},
            ObjectStoreSigner::canonicalResource(bucket, key, {}));
    const QByteArray signature = ObjectStoreSigner::signature(m_config.accessKeySecret.toUtf8(), text);
    const QByteArray query = "OSSAccessKeyId=" + encoded(m_config.accessKeyId) + "&Expires=" + expiry
            + "&Signature=" + QUrl::toPercentEncoding(QString::fromLatin1(signature));
    return QString::fromLatin1(objectUrl(bucket, key, query).toEncoded());
}

ObjectStoreStatus ObjectStoreClient::putObjectFromFileBySignedUrl(const QString &signedUrl,
                                                                  const QString &filePath,
                                                                  const QByteArray &contentType)
{
    ObjectStoreStatus status;
    QByteArray body;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly) || !readRange(filePath, 0, file.size(), &body, &status)) {
        status.errorCode = QStringLiteral("FileError");
        status.errorMessage = QStringLiteral("cannot read ") + filePath;
        return status;
    }
    file.close();
    QNetworkRequest request(QUrl::fromEncoded(signedUrl.toLatin1(), QUrl::StrictMode));
    // the type is part of what was signed, so it must go out exactly as given
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    return send(request, "PUT", body, nullptr, nullptr);
}
