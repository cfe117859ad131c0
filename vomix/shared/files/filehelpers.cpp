/*
 * Builds upload addresses and cache paths, and sorts files by suffix or picture size. The cache
 * functions reduce a path or address to its last piece and look for that name in one flat folder,
 * so two addresses ending in the same name share one cached file.
 */
#include "filehelpers.h"

#include "deployment.h"

#include "accountstatus.h"
#include "vomixconstants.h"
#include "vpaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QImage>
#include <QStringList>

QString uploadObjectKey(const QString &folder, const QString &localPath)
{
    // Without an account the user name is left empty but its slash stays. Only the last suffix is
    // kept: "a.tar.gz" ends in ".gz".
    const AccountStatus *account = AccountStatus::instance();
    return Deployment::secondUploadHostRoot() + (account ? account->userName() : QString()) + QLatin1Char('/')
           + folder + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"))
           + QUuid::createUuid().toString() + QLatin1Char('.') + QFileInfo(localPath).suffix();
}

QString tempCacheFolder()
{
    return Fendal::VPaths::dataDir() + QStringLiteral("/vomix/temp/");
}

QString thumbnailUrl(const QString &url)
{
    return url + QStringLiteral("?x-oss-process=image/resize,m_lfit,h_200,w_200");
}

QString fileNameOfPath(const QString &path)
{
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

bool tempCacheFileExists(const QString &path)
{
    const QString name = fileNameOfPath(path);
    // An empty name could otherwise ask about the cache folder itself.
    if (name.isEmpty())
        return false;
    return QFile::exists(Fendal::VPaths::childPath(tempCacheFolder(), name));
}

// Expects the plain picture address: the query added by thumbnailUrl() contains a slash, so its
// last piece would be "resize,m_lfit,h_200,w_200" for every picture.
QString thumbnailCachePath(const QString &url)
{
    return Fendal::VPaths::childPath(tempCacheFolder(), fileNameOfPath(url));
}

bool copyToTempCache(const QString &sourcePath, const QString &name)
{
    return QFile::copy(sourcePath, Fendal::VPaths::childPath(tempCacheFolder(), name));
}

int fileTypeIcon(const QString &fileName)
{
    // "Photo.JPG" yields "jpg" and counts as a picture; a name without a dot is its own last
    // piece, so plain "png" does too.
    const QStringList pieces = fileName.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return OtherFile;
    const QString suffix = pieces.last().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PictureFile;
    if (suffix == QLatin1String("mp4") || suffix == QLatin1String("mkv") || suffix == QLatin1String("avi"))
        return VideoFile;
    if (suffix == QLatin1String("doc") || suffix == QLatin1String("docx") || suffix == QLatin1String("ppt")
        || suffix == QLatin1String("xlsx"))
        return DocumentFile;
    return OtherFile;
}

bool isWithinMaxImageSize(const QString &picturePath)
{
    // An image that fails to load is 0 x 0, which is why it passes.
    const QImage image(picturePath);
    return image.width() <= 4096 && image.height() <= 4096;
}
