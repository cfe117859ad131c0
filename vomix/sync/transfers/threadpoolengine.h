#ifndef THREADPOOLENGINE_H
#define THREADPOOLENGINE_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>

class QThread;
class ThreadPoolObject;
class ThreadPoolTaskItem;

// Runs keyed jobs on a fixed set of worker threads through one job body.
// While an object has jobs pending its further jobs may be kept on the same
// worker, so they run in order; otherwise the least busy worker takes it.
class ThreadPoolEngine : public QObject
{
    Q_OBJECT

public:
    ThreadPoolEngine(QObject *parent, ThreadPoolTaskItem *item, int threadCount,
                     bool keepObjectOnWorker);
    ~ThreadPoolEngine() override;

    void addTask(const QPair<QObject *, QString> &task);

    int threadCount() const { return m_threadCount; }
    int pendingOf(QObject *worker) const { return m_pendingPerWorker.value(worker); }
    QObject *workerOf(QObject *object) const { return m_workerPerObject.value(object); }

signals:
    void sTask(QObject *object, QString key, QObject *worker);
    void sFinished(QObject *object);

public slots:
    void onFinished(QObject *object);

private:
    QList<QThread *> m_threads;
    QList<ThreadPoolObject *> m_workers;
    bool m_keepObjectOnWorker;
    int m_threadCount = 0;
    QHash<QObject *, int> m_pendingPerWorker;
    QHash<QObject *, QObject *> m_workerPerObject;
    QHash<QObject *, int> m_pendingPerObject;
};

#endif // THREADPOOLENGINE_H
