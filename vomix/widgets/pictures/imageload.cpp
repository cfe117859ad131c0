/*
 * Fills one entry of the picture cache, unless it already holds a readable picture, and reports
 * progress and completion by signals. A stop sets a flag and emits a signal: the flag holds back a
 * download not yet begun and the done signals, the signal reaches one that is running.
 */
#include "imageload.h"

#include "httpfile.h"
#include "photomanager.h"

#include <QImage>

ImageLoad::ImageLoad(const QString &url, int number, const QString &kind, const QString &key,
                     QObject *parent)
    : QObject(parent), m_url(url), m_key(key), m_kind(kind), m_number(number)
{
}

void ImageLoad::stop()
{
    m_stopped.storeRelease(1);
    emit sStop();
}

// The cache file is named by the key, not the address. It counts as present only if it decodes as
// an image, so an unreadable file is fetched again.
bool ImageLoad::fetch(bool withProgress)
{
    const QString path = PhotoManager::cachePathForUrl(m_key);
    if (!QImage(path).isNull())
        return true;
    HttpFile file;
    // stop() comes from the GUI thread and reaches the download through
    // this thread's local event loop
    connect(this, &ImageLoad::sStop, &file, &HttpFile::breakDown, Qt::QueuedConnection);
    if (withProgress)
        connect(&file, &HttpFile::sUpdateValue, this, &ImageLoad::rateUpdate);
    // a stop before the download started is not missed
    if (!m_stopped.loadAcquire())
        file.otherDownload(m_url, path, QString());
    return false;
}

void ImageLoad::doRun()
{
    // Numbers below 1 end the run without any signal, sDone() included.
    if (m_number < 1)
        return;
    if (fetch(true) && !m_progressComplete) {
        m_progressComplete = true;
        emit sUpdate(100, this);
    }
    if (!m_stopped.loadAcquire())
        emit sDone();
}

void ImageLoad::downThumb()
{
    fetch(false);
    if (!m_stopped.loadAcquire())
        emit sThumbDone();
}

// The first 100 closes the reporting; later values are dropped, so completion is announced once.
void ImageLoad::rateUpdate(int percent)
{
    if (m_progressComplete)
        return;
    if (percent == 100)
        m_progressComplete = true;
    emit sUpdate(percent, this);
}
