#ifndef DOWNLOADURLINFO_H
#define DOWNLOADURLINFO_H

#include <QString>

namespace VXDOWNLOAD {

// What the server's reply headers tell about a file.
struct DownloadUrlInfo
{
    QString contentType;
    QString fileName;
    qint64 size = 0;
};

} // namespace VXDOWNLOAD

#endif // DOWNLOADURLINFO_H
