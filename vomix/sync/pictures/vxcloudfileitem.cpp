#include "vxcloudfileitem.h"

#include "filehelpers.h"

#include <QFile>

void VXCloudFileItem::fileDownloadFinished()
{
    // a failed transfer also ends with the finished signals, but leaves no file
    const bool arrived = QFile::exists(thumbnailCachePath(data(UrlRole).toString()));
    setData(arrived ? Present : NotDownloaded, LocalStateRole);
}

void VXCloudFileItem::fileDownloadFailed()
{
    setData(NotDownloaded, LocalStateRole);
}

void VXCloudFileItem::thumbnailArrived()
{
    emitDataChanged();
}
