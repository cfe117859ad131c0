#ifndef READFAILURE_H
#define READFAILURE_H

#include <QString>

class QNetworkReply;

// Why a read of the product's data brought nothing to show, in words for
// the user: the lost connection or time limit, the server's error status,
// or what came instead of the JSON asked for.
namespace ReadFailure {

// `body` is what `reply` brought; it is only looked at when the transfer
// itself went through.
QString reason(const QNetworkReply *reply, const QString &body);

} // namespace ReadFailure

#endif // READFAILURE_H
