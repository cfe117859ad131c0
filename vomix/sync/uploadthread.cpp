/*
 * Keeps a list of upload tasks in memory behind one shared instance, made on first use, and lets
 * callers add, count and cancel them under a mutex. Cancelling also deletes the matching rows of
 * the `upload` database table, before the lock is taken.
 */
#include "uploadthread.h"

#include "vdatabase.h"

#include <QSqlQuery>

UploadThread *UploadThread::m_instance = nullptr;

UploadThread::UploadThread(QObject *parent)
    : QThread(parent)
{
}

UploadThread::~UploadThread()
{
    // A QThread must not be destroyed while it runs; wait() returns at once if it was never
    // started.
    wait();
}

UploadThread *UploadThread::getInstance()
{
    if (!m_instance)
        m_instance = new UploadThread;
    return m_instance;
}

void UploadThread::releaseInstance()
{
    delete m_instance;
    // Cleared so that a later getInstance() makes a new, empty queue instead of returning the
    // deleted one.
    m_instance = nullptr;
}

void UploadThread::addTask(const QString &url, const QString &filename, const QString &table,
                           const QString &id, const QString &serverfile, bool isnew, int flag)
{
    Q_UNUSED(flag)
    QVariantMap task;
    task.insert(QStringLiteral("url"), url);
    task.insert(QStringLiteral("filename"), filename);
    task.insert(QStringLiteral("id"), id);
    task.insert(QStringLiteral("table"), table);
    task.insert(QStringLiteral("isnew"), isnew);
    task.insert(QStringLiteral("serverfile"), serverfile);
    QMutexLocker lock(&m_mutex);
    m_tasks.append(task);
}

int UploadThread::taskCount()
{
    QMutexLocker lock(&m_mutex);
    return m_tasks.size();
}

void UploadThread::cancelTask(const QString &objectUrl)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral("DELETE FROM upload WHERE url = :url"));
    query.bindValue(QStringLiteral(":url"), objectUrl);
    query.exec();

    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_tasks.size(); ++i) {
        // The argument is matched against "serverfile" here, not the task's "url". Only the first
        // match goes; a duplicate stays queued until another call.
        if (m_tasks.at(i).value(QStringLiteral("serverfile")).toString() == objectUrl) {
            m_tasks.removeAt(i);
            return;
        }
    }
}

void UploadThread::cancelAll()
{
    for (;;) {
        QString objectUrl;
        {
            // cancelTask() locks this same non-recursive mutex, so the key is copied out and the
            // lock released before the call.
            QMutexLocker lock(&m_mutex);
            if (m_tasks.isEmpty())
                return;
            objectUrl = m_tasks.first().value(QStringLiteral("serverfile")).toString();
        }
        cancelTask(objectUrl);
    }
}
