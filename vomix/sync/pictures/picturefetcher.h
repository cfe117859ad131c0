#ifndef PICTUREFETCHER_H
#define PICTUREFETCHER_H

#include <QString>

// Brings a picture into its cache file when the file does not hold one
// yet, waiting on the calling thread. The wait ends after the command
// time-out at the latest, also while a slow server keeps sending: the
// order screens call this on the GUI thread.
class PictureFetcher
{
public:
    // `url` relative to the server root of "defalut", or absolute. True
    // when the file holds a picture afterwards.
    static bool ensureCached(const QString &url, const QString &cacheFile);
    // Whether the file's header names a picture with a size.
    static bool holdsPicture(const QString &path);
};

#endif // PICTUREFETCHER_H
