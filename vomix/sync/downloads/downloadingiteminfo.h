#ifndef DOWNLOADINGITEMINFO_H
#define DOWNLOADINGITEMINFO_H

#include <QMetaType>
#include <QString>

namespace VXDOWNLOAD {

// The progress report of one job, sent every second.
struct DownloadingItemInfo
{
    QString url;
    QString speed;
    QString extra1;
    QString extra2;
    QString extra3;
    qint32 extraNumber = 0;
    double percent = 0.0;
};

} // namespace VXDOWNLOAD

Q_DECLARE_METATYPE(VXDOWNLOAD::DownloadingItemInfo)

#endif // DOWNLOADINGITEMINFO_H
