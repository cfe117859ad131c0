#include "vxdownloadthread.h"

#include "vpaths.h"
#include "vxdownloadxmlhandler.h"

#include <QAtomicInt>
#include <QDebug>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace VXDOWNLOAD {

namespace {

QAtomicInt g_transferTimeout(30000);

// Bytes are gathered until more than this is ready, so that small network
// reads do not each cost a seek and a write.
const qint64 kWriteChunk = 64 * 1024;

// What the reply may hold before its network thread stops reading the
// socket. Without a bound that thread outruns the disk, the whole range
// piles up in memory and readyRead is held back until it has all arrived.
// Must stay well above kWriteChunk, or the transfer would wait on itself.
const qint64 kReplyBuffer = 512 * 1024;

// Received bytes are copied into this reused block rather than a new array
// per read, which cost a fresh allocation and its page faults every time.
const int kReadBlock = 256 * 1024;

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
    if (isRunning()) {
        stopDownload();
        wait();
    }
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
        m_manager = new QNetworkAccessManager;
        QNetworkRequest request(m_address);
        request.setRawHeader("Range", QStringLiteral("bytes=%1-%2")
                                              .arg(m_start + m_alreadyDone)
                                              .arg(m_end)
                                              .toLatin1());
        request.setRawHeader("Connection", "keep-alive");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(transferTimeout());
        connect(m_manager, &QNetworkAccessManager::finished, this, &VXDownloadThread::managerFinish);
        m_reply = m_manager->get(request);
        m_reply->setReadBufferSize(kReplyBuffer);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &VXDownloadThread::checkReplyHead);
        connect(m_reply, &QNetworkReply::readyRead, this, &VXDownloadThread::writeToFile);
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
    delete m_manager;
    m_manager = nullptr;
    closeDownloadFile();
    moveToThread(m_ownerThread);
}

void VXDownloadThread::checkReplyHead()
{
    if (m_headChecked || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_headChecked = true;
    if (status.toInt() != 200)
        return;
    // A plain 200 to a ranged request carries the whole file: a server that
    // ignores ranges. Only a single range over the whole file may take it.
    const qint64 wanted = m_end - m_start - m_alreadyDone + 1;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const bool wholeFile = m_start + m_alreadyDone == 0
            && (!length.isValid() || length.toLongLong() == wanted);
    if (!wholeFile) {
        qDebug() << "server ignores ranges:" << m_address.toString();
        m_reply->disconnect(this);
        m_manager->disconnect(this);
        m_reply->abort();
        closeDownloadFile();
        emit threadsIslimited();
        emit finish(200);
        m_ended = true;
    }
}

static bool bodyWanted(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status == 200 || status == 206;
}

void VXDownloadThread::writeToFile()
{
    if (!m_reply || m_ended)
        return;
    checkReplyHead();
    if (m_ended)
        return;
    if (!bodyWanted(m_reply)) {
        m_reply->readAll(); // an error page is not part of the file
        return;
    }
    if (m_reply->bytesAvailable() < kWriteChunk)
        return;
    writeAvailable();
}

void VXDownloadThread::writeAvailable()
{
    // Read until empty: only a drained reply lets its network thread go on.
    if (m_readBlock.isEmpty())
        m_readBlock.resize(kReadBlock);
    while (!m_ended && m_reply && m_reply->bytesAvailable() > 0) {
        const qint64 got = m_reply->read(m_readBlock.data(), m_readBlock.size());
        if (got <= 0)
            break;
        writeBytes(m_readBlock.constData(), got);
    }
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
        m_manager->disconnect(this);
        m_reply->abort();
    }
    closeDownloadFile();
}

void VXDownloadThread::managerFinish(QNetworkReply *tmpReply)
{
    if (m_ended || tmpReply != m_reply)
        return;
    const int status = tmpReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (isRedirect(status)) {
        // The raw header: a relative Location is resolved against the request.
        const QUrl location = QUrl::fromEncoded(tmpReply->rawHeader("Location"), QUrl::StrictMode);
        if (location.isValid() && !location.isEmpty()) {
            const QUrl target = tmpReply->url().resolved(location);
            qDebug() << "重定向：" << target.toString();
            emit URLChanged(target);
        }
    } else if (status == 403 || status == 503) {
        emit threadsIslimited();
    }
    checkReplyHead();
    if (m_ended)
        return;
    if (bodyWanted(tmpReply))
        writeAvailable();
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
