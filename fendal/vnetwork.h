#ifndef VNETWORK_H
#define VNETWORK_H

#include "fendal_global.h"
#include "vendpoint.h"

#include <QNetworkReply>
#include <QString>

namespace Fendal {

// A named server endpoint: its base URL and the requests sent to it. Every
// request carries the session cookie "PHPSESSID" and is written to the log.
// Endpoints live as long as the application object and are never deleted
// by callers: they end as it goes (endAll()).
// Requests work from any thread: a thread other than the endpoint's own sends
// through a network manager of its own.
class FENDAL_EXPORT VNetwork : public VEndpoint
{
    Q_OBJECT

public:
    ~VNetwork() override;

    static VNetwork *getInstance(const QString &appKey);
    // Deletes every endpoint, with its replies and its network thread. Runs
    // by itself as the application object goes (with the global pool's
    // threads, and so the managers workers made); a later getInstance()
    // makes a new endpoint. GUI thread only, with no request waiting.
    static void endAll();

    // Asynchronous: the caller owns the reply (null when nothing was sent).
    QNetworkReply *getData(const QString &cmd, bool absoluteUrl = false, bool noSession = false);
    QNetworkReply *postData(const QString &cmd, QByteArray &body);
    QNetworkReply *postJson(const QString &cmd, QByteArray &body);

    // Synchronous: wait in a local event loop, return the body as UTF-8 text.
    QString getPostResult(const QString &cmd, QByteArray &body);
    QString runCmd(const QString &cmd, bool quiet = false);
    QString uploadFileCmd(const QString &url);

    // The session id sent with every request (the setting "session_id" as
    // last read by getInstance).
    static QString sessionId();

    // How long runCmd, getPostResult and uploadFileCmd wait; tests shorten it.
    static void setCommandTimeout(int msecs);
    static int commandTimeout();
    // Aborts an asynchronous reply that has heard nothing for
    // commandTimeout(): every byte sent or received starts the time again.
    static void limitWait(QNetworkReply *reply);
    // Whether `reply` was ended by limitWait()'s time limit, not by a
    // caller's own abort (both end in OperationCanceledError).
    static bool timedOut(const QNetworkReply *reply);

    // The URL as written to the log: passwords are masked.
    static QString maskedUrl(const QString &url);

private slots:
    void error(QNetworkReply::NetworkError code);

private:
    enum class Verb { Get, PostForm, PostJson };

    explicit VNetwork(const QString &appKey);
    static Registry &registry();

    bool sessionExists(QString &cookie);
    VNetwork *registered(const char *warning);
    QNetworkReply *send(Verb verb, const QString &url, const QString &cookie,
                        const QByteArray &body, const char *logPrefix, bool logErrors = true);
    QString waitForText(QNetworkReply *reply, const QString &url, bool withTimeout, bool quiet,
                        bool logErrors = true);
    void logReplyError(QNetworkReply *reply, QNetworkReply::NetworkError code);
    QNetworkAccessManager *managerForThisThread();

    static QString m_sessionId;
};

} // namespace Fendal


#endif // VNETWORK_H
