#include "sampleobjectstore.h"

#include "fakeobjectstore.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

namespace {

const int kStoreTimeoutMs = 30000;

// Headers the connection to the store sets itself; a range is cut by the
// sample service from the whole object.
bool passedOn(const QByteArray &name)
{
    return name != "content-length" && name != "connection" && name != "keep-alive"
            && name != "transfer-encoding" && name != "expect" && name != "range";
}

} // namespace

SampleObjectStore::SampleObjectStore()
    : m_store(new VomixTest::FakeObjectStore)
{
    m_port = QUrl(m_store->baseUrl()).port();
}

SampleObjectStore::~SampleObjectStore() = default;

QString SampleObjectStore::storedKey(const QString &key) const
{
    if (key.isEmpty())
        return QString();
    if (m_store->hasObject(key))
        return key;
    const int at = key.indexOf(QLatin1Char('@'));
    if (at > 0 && key.mid(at) != QLatin1String("@info") && m_store->hasObject(key.left(at)))
        return key.left(at);
    return QString();
}

bool SampleObjectStore::answer(const Request &request, Reply &reply)
{
    const QString bucketPath = QLatin1Char('/') + m_store->bucket() + QLatin1Char('/');
    const bool inBucket = request.path.startsWith(bucketPath);
    const bool uploadCall = request.query.hasQueryItem(QStringLiteral("uploads"))
            || request.query.hasQueryItem(QStringLiteral("uploadId"));
    const bool signedCall = request.header("authorization").startsWith("OSS ")
            || request.query.hasQueryItem(QStringLiteral("OSSAccessKeyId"));

    if (request.method == "GET" && !uploadCall) {
        const QString key = inBucket ? request.path.mid(bucketPath.size()) : request.path.mid(1);
        const int query = request.rawTarget.indexOf('?');
        const QByteArray queryText = query < 0 ? QByteArray() : request.rawTarget.mid(query);
        if (key.endsWith(QLatin1String("@info")) && m_store->hasObject(key.chopped(5))) {
            reply = forward(request, request.rawTarget);
            return true;
        }
        const QString stored = storedKey(key);
        if (!stored.isEmpty() && stored == key) {
            reply = forward(request, request.rawTarget);
            return true;
        }
        if (!stored.isEmpty()) {
            // the picture service's size suffixes name the stored object
            const QByteArray target = (inBucket ? bucketPath.toUtf8() : QByteArray("/"))
                    + QUrl::toPercentEncoding(stored, "/") + queryText;
            reply = forward(request, target);
            return true;
        }
        if (!inBucket)
            return false;
        reply = forward(request, request.rawTarget); // the store's "no such key"
        return true;
    }
    if (!inBucket && !uploadCall && !signedCall)
        return false;
    reply = forward(request, request.rawTarget);
    return true;
}

SampleObjectStore::Reply SampleObjectStore::forward(const Request &request, const QByteArray &target) const
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    if (!socket.waitForConnected(kStoreTimeoutMs))
        return VomixTest::FakeMakerService::text("object store unreachable", 502);

    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\n";
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (passedOn(it.key()))
            head += it.key() + ": " + it.value() + "\r\n";
    }
    head += "content-length: " + QByteArray::number(request.body.size()) + "\r\nconnection: close\r\n\r\n";
    socket.write(head);
    socket.write(request.body);

    // the store closes the connection once it has answered
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(kStoreTimeoutMs) && socket.state() == QAbstractSocket::ConnectedState)
            return VomixTest::FakeMakerService::text("object store did not answer", 504);
        answer += socket.readAll();
    }
    answer += socket.readAll();

    const int end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return VomixTest::FakeMakerService::text("object store answered nothing", 502);
    const QList<QByteArray> lines = answer.left(end).split('\n');
    const int status = lines.value(0).split(' ').value(1).toInt();
    if (status < 100)
        return VomixTest::FakeMakerService::text("object store answered nothing", 502);
    Reply reply = VomixTest::FakeMakerService::text(answer.mid(end + 4), status);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        if (name == "content-type")
            reply.contentType = value;
        else if (name == "content-length")
            reply.body.truncate(value.toInt());
        else if (name == "etag")
            reply.headers.append(qMakePair(QByteArray("ETag"), value));
    }
    reply.ranges = request.method == "GET" && reply.status == 200;
    return reply;
}
