#ifndef BOMUPLOAD_H
#define BOMUPLOAD_H

#include <QString>

// A part picture chosen from a file, as the part libraries upload it: the
// picture under a new "publicBom" address and a 140-pixel-high thumbnail
// under the picture service's sized address, both in the picture cache.
struct BomUpload
{
    QString name;      // the file's base name
    QString fileUrl;   // address of the picture
    QString thumbUrl;  // address of the thumbnail
    QString thumbFile; // the thumbnail's cache file

    // Copies and scales the file into the cache and uploads both; each
    // upload ends at the transfer time-out. False when either failed.
    bool upload(const QString &path);
};

#endif // BOMUPLOAD_H
