/*
 * Fetches the entries of company_photo one after another on the worker's thread, reporting the
 * list's progress through sCompany and the videos' through sVideo. doWork() reads the phone text
 * and the list from the data given to setData(), so that call has to come first. Videos are stored
 * under a folder named after the phone, pictures at the cache path PhotoManager gives. Each way
 * out of a run passes through finish().
 */
#include "downloadcompany.h"

#include "httpfile.h"
#include "photomanager.h"

#include "vpaths.h"
#include "vsetting.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <memory>

using Fendal::VPaths;

DownLoadCompany::DownLoadCompany(QObject *parent)
    : DownloadBase(parent)
{
}

QStringList DownLoadCompany::dataKeys() const
{
    return DownloadBase::dataKeys() + QStringList { QStringLiteral("company_photo") };
}

QString DownLoadCompany::videoPath(const QString &phone, const QString &id, const QString &url)
{
    const QString folder = VPaths::childPath(VPaths::dataDir() + QStringLiteral("/vomix/cardPhoto/photo"),
                                             phone);
    // The last three characters of the address serve as the extension: id 7 with "a/b.mp4" gives
    // "7.mp4".
    return VPaths::childPath(folder, id + QLatin1Char('.') + url.right(3));
}

void DownLoadCompany::doWork()
{
    const QString phone = phoneText();
    if (phone.isEmpty()) {
        // nothing to fetch for an account without its phone: done at once
        emit sCompany(100);
        emit sVideo(100);
        finish(true);
        return;
    }

    emit sCompany(1);
    emit sVideo(1);
    const QVariantList items = m_data.value(QStringLiteral("company_photo")).toList();
    if (items.isEmpty())
        emit sCompany(100);

    const QString base = baseUrl();
    bool videoHandled = false;
    for (int i = 0; i < items.size(); ++i) {
        if (isStopped()) {
            // A stopped run quits the thread without sLoadDone(), leaving both percentages where
            // they were.
            finish(false);
            return;
        }
        const QVariantMap item = items.at(i).toMap();
        const int position = items.indexOf(items.at(i));
        const int type = item.value(QStringLiteral("type")).toInt();
        const QString id = item.value(QStringLiteral("id")).toString();
        const QString url = item.value(QStringLiteral("file_url")).toString();

        if (!isSkippedUrl(url)) {
            if (type == 3) {
                // A video resumes from its stored break point; the transfer
                // itself never starts past what lies on disk.
                const int breakPoint = Fendal::VSetting().value(HttpFile::breakPointKey(id.toInt())).toInt();
                const QString dest = videoPath(phone, id, url);
                QDir().mkpath(QFileInfo(dest).absolutePath());
                std::unique_ptr<HttpFile> file(newFile());
                connect(file.get(), &HttpFile::sUpdateValue, this, &DownLoadCompany::sVideo);
                file->partDownloadToFile(base + url, dest, id.toInt(), breakPoint, QString(), QVariant(0));
                Fendal::VSetting().setValue(QStringLiteral("video"), id);
                videoHandled = true;
            } else if (type >= 0 && type <= 2) {
                const QString cache = PhotoManager::cachePathForUrl(url);
                // Decoding the cached file, not just finding it, means a missing or unreadable
                // picture is fetched again.
                if (QImage(cache).isNull()) {
                    std::unique_ptr<HttpFile> file(newFile());
                    file->downloadToFile(url, cache, QString());
                }
            }
        }
        // The cast drops the fraction: three different items give 33, 66 and 100.
        emit sCompany(int(double(position + 1) * 100.0 / items.size()));
    }

    // Without a video no transfer drives sVideo, so it is completed here.
    if (!videoHandled)
        emit sVideo(100);
    finish(true);
}
