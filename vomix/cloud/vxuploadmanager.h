#ifndef VXUPLOADMANAGER_H
#define VXUPLOADMANAGER_H

#include <QObject>
#include <QThreadPool>

class VXTaskDlg;
class VXUploadTask;

// The program's one uploader: runs upload tasks on its own thread pool and
// lists each of them in the task window. Made on first use; destroyed when
// the application quits (or by release()), after which instance() gives null.
class VXUploadManager : public QObject
{
    Q_OBJECT

public:
    static VXUploadManager *instance();
    // Waits for the running tasks, then destroys the manager for good.
    static void release();

    void addTask(VXUploadTask *task);
    void setShowDialog(bool show) { m_showDialog = show; }
    VXTaskDlg *taskDialog() const { return m_taskDlg; }
    QThreadPool *threadPool() { return &m_pool; }

private:
    VXUploadManager();
    ~VXUploadManager() override;

    QThreadPool m_pool;
    VXTaskDlg *m_taskDlg = nullptr;
    bool m_showDialog = true;
};

#endif // VXUPLOADMANAGER_H
