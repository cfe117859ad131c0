/*
 * Maps thumbnail addresses to cache files and downloads those that are missing or unreadable.
 * ensure() checks the file and calls download() if needed; its path comes back even when the
 * download failed, so callers must expect a file that does not load.
 */
#include "thumbnailcache.h"

#include "httpfile.h"
#include "photomanager.h"
#include "vnetwork.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTimer>

using Fendal::VNetwork;

QString ThumbnailCache::pathFor(const QString &thumbUrl)
{
    return PhotoManager::cachePathForUrl(thumbUrl);
}

bool ThumbnailCache::isFetchable(const QString &thumbUrl)
{
    return !thumbUrl.isEmpty() && thumbUrl != QLatin1String("''");
}

QString ThumbnailCache::ensure(const QString &thumbUrl, Check check)
{
    const QString path = pathFor(thumbUrl);
    if (check == FileCheck) {
        if (QFile::exists(path)) {
            // Asks for the format and size without decoding the whole picture, which costs less
            // than the QImage test below.
            QImageReader reader(path);
            const QSize size = reader.size();
            if (reader.canRead() && size.height() > 0 && size.width() >= 1)
                return path;
            QFile::remove(path);
        }
    } else if (!QImage(path).isNull()) {
        return path;
    }
    if (isFetchable(thumbUrl))
        download(thumbUrl, path);
    return path;
}

bool ThumbnailCache::download(const QString &thumbUrl, const QString &path)
{
    VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut"));
    if (!net || !isFetchable(thumbUrl))
        return false;
    // an absolute address survives this: the download starts at its "http:"
    const QString address = net->getServerRootPath() + QLatin1Char('/') + thumbUrl;
    HttpFile file;
    // With the file object as context, the timer is dropped when a download ends early and the
    // object goes.
    QTimer::singleShot(VNetwork::commandTimeout(), &file, &HttpFile::breakDown);
    return !file.downloadToFile(address, path, QString()).isEmpty();
}
