#include "picturefetcher.h"

#include "httpfile.h"
#include "vnetwork.h"
#include "photomanager.h"

#include <QFile>
#include <QImageReader>
#include <QTimer>

bool PictureFetcher::holdsPicture(const QString &path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    return reader.canRead() && size.width() > 0 && size.height() > 0;
}

bool PictureFetcher::ensureCached(const QString &url, const QString &cacheFile)
{
    if (url.isEmpty() || cacheFile.isEmpty())
        return false;
    if (holdsPicture(cacheFile))
        return true;
    // offline nothing is asked of the service
    if (PhotoManager::offline())
        return false;
    const QString address = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
            + QLatin1Char('/') + url;
    HttpFile file;
    // HttpFile restarts its own clock on every piece of the body; this one
    // bounds the whole wait.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &file, &HttpFile::breakDown);
    deadline.start(Fendal::VNetwork::commandTimeout());
    file.downloadToFile(address, cacheFile, QString());
    deadline.stop();
    return holdsPicture(cacheFile);
}
