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
    if (!QImage(path).isNull())
        return;
    // The cache file is named after the whole address, and a relative one
    // (a room's thumbnail as the library stores it) is fetched from there too.
    HttpFile file;
    file.otherDownload(PhotoManager::absoluteUrl(key), path, QString());
}
