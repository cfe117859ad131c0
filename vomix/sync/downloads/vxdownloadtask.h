#ifndef VXDOWNLOADTASK_H
#define VXDOWNLOADTASK_H

#include "downloadingiteminfo.h"

#include <QMap>
#include <QObject>

namespace VXDOWNLOAD {

class VXDownloadTaskInfo;
class VXDownloadThreadManager;

// The process-wide registry of running download jobs, one job manager per
// task address.
class VXDownloadTask : public QObject
{
    Q_OBJECT

public:
    static VXDownloadTask *instance();

    // False when the address already runs, or another job writes the same
    // file: two jobs never share a partial file.
    bool startTask(VXDownloadTaskInfo *task);
    bool canStart(const VXDownloadTaskInfo *task) const;
    void stopTask(const QString &url);
    bool isRunning(const QString &url) const { return m_managers.contains(url); }

signals:
    void sRealTimeData(VXDOWNLOAD::DownloadingItemInfo info);
    void sDownloadFinish(QString url);
    void sHttpError(QString URL, QString err, int toolType);

public slots:
    void slotDownloadFinish(QString url);

private:
    explicit VXDownloadTask(QObject *parent = nullptr);
    void release(const QString &url);

    QMap<QString, VXDownloadThreadManager *> m_managers;
};

} // namespace VXDOWNLOAD

#endif // VXDOWNLOADTASK_H
