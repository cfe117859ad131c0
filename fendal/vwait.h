#ifndef VWAIT_H
#define VWAIT_H

#include "fendal_global.h"

#include <functional>

class QEventLoop;
class QNetworkReply;
class QObject;

namespace Fendal {

// A synchronous wait on the GUI thread is a quiet room. A screen that asks
// and waits holds rows, items and cells across the wait; anything that ran
// meanwhile could free or replace them. So while a wait runs there:
//  - no user input reaches any object: clicks, the wheel, shortcuts, keys
//    that act (Return, Enter, Escape, Tab, Ctrl or Alt combinations),
//    context menus and drops are dropped;
//  - text typed into a field (and text an input method commits), with the
//    keys that edit it (Backspace, Delete, the arrows, Home, End, Shift
//    with those that move), and the user's close of a window are kept:
//    once the outermost wait has returned, the keys reach the field they
//    were typed into, in their order, if that field still exists and still
//    has the focus, and the window closes if it is still open. A key for
//    the field that cannot be replayed (one that acts) drops all that was
//    typed into it with it, so the field never holds a text nobody typed;
//  - a modal dialog opened during the wait takes its input; one that was
//    open when the wait began does not, nor does one under it;
//  - answers of other requests (every handler given to VReply::onFinished)
//    and calls put off with whenQuiet() wait in a queue, and are handed on
//    in the order they came once the outermost wait has returned and
//    control is back in the event loop;
//  - timers, painting and the wait's own time-out keep running.
// A handler that opens a dialog (exec) lets the calls queued behind it and
// the dialog's own answers in, in order, as any dialog does.
// Waits on other threads are plain local loops: their replies have no
// widget to hurt.
class FENDAL_EXPORT VWait
{
public:
    // Runs `loop` quietly until it is quit or `timeoutMs` passed (negative:
    // no limit). False when the time ran out.
    static bool exec(QEventLoop &loop, int timeoutMs = -1);

    // Waits until `reply` finished (true) or the time ran out (false).
    static bool forReply(QNetworkReply *reply, int timeoutMs);

    // True while a quiet wait runs on the calling thread.
    static bool isWaiting();
    // How many quiet waits are nested on the GUI thread.
    static int depth();

    // Calls `call` now, or, while a quiet wait runs on the calling thread or
    // calls it held back are still being handed on, after them in the order
    // they came. Nothing is called when `context` is gone by then.
    static void whenQuiet(QObject *context, std::function<void()> call);

    // Marks a stretch of code on the GUI thread as a wait without a loop of
    // our own (a helper that runs one of a library's loops). The scope must
    // end on the thread that began it.
    class FENDAL_EXPORT Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        bool m_active;
    };
};

} // namespace Fendal

#endif // VWAIT_H
