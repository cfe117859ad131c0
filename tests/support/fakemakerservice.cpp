/*
 * Runs a small HTTP server on the loopback address, on a thread of its own, so that a test can
 * program replies and then look at the requests that came in. The server thread cuts requests out
 * of each connection's bytes, has them recorded, asks for the matching reply and then sends,
 * delays, cuts, drops or holds it. Replies, recorded requests and counters are shared with the
 * test's thread under one mutex, while sockets and their bookkeeping are touched on the server
 * thread. A release from the test therefore only picks the held request and queues the sending to
 * that thread. Construction and destruction block until the server has started or gone.
 */
#include "fakemakerservice.h"

#include <algorithm>

#include <QTest>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace VomixTest {

namespace {

// Requests to this path are answered before they are recorded, so a round trip changes no request
// count and can't be held.
const char kMarkerPath[] = "/__marker";
// the largest body a request may announce: what one buffer can still hold
const int kMaxBody = 1 << 30;

// Plus signs must become spaces before the percent decoding: "a+b%2Bc" gives "a b+c". The other
// way round, the encoded plus would turn into a space too.
QString formDecode(const QByteArray &encoded)
{
    QByteArray plus = encoded;
    plus.replace('+', ' ');
    return QUrl::fromPercentEncoding(plus);
}

// Splits the raw bytes first and decodes each piece after, so an encoded "&" or "=" inside a value
// doesn't break the pair apart. The first pair with the key wins. A key without "=" gives an empty
// string, the same as a missing key.
QString valueOf(const QByteArray &pairs, const QString &key)
{
    for (const QByteArray &pair : pairs.split('&')) {
        const int eq = pair.indexOf('=');
        const QByteArray name = eq < 0 ? pair : pair.left(eq);
        if (formDecode(name) == key)
            return eq < 0 ? QString() : formDecode(pair.mid(eq + 1));
    }
    return QString();
}

// A status not listed still gives a well-formed status line, for example "HTTP/1.1 503 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 416: return "Range Not Satisfiable";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// Reads the target as it was sent, so a plus counts as a space here, while QUrlQuery leaves it a
// plus.
QString FakeMakerService::Request::queryValue(const QString &key) const
{
    const int q = rawTarget.indexOf('?');
    return q < 0 ? QString() : valueOf(rawTarget.mid(q + 1), key);
}

QString FakeMakerService::Request::formValue(const QString &key) const
{
    return valueOf(body, key);
}

// Lives on the service's thread: accepts connections, reads requests, writes
// the programmed replies.
class FakeServer : public QTcpServer
{
public:
    explicit FakeServer(FakeMakerService *service) : m_service(service) {}

    // Must run on the server's thread, because it writes to the socket. The client may have hung
    // up while the call was queued: the id is then unknown, take() gives an empty Held, and
    // nothing is sent.
    void releaseHeld(quint64 id)
    {
        const Held held = m_held.take(id);
        if (held.socket)
            answer(held.socket, held.reply);
    }

protected:
    void incomingConnection(qintptr handle) override
    {
        // The server is the parent, which is how the destructor of the service finds the sockets
        // to abort.
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        m_connection.insert(socket, m_service->connected());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { hungUp(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // not in hungUp(): a dropped reply hangs up while its buffer is read
        connect(socket, &QObject::destroyed, this, [this, socket] {
            m_buffers.remove(socket);
            // The removal tells whether the socket was still counted, so each connection is taken
            // off the count once.
            if (m_connection.remove(socket))
                m_service->disconnected();
        });
    }

private:
    // The bytes may come in any portions: an incomplete request stays in the buffer until more
    // arrive, and several requests received together are handled in one call. The reference into
    // m_buffers stays valid through the loop because nothing in it adds or removes an entry there.
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer.append(socket->readAll());
        for (;;) {
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // Lines end with "\r\n"; splitting at "\n" leaves the "\r", which trimmed() takes off.
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            FakeMakerService::Request request;
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.rawTarget = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                           lines[i].mid(colon + 1).trimmed());
            }
            // a length that is no length (negative, not a number, more than
            // a buffer holds) would have the same request read for ever
            qint64 length = 0;
            // Without this header the length stays 0 and the body is empty.
            if (request.headers.contains("content-length")) {
                bool ok = false;
                length = request.headers.value("content-length").toLongLong(&ok);
                if (!ok || length < 0 || length > qint64(kMaxBody)) {
                    buffer.clear();
                    socket->write(head(FakeMakerService::text("bad content length", 400)) + "bad content length");
                    socket->disconnectFromHost();
                    return;
                }
            }
            // The 4 is the blank line after the headers. With end at 50 and a length of 10 the
            // request is whole at 64 bytes; with fewer, the next readyRead parses it again from
            // its start.
            if (buffer.size() < qint64(end) + 4 + length)
                return;
            request.body = buffer.mid(end + 4, int(length));
            // The cast loses nothing, since the length was checked against kMaxBody. What remains
            // is the start of the next request.
            buffer.remove(0, end + 4 + int(length));

            const int q = request.rawTarget.indexOf('?');
            // The path is kept decoded, for matching prefixes, while rawTarget stays as sent.
            request.path = QUrl::fromPercentEncoding(q < 0 ? request.rawTarget : request.rawTarget.left(q));
            if (q >= 0)
                request.query = QUrlQuery(QString::fromUtf8(request.rawTarget.mid(q + 1)));

            if (request.path == QLatin1String(kMarkerPath)) {
                socket->write(head(FakeMakerService::text("marker")) + "marker");
                continue;
            }
            request.connection = m_connection.value(socket);
            // Recorded before the reply is chosen, so a handler that asks the service for its
            // requests already finds this one.
            m_service->record(request);
            // Goes together with the service's own open count, raised in record(). Both must
            // change as a pair, or hungUp() would close too many or too few.
            ++m_open[socket];
            FakeMakerService::Reply reply = FakeMakerService::rangedReply(request, m_service->replyFor(request));
            if (reply.held) {
                reply.held = false;
                // The same id names the request in m_held here and in the service's list. The
                // request counts as open for as long as it is held.
                const quint64 id = ++m_lastHeld;
                m_held.insert(id, Held{socket, reply});
                m_service->hold(id, request);
                continue;
            }
            answer(socket, reply);
        }
    }

    // The reply to the socket's request is out: it is no longer open.
    void answered(QTcpSocket *socket)
    {
        // A connection that has hung up has no entry left, because hungUp() settled its requests.
        // Returning here keeps them from being closed twice.
        auto open = m_open.find(socket);
        if (open == m_open.end() || *open <= 0)
            return;
        --*open;
        m_service->closed(1);
    }

    // Settles all that the connection left behind: with three requests unanswered, the service's
    // count drops by three at once. Held ones are forgotten on both sides, so the test can no
    // longer release them.
    void hungUp(QTcpSocket *socket)
    {
        const int open = m_open.take(socket);
        if (open > 0)
            m_service->closed(open);
        for (auto it = m_held.begin(); it != m_held.end();) {
            if (it->socket == socket || !it->socket) {
                m_service->forgetHeld(it.key());
                it = m_held.erase(it);
            } else {
                ++it;
            }
        }
    }


    void answer(QTcpSocket *socket, const FakeMakerService::Reply &reply)
    {
        QPointer<QTcpSocket> guard(socket);
        switch (reply.action) {
        // Counted as answered before abort(), which can run hungUp() at once; that then closes
        // just the other requests of this connection.
        case FakeMakerService::Reply::Drop:
            answered(socket);
            socket->abort();
            return;
        // Nothing is sent and the request stays open until the connection ends.
        case FakeMakerService::Reply::Hang:
            return;
        // The head announces the whole body, so the client notices the loss: with 10 bytes and
        // cutAfter 4 it reads "Content-Length: 10", gets 4 bytes and then the end of the
        // connection.
        case FakeMakerService::Reply::Cut:
            answered(socket);
            socket->write(head(reply) + reply.body.left(reply.cutAfter));
            socket->disconnectFromHost();
            return;
        // Even with no delay the reply goes out from the event loop, not from this call. The
        // socket may be gone by then, hence the guard.
        case FakeMakerService::Reply::Answer:
            QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
                if (!guard)
                    return;
                guard->write(head(reply) + reply.body);
                answered(guard);
            });
            return;
        // The head goes out at once and the body in pieces. With 12 bytes and stallAfter 8, the
        // client gets 8 bytes and then silence, and the request stays open. A stallAfter of 0, or
        // one not below the body's size, sends everything.
        case FakeMakerService::Reply::Slow:
            socket->write(head(reply));
            slowPiece(guard, reply.stallAfter > 0 ? reply.body.left(reply.stallAfter) : reply.body, 0,
                      reply.delayMs, reply.stallAfter > 0 && reply.stallAfter < reply.body.size());
            return;
        }
    }

    // Each piece goes out a delay after the one before it. One timer per
    // piece, all set at once, would not keep their order: timers of two
    // seconds and more are coarse and may fire a little early or late.
    void slowPiece(const QPointer<QTcpSocket> &guard, const QByteArray &body, int at, int delayMs, bool stall)
    {
        QTimer::singleShot(delayMs, this, [this, guard, body, at, delayMs, stall] {
            if (!guard)
                return;
            // Pieces are 4 bytes long: a body of 10 goes out as 4, 4 and 2, and the request is
            // closed after the last. An empty body ends after one empty write.
            guard->write(body.mid(at, 4));
            if (at + 4 < body.size())
                slowPiece(guard, body, at + 4, delayMs, stall);
            else if (!stall)
                answered(guard);
        });
    }

    static QByteArray head(const FakeMakerService::Reply &reply)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                + reasonPhrase(reply.status) + "\r\n";
        head += "Content-Type: " + reply.contentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        for (const auto &h : reply.headers)
            head += h.first + ": " + h.second + "\r\n";
        head += "Connection: keep-alive\r\n\r\n";
        return head;
    }

    struct Held
    {
        // Becomes null by itself when the socket is deleted before the release.
        QPointer<QTcpSocket> socket;
        FakeMakerService::Reply reply;
    };

    FakeMakerService *m_service;
    // Bytes received and not yet used up by a whole request.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Recorded requests of each connection that are still unanswered.
    QHash<QTcpSocket *, int> m_open;
    QHash<QTcpSocket *, int> m_connection;
    // Replies waiting for a release. The service keeps the requests themselves, under the same
    // ids, in order of arrival.
    QHash<quint64, Held> m_held;
    quint64 m_lastHeld = 0;
};

FakeMakerService::FakeMakerService(QObject *parent)
    : QObject(parent)
{
    m_default.status = 404;
    m_default.body = "not programmed";

    // Has no parent; the destructor stops and deletes it.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("FakeMakerService"));
    m_thread->start();

    // The server is made and started on its own thread.
    QSemaphore ready;
    // A QObject belongs to the thread it is made on. This helper is moved to the new thread only
    // so that the queued call runs there and the server is created there.
    auto *starter = new QObject;
    starter->moveToThread(m_thread);
    QMetaObject::invokeMethod(starter, [this, &ready, starter] {
        m_server = new FakeServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        delete starter;
        ready.release();
    }, Qt::QueuedConnection);
    // The queued call uses the local semaphore by reference, so the constructor must not return
    // before it has run. It also ensures that m_server and m_port are set from here on.
    ready.acquire();
}

FakeMakerService::~FakeMakerService()
{
    // The server has to be deleted on its own thread while that thread still runs its event loop,
    // so quit() comes after the wait. Aborting the sockets calls back into this object, which is
    // why its members must still be alive and the mutex must not be held here.
    QSemaphore done;
    QMetaObject::invokeMethod(m_server, [this, &done] {
        // held and hanging requests end at once for their clients
        for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
            socket->abort();
        delete m_server;
        m_server = nullptr;
        done.release();
    }, Qt::QueuedConnection);
    done.acquire();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QString FakeMakerService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString FakeMakerService::url(const QString &path) const
{
    return baseUrl() + path;
}

void FakeMakerService::onCommand(const QString &command, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    // The newest entry goes first and the first match wins, so programming a command again
    // overrides the earlier reply. Routes, paths and handlers work the same way.
    m_commands.prepend(qMakePair(command, reply));
}

void FakeMakerService::onRoute(const QString &route, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_routes.prepend(qMakePair(route, reply));
}

void FakeMakerService::onPath(const QString &pathPrefix, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_paths.prepend(qMakePair(pathPrefix, reply));
}

void FakeMakerService::onRequest(const Handler &handler)
{
    QMutexLocker lock(&m_mutex);
    m_handlers.prepend(handler);
}

void FakeMakerService::setDefaultReply(const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_default = reply;
}

// The default reply stays as it was set.
void FakeMakerService::clearReplies()
{
    QMutexLocker lock(&m_mutex);
    m_commands.clear();
    m_routes.clear();
    m_paths.clear();
    m_handlers.clear();
}

FakeMakerService::Reply FakeMakerService::text(const QByteArray &body, int status)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

FakeMakerService::Reply FakeMakerService::json(const QByteArray &body, int status)
{
    Reply reply = text(body, status);
    reply.contentType = "application/json; charset=utf-8";
    return reply;
}

// Asks the handlers first, then looks for a command, a route and a path prefix, and falls back to
// the default reply. Runs on the server's thread, and so do the handlers.
FakeMakerService::Reply FakeMakerService::replyFor(const Request &request)
{
    QList<Handler> handlers;
    {
        QMutexLocker lock(&m_mutex);
        // The handlers are called from a copy, without the lock, so that they can use methods of
        // the service that take the mutex.
        handlers = m_handlers;
    }
    for (const Handler &handler : qAsConst(handlers)) {
        // A fresh reply for each handler: what one filled in before declining doesn't reach the
        // next.
        Reply reply;
        if (handler(request, reply))
            return reply;
    }
    QMutexLocker lock(&m_mutex);
    const QString command = request.command();
    for (const auto &entry : qAsConst(m_commands)) {
        if (!command.isEmpty() && entry.first == command)
            return entry.second;
    }
    const QString route = request.route();
    for (const auto &entry : qAsConst(m_routes)) {
        if (!route.isEmpty() && entry.first == route)
            return entry.second;
    }
    for (const auto &entry : qAsConst(m_paths)) {
        // The newest matching prefix wins, not the longest: "/a" programmed after "/a/b" also
        // answers "/a/b".
        if (request.path.startsWith(entry.first))
            return entry.second;
    }
    return m_default;
}

void FakeMakerService::record(const Request &request)
{
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        // The peak is taken right after the increase, so a request counts even if it is answered
        // at once.
        m_mostOpen = qMax(m_mostOpen, ++m_open);
    }
    // Emitted after the lock is released, since a directly connected slot runs right here and may
    // call a method that locks.
    emit requestReceived();
}

void FakeMakerService::closed(int count)
{
    QMutexLocker lock(&m_mutex);
    m_open = qMax(0, m_open - count);
}

void FakeMakerService::hold(quint64 id, const Request &request)
{
    {
        QMutexLocker lock(&m_mutex);
        m_held.append(qMakePair(id, request));
    }
    emit requestHeld();
}

// Runs the action once, from the event loop of the context's thread. The check runs on each newly
// held request and once for those held before the call. An empty targetPart matches any held
// request.
void FakeMakerService::whenHeld(const QString &targetPart, QObject *context, const std::function<void()> &action)
{
    auto done = std::make_shared<bool>(false);
    // Shared because the check needs the connection to end it, but is itself an argument of the
    // connect() that returns it.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto check = [this, targetPart, action, done, connection] {
        if (*done)
            return;
        const QList<Request> held = heldRequests();
        for (const Request &request : held) {
            if (QString::fromUtf8(request.rawTarget).contains(targetPart)) {
                *done = true;
                // Checks already queued still arrive after the disconnect; the done flag stops
                // those.
                QObject::disconnect(*connection);
                action();
                return;
            }
        }
    };
    *connection = connect(this, &FakeMakerService::requestHeld, context, check, Qt::QueuedConnection);
    // already held before the call
    QMetaObject::invokeMethod(context, check, Qt::QueuedConnection);
}

// Does nothing if a release has already taken the entry.
void FakeMakerService::forgetHeld(quint64 id)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_held.size(); ++i) {
        if (m_held.at(i).first == id) {
            m_held.removeAt(i);
            return;
        }
    }
}

QList<FakeMakerService::Request> FakeMakerService::heldRequests() const
{
    QMutexLocker lock(&m_mutex);
    QList<Request> held;
    for (const auto &entry : m_held)
        held.append(entry.second);
    return held;
}

int FakeMakerService::heldCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_held.size();
}

bool FakeMakerService::waitForHeld(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return !(heldCount() < count); }, timeoutMs);
}

// A negative position means a search for the first held request whose raw target contains
// targetPart. True means that the reply is queued for sending, not that it has been sent.
bool FakeMakerService::releaseHeld(int position, const QString &targetPart)
{
    quint64 id = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (position < 0) {
            for (int i = 0; i < m_held.size() && position < 0; ++i) {
                if (QString::fromUtf8(m_held.at(i).second.rawTarget).contains(targetPart))
                    position = i;
            }
        }
        if (position < 0 || position >= m_held.size())
            return false;
        // Found and taken under one lock, so two releases can't pick the same request.
        id = m_held.takeAt(position).first;
    }
    FakeServer *server = m_server;
    QMetaObject::invokeMethod(server, [server, id] { server->releaseHeld(id); }, Qt::QueuedConnection);
    return true;
}

// Without the check, -1 would start a search with an empty text, which matches the first held
// request.
bool FakeMakerService::releaseAt(int position)
{
    return position >= 0 && releaseHeld(position, QString());
}

bool FakeMakerService::release(const QString &targetPart)
{
    return releaseHeld(-1, targetPart);
}

// Takes position 0 each time, as the list moves up, so replies go out in order of arrival.
int FakeMakerService::releaseAll()
{
    int released = 0;
    while (releaseHeld(0, QString()))
        ++released;
    return released;
}

bool FakeMakerService::releaseAndWaitHandled(const QString &targetPart, QNetworkAccessManager *manager,
                                             int timeoutMs)
{
    return waitHandled(manager, targetPart, timeoutMs, [this, targetPart] { return release(targetPart); });
}

// Notices only replies that finish after the call; one that finished before leaves it waiting
// until the timeout.
bool FakeMakerService::waitForHandledReply(QNetworkAccessManager *manager, const QString &urlPart, int timeoutMs)
{
    return waitHandled(manager, urlPart, timeoutMs, [] { return true; });
}

// Connects before calling start(), so a reply set free by it can't finish unnoticed. If start()
// fails, the result is false without any waiting.
bool FakeMakerService::waitHandled(QNetworkAccessManager *manager, const QString &urlPart, int timeoutMs,
                                   const std::function<bool()> &start)
{
    // Shared, because the queued call that sets it may run after a timeout has ended this
    // function.
    auto handled = std::make_shared<bool>(false);
    const QMetaObject::Connection watch = connect(
            manager, &QNetworkAccessManager::finished, manager, [handled, urlPart](QNetworkReply *reply) {
                // The part may be written encoded or readable: both "a%20b" and "a b" find the
                // same address.
                if (!urlPart.isEmpty() && !reply->url().toString(QUrl::FullyEncoded).contains(urlPart)
                        && !reply->url().toString().contains(urlPart))
                    return;
                // runs once every handler of this reply has returned
                QMetaObject::invokeMethod(qApp, [handled] { *handled = true; }, Qt::QueuedConnection);
            });
    const bool done = start() && QTest::qWaitFor([&] { return *handled; }, timeoutMs);
    disconnect(watch);
    return done;
}

int FakeMakerService::openRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

// Gives the running number of the connection, starting at 1. That number never goes down, unlike
// the count of open ones.
int FakeMakerService::connected()
{
    QMutexLocker lock(&m_mutex);
    ++m_openConnections;
    return ++m_connections;
}

void FakeMakerService::disconnected()
{
    QMutexLocker lock(&m_mutex);
    --m_openConnections;
}

int FakeMakerService::connectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

int FakeMakerService::openConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_openConnections;
}

int FakeMakerService::mostOpenRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_mostOpen;
}

QList<FakeMakerService::Request> FakeMakerService::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

FakeMakerService::Request FakeMakerService::lastRequest() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.isEmpty() ? Request() : m_requests.last();
}

FakeMakerService::Request FakeMakerService::lastRequest(const QString &command) const
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it) {
        if (it->command() == command)
            return *it;
    }
    return Request();
}

int FakeMakerService::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

// Counts on a copy, so the given function runs without the lock.
int FakeMakerService::requestCount(const std::function<bool(const Request &)> &matches) const
{
    const QList<Request> all = requests();
    return int(std::count_if(all.cbegin(), all.cend(), matches));
}

int FakeMakerService::requestCount(const QString &command) const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const Request &request : qAsConst(m_requests)) {
        if (request.command() == command)
            ++count;
    }
    return count;
}

void FakeMakerService::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    // Requests still open belong to the new peak, so it restarts from their number and not from 0.
    m_mostOpen = m_open;
}

bool FakeMakerService::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return !(requestCount() < count); }, timeoutMs);
}

bool FakeMakerService::roundTrip(QNetworkAccessManager *manager, int timeoutMs) const
{
    const QNetworkRequest request{QUrl(url(QLatin1String(kMarkerPath)))};
    QNetworkReply *reply = manager->get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A reply that has already finished won't emit finished() again, and the loop would run until
    // the timeout.
    if (!reply->isFinished())
        loop.exec();
    const bool answered = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    if (!reply->isFinished())
        reply->abort();
    delete reply;
    return answered;
}

quint16 FakeMakerService::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

quint16 FakeMakerService::closedPort()
{
    // A port merely probed and closed goes back to the pool: a fake service
    // of a test running beside this one can take it and hold a request sent
    // there. A socket bound without listening keeps the port for the whole
    // run and refuses connections; without SO_REUSEADDR nobody else binds it.
    static const quint16 port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            qFatal("closedPort: no socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        // Port 0 lets the system choose while binding, so the number has to be read back, in
        // network byte order.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("closedPort: cannot bind");
        return ntohs(address.sin_port); // the descriptor stays open until the process ends
    }();
    return port;
}

// Turns a programmed reply into a partial one if it allows ranges and has status 200; others pass
// unchanged. This happens before the reply is held or sent, so cutAfter and stallAfter count from
// the start of the remaining part.
FakeMakerService::Reply FakeMakerService::rangedReply(const Request &request, Reply reply)
{
    const QByteArray range = request.header("range");
    if (!reply.ranges || reply.status != 200)
        return reply;
    reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    // Only the open form "bytes=N-" is cut. For "bytes=0-99" or "bytes=-5" the whole body goes out
    // with status 200.
    if (!range.startsWith("bytes=") || !range.endsWith('-'))
        return reply;
    bool ok = false;
    // The 7 is the prefix of 6 and the closing dash: "bytes=4-" has 8 characters, which leaves the
    // one digit.
    const int from = range.mid(6, range.size() - 7).toInt(&ok);
    const int size = reply.body.size();
    // A start equal to the size has nothing left to send, so it is refused too, as is each start
    // for an empty body.
    if (!ok || from < 0 || from >= size) {
        reply.status = 416;
        reply.headers.append(qMakePair(QByteArray("Content-Range"),
                                       "bytes */" + QByteArray::number(size)));
        reply.body.clear();
        return reply;
    }
    // For a body of 10 bytes and a start of 4, the header says "bytes 4-9/10" and 6 bytes follow.
    reply.status = 206;
    reply.headers.append(qMakePair(QByteArray("Content-Range"),
                                   "bytes " + QByteArray::number(from) + '-'
                                           + QByteArray::number(size - 1) + '/'
                                           + QByteArray::number(size)));
    reply.body = reply.body.mid(from);
    return reply;
}

} // namespace VomixTest
