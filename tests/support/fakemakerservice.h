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
    };

    struct Request
    {
        QByteArray method;
        QString path;            // decoded path, e.g. "/api/index.php"
        QByteArray rawTarget;    // the request target exactly as sent
        QUrlQuery query;         // the query as a form decoder reads it
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;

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

    QList<Request> requests() const;
    Request lastRequest() const;
    int requestCount() const;
    void clearRequests();
    // Spins the event loop until `count` requests arrived or time ran out.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort();

signals:
    void requestReceived();

private:
    friend class FakeServer;
    Reply replyFor(const Request &request);
    void record(const Request &request);

    mutable QMutex m_mutex;
    QList<Request> m_requests;
    QList<QPair<QString, Reply>> m_commands;
    QList<QPair<QString, Reply>> m_routes;
    QList<QPair<QString, Reply>> m_paths;
    QList<Handler> m_handlers;
    Reply m_default;
    QThread *m_thread = nullptr;
    FakeServer *m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace VomixTest

#endif // FAKEMAKERSERVICE_H
