#ifndef VXDOWNLOADTHREAD_H
#define VXDOWNLOADTHREAD_H

#include <QFile>
#include <QReadWriteLock>
#include <QThread>
#include <QUrl>

class QNetworkReply;

namespace Fendal {
class BulkTransfer;
}

namespace VXDOWNLOAD {

class VXDownloadXMLHandler;

// Fetches one byte range of a job into the job's partial file, on a thread
// of its own with its own event loop, through libcurl (Fendal::BulkTransfer).
class VXDownloadThread : public QThread
{
    Q_OBJECT

public:
    VXDownloadThread(qint16 index, qint64 start, qint64 end, qint64 completed, const QUrl &address);
    ~VXDownloadThread() override;

    qint64 alreadyDone() const { return m_alreadyDone; }
    qint64 doneThisRun() const;
    qint16 index() const { return m_index; }
    qint64 rangeStart() const { return m_start; }
    qint64 rangeEnd() const { return m_end; }
    // Bytes of the range still missing.
    qint64 missing() const;

    // Closes the partial file and ends the event loop; called from the job
    // manager's thread. Safe to call before the thread has started. The
    // manager then ends the thread with ThreadJoin: a running one is never
    // deleted.
    void stopDownload();

    // A transfer that sends nothing for this long is given up (0: never).
    static void setTransferTimeout(int msecs);
    static int transferTimeout();

signals:
    void progressChanged(qlonglong doneSize);
    void URLChanged(QUrl URL);
    void threadsIslimited();
    void finish(int statusCode);
    // The partial file could not be opened or written: the job cannot go on.
    void writeFailed(QString error);

public slots:
    // Writes what has gathered of the body to the partial file.
    void writeToFile();
    // The transfer has ended: reports it with its status.
    void managerFinish(QNetworkReply *unused = nullptr);
    void closeDownloadFile();

protected:
    void run() override;

private:
    void checkReplyHead();
    // Takes a piece of the body as it comes off the socket.
    bool receive(const char *data, qint64 size);
    void writeBytes(const char *data, qint64 size);
    void giveUp();

    QUrl m_address;
    qint16 m_index = 0;
    qint64 m_start = 0;
    qint64 m_end = -1;
    qint64 m_alreadyDone = 0;
    QAtomicInteger<qint64> m_doneThisRun = 0;
    QFile m_file;
    QByteArray m_gathered;
    mutable QReadWriteLock m_lock;
    Fendal::BulkTransfer *m_reply = nullptr;
    VXDownloadXMLHandler *m_handler = nullptr;
    QThread *m_ownerThread = nullptr;
    bool m_stopped = false;
    bool m_headChecked = false;
    bool m_ended = false;
};

} // namespace VXDOWNLOAD

#endif // VXDOWNLOADTHREAD_H
