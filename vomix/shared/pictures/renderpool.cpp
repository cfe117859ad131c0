#include "renderpool.h"

#include <QMutex>
#include <QList>
#include <QThread>
#include <QThreadPool>

#include <sched.h>

namespace {

struct Waiting
{
    std::function<void()> task;
    qint64 weight = 0;
};

struct Gate
{
    QMutex mutex;
    // heaviest first, in start order among equals
    QList<Waiting> waiting;
    int running = 0;
    int limit = 0; // 0: the usable CPUs
};

Gate &gate()
{
    static Gate instance;
    return instance;
}

int cpusInMask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return QThread::idealThreadCount();
    return qMax(1, CPU_COUNT(&set));
}

// Off the GUI thread: runs the task it was started for, then whatever waits
// behind it, so a slot is handed on without going back to the pool.
void drain(std::function<void()> task)
{
    Gate &g = gate();
    for (;;) {
        task();
        QMutexLocker lock(&g.mutex);
        if (g.waiting.isEmpty() || g.running > RenderPool::threads()) {
            --g.running;
            return;
        }
        task = g.waiting.takeFirst().task;
    }
}

} // namespace

int RenderPool::usableCpus()
{
    // the mask of the whole process is taken once, at the first render
    static const int cpus = cpusInMask();
    return cpus;
}

int RenderPool::threads()
{
    const int limit = gate().limit;
    return limit > 0 ? limit : usableCpus();
}

void RenderPool::setThreads(int count)
{
    Gate &g = gate();
    QMutexLocker lock(&g.mutex);
    g.limit = qMax(0, count);
}

void RenderPool::start(std::function<void()> task, qint64 weight)
{
    Gate &g = gate();
    {
        QMutexLocker lock(&g.mutex);
        if (g.running >= threads()) {
            auto at = g.waiting.end();
            while (at != g.waiting.begin() && (at - 1)->weight < weight)
                --at;
            g.waiting.insert(at, Waiting{ std::move(task), weight });
            return;
        }
        ++g.running;
    }
    QThreadPool::globalInstance()->start([task = std::move(task)]() mutable { drain(std::move(task)); });
}
