/*
 * Runs picture downloads on the global thread pool, newest waiting task first, while keeping two
 * running tasks off the same local file. addTask() queues a task and startNextTask() moves tasks
 * to the pool until the slots are full or no waiting one may run; each finished task comes back
 * through finishTask(), which starts the next. The waiting list is shared between threads under
 * m_waitingLock. The running count and busy paths have no lock, so startNextTask() and
 * finishTask() must run in the manager's thread.
 */
#include "downloadmanager.h"

#include "imagedownloadtask.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <QThreadPool>

namespace {

QString pathKey(const QString &path)
{
    // One file must give one key however its path is spelled: "pics//a/../b.png" and "pics/b.png"
    // both become "pics/b.png".
    return QDir::cleanPath(QDir::fromNativeSeparators(path));
}

} // namespace

Q_GLOBAL_STATIC(DownloadManager, g_manager)

DownloadManager::DownloadManager() = default;

DownloadManager::~DownloadManager()
{
    // Tasks that never started are dropped.
    QMutexLocker lock(&m_waitingLock);
    qDeleteAll(m_waiting);
    m_waiting.clear();
}

DownloadManager *DownloadManager::getInstance()
{
    // During process exit the global may already be gone, so callers must expect null.
    if (g_manager.isDestroyed())
        return nullptr;
    return g_manager();
}

int DownloadManager::waitingCount() const
{
    QMutexLocker lock(&m_waitingLock);
    return m_waiting.size();
}

void DownloadManager::addTask(QObject *object)
{
    auto *task = qobject_cast<ImageDownloadTask *>(object);
    if (!task)
        return;
    // Its queued reports and its release are handled where the manager lives.
    if (task->thread() == QThread::currentThread() && task->thread() != thread())
        task->moveToThread(thread());
    {
        // Adding a waiting task again moves it to the newest place. The lock ends with this block
        // because startNextTask() takes the same non-recursive mutex.
        QMutexLocker lock(&m_waitingLock);
        m_waiting.removeAll(task);
        m_waiting.append(task);
    }
    if (QThread::currentThread() == thread())
        startNextTask();
    else
        QMetaObject::invokeMethod(this, &DownloadManager::startNextTask, Qt::QueuedConnection);
}

void DownloadManager::startNextTask()
{
    while (m_running < MaxRunning) {
        ImageDownloadTask *task = nullptr;
        {
            QMutexLocker lock(&m_waitingLock);
            // With A, B, C waiting and C's file busy, B is taken and C keeps its place.
            for (int i = m_waiting.size() - 1; i >= 0; --i) {
                if (!m_busyPaths.contains(pathKey(m_waiting.at(i)->localPath))) {
                    task = m_waiting.takeAt(i);
                    break;
                }
            }
        }
        if (!task)
            return;
        ++m_running;
        const QString key = pathKey(task->localPath);
        ++m_busyPaths[key];
        // The task deletes itself when its run ends, often before this
        // queued report arrives: the report carries its own key.
        connect(task, &ImageDownloadTask::downloadFinished, this, [this, key] { finishTask(key); });
        connect(task, &ImageDownloadTask::downloadFinished, this, &DownloadManager::downloadFinished);
        connect(task, &ImageDownloadTask::downloadFinishedWithData, this,
                &DownloadManager::downloadFinishedWithData);
        connect(task, qOverload<int, QString>(&ImageDownloadTask::updateDownloadProgress), this,
                &DownloadManager::updateDownloadProgress);
        QThreadPool::globalInstance()->start(task, 0);
    }
}

void DownloadManager::finishTask(const QString &key)
{
    if (m_running > 0)
        --m_running;
    const auto busy = m_busyPaths.find(key);
    if (busy != m_busyPaths.end() && --busy.value() <= 0)
        m_busyPaths.erase(busy);
    // The ended task may have freed a slot, a path or both, so the queue is looked at again.
    startNextTask();
}

ImageDownloadTask *DownloadManager::getExistTask(QString url)
{
    QMutexLocker lock(&m_waitingLock);
    for (int i = 0; i < m_waiting.size(); ++i) {
        // A match leaves the queue, so the destructor no longer deletes it and the caller must
        // take care of it.
        if (m_waiting.at(i)->downloadUrl == url)
            return m_waiting.takeAt(i);
    }
    return nullptr;
}

bool DownloadManager::enableToRun()
{
    {
        QMutexLocker lock(&m_waitingLock);
        if (m_waiting.isEmpty())
            return false;
    }
    if (m_running >= MaxRunning)
        return false;
    ++m_running;
    return true;
}

bool DownloadManager::readyToClose()
{
    return true;
}
