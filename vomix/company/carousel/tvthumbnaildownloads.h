#ifndef TVTHUMBNAILDOWNLOADS_H
#define TVTHUMBNAILDOWNLOADS_H

#include <QMetaObject>
#include <QString>

#include <functional>

class QObject;

// Carousel thumbnails asked for by the item and both lists at once: a
// request for an address that is already downloading joins that download,
// so two tasks never write one cache file.
class TVThumbnailDownloads
{
public:
    // `done` runs on `context`'s thread with the local file once the
    // download has ended (the file is missing when it failed). Returns the
    // connection that waits for it.
    static QMetaObject::Connection fetch(const QString &url, const QString &path, QObject *context,
                                         const std::function<void(const QString &)> &done);
};

#endif // TVTHUMBNAILDOWNLOADS_H
