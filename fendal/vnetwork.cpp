/*
 * Sends HTTP requests for named server endpoints and, for some calls, waits and gives back the
 * answer's text. A request method looks its endpoint up by name, takes the session cookie where
 * one is needed, and hands the URL to send(), which picks a manager belonging to the calling
 * thread. The caller then gets the running reply, or waitForText() waits for it, reads it and
 * deletes it. The session id is shared by all endpoints and copied from the settings by
 * getInstance(), so a new sign-in reaches the requests only after that has been called again.
 */
#include "vnetwork.h"
#include "vwait.h"

#include "vsetting.h"

#include <glog/logging.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QThreadStorage>
#include <QTimer>
#include <QUrl>

namespace Fendal {

// One id for all endpoints, touched only under sessionMutex().
QString VNetwork::m_sessionId;

namespace {

// Guards the session id: endpoints are asked for from the GUI thread and
// from workers alike.
QMutex &sessionMutex()
{
    static QMutex mutex;
    return mutex;
}

// In milliseconds. Atomic, as any thread may start a wait while another changes it; it also bounds
// how long the pool's tasks are waited for at exit.
QAtomicInt g_commandTimeout(30000);

// One manager per worker thread; a manager may only be used on its own thread.
QThreadStorage<QNetworkAccessManager *> &threadManagers()
{
    // The storage deletes a thread's manager as the thread ends, and the manager takes its replies
    // along: a worker must be done with a reply before it ends.
    static QThreadStorage<QNetworkAccessManager *> storage;
    return storage;
}

std::string utf8(const QString &text)
{
    return text.toUtf8().toStdString();
}

} // namespace

VNetwork::VNetwork(const QString &appKey)
    : VEndpoint(appKey)
{
    // A queued connection can carry the error code only if its type is registered; the static does
    // that once, with the first endpoint.
    static const int registered = qRegisterMetaType<QNetworkReply::NetworkError>();
    Q_UNUSED(registered)
}

VNetwork::~VNetwork() = default;

VEndpoint::Registry &VNetwork::registry()
{
    // The casts from VEndpoint down to VNetwork in this file rest on this function making nothing
    // else. The timeout is handed over as a function, so the exit uses the value set last.
    static Registry endpoints([](const QString &appKey) -> VEndpoint * { return new VNetwork(appKey); },
                              &VNetwork::commandTimeout);
    return endpoints;
}

VNetwork *VNetwork::getInstance(const QString &appKey)
{
    if (appKey.isEmpty()) {
        LOG(WARNING) << "VNetwork::getInstance() error appKey can not be empty";
        return nullptr;
    }

    // Read again on each call, even for an endpoint that exists already. An empty setting clears
    // the id, and requests that need a session are then not sent.
    const QString session = VSetting().value(QStringLiteral("session_id")).toString();
    auto *endpoint = static_cast<VNetwork *>(registry().get(appKey));
    QMutexLocker lock(&sessionMutex());
    m_sessionId = session;
    return endpoint;
}

void VNetwork::endAll()
{
    // Pointers handed out by getInstance() dangle after this.
    registry().endAll();
}

QString VNetwork::sessionId()
{
    QMutexLocker lock(&sessionMutex());
    return m_sessionId;
}

void VNetwork::setCommandTimeout(int msecs)
{
    // Counts for waits that start later; one already running keeps the limit it began with.
    g_commandTimeout.storeRelaxed(msecs);
}

int VNetwork::commandTimeout()
{
    return g_commandTimeout.loadRelaxed();
}

namespace {

// A reply that is still talking is not stuck: a slow order being sent or
// answered must not be cut half-way (the server may take it all the same),
// so the time counts silence and starts again with every byte either way.
void armSilenceLimit(QNetworkReply *reply, int msecs)
{
    // A child of the reply, so it goes with it.
    auto *silence = new QTimer(reply);
    silence->setSingleShot(true);
    silence->setInterval(msecs);
    QObject::connect(silence, &QTimer::timeout, reply, [reply] {
        if (reply->isRunning()) {
            // Marked before the abort, because abort() emits finished() at once and a handler of
            // that may already ask timedOut().
            reply->setProperty("vnetworkTimedOut", true);
            reply->abort();
        }
    });
    // Only a running timer starts again, so signals that come during the abort or after the end do
    // not arm it anew. With a limit of 30000 ms, a byte heard after 29 s moves the cut to 59 s.
    const auto heard = [silence] {
        if (silence->isActive())
            silence->start();
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, silence, heard);
    QObject::connect(reply, &QNetworkReply::downloadProgress, silence, heard);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, silence, heard);
    QObject::connect(reply, &QNetworkReply::finished, silence, &QTimer::stop);
    silence->start();
}

} // namespace

void VNetwork::limitWait(QNetworkReply *reply)
{
    if (!reply)
        return;
    const int msecs = commandTimeout();
    if (reply->thread() == QThread::currentThread()) {
        if (reply->isRunning())
            armSilenceLimit(reply, msecs);
        return;
    }
    // a timer only runs on its own thread: the reply's
    const QPointer<QNetworkReply> held(reply);
    // The reply may finish or be deleted before the queued call runs, so both are checked again
    // there.
    QMetaObject::invokeMethod(reply, [held, msecs] {
        if (held && held->isRunning())
            armSilenceLimit(held, msecs);
    }, Qt::QueuedConnection);
}

bool VNetwork::timedOut(const QNetworkReply *reply)
{
    // Tells only of cuts made by the silence limit; an abort in waitForText() leaves no mark.
    return reply && reply->property("vnetworkTimedOut").toBool();
}

QString VNetwork::maskedUrl(const QString &url)
{
    // The name may have letters or underscores around the word, and the value runs to the next
    // "&": "?old_pwd=abc&id=3" becomes "?old_pwd=***&id=3".
    static const QRegularExpression queryPassword(
            QStringLiteral("([?&](?:[A-Za-z_]*(?:password|passwd|pwd)[A-Za-z_]*|new_p)=)[^&]*"),
            QRegularExpression::CaseInsensitiveOption);
    // ".../login/<user>/<password>/<number>/<edition>": the sign-in
    // endpoint itself ends in "/login/", so the segments are found from
    // the end of the path; a shorter "login/<user>/<password>" from the start.
    static const QRegularExpression signInPath(QStringLiteral("(/login/[^/?]*/)[^/?]*(/\\d+/[^/?]*)$"));
    static const QRegularExpression loginPath(QStringLiteral("(/login/[^/?]*/)[^/?]*"));
    QString masked = url;
    masked.replace(queryPassword, QStringLiteral("\\1***"));
    if (signInPath.match(masked).hasMatch())
        masked.replace(signInPath, QStringLiteral("\\1***\\2"));
    else
        masked.replace(loginPath, QStringLiteral("\\1***"));
    return masked;
}

bool VNetwork::sessionExists(QString &cookie)
{
    // `cookie` is set only when true is returned.
    const QString session = sessionId();
    if (session.isEmpty()) {
        LOG(WARNING) << "not exists session";
        return false;
    }
    cookie = QStringLiteral("PHPSESSID=") + session;
    return true;
}

VNetwork *VNetwork::registered(const char *warning)
{
    // Answers with the endpoint held under this name now, whose base URL the request then uses.
    // With none held, the caller's warning is logged and nothing is sent.
    auto *endpoint = static_cast<VNetwork *>(registry().find(appKey()));
    if (!endpoint)
        LOG(WARNING) << warning;
    return endpoint;
}

QNetworkAccessManager *VNetwork::managerForThisThread()
{
    // The endpoint lives on the application's thread, so a worker gets a manager of its own. That
    // one shares nothing with the endpoint: a proxy or cookie jar set on the endpoint does not
    // reach a worker's requests.
    if (QThread::currentThread() == thread())
        return this;
    QThreadStorage<QNetworkAccessManager *> &managers = threadManagers();
    if (!managers.hasLocalData())
        managers.setLocalData(new QNetworkAccessManager);
    return managers.localData();
}

// Returns without waiting. The reply lives on the calling thread and is the caller's to delete.
QNetworkReply *VNetwork::send(Verb verb, const QString &url, const QString &cookie,
                              const QByteArray &body, const char *logPrefix, bool logErrors)
{
    const QUrl target(url, QUrl::TolerantMode);
    LOG(INFO) << logPrefix << utf8(maskedUrl(target.toString()));

    QNetworkRequest request(target);
    // Empty for a request sent without a session.
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie.toUtf8());

    QNetworkAccessManager *manager = managerForThisThread();
    QNetworkReply *reply = nullptr;
    if (verb == Verb::Get) {
        reply = manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          verb == Verb::PostJson ? QByteArrayLiteral("application/json")
                                                 : QByteArrayLiteral("application/x-www-form-urlencoded"));
        request.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        reply = manager->post(request, body);
    }
    // The reply's own thread logs its errors; the endpoint may live elsewhere.
    if (logErrors)
        connect(reply, &QNetworkReply::errorOccurred, reply,
            [this, reply](QNetworkReply::NetworkError code) { logReplyError(reply, code); });
    return reply;
}

QNetworkReply *VNetwork::getData(const QString &cmd, bool absoluteUrl, bool noSession)
{
    VNetwork *endpoint = registered("Error, please check VNetwork::getData");
    if (!endpoint)
        return nullptr;
    QString cookie;
    // With `noSession` the id is not even looked at, so a request made before the sign-in goes out
    // without a cookie.
    if (!noSession && !endpoint->sessionExists(cookie))
        return nullptr;
    // Joined as they stand, with no slash put between: a base ending in "/api/" and "list?id=3"
    // give "/api/list?id=3".
    const QString url = absoluteUrl ? cmd : endpoint->getServerUrl() + cmd;
    return endpoint->send(Verb::Get, url, cookie, QByteArray(), "getData http request: ");
}

QNetworkReply *VNetwork::postData(const QString &cmd, QByteArray &body)
{
    VNetwork *endpoint = registered("Error ,please check VNetwork::getData");
    QString cookie;
    if (!endpoint || !endpoint->sessionExists(cookie))
        return nullptr;
    // The body goes out as the caller encoded it; the verb only chooses the content type named in
    // the header.
    return endpoint->send(Verb::PostForm, endpoint->getServerUrl() + cmd, cookie, body,
                          "postData http request: ");
}

QNetworkReply *VNetwork::postJson(const QString &cmd, QByteArray &body)
{
    VNetwork *endpoint = registered("Error ,please check VNetwork::getData");
    QString cookie;
    if (!endpoint || !endpoint->sessionExists(cookie))
        return nullptr;
    return endpoint->send(Verb::PostJson, endpoint->getServerUrl() + cmd, cookie, body,
                          "postData http request: ");
}

QString VNetwork::getPostResult(const QString &cmd, QByteArray &body)
{
    VNetwork *endpoint = registered("Error ,please check VNetwork::getData");
    QString cookie;
    if (!endpoint || !endpoint->sessionExists(cookie))
        return QString();
    const QString url = endpoint->getServerUrl() + cmd;
    // Logging is turned off both here and in the wait, so a failure or timeout shows only in the
    // text returned.
    QNetworkReply *reply = endpoint->send(Verb::PostForm, url, cookie, body,
                                          "getPostResult http request: ", false);
    // A silent server must not hold the caller (often the GUI) for ever.
    return endpoint->waitForText(reply, url, true, true, false);
}

QString VNetwork::runCmd(const QString &cmd, bool quiet)
{
    VNetwork *endpoint = registered("Error ,please check VNetwork::getData");
    QString cookie;
    if (!endpoint || !endpoint->sessionExists(cookie))
        return QString();
    const QString url = endpoint->getServerUrl() + cmd;
    QNetworkReply *reply = endpoint->send(Verb::Get, url, cookie, QByteArray(),
                                          "runCmd http request: ");
    return endpoint->waitForText(reply, url, true, quiet);
}

QString VNetwork::uploadFileCmd(const QString &url)
{
    VNetwork *endpoint = registered("Error ,please check VNetwork::uploadFileCmd");
    QString cookie;
    if (!endpoint || !endpoint->sessionExists(cookie))
        return QString();
    // `url` is used whole, without the base URL, and goes out as a plain GET with no body. The log
    // prefix is the one runCmd() uses.
    QNetworkReply *reply = endpoint->send(Verb::Get, url, cookie, QByteArray(),
                                          "runCmd http request: ");
    return endpoint->waitForText(reply, url, true, false);
}

// Takes over `reply`, which must not be null. `quiet` silences only the timeout message,
// `logErrors` only the one for a reply that ended in an error.
QString VNetwork::waitForText(QNetworkReply *reply, const QString &url, bool withTimeout, bool quiet,
                              bool logErrors)
{
    // quiet: no input and no other answer reaches the screen that waits
    VWait::forReply(reply, withTimeout ? commandTimeout() : -1);

    QString text;
    // Still unfinished after the wait means the time ran out. A reply that failed sooner takes the
    // other branch, so the body of a server's error page is returned like any answer.
    if (withTimeout && !reply->isFinished()) {
        if (!quiet)
            LOG(ERROR) << "网络请求超时，请求地址：" << utf8(maskedUrl(url));
        reply->abort();
        text = QLatin1String(""); // empty, not null
    } else {
        if (reply->error() != QNetworkReply::NoError && logErrors)
            LOG(ERROR) << "request error : " << utf8(maskedUrl(url));
        text = QString::fromUtf8(reply->readAll());
        if (text.isNull())
            text = QLatin1String(""); // null is kept for "nothing was sent"
    }
    delete reply;
    return text;
}

void VNetwork::error(QNetworkReply::NetworkError code)
{
    // sender() is null when this is called directly rather than by a signal; then only the message
    // for the code is logged.
    logReplyError(qobject_cast<QNetworkReply *>(sender()), code);
}

void VNetwork::logReplyError(QNetworkReply *reply, QNetworkReply::NetworkError code)
{
    if (reply) {
        const QString url = reply->url().toString(QUrl::FullyEncoded);
        LOG(ERROR) << "error request: " << utf8(maskedUrl(url));
        // A reply without an address gets no message beyond the line above.
        if (url.isEmpty())
            return;
    }

    QString message;
    switch (code) {
    case QNetworkReply::ConnectionRefusedError:
        // nothing listens at the address: the request never reached a server
        message = QStringLiteral("连接被拒绝，服务器没有运行或地址不对");
        break;
    case QNetworkReply::RemoteHostClosedError:
        message = QStringLiteral("服务器响应故障");
        break;
    case QNetworkReply::TimeoutError:
        message = QStringLiteral("请求超时");
        break;
    case QNetworkReply::NetworkSessionFailedError:
        message = QStringLiteral("登录失效");
        break;
    case QNetworkReply::UnknownContentError:
        message = QStringLiteral("无效的网络请求");
        break;
    default:
        // The number tells apart the errors that share this text: 3 is a host not found, 203 the
        // server's 404.
        message = QStringLiteral("无法连接到服务器，请检查您的网络连接") + QString::number(int(code));
        break;
    }
    LOG(ERROR) << "网络连接出错：" << utf8(message);
}

} // namespace Fendal
