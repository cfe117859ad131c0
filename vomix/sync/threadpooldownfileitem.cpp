/*
 * Fills the photo cache with one picture per task, holding the calling thread until the download
 * ends.
 */
#include "threadpooldownfileitem.h"

#include "httpfile.h"
#include "photomanager.h"

#include <QImage>

ThreadPoolDownFileItem::ThreadPoolDownFileItem(QObject *parent)
    : ThreadPoolTaskItem(parent)
{
}

void ThreadPoolDownFileItem::execute(const QString &key)
{
    const QString path = PhotoManager::cachePathForUrl(key);
    // Decoded, not just looked up: a file that exists but yields no image is fetched again.
    if (!QImage(path).isNull())
        return;
    HttpFile file;
    file.otherDownload(key, path, QString());
}
