#ifndef THUMBNAILCACHE_H
#define THUMBNAILCACHE_H

#include <QString>

// Thumbnails of the pickers and group editors in the picture cache. A
// missing one is fetched synchronously on the GUI thread, so every fetch
// gives up after the command time-out rather than hold the screen.
class ThumbnailCache
{
public:
    enum Check {
        FileCheck, // a file that does not read as a picture with a size is deleted
        ImageCheck // present when the file loads as a picture
    };

    // The cache file of a thumbnail address.
    static QString pathFor(const QString &thumbUrl);
    // Makes sure the thumbnail is in the cache, fetching it when it is not;
    // "''" and an empty address are never fetched. Returns the cache file.
    static QString ensure(const QString &thumbUrl, Check check = FileCheck);
    // Fetches the thumbnail into `path`; false when that failed.
    static bool download(const QString &thumbUrl, const QString &path);
    static bool isFetchable(const QString &thumbUrl);
};

#endif // THUMBNAILCACHE_H
