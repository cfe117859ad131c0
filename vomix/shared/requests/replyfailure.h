#ifndef REPLYFAILURE_H
#define REPLYFAILURE_H

#include <QNetworkReply>
#include <QString>

// Why a server's answer is not the one asked for, in words for the user.
namespace ReplyFailure {

// The reason behind `reply`, the text a request left: none after a failed or
// timed-out request, a web server's error page, the message a JSON answer
// carries, or the service's own words (cut short). Text that holds no words
// for a user (JSON without a message, a bare code or flag, a stack) is
// logged and worded as a refusal.
QString reason(const QString &reply);

// The reason behind a transfer that brought no usable answer: the network
// error it ended with, else the status the server answered (0: none came).
// OperationCanceledError here is the caller's own time limit.
QString reason(QNetworkReply::NetworkError error, int status);

// The reason behind a finished `reply` whose `body` was not what was asked
// for: its transfer's failure, else what the body says. Empty for a reply
// the program cancelled itself (see cancelled()).
QString reason(const QNetworkReply *reply, const QString &body);

// Whether `reply` was broken off on purpose by the program (a page left, a
// dialog closed, a newer request): nothing is to be said about it. A reply
// ended by the command time limit is no cancel.
bool cancelled(const QNetworkReply *reply);

// The words of a change said failed by `failure` ("新建目录失败：请求超时")
// whose request ran out of time: the service may still make it once it
// answers again, and `place` (what shows the change) is read again then.
QString mayStillBeMade(const QString &failure, const QString &place);

} // namespace ReplyFailure

#endif // REPLYFAILURE_H
