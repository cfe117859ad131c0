#include "vxuploadmanager.h"

#include "modaldialog.h"
#include "threadjoin.h"
#include "vxtaskdlg.h"
#include "vxuploadtask.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMutex>

#include <algorithm>
#include <memory>

namespace {

QMutex instanceMutex;
VXUploadManager *theManager = nullptr;
bool released = false;

// The window at the root of the one in use: an upload started from a dialog
// goes on after the dialog, and the list of the run's uploads with it.
QWidget *programWindow()
{
    QWidget *window = ModalDialog::windowInUse();
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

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
{
    qRegisterMetaType<ObjectStoreStatus>("ObjectStoreStatus");
}

VXUploadManager::~VXUploadManager()
{
    // The program is closing: an upload that does not end within a short
    // while must not hold the window.
    if (m_pool->waitForDone(ThreadJoin::DefaultBoundMs))
        delete m_pool;
    else
        letPoolGo();
    // its window may have taken it along already
    delete m_taskDlg.data();
}

VXTaskDlg *VXUploadManager::taskDialog()
{
    if (!m_taskDlg) {
        m_taskDlg = new VXTaskDlg;
        m_taskDlg->hide();
    }
    return m_taskDlg;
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
    VXTaskDlg *dialog = taskDialog();
    QWidget *owner = programWindow();
    // the task window itself may be the one in use
    if (owner && owner != dialog && dialog->parentWidget() != owner) {
        // a window of its own kept above that window, and gone with it
        dialog->setParent(owner, dialog->windowFlags() | Qt::Dialog);
    }
    dialog->setVisible(m_showDialog);
    if (m_showDialog) {
        // open already, it may lie under the program's window since: with
        // no window manager to do it, the program brings its window forward
        dialog->raise();
        // a dialog still open keeps the keys
        if (!QApplication::activeModalWidget())
            dialog->activateWindow();
    }
    dialog->addTask(task->localPath(), task->uuid());
    connect(task, &VXUploadTask::updateStatus, dialog, &VXTaskDlg::updateState);
    connect(task, &VXUploadTask::uploadProgress, dialog, &VXTaskDlg::updateProgress);
    m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                                 [](const QPointer<VXUploadTask> &gone) { return gone.isNull(); }),
                  m_tasks.end());
    m_tasks.append(task);
    m_pool->start(task);
}
