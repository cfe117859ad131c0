#ifndef ALBUMPAGELISTCACHE_H
#define ALBUMPAGELISTCACHE_H

#include <QString>

// An album's pages as the service last listed them ("load_album"'s answer),
// kept in the account's database beside the picture cache: pages added
// online after the last full load are still there offline.
class AlbumPageListCache
{
public:
    // Keeps `json` for the album `albumId`; anything but an object with an
    // "album" list is not kept.
    static void keep(const QString &albumId, const QString &json);
    // The answer kept for the album; empty when none was.
    static QString read(const QString &albumId);
};

#endif // ALBUMPAGELISTCACHE_H
