#ifndef DOWNLOADJOBRECORD_H
#define DOWNLOADJOBRECORD_H

#include <QList>
#include <QString>

namespace VXDOWNLOAD {

// One byte range of a job as the job file keeps it: offsets and counts in
// bytes, as text. An empty field means "no value given".
struct DownloadThreadRecord
{
    QString StartBlockIndex;
    QString EndBlockIndex;
    QString CompleteBlockCount;
};

// One entry of the downloading job file. Fields are named like the elements.
struct DownloadJobRecord
{
    QString Name;
    QString JobMaxSpeed;
    QString SavePath;
    QString URL;
    QString RedirectURL;
    QString BlockCount;
    QString BlockSize;
    QList<DownloadThreadRecord> Threads;
    QString TotalSize;
    QString ReadySize;
    QString State;
    QString AverageSpeed;
    QString LastModifyTime;
    QString needUI;
};

} // namespace VXDOWNLOAD

#endif // DOWNLOADJOBRECORD_H
