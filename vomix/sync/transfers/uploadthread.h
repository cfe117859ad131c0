#ifndef UPLOADTHREAD_H
#define UPLOADTHREAD_H

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

class HttpFile;

// The process-wide queue of uploads to object storage. Each task is a map
// with the keys "url", "filename", "id", "table", "serverfile" (its key) and
// "isnew". Screens add tasks on the GUI thread; the queue's own thread takes
// them over, lists them in the table "upload", uploads each file, tells the
// server with the task's command URL and writes failures to "upload_error".
// The incoming and the pending tasks are guarded by the queue mutex.
class UploadThread : public QThread
{
    Q_OBJECT

public:
    // How often a failing task is tried before it is given up.
    static constexpr int MaxAttempts = 3;

    static UploadThread *getInstance();
    // Ends the queue after the upload under way, waiting a short while at
    // most: an upload that takes longer finishes on its own, and the queue
    // object goes then. The next getInstance() makes a new queue.
    static void releaseInstance();

    // `batch` tags the task: once every task of a tag has been stored or
    // given up, sBatchOver reports the tag with its files' server addresses.
    void addTask(const QString &url, const QString &filename, const QString &table, const QString &id,
                 const QString &serverfile, bool isnew, int flag = 0, const QString &batch = QString());
    void startUpload();
    // Tasks not yet done: the pending ones and those still waiting to be taken.
    int taskCount();
    void cancelTask(const QString &objectUrl);
    void cancelAll();
    // Sends again every taking back of a record whose upload was given up
    // or cancelled that the service has not yet answered. They are kept in
    // the account's database, so a restart keeps them; called at sign-in,
    // by every startUpload(), as an album is opened and by the retry timer.
    // GUI thread only.
    static void resendTakeBacks();
    // A taking back the service did not answer is sent again by a timer,
    // so one kept while the service was away goes once it is back: first
    // after `msecs`, each round left unanswered waits twice as long (five
    // minutes at most), for RetryRounds rounds; after those only the other
    // occasions send it. 0 turns the timer off. Not while signed in offline.
    // `maxMsecs` bounds the wait of a round (tests shorten it).
    static constexpr int MaxRetryDelayMs = 5 * 60 * 1000;
    static void setRetryDelay(int msecs, int maxMsecs = MaxRetryDelayMs);
    static constexpr int RetryRounds = 10;
    // The wait of the round of resends now timed; -1 when none is.
    static int retryDelayDue();
    // Record ids of `table` kept for taking back: the service may still
    // list them, but their file never came.
    static QSet<QString> keptTakeBackIds(const QString &table);
    // Takings back kept for the account, as "table:id", oldest first.
    static QStringList keptTakeBacks();

public slots:
    void setEnd();
    void downloadUpdate(qint64 done, qint64 total, HttpFile *file);

signals:
    void sDeleteOne(QString serverfile);
    void sChangeCount(int count);
    void sUploadProductOk(QString filename, QString reply);
    void sAddFail();
    void sAddSuccess(QString filename);
    void sUpLoadNarethSucess(QString id);
    void sAddImage(QString serverfile, QString name);
    void sChangeImage(int value);
    void sDownloadProcess(qint64 done, qint64 total, QString serverfile);
    void sUploadOver();
    // A task's file is stored and the server accepted its command.
    void sUploadDone(QString serverfile);
    // Every task of `batch` has ended: those stored and those that failed.
    void sBatchOver(QString batch, QStringList stored, QStringList failed);
    // The service answered a taking back (`taken`), or it stays kept.
    void sTakeBackEnded(QString table, QString id, bool taken);

protected:
    void run() override;

private:
    explicit UploadThread(QObject *parent = nullptr);
    ~UploadThread() override;

    // Moves the incoming tasks to the pending ones; false when nothing is
    // left to do or the queue was ended. Holds the mutex.
    bool takeIncoming(QVariantMap *next, int *pendingCount, bool *took);
    void recordPending(const QList<QVariantMap> &tasks);
    void recordError(const QVariantMap &task, const QString &code, const QString &reason);
    void removePending(const QString &serverfile);
    int pendingCount();
    static void deleteUploadRow(const QString &serverfile);
    static void deleteOnServer(const QVariantMap &task);
    static void sendTakeBack(const QString &table, const QString &id);
    // Starts the timer for the next round of resends, unless one is due
    // or the rounds are spent.
    static void scheduleRetry();
    // Counts an ended task to its batch and reports a batch that is through.
    void endBatchTask(const QVariantMap &task, bool stored);

    struct Batch
    {
        int open = 0;
        QStringList stored;
        QStringList failed;
    };

    QMutex m_mutex;
    QList<QVariantMap> m_incoming;
    QList<QVariantMap> m_pending;
    QString m_current;
    bool m_end = false;
    QHash<QString, Batch> m_batches;

    static UploadThread *m_instance;
};

#endif // UPLOADTHREAD_H
