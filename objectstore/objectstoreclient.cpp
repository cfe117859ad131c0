/*
 * Signs and runs HTTP requests against an object store: whole-file puts, multipart uploads and
 * signed URLs. Most operations fill a Call, which prepare() turns into a signed transfer; send()
 * then blocks in a local event loop until the transfer ends or the wait gives up, and finish()
 * turns the outcome into a status. uploadPartsFromFile() runs its own loop instead, with several
 * transfers in it. A multipart upload needs the id from its initiation in each later call. A put
 * by signed URL skips prepare(), since the URL already carries the signature.
 */
#include "objectstoreclient.h"

#include "bulktransfer.h"
#include "objectstoresigner.h"
#include "transferwait.h"
#include "vnetwork.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QVector>
#include <QXmlStreamReader>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Also encodes "&", "=" and "/", so a key or value cannot break up the query it is put into.
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

// Every byte a transfer moves keeps its wait going.
void countMoves(Fendal::BulkTransfer *transfer, QEventLoop *loop, TransferWait *wait)
{
    // The loop is the context of these connections, so they end with it, and a transfer that lives
    // longer than the loop cannot call a wait that is gone.
    const auto moved = [wait] { wait->moved(); };
    QObject::connect(transfer, &Fendal::BulkTransfer::metaDataChanged, loop, moved);
    QObject::connect(transfer, &Fendal::BulkTransfer::uploadProgress, loop, moved);
    QObject::connect(transfer, &Fendal::BulkTransfer::downloadProgress, loop, moved);
}

// The outcome of transfers whose wait gave them up: never a success.
ObjectStoreStatus gaveUp(const TransferWait &wait)
{
    ObjectStoreStatus status;
    status.errorCode = QStringLiteral("NetworkError");
    status.networkError = QNetworkReply::TimeoutError;
    // Tells apart the two bounds: the limit on the whole wait, and a round in which no byte moved.
    status.errorMessage = wait.limitReached() ? QStringLiteral("not done within %1 ms").arg(wait.limitMs())
                                              : QStringLiteral("nothing moved for %1 ms").arg(wait.roundMs());
    return status;
}

// Texts of the first elements with these names in an XML reply.
QMap<QString, QString> xmlFields(const QByteArray &xml, const QStringList &names)
{
    QMap<QString, QString> fields;
    QXmlStreamReader reader(xml);
    // A parse error also makes atEnd() true, so a malformed reply ends the loop and the fields
    // found before the error are kept.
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
    : m_config(config)
{
}

ObjectStoreClient::~ObjectStoreClient() = default;

// For bucket "b" and key "a/c.jpg", an endpoint host "store" gives host "b.store" and path
// "/a/c.jpg", while "localhost" gives path "/b/a/c.jpg". With cname set the host is used as it
// stands and the bucket does not appear in the URL.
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
    // The key is plain text, so a "%" in it is a literal character. The query is the opposite: it
    // comes already encoded and is taken strictly, without repair.
    url.setPath(path, QUrl::DecodedMode);
    if (!encodedQuery.isEmpty())
        url.setQuery(QString::fromLatin1(encodedQuery), QUrl::StrictMode);
    return url;
}

// Builds the transfer but does not start it; the caller owns it. Sub-resources go into both the
// URL and the signed text, whereas call.query goes into the URL only, so a parameter that the
// signature must cover belongs in the former.
Fendal::BulkTransfer *ObjectStoreClient::prepare(const Call &call) const
{
    QByteArray query;
    for (auto it = call.subResources.cbegin(); it != call.subResources.cend(); ++it) {
        query += query.isEmpty() ? "" : "&";
        query += encoded(it.key());
        // A null value gives a bare name, as in "uploads"; an empty but non-null one would give
        // "name=". Two entries give, for example, "partNumber=3&uploadId=X".
        if (!it.value().isNull())
            query += '=' + encoded(it.value());
    }
    for (const auto &field : call.query) {
        query += query.isEmpty() ? "" : "&";
        query += encoded(field.first) + '=' + encoded(field.second);
    }

    auto *transfer = new Fendal::BulkTransfer(objectUrl(call.bucket, call.key, query));
    // The date is taken once, because the signed text and the Date header must hold the same
    // value. The content type is likewise signed and sent from the same field.
    const QByteArray date = ObjectStoreSigner::httpDate(QDateTime::currentDateTimeUtc());
    const QByteArray text = ObjectStoreSigner::stringToSign(
            call.verb, QByteArray(), call.contentType, date, {},
            ObjectStoreSigner::canonicalResource(call.bucket, call.key, call.subResources));
    transfer->setMethod(call.verb);
    transfer->setRawHeader("Date", date);
    if (!call.contentType.isEmpty())
        transfer->setRawHeader("Content-Type", call.contentType);
    transfer->setRawHeader("Authorization",
                           ObjectStoreSigner::authorization(m_config.accessKeyId.toUtf8(),
                                                            m_config.accessKeySecret.toUtf8(), text));
    // An open file wins over a path, and a path over bytes in memory. PUT and POST without a file
    // get their body set even when it is empty; other verbs get none.
    if (call.bodyFile)
        transfer->setBodyFromFile(call.bodyFile, call.bodyStart, call.bodyEnd);
    else if (!call.bodyPath.isEmpty())
        transfer->setBodyFromFile(call.bodyPath, call.bodyStart, call.bodyEnd);
    else if (call.verb == "PUT" || call.verb == "POST")
        transfer->setBody(call.body);
    transfer->setStallTimeout(stallTimeout());
    return transfer;
}

// The transfer lives until send() returns, by which time finish() has copied what is needed from
// it.
ObjectStoreStatus ObjectStoreClient::execute(const Call &call, QByteArray *replyBody,
                                             QByteArray *etag)
{
    const std::unique_ptr<Fendal::BulkTransfer> transfer(prepare(call));
    return send(*transfer, replyBody, etag);
}

int ObjectStoreClient::stallTimeout() const
{
    // A zero or negative value means that no own time-out is set, and the general one for commands
    // applies.
    return m_timeout > 0 ? m_timeout : Fendal::VNetwork::commandTimeout();
}

ObjectStoreStatus ObjectStoreClient::send(Fendal::BulkTransfer &transfer, QByteArray *replyBody,
                                          QByteArray *etag)
{
    QEventLoop loop;
    TransferWait wait(stallTimeout());
    // Connected before the start, because a transfer can finish inside start(). A quit() that
    // comes before the loop runs has no effect, which is why the wait is also given a test of
    // isFinished().
    QObject::connect(&transfer, &Fendal::BulkTransfer::finished, &loop, &QEventLoop::quit);
    countMoves(&transfer, &loop, &wait);
    transfer.start();
    // the stall time-out of the transfer ends a silent server; the wait's
    // own bounds are there should it not, and for one that trickles
    if (!wait.run(loop, [&transfer] { return transfer.isFinished(); })) {
        // Outputs are emptied, so the caller does not take an old value or a partial reply for the
        // result.
        transfer.abort();
        if (replyBody)
            replyBody->clear();
        if (etag)
            etag->clear();
        return gaveUp(wait);
    }
    return finish(transfer, replyBody, etag);
}

ObjectStoreStatus ObjectStoreClient::finish(const Fendal::BulkTransfer &transfer, QByteArray *replyBody,
                                            QByteArray *etag)
{
    ObjectStoreStatus status;
    // Qt reports an HTTP error status as a network error too, yet it is an answer from the store.
    // So a 404 keeps code 404 and its XML is read below. A refused connection, or a 200 whose body
    // broke off, has an error without such a status and gets code 0.
    const bool answered = transfer.error() == QNetworkReply::NoError || transfer.status() >= 400;
    status.code = answered ? transfer.status() : 0;
    const QByteArray data = transfer.body();
    status.requestId = QString::fromLatin1(transfer.rawHeader("x-oss-request-id"));
    if (etag)
        *etag = transfer.rawHeader("ETag");
    if (replyBody)
        *replyBody = data;
    if (status.code == 0) {
        status.errorCode = QStringLiteral("NetworkError");
        status.networkError = transfer.error();
        status.errorMessage = transfer.errorString();
    } else if (!status.isOk()) {
        // If the reply names no Code, the HTTP number stands in as text, such as "404", and the
        // transfer's own error text replaces a missing Message.
        const QMap<QString, QString> fields = xmlFields(data, {QStringLiteral("Code"),
                                                               QStringLiteral("Message")});
        status.errorCode = fields.value(QStringLiteral("Code"), QString::number(status.code));
        status.errorMessage = fields.value(QStringLiteral("Message"), transfer.errorString());
    }
    return status;
}

// The end is exclusive: for a file of 250 bytes, 200 to 250 passes and 200 to 300 is a short read.
// An empty range passes as well. The status is written only on failure.
bool ObjectStoreClient::checkRange(const QString &filePath, qint64 start, qint64 end,
                                   ObjectStoreStatus *status)
{
    const QFileInfo file(filePath);
    if (end < start || start < 0 || !file.isFile() || !file.isReadable()) {
        status->errorCode = QStringLiteral("FileError");
        status->errorMessage = QStringLiteral("cannot read ") + filePath;
        return false;
    }
    if (file.size() < end) {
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
    // The null value makes this the bare "uploads" in the query, with no "=".
    call.subResources.insert(QStringLiteral("uploads"), QString());
    call.contentType = defaultContentType();
    QByteArray body;
    ObjectStoreStatus status = execute(call, &body, nullptr);
    if (status.isOk()) {
        const QString id = xmlFields(body, {QStringLiteral("UploadId")}).value(QStringLiteral("UploadId"));
        // Without an id no later step could name this upload, so even a successful answer is
        // turned into a failure with code 0. If the request itself fails, *uploadId is not
        // touched.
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

// Sends one part and waits for it. The part number is used as given, and the range is checked
// first, so a bad range sends nothing and leaves *etag untouched.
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
    if (!checkRange(filePath, start, end, &status))
        return status;
    call.bodyPath = filePath;
    call.bodyStart = start;
    call.bodyEnd = end;
    QByteArray tag;
    status = execute(call, nullptr, &tag);
    if (etag)
        *etag = QString::fromLatin1(tag);
    return status;
}

// startNext() fills the free slots, and each finished transfer calls partEnded(), which stores the
// result, reports and calls startNext() again. That cycle keeps up to inFlight parts going until
// no range is left or one fails. The call itself returns only when nothing is running or the wait
// has given up.
ObjectStoreStatus ObjectStoreClient::uploadPartsFromFile(const QString &bucket, const QString &key,
                                                         const QString &uploadId, const QString &filePath,
                                                         const QList<QPair<qint64, qint64>> &ranges,
                                                         int inFlight, const PartDone &partDone)
{
    ObjectStoreStatus failure;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        failure.errorCode = QStringLiteral("FileError");
        failure.errorMessage = QStringLiteral("cannot read ") + filePath;
        return failure;
    }
    const qint64 size = file.size();

    // The parts run side by side on this thread's libcurl connections, each
    // read from the one open file as it is sent.
    QEventLoop loop;
    TransferWait wait(stallTimeout());
    QVector<ObjectStoreStatus> results(ranges.size());
    QVector<bool> ended(ranges.size(), false);
    // Transfers stay owned here until the function returns, so none is deleted inside its own
    // finished handler. Being declared after loop and wait, they are also destroyed before them.
    std::vector<std::unique_ptr<Fendal::BulkTransfer>> transfers(size_t(ranges.size()));
    int next = 0;      // the next part to start
    int reported = 0;  // parts handed to partDone, in order
    int running = 0;
    bool failed = false;

    // Declared ahead of its body because partEnded() and startNext() call each other.
    std::function<void()> startNext;
    const auto partEnded = [&](int index) {
        results[index] = finish(*transfers[size_t(index)], nullptr, nullptr);
        ended[index] = true;
        --running;
        // Only the first failure is kept; parts that fail later do not replace it.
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
        // The qMax() lets at least one part run when inFlight is zero or negative; otherwise
        // nothing would ever start.
        while (!failed && running < qMax(1, inFlight) && next < ranges.size()) {
            const int index = next++;
            const qint64 from = ranges.at(index).first;
            const qint64 to = ranges.at(index).second;
            // Leaves the loop with break and not return, so that the check for running parts below
            // is still reached and can end the wait.
            if (to < from || to > size) {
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
            // Ranges count from 0, part numbers from 1.
            call.subResources.insert(QStringLiteral("partNumber"), QString::number(index + 1));
            call.subResources.insert(QStringLiteral("uploadId"), uploadId);
            call.contentType = defaultContentType();
            call.bodyFile = &file;
            call.bodyStart = from;
            call.bodyEnd = to;
            Fendal::BulkTransfer *transfer = prepare(call);
            // Stored, counted and connected before start(), since the handler may run inside that
            // call and reads the transfer from this list.
            transfers[size_t(index)].reset(transfer);
            ++running;
            QObject::connect(transfer, &Fendal::BulkTransfer::finished, &loop, [&partEnded, index] {
                partEnded(index);
            });
            countMoves(transfer, &loop, &wait);
            transfer->start();
            if (transfer->isFinished())
                return; // its handler has run and started what comes next
        }
        // a failure waits for the parts still on their way: the caller
        // aborts the upload only once nothing more can land in it
        if (running == 0)
            loop.quit();
    };

    startNext();
    // the parts' own handlers drive this wait, so they run inside it
    if (!wait.run(loop, [&running] { return running == 0; })) {
        // what is still on its way is given up, and nothing more starts
        failed = true;
        // Both values are set ahead of the aborts: if an abort triggers a finished handler,
        // partEnded() then finds failed set, keeps this failure and starts no further part.
        failure = gaveUp(wait);
        for (const auto &transfer : transfers) {
            if (transfer && !transfer->isFinished())
                transfer->abort();
        }
    }
    // With no ranges there was nothing to send, which counts as a plain 200. Otherwise a success
    // returns the status of the last part by position, not of the one that ended last.
    return failed ? failure : (results.isEmpty() ? ObjectStoreStatus { 200 } : results.last());
}

// With 2500 parts and maxParts 1000, three requests are made: one without a marker, then after
// 1000 and 2000, if the store names those as the next markers. An error on any page returns at
// once and leaves *parts untouched, so a partial list is not handed out.
ObjectStoreStatus ObjectStoreClient::listUploadParts(const QString &bucket, const QString &key,
                                                     const QString &uploadId, int maxParts,
                                                     QList<ObjectStorePart> *parts)
{
    QList<ObjectStorePart> listed;
    ObjectStoreStatus status;
    // A listing holds at most maxParts parts; a larger upload comes in
    // pages, each starting after the marker the previous one named.
    int marker = 0;
    for (;;) {
        Call call;
        call.verb = "GET";
        call.bucket = bucket;
        call.key = key;
        call.subResources.insert(QStringLiteral("uploadId"), uploadId);
        // Paging parameters go into call.query and thus stay out of the signed text.
        call.query.append(qMakePair(QStringLiteral("max-parts"), QString::number(maxParts)));
        if (marker > 0)
            call.query.append(qMakePair(QStringLiteral("part-number-marker"), QString::number(marker)));
        QByteArray body;
        status = execute(call, &body, nullptr);
        if (!status.isOk())
            return status;

        QXmlStreamReader reader(body);
        ObjectStorePart part;
        // Tells the fields of a part from those of the listing around it.
        bool inPart = false;
        bool truncated = false;
        int next = 0;
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // Refers to the reader's own buffer, so it must not be used after
                // readElementText() has moved the reader on.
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
                } else if (!inPart && name == QLatin1String("IsTruncated")) {
                    // The flag's text is compared without regard to case or surrounding blanks.
                    truncated = reader.readElementText().trimmed().compare(QLatin1String("true"),
                                                                           Qt::CaseInsensitive) == 0;
                } else if (!inPart && name == QLatin1String("NextPartNumberMarker")) {
                    next = reader.readElementText().toInt();
                }
            } else if (token == QXmlStreamReader::EndElement && reader.name() == QLatin1String("Part")) {
                // readElementText() consumes the end tag of each field, so the part is complete
                // and can be stored when its own end tag arrives.
                inPart = false;
                listed.append(part);
            }
        }
        // a marker that does not move on would ask for the same page for ever
        if (!truncated || next <= marker)
            break;
        marker = next;
    }
    if (parts)
        *parts = listed;
    return status;
}

// Lists the parts in the order given, with the number and ETag from the listing; their sizes are
// not sent.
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
        // ETags may carry quotes, which escaping turns into "&quot;", so the text stays
        // well-formed XML.
        xml += "<Part><PartNumber>" + QByteArray::number(part.number) + "</PartNumber><ETag>"
                + part.etag.toHtmlEscaped().toUtf8() + "</ETag></Part>";
    }
    xml += "</CompleteMultipartUpload>";
    call.body = xml;
    return execute(call, nullptr, nullptr);
}

// Tells the store to drop the upload named by the id. The DELETE has no body, and the id is a
// signed sub-resource as in the other steps.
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
    // The range is the whole file, so this mainly tests that it exists and can be read; an empty
    // file passes as 0 to 0. Either failure gets the same message.
    if (!checkRange(filePath, 0, QFileInfo(filePath).size(), &status)) {
        status.errorMessage = QStringLiteral("cannot read ") + filePath;
        return status;
    }
    call.bodyPath = filePath;
    call.bodyEnd = QFileInfo(filePath).size();
    return execute(call, nullptr, nullptr);
}

// The expiry takes the place that the date has in a normal request's signed text, and the same
// digits go into the URL. Method and content type are signed but do not show in the URL, so
// whoever uses it must send exactly those.
QString ObjectStoreClient::signedUrl(const QString &bucket, const QString &key, qint64 expires,
                                     const QByteArray &method, const QByteArray &contentType) const
{
    const QByteArray expiry = QByteArray::number(expires);
    const QByteArray text = ObjectStoreSigner::stringToSign(
            method, QByteArray(), contentType, expiry, {},
            ObjectStoreSigner::canonicalResource(bucket, key, {}));
    const QByteArray signature = ObjectStoreSigner::signature(m_config.accessKeySecret.toUtf8(), text);
    // The signature is percent-encoded because characters such as "+" or "=" would otherwise be
    // read as part of the query's syntax.
    const QByteArray query = "OSSAccessKeyId=" + encoded(m_config.accessKeyId) + "&Expires=" + expiry
            + "&Signature=" + QUrl::toPercentEncoding(QString::fromLatin1(signature));
    return QString::fromLatin1(objectUrl(bucket, key, query).toEncoded());
}

ObjectStoreStatus ObjectStoreClient::putObjectFromFileBySignedUrl(const QString &signedUrl,
                                                                  const QString &filePath,
                                                                  const QByteArray &contentType)
{
    ObjectStoreStatus status;
    const qint64 size = QFileInfo(filePath).size();
    if (!checkRange(filePath, 0, size, &status)) {
        status.errorMessage = QStringLiteral("cannot read ") + filePath;
        return status;
    }
    // The URL is parsed from its encoded form, which keeps the escapes in the signature as they
    // were made. No Date or Authorization header is added.
    Fendal::BulkTransfer transfer(QUrl::fromEncoded(signedUrl.toLatin1(), QUrl::StrictMode));
    transfer.setMethod("PUT");
    // the type is part of what was signed, so it must go out exactly as given
    if (!contentType.isEmpty())
        transfer.setRawHeader("Content-Type", contentType);
    // Uses the size that was checked above, so the check and the transfer cover the same range.
    transfer.setBodyFromFile(filePath, 0, size);
    transfer.setStallTimeout(stallTimeout());
    return send(transfer, nullptr, nullptr);
}
