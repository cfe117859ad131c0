#include "threadorderthumb.h"

#include "httpfile.h"
#include "orderpictures.h"
#include "vnetwork.h"

#include <QMutexLocker>

ThreadOrderThumb::ThreadOrderThumb(QObject *parent)
    : QThread(parent)
{
    qRegisterMetaType<COrder *>("COrder*");
    // queued: it comes once the worker that ignored a start() is really gone
    connect(this, &QThread::finished, this, &ThreadOrderThumb::restartIfWanted);
}

ThreadOrderThumb::~ThreadOrderThumb()
{
    // an owner that forgot to stop us must not leave a running thread behind
    stopThumbs();
    quit();
    wait();
}

void ThreadOrderThumb::setOrderImages(const QMap<COrder *, QStringList> &pictures,
                                      const QMap<COrder *, bool> &viewed)
{
    const quint64 job = m_jobs.begin();
    QMutexLocker lock(&m_mutex);
    m_pendingPictures = pictures;
    m_pendingViewed = viewed;
    m_pendingJob = job;
    m_newJob = true;
    breakDownload();
}

void ThreadOrderThumb::startThumbs()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = false;
        // a worker that has not decided to leave yet takes the job
        if (m_active)
            return;
        m_active = true;
    }
    // Does nothing while the last worker is still on its way out of run();
    // its finished signal starts the next one then.
    start(QThread::InheritPriority);
}

void ThreadOrderThumb::restartIfWanted()
{
    QMutexLocker lock(&m_mutex);
    const bool wanted = m_active;
    lock.unlock();
    if (wanted)
        start(QThread::InheritPriority);
}

void ThreadOrderThumb::stopThumbs()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    breakDownload();
}

void ThreadOrderThumb::breakDownload()
{
    // The download runs its own event loop on the worker thread, so a queued
    // call reaches it while it waits for the reply.
    if (m_download)
        QMetaObject::invokeMethod(m_download, "breakDown", Qt::QueuedConnection);
}

void ThreadOrderThumb::run()
{
    for (;;) {
        QMap<COrder *, QStringList> pictures;
        QMap<COrder *, bool> viewed;
        quint64 job = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stop) {
                m_active = false;
                return;
            }
            if (m_newJob) {
                m_pictures = m_pendingPictures;
                m_viewed = m_pendingViewed;
                m_job = m_pendingJob;
                m_pendingPictures.clear();
                m_pendingViewed.clear();
                m_newJob = false;
            }
            pictures = m_pictures;
            viewed = m_viewed;
            job = m_job;
        }

        bool startOver = false;
        const auto fetchHere = [this](const QString &url, const QString &file) { return fetch(url, file); };
        for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
            const QImage thumb = makeOrderThumb(it.value(), viewed.value(it.key(), false), fetchHere);
            QMutexLocker lock(&m_mutex);
            if (m_newJob) {
                startOver = true;
                break;
            }
            if (m_stop) {
                m_active = false;
                return;
            }
            lock.unlock();
            COrder *group = it.key();
            QMetaObject::invokeMethod(
                    this, [this, job, group, thumb] { deliver(job, group, thumb); }, Qt::QueuedConnection);
        }
        if (startOver)
            continue;

        // A job given after the last thumbnail still gets a pass; from here
        // on a startThumbs() must bring a new worker.
        QMutexLocker lock(&m_mutex);
        if (m_newJob && !m_stop)
            continue;
        m_active = false;
        return;
    }
}

bool ThreadOrderThumb::fetch(const QString &url, const QString &file)
{
    // made here, so that its replies are handled on this thread
    HttpFile download;
    {
        QMutexLocker lock(&m_mutex);
        if (m_stop || m_newJob)
            return false;
        m_download = &download;
    }
    // An absolute address survives the root in front: the download keeps
    // only the part from its last "http:" on.
    download.downloadToFile(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                                    + QLatin1Char('/') + url,
                            file, QString());
    {
        QMutexLocker lock(&m_mutex);
        m_download = nullptr;
    }
    return !QImage(file).isNull();
}

void ThreadOrderThumb::deliver(quint64 job, COrder *group, const QImage &thumb)
{
    // The list deletes a job's records once it has given the next one; a
    // new record may sit at the address of an old one.
    if (!m_jobs.isLatest(job))
        return;
    emit orderThumbFinished(group, QPixmap::fromImage(thumb));
}
