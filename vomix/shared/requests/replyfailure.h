#ifndef REPLYFAILURE_H
#define REPLYFAILURE_H

#include <QNetworkReply>
#include <QString>

// Why a server's answer is not the one asked for, in words for the user.
namespace ReplyFailure {

// The reason behind `reply`, the text a request left: none after a failed or
// timed-out request, a web server's error page, or the service's own words
// (cut short).
QString reason(const QString &reply);

// The reason behind a transfer that brought no usable answer: the network
// error it ended with, else the status the server answered (0: none came).
QString reason(QNetworkReply::NetworkError error, int status);

// The reason behind a finished `reply` whose `body` was not what was asked
// for: its transfer's failure, else what the body says.
QString reason(const QNetworkReply *reply, const QString &body);

} // namespace ReplyFailure

#endif // REPLYFAILURE_H
