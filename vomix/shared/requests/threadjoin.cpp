#include "threadjoin.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QThread>

#include <memory>

namespace {

// Who deletes a thread that was waited for: the waiter while it waits and
// after it saw the end, the thread itself once the waiter has let it go.
enum State { Waiting, Ended, LetGo };

struct Joining
{
    QThread *thread;
    QObject *worker;
    std::shared_ptr<QAtomicInt> state;
    QMetaObject::Connection ended;
};

} // namespace

bool ThreadJoin::finish(QThread *thread, QObject *worker, int boundMs)
{
    return finishAll({ Worker{ thread, worker } }, boundMs);
}

bool ThreadJoin::finishAll(const QList<Worker> &workers, int boundMs)
{
    QList<Joining> joining;
    for (const Worker &w : workers) {
        if (!w.thread) {
            delete w.worker;
            continue;
        }
        if (!w.thread->isRunning() && !w.thread->isFinished()) {
            // never started: nothing runs in it
            delete w.worker;
            delete w.thread;
            continue;
        }
        QThread *thread = w.thread;
        QObject *worker = w.worker;
        auto state = std::make_shared<QAtomicInt>(Waiting);
        // Runs on the ending thread as it leaves its loop, where its worker
        // lives; the thread object goes on its owner's loop, and ~QThread
        // waits out the last steps of the thread there.
        const QMetaObject::Connection ended = QObject::connect(
                thread, &QThread::finished, thread,
                [thread, worker, state] {
                    delete worker;
                    if (!state->testAndSetOrdered(Waiting, Ended))
                        thread->deleteLater();
                },
                Qt::DirectConnection);
        thread->quit();
        joining.append(Joining{ thread, worker, state, ended });
    }

    bool allEnded = true;
    const QDeadlineTimer deadline(qMax(0, boundMs));
    for (const Joining &j : qAsConst(joining)) {
        if (j.thread->wait(deadline)) {
            QObject::disconnect(j.ended);
            // a thread that had finished before it was connected to did not
            // take its worker along
            if (j.state->loadAcquire() == Waiting)
                delete j.worker;
            delete j.thread;
            continue;
        }
        allEnded = false;
        if (j.thread->parent())
            j.thread->setParent(nullptr);
        if (!j.state->testAndSetOrdered(Waiting, LetGo)) {
            // it ended just now and is in its last steps
            j.thread->deleteLater();
        }
    }
    return allEnded;
}

void ThreadJoin::whenEnded(QThread *thread, QObject *context, std::function<void()> call)
{
    // both touched on the context's thread only
    auto called = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto once = [called, connection, call] {
        if (*called)
            return;
        *called = true;
        QObject::disconnect(*connection);
        call();
    };
    *connection = QObject::connect(thread, &QThread::finished, context, once, Qt::QueuedConnection);
    // connected before looking, so an end in between is not missed
    if (!thread->isRunning())
        once();
}
