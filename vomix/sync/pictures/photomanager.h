#ifndef PHOTOMANAGER_H
#define PHOTOMANAGER_H

#include <QIcon>
#include <QObject>
#include <QString>

// Turns picture addresses into picture-cache files and photo ids into the
// local photo and thumbnail files. The cache file of an address is named by
// the MD5 of the address; stored photos are Base64 text decoded into a
// private folder before they are shown. Everything lies under the data
// folder ("vomix/temp", "vomix/photo", "vomix/thumb", ...).
class PhotoManager : public QObject
{
    Q_OBJECT

public:
    static PhotoManager *instance();

    static QString cachePathForUrl(const QString &url);
    static QString cachePathForUrlLatin1(const QString &url);
    static QString cachePathForSizedUrl(const QString &url, const QString &size);
    static QString sizedPictureUrl(const QString &url, const QString &size);
    static QString cacheFileName(const QString &url);
    static QString tempFolder();
    // The address a cache file is named after: one relative to the server
    // gets the root of "defalut" in front, an absolute one stays.
    static QString absoluteUrl(const QString &url);
    // The root of "defalut", or, while it has none (an offline session),
    // the one the account's last online sign-in kept.
    static QString serverRoot();
    // Keeps the root of "defalut" for the account of setting "folder_name".
    static void keepServerRoot();
    // An offline session: pictures come from disk, none is asked of the service.
    static bool offline();

    // Fetches the picture into `path` unless a good picture is already there.
    static void ensurePictureDownloaded(const QString &url, const QString &path);

    static QString localPhotoPath(int id, const QString &kind);
    static QString localPhotoFile(const QString &name, const QString &kind);
    static QString localThumbPath(int id, const QString &kind);
    static QString findLocalThumb(const QString &id, const QString &kind);
    static QString localPhotoCachePath(const QString &name, const QString &kind, const QString &source);

    static QString decodeBase64Photo(const QString &path);
    static void encodePhotoFileAsBase64(const QString &path);
    static QIcon iconFromPicture(const QString &path, int width, int height);

    static constexpr const char *DefaultSize = "@600h_1l";

private:
    explicit PhotoManager(QObject *parent = nullptr);

    static QString kindFolder(const char *base, const QString &kind);
    static QString firstExisting(const QString &jpgPath);
};

#endif // PHOTOMANAGER_H
