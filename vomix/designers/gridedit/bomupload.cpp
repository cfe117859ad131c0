/*
 * Gives the chosen file a new address, fills the cache for the picture and its thumbnail, then
 * sends both to the object store. The addresses are set before the transfer, so they are filled in
 * even when the result is false.
 */
#include "bomupload.h"

#include "httpfile.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "waitcursor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

bool BomUpload::upload(const QString &path)
{
    const QFileInfo info(path);
    name = info.baseName();
    fileUrl = PublicFunc::uniquePictureName(QString(), path, QStringLiteral("publicBom"));
    const QString cacheFile = PhotoManager::cachePathForUrl(fileUrl);
    QDir().mkpath(QFileInfo(cacheFile).absolutePath());
    // QFile::copy does not overwrite, so an older cache file has to go first.
    QFile::remove(cacheFile);
    QFile::copy(path, cacheFile);

    const QString suffix = PublicFunc::getInstance()->pictureSizeSuffix(fileUrl);
    thumbUrl = PhotoManager::sizedPictureUrl(fileUrl, suffix);
    thumbFile = PhotoManager::cachePathForSizedUrl(fileUrl, suffix);
    // the format follows from the chosen file's extension
    const QString temporary = thumbFile + QLatin1Char('.') + info.suffix();
    QImage(path).scaledToHeight(140, Qt::SmoothTransformation).save(temporary);
    QFile::remove(thumbFile);
    QFile::copy(temporary, thumbFile);

    bool ok = false;
    {
        WaitCursor wait;
        HttpFile http;
        ok = http.uploadToObjectStore(path, fileUrl) && http.uploadToObjectStore(temporary, thumbUrl);
    }
    // The temporary file is the source of the second upload, so it is removed after both.
    QFile::remove(temporary);
    return ok;
}
