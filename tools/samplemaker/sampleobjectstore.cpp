/*
 * Answers object-store requests by relaying them over a loopback HTTP connection to an in-process
 * fake store, and can keep uploads on disk between runs. The constructor loads the kept files into
 * the store, so the folder is read once and later reads come from the store alone. answer()
 * decides whether a request belongs to the store, and a false return leaves it to the caller.
 * After a write succeeds, the finished object is read back from the store and saved. An empty
 * m_folder turns keeping off.
 */
#include "sampleobjectstore.h"

#include "fakeobjectstore.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSaveFile>
#include <QTcpSocket>
#include <QUrl>

#include <cstring>

namespace {

// Limits each single wait in forward(), not the whole exchange, so an answer arriving in pieces
// may take longer.
const int kStoreTimeoutMs = 30000;

// A kept object's file: this mark, the format, the key, the bytes and the
// hash of both, so that a file cut short or written over reads as none.
const char kObjectMark[] = "VXSO";
// Must change with the file layout or with hashOf(), as readKept() moves aside a file with any
// other number.
const quint32 kObjectFormat = 1;
const QLatin1String kObjectSuffix(".object");
// A kept object that cannot be read is moved aside under its name, this
// mark and the time, for whoever wants to look at it.
const QLatin1String kObjectAsideMark(".damaged-");

// Returns the raw SHA-1 bytes. The newline separates key from data: "ab" with "c" and "a" with
// "bc" would otherwise hash alike.
QByteArray hashOf(const QString &key, const QByteArray &data)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(key.toUtf8());
    hash.addData("\n", 1);
    hash.addData(data);
    return hash.result();
}

// Headers the connection to the store sets itself; a range is cut by the
// sample service from the whole object.
bool passedOn(const QByteArray &name)
{
    // Names are compared in lower case, so the request's header names must arrive that way.
    return name != "content-length" && name != "connection" && name != "keep-alive"
            && name != "transfer-encoding" && name != "expect" && name != "range";
}

} // namespace

SampleObjectStore::SampleObjectStore(const QString &folder)
    : m_store(new VomixTest::FakeObjectStore)
{
    m_port = QUrl(m_store->baseUrl()).port();
    if (folder.isEmpty())
        return;
    if (!QDir().mkpath(folder)) {
        qWarning("samplemaker: cannot keep uploads in %s", qPrintable(folder));
        return;
    }
    // Set before readKept(), since fileOf() builds on it. An absolute path also survives a later
    // change of working directory.
    m_folder = QDir(folder).absolutePath();
    readKept();
}

QString SampleObjectStore::fileOf(const QString &key) const
{
    // keys are paths of any length: the file is named by the key's hash
    return m_folder + QLatin1Char('/')
            + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()) + kObjectSuffix;
}

void SampleObjectStore::readKept()
{
    QDir dir(m_folder);
    // what a write cut short left beside the file it was to replace
    for (const QString &left : dir.entryList({ QStringLiteral("*.object.*") }, QDir::Files)) {
        // The pattern matches both QSaveFile's temporary files and the files moved aside; only the
        // former may go. Neither ends in ".object", so the loop below passes over both.
        if (!left.contains(kObjectAsideMark))
            dir.remove(left);
    }
    for (const QString &name : dir.entryList({ QLatin1String("*") + kObjectSuffix }, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        QString key;
        QByteArray data;
        QByteArray hash;
        quint32 format = 0;
        char mark[4];
        bool whole = false;
        if (file.open(QIODevice::ReadOnly)) {
            QDataStream in(&file);
            // The layout of strings and byte arrays depends on the stream version, so this must
            // equal the one in keepWritten().
            in.setVersion(QDataStream::Qt_5_15);
            if (in.readRawData(mark, 4) == 4 && std::memcmp(mark, kObjectMark, 4) == 0) {
                in >> format >> key >> data >> hash;
                // The status catches a short file, atEnd() trailing bytes, and the hash altered
                // content. The name check catches a file copied or renamed, which a later upload
                // of its key would not replace.
                whole = in.status() == QDataStream::Ok && in.atEnd() && format == kObjectFormat && !key.isEmpty()
                        && hash == hashOf(key, data) && fileOf(key) == file.fileName();
            }
            // Closed before the rename below, which Windows can refuse for an open file.
            file.close();
        }
        if (!whole) {
            // never deleted: the run goes on without it
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
            QString aside = name + kObjectAsideMark + stamp;
            // The stamp counts whole seconds, so a name already taken gets "-2", then "-3" and so
            // on.
            for (int n = 2; dir.exists(aside); ++n)
                aside = name + kObjectAsideMark + stamp + QLatin1Char('-') + QString::number(n);
            if (dir.rename(name, aside))
                qWarning("samplemaker: the kept upload %s cannot be read; it is left out, kept aside as %s",
                         qPrintable(file.fileName()), qPrintable(aside));
            else
                qWarning("samplemaker: the kept upload %s cannot be read and is left out; it could not be moved aside",
                         qPrintable(file.fileName()));
            continue;
        }
        m_store->putObject(key, data);
    }
}

// Saves what the store now holds, not the request body, because the body completing a multipart
// upload only lists the parts. A PUT with uploadId is a single part and is skipped.
void SampleObjectStore::keepWritten(const Request &request)
{
    // a simple put, or the completion of a multipart upload
    const bool write = (request.method == "PUT" && !request.query.hasQueryItem(QStringLiteral("uploadId")))
            || (request.method == "POST" && request.query.hasQueryItem(QStringLiteral("uploadId")));
    if (m_folder.isEmpty() || !write)
        return;
    // With bucket "b", both "/b/a/1.png" and "/a/1.png" give the key "a/1.png".
    QString key = request.path.mid(1);
    if (key.startsWith(m_store->bucket() + QLatin1Char('/')))
        key = key.mid(m_store->bucket().size() + 1);
    if (!m_store->hasObject(key))
        return;
    const QByteArray data = m_store->object(key);
    QByteArray bytes;
    {
        // The field order must match the reads in readKept().
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out.writeRawData(kObjectMark, 4);
        out << kObjectFormat << key << data << hashOf(key, data);
    }
    // a new file renamed into place: a write cut short leaves the last whole one
    QSaveFile file(fileOf(key));
    // A failure is only logged: the client still gets the store's success, and the object lasts
    // until this run ends.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qWarning("samplemaker: cannot keep the upload %s in %s: %s", qPrintable(key), qPrintable(file.fileName()),
                 qPrintable(file.errorString()));
}

SampleObjectStore::~SampleObjectStore() = default;

// An exact match wins; otherwise the part before the first '@' is tried, so "a/1.png@200w" gives
// "a/1.png" if that is stored. An empty result means no object.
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

    // A GET outside the bucket path is taken only if its key resolves to a stored object, so the
    // caller's other paths still reach it.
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
        // The target is rebuilt without the suffix: "/b/a/1.png@200w?x=1" is sent as
        // "/b/a/1.png?x=1". Slashes stay unencoded to keep the path's shape, and no resizing
        // happens here.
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
    if (reply.status >= 200 && reply.status < 300)
        keepWritten(request);
    return true;
}

// Opens one connection per call and blocks without running the caller's event loop, so the store
// must not depend on that loop to answer. The target goes out as given and must already be
// percent-encoded.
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
    // The length is counted from the body, and "connection: close" is what lets the read loop
    // below end.
    head += "content-length: " + QByteArray::number(request.body.size()) + "\r\nconnection: close\r\n\r\n";
    socket.write(head);
    socket.write(request.body);

    // the store closes the connection once it has answered
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState) {
        // The wait also fails when the store closes the connection; only a failure while still
        // connected is a timeout.
        if (!socket.waitForReadyRead(kStoreTimeoutMs) && socket.state() == QAbstractSocket::ConnectedState)
            return VomixTest::FakeMakerService::text("object store did not answer", 504);
        answer += socket.readAll();
    }
    // Collects bytes that arrived together with the close.
    answer += socket.readAll();

    const int end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return VomixTest::FakeMakerService::text("object store answered nothing", 502);
    const QList<QByteArray> lines = answer.left(end).split('\n');
    // "HTTP/1.1 200 OK" gives 200. value() yields an empty default for a missing field, so a
    // malformed line becomes 0 and ends as a 502.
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
        // Only these three headers affect the reply. The length can shorten the body but never
        // extend it, and multipart clients need the ETag to complete an upload.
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
