#ifndef VXDOWNLOADINTERFACE_H
#define VXDOWNLOADINTERFACE_H

#include "downloadingiteminfo.h"
#include "vxdownloadtypes.h"

#include <QHash>
#include <QObject>

namespace VXDOWNLOAD {

class VXDownloadTaskInfo;

// Entry point of the ranged downloader: starts tasks, at most five at once,
// pausing the slowest to make room.
class VXDownloadInterface : public QObject
{
    Q_OBJECT

public:
    explicit VXDownloadInterface(QObject *parent = nullptr);

    QList<QString> runningTasks() const { return m_running.keys(); }

signals:
    void taskAdded(VXDOWNLOAD::VXDownloadTaskInfo *taskInfo);
    void sRealTimeData(VXDOWNLOAD::DownloadingItemInfo info);
    void sReturnControlResult(VXDOWNLOAD::DownloadType dtype, VXDOWNLOAD::OperationType otype,
                              QString URL, bool result);
    void sDownloadItemChanged();

public slots:
    void startDownload(VXDOWNLOAD::VXDownloadTaskInfo *taskInfo);

private:
    void clearEarlierFiles(const VXDownloadTaskInfo *task);
    void pauseSlowestTask();

    QHash<QString, VXDownloadTaskInfo *> m_running;
};

} // namespace VXDOWNLOAD

#endif // VXDOWNLOADINTERFACE_H
