#ifndef VXDOWNLOADTHREADMANAGER_H
#define VXDOWNLOADTHREADMANAGER_H

#include "downloadingiteminfo.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QUrl>

class QTimer;

namespace VXDOWNLOAD {

class VXDownloadTaskInfo;
class VXDownloadThread;
class VXDownloadXMLHandler;

// Runs one download job: one thread per byte range, progress saved to the
// job file, retries after network failures, redirects, and a fall-back to
// a single thread when the server limits parallel requests. A job is only
// recorded as downloaded when every range holds all of its bytes.
class VXDownloadThreadManager : public QObject
{
    Q_OBJECT

public:
    explicit VXDownloadThreadManager(VXDownloadTaskInfo *task, QObject *parent = nullptr);
    ~VXDownloadThreadManager() override;

    void startJob();
    void stopThreads();

    QString partialFilePath() const;
    static QString partialFilePathOf(const VXDownloadTaskInfo *task);
    QString finalFilePath() const;
    bool isFinished() const { return m_ended; }

    int retryDelayMs = 5000;
    // Restarts in a row that bring no new byte before the job is given up.
    int maxIdleRetries = 5;

signals:
    void sRealTimeData(VXDOWNLOAD::DownloadingItemInfo info);
    void sDownloadFinish(QString url);
    void sHttpError(QString URL, QString err, int toolType);

public slots:
    void slotProgressChange(qlonglong doneSize);
    void slotThreadFinish(int statusCode);
    void slotGetNewRedirectURL(QUrl url);
    void slotThreadsIsLimited();
    void slotUpdateXMLFile();
    void slotSendDataToUI();
    void slotRetryDownload();

private:
    void saveProgress();
    void scheduleRetry();
    void complete();
    void fail(const QString &error);
    void stopTimers();
    void releaseThreads();

    VXDownloadTaskInfo *m_task = nullptr;
    VXDownloadXMLHandler *m_handler = nullptr;
    QList<VXDownloadThread *> m_threads;
    VXDownloadThread *m_reporting = nullptr; // thread whose report is handled
    qint16 m_finishedCount = 0;
    qint64 m_readySize = 0;
    qint64 m_bytesSinceTick = 0;
    bool m_limitHandled = false;
    QMutex m_mutex;
    QTimer *m_xmlTimer = nullptr;
    QTimer *m_uiTimer = nullptr;

    int m_run = 0;           // reports of earlier runs are dropped
    bool m_retryPending = false;
    bool m_ended = false;
    int m_idleRetries = 0;
    int m_redirects = 0;
    qint64 m_readyAtStart = 0;
};

} // namespace VXDOWNLOAD

#endif // VXDOWNLOADTHREADMANAGER_H
