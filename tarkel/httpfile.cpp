/*
 * Moves files over HTTP behind calls that return when the transfer is over: a request goes to
 * wait(), which runs a local event loop until the reply ends, stalls or is given up. The current
 * reply, the target path and the failure flag are members shared by the steps, so one object
 * carries one transfer at a time. Downloads gather in another file and take the final name once
 * they have passed the checks. Some uploads use this object's network manager, the others an
 * object store client. The failure flag outlives a wait, so file transfers through wait() clear it
 * on entry.
 */
#include "httpfile.h"

#include "logwriter.h"
#include "multipartupload.h"
#include "network.h"
#include "objectstoreclient.h"
#include "objectstoresettings.h"
#include "objectstoresigner.h"
#include "parttransfer.h"
#include "qupfile.h"
#include "setting.h"
#include "transferwait.h"
#include "vnetwork.h"
#include "vpaths.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScreen>
#include <QUrl>

#include <limits>

namespace Tarkel {

// Seconds added to the local clock when uploadFileByOSS() signs an address. One value serves all
// objects.
int HttpFile::m_offsetWithServer = 0;

namespace {

// Milliseconds, shared by all objects; atomic, so one thread may set it while transfers in another
// read it. At 0 or less stallTimeout() takes the command time-out instead.
QAtomicInt g_transferTimeout(30000);

// Without a slash lastIndexOf() gives -1, so the name starts at 0 and the whole path is returned.
QString afterLastSlash(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// Drops whatever stands before the last "http:", such as a server prefix put in front of a full
// address; text without one is returned as it is.
QString fromLastHttp(const QString &url)
{
    const int at = url.lastIndexOf(QLatin1String("http:"));
    return at < 0 ? url : url.mid(at);
}

// Without a transfer time-out of their own, transfers stop as the program's
// commands do.
int stallTimeout()
{
    const int own = HttpFile::transferTimeout();
    return own > 0 ? own : Fendal::VNetwork::commandTimeout();
}

// Status and service texts of a failed store call, for the error message.
QString statusText(const char *what, const ObjectStoreStatus &status)
{
    return QString::fromLatin1(what).arg(status.errorMessage).arg(status.code).arg(status.errorCode);
}

} // namespace

// The manager, the loop and the bar have no parent, so the destructor has to give them up itself.
HttpFile::HttpFile(bool showProgress, QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager)
    , m_loop(new QEventLoop)
    , m_showProgress(showProgress)
{
    // Being static, the array registers the types once per process. Queued signals that carry them
    // need this.
    static const int types[] = { qRegisterMetaType<HttpFile *>(),
                                 qRegisterMetaType<QNetworkReply::NetworkError>() };
    Q_UNUSED(types)
    if (m_showProgress) {
        // A bar without a parent is a window of its own, so showing progress needs a widget
        // application and its thread.
        m_progressBar = new QProgressBar;
        m_progressBar->setTextVisible(false);
        m_progressBar->setFixedSize(200, 20);
        m_progressBar->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
}

HttpFile::~HttpFile()
{
    // The reply goes first, as its signals lead to this object and to the loop.
    dropReply();
    m_manager->deleteLater();
    if (m_progressBar)
        m_progressBar->deleteLater();
    m_loop->deleteLater();
}

void HttpFile::setTransferTimeout(int msecs)
{
    g_transferTimeout.storeRelaxed(msecs);
}

int HttpFile::transferTimeout()
{
    return g_transferTimeout.loadRelaxed();
}

void HttpFile::SetServerTimeOffset(int seconds)
{
    m_offsetWithServer = seconds;
}

QString HttpFile::getFileNameFormUrl(const QString &url)
{
    const int slash = url.lastIndexOf(QLatin1Char('/'));
    // An address without a slash, or with just a leading one, falls back to the fixed name.
    return slash > 0 ? url.mid(slash + 1) : QStringLiteral("tmp.xls");
}

// The setting that holds a break point: id 7 gives "7_BreakPoint". partDownloadDone() removes it
// once the file is complete.
QString HttpFile::breakPointKey(int id)
{
    return QString::number(id) + QStringLiteral("_BreakPoint");
}

QNetworkRequest HttpFile::request(const QString &url) const
{
    QNetworkRequest req{QUrl(url, QUrl::TolerantMode)};
    // a server that stops sending ends the transfer instead of the wait
    req.setTransferTimeout(stallTimeout());
    return req;
}

// Takes over `reply`, runs the loop until it ends, and tells whether it succeeded. The former
// reply is dropped first, so its body must have been read by then. The new one stays in m_reply
// after the return, where callers read it; they test the pointer again, since other code may have
// run inside the loop.
bool HttpFile::wait(QNetworkReply *reply, bool quitOnError, bool reportError, int limitMs)
{
    dropReply();
    m_reply = reply;
    if (!reply)
        return false;
    if (reportError)
        connect(reply, &QNetworkReply::errorOccurred, this, &HttpFile::netError);
    if (quitOnError)
        connect(reply, &QNetworkReply::errorOccurred, m_loop, &QEventLoop::quit);
    // Slots run in the order they were connected, so handlers a caller joined to finished before
    // this call have done their work when the loop quits.
    connect(reply, &QNetworkReply::finished, m_loop, &QEventLoop::quit);
    static_assert(TransferWait::WindowLimit == -2, "the header's default");
    TransferWait wait(stallTimeout(), limitMs);
    QObject moves; // the counting ends with this wait
    // The lambda refers to the local `wait`. `moves` is declared later and so destroyed earlier,
    // which cuts the connections before `wait` goes.
    const auto moved = [&wait] { wait.moved(); };
    connect(reply, &QNetworkReply::metaDataChanged, &moves, moved);
    connect(reply, &QNetworkReply::downloadProgress, &moves, moved);
    connect(reply, &QNetworkReply::uploadProgress, &moves, moved);
    // the reply's transfer time-out ends a silent server; the wait's own
    // bound is there should it not
    if (!wait.run(*m_loop, [reply] { return reply->isFinished(); })) {
        // The flag is set before abort(), which emits finished at once: a handler such as
        // downOver() must already see the failure.
        m_netError = true;
        reply->abort();
    }
    // Permission for breakDown() ends with the wait it was given for.
    m_breakAllowed = false;
    return replySucceeded();
}

// An unfinished reply also reports no error, for instance after suspendEventLoop(), so
// isFinished() has to be asked too. m_netError adds the failures Qt does not report, such as a
// body shorter than announced.
bool HttpFile::replySucceeded() const
{
    return m_reply && m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError && !m_netError;
}

// Compares the bytes received with the announced length: 900 of 1000 is a cut body. Without an
// announced length there is nothing to compare and the body counts as whole. m_reply must be set.
bool HttpFile::bodyWhole(qint64 bodyBytes) const
{
    // a decoded body has another length than the one announced
    if (!m_reply->rawHeader("Content-Encoding").isEmpty())
        return true;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    return !length.isValid() || length.toLongLong() == bodyBytes;
}

void HttpFile::dropReply()
{
    if (!m_reply)
        return;
    // a late signal of the old reply must not end the next wait
    m_reply->disconnect(this);
    m_reply->disconnect(m_loop);
    // The connections are cut before this, because abort() emits finished at once and would reach
    // this object and the loop.
    if (!m_reply->isFinished())
        m_reply->abort();
    // Deleted later and not here, since this may run inside a signal of that very reply.
    m_reply->deleteLater();
    m_reply = nullptr;
}

// Ends the wait but leaves the reply running, so a partial download can go on by itself.
// breakDown() in contrast aborts the reply.
void HttpFile::suspendEventLoop()
{
    if (m_loop->isRunning())
        m_loop->exit(0);
}

void HttpFile::breakDown()
{
    if (!m_breakAllowed || !m_loop->isRunning())
        return;
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
    m_loop->quit();
}

// The flag is set before the signal, so a receiver that asks this object already meets the
// failure.
void HttpFile::netError(QNetworkReply::NetworkError code)
{
    m_netError = true;
    emit downloadError(int(code));
}

void HttpFile::updateDataReadProgress(qint64 done, qint64 total)
{
    // The product is taken in 64 bits, so large files do not overflow it: 512 of 2048 gives 25. Qt
    // passes -1 for an unknown total, which gives 0 like an empty transfer.
    const int percent = total > 0 ? int(done * 100 / total) : 0;
    emit sUpdateValue(percent);
    emit updateDownloadProgress(percent, m_url);
    emit sDownloadProcess(done, total, this);
    if (m_showProgress && m_progressBar) {
        m_progressBar->setMaximum(int(total));
        m_progressBar->setValue(int(done));
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int width = screen ? screen->geometry().width() : 0;
        // Centred at the top edge of the primary screen: on a width of 1920 the bar of 200 starts
        // at 860.
        m_progressBar->move((width - m_progressBar->width()) / 2, 0);
        m_progressBar->show();
        if (done == total)
            m_progressBar->hide();
    }
}

// Sends a command under the stored session and returns the answer's text, whatever the status. It
// goes through wait() and so replaces m_reply: whatever is still needed from an earlier reply must
// be read before this call.
QString HttpFile::httpRequestCmd(const QString &url)
{
    QNetworkRequest req = request(url);
    req.setRawHeader("Cookie", "PHPSESSID=" + Setting().value(QStringLiteral("session_id")).toString().toUtf8());
    QNetworkReply *reply = m_manager->get(req);
    wait(reply);
    if (!m_reply)
        return QString();
    return QString::fromUtf8(m_reply->readAll());
}

QString HttpFile::prepareFilePath(const QString &url, const QString &folder)
{
    const QString folderPath = Fendal::VPaths::dataDir() + QLatin1Char('/') + folder;
    if (!folder.isEmpty())
        QDir().mkpath(folderPath);
    // A path that is already set wins, which is how downloadToFile() and partDownloadToFile()
    // choose their own target.
    if (m_filePath.isEmpty())
        m_filePath = folderPath + QLatin1Char('/') + getFileNameFormUrl(url);
    return m_filePath;
}

// Fetches the address into m_filePath and returns that path, or an empty string on failure. `cmd`
// is sent after the file has been stored.
QString HttpFile::downloadFile(const QString &url, const QString &folder, const QString &cmd)
{
    m_netError = false;
    prepareFilePath(url, folder);
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid())
        return QString();
    QNetworkReply *reply = m_manager->get(request(url));
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpFile::updateDataReadProgress);
    wait(reply);
    return downloadDone(cmd);
}

// Turns the finished reply into a file: checks the outcome, copies the body, compares its length,
// and commits. An empty return means that no new file was put in place.
QString HttpFile::downloadDone(const QString &cmd)
{
    if (!m_reply)
        return QString();
    // what a failed transfer brought is no file: an error page, or a cut one
    if (!replySucceeded()) {
        // A file left at this path by an earlier download goes as well, so it cannot pass for the
        // new one.
        QFile::remove(m_filePath);
        return QString();
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // Blocks of 5 MiB (5 * 1024 * 1024) spare a second copy of the whole body in memory.
    static constexpr qint64 Block = 5242880;
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray block = m_reply->read(Block);
        // A failed write ends the loop; QSaveFile remembers it and refuses the commit below.
        if (block.isEmpty() || file.write(block) != block.size())
            break;
    }
    const qint64 size = file.size();
    // Qt may end a reply whose connection closed early as if it were whole
    if (!bodyWhole(size)) {
        m_netError = true;
        // Makes commit() fail, so a cut body leaves through the same branch as a write error.
        file.cancelWriting();
    }
    if (!file.commit()) {
        QFile::remove(m_filePath);
        return QString();
    }
    m_fileSize = int(size);
    // Sent after the body has been copied, because the command replaces m_reply. Its answer is not
    // kept.
    if (!cmd.isEmpty())
        httpRequestCmd(cmd);
    // Announced last, so receivers find the file in place.
    emit downloadFinish(m_filePath);
    emit downLoadOver();
    return m_filePath;
}

// Downloads to a path the caller names. An address without "http:" is taken as a path on the
// configured server, below a folder named "vx_" plus the folder_name setting.
QString HttpFile::downloadToFile(const QString &url, const QString &path, const QString &cmd)
{
    m_url = url;
    QString address = url;
    if (!url.contains(QLatin1String("http:"))) {
        const Setting setting;
        address = QStringLiteral("http://") + setting.value(QStringLiteral("private_ip")).toString()
                + QStringLiteral("/vx_") + setting.value(QStringLiteral("folder_name")).toString()
                + QLatin1Char('/') + url;
    } else {
        address = fromLastHttp(url);
    }
    qDebug().noquote() << address;
    m_destPath = address;
    m_filePath = path;
    // The empty folder makes prepareFilePath() create none, so the folder of a given `path` must
    // already exist.
    return downloadFile(address, QString(), cmd);
}

// Downloads like downloadToFile(), but creates the target folder and returns nothing: the outcome
// shows in the signals and in the file itself. The third argument is ignored.
void HttpFile::otherDownload(const QString &url, const QString &path, const QString &)
{
    m_netError = false;
    m_url = url;
    const QString address = fromLastHttp(url);
    m_destPath = address;
    m_filePath = path;
    const int slash = m_filePath.lastIndexOf(QLatin1Char('/'));
    const QString folderPath = slash < 0 ? m_filePath : m_filePath.left(slash);
    if (!path.isEmpty())
        QDir().mkpath(folderPath);
    if (m_filePath.isEmpty())
        m_filePath = folderPath + QLatin1Char('/') + getFileNameFormUrl(address);
    // The old file has to go before the request, since downOver() does nothing when a file stands
    // at the path.
    QFile::remove(m_filePath);
    if (!QUrl(address, QUrl::TolerantMode).isValid())
        return;
    QNetworkReply *reply = m_manager->get(request(address));
    // downOver writes the file before the wait ends; it looks at the
    // outcome, so it runs after netError
    connect(reply, &QNetworkReply::finished, this, &HttpFile::downOver);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpFile::updateDataReadProgress);
    wait(reply);
}

// Runs inside the finished signal of the download that otherDownload() started, while wait() is
// still in its loop. It stores the body and announces the file.
void HttpFile::downOver()
{
    if (!m_reply || QFile::exists(m_filePath))
        return;
    if (m_netError || m_reply->error() != QNetworkReply::NoError)
        return;
    const QByteArray body = m_reply->readAll();
    if (!bodyWhole(body.size())) {
        m_netError = true;
        return;
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(body);
    if (!file.commit())
        return;
    emit downloadFinish(m_filePath);
    emit downLoadOver();
}

// Fetches a file from byte `offset` on, asking again while answers come up short, and returns the
// path once the file is whole. The bytes gather in a ".part" file, which gets the final name in
// partDownloadDone(). An empty return means no finished file, either after a failure or because
// the wait was suspended and the transfer goes on alone.
QString HttpFile::partDownloadFile(const QString &url, int id, int offset, const QString &folder,
                                   const QString &cmd)
{
    m_netError = false;
    prepareFilePath(url, folder);
    if (!QUrl(url, QUrl::TolerantMode).isValid())
        return QString();

    // An answer for another range (or a file changed meanwhile) restarts
    // from zero once. A range that ends before the file does is resumed
    // where it ended, as long as each answer brings bytes; the requests are
    // bounded all the same.
    static constexpr int MaxRequests = 32;
    // and on the window's thread all of them are one wait with one bound
    const int windowLimit = TransferWait::windowLimit();
    const QDeadlineTimer whole = windowLimit < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                 : QDeadlineTimer(windowLimit);
    // The byte the next request starts at. It is cut to the size of the part: with 700 bytes on
    // disk and an offset of 1000 the request says bytes=700-.
    qint64 asked = qMax(0, offset);
    bool restarted = false;
    for (int sent = 0; sent < MaxRequests; ++sent) {
        // The bytes so far wait beside the file, so a cut download never
        // stands where a whole one is expected.
        const QString partPath = m_filePath + QStringLiteral(".part");
        // resuming past what is on disk would leave a hole in the file
        asked = qBound(qint64(0), asked, QFileInfo(partPath).size());

        QNetworkRequest req = request(url);
        req.setRawHeader("Range", "bytes=" + QByteArray::number(asked) + '-');
        // the file the break point belongs to, else the server sends it whole
        const QString validator = Setting().value(PartTransfer::validatorKey(id)).toString();
        // A request from zero needs no condition, as there are no earlier bytes that could belong
        // to another file.
        if (asked > 0 && !validator.isEmpty())
            req.setRawHeader("If-Range", validator.toLatin1());
        QNetworkReply *reply = m_manager->get(req);
        // the transfer's state lives with the reply: a wait that ends early
        // (suspendEventLoop) leaves it running on its own
        auto *transfer = new PartTransfer(reply, partPath, asked, id);
        if (!transfer->open()) {
            // wait() has not taken this reply over yet, so it has to be ended and deleted here.
            reply->abort();
            reply->deleteLater();
            return QString();
        }
        connect(reply, &QNetworkReply::downloadProgress, this, &HttpFile::updateDataReadProgress);
        // Each wait gets what is left of the common bound: 0 once it is used up, -1 when there is
        // none. Errors are not reported through netError() here, because an answer with an error
        // may still mean a restart or a complete part; the checks below report those that stand.
        wait(reply, true, false, whole.isForever() ? -1 : int(qMax<qint64>(0, whole.remainingTime())));
        if (!m_reply)
            return QString();
        // suspended: the transfer runs on and ends its part by itself
        if (!m_reply->isFinished() && m_reply->error() == QNetworkReply::NoError)
            return QString();
        // The part must be closed before the next pass opens it again or partDownloadDone()
        // renames it.
        transfer->close();

        const PartTransfer::Outcome outcome = transfer->outcome();
        // Granted once. A second Restart falls through to the checks below and fails, so a server
        // that keeps answering that way cannot hold the loop.
        if (outcome == PartTransfer::Restart && !restarted) {
            restarted = true;
            asked = 0;
            continue;
        }
        // Asked before the reply's error, so a part found complete counts even when the answer
        // itself carries an error status. That is why true is passed and not replySucceeded().
        if (outcome == PartTransfer::Whole)
            return partDownloadDone(cmd, id, true);
        if (m_reply->error() != QNetworkReply::NoError) {
            m_netError = true;
            // Stands in for netError(), which was not connected for this wait.
            emit downloadError(int(m_reply->error()));
            return QString();
        }
        if (outcome != PartTransfer::Writing || !bodyWhole(transfer->taken())) {
            m_netError = true;
            return QString();
        }
        if (transfer->isShort()) {
            // the part and its break point stay for the next call
            if (transfer->taken() <= 0)
                break;
            // The next request continues behind the last byte taken, with `restarted` kept as it
            // is.
            asked = transfer->position();
            continue;
        }
        if (!transfer->isWhole()) {
            m_netError = true;
            return QString();
        }
        return partDownloadDone(cmd, id, replySucceeded());
    }
    // short answers that never reach the end: no file
    m_netError = true;
    return QString();
}

// Gives the complete part its final name, sends the command, announces the file and forgets the
// break point. Nothing happens when `whole` is false, so the part stays for a later call.
QString HttpFile::partDownloadDone(const QString &cmd, int id, bool whole)
{
    if (!whole)
        return QString();
    const QString partPath = m_filePath + QStringLiteral(".part");
    // QFile::rename() does not overwrite, so an older file has to go first.
    QFile::remove(m_filePath);
    if (!QFile::rename(partPath, m_filePath))
        return QString();
    m_fileSize = int(QFileInfo(m_filePath).size());
    if (!cmd.isEmpty())
        httpRequestCmd(cmd);
    emit downloadFinish(m_filePath);
    emit downLoadOver();
    Setting setting;
    // Removed once the rename has worked. Left behind, they would make the next download of this
    // id start from the old break point.
    setting.remove(breakPointKey(id));
    setting.remove(PartTransfer::validatorKey(id));
    return m_filePath;
}

// The path is set beforehand, so prepareFilePath() keeps it. The result is not returned; it shows
// in the signals.
void HttpFile::partDownloadToFile(const QString &url, const QString &path, int id, int offset,
                                  const QString &cmd)
{
    m_filePath = path;
    partDownloadFile(url, id, offset, QString(), cmd);
}

// Posts a file as a hand-built multipart form. The file is streamed between a ready-made head and
// tail, so it need not be held in memory together with them. The server's answer ends up in
// m_servRet.
bool HttpFile::uploadFileOld(const QString &url, const QString &localPath, const QString &cmd)
{
    m_netError = false;
    m_servRet.clear();
    m_uploadRet.clear();
    const QString fileName = afterLastSlash(localPath);
    // These two dashes belong to the boundary itself, and delimiter lines put two more in front:
    // for the number 123 the header says --123, the lines say ----123 and the last one ----123--.
    const QByteArray boundary = "--"
            + QByteArray::number(QRandomGenerator::global()->bounded(std::numeric_limits<int>::max()));
    // The leading line break belongs to the delimiter and not to the field before it.
    const QByteArray separator = "\r\n--" + boundary + "\r\n";
    const QByteArray closing = "\r\n--" + boundary + "--\r\n";

    const QUrl address(url, QUrl::TolerantMode);
    QNetworkRequest req = request(url);
    req.setRawHeader("Host", QUrl::toAce(address.host(QUrl::FullyDecoded)));
    req.setRawHeader("User-Agent", "Mozilla/5.0 (Windows; U; Windows NT 5.1; ru; rv:1.9.1.3) Gecko/20090824 "
                                   "Firefox/3.5.3 (.NET CLR 3.5.30729)");
    req.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    req.setRawHeader("Accept-Language", "ru,en-us;q=0.7,en;q=0.3");
    req.setRawHeader("Accept-Encoding", "gzip,deflate");
    req.setRawHeader("Accept-Charset", "windows-1251,utf-8;q=0.7,*;q=0.7");
    req.setRawHeader("Keep-Alive", "300");
    req.setRawHeader("Connection", "keep-alive");
    req.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary);

    // Ends with the blank line that closes the part's headers; the bytes of the file follow
    // directly.
    const QByteArray head = "--" + boundary + "\r\n"
            + "Content-Disposition: form-data; name=\"action\"\r\n\r\n" + "file_upload" + separator
            + "Content-Disposition: form-data; name=\"sfile\"; filename=\"" + fileName.toUtf8() + "\"\r\n"
            + "Content-Type: application/octet-stream\r\n\r\n";
    // Starts with the delimiter that ends the file. The password and description fields are sent
    // empty.
    const QByteArray tail = separator + "Content-Disposition: form-data; name=\"password\"\r\n\r\n" + separator
            + "Content-Disposition: form-data; name=\"description\"\r\n\r\n" + separator
            + "Content-Disposition: form-data; name=\"agree\"\r\n\r\n" + "1" + closing;

    auto *body = new QUpFile(localPath, head, tail, this);
    if (!body->openFile()) {
        delete body;
        return false;
    }
    // the stream cannot be rewound: the network layer must know its length
    req.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    QNetworkReply *reply = m_manager->post(req, body);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpFile::updateDataReadProgress);
    // With false an error alone does not end the loop; it goes on until finished, when the reply
    // no longer needs the body.
    wait(reply, false);
    // the reply reads the body until it has ended
    if (m_reply && !m_reply->isFinished())
        m_reply->abort();
    body->close();
    delete body;
    return uploadDone(cmd);
}

bool HttpFile::uploadDone(const QString &cmd)
{
    if (!m_reply)
        return false;
    // a form that never answered took nothing
    if (!replySucceeded())
        return false;
    // Read before the command below, which replaces m_reply.
    const QString text = QString::fromUtf8(m_reply->readAll());
    if (!cmd.isEmpty())
        httpRequestCmd(cmd);
    m_servRet = text;
    emit uploadFinish();
    return true;
}

// Puts a picture into the store with a signed request, under a key made from the end of `target`.
// Here the command runs before the upload and its answer goes to m_servRet; the store's own answer
// goes to m_uploadRet.
bool HttpFile::uploadFile(const QString &localPath, const QString &target, const QString &cmd)
{
    m_netError = false;
    m_servRet.clear();
    m_uploadRet.clear();
    if (!cmd.isEmpty())
        m_servRet = httpRequestCmd(cmd);
    // The command uses the same failure flag, and its failure must not count against the upload.
    m_netError = false;

    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly)) {
        m_errorMsg = QStringLiteral("cannot read ") + localPath;
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();

    const QString fileName = afterLastSlash(localPath);
    const QStringList sections = target.split(QLatin1Char('/'));
    // Keeps the last three sections: s/a/b/c.jpg becomes a/b/c.jpg. The lower bound of 0 leaves a
    // shorter target whole.
    const QString key = sections.mid(qMax(0, sections.size() - 3)).join(QLatin1Char('/'));
    const QString url = ObjectStoreSettings::pictureHostUrl() + QLatin1Char('/') + key;
    const QByteArray date = ObjectStoreSigner::httpDate(QDateTime::currentDateTimeUtc());
    // The text that gets signed. Its method, type and date must match the request sent below,
    // since the server builds the same text from what it receives and compares the signatures.
    const QByteArray text = "PUT\n\nimage/jpg\n" + date + "\n/" + ObjectStoreSettings::bucket().toUtf8()
            + '/' + key.toUtf8();
    const QByteArray authorization = ObjectStoreSigner::authorization(
            ObjectStoreSettings::accessKeyId().toUtf8(), ObjectStoreSettings::accessKeySecret().toUtf8(), text);

    QNetworkRequest req = request(url);
    // Replaces the host Qt would take from the address: the bucket's name in front of the region
    // endpoint's host.
    req.setRawHeader("Host", ObjectStoreSettings::bucket().toUtf8() + '.'
                             + QUrl(ObjectStoreSettings::regionEndpointUrl()).host().toUtf8());
    req.setRawHeader("Cache-control", "no-cache");
    req.setRawHeader("Content-Encoding", "utf8");
    req.setRawHeader("Content-Disposition", "attachment;filename=\"" + fileName.toUtf8() + '"');
    req.setRawHeader("Date", date);
    req.setRawHeader("Content-Type", "image/jpg");
    req.setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    req.setRawHeader("Authorization", authorization);

    QNetworkReply *reply = m_manager->put(req, data);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpFile::updateDataReadProgress);
    // Connected before wait(), so the answer is stored by the time the loop quits. The slot reads
    // m_reply, which wait() sets before the loop runs.
    connect(reply, &QNetworkReply::finished, this, &HttpFile::loadDataDone);
    wait(reply);
    const bool stored = replySucceeded();
    if (stored) {
        m_errorMsg.clear();
        emit uploadFinish();
    } else if (m_reply) {
        m_errorMsg = m_reply->errorString();
    }
    return stored;
}

// Takes the body out of the reply, on failure as on success; a later readAll() would find nothing.
void HttpFile::loadDataDone()
{
    if (m_reply)
        m_uploadRet = QString::fromUtf8(m_reply->readAll());
}

void HttpFile::loadServDone()
{
    if (m_reply)
        m_servRet = QString::fromUtf8(m_reply->readAll());
}

// Uploads with one PUT to a signed address and, once the file is stored, sends the command through
// Network. The progress values are set marks between the steps and do not count bytes.
bool HttpFile::uploadFileByOSS(const QString &localPath, const QString &url, const QString &cmd)
{
    updateDataReadProgress(0, 100);
    m_servRet.clear();
    m_uploadRet.clear();
    updateDataReadProgress(10, 100);
    ObjectStoreClient client(ObjectStoreSettings::regionConfig());
    client.setTimeout(transferTimeout());
    updateDataReadProgress(20, 100);
    const QString key = ObjectStoreSettings::objectKey(url);
    updateDataReadProgress(30, 100);
    // The address is good for 120 seconds by the server's clock: at local second 1000 with an
    // offset of 30 it expires at 1150.
    const qint64 expires = QDateTime::currentSecsSinceEpoch() + m_offsetWithServer + 120;
    const QString address = client.signedUrl(ObjectStoreSettings::bucket(), key, expires, "PUT");
    const ObjectStoreStatus status = client.putObjectFromFileBySignedUrl(address, localPath);
    updateDataReadProgress(90, 100);
    bool stored = false;
    if (status.code == 200) {
        m_errorMsg.clear();
        // Sent after the store has accepted the file. The answer is kept in m_servRet and does not
        // change the result.
        if (!cmd.isEmpty())
            m_servRet = Network::getInstance(QStringLiteral("defalut"))->uploadFileCmd(cmd);
        stored = true;
    } else {
        m_errorMsg = status.errorMessage;
        qDebug().noquote() << QStringLiteral("uploadErrorMsg: ") + m_errorMsg;
    }
    // Reported after a failure too, which also hides the bar. Success shows in the return value
    // alone.
    updateDataReadProgress(100, 100);
    return stored;
}

// Uploads in parts of PartSize bytes and reports the bytes sent as progress. `failed` receives the
// step that went wrong and picks the message; only a part's failure passes on the store's own
// text.
bool HttpFile::uploadFileByOSS2(const QString &localPath, const QString &url, const QString &cmd)
{
    updateDataReadProgress(0, 100);
    m_servRet.clear();
    m_uploadRet.clear();
    m_errorMsg.clear();
    ObjectStoreClient client(ObjectStoreSettings::regionConfig());
    client.setTimeout(transferTimeout());
    MultipartUpload::Step failed = MultipartUpload::Initiate;
    const ObjectStoreStatus status = MultipartUpload::fromFile(
            client, ObjectStoreSettings::bucket(), ObjectStoreSettings::objectKey(url), localPath, PartSize,
            1000,
            [this](MultipartUpload::Step step, const ObjectStoreStatus &, qint64 sent, qint64 total) {
                // The byte counts of the other steps are not passed on as progress.
                if (step == MultipartUpload::Part)
                    updateDataReadProgress(sent, total);
            },
            &failed);
    if (!status.isOk()) {
        switch (failed) {
        case MultipartUpload::Initiate:
            m_errorMsg = QStringLiteral("Init multipart upload failed");
            break;
        case MultipartUpload::Part:
            m_errorMsg = status.errorMessage;
            break;
        case MultipartUpload::List:
            m_errorMsg = QStringLiteral("List multipart failed");
            break;
        case MultipartUpload::Complete:
            m_errorMsg = QStringLiteral("Complete multipart upload from file failed");
            break;
        }
        return false;
    }
    // Sent even when `cmd` is empty, unlike in uploadFileByOSS().
    m_servRet = Network::getInstance(QStringLiteral("defalut"))->uploadFileCmd(cmd);
    return true;
}

// Uploads in parts through the picture host's settings and writes the outcome to the log. The
// command argument is ignored, and no progress follows the initial 0, since the callback is empty.
bool HttpFile::uploadFileByOSSByVomix(const QString &localPath, const QString &url, const QString &)
{
    updateDataReadProgress(0, 100);
    m_servRet.clear();
    m_uploadRet.clear();
    m_errorMsg.clear();
    // a missing file would be stored as an empty object and called a success
    if (!QFileInfo(localPath).isFile()) {
        ObjectStoreStatus missing;
        missing.errorCode = QStringLiteral("FileError");
        missing.errorMessage = QStringLiteral("cannot read ") + localPath;
        m_errorMsg = statusText("Multipart upload part from file failed!msg:%1 code: %2 error_code: %3", missing);
        qDebug().noquote() << m_errorMsg;
        LogWriter::getInstance()->writeError(m_errorMsg);
        return false;
    }
    ObjectStoreClient client(ObjectStoreSettings::pictureHostConfig());
    client.setTimeout(transferTimeout());
    MultipartUpload::Step failed = MultipartUpload::Initiate;
    const ObjectStoreStatus status =
            MultipartUpload::fromFile(client, ObjectStoreSettings::bucket(), ObjectStoreSettings::objectKey(url),
                                      localPath, PartSize, 1000, {}, &failed);
    if (status.isOk()) {
        qDebug().noquote() << QStringLiteral("[HttpFile::run] %1 upload finished!").arg(localPath);
        LogWriter::getInstance()->writeInfo(QStringLiteral("UploadThread:Upload finished: ") + localPath);
        return true;
    }
    // The step that failed picks the wording; statusText() fills in the message, the status code
    // and the error code, in that order.
    switch (failed) {
    case MultipartUpload::Initiate:
        m_errorMsg = statusText("Init multipart upload failed!msg:%1 code: %2 error_code: %3", status);
        break;
    case MultipartUpload::Part:
        m_errorMsg = statusText("Multipart upload part from file failed!msg:%1 code: %2 error_code: %3", status);
        break;
    case MultipartUpload::List:
        m_errorMsg = statusText("List multipart failed!msg:%1 code: %2 error_code: %3", status);
        break;
    case MultipartUpload::Complete:
        m_errorMsg = statusText("Complete multipart upload from file failed!msg:%1 code: %2 error_code: %3", status);
        break;
    }
    qDebug().noquote() << m_errorMsg;
    LogWriter::getInstance()->writeError(m_errorMsg);
    return false;
}

} // namespace Tarkel
