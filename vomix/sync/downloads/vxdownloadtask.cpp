/*
 * Keeps one thread manager per running address and passes its signals on. startTask() creates and
 * registers a manager; a finish or an error releases it, and stopTask() ends it early. The
 * registry owns the managers and deletes them through the event loop.
 */
#include "vxdownloadtask.h"

#include "vxdownloadtaskinfo.h"
#include "vxdownloadthreadmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMutex>

namespace VXDOWNLOAD {

VXDownloadTask::VXDownloadTask(QObject *parent)
    : QObject(parent)
{
}

VXDownloadTask *VXDownloadTask::instance()
{
    static QMutex mutex;
    static VXDownloadTask *registry = nullptr;
    QMutexLocker lock(&mutex);
    // The first caller may be on a worker thread, so the object moves to the application's thread,
    // where its queued slots then run.
    if (!registry) {
        registry = new VXDownloadTask;
        if (QCoreApplication::instance())
            registry->moveToThread(QCoreApplication::instance()->thread());
    }
    return registry;
}

bool VXDownloadTask::canStart(const VXDownloadTaskInfo *task) const
{
    if (!task || task->urlInfos.isEmpty())
        return false;
    if (m_managers.contains(task->url)) {
        qDebug() << "download already running:" << task->url;
        return false;
    }
    // Both paths are cleaned before comparing, so "d//a.VX" and "d/a.VX" count as the same file.
    const QString partial = QDir::cleanPath(VXDownloadThreadManager::partialFilePathOf(task));
    for (VXDownloadThreadManager *other : qAsConst(m_managers)) {
        if (QDir::cleanPath(other->partialFilePath()) == partial) {
            qDebug() << "another download writes" << partial;
            return false;
        }
    }
    return true;
}

bool VXDownloadTask::startTask(VXDownloadTaskInfo *task)
{
    if (!canStart(task))
        return false;
    auto *manager = new VXDownloadThreadManager(task);
    connect(manager, &VXDownloadThreadManager::sDownloadFinish, this, &VXDownloadTask::slotDownloadFinish);
    connect(manager, &VXDownloadThreadManager::sRealTimeData, this, &VXDownloadTask::sRealTimeData);
    connect(manager, &VXDownloadThreadManager::sHttpError, this,
            [this](const QString &url, const QString &error, int toolType) {
                emit sHttpError(url, error, toolType);
                release(url);
            });
    // Registered before the job starts, so a finish or error raised during startJob() finds the
    // manager to release.
    m_managers.insert(task->url, manager);
    manager->startJob();
    return true;
}

void VXDownloadTask::slotDownloadFinish(QString url)
{
    // Listeners called directly still see isRunning() true for this address.
    emit sDownloadFinish(url);
    release(url);
}

void VXDownloadTask::release(const QString &url)
{
    // take() gives null for an unknown address, so a second release does nothing. deleteLater() is
    // needed because the manager may still be inside the signal that led here.
    VXDownloadThreadManager *manager = m_managers.take(url);
    if (manager)
        manager->deleteLater();
}

void VXDownloadTask::stopTask(const QString &url)
{
    VXDownloadThreadManager *manager = m_managers.take(url);
    if (!manager)
        return;
    // Unlike release(), the threads may still be working and are stopped first.
    manager->stopThreads();
    manager->deleteLater();
}

} // namespace VXDOWNLOAD
