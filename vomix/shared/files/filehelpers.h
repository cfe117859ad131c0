#ifndef FILEHELPERS_H
#define FILEHELPERS_H

#include <QString>

// Small helpers around uploaded and cached files.

// The public address of a file uploaded into `folder` of the second picture
// host: user name, folder, local time, a fresh UUID and the file's suffix.
QString uploadObjectKey(const QString &folder, const QString &localPath);

// The program's temporary folder (picture cache and file copies), ending in "/".
QString tempCacheFolder();

// The object-storage address of the picture thumbnail that fits 200 x 200.
QString thumbnailUrl(const QString &url);

// The last non-empty piece of a path split at "/", or empty.
QString fileNameOfPath(const QString &path);

bool tempCacheFileExists(const QString &path);
QString thumbnailCachePath(const QString &url);

// Copies the file into the temporary folder under `name`; an existing copy
// is kept and gives false.
bool copyToTempCache(const QString &sourcePath, const QString &name);

enum FileKind { DocumentFile = 0, PictureFile = 1, VideoFile = 2, OtherFile = 3 };
// The kind of file by its suffix (FileKind).
int fileTypeIcon(const QString &fileName);

// Pictures up to 4096 x 4096 pass; so does one that does not load.
bool isWithinMaxImageSize(const QString &picturePath);

#endif // FILEHELPERS_H
