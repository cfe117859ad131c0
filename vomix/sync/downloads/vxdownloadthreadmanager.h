#ifndef VXDOWNLOADTHREADMANAGER_H
#define VXDOWNLOADTHREADMANAGER_H

#include "downloadingiteminfo.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QVector>

class QTimer;

namespace VXDOWNLOAD {

class VXDownloadTaskInfo;
class VXDownloadThread;
class VXDownloadXMLHandler;

// Runs one download job: one thread per byte range, progress saved to the
// job file, retries of a range whose transfer failed (the others go on),
// redirects, and a fall-back to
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
    // Tries every unfinished range again from what it holds.
    void slotRetryDownload();

private:
    VXDownloadThread *makeThread(int index, qint64 first, qint64 last, qint64 completed);
    void saveProgress();
    // The range at `index` is tried again after retryDelayMs.
    void scheduleRetry(int index);
    void retryRange(int index);
    void complete();
    void fail(const QString &error);
    void stopTimers();
    void releaseThreads();
    void releaseThreads(const QList<VXDownloadThread *> &threads);

    VXDownloadTaskInfo *m_task = nullptr;
    VXDownloadXMLHandler *m_handler = nullptr;
    QList<VXDownloadThread *> m_threads;
    VXDownloadThread *m_reporting = nullptr; // thread whose report is handled
    qint64 m_readySize = 0;
    qint64 m_bytesSinceTick = 0;
    bool m_limitHandled = false;
    QMutex m_mutex;
    QTimer *m_xmlTimer = nullptr;
    QTimer *m_uiTimer = nullptr;

    int m_run = 0;           // reports of earlier runs are dropped
    QSet<int> m_retryPending; // ranges waiting to be tried again
    bool m_ended = false;
    int m_redirects = 0;
    // per range: whole, tries in a row without a new byte, bytes at its try's start
    QVector<bool> m_rangeDone;
    QVector<int> m_rangeIdleRetries;
    QVector<qint64> m_rangeDoneAtStart;
};

} // namespace VXDOWNLOAD

#endif // VXDOWNLOADTHREADMANAGER_H
