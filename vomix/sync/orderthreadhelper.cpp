#include "orderthreadhelper.h"

#include "httpfile.h"
#include "photomanager.h"
#include "vnetwork.h"

#include <QImage>
#include <QMutexLocker>

OrderThreadHelper::OrderThreadHelper(QObject *parent)
    : QThread(parent)
{
    // queued: it comes once the worker that ignored a start() is really gone
    connect(this, &QThread::finished, this, &OrderThreadHelper::restartIfWanted);
}

OrderThreadHelper::~OrderThreadHelper()
{
    // An owner that forgot to stop us must not leave a running thread behind.
    stopWork();
    quit();
    wait();
}

void OrderThreadHelper::setTasks(const QString &orderId, bool byRow, const QVector<Task> &tasks)
{
    QMutexLocker lock(&m_mutex);
    m_tasks = tasks;
    m_orderId = orderId;
    m_byRow = byRow;
    m_pending = true;
}

void OrderThreadHelper::addTasks(const QMap<QString, QString> &tasks)
{
    QVector<Task> list;
    list.reserve(tasks.size());
    for (auto it = tasks.constBegin(); it != tasks.constEnd(); ++it)
        list.append({it.key(), it.value()});
    setTasks(QString(), true, list);
}

void OrderThreadHelper::addTasks(const QString &orderId, const QVector<LinePicture> &pictures)
{
    QVector<Task> list;
    list.reserve(pictures.size());
    for (const LinePicture &picture : pictures)
        list.append({picture.lineId, picture.url});
    setTasks(orderId, false, list);
}

void OrderThreadHelper::startWork()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = false;
        // a worker that has not decided to leave yet picks the tasks up
        if (m_active)
            return;
        m_active = true;
    }
    // Does nothing while the last worker is still on its way out of run();
    // its finished signal starts the next one then.
    start(QThread::InheritPriority);
}

void OrderThreadHelper::restartIfWanted()
{
    QMutexLocker lock(&m_mutex);
    const bool wanted = m_active;
    lock.unlock();
    // a stop in between is seen by the new worker, which leaves at once
    if (wanted)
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
    for (;;) {
        QVector<Task> tasks;
        QString orderId;
        bool byRow = true;
        {
            QMutexLocker lock(&m_mutex);
            if (m_stop) {
                m_active = false;
                return;
            }
            m_pending = false;
            tasks = m_tasks;
            orderId = m_orderId;
            byRow = m_byRow;
        }
        bool startOver = false;
        for (const Task &task : qAsConst(tasks)) {
            const QString path = fetch(task.url);
            QMutexLocker lock(&m_mutex);
            if (m_pending) {
                startOver = true;
                break;
            }
            if (m_stop) {
                m_active = false;
                return;
            }
            lock.unlock();
            if (byRow)
                emit downloadFinished(task.key.toInt(), path);
            else
                emit pictureFetched(orderId, task.key, path);
        }
        if (startOver)
            continue;
        {
            // Tasks that came after the last one was signalled still get a
            // pass; from here on a start() must bring a new worker.
            QMutexLocker lock(&m_mutex);
            if (m_pending && !m_stop)
                continue;
            m_active = false;
        }
        emit workDone();
        return;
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
