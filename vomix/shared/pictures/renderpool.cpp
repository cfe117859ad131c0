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
    // renders started after this one that went first
    int passed = 0;
};

struct Gate
{
    QMutex mutex;
    // in start order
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

// The next waiting render to run, under the gate's lock: the heaviest,
// unless one has let RenderPool::MaxPassed later renders go first, then the
// oldest of those. Every render older than the one taken was passed once
// more: a stream of heavy renders can hold a light one back only so long.
std::function<void()> takeNext(Gate &g)
{
    int at = -1;
    for (int i = 0; i < g.waiting.size() && at < 0; ++i) {
        if (g.waiting.at(i).passed >= RenderPool::MaxPassed)
            at = i;
    }
    if (at < 0) {
        at = 0;
        for (int i = 1; i < g.waiting.size(); ++i) {
            if (g.waiting.at(i).weight > g.waiting.at(at).weight)
                at = i;
        }
    }
    for (int i = 0; i < at; ++i)
        ++g.waiting[i].passed;
    return g.waiting.takeAt(at).task;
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
        task = takeNext(g);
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
    QList<std::function<void()>> now;
    {
        QMutexLocker lock(&g.mutex);
        g.waiting.append(Waiting{ std::move(task), weight, 0 });
        // a raised limit lets those waiting go along with the new one
        while (g.running < threads() && !g.waiting.isEmpty()) {
            now.append(takeNext(g));
            ++g.running;
        }
    }
    for (std::function<void()> &next : now)
        QThreadPool::globalInstance()->start([next = std::move(next)]() mutable { drain(std::move(next)); });
}
