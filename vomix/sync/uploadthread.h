#ifndef UPLOADTHREAD_H
#define UPLOADTHREAD_H

#include <QList>
#include <QMutex>
#include <QThread>
#include <QVariantMap>

// The process-wide queue of uploads to object storage. Each task is a map
// with the keys "url", "filename", "id", "table", "serverfile" (its key) and
// "isnew". The list is guarded by the queue mutex.
class UploadThread : public QThread
{
    Q_OBJECT

public:
    static UploadThread *getInstance();
    static void releaseInstance();

    void addTask(const QString &url, const QString &filename, const QString &table, const QString &id,
                 const QString &serverfile, bool isnew, int flag = 0);
    int taskCount();
    void cancelTask(const QString &objectUrl);
    void cancelAll();

private:
    explicit UploadThread(QObject *parent = nullptr);
    ~UploadThread() override;

    QMutex m_mutex;
    QList<QVariantMap> m_tasks;

    static UploadThread *m_instance;
};

#endif // UPLOADTHREAD_H
