#ifndef VXCLOUDFILEITEM_H
#define VXCLOUDFILEITEM_H

#include "vxabstractitem.h"

// One cloud file of the drive's list; its downloads report to it directly.
class VXCloudFileItem : public VXAbstractItem
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,   // 257
        DirIdRole,                   // 258
        UrlRole,                     // 259
        ThumbnailUrlRole,            // 260, pictures only
        ThumbnailPathRole,           // 261, pictures only
        CreateTimeRole,              // 262
        LocalStateRole               // 263, not pictures
    };
    enum LocalState { Present = 0, Downloading = 1, NotDownloaded = 2 };

public slots:
    void fileDownloadFinished();
    // A failed download leaves no copy: the file can be fetched again.
    void fileDownloadFailed();
    // The tile is painted again with the thumbnail now in the cache.
    void thumbnailArrived();
};

#endif // VXCLOUDFILEITEM_H
