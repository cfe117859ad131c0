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
    // The same for a task whose store took the request and never answered:
    // each try waits a whole time-out, so the user hears of it in a minute
    // or two rather than after every try of a frozen service.
    static constexpr int MaxSilentAttempts = 2;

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

    // An "add_album" that brought no answer may still have made its page,
    // which then stands with no picture. It is kept with the ids the album
    // listed when it was sent, until the album's list is read again. GUI
    // thread only.
    static void keepPossiblePage(const QString &albumId, const QStringList &listedIds);
    // Albums with such a page kept, oldest first.
    static QStringList possiblePageAlbums();
    // Reads the album's page list as the service answered it: a page with
    // no picture that was not listed when a kept add went out, and that no
    // upload of this program still fills, is taken back (one for each kept
    // add); the kept adds of the album are then forgotten. Returns the ids
    // taken back. GUI thread only.
    static QStringList takeBackHalfMadePages(const QString &albumId, const QVariantList &pages);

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
    // Keeps a taking back and sends it.
    static void keepTakeBack(const QString &table, const QString &id);
    // Asks for the album's page list to look for a page a kept add made.
    static void checkPossiblePages(const QString &albumId);
    // Record ids of `table` that tasks not yet ended still fill.
    QSet<QString> openTaskIds(const QString &table);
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
