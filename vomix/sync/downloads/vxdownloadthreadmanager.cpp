/*
 * Splits a download into byte ranges, gives each range a thread and turns the threads' reports
 * into a retry, a failure or the finished file. The constructor decides whether a stored job can
 * go on; startJob then writes or reuses the job record and builds the threads from what it reads
 * back, so new and resumed jobs take the same path. Thread signals pass a filter in makeThread
 * before they reach the slots. The record, found by the task's address, carries the counts across
 * restarts, so progress is saved before threads are released wherever the counts are still needed.
 * Once m_ended is set, the job takes no further reports.
 */
#include "vxdownloadthreadmanager.h"

#include "threadjoin.h"
#include "vpaths.h"
#include "vxdownloadtaskinfo.h"
#include "vxdownloadthread.h"
#include "vxdownloadxmlhandler.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace VXDOWNLOAD {

namespace {

const QString kDownloading = QStringLiteral("dlstate_downloading");
const int kMaxRedirects = 10;

// Without file information the name is empty, and the partial file's name is then just ".VX".
QString fileNameOf(const VXDownloadTaskInfo *task)
{
    return task->urlInfos.isEmpty() ? QString() : task->urlInfos.first().fileName;
}

// Empty or non-numeric text counts as 0, so a field missing from the record reads as zero bytes.
qint64 number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

VXDownloadThreadManager::VXDownloadThreadManager(VXDownloadTaskInfo *task, QObject *parent)
    : QObject(parent), m_task(task)
{
    // Registered under its full name so that sRealTimeData can also travel through queued
    // connections.
    qRegisterMetaType<DownloadingItemInfo>("VXDOWNLOAD::DownloadingItemInfo");
    m_handler = new VXDownloadXMLHandler(this);
    // The threads find their job by the address they request.
    if (m_task->redirectUrl.isEmpty())
        m_task->redirectUrl = m_task->url;

    // A stored job goes on only while its partial file is still there and
    // the file has not changed size; otherwise it starts from the first byte.
    const DownloadJobRecord stored = m_handler->getDownloadingJob(m_task->url);
    // The lookup matches a redirect address as well, so the URL is compared once more to make sure
    // the record belongs to this very job.
    const bool resumable = !stored.URL.isEmpty() && stored.URL == m_task->url
            && number(stored.TotalSize) == m_task->fileSize() && QFile::exists(partialFilePath());
    // The old record has to go: startJob would otherwise find it and continue from byte counts
    // that the emptied partial file no longer holds.
    if (!resumable && m_handler->jobExists(m_task->url, QStringLiteral("downloading")))
        m_handler->removeDownloadingJob(m_task->url);

    // Creates the partial file or cuts it to zero length. A failure is only logged here and does
    // not end the job.
    if (QFileInfo(m_task->savePath).isDir() && !resumable) {
        QFile partial(partialFilePath());
        if (partial.open(QIODevice::WriteOnly | QIODevice::Truncate))
            partial.close();
        else
            qDebug() << "open file err" << partial.errorString();
    }

    // Both timers stand still until startJob starts them; one saves progress every three seconds,
    // the other reports speed and percentage each second.
    m_xmlTimer = new QTimer(this);
    m_xmlTimer->setInterval(3000);
    connect(m_xmlTimer, &QTimer::timeout, this, &VXDownloadThreadManager::slotUpdateXMLFile);
    m_uiTimer = new QTimer(this);
    m_uiTimer->setInterval(1000);
    connect(m_uiTimer, &QTimer::timeout, this, &VXDownloadThreadManager::slotSendDataToUI);

    m_readySize = resumable ? number(stored.ReadySize) : 0;
}

VXDownloadThreadManager::~VXDownloadThreadManager()
{
    // The threads are created without a parent, so they have to be ended here.
    releaseThreads();
}

QString VXDownloadThreadManager::partialFilePath() const
{
    return partialFilePathOf(m_task);
}

QString VXDownloadThreadManager::partialFilePathOf(const VXDownloadTaskInfo *task)
{
    // A file "a.zip" is gathered as "a.zip.VX" in the save folder. Static, so the path can be
    // worked out from a task without a manager.
    return Fendal::VPaths::childPath(task->savePath, fileNameOf(task) + QStringLiteral(".VX"));
}

QString VXDownloadThreadManager::finalFilePath() const
{
    return Fendal::VPaths::childPath(m_task->savePath, fileNameOf(m_task));
}

void VXDownloadThreadManager::startJob()
{
    if (m_ended)
        return;
    // A job already on record keeps its ranges and counts. Only the state is set, because
    // updateDownloadingJob leaves alone the fields that are empty in the record it is given.
    if (m_handler->jobExists(m_task->url, QStringLiteral("downloading"))) {
        DownloadJobRecord state;
        state.URL = m_task->url;
        state.State = kDownloading;
        m_handler->updateDownloadingJob(state);
    } else {
        const qint64 size = m_task->fileSize();
        // A thread count of zero or less is raised to one, which also keeps the division below
        // valid.
        const qint16 count = qint16(qMax(1, m_task->threadCount));
        DownloadJobRecord job;
        job.Name = fileNameOf(m_task);
        job.JobMaxSpeed = QString::number(m_task->maxSpeed);
        job.SavePath = m_task->savePath;
        job.URL = m_task->url;
        job.RedirectURL = m_task->redirectUrl;
        job.BlockCount = QStringLiteral("1");
        job.BlockSize = QStringLiteral("1");
        // Both ends of a range are inclusive and the last range takes the remainder. With 1000
        // bytes and 3 threads, per is 333 and the ranges are 0-332, 333-665 and 666-999.
        const qint64 per = size / count;
        for (int i = 1; i <= count; ++i) {
            const qint64 first = qint64(i - 1) * per;
            const qint64 limit = i == count ? size : qint64(i) * per;
            DownloadThreadRecord range;
            range.StartBlockIndex = QString::number(first);
            range.EndBlockIndex = QString::number(limit - 1);
            range.CompleteBlockCount = QStringLiteral("0");
            job.Threads.append(range);
        }
        job.TotalSize = QString::number(size);
        job.ReadySize = QStringLiteral("0");
        job.State = kDownloading;
        job.AverageSpeed = QStringLiteral("0");
        job.LastModifyTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd:hh:mm:ss"));
        job.needUI = QString::number(m_task->needUI);
        m_handler->addDownloadingJob(job);
    }

    // Read back even when just written, so the threads are built from the stored ranges in either
    // case.
    const DownloadJobRecord job = m_handler->getDownloadingJob(m_task->url);
    // A new run number makes queued reports and waiting retry timers of the run before count for
    // nothing.
    ++m_run;
    m_retryPending.clear();
    // These lists and m_threads share one index, the position of the range in the job record.
    m_rangeDone = QVector<bool>(job.Threads.size(), false);
    m_rangeIdleRetries = QVector<int>(job.Threads.size(), 0);
    m_rangeDoneAtStart = QVector<qint64>(job.Threads.size(), 0);
    qint64 ready = 0;
    for (int i = 0; i < job.Threads.size(); ++i) {
        const DownloadThreadRecord &range = job.Threads.at(i);
        VXDownloadThread *thread = makeThread(i, number(range.StartBlockIndex), number(range.EndBlockIndex),
                                              number(range.CompleteBlockCount));
        ready += thread->alreadyDone();
        m_rangeDoneAtStart[i] = thread->alreadyDone();
        m_threads.append(thread);
    }
    {
        // Only bytes that are in the partial file count.
        QMutexLocker lock(&m_mutex);
        m_readySize = ready;
    }
    // Started only after every thread is in m_threads, since a report is matched to its range by
    // its place in that list.
    for (VXDownloadThread *thread : qAsConst(m_threads))
        thread->start(QThread::InheritPriority);

    m_xmlTimer->start(3000);
    m_uiTimer->start(1000);
}

// Builds a thread for a range and connects it without starting it. The caller must put it into
// m_threads first, or its reports are dropped.
VXDownloadThread *VXDownloadThreadManager::makeThread(int index, qint64 first, qint64 last, qint64 completed)
{
    auto *thread = new VXDownloadThread(qint16(index), first, last, completed, QUrl(m_task->redirectUrl));
    // Reports of a stopped run or of a range's earlier try may still be
    // queued; only the threads now in the job count.
    const int run = m_run;
    // Compares only the run number and the pointer value, so the test works even after the thread
    // object has been deleted.
    auto current = [this, run, thread] { return run == m_run && m_threads.contains(thread); };
    connect(thread, &VXDownloadThread::progressChanged, this, [this, current](qlonglong done) {
        if (current())
            slotProgressChange(done);
    });
    connect(thread, &VXDownloadThread::finish, this, [this, current, thread](int status) {
        if (!current())
            return;
        // slotThreadFinish receives nothing but a status, so the reporting thread is handed over
        // through this member for the length of the call.
        m_reporting = thread;
        slotThreadFinish(status);
        m_reporting = nullptr;
    });
    connect(thread, &VXDownloadThread::URLChanged, this, [this, current](const QUrl &url) {
        if (current())
            slotGetNewRedirectURL(url);
    });
    connect(thread, &VXDownloadThread::threadsIslimited, this, [this, current] {
        if (current())
            slotThreadsIsLimited();
    });
    // A write error ends the whole job at once, while a failed transfer leads to a retry of its
    // range.
    connect(thread, &VXDownloadThread::writeFailed, this, [this, current](const QString &error) {
        if (current())
            fail(QStringLiteral("write failed: ") + error);
    });
    return thread;
}

void VXDownloadThreadManager::slotProgressChange(qlonglong doneSize)
{
    // Adds the bytes to the running total and to the count that the next tick turns into a speed.
    QMutexLocker lock(&m_mutex);
    m_readySize += doneSize;
    m_bytesSinceTick += doneSize;
}

void VXDownloadThreadManager::slotSendDataToUI()
{
    qint64 since = 0;
    qint64 ready = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Taken and cleared together, so each byte counts in one tick only. As the timer runs once
        // a second, 524288 bytes here show as "512 KB/S"; a rest below 1024 is dropped.
        since = m_bytesSinceTick;
        m_bytesSinceTick = 0;
        // What the ranges hold now: a range tried again starts from its
        // count, and reports of its earlier try are dropped.
        if (!m_threads.isEmpty()) {
            // Summed anew from the threads. With no threads left, the last known total stands, so
            // the display does not fall back to zero after a stop.
            m_readySize = 0;
            for (VXDownloadThread *thread : qAsConst(m_threads))
                m_readySize += thread->alreadyDone() + thread->doneThisRun();
        }
        ready = m_readySize;
    }
    const qint64 size = m_task->fileSize();
    DownloadingItemInfo info;
    info.url = m_task->url;
    info.speed = QString::number(since / 1024) + QStringLiteral(" KB/S");
    info.extra1 = QStringLiteral("0");
    info.extraNumber = 0;
    // An unknown size of 0 gives 0 percent in place of a division by zero.
    info.percent = size != 0 ? double(ready) * 100.0 / double(size) : 0.0;
    emit sRealTimeData(info);
}

void VXDownloadThreadManager::saveProgress()
{
    // After the threads are released there is nothing to count, and the counts already stored must
    // stay. Callers therefore save first and release afterwards.
    if (m_threads.isEmpty())
        return;
    const DownloadJobRecord stored = m_handler->getDownloadingJob(m_task->url);
    qint64 since = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Only read here; slotSendDataToUI is the one that clears it on its tick.
        since = m_bytesSinceTick;
    }
    DownloadJobRecord record;
    record.URL = m_task->url;
    record.State = kDownloading;
    // A running mean in which the newest reading weighs half: a stored 400 and a reading of 200
    // give 300.
    record.AverageSpeed = QString::number((number(stored.AverageSpeed) + since) / 2);
    qint64 ready = 0;
    // The record matches counts to ranges by position, so m_threads has to keep the order of the
    // stored ranges.
    for (VXDownloadThread *thread : qAsConst(m_threads)) {
        const qint64 done = thread->alreadyDone() + thread->doneThisRun();
        ready += done;
        DownloadThreadRecord range;
        range.CompleteBlockCount = QString::number(done);
        record.Threads.append(range);
    }
    record.ReadySize = QString::number(ready);
    m_handler->updateDownloadingJob(record);
}

void VXDownloadThreadManager::slotUpdateXMLFile()
{
    if (m_ended)
        return;
    saveProgress();
}

// Sorts the end of a transfer into three cases. Status 0, a 206 with bytes missing or a 502 is
// tried again; 404, 416 or 503 fails the job; 200 or 206 with nothing missing marks the range as
// done.
void VXDownloadThreadManager::slotThreadFinish(int statusCode)
{
    if (m_ended)
        return;
    VXDownloadThread *thread = m_reporting;
    const qint64 missing = thread ? thread->missing() : 0;

    if (statusCode == 0 || ((statusCode == 200 || statusCode == 206) && missing > 0)
            || (statusCode >= 500 && statusCode != 503)) {
        // No answer, a cut transfer or a passing server fault: this range
        // goes on later from what it saved; the others are left running.
        qDebug() << "range" << (thread ? thread->index() : -1) << "ended with" << statusCode
                 << "missing" << missing << "bytes";
        const int index = thread ? m_threads.indexOf(thread) : -1;
        if (index >= 0) {
            scheduleRetry(index);
        } else {
            // With no known sender, every range not yet done is scheduled; those already waiting
            // are skipped by scheduleRetry.
            for (int i = 0; i < m_threads.size(); ++i) {
                if (!m_rangeDone.value(i))
                    scheduleRetry(i);
            }
        }
        return;
    }
    if (statusCode != 200 && statusCode != 206) {
        // An error page, a refused range or a redirect without target: the
        // file is not there and must not be recorded as downloaded.
        fail(QStringLiteral("HTTP status %1").arg(statusCode));
        return;
    }

    // Stores the full count of this range before it is marked done.
    slotUpdateXMLFile();
    const int index = thread ? m_threads.indexOf(thread) : -1;
    if (index >= 0) {
        m_rangeDone[index] = true;
    } else {
        // a report without its thread: the first range not yet done
        const int open = m_rangeDone.indexOf(false);
        if (open >= 0)
            m_rangeDone[open] = true;
    }
    if (!m_rangeDone.contains(false))
        complete();
}

void VXDownloadThreadManager::complete()
{
    // No tick may save or report while the file is renamed and its record moved.
    stopTimers();
    for (VXDownloadThread *thread : qAsConst(m_threads)) {
        // Checked across all ranges again, because a report without its thread can mark a range
        // done without its bytes having been counted.
        if (thread->missing() > 0) {
            fail(QStringLiteral("incomplete range %1").arg(thread->index()));
            return;
        }
    }
    saveProgress();

    const QString finalPath = finalFilePath();
    // An earlier file of this download gives way to the new one.
    if (QFileInfo(finalPath).isFile() && !QFileInfo(finalPath).isSymLink())
        QFile::remove(finalPath);
    // QFile::rename does not replace an existing file, which is why the earlier one is removed
    // first. A failure here keeps the job record and the partial file.
    if (!QFile::rename(partialFilePath(), finalPath)) {
        fail(QStringLiteral("cannot rename ") + partialFilePath());
        return;
    }

    // Read before the record is removed, as the entry for the downloaded list is filled from it.
    const DownloadJobRecord job = m_handler->getDownloadingJob(m_task->url);
    DownloadedRecord done;
    done.Name = job.Name;
    done.CompleteDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy:MM:dd:hh:mm"));
    done.Size = job.TotalSize;
    done.Path = job.SavePath;
    done.URL = job.URL;
    done.Exist = QStringLiteral("true");
    // An empty name is what a failed lookup returns; nothing is added then.
    if (!done.Name.isEmpty())
        m_handler->addDownloadedFile(done);
    m_handler->removeDownloadingJob(m_task->url);

    m_ended = true;
    // Sent while the threads are still listed, so the last report is summed from their final
    // counts.
    slotSendDataToUI();
    releaseThreads();
    emit sDownloadFinish(m_task->url);
}

void VXDownloadThreadManager::fail(const QString &error)
{
    // Only the first failure is reported; errors that follow from it end here.
    if (m_ended)
        return;
    qDebug() << "download failed:" << m_task->url << error;
    stopTimers();
    // Saved while the threads still exist. The record and the partial file stay, so a later
    // manager for the same task can resume from them.
    saveProgress();
    m_ended = true;
    releaseThreads();
    emit sHttpError(m_task->url, error, 0);
}

void VXDownloadThreadManager::scheduleRetry(int index)
{
    // A range waits for at most one retry at a time, however many reports ask for it.
    if (m_retryPending.contains(index))
        return;
    m_retryPending.insert(index);
    const int run = m_run;
    // Tied to this object, so the timer does not fire after the manager is destroyed. An ended job
    // is caught in retryRange.
    QTimer::singleShot(retryDelayMs, this, [this, index, run] {
        // a restart of the whole job meanwhile has started the range anew
        if (run != m_run)
            return;
        // Cleared before the retry, so the new try can be scheduled again if it fails too.
        m_retryPending.remove(index);
        retryRange(index);
    });
}

void VXDownloadThreadManager::retryRange(int index)
{
    if (m_ended || index < 0 || index >= m_threads.size() || m_rangeDone.value(index))
        return;
    saveProgress();
    VXDownloadThread *dropped = m_threads.at(index);
    const qint64 done = dropped->alreadyDone() + dropped->doneThisRun();
    // A server that never delivers would otherwise hold the job for ever.
    m_rangeIdleRetries[index] = done > m_rangeDoneAtStart.at(index) ? 0 : m_rangeIdleRetries.at(index) + 1;
    // A single new byte resets the count. With maxIdleRetries at 5, five restarts in a row without
    // a new byte are allowed and the sixth attempt ends the job.
    if (m_rangeIdleRetries.at(index) > maxIdleRetries) {
        fail(QStringLiteral("no data after %1 retries").arg(maxIdleRetries));
        return;
    }
    qDebug() << "retrying range" << index << "from byte" << dropped->rangeStart() + done;
    VXDownloadThread *again = makeThread(index, dropped->rangeStart(), dropped->rangeEnd(), done);
    m_rangeDoneAtStart[index] = again->alreadyDone();
    // Replaced in place, which keeps the range's index and at once makes late reports of the
    // dropped thread count as stale.
    m_threads[index] = again;
    // The old thread is told to stop before the new one starts on the same range.
    releaseThreads({ dropped });
    again->start(QThread::InheritPriority);
}

void VXDownloadThreadManager::slotRetryDownload()
{
    if (m_ended)
        return;
    // If one range gives up, fail empties m_threads, which also ends this loop.
    for (int i = 0; i < m_threads.size(); ++i)
        retryRange(i);
}

void VXDownloadThreadManager::slotGetNewRedirectURL(QUrl url)
{
    if (m_ended)
        return;
    stopTimers();
    // Counted over the manager's whole life: the tenth redirect is followed, the eleventh fails
    // the job. Several threads meeting the same redirect count once, since the restart makes the
    // other reports stale.
    if (++m_redirects > kMaxRedirects) {
        fail(QStringLiteral("too many redirects"));
        return;
    }
    saveProgress();
    DownloadJobRecord record;
    record.URL = m_task->url;
    record.RedirectURL = url.toString();
    // Stored before the restart, because the new threads look up the job by the address they
    // request.
    m_handler->updateDownloadingJob(record);
    m_task->redirectUrl = url.toString();
    stopThreads();
    startJob();
}

void VXDownloadThreadManager::slotThreadsIsLimited()
{
    // Handled once; further reports of a limit are ignored.
    if (m_ended || m_limitHandled)
        return;
    m_limitHandled = true;
    stopTimers();
    stopThreads();
    m_task->threadCount = 1;
    // Counts of several ranges do not fit a single one, so the record is dropped and startJob lays
    // out one range from the first byte.
    m_handler->removeDownloadingJob(m_task->url);
    startJob();
}

void VXDownloadThreadManager::stopTimers()
{
    m_xmlTimer->stop();
    m_uiTimer->stop();
}

void VXDownloadThreadManager::releaseThreads()
{
    const QList<VXDownloadThread *> threads = m_threads;
    // Emptied before the threads are ended, so that reports arriving meanwhile no longer pass the
    // filter in makeThread.
    m_threads.clear();
    releaseThreads(threads);
}

void VXDownloadThreadManager::releaseThreads(const QList<VXDownloadThread *> &threads)
{
    QList<ThreadJoin::Worker> ending;
    // All threads are told to stop before any is waited for, so they wind down side by side.
    for (VXDownloadThread *thread : threads) {
        thread->stopDownload();
        // a late report of a thread let go below must not reach this job
        thread->disconnect(this);
        ending.append({ thread, nullptr });
    }
    // A thread object goes only after its event loop has ended; one that
    // does not end within the bound goes once it has.
    ThreadJoin::finishAll(ending);
}

// Leaves m_ended unset, so startJob can run again. Counts are not saved here: the redirect path
// saves them beforehand, and the single-thread path discards them.
void VXDownloadThreadManager::stopThreads()
{
    releaseThreads();
    {
        QMutexLocker lock(&m_mutex);
        // Cleared so that the report below shows a speed of zero beside the total reached.
        m_bytesSinceTick = 0;
    }
    slotSendDataToUI();
}

} // namespace VXDOWNLOAD
