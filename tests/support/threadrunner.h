#ifndef THREADRUNNER_H
#define THREADRUNNER_H

#include <QCoreApplication>
#include <QThread>

#include <functional>
#include <type_traits>

namespace VomixTest {

// Runs `job` on a new thread of its own and returns its result, handling
// this thread's events while it waits. (QtConcurrent may run a job on the
// waiting thread itself, which hides thread faults.)
template <typename Job>
auto runOnThread(Job job) -> decltype(job())
{
    using Result = decltype(job());
    if constexpr (std::is_void_v<Result>) {
        QThread *thread = QThread::create(job);
        thread->start();
        while (!thread->wait(5))
            QCoreApplication::processEvents();
        delete thread;
    } else {
        Result result{};
        QThread *thread = QThread::create([&result, &job] { result = job(); });
        thread->start();
        while (!thread->wait(5))
            QCoreApplication::processEvents();
        delete thread;
        return result;
    }
}

} // namespace VomixTest

#endif // THREADRUNNER_H
