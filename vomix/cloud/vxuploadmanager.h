#ifndef VXUPLOADMANAGER_H
#define VXUPLOADMANAGER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

class VXTaskDlg;
class VXUploadTask;

// The program's one uploader: runs upload tasks on its own thread pool and
// lists each of them in the task window, which stays above the program's
// window the uploads are started from. Made on first use; destroyed when
// the application quits (or by release()), after which instance() gives null.
// Only the manager's tasks run on its pool.
class VXUploadManager : public QObject
{
    Q_OBJECT

public:
    static VXUploadManager *instance();
    // Waits a short while for the running tasks, then destroys the manager
    // for good. An upload still running then is let go with the pool, which
    // goes once the last such upload has ended; a task not started by then
    // never starts.
    static void release();

    void addTask(VXUploadTask *task);
    void setShowDialog(bool show) { m_showDialog = show; }
    // The task window; made again when the window it belonged to took it along.
    VXTaskDlg *taskDialog();
    QThreadPool *threadPool() { return m_pool; }

private:
    VXUploadManager();
    ~VXUploadManager() override;

    void letPoolGo();

    QThreadPool *m_pool;
    QList<QPointer<VXUploadTask>> m_tasks; // handed to the pool and not gone yet
    QPointer<VXTaskDlg> m_taskDlg;
    bool m_showDialog = true;
};

#endif // VXUPLOADMANAGER_H
