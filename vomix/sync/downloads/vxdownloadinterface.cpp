/*
 * Starts ranged downloads and makes room for a new one by pausing the slowest. startDownload()
 * asks the VXDownloadTask registry first, clears old files, frees a place if five entries are
 * held, and then hands the task over. m_running holds the callers' task pointers by address and
 * does not own them.
 */
#include "vxdownloadinterface.h"

#include "vpaths.h"
#include "vxdownloadtask.h"
#include "vxdownloadtaskinfo.h"
#include "vxdownloadxmlhandler.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace VXDOWNLOAD {

VXDownloadInterface::VXDownloadInterface(QObject *parent)
    : QObject(parent)
{
}

void VXDownloadInterface::clearEarlierFiles(const VXDownloadTaskInfo *task)
{
    // The caller must have checked that urlInfos is not empty.
    const QString name = task->urlInfos.first().fileName;
    QStringList paths{Fendal::VPaths::childPath(task->savePath, name)};
    // The partial file of a stored job is kept: the job goes on from it.
    if (!VXDownloadXMLHandler().jobExists(task->url, QStringLiteral("downloading")))
        paths.append(Fendal::VPaths::childPath(task->savePath, name + QStringLiteral(".VX")));
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // Folders and symbolic links of that name are left alone.
        if (info.isFile() && !info.isSymLink())
            QFile::remove(path);
    }
}

void VXDownloadInterface::startDownload(VXDownloadTaskInfo *taskInfo)
{
    if (!taskInfo || taskInfo->urlInfos.isEmpty()) {
        qDebug() << "startDownload: a task needs its file information";
        return;
    }
    // A second start of a running address, or a task whose file another
    // job writes, is refused before anything on disk is touched.
    if (!VXDownloadTask::instance()->canStart(taskInfo))
        return;
    clearEarlierFiles(taskInfo);
    if (m_running.size() >= 5)
        pauseSlowestTask();
    m_running.insert(taskInfo->url, taskInfo);
    // The entry was added before the start, so a refused start must take it out again or it would
    // hold a place.
    if (!VXDownloadTask::instance()->startTask(taskInfo))
        m_running.remove(taskInfo->url);
}

void VXDownloadInterface::pauseSlowestTask()
{
    if (m_running.isEmpty())
        return;
    VXDownloadXMLHandler handler;
    QString slowest;
    double lowest = 0.0;
    bool first = true;
    for (auto it = m_running.constBegin(); it != m_running.constEnd(); ++it) {
        bool ok = false;
        // The speed is the average stored in the job file. Text that is not a number counts as 0:
        // of "120", "" and "80", the job with "" is paused.
        double speed = handler.getDownloadingJob(it.key()).AverageSpeed.toDouble(&ok);
        if (!ok)
            speed = 0.0;
        if (first || speed < lowest) {
            slowest = it.key();
            lowest = speed;
            first = false;
        }
    }
    // Only the address and the new state are filled in; empty fields mean "no value given".
    DownloadJobRecord state;
    state.URL = slowest;
    state.State = QStringLiteral("dlstate_ready");
    handler.updateDownloadingJob(state);
    VXDownloadTask::instance()->stopTask(slowest);
    m_running.remove(slowest);
    emit sDownloadItemChanged();
}

} // namespace VXDOWNLOAD
