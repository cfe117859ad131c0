/*
 * Works through a list of picture addresses on its own thread and signals the cache path of each.
 * setTasks() replaces the stored list, and run() goes over a copy of it, so tasks handed over
 * during a download do not change the list being worked on.
 */
#include "orderthreadhelper.h"

#include "photomanager.h"

#include <QImage>
#include <QMutexLocker>

OrderThreadHelper::OrderThreadHelper(QObject *parent)
    : QThread(parent)
{
}

// Owners end the thread with ThreadJoin, which deletes it only once it has
// ended: nothing is left to wait for here.
OrderThreadHelper::~OrderThreadHelper() = default;

void OrderThreadHelper::setTasks(const QString &orderId, bool byRow, const QVector<Task> &tasks)
{
    QMutexLocker lock(m_control.mutex());
    m_tasks = tasks;
    m_orderId = orderId;
    m_byRow = byRow;
    // All three fields change under one lock together with the notice of new work, so tasks and
    // order id stay a pair.
    m_control.setNewWork();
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
    m_control.start();
}

void OrderThreadHelper::stopWork()
{
    m_control.stop();
}

void OrderThreadHelper::run()
{
    QVector<Task> tasks;
    QString orderId;
    bool byRow = true;
    const auto take = [&](bool) {
        tasks = m_tasks;
        orderId = m_orderId;
        byRow = m_byRow;
    };
    const auto pass = [&] {
        for (const Task &task : qAsConst(tasks)) {
            const QString path = fetch(task.url);
            // The check comes before the signal: a pass that has to end reports nothing more, not
            // even the picture just fetched.
            if (!m_control.itemDone())
                return;
            if (byRow)
                emit downloadFinished(task.key.toInt(), path);
            else
                emit pictureFetched(orderId, task.key, path);
        }
    };
    if (m_control.runPasses(take, pass))
        emit workDone();
}

QString OrderThreadHelper::fetch(const QString &url)
{
    if (url.isEmpty())
        return QString();
    const QString path = PhotoManager::cachePathForUrl(url);
    // The file is decoded rather than only looked for, so a damaged one is fetched again. The path
    // is returned even when the download fails.
    if (path.isEmpty() || !QImage(path).isNull())
        return path;
    m_control.download(url, path);
    return path;
}
