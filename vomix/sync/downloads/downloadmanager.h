#ifndef DOWNLOADMANAGER_H
#define DOWNLOADMANAGER_H

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QVariant>

class ImageDownloadTask;

// The process-wide picture download queue: at most 21 downloads at once on
// the global thread pool, the most recently added waiting one first, one
// waiting task per address. A task whose local file another running task is
// writing waits until that one has ended.
class DownloadManager : public QObject
{
    Q_OBJECT

public:
    static DownloadManager *getInstance();

    void addTask(QObject *task);
    bool readyToClose();

    int runningCount() const { return m_running; }
    int waitingCount() const;

    static constexpr int MaxRunning = 21;

signals:
    void updateDownloadProgress(int percent, QString url);
    void downloadFinished(QString url);
    void downloadFinishedWithData(QVariant data);

public slots:
    void startNextTask();
    // `key` names the finished task's local file as the manager keys it
    void finishTask(const QString &key);
    ImageDownloadTask *getExistTask(QString url);
    bool enableToRun();

public:
    DownloadManager();
    ~DownloadManager() override;

private:
    int m_running = 0;
    QList<ImageDownloadTask *> m_waiting; // the last is the newest
    mutable QMutex m_waitingLock;
    QHash<QString, int> m_busyPaths;      // local files being written
};

#endif // DOWNLOADMANAGER_H
