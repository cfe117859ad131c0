#include "vxdownloadthread.h"

#include "bulktransfer.h"
#include "vpaths.h"
#include "vxdownloadxmlhandler.h"

#include <QAtomicInt>
#include <QDebug>
#include <QFileInfo>

namespace VXDOWNLOAD {

namespace {

QAtomicInt g_transferTimeout(30000);

// Bytes are gathered until this much is ready, so that small network
// reads do not each cost a seek, a write and a progress report.
const int kWriteChunk = 64 * 1024;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

VXDownloadThread::VXDownloadThread(qint16 index, qint64 start, qint64 end, qint64 completed,
                                   const QUrl &address)
    : m_address(address), m_index(index), m_start(start), m_end(end)
{
    m_handler = new VXDownloadXMLHandler;
    m_ownerThread = QThread::currentThread();
    m_alreadyDone = qMax<qint64>(0, qMin(completed, end - start + 1));
    moveToThread(this);
}

VXDownloadThread::~VXDownloadThread()
{
    // The job manager ends its threads with ThreadJoin, which deletes one
    // only once it has ended: nothing runs here any more.
    closeDownloadFile();
    delete m_handler;
}

void VXDownloadThread::setTransferTimeout(int msecs)
{
    g_transferTimeout.storeRelaxed(msecs);
}

int VXDownloadThread::transferTimeout()
{
    return g_transferTimeout.loadRelaxed();
}

qint64 VXDownloadThread::doneThisRun() const
{
    return m_doneThisRun.loadAcquire();
}

qint64 VXDownloadThread::missing() const
{
    return qMax<qint64>(0, m_end - m_start + 1 - m_alreadyDone - doneThisRun());
}

void VXDownloadThread::run()
{
    if (m_start + m_alreadyDone > m_end) {
        emit finish(206);
        moveToThread(m_ownerThread);
        return;
    }

    bool opened = false;
    QString openError;
    {
        const DownloadJobRecord job = m_handler->getDownloadingJob(m_address.toString());
        QWriteLocker lock(&m_lock);
        if (!m_stopped && !job.SavePath.isEmpty() && QFileInfo(job.SavePath).isDir()) {
            m_file.setFileName(Fendal::VPaths::childPath(job.SavePath, job.Name + QStringLiteral(".VX")));
            opened = m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered);
            if (!opened)
                openError = m_file.errorString();
        } else if (!m_stopped) {
            openError = QStringLiteral("no save folder for ") + m_address.toString();
        }
    }

    if (opened) {
        // the body is written here as it comes: nothing piles up in memory
        m_reply = new Fendal::BulkTransfer(m_address);
        m_reply->setRawHeader("Range", QStringLiteral("bytes=%1-%2")
                                               .arg(m_start + m_alreadyDone)
                                               .arg(m_end)
                                               .toLatin1());
        m_reply->setRawHeader("Connection", "keep-alive");
        m_reply->setStallTimeout(transferTimeout());
        m_reply->setReceiver([this](const char *data, qint64 size) { return receive(data, size); });
        m_gathered.reserve(kWriteChunk);
        connect(m_reply, &Fendal::BulkTransfer::metaDataChanged, this, &VXDownloadThread::checkReplyHead);
        connect(m_reply, &Fendal::BulkTransfer::finished, this, [this] { managerFinish(); });
        m_reply->start();
    } else if (!m_stopped) {
        // Without a partial file nothing fetched could be kept.
        qDebug() << "download thread" << m_index << "cannot open its file:" << openError;
        emit writeFailed(openError);
    }

    bool stopped = false;
    {
        QReadLocker lock(&m_lock);
        stopped = m_stopped;
    }
    if (!stopped)
        exec();

    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
        m_reply = nullptr;
    }
    closeDownloadFile();
    moveToThread(m_ownerThread);
}

void VXDownloadThread::checkReplyHead()
{
    if (m_headChecked || !m_reply || m_reply->status() == 0)
        return;
    m_headChecked = true;
    if (m_reply->status() != 200)
        return;
    // A plain 200 to a ranged request carries the whole file: a server that
    // ignores ranges. Only a single range over the whole file may take it.
    const qint64 wanted = m_end - m_start - m_alreadyDone + 1;
    const qint64 length = m_reply->contentLength();
    const bool wholeFile = m_start + m_alreadyDone == 0 && (length < 0 || length == wanted);
    if (!wholeFile) {
        qDebug() << "server ignores ranges:" << m_address.toString();
        m_reply->disconnect(this);
        m_reply->abort();
        closeDownloadFile();
        emit threadsIslimited();
        emit finish(200);
        m_ended = true;
    }
}

static bool bodyWanted(const Fendal::BulkTransfer *reply)
{
    return reply->status() == 200 || reply->status() == 206;
}

bool VXDownloadThread::receive(const char *data, qint64 size)
{
    if (m_ended)
        return false;
    checkReplyHead();
    if (m_ended)
        return false;
    if (!bodyWanted(m_reply))
        return true; // an error page is not part of the file
    m_gathered.append(data, int(size));
    if (m_gathered.size() >= kWriteChunk)
        writeToFile();
    return !m_ended;
}

void VXDownloadThread::writeToFile()
{
    if (m_gathered.isEmpty() || m_ended)
        return;
    writeBytes(m_gathered.constData(), m_gathered.size());
    m_gathered.resize(0);
}

void VXDownloadThread::writeBytes(const char *data, qint64 size)
{
    // Never past the end of the range: that is another range's share.
    const qint64 length = qMin(missing(), size);
    if (length <= 0)
        return;
    qint64 written = 0;
    bool failed = false;
    QString error;
    {
        QWriteLocker lock(&m_lock);
        if (!m_file.isOpen())
            return; // stopped: these bytes are fetched again next run
        if (m_file.seek(m_start + m_alreadyDone + doneThisRun()))
            written = m_file.write(data, length);
        if (written != length) {
            failed = true;
            error = m_file.errorString();
            written = qMax<qint64>(0, written);
        }
    }
    if (written > 0) {
        m_doneThisRun.fetchAndAddOrdered(written);
        emit progressChanged(written);
    }
    if (failed) {
        giveUp();
        emit writeFailed(error);
    }
}

void VXDownloadThread::giveUp()
{
    m_ended = true;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    closeDownloadFile();
}

void VXDownloadThread::managerFinish(QNetworkReply *)
{
    if (m_ended || !m_reply)
        return;
    const int status = m_reply->status();
    if (isRedirect(status)) {
        // The raw header: a relative Location is resolved against the request.
        const QUrl location = QUrl::fromEncoded(m_reply->rawHeader("Location"), QUrl::StrictMode);
        if (location.isValid() && !location.isEmpty()) {
            const QUrl target = m_reply->url().resolved(location);
            qDebug() << "重定向：" << target.toString();
            emit URLChanged(target);
        }
    } else if (status == 403 || status == 503) {
        emit threadsIslimited();
    }
    checkReplyHead();
    if (m_ended)
        return;
    if (bodyWanted(m_reply))
        writeToFile();
    if (m_ended)
        return;
    closeDownloadFile();
    m_ended = true;
    emit finish(status);
}

void VXDownloadThread::closeDownloadFile()
{
    QWriteLocker lock(&m_lock);
    if (m_file.isOpen())
        m_file.close();
}

void VXDownloadThread::stopDownload()
{
    {
        QWriteLocker lock(&m_lock);
        m_stopped = true;
        if (m_file.isOpen())
            m_file.close();
    }
    // quit() before exec() makes exec() return at once; the flag covers a
    // stop that comes before run() has begun.
    quit();
}

} // namespace VXDOWNLOAD
