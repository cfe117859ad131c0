#include "orderthreadhelper.h"

#include "httpfile.h"
#include "photomanager.h"
#include "vnetwork.h"

#include <QImage>
#include <QMutexLocker>

OrderThreadHelper::OrderThreadHelper(QObject *parent)
    : QThread(parent)
{
}

OrderThreadHelper::~OrderThreadHelper()
{
    // An owner that forgot to stop us must not leave a running thread behind.
    stopWork();
    quit();
    wait();
}

void OrderThreadHelper::addTasks(const QMap<QString, QString> &tasks)
{
    QMutexLocker lock(&m_mutex);
    m_tasks = tasks;
    m_pending = true;
}

void OrderThreadHelper::startWork()
{
    QMutexLocker lock(&m_mutex);
    m_stop = false;
    start(QThread::InheritPriority);
}

void OrderThreadHelper::stopWork()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    // The download lives in the worker and runs its own event loop there, so
    // a queued call reaches it while it waits for the reply.
    if (m_download)
        QMetaObject::invokeMethod(m_download, "breakDown", Qt::QueuedConnection);
}

void OrderThreadHelper::run()
{
    bool finished = false;
    while (!finished) {
        QMap<QString, QString> tasks;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stop)
                return;
            m_pending = false;
            tasks = m_tasks;
        }
        finished = true;
        for (auto it = tasks.constBegin(); it != tasks.constEnd(); ++it) {
            const QString path = fetch(it.value());
            QMutexLocker lock(&m_mutex);
            if (m_pending) {
                finished = false;
                break;
            }
            if (m_stop)
                return;
            lock.unlock();
            emit downloadFinished(it.key().toInt(), path);
        }
        // Tasks that came after the last row was signalled still get a pass.
        QMutexLocker lock(&m_mutex);
        if (m_pending && !m_stop)
            finished = false;
    }
}

QString OrderThreadHelper::fetch(const QString &url)
{
    if (url.isEmpty())
        return QString();
    const QString path = PhotoManager::cachePathForUrl(url);
    if (path.isEmpty() || !QImage(path).isNull())
        return path;

    HttpFile file;
    {
        QMutexLocker lock(&m_mutex);
        if (m_stop || m_pending)
            return path;
        m_download = &file;
    }
    // An absolute address survives the root in front: the download keeps
    // only the part from its last "http:" on.
    file.downloadToFile(Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->getServerRootPath()
                                + QLatin1Char('/') + url,
                        path, QString());
    QMutexLocker lock(&m_mutex);
    m_download = nullptr;
    return path;
}
