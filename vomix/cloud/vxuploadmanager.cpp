#include "vxuploadmanager.h"

#include "threadjoin.h"
#include "vxtaskdlg.h"
#include "vxuploadtask.h"

#include <QCoreApplication>
#include <QMutex>

#include <algorithm>
#include <memory>

namespace {

QMutex instanceMutex;
VXUploadManager *theManager = nullptr;
bool released = false;

} // namespace

VXUploadManager *VXUploadManager::instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!theManager && !released) {
        theManager = new VXUploadManager;
        // The window must go while the application still exists.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, theManager, &VXUploadManager::release);
    }
    return theManager;
}

void VXUploadManager::release()
{
    VXUploadManager *manager = nullptr;
    {
        QMutexLocker lock(&instanceMutex);
        manager = theManager;
        theManager = nullptr;
        released = true;
    }
    delete manager;
}

VXUploadManager::VXUploadManager()
    : m_pool(new QThreadPool)
    , m_taskDlg(new VXTaskDlg(nullptr))
{
    qRegisterMetaType<ObjectStoreStatus>("ObjectStoreStatus");
    m_taskDlg->hide();
}

VXUploadManager::~VXUploadManager()
{
    // The program is closing: an upload that does not end within a short
    // while must not hold the window.
    if (m_pool->waitForDone(ThreadJoin::DefaultBoundMs))
        delete m_pool;
    else
        letPoolGo();
    delete m_taskDlg;
}

void VXUploadManager::letPoolGo()
{
    QThreadPool *pool = m_pool;
    m_pool = nullptr;
    // GUI thread only, as are the tasks' deletes
    auto running = std::make_shared<int>(0);
    for (const QPointer<VXUploadTask> &task : qAsConst(m_tasks)) {
        if (!task)
            continue;
        // one not started yet would only be cut off half stored at the exit
        if (pool->tryTake(task)) {
            delete task.data();
            continue;
        }
        // Still running (or just through, its delete queued): a pool is
        // deleted only once nothing runs on it, and a task deletes itself
        // last thing in run().
        ++*running;
        connect(task, &QObject::destroyed, pool, [pool, running] {
            if (--*running == 0)
                pool->deleteLater();
        });
    }
    m_tasks.clear();
    if (*running == 0)
        pool->deleteLater();
}

void VXUploadManager::addTask(VXUploadTask *task)
{
    m_taskDlg->setVisible(m_showDialog);
    m_taskDlg->addTask(task->localPath(), task->uuid());
    connect(task, &VXUploadTask::updateStatus, m_taskDlg, &VXTaskDlg::updateState);
    connect(task, &VXUploadTask::uploadProgress, m_taskDlg, &VXTaskDlg::updateProgress);
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                                 [](const QPointer<VXUploadTask> &gone) { return gone.isNull(); }),
                  m_tasks.end());
    m_tasks.append(task);
    m_pool->start(task);
}
