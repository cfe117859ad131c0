#ifndef ALBUMREQUEST_H
#define ALBUMREQUEST_H

#include <QString>

// A command on an album endpoint, waited for as every synchronous request
// is, that also tells why it brought no answer: a page's tags read as an
// empty text when it has none, so an empty text alone says nothing.
class AlbumRequest
{
public:
    // The answer's text. `failure` gets the words for a request that
    // brought no answer (refused connection, time-out, server error) and
    // is left empty when the service answered, whatever it said.
    static QString run(const QString &endpoint, const QString &command, QString *failure);
    // Why a request run so did not do what it asked: `failure` where no
    // answer came, else what the answer `reply` says.
    static QString why(const QString &failure, const QString &reply);
};

#endif // ALBUMREQUEST_H
