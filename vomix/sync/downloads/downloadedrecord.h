#ifndef DOWNLOADEDRECORD_H
#define DOWNLOADEDRECORD_H

#include <QString>

namespace VXDOWNLOAD {

// One finished download as the downloaded file keeps it.
struct DownloadedRecord
{
    QString Name;
    QString CompleteDate;
    QString Size;
    QString Path;
    QString URL;
    QString Exist;
};

} // namespace VXDOWNLOAD

#endif // DOWNLOADEDRECORD_H
