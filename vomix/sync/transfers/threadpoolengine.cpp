#include "threadpoolengine.h"

#include "threadjoin.h"
#include "threadpoolobject.h"

#include <QCoreApplication>
#include <QThread>

ThreadPoolEngine::ThreadPoolEngine(QObject *parent, ThreadPoolTaskItem *item, int threadCount,
                                   bool keepObjectOnWorker)
    : QObject(parent), m_keepObjectOnWorker(keepObjectOnWorker)
{
    for (int i = 0; i < threadCount; ++i) {
        auto *thread = new QThread(this);
        auto *worker = new ThreadPoolObject(nullptr, item);
        m_threads.append(thread);
        m_workers.append(worker);
        m_pendingPerWorker.insert(worker, 0);
        thread->start(QThread::InheritPriority);
        worker->moveToThread(thread);
        connect(worker, &ThreadPoolObject::sFinished, this, &ThreadPoolEngine::onFinished);
        connect(this, &ThreadPoolEngine::sTask, worker, &ThreadPoolObject::process);
        ++m_threadCount;
    }
}

ThreadPoolEngine::~ThreadPoolEngine()
{
    for (ThreadPoolObject *worker : qAsConst(m_workers)) {
        disconnect(worker, nullptr, this, nullptr);
        disconnect(this, nullptr, worker, nullptr);
        // jobs not begun are dropped: the job body may go with the engine's
        // owner while a worker is still on its way out
        QCoreApplication::removePostedEvents(worker, QEvent::MetaCall);
    }
    // A worker inside a download runs a local event loop, which would take a
    // deferred delete and destroy the worker under its own job: it goes
    // once its thread has ended. A job that is not through within the bound
    // finishes on its own thread, which then goes with its worker.
    QList<ThreadJoin::Worker> workers;
    for (int i = 0; i < m_threads.size(); ++i)
        workers.append({ m_threads.at(i), m_workers.at(i) });
    ThreadJoin::finishAll(workers);
    m_threads.clear();
    m_workers.clear();
}

void ThreadPoolEngine::addTask(const QPair<QObject *, QString> &task)
{
    QObject *object = task.first;
    QObject *worker = nullptr;
    if (m_keepObjectOnWorker && m_pendingPerObject.contains(object)) {
        ++m_pendingPerObject[object];
        worker = m_workerPerObject.value(object);
    } else {
        int lowest = 0;
        for (ThreadPoolObject *candidate : qAsConst(m_workers)) {
            const int pending = m_pendingPerWorker.value(candidate);
            if (!worker || pending < lowest) {
                worker = candidate;
                lowest = pending;
            }
        }
        if (!worker)
            return;
        m_pendingPerObject.insert(object, 1);
        m_workerPerObject.insert(object, worker);
    }
    ++m_pendingPerWorker[worker];
    emit sTask(object, task.second, worker);
}

void ThreadPoolEngine::onFinished(QObject *object)
{
    emit sFinished(object);
    QObject *worker = sender();
    if (m_pendingPerWorker.contains(worker))
        --m_pendingPerWorker[worker];
    if (m_pendingPerObject.contains(object)) {
        if (--m_pendingPerObject[object] <= 0) {
            m_pendingPerObject.remove(object);
            m_workerPerObject.remove(object);
        }
    }
}
