#ifndef RENDERPOOL_H
#define RENDERPOOL_H

#include <QFuture>
#include <QFutureInterface>

#include <functional>
#include <memory>

// Where pictures are rendered: on threads of the global pool, but never more
// renders at once than the CPUs this process may run on. The global pool is
// sized for downloads that mostly wait (a hundred threads); renders that
// outnumber the cores only take turns and starve the GUI thread. They stay on
// the global pool's threads, as Qt runs a large conversion or scaling there
// in one piece, where from any other thread it spreads it over that pool.
class RenderPool
{
public:
    // The CPUs in this process's affinity mask, at least one: Qt's
    // idealThreadCount() counts every CPU of the machine, also those a
    // `taskset` or a container keeps the process off.
    static int usableCpus();

    // How many renders run at once; usableCpus() unless set.
    static int threads();
    // For measures and tests; 0 or less goes back to usableCpus().
    static void setThreads(int count);

    // Runs `task` on a global pool thread once fewer than threads() renders
    // are running. Of those waiting the heaviest goes first (`weight`, say
    // the pixels it paints), those of equal weight in the order they were
    // started: the largest render of a batch left to the end would make the
    // others wait for it with a core idle. But a render lets at most
    // MaxPassed renders started after it go first, then it is next (after
    // any older one that has come to that too): renders that keep coming
    // never starve a lighter one that waits.
    static constexpr int MaxPassed = 4;
    static void start(std::function<void()> task, qint64 weight = 0);

    // start() with a future for the result, as QtConcurrent::run gives one.
    template <typename T>
    static QFuture<T> run(std::function<T()> task, qint64 weight = 0)
    {
        const auto promise = std::make_shared<QFutureInterface<T>>();
        promise->reportStarted();
        start(
                [promise, task] {
                    promise->reportResult(task());
                    promise->reportFinished();
                },
                weight);
        return promise->future();
    }
};

#endif // RENDERPOOL_H
