/*
 * Walks three lists of the account's data, TV news, news photos and carousel entries, and fetches
 * the files the picture cache lacks. doWork() handles them one after another, checks for a stop
 * before each entry and reports progress over all lists together. No phone or no entries counts as
 * finished work.
 */
#include "downloadtvphoto.h"

#include "httpfile.h"
#include "photomanager.h"

#include "vnetwork.h"

#include <QImage>

#include <memory>

DownLoadTVPhoto::DownLoadTVPhoto(QObject *parent)
    : DownloadBase(parent)
{
}

QStringList DownLoadTVPhoto::dataKeys() const
{
    return DownloadBase::dataKeys() + QStringList { QStringLiteral("tvnews"), QStringLiteral("tvnewsphoto"), QStringLiteral("tvphoto") };
}

void DownLoadTVPhoto::doWork()
{
    if (phoneText().isEmpty()) {
        emit sTV(100);
        finish(true);
        return;
    }

    emit sTV(0);
    const QVariantList news = m_data.value(QStringLiteral("tvnews")).toList();
    const QVariantList newsPhotos = m_data.value(QStringLiteral("tvnewsphoto")).toList();
    const QVariantList photos = m_data.value(QStringLiteral("tvphoto")).toList();
    const int total = news.size() + newsPhotos.size() + photos.size();
    if (total == 0) {
        emit sTV(100);
        finish(true);
        return;
    }

    const QString root = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath();
    int counter = 1;
    const QList<const QVariantList *> lists { &news, &newsPhotos, &photos };
    for (const QVariantList *list : lists) {
        // Only the carousel list can hold videos here, so the list is recognised by its address.
        const bool carousel = list == &photos;
        for (const QVariant &entry : *list) {
            if (isStopped()) {
                finish(false);
                return;
            }
            const QVariantMap item = entry.toMap();
            const QString url = item.value(QStringLiteral("file_url")).toString();
            if (!isSkippedUrl(url)) {
                const bool video = carousel && item.value(QStringLiteral("type")).toInt() == 3;
                const QString cache = PhotoManager::cachePathForUrl(url);
                // QImage cannot tell whether a cached video is good, so videos skip the check. A
                // picture that is missing or unreadable is fetched again.
                if (video || QImage(cache).isNull()) {
                    std::unique_ptr<HttpFile> file(newFile());
                    file->downloadToFile(root + QLatin1Char('/') + url, cache, QString());
                }
            }
            // Skipped and cached entries count too, so the bar reaches the end: three entries give
            // 33, 66 and 100.
            emit sTV(int(double(counter) * 100.0 / total));
            ++counter;
        }
    }
    finish(true);
}
