#ifndef NETWORKWORDS_H
#define NETWORKWORDS_H

#include "fendal_global.h"

#include <QNetworkReply>
#include <QString>

namespace Fendal {

// The words the user reads for a request that brought no usable answer.
// Every layer that says one takes it from here, so that the same failure
// reads the same wherever it shows.
class FENDAL_EXPORT NetworkWords
{
public:
    // The words for a transfer that ended with `error`; empty for an error
    // these words do not name (the caller words it or falls back on its own).
    static QString forError(QNetworkReply::NetworkError error);
    // The service answered, but refused what was asked without words of its
    // own for the user.
    static QString refused();
};

} // namespace Fendal

#endif // NETWORKWORDS_H
