#ifndef DOWNLOADTASK_H
#define DOWNLOADTASK_H

#include <QMap>
#include <QMutex>
#include <QRunnable>
#include <QString>

class LoadBalance;
class QObject;

// Fills the picture cache from one plan (picture URL to category code).
// The same task is started several times on the global pool: every run
// takes the next URL under the mutex, so each URL is handled once, and the
// last run to leave a used-up plan tells the owner "loadAllDataDone".
// The pool does not delete it; it is kept until every run returned.
class DownloadTask : public QRunnable
{
public:
    DownloadTask(QObject *owner, QObject *receiver, const QMap<QString, int> &work);

    void run() override;
    void stop();
    // From the owner as it goes: no run reports to it from then on.
    void forgetOwner();
    // Pictures of the plan that were asked for and did not come.
    int failures();

private:
    bool m_stop = false;
    bool m_done = false;
    int m_running = 0;
    int m_failures = 0;
    LoadBalance *m_loadBalance;
    QObject *m_owner;
    QMutex m_mutex;
    QMap<QString, int> m_work;
    QMap<QString, int>::const_iterator m_next;
};

#endif // DOWNLOADTASK_H
