#ifndef NETWORK_H
#define NETWORK_H

#include "tarkel_global.h"
#include "vendpoint.h"

#include <QNetworkReply>
#include <QString>

#include <functional>

namespace Tarkel {

// A named server endpoint of the library: its base URL and the requests
// sent to it. No request carries a session cookie; traces go to the debug
// output and failures are shown to the user in warning boxes. Endpoints
// live for the whole process and are never deleted by callers. Requests
// made on a thread other than the endpoint's go through a network manager
// of that thread.
class TARKEL_EXPORT Network : public Fendal::VEndpoint
{
    Q_OBJECT

public:
    ~Network() override;

    // Null for an empty name.
    static Network *getInstance(const QString &appKey);
    // Deletes every endpoint, with its replies and its HTTP thread; the next
    // getInstance() makes a new one. Runs by itself as the application
    // object goes, unless a task of the global pool still runs then (it may
    // be sending through one): the endpoints are left to the exit then.
    static void endAll();

    // Asynchronous: the caller connects to the reply and releases it. With
    // `absoluteUrl` the command is the whole address.
    QNetworkReply *getData(const QString &cmd, bool absoluteUrl = false, bool unused = false);
    QNetworkReply *postData(const QString &cmd, QByteArray &body);

    // Synchronous: wait quietly (Fendal::VWait) for at most commandTimeout()
    // and return the body as UTF-8 text, also of a reply that failed; empty
    // after the time-out.
    QString getPostResult(const QString &cmd, QByteArray &body);
    // `quiet`: no box when the time runs out.
    QString runCmd(const QString &cmd, bool quiet = false);
    QString uploadFileCmd(const QString &url);

    // How long the synchronous requests wait (30000 ms); tests shorten it.
    static void setCommandTimeout(int msecs);
    static int commandTimeout();

    // Every box the endpoints show goes through here: a modal warning box
    // with one OK button on the GUI thread, or the handler when one is set
    // (an empty one brings the box back). From another thread the box is
    // queued to the GUI thread.
    using WarningHandler = std::function<void(const QString &title, const QString &text)>;
    static void setWarningHandler(const WarningHandler &handler);
    static void showWarning(const QString &title, const QString &text);

private slots:
    // Shows the text of a failed reply's error code.
    void error(QNetworkReply::NetworkError code);

private:
    enum class Verb { Get, PostForm };

    explicit Network(const QString &appKey);
    static Registry &registry();

    Network *registered(const char *complaint) const;
    QNetworkReply *send(Verb verb, const QString &url, const QByteArray &body, const char *trace,
                        bool showErrors);
    QString waitForText(QNetworkReply *reply, const QString &url, bool timeoutBox);
    void replyFailed(QNetworkReply *reply, QNetworkReply::NetworkError code);
    QNetworkAccessManager *managerForThisThread();

};

} // namespace Tarkel

#endif // NETWORK_H
