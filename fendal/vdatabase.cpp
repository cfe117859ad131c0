/*
 * Hands out SQLite connections by file path, one per thread and file, because a QSqlDatabase may
 * only be used in the thread that created it. The current path is shared under a mutex; each
 * thread looks up its own connection for that path, adding or opening it on demand. Worker threads
 * record the names they add, so that their connections are removed when the thread ends.
 */
#include "vdatabase.h"

#include "vpaths.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QThreadStorage>

namespace Fendal {

VDataBase *VDataBase::m_instance = nullptr;

namespace {

const char *kDriver = "QSQLITE";

// The connections a worker thread opened; dropped when the thread ends.
class ThreadConnections
{
public:
    ThreadConnections()
    {
        // A running number rather than a thread id, which the system may reuse: the first worker
        // gets "#thread-1", and no later one gets the same tag.
        static QAtomicInt serial;
        m_tag = QStringLiteral("#thread-%1").arg(serial.fetchAndAddRelaxed(1) + 1);
    }

    ~ThreadConnections()
    {
        // The inner scope destroys the handle before removeDatabase(), which warns of a connection
        // still in use while a copy is alive.
        for (const QString &name : qAsConst(m_names)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }

    QString tag() const { return m_tag; }
    void remember(const QString &name)
    {
        if (!m_names.contains(name))
            m_names.append(name);
    }
    void forget(const QString &name) { m_names.removeAll(name); }

private:
    QString m_tag;
    QStringList m_names;
};

QThreadStorage<ThreadConnections *> &threadConnections()
{
    static QThreadStorage<ThreadConnections *> storage;
    return storage;
}

bool onMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// QThreadStorage deletes the object when its thread ends, and that runs the destructor which
// closes the connections.
ThreadConnections *workerConnections()
{
    QThreadStorage<ThreadConnections *> &storage = threadConnections();
    if (!storage.hasLocalData())
        storage.setLocalData(new ThreadConnections);
    return storage.localData();
}

QString connectionName(const QString &path)
{
    if (onMainThread())
        return path;
    return path + workerConnections()->tag();
}

} // namespace

VDataBase *VDataBase::getInstance()
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    if (!m_instance)
        m_instance = new VDataBase;
    return m_instance;
}

QString VDataBase::userDataBasePath()
{
    return VPaths::dataDir() + QStringLiteral("/user.db3");
}

QString VDataBase::path() const
{
    QMutexLocker lock(&m_mutex);
    return m_name;
}

// This thread's connection to `path`, added when missing, opened when closed.
QSqlDatabase VDataBase::connection(const QString &path)
{
    const QString name = connectionName(path);
    QSqlDatabase db;
    if (QSqlDatabase::contains(name)) {
        db = QSqlDatabase::database(name, false);
    } else {
        db = QSqlDatabase::addDatabase(QLatin1String(kDriver), name);
        // Several threads write the same file: wait for a lock, don't fail.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!onMainThread())
            workerConnections()->remember(name);
    }
    // A failed open is not reported here: the caller gets a connection whose isOpen() is false,
    // and the next call tries again.
    db.setDatabaseName(path);
    if (!db.isOpen())
        db.open();
    return db;
}

void VDataBase::setName(const QString &name)
{
    qDebug() << "DBName: " << name;
    const QString path = VPaths::dataDir() + QLatin1Char('/') + name + QStringLiteral(".db3");
    {
        // Held only for the assignment, so path() in other threads does not wait while the file is
        // opened. They move to the new file with their next getDataBase().
        QMutexLocker lock(&m_mutex);
        m_name = path;
    }
    connection(path);
}

QSqlDatabase VDataBase::getDataBase()
{
    return connection(path());
}

QSqlQuery VDataBase::getQuery()
{
    return QSqlQuery(getDataBase());
}

QSqlDatabase VDataBase::getUserDataBase()
{
    return connection(userDataBasePath());
}

void VDataBase::closeDataBase()
{
    // Closes this thread's connection only; it stays registered, and the next getDataBase() opens
    // it again.
    QSqlDatabase db = connection(path());
    db.close();
}

void VDataBase::closeUserDataBase()
{
    const QString name = connectionName(userDataBasePath());
    {
        QSqlDatabase db = connection(userDataBasePath());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // The name is already gone from Qt's list, so the thread's end must not try to remove it
    // again.
    if (!onMainThread())
        workerConnections()->forget(name);
    qDebug() << "---user.db3---" << "close ok";
}

} // namespace Fendal
