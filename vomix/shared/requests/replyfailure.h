#ifndef REPLYFAILURE_H
#define REPLYFAILURE_H

#include <QString>

// Why a server's answer is not the one asked for, in words for the user.
namespace ReplyFailure {

// The reason behind `reply`, the text a request left: none after a failed or
// timed-out request, a web server's error page, or the service's own words
// (cut short).
QString reason(const QString &reply);

} // namespace ReplyFailure

#endif // REPLYFAILURE_H
