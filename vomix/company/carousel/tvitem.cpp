#include "tvitem.h"

#include "downloadmanager.h"
#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"
#include "replyfailure.h"
#include "tvthumbnaildownloads.h"

#include <QFile>

namespace {
ImageDownloadTask *queueDownload(const QString &url, const QString &path)
{
    auto *info = new ImageDownloadInfo;
    info->url = url;
    info->localPath = path;
    return ImageDownloadTask::create(info);
}
} // namespace

TVItem::TVItem(const QString &id, const QString &name, const QString &thumb_url, const QString &thumb_path,
               const QString &file_url, const QString &file_path, const QString &is_selected,
               const QString &type, const QString &priority, const QString &brand)
    : id(id)
    , name(name)
    , thumb_url(thumb_url)
    , thumb_path(thumb_path)
    , file_url(file_url)
    , file_path(file_path)
    , is_selected(is_selected)
    , type(type)
    , priority(priority)
    , brand(brand)
{
    if (QFile::exists(file_path))
        percent = 100;
    else if (type.toInt() == 0) // a video waits for its first pick
        RequestDownload();
    if (type.toInt() == 3)
        this->thumb_path = QString::fromLatin1(VideoThumbnail);
    if (!QFile::exists(this->thumb_path))
        TVThumbnailDownloads::fetch(thumb_url, this->thumb_path, this, [](const QString &) {});
}

void TVItem::RequestDownload()
{
    if (download_requested || percent == 100)
        return;
    download_requested = true;
    m_failure.clear();
    ImageDownloadTask *task = queueDownload(file_url, file_path);
    connect(task, qOverload<int>(&ImageDownloadTask::updateDownloadProgress), this,
            &TVItem::progressReported);
    connect(task, &ImageDownloadTask::downloadFailed, this, [this](const QString &reason) { m_failure = reason; });
    connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl, this, &TVItem::fileEnded);
    DownloadManager::getInstance()->addTask(task);
    if (download_failed) {
        // asked again: the viewers show the progress instead of the old reason
        download_failed = false;
        download_error.clear();
        emit _DownloadPercentChanged(percent);
    }
}

void TVItem::SetDownloadPercent(int percent)
{
    this->percent = percent;
    emit _DownloadPercentChanged(percent);
}

void TVItem::progressReported(int reported)
{
    // the last bytes in are not yet a written file: 100 comes from fileEnded
    const int value = qMin(reported, 99);
    if (value > percent)
        SetDownloadPercent(value);
}

void TVItem::fileEnded()
{
    if (percent >= 100)
        return;
    if (QFile::exists(file_path)) {
        SetDownloadPercent(100);
        return;
    }
    // a failed download ends too, without a file: the viewers say why, and
    // the next request for the file asks again. None of the file is here,
    // whatever an error page's bytes counted up to.
    download_requested = false;
    percent = 0;
    download_failed = true;
    download_error = m_failure.isEmpty() ? ReplyFailure::reason(QString()) : m_failure;
    m_failure.clear();
    emit _DownloadPercentChanged(percent);
}

QString TVItem::failureText() const
{
    return tr("下载失败：%1").arg(download_error);
}
