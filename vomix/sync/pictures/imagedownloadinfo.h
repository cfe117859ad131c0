#ifndef IMAGEDOWNLOADINFO_H
#define IMAGEDOWNLOADINFO_H

#include <QString>
#include <QVariant>

// One picture download as a requester describes it; ImageDownloadTask::create
// takes it over.
class ImageDownloadInfo
{
public:
    ImageDownloadInfo();

    QString url;
    QString localPath;
    QVariant data;
    int kind;
};

#endif // IMAGEDOWNLOADINFO_H
