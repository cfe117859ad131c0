#include "workercontrol.h"

#include "httpfile.h"
#include "vnetwork.h"

#include <QMutexLocker>
#include <QThread>

WorkerControl::WorkerControl(QThread *thread)
    : m_thread(thread)
{
    // queued: it comes once the worker that ignored a start() is really gone
    QObject::connect(thread, &QThread::finished, thread, [this] { restartIfWanted(); });
}

void WorkerControl::start()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = false;
        // a worker that has not decided to leave yet picks the work up
        if (m_active)
            return;
        m_active = true;
    }
    // Does nothing while the last worker is still on its way out of run();
    // its finished signal starts the next one then.
    m_thread->start(QThread::InheritPriority);
}

void WorkerControl::restartIfWanted()
{
    QMutexLocker lock(&m_mutex);
    const bool wanted = m_active;
    lock.unlock();
    // a stop in between is seen by the new worker, which leaves at once
    if (wanted)
        m_thread->start(QThread::InheritPriority);
}

void WorkerControl::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    breakDownload();
}

bool WorkerControl::takeNewWork()
{
    const bool given = m_newWork;
    m_newWork = false;
    return given;
}

void WorkerControl::breakDownload()
{
    // The download lives in the worker and runs its own event loop there, so
    // a queued call reaches it while it waits for the reply.
    if (m_download)
        QMetaObject::invokeMethod(m_download, "breakDown", Qt::QueuedConnection);
}

bool WorkerControl::leaveIfStopped()
{
    if (!m_stop)
        return false;
    m_active = false;
    return true;
}

bool WorkerControl::itemDone()
{
    QMutexLocker lock(&m_mutex);
    if (m_newWork)
        m_passEnd = StartOver;
    else if (leaveIfStopped())
        m_passEnd = Leave;
    return m_passEnd == Finished;
}

bool WorkerControl::runPasses(const std::function<void(bool)> &take, const std::function<void()> &pass)
{
    for (;;) {
        {
            QMutexLocker lock(&m_mutex);
            if (leaveIfStopped())
                return false;
            take(takeNewWork());
        }
        m_passEnd = Finished;
        pass();
        if (m_passEnd == StartOver)
            continue;
        if (m_passEnd == Leave)
            return false;
        // Work that came after the last item was handed on still gets a
        // pass; from here on a start() must bring a new worker.
        QMutexLocker lock(&m_mutex);
        if (passDone())
            return true;
    }
}

bool WorkerControl::passDone()
{
    if (m_newWork && !m_stop)
        return false;
    m_active = false;
    return true;
}

bool WorkerControl::download(const QString &url, const QString &path)
{
    // made here, so that its replies are handled on this thread
    HttpFile file;
    {
        QMutexLocker lock(&m_mutex);
        if (m_stop || m_newWork)
            return false;
        m_download = &file;
    }
    // An absolute address survives the root in front: the download keeps
    // only the part from its last "http:" on.
    file.downloadToFile(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                                + QLatin1Char('/') + url,
                        path, QString());
    QMutexLocker lock(&m_mutex);
    m_download = nullptr;
    return true;
}
