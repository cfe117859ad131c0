#ifndef PLACINGFAILURE_H
#define PLACINGFAILURE_H

#include <QString>

class QNetworkReply;

// Why saving or placing an order came to nothing, in the user's words.
namespace PlacingFailure {

// The reason a request that ended with an error gives: the program's words
// for a refused, unknown, cut or timed-out connection, no connection, or the
// server's error status.
QString reason(QNetworkReply *reply);

} // namespace PlacingFailure

#endif // PLACINGFAILURE_H
