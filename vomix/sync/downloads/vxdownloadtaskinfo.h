#ifndef VXDOWNLOADTASKINFO_H
#define VXDOWNLOADTASKINFO_H

#include "downloadurlinfo.h"

#include <QList>
#include <QObject>

namespace VXDOWNLOAD {

// A download as a caller describes it. Its creator owns it; the downloader
// only keeps pointers.
class VXDownloadTaskInfo : public QObject
{
    Q_OBJECT

public:
    explicit VXDownloadTaskInfo(QObject *parent = nullptr);

    // Size of the first file information, 0 without any.
    qint64 fileSize() const;

    QList<DownloadUrlInfo> urlInfos;
    QString url;
    QString redirectUrl;
    QString savePath;
    int threadCount = 1;
    quint8 maxSpeed = 0;
    quint8 needUI = 0;
};

} // namespace VXDOWNLOAD

Q_DECLARE_METATYPE(VXDOWNLOAD::VXDownloadTaskInfo *)

#endif // VXDOWNLOADTASKINFO_H
