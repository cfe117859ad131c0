/*
 * Sends GET and form POST requests for named server endpoints and turns failures into warning
 * boxes. Each request method first looks its endpoint up in the registry, then hands the address
 * to send(), which picks a manager belonging to the calling thread. The asynchronous methods
 * return the reply; the synchronous ones pass it to waitForText(), which waits, reads the body and
 * deletes the reply. Time limit, warning handler and per-thread managers are shared by all
 * endpoints.
 */
#include "network.h"

#include "networkwords.h"
#include "vnetwork.h"
#include "vwait.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QThreadStorage>
#include <QUrl>

namespace Tarkel {

namespace {

const QString BoxTitle = QStringLiteral("提示");

// Atomic, because requests on several threads read it while another may set it.
QAtomicInt g_commandTimeout(30000);

QMutex &handlerMutex()
{
    static QMutex mutex;
    return mutex;
}

Network::WarningHandler &warningHandler()
{
    static Network::WarningHandler handler;
    return handler;
}

// A manager serves only the thread that made it.
QThreadStorage<QNetworkAccessManager *> &threadManagers()
{
    // The storage owns its pointers: a thread's manager is deleted as that thread ends.
    static QThreadStorage<QNetworkAccessManager *> managers;
    return managers;
}

bool onGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Passwords in an address or a form body never reach a trace line.
QString masked(const QString &url)
{
    return Fendal::VNetwork::maskedUrl(url);
}

QString maskedBody(const QByteArray &body)
{
    // The leading "?" makes the form body look like a query, so the masking for addresses works on
    // it; mid(1) takes the mark off again.
    return Fendal::VNetwork::maskedUrl(QLatin1Char('?') + QString::fromUtf8(body)).mid(1);
}

} // namespace

Network::Network(const QString &appKey)
    : VEndpoint(appKey)
{
    // Registered by name once per process, on the first construction, so that the error code can
    // travel through queued connections.
    static const int registered = qRegisterMetaType<QNetworkReply::NetworkError>();
    Q_UNUSED(registered)
}

Network::~Network() = default;

Fendal::VEndpoint::Registry &Network::registry()
{
    // The registry gets a function that makes an endpoint for a name, and the time limit as a
    // function, so it can ask for the current value.
    static Registry endpoints([](const QString &appKey) -> VEndpoint * { return new Network(appKey); },
                              &Network::commandTimeout);
    return endpoints;
}

Network *Network::getInstance(const QString &appKey)
{
    if (appKey.isEmpty()) {
        qDebug() << "Network::getInstance() error appKey can not be empty";
        return nullptr;
    }
    return static_cast<Network *>(registry().get(appKey));
}

void Network::endAll()
{
    registry().endAll();
}

void Network::setCommandTimeout(int msecs)
{
    // Relaxed order is enough, since no other data depends on this number. A wait already running
    // keeps the limit it was given.
    g_commandTimeout.storeRelaxed(msecs);
}

int Network::commandTimeout()
{
    return g_commandTimeout.loadRelaxed();
}

void Network::setWarningHandler(const WarningHandler &handler)
{
    QMutexLocker lock(&handlerMutex());
    warningHandler() = handler;
}

void Network::showWarning(const QString &title, const QString &text)
{
    // Off the GUI thread the call returns at once, without waiting for the box; the queued call
    // comes back through here and then passes this test. Without an application object the warning
    // is dropped.
    if (!onGuiThread()) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [title, text] { showWarning(title, text); }, Qt::QueuedConnection);
        return;
    }
    // The handler is copied under the lock and called after its release, so a handler may itself
    // call setWarningHandler() without a deadlock, and a box left open does not block other
    // threads.
    WarningHandler handler;
    {
        QMutexLocker lock(&handlerMutex());
        handler = warningHandler();
    }
    if (handler)
        handler(title, text);
    else
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
}

Network *Network::registered(const char *complaint) const
{
    // Looked up by name for every request, and the request runs on the endpoint found. Callers
    // must check for null, which they get when the name is not registered.
    auto *endpoint = static_cast<Network *>(registry().find(appKey()));
    if (!endpoint)
        qDebug() << complaint;
    return endpoint;
}

QNetworkAccessManager *Network::managerForThisThread()
{
    // The endpoint is itself a network manager, but may be used as one only on the thread it lives
    // in.
    if (QThread::currentThread() == thread())
        return this;
    QThreadStorage<QNetworkAccessManager *> &managers = threadManagers();
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return managers.localData();
}

QNetworkReply *Network::send(Verb verb, const QString &url, const QByteArray &body, const char *trace,
                             bool showErrors)
{
    const QUrl target(url, QUrl::TolerantMode);
    qDebug().noquote() << trace + masked(url);

    QNetworkRequest request(target);
    // no session: neither a stored cookie nor one a reply set goes out
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkAccessManager *manager = managerForThisThread();
    QNetworkReply *reply = nullptr;
    if (verb == Verb::Get) {
        reply = manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        reply = manager->post(request, body);
    }
    if (showErrors) {
        // With the reply as context, the connection ends when the reply is deleted. The endpoint
        // is captured as a plain pointer, so it must outlive the reply's error signal.
        const QPointer<QNetworkReply> held(reply);
        connect(reply, &QNetworkReply::errorOccurred, reply,
                [this, held](QNetworkReply::NetworkError code) { replyFailed(held.data(), code); });
    }
    return reply;
}

void Network::replyFailed(QNetworkReply *reply, QNetworkReply::NetworkError code)
{
    if (!reply)
        return;
    const QString url = reply->url().toString();
    qDebug().noquote() << QStringLiteral("error request: ") + masked(url);
    // A reply without an address is traced but shows no box.
    if (url.isEmpty())
        return;
    // the program broke it off itself (its time limit said so already, or
    // nobody waits for the answer any more): nothing to tell
    if (code == QNetworkReply::OperationCanceledError)
        return;
    error(code);
}

void Network::error(QNetworkReply::NetworkError code)
{
    // the failures the whole program words read the same here
    QString text = Fendal::NetworkWords::forError(code);
    // The first two codes replace whatever the shared words say; the default only fills a gap, so
    // a code 301 without shared words reads "服务器异常 301".
    switch (code) {
    case QNetworkReply::NetworkSessionFailedError:
        text = QStringLiteral("登录失效");
        break;
    case QNetworkReply::UnknownContentError:
        text = QStringLiteral("无效的网络请求");
        break;
    default:
        if (text.isEmpty())
            text = QStringLiteral("服务器异常 ") + QString::number(int(code));
        break;
    }
    showWarning(BoxTitle, text);
}

// Takes the reply over and deletes it, so callers must not touch it afterwards. The result is
// empty but not null after a time-out or an empty body; the public methods return a null string
// only when no endpoint is registered.
QString Network::waitForText(QNetworkReply *reply, const QString &url, bool timeoutBox)
{
    QString text;
    if (!Fendal::VWait::forReply(reply, commandTimeout())) {
        qDebug().noquote() << QStringLiteral("request timed out: ") + masked(url);
        if (timeoutBox)
            showWarning(BoxTitle, QStringLiteral("网络请求超时"));
        // the time-out is said once: the abort that ends it is no second failure
        disconnect(reply, &QNetworkReply::errorOccurred, nullptr, nullptr);
        reply->abort();
        text = QLatin1String("");
    } else {
        // A failed reply is only traced here; its body is still returned, so the text alone does
        // not tell success from failure.
        if (reply->error() != QNetworkReply::NoError)
            qDebug().noquote() << QStringLiteral("request error : ") + masked(url);
        text = QString::fromUtf8(reply->readAll());
        if (text.isNull())
            text = QLatin1String("");
    }
    delete reply;
    return text;
}

QNetworkReply *Network::getData(const QString &cmd, bool absoluteUrl, bool unused)
{
    Q_UNUSED(unused)
    Network *endpoint = registered("Error, please check Network::getData");
    if (!endpoint)
        return nullptr;
    // Base and command are joined as they are, with no slash put between them.
    const QString url = absoluteUrl ? cmd : endpoint->getServerUrl() + cmd;
    return endpoint->send(Verb::Get, url, QByteArray(), "getData http request: ", true);
}

QNetworkReply *Network::postData(const QString &cmd, QByteArray &body)
{
    Network *endpoint = registered("Error ,please check Network::getData");
    if (!endpoint)
        return nullptr;
    QNetworkReply *reply = endpoint->send(Verb::PostForm, endpoint->getServerUrl() + cmd, body,
                                          "postData http request: ", true);
    // send() traces only the address, so the form body gets its own line, masked.
    qDebug().noquote() << QStringLiteral("postData:") + maskedBody(body);
    return reply;
}

QString Network::getPostResult(const QString &cmd, QByteArray &body)
{
    Network *endpoint = registered("Error ,please check Network::getData");
    if (!endpoint)
        return QString();
    const QString url = endpoint->getServerUrl() + cmd;
    // Neither a failed reply nor a time-out shows a box here; both leave only a trace.
    QNetworkReply *reply = endpoint->send(Verb::PostForm, url, body, "getPostResult http request: ", false);
    return endpoint->waitForText(reply, url, false);
}

QString Network::runCmd(const QString &cmd, bool quiet)
{
    Network *endpoint = registered("Error ,please check Network::getData");
    if (!endpoint)
        return QString();
    const QString url = endpoint->getServerUrl() + cmd;
    QNetworkReply *reply = endpoint->send(Verb::Get, url, QByteArray(), "runCmd http request: ", true);
    // `quiet` silences the time-out box alone: send() was told to show errors, so a refused
    // connection still brings one up.
    return endpoint->waitForText(reply, url, !quiet);
}

QString Network::uploadFileCmd(const QString &url)
{
    Network *endpoint = registered("Error ,please check Network::uploadFileCmd");
    if (!endpoint)
        return QString();
    // The address is used whole, without the server base, and goes out as a GET with no body.
    QNetworkReply *reply = endpoint->send(Verb::Get, url, QByteArray(), "runCmd http request: ", true);
    return endpoint->waitForText(reply, url, true);
}

} // namespace Tarkel
