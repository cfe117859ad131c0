#ifndef THREADJOIN_H
#define THREADJOIN_H

#include <QList>

#include <functional>

class QObject;
class QThread;

// Ends worker threads from the thread that owns them (mostly the GUI
// thread) without freezing it. Each thread is told to quit and waited for a
// short while; one still busy after that (a download that does not hear its
// stop, a write that is not through) is let go: it and its worker are
// deleted once it has ended, as Qt's own finished -> deleteLater idiom does.
// A running QThread is never deleted, so a let-go thread also leaves its
// parent. The worker lives in its thread (moveToThread), or the thread
// never ran. The caller uses neither pointer afterwards.
class ThreadJoin
{
public:
    static constexpr int DefaultBoundMs = 3000;

    struct Worker
    {
        QThread *thread = nullptr;
        QObject *worker = nullptr; // may be null
    };

    // True when `thread` ended within `boundMs`: both are gone then.
    static bool finish(QThread *thread, QObject *worker = nullptr, int boundMs = DefaultBoundMs);
    // The same for several threads under one bound: all are told to quit
    // before the first is waited for. True when every one ended in time.
    static bool finishAll(const QList<Worker> &workers, int boundMs = DefaultBoundMs);

    // Calls `call` on the calling thread, which is `context`'s, once `thread`
    // no longer runs: at once when it does not, else when it has finished.
    // Called once at most, and not at all when `context` is gone by then.
    static void whenEnded(QThread *thread, QObject *context, std::function<void()> call);
};

#endif // THREADJOIN_H
