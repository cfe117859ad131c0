/*
 * Keeps objects and multipart uploads in memory and serves them over HTTP on the loopback address,
 * with signed writes and public reads. StoreServer reads each request on its connection's own
 * thread, takes the body's array from BodyPool and passes the request to
 * FakeObjectStore::handle(). There, under one mutex, the signature is checked, a programmed
 * failure may be answered, and the operation changes the maps. The reply is cut to any requested
 * range and sent after that mutex is released. Request, store and reply share body arrays instead
 * of copying them, and replaced or dropped bodies go back to the pool.
 */
#include "fakeobjectstore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <QXmlStreamReader>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <limits>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VomixTest {

// Declared ahead for BodyPool::take(). It affects speed alone: without the call the memory is just
// as usable, only slower to fill.
void prepareForWrite(char *data, qint64 size);

// Large bodies go into memory the store has written before: on a virtual
// machine the first write to a fresh page costs far more than the copy from
// the socket, so the memory of a replaced object or an aborted part takes
// the next body of about its size.
class BodyPool
{
public:
    // In bytes, 131072. Smaller bodies pass the pool by in both directions: take() allocates them
    // plainly and give() lets them go.
    static constexpr int MinSize = 128 * 1024;

    QByteArray take(int size);
    // Kept only when nothing else holds the array.
    void give(QByteArray &&body);

private:
    // Limits the summed capacities of the arrays lying free, not of those in use. An array that
    // would exceed it is left with the caller and freed there.
    static constexpr qint64 MaxBytes = 512 * 1024 * 1024;

    // The pool has its own lock because connection threads call take() while reading a body,
    // before the store's mutex comes into play.
    std::mutex m_mutex;
    std::multimap<int, QByteArray> m_free; // by capacity
    qint64 m_bytes = 0;
};

QByteArray BodyPool::take(int size)
{
    if (size >= MinSize) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // at most twice the size, so a part does not take a whole object's memory
        const auto it = m_free.lower_bound(size);
        // lower_bound() finds the smallest free capacity that is large enough. For a size of
        // 1000000, a capacity of 1900000 is taken (half is 950000), but one of 3000000 is left for
        // a larger body (half is 1500000).
        if (it != m_free.end() && it->first / 2 <= size) {
            QByteArray body = std::move(it->second);
            m_bytes -= it->first;
            m_free.erase(it);
            // The array still holds bytes of its former body, so whoever takes it must overwrite
            // the whole size, as readRequest() does.
            body.resize(size);
            return body;
        }
    }
    QByteArray body(size, Qt::Uninitialized);
    if (size >= MinSize)
        prepareForWrite(body.data(), size);
    return body;
}

void BodyPool::give(QByteArray &&body)
{
    const int capacity = body.capacity();
    // A body that a reply or request still shares is refused. Pooled anyway, it would be copied
    // into fresh memory at its next write access, the very cost the pool avoids.
    if (capacity < MinSize || !body.isDetached())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bytes + capacity > MaxBytes)
        return;
    m_bytes += capacity;
    m_free.emplace(capacity, std::move(body));
}

// Serves the store on 127.0.0.1 with blocking sockets, one thread per
// connection. A body is read from the socket straight into the array the
// store keeps: Qt's socket classes would copy it several times over, into
// fresh memory each time, which made the store slower than the clients
// measured against it. Answers are sent whole, with keep-alive.
class StoreServer
{
public:
    using Handler = std::function<FakeMakerService::Reply(const FakeMakerService::Request &)>;

    StoreServer(Handler handler, BodyPool *pool);
    ~StoreServer();

    // Stays 0 when the constructor could not listen.
    quint16 port() const { return m_port; }

private:
    void acceptConnections();
    void serve(int socket);
    bool readRequest(int socket, QByteArray *pending, FakeMakerService::Request *request);
    static QByteArray head(const FakeMakerService::Reply &reply);
    static bool sendAll(int socket, const QByteArray &bytes, int flags);

    // Called from several connection threads at once, so the handler must do its own locking.
    Handler m_handler;
    // Not owned; it has to outlive the server, whose threads take bodies from it until they are
    // joined.
    BodyPool *m_pool;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_acceptor;
    // Guards m_stopping, m_connections and m_threads, which the accepting thread, the connection
    // threads and the destructor share.
    std::mutex m_mutex;
    bool m_stopping = false;
    std::vector<int> m_connections; // open sockets, shut down on stop
    // One for each accepted connection. A finished thread stays here until the destructor joins
    // it.
    std::vector<std::thread> m_threads;
};

namespace {

const int kMaxHead = 1024 * 1024;

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Splits the query of a target into decoded fields; "+" stays a plus sign, and a repeated name
// keeps its last value. Names without "=" also go into `bare`, because "uploads" and "uploads="
// give different texts to sign. So "/b/k?uploads&x=a%2Fb" yields "uploads" with a null value, "x"
// with "a/b", and "uploads" in `bare`.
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

// Object keys may contain "<" or "&", which would break the XML of a reply if put in as they are.
QByteArray xmlText(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

StoreServer::StoreServer(Handler handler, BodyPool *pool)
    : m_handler(std::move(handler)), m_pool(pool)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    // With port 0 the kernel picks a free port, which getsockname() then reads back. On failure no
    // thread is started; the destructor copes with that through its checks of m_listener and
    // joinable().
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        qWarning("FakeObjectStore: cannot listen: %s", std::strerror(errno));
        return;
    }
    m_port = ntohs(address.sin_port);
    // Started last, since the thread reads the listener and may call the handler right away.
    m_acceptor = std::thread(&StoreServer::acceptConnections, this);
}

StoreServer::~StoreServer()
{
    {
        // Set before the listener is shut down, so a connection accepted at the last moment is
        // either already in m_connections or closed by acceptConnections() itself.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR); // wakes the blocked accept()
    if (m_acceptor.joinable())
        m_acceptor.join();
    // The threads are moved out and joined without the lock: serve() takes the same lock to remove
    // its socket before it ends, so joining under it would deadlock. The accepting thread has been
    // joined by now, so no new ones can appear.
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A shut-down socket wakes its thread from recv(); the thread
        // closes it itself, so the number is never reused under us.
        for (int socket : m_connections)
            ::shutdown(socket, SHUT_RDWR);
        threads.swap(m_threads);
    }
    for (std::thread &thread : threads)
        thread.join();
    // Closed only after the join, so accept4() never runs on a number that something else has been
    // given since.
    if (m_listener >= 0)
        ::close(m_listener);
}

void StoreServer::acceptConnections()
{
    for (;;) {
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0 && errno == EINTR)
            continue;
        // Held until socket and thread are both recorded, so the destructor never finds one
        // without the other.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || socket < 0) {
            if (socket >= 0)
                ::close(socket);
            return;
        }
        m_connections.push_back(socket);
        m_threads.emplace_back(&StoreServer::serve, this, socket);
    }
}

void StoreServer::serve(int socket)
{
    // named apart from the clients in a profile
    ::pthread_setname_np(::pthread_self(), "fakestore");
    // Without Nagle's delay, a short last piece of a reply does not wait for the client to
    // acknowledge what went before.
    const int one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    QByteArray pending; // bytes that came after the last request
    // Reused for each request on the connection. readRequest() resets it once the next head is in,
    // and until then it still shares the last body with the store.
    FakeMakerService::Request request;
    while (readRequest(socket, &pending, &request)) {
        FakeMakerService::Reply reply = FakeMakerService::rangedReply(request, m_handler(request));
        // The head goes out with the first bytes of the body.
        if (!sendAll(socket, head(reply), reply.body.isEmpty() ? 0 : MSG_MORE)
            || !sendAll(socket, reply.body, 0))
            break;
        if (request.header("connection").toLower() == "close")
            break;
    }
    {
        // The socket leaves the list before it is closed. The other way round, its number could
        // already belong to another descriptor when the destructor shuts down everything in the
        // list.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), socket),
                            m_connections.end());
    }
    ::close(socket);
}

// Fresh memory costs a page fault per 4 KB page at its first write, and on
// a virtual machine those faults, not the copying, made a large body slow
// to take in. Huge pages and one populating call take most of them away.
void prepareForWrite(char *data, qint64 size)
{
    // madvise() needs a page-aligned start, so only whole pages inside the block are named: the
    // start is rounded up, the end down. With 4096-byte pages, 20000 bytes at address 10000 give
    // the range 12288 to 28672, four pages. A block without a whole page is left alone, and the
    // results of the calls are ignored because they are only hints.
    const quintptr page = quintptr(::sysconf(_SC_PAGESIZE));
    const quintptr begin = (quintptr(data) + page - 1) & ~(page - 1);
    const quintptr end = (quintptr(data) + quintptr(size)) & ~(page - 1);
    if (end <= begin)
        return;
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

// Clients write a request's head and body separately; with Nagle on their
// side, the body waits for our ACK of the head, which the kernel would delay
// by up to 40 ms. Acknowledging at once keeps each request at loopback
// speed. The kernel drops the flag again after a while, so it is set before
// every read.
void acknowledgeAtOnce(int socket)
{
    const int one = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof(one));
}

// Reads one request, starting with what `pending` holds from the last read. It returns false when
// the client hangs up, a read fails, the head grows past kMaxHead or Content-Length is unusable;
// serve() then closes the connection without an answer.
bool StoreServer::readRequest(int socket, QByteArray *pending, FakeMakerService::Request *request)
{
    int end = -1;
    // Searched from the beginning after every read, so a blank line split over two reads is found
    // too.
    while ((end = pending->indexOf("\r\n\r\n")) < 0) {
        if (pending->size() > kMaxHead)
            return false;
        const int had = pending->size();
        pending->resize(had + 64 * 1024);
        acknowledgeAtOnce(socket);
        const ssize_t got = ::recv(socket, pending->data() + had, 64 * 1024, 0);
        if (got < 0 && errno == EINTR) {
            // Takes back the 64 KB added for the read; left in, those unread bytes would count as
            // received.
            pending->resize(had);
            continue;
        }
        if (got <= 0)
            return false;
        pending->resize(had + int(got));
    }

    *request = FakeMakerService::Request();
    const QList<QByteArray> lines = pending->left(end).split('\n');
    // value() gives an empty array for a missing word, so a malformed request line leads to an
    // empty method or target, not to an access out of range.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request->method = first.value(0);
    request->rawTarget = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request->headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const int q = request->rawTarget.indexOf('?');
    request->path = QUrl::fromPercentEncoding(q < 0 ? request->rawTarget : request->rawTarget.left(q));
    if (q >= 0)
        request->query = QUrlQuery(QString::fromUtf8(request->rawTarget.mid(q + 1)));

    bool ok = true;
    // A request without Content-Length counts as one without a body. The upper limit of 1073741823
    // bytes keeps the sizes below within int.
    const qint64 length = request->headers.value("content-length", "0").toLongLong(&ok);
    if (!ok || length < 0 || length > std::numeric_limits<int>::max() / 2)
        return false;
    // The body lands in its final array; only what came with the head is copied.
    QByteArray body = m_pool->take(int(length));
    // What came behind the head belongs to this body only up to `length`. With 1000 bytes pending,
    // the blank line at 300 and a length of 5000, 696 bytes are copied; with a length of 100 only
    // 100 are, and the other 596 stay pending as the start of the next request.
    const int early = int(qMin<qint64>(pending->size() - end - 4, length));
    std::memcpy(body.data(), pending->constData() + end + 4, size_t(early));
    pending->remove(0, end + 4 + early);
    qint64 done = early;
    while (done < length) {
        // A streaming body is acknowledged often enough by itself; only its
        // tail may wait behind the client's Nagle for our ACK.
        if (length - done < 256 * 1024)
            acknowledgeAtOnce(socket);
        // Asks for no more than the rest of this body, so bytes of a following request stay in the
        // socket.
        const ssize_t got = ::recv(socket, body.data() + done, size_t(length - done), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    request->body = std::move(body);
    return true;
}


// The connection stays open after a reply, so Content-Length is what tells the client where the
// body ends.
QByteArray StoreServer::head(const FakeMakerService::Reply &reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    for (const auto &h : reply.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "Connection: keep-alive\r\n\r\n";
    return head;
}

bool StoreServer::sendAll(int socket, const QByteArray &bytes, int flags)
{
    // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
    // hung up into an error return; otherwise SIGPIPE could end the whole test process. Empty
    // input sends nothing, which is why serve() leaves MSG_MORE off a head without a body: no
    // later call would push it out.
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(socket, bytes.constData() + done, size_t(bytes.size() - done),
                                    flags | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        done += sent;
    }
    return true;
}

FakeObjectStore::FakeObjectStore(const QString &bucket, const QString &accessKeyId,
                                 const QString &accessKeySecret, QObject *parent)
    : QObject(parent),
      m_bucket(bucket),
      m_accessKeyId(accessKeyId.toUtf8()),
      m_accessKeySecret(accessKeySecret.toUtf8()),
      m_pool(new BodyPool)
{
    // Created in the body, after the members above are set, because a request can reach handle()
    // as soon as the server listens.
    m_server.reset(new StoreServer([this](const FakeMakerService::Request &request) {
        FakeMakerService::Reply reply;
        if (!handle(request, reply))
            reply = error(404, "NoSuchKey", "not handled");
        return reply;
    }, m_pool.get()));
}

FakeObjectStore::~FakeObjectStore()
{
    // No connection may reach handle() once the members begin to go.
    m_server.reset();
}

QString FakeObjectStore::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server->port());
}

QByteArray FakeObjectStore::Stored::joined() const
{
    // The usual case shares the one array instead of copying it.
    if (pieces.size() == 1)
        return pieces.first();
    QByteArray data;
    data.reserve(int(qMin<qint64>(size, std::numeric_limits<int>::max() / 2)));
    for (const QByteArray &piece : pieces)
        data += piece;
    return data;
}

void FakeObjectStore::putObject(const QString &key, const QByteArray &data)
{
    QMutexLocker lock(&m_mutex);
    // Test data goes in directly: no signature, operation count or programmed failure is involved.
    store(key, Stored{{data}, data.size()});
}

QByteArray FakeObjectStore::object(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    // A missing key and an empty object both give an empty array; hasObject() tells them apart.
    return m_objects.value(key).joined();
}

// Callers hold the lock.
QByteArray FakeObjectStore::readObject(const QString &key)
{
    // operator[] would add an empty object for an unknown key, so callers check that the key
    // exists first.
    Stored &object = m_objects[key];
    if (object.pieces.size() > 1) {
        // joined once, for every later read too
        QList<QByteArray> pieces = std::move(object.pieces);
        object.pieces = QList<QByteArray>{Stored{pieces, object.size}.joined()};
        recycle(std::move(pieces));
    }
    // An upload completed with no parts has no pieces at all; value(0) then gives an empty body.
    return object.pieces.value(0);
}

void FakeObjectStore::store(const QString &key, Stored object)
{
    auto it = m_objects.find(key);
    if (it == m_objects.end()) {
        m_objects.insert(key, std::move(object));
        return;
    }
    // The old pieces are taken out before the entry is overwritten, so that their memory can go to
    // the pool instead of being freed.
    QList<QByteArray> old = std::move(it->pieces);
    *it = std::move(object);
    recycle(std::move(old));
}

// Callers must move their list in. From a copied list each body would have a second holder, and
// the pool would refuse it.
void FakeObjectStore::recycle(QList<QByteArray> bodies)
{
    for (QByteArray &body : bodies)
        m_pool->give(std::move(body));
}

// Clients take the tag as it is and hand it back, so a number of its own
// for every body stored does; hashing the body cost more than receiving it.
QByteArray FakeObjectStore::nextTag(qint64 size)
{
    // Number 26 for a body of 500 bytes gives "0000001A-500". The quotes are part of the tag, and
    // Complete compares it with them. The counter makes two equal bodies get different tags; it
    // needs the store's lock.
    return "\"" + QByteArray::number(m_nextTag++, 16).toUpper().rightJustified(8, '0') + '-'
            + QByteArray::number(size) + "\"";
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
    // Any value but 200 makes each "@info" request fail with it, even for objects that exist; 200
    // restores normal answers.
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

void FakeObjectStore::holdPartsUntil(int count, int timeoutMs)
{
    QMutexLocker lock(&m_mutex);
    m_partsLatch = count;
    m_partsLatchTimeoutMs = timeoutMs;
    m_mostOpenParts = 0;
}

void FakeObjectStore::releaseParts()
{
    QMutexLocker lock(&m_mutex);
    // Cleared before the wake-up, because a woken part checks the latch again and would go back to
    // waiting if it were still set.
    m_partsLatch = 0;
    m_partsTogether.wakeAll();
}

int FakeObjectStore::mostOpenParts() const
{
    QMutexLocker lock(&m_mutex);
    return m_mostOpenParts;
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
    // The oldest matching entry is used, and a part number of 0 in it matches every part. After
    // failNext(UploadPart, 2, 500, 3) the first two tries of part 3 fail with 500, the third goes
    // through, and other parts are not affected.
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
    // Only these query fields enter the signed text; others, such as "Expires" or "Signature"
    // itself, are passed over in the loop below.
    static const QStringList signedFields = {
        QStringLiteral("acl"), QStringLiteral("append"), QStringLiteral("delete"),
        QStringLiteral("partNumber"), QStringLiteral("position"), QStringLiteral("uploadId"),
        QStringLiteral("uploads"), QStringLiteral("x-oss-process"),
    };
    QSet<QString> bare;
    queryOf(request.rawTarget, &bare);
    QByteArray resource = "/" + m_bucket.toUtf8() + "/" + key.toUtf8();
    // Fields are signed in the order of their names, whatever their order in the address:
    // "?uploadId=u1&partNumber=2" becomes "?partNumber=2&uploadId=u1".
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
    // The header map is sorted by its lower-case names, so these lines come out in a fixed order
    // without further sorting.
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it) {
        if (it.key().startsWith("x-oss-"))
            ossHeaders += it.key() + ":" + it.value() + "\n";
    }

    QByteArray id;
    QByteArray signature;
    QByteArray when;
    // Two forms are accepted: a signed address carrying id, signature and expiry in its query, or
    // an Authorization header together with Date. `when` takes the expiry or the date, and either
    // fills the same place in the signed text.
    if (query.contains(QStringLiteral("Signature"))) {
        id = query.value(QStringLiteral("OSSAccessKeyId")).toUtf8();
        signature = query.value(QStringLiteral("Signature")).toUtf8();
        when = query.value(QStringLiteral("Expires")).toUtf8();
        // Recorded before the checks, so lastSignedUrlExpires() also reports an address that is
        // then refused.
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
        // The header reads "OSS id:signature". For "OSS abc:xyz=" the colon is at 7, so the id is
        // the 3 characters from 4 on and the signature is "xyz=".
        id = authorization.mid(4, authorization.indexOf(':') - 4);
        signature = authorization.mid(authorization.indexOf(':') + 1);
        when = request.header("date");
        // date and time read apart and put together in UTC: a local date
        // and time would read the time zone file again on every request,
        // a fair share of the store's time in a multipart upload
        const QString stamp = QString::fromLatin1(when).chopped(qMin(4, when.size()));
        static const QStringList months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // Without the closing " GMT" the stamp has 25 characters: day at 5, month name at 8, year
        // at 12, time at 17. An unknown month name gives month 0, hence an invalid date, which is
        // refused below. The 900 seconds allow a clock difference of 15 minutes either way.
        const QDate day(stamp.mid(12, 4).toInt(), months.indexOf(stamp.mid(8, 3)) + 1, stamp.mid(5, 2).toInt());
        const QTime time = QTime::fromString(stamp.mid(17), QStringLiteral("hh:mm:ss"));
        const QDateTime utc(day, time, Qt::UTC);
        if (stamp.size() != 25 || !utc.isValid() || qAbs(utc.secsTo(QDateTime::currentDateTimeUtc())) > 900) {
            *why = QStringLiteral("missing or skewed Date");
            return false;
        }
    }
    if (id != m_accessKeyId) {
        *why = QStringLiteral("unknown access key id");
        return false;
    }
    // A missing Content-MD5 or Content-Type still leaves its empty line. Client and store must
    // build this text byte for byte alike, or the HMAC differs.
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
    // The bucket may stand in the path or be left out: for bucket "b", both "/b/a/x.png" and
    // "/a/x.png" mean the key "a/x.png".
    QString key = request.path.mid(1);
    if (key.startsWith(m_bucket + QLatin1Char('/')))
        key = key.mid(m_bucket.size() + 1);
    QSet<QString> bare;
    const QMap<QString, QString> query = queryOf(request.rawTarget, &bare);
    const QString uploadId = query.value(QStringLiteral("uploadId"));
    // Held to the end of the call, so requests change the store one at a time. The one exception
    // is a part waiting at the latch, which gives the lock up meanwhile.
    QMutexLocker lock(&m_mutex);

    // Reads are public, as on the picture host.
    if (request.method == "GET" && uploadId.isEmpty()) {
        if (key.endsWith(QLatin1String("@info"))) {
            const QString name = key.chopped(5);
            if (m_infoStatus != 200 || !m_objects.contains(name)) {
                // A programmed status goes first; with the normal 200 the only reason to be here
                // is a missing object, hence 404.
                reply = error(m_infoStatus != 200 ? m_infoStatus : 404, "NoSuchKey", "no such key");
                return true;
            }
            reply = FakeMakerService::json("{\"size\":" + QByteArray::number(m_objects.value(name).size)
                                           + ",\"format\":\"unknown\"}");
            return true;
        }
        if (!m_objects.contains(key)) {
            reply = error(404, "NoSuchKey", "no such key");
            return true;
        }
        // The reply shares the stored array and is sent after the lock is gone. If the object is
        // replaced meanwhile, the old bytes stay intact for this reply.
        reply = FakeMakerService::text(readObject(key));
        reply.contentType = "application/octet-stream";
        reply.ranges = true;
        return true;
    }

    // A GET that gets here has an upload id, as the others were answered above, so it can only
    // list parts. "uploads" is looked up by name because it carries no value.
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
    // Counts attempts, including those refused or failed on purpose below. Public reads have
    // already returned and are not counted.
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
    // Comes after the signature check, so a badly signed request gets its 403 and does not use up
    // a programmed failure.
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
        m_uploads.insert(id, Upload{key, {}, {}});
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
        // Without a latch the lock is held from here to the decrement, so the count passes one
        // only through parts that wait or have just been let go.
        ++m_openParts;
        m_mostOpenParts = qMax(m_mostOpenParts, m_openParts);
        // With a latch of 3 the first two parts wait; the third finds three open, clears the latch
        // and wakes them, and later parts pass without waiting.
        if (m_partsLatch > 0 && m_openParts >= m_partsLatch) {
            m_partsLatch = 0;
            m_partsTogether.wakeAll();
        } else if (m_partsLatch > 0) {
            const QDeadlineTimer deadline(m_partsLatchTimeoutMs);
            // wait() releases the mutex, which lets the other parts in. The fixed deadline keeps
            // an early wake-up from starting the time anew. When it runs out this part goes on,
            // but the latch stays set for those that follow.
            while (m_partsLatch > 0 && m_partsTogether.wait(&m_mutex, deadline)) {
            }
        }
        --m_openParts;
        const QByteArray bodyTag = nextTag(request.body.size());
        // Looked up only after the wait: other requests may have changed m_uploads while the mutex
        // was free, and an older reference could dangle.
        Upload &upload = m_uploads[uploadId];
        // Sending a part again replaces it. It is taken out of the map first so that nothing there
        // shares it when the pool gets it; for a new part this is an empty array, which the pool
        // ignores.
        QByteArray replaced = upload.parts.take(partNumber);
        upload.parts.insert(partNumber, request.body);
        upload.etags.insert(partNumber, bodyTag);
        m_pool->give(std::move(replaced));
        reply = FakeMakerService::text(QByteArray());
        reply.headers.append(qMakePair(QByteArray("ETag"), bodyTag));
        return true;
    }
    case ListParts: {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListPartsResult><Bucket>"
                + xmlText(m_bucket) + "</Bucket><Key>" + xmlText(key) + "</Key><UploadId>"
                + xmlText(uploadId) + "</UploadId>";
        const Upload &upload = m_uploads[uploadId];
        for (auto it = upload.parts.cbegin(); it != upload.parts.cend(); ++it) {
            xml += "<Part><PartNumber>" + QByteArray::number(it.key()) + "</PartNumber><ETag>"
                    + upload.etags.value(it.key()) + "</ETag><Size>" + QByteArray::number(it.value().size()) + "</Size></Part>";
        }
        reply = FakeMakerService::text(xml + "</ListPartsResult>");
        reply.contentType = "application/xml";
        return true;
    }
    case Complete: {
        const Upload &upload = m_uploads[uploadId];
        CompletedUpload done;
        done.key = key;
        // Within each part the number has to come before the ETag, because the check runs at the
        // ETag with the number read last.
        QXmlStreamReader reader(request.body);
        int number = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("PartNumber")) {
                number = reader.readElementText().toInt();
            } else if (reader.name() == QLatin1String("ETag")) {
                const QByteArray etag = reader.readElementText().toUtf8();
                // Numbers must rise strictly: 1, 3 is accepted, 3, 1 and 1, 1 are not. A refusal
                // returns before the upload is removed, so the client can still complete or abort
                // it.
                if (!upload.parts.contains(number) || etag != upload.etags.value(number)
                    || (!done.partNumbers.isEmpty() && number <= done.partNumbers.last())) {
                    reply = error(400, "InvalidPart", "part missing, out of order or ETag wrong");
                    return true;
                }
                done.partNumbers.append(number);
                done.partSizes.append(upload.parts.value(number).size());
            }
        }
        // The parts become the object as they are; parts left out go.
        Upload gone = m_uploads.take(uploadId);
        // `upload` refers to the entry just removed, so only `gone` may be used from here on.
        Stored object;
        for (int part : qAsConst(done.partNumbers)) {
            // Pieces are moved, not joined; readObject() joins them at the first download, so an
            // object that is never read costs no copy.
            object.pieces.append(gone.parts.take(part));
            object.size += object.pieces.last().size();
        }
        for (auto it = gone.parts.begin(); it != gone.parts.end(); ++it)
            m_pool->give(std::move(it.value()));
        store(key, std::move(object));
        m_completed.append(done);
        reply = FakeMakerService::text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<CompleteMultipartUploadResult><Key>" + xmlText(key)
                                       + "</Key></CompleteMultipartUploadResult>");
        reply.contentType = "application/xml";
        return true;
    }
    case Abort: {
        Upload gone = m_uploads.take(uploadId);
        for (auto it = gone.parts.begin(); it != gone.parts.end(); ++it)
            m_pool->give(std::move(it.value()));
        ++m_aborted;
        reply = FakeMakerService::text(QByteArray(), 204);
        return true;
    }
    case Put: {
        const QByteArray bodyTag = nextTag(request.body.size());
        // Shares the request's array; store() hands the body of a replaced object to the pool.
        store(key, Stored{{request.body}, request.body.size()});
        reply = FakeMakerService::text(QByteArray());
        reply.headers.append(qMakePair(QByteArray("ETag"), bodyTag));
        return true;
    }
    }
    // Not reached by the operations set above, whose cases all return true. The server's handler
    // would turn a false into a 404.
    return false;
}

} // namespace VomixTest
