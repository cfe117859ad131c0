#include "fakemakerservice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace VomixTest {

namespace {

QString formDecode(const QByteArray &encoded)
{
    QByteArray plus = encoded;
    plus.replace('+', ' ');
    return QUrl::fromPercentEncoding(plus);
}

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

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 416: return "Range Not Satisfiable";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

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

protected:
    void incomingConnection(qintptr handle) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void readFrom(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer.append(socket->readAll());
        for (;;) {
            const int end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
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
            const int length = request.headers.value("content-length").toInt();
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            buffer.remove(0, end + 4 + length);

            const int q = request.rawTarget.indexOf('?');
            request.path = QUrl::fromPercentEncoding(q < 0 ? request.rawTarget : request.rawTarget.left(q));
            if (q >= 0)
                request.query = QUrlQuery(QString::fromUtf8(request.rawTarget.mid(q + 1)));

            m_service->record(request);
            answer(socket, ranged(request, m_service->replyFor(request)));
        }
    }

    static FakeMakerService::Reply ranged(const FakeMakerService::Request &request,
                                          FakeMakerService::Reply reply)
    {
        const QByteArray range = request.header("range");
        if (!reply.ranges || reply.status != 200)
            return reply;
        reply.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
        if (!range.startsWith("bytes=") || !range.endsWith('-'))
            return reply;
        bool ok = false;
        const int from = range.mid(6, range.size() - 7).toInt(&ok);
        const int size = reply.body.size();
        if (!ok || from < 0 || from >= size) {
            reply.status = 416;
            reply.headers.append(qMakePair(QByteArray("Content-Range"),
                                           "bytes */" + QByteArray::number(size)));
            reply.body.clear();
            return reply;
        }
        reply.status = 206;
        reply.headers.append(qMakePair(QByteArray("Content-Range"),
                                       "bytes " + QByteArray::number(from) + '-'
                                               + QByteArray::number(size - 1) + '/'
                                               + QByteArray::number(size)));
        reply.body = reply.body.mid(from);
        return reply;
    }

    void answer(QTcpSocket *socket, const FakeMakerService::Reply &reply)
    {
        QPointer<QTcpSocket> guard(socket);
        switch (reply.action) {
        case FakeMakerService::Reply::Drop:
            socket->abort();
            return;
        case FakeMakerService::Reply::Hang:
            return;
        case FakeMakerService::Reply::Cut:
            socket->write(head(reply) + reply.body.left(reply.cutAfter));
            socket->disconnectFromHost();
            return;
        case FakeMakerService::Reply::Answer:
            QTimer::singleShot(reply.delayMs, this, [guard, reply] {
                if (guard)
                    guard->write(head(reply) + reply.body);
            });
            return;
        case FakeMakerService::Reply::Slow: {
            socket->write(head(reply));
            const int pieces = qMax(1, reply.body.size() / 4 + (reply.body.size() % 4 ? 1 : 0));
            for (int i = 0; i < pieces; ++i) {
                const QByteArray piece = reply.body.mid(i * 4, 4);
                QTimer::singleShot(reply.delayMs * (i + 1), this, [guard, piece] {
                    if (guard)
                        guard->write(piece);
                });
            }
            return;
        }
        }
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

    FakeMakerService *m_service;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

FakeMakerService::FakeMakerService(QObject *parent)
    : QObject(parent)
{
    m_default.status = 404;
    m_default.body = "not programmed";

    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("FakeMakerService"));
    m_thread->start();

    // The server is made and started on its own thread.
    QSemaphore ready;
    auto *starter = new QObject;
    starter->moveToThread(m_thread);
    QMetaObject::invokeMethod(starter, [this, &ready, starter] {
        m_server = new FakeServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        delete starter;
        ready.release();
    }, Qt::QueuedConnection);
    ready.acquire();
}

FakeMakerService::~FakeMakerService()
{
    QSemaphore done;
    QMetaObject::invokeMethod(m_server, [this, &done] {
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

FakeMakerService::Reply FakeMakerService::replyFor(const Request &request)
{
    QList<Handler> handlers;
    {
        QMutexLocker lock(&m_mutex);
        handlers = m_handlers;
    }
    for (const Handler &handler : qAsConst(handlers)) {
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
    }
    emit requestReceived();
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

int FakeMakerService::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

void FakeMakerService::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

bool FakeMakerService::waitForRequests(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (requestCount() < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

quint16 FakeMakerService::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace VomixTest
