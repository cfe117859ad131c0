#include "vxuploadmanager.h"

#include "vxtaskdlg.h"
#include "vxuploadtask.h"

#include <QCoreApplication>
#include <QMutex>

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
    : m_taskDlg(new VXTaskDlg(nullptr))
{
    qRegisterMetaType<ObjectStoreStatus>("ObjectStoreStatus");
    m_taskDlg->hide();
}

VXUploadManager::~VXUploadManager()
{
    m_pool.waitForDone();
    delete m_taskDlg;
}

void VXUploadManager::addTask(VXUploadTask *task)
{
    m_taskDlg->setVisible(m_showDialog);
    m_taskDlg->addTask(task->localPath(), task->uuid());
    connect(task, &VXUploadTask::updateStatus, m_taskDlg, &VXTaskDlg::updateState);
    connect(task, &VXUploadTask::uploadProgress, m_taskDlg, &VXTaskDlg::updateProgress);
    m_pool.start(task);
}
