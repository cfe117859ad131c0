/*
 * Describes one download and registers its pointer type by name, once per process, so queued
 * signals can carry it.
 */
#include "vxdownloadtaskinfo.h"

namespace VXDOWNLOAD {

VXDownloadTaskInfo::VXDownloadTaskInfo(QObject *parent)
    : QObject(parent)
{
    static const int registered = qRegisterMetaType<VXDownloadTaskInfo *>("VXDOWNLOAD::VXDownloadTaskInfo*");
    Q_UNUSED(registered)
}

qint64 VXDownloadTaskInfo::fileSize() const
{
    return urlInfos.isEmpty() ? 0 : urlInfos.first().size;
}

} // namespace VXDOWNLOAD
