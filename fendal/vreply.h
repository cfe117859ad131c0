#ifndef VREPLY_H
#define VREPLY_H

#include "fendal_global.h"

#include <functional>

class QNetworkReply;
class QObject;

namespace Fendal {

// Where the end of an asynchronous reply is handled. A reply belongs to the
// thread whose network manager made it, and a worker thread's manager takes
// its replies along when the thread ends; a slot that picks its reply from
// sender() after a queued call may read one that is already gone.
//
// onFinished() hands the end of `reply` to `handler`, which runs on the
// thread of `context`:
//  - on the reply's own thread it gets the reply itself, held by a QPointer
//    taken when connecting;
//  - on any other thread the reply is read where it lives the moment it
//    ends, and the handler gets a finished copy (body, error, attributes,
//    headers, dynamic properties) that belongs to the handler's thread, so
//    the worker may end before the handler runs.
// The reply is deleted once it has ended; the handler must not keep it.
// Nothing is called when `context` is destroyed first, nor for a reply that
// is destroyed before it ends (its thread ended first).
// While a synchronous wait runs on the GUI thread (VWait), a handler there is
// held back and runs after the outermost wait, in the order the replies
// ended; the reply lives until then.
class FENDAL_EXPORT VReply
{
public:
    using Handler = std::function<void(QNetworkReply *reply)>;

    // Call right after making the request, before events are handled again.
    static void onFinished(QNetworkReply *reply, QObject *context, Handler handler);

    template <typename Receiver>
    static void onFinished(QNetworkReply *reply, Receiver *context, void (Receiver::*method)(QNetworkReply *))
    {
        onFinished(reply, static_cast<QObject *>(context),
                   Handler([context, method](QNetworkReply *ended) { (context->*method)(ended); }));
    }
};

} // namespace Fendal

#endif // VREPLY_H
