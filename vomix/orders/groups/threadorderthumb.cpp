#include "threadorderthumb.h"

#include "orderpictures.h"

#include <QMutexLocker>

ThreadOrderThumb::ThreadOrderThumb(QObject *parent)
    : QThread(parent)
{
    qRegisterMetaType<COrder *>("COrder*");
}

// Owners end the thread with ThreadJoin, which deletes it only once it has
// ended: nothing is left to wait for here.
ThreadOrderThumb::~ThreadOrderThumb() = default;

void ThreadOrderThumb::setOrderImages(const QMap<COrder *, QStringList> &pictures,
                                      const QMap<COrder *, bool> &viewed)
{
    const quint64 job = m_jobs.begin();
    QMutexLocker lock(m_control.mutex());
    m_pendingPictures = pictures;
    m_pendingViewed = viewed;
    m_pendingJob = job;
    m_control.setNewWork();
    m_control.breakDownload();
}

void ThreadOrderThumb::startThumbs()
{
    m_control.start();
}

void ThreadOrderThumb::stopThumbs()
{
    m_control.stop();
}

void ThreadOrderThumb::run()
{
    QMap<COrder *, QStringList> pictures;
    QMap<COrder *, bool> viewed;
    quint64 job = 0;
    const auto take = [&](bool newJob) {
        if (newJob) {
            m_pictures = m_pendingPictures;
            m_viewed = m_pendingViewed;
            m_job = m_pendingJob;
            m_pendingPictures.clear();
            m_pendingViewed.clear();
        }
        pictures = m_pictures;
        viewed = m_viewed;
        job = m_job;
    };
    const auto fetchHere = [this](const QString &url, const QString &file) { return fetch(url, file); };
    const auto pass = [&] {
        for (auto it = pictures.constBegin(); it != pictures.constEnd(); ++it) {
            const QImage thumb = makeOrderThumb(it.value(), viewed.value(it.key(), false), fetchHere);
            if (!m_control.itemDone())
                return;
            COrder *group = it.key();
            QMetaObject::invokeMethod(
                    this, [this, job, group, thumb] { deliver(job, group, thumb); }, Qt::QueuedConnection);
        }
    };
    m_control.runPasses(take, pass);
}

bool ThreadOrderThumb::fetch(const QString &url, const QString &file)
{
    return m_control.download(url, file) && !QImage(file).isNull();
}

void ThreadOrderThumb::deliver(quint64 job, COrder *group, const QImage &thumb)
{
    // The list deletes a job's records once it has given the next one; a
    // new record may sit at the address of an old one.
    if (!m_jobs.isLatest(job))
        return;
    emit orderThumbFinished(group, QPixmap::fromImage(thumb));
}
