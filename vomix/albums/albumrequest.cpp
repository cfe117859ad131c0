/*
 * Sends a command and waits for its reply, keeping a failed request apart from an empty answer.
 * run() returns the reply's text when the request finished without an error; otherwise it returns
 * an empty string and fills failure, which why() prefers over the words of the reply.
 */
#include "albumrequest.h"

#include "replyfailure.h"
#include "vnetwork.h"
#include "vwait.h"

#include <QNetworkReply>
#include <QPointer>

using Fendal::VNetwork;

QString AlbumRequest::why(const QString &failure, const QString &reply)
{
    return failure.isEmpty() ? ReplyFailure::reason(reply) : failure;
}

QString AlbumRequest::run(const QString &endpoint, const QString &command, QString *failure)
{
    failure->clear();
    VNetwork *network = VNetwork::getInstance(endpoint);
    QNetworkReply *reply = network ? network->getData(command) : nullptr;
    if (!reply) {
        *failure = ReplyFailure::reason(QString());
        return QString();
    }
    // The reply may be deleted during the wait; the guarded pointer then reads null instead of
    // dangling.
    const QPointer<QNetworkReply> held(reply);
    const bool finished = Fendal::VWait::forReply(reply, VNetwork::commandTimeout());
    if (!held) {
        *failure = ReplyFailure::reason(QString());
        return QString();
    }
    QString text;
    if (!finished) {
        held->abort();
        *failure = ReplyFailure::reason(QNetworkReply::TimeoutError, 0);
    } else if (held->error() != QNetworkReply::NoError) {
        *failure = ReplyFailure::reason(held->error(),
                                        held->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    } else {
        text = QString::fromUtf8(held->readAll());
    }
    // The text has been copied out by now, so the reply can go at once.
    delete held.data();
    return text;
}
