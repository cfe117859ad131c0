#ifndef WORKERCONTROL_H
#define WORKERCONTROL_H

#include <QMutex>
#include <QString>

#include <functional>

class HttpFile;
class QThread;

// What a worker thread that fetches pictures shares with its owner: the
// stop flag, new work given during a pass, whether a worker is still on
// duty, and the download under way, which a stop breaks off. One mutex
// guards these and whatever work the thread keeps beside them; the calls
// marked so expect the caller to hold it.
class WorkerControl
{
public:
    // `thread` runs the worker; it owns this control.
    explicit WorkerControl(QThread *thread);

    QMutex *mutex() { return &m_mutex; }

    // From the owner's thread.
    void start();
    // Also breaks off the download under way, so the owner's wait is short.
    void stop();

    // Under the mutex: new work was given; a pass under way starts over.
    void setNewWork() { m_newWork = true; }
    // Under the mutex.
    void breakDownload();

    // The worker's run(): passes over the work until none is left or a stop.
    // `take` copies the work for a pass, under the mutex, told whether new
    // work came since the last one; `pass` goes through it and asks
    // itemDone() after each item. True when the worker leaves with all its
    // work done, false on a stop; either way a start() from then on brings
    // a new worker.
    bool runPasses(const std::function<void(bool newWork)> &take, const std::function<void()> &pass);
    // In a pass, after an item is done and before it is handed on: false
    // when the pass must end here (new work or a stop).
    bool itemDone();

    // On the worker: fetches `url` (under the server root) into `path` with
    // a download that stop() reaches. False, fetching nothing, when the
    // worker is stopped or has new work.
    bool download(const QString &url, const QString &path);

private:
    void restartIfWanted();
    // the three below under the mutex
    bool leaveIfStopped();
    bool takeNewWork();
    bool passDone();

    QThread *m_thread;
    QMutex m_mutex;
    bool m_stop = false;
    bool m_newWork = false;
    // From start() until the worker has made up its mind to leave: work
    // given in that time is its own.
    bool m_active = false;
    HttpFile *m_download = nullptr; // the worker's running download
    // worker only: how the last item of a pass left it
    enum PassEnd { Finished, StartOver, Leave } m_passEnd = Finished;
};

#endif // WORKERCONTROL_H
