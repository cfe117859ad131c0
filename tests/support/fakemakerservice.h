#ifndef FAKEMAKERSERVICE_H
#define FAKEMAKERSERVICE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <QVariant>

#include <functional>

class QNetworkAccessManager;
class QThread;

namespace VomixTest {

class FakeServer;

// A stand-in for the maker's web service: an HTTP/1.1 server on 127.0.0.1
// running on its own thread (so synchronous requests of the code under test
// can block any thread). Tests program replies per command ("&cmd=name"),
// per route ("?r=a/b") or per path prefix, and read back every request.
class FakeMakerService : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        enum Action {
            Answer, // send the reply (after `delayMs`)
            Drop,   // close the connection without answering
            Hang,   // never answer, keep the connection open
            Slow,   // answer the body in small pieces, `delayMs` apart
            Cut     // send the head and `cutAfter` bytes of the body, then close
        };

        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        Action action = Answer;
        int cutAfter = 0;
        // Honour "Range: bytes=N-": answer 206 with the body from byte N.
        bool ranges = false;
        // Keep the reply back until the test releases it; `action` and
        // `delayMs` apply from the release on.
        bool held = false;
        // Slow only: after this many body bytes no more pieces come and the
        // connection stays open, so a transfer is surely stopped half-way
        // however slowly the test runs. 0 sends the whole body.
        int stallAfter = 0;
    };

    struct Request
    {
        QByteArray method;
        QString path;            // decoded path, e.g. "/api/index.php"
        QByteArray rawTarget;    // the request target exactly as sent
        QUrlQuery query;         // the query as a form decoder reads it
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
        // Which connection it came on: 1 for the first the service
        // accepted, and so on.
        int connection = 0;

        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        QByteArray cookie() const { return header("cookie"); }
        // A query value decoded as a server's form decoder would ("+" is a blank).
        QString queryValue(const QString &key) const;
        // A field of a form body, decoded the same way.
        QString formValue(const QString &key) const;
        QString command() const { return queryValue(QStringLiteral("cmd")); }
        QString route() const { return queryValue(QStringLiteral("r")); }
    };

    using Handler = std::function<bool(const Request &, Reply &)>;

    explicit FakeMakerService(QObject *parent = nullptr);
    ~FakeMakerService() override;

    quint16 port() const { return m_port; }
    QString baseUrl() const;                 // "http://127.0.0.1:<port>"
    QString url(const QString &path) const;  // baseUrl() + path

    void onCommand(const QString &command, const Reply &reply);
    void onRoute(const QString &route, const Reply &reply);
    void onPath(const QString &pathPrefix, const Reply &reply);
    // Asked first; answers when it returns true.
    void onRequest(const Handler &handler);
    void setDefaultReply(const Reply &reply);
    void clearReplies();

    static Reply text(const QByteArray &body, int status = 200);
    static Reply json(const QByteArray &body, int status = 200);
    static Reply yes() { return text("yes"); }
    // The reply cut to the request's "Range: bytes=N-" (206, or 416 past
    // the end), as a picture host answers it; others unchanged.
    static Reply rangedReply(const Request &request, Reply reply);

    QList<Request> requests() const;
    Request lastRequest() const;
    // The last request of this command; pictures fetched after it do not
    // hide it.
    Request lastRequest(const QString &command) const;
    int requestCount() const;
    // Requests of one command ("&cmd=name") received so far.
    int requestCount(const QString &command) const;
    // Requests received so far that `matches` takes, read from one list:
    // two calls of requests() may give two lists while requests arrive.
    int requestCount(const std::function<bool(const Request &)> &matches) const;
    void clearRequests();
    // Spins the event loop until `count` requests arrived or time ran out.
    bool waitForRequests(int count, int timeoutMs = 10000) const;

    // Requests whose reply is held, in the order they arrived. A held
    // request whose client hung up leaves the list.
    QList<Request> heldRequests() const;
    int heldCount() const;
    bool waitForHeld(int count, int timeoutMs = 10000) const;
    // Sends the held reply at `position` (0 is the oldest), or the oldest
    // held reply to a request whose target (path and query as sent)
    // contains `targetPart`; false when there is none.
    bool releaseAt(int position = 0);
    bool release(const QString &targetPart);
    int releaseAll();
    // Releases as release() does and spins the event loop until `manager`
    // has finished that reply and its handlers have run.
    bool releaseAndWaitHandled(const QString &targetPart, QNetworkAccessManager *manager,
                               int timeoutMs = 10000);

    // Runs `action` on the thread of `context` once, as soon as a request
    // whose target contains `targetPart` is held: while the code under test
    // still waits for it (a click during a held synchronous request). The
    // request stays held; release it in the action or after.
    void whenHeld(const QString &targetPart, QObject *context, const std::function<void()> &action);

    // Requests received and not yet answered (held, delayed, hanging or
    // still being written), now and the most there were at once since the
    // service started or the requests were last cleared.
    int openRequests() const;
    // Connections accepted so far, and how many of them are still open.
    int connectionCount() const;
    int openConnections() const;
    int mostOpenRequests() const;

    // Sends a marker request through `manager` and spins the event loop
    // until it is answered: what the code under test sent through the same
    // manager before it has reached the service by then. The marker is
    // answered at once and not recorded.
    bool roundTrip(QNetworkAccessManager *manager, int timeoutMs = 10000) const;

    // Spins the event loop until `manager` finishes its next reply (whose
    // address contains `urlPart`, when given) and a call queued from that
    // moment has run, so the handlers of the reply have run too. Call it
    // before the reply can have finished, e.g. while it is held.
    static bool waitForHandledReply(QNetworkAccessManager *manager, const QString &urlPart = QString(),
                                    int timeoutMs = 10000);

    // A port on 127.0.0.1 that refuses every connection while the test runs.
    static quint16 closedPort();
    // A port on 127.0.0.1 free at the time of the call, for a server the
    // test starts itself.
    static quint16 freePort();

signals:
    void requestReceived();
    // A request's reply is now held (emitted on the service's thread).
    void requestHeld();

private:
    friend class FakeServer;
    Reply replyFor(const Request &request);
    void record(const Request &request);
    void hold(quint64 id, const Request &request);
    void forgetHeld(quint64 id);
    void closed(int count);
    int connected();
    void disconnected();
    bool releaseHeld(int position, const QString &targetPart);
    static bool waitHandled(QNetworkAccessManager *manager, const QString &urlPart, int timeoutMs,
                            const std::function<bool()> &start);

    mutable QMutex m_mutex;
    QList<Request> m_requests;
    QList<QPair<QString, Reply>> m_commands;
    QList<QPair<QString, Reply>> m_routes;
    QList<QPair<QString, Reply>> m_paths;
    QList<Handler> m_handlers;
    Reply m_default;
    QList<QPair<quint64, Request>> m_held;
    int m_open = 0;
    int m_mostOpen = 0;
    int m_connections = 0;
    int m_openConnections = 0;
    QThread *m_thread = nullptr;
    FakeServer *m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace VomixTest

#endif // FAKEMAKERSERVICE_H
