/*
 * Carries one HTTP request on a libcurl easy handle and reports the outcome in QNetworkReply's
 * error terms. start() clears the results of the last run, opens the body, configures a handle
 * taken from the thread's TransferEngine and adds the transfer to that engine. The static
 * callbacks then fill in status, headers, body and progress, and turn a pending abort into a
 * return value that stops libcurl. complete() picks the error, and fail() does the final clean-up
 * for successes too before it emits finished(). Method, headers and body must be set before
 * start(), because configure() reads them there.
 */
#include "bulktransfer.h"

#include "curllibrary.h"
#include "transferengine.h"

#include <QFile>
#include <QMutex>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <cstring>

#include <unistd.h>

namespace Fendal {

namespace {

// Fewer, larger reads and writes per picture or part than libcurl's 16 KB.
const long kBufferSize = 256 * 1024;
const long kUploadBufferSize = 512 * 1024;

// 304 is left out on purpose of the list: it sends the client nowhere, so onHeader() announces its
// headers as final.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The error QNetworkReply gives for the same outcome, so that callers keep
// their checks.
QNetworkReply::NetworkError httpError(int status)
{
    switch (status) {
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default:
        if (status >= 400 && status < 500)
            return QNetworkReply::UnknownContentError;
        if (status >= 500)
            return QNetworkReply::UnknownServerError;
        // A redirect that was not followed, say 302, ends here without an error, so callers have
        // to look at status() as well.
        return QNetworkReply::NoError;
    }
}

// Refused writes and aborts need no case here, since complete() tests its own flags for them
// before it looks at the code.
QNetworkReply::NetworkError curlError(int code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT: return QNetworkReply::ConnectionRefusedError;
    case CURLE_COULDNT_RESOLVE_HOST: return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY: return QNetworkReply::ProxyNotFoundError;
    case CURLE_OPERATION_TIMEDOUT: return QNetworkReply::TimeoutError;
    case CURLE_TOO_MANY_REDIRECTS: return QNetworkReply::TooManyRedirectsError;
    case CURLE_UNSUPPORTED_PROTOCOL: return QNetworkReply::ProtocolUnknownError;
    case CURLE_URL_MALFORMAT: return QNetworkReply::ProtocolInvalidOperationError;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    // Fewer bytes arrived than the server announced, which counts as a connection closed too
    // early.
    case CURLE_PARTIAL_FILE:
        return QNetworkReply::RemoteHostClosedError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// The certificates the program trusts are Qt's (the system's and any it
// adds): libcurl is handed the same list, not its own idea of it.
QByteArray trustedCertificates()
{
    if (!QSslSocket::supportsSsl())
        return QByteArray();
    // written out again only when the list changed: a picture host has many
    static QMutex mutex;
    static QList<QSslCertificate> written;
    static QByteArray pem;
    const QList<QSslCertificate> certificates = QSslConfiguration::defaultConfiguration().caCertificates();
    QMutexLocker lock(&mutex);
    // The list is compared by value. The test for an empty pem also covers the first call, when
    // nothing has been written out yet.
    if (certificates != written || pem.isEmpty()) {
        pem.clear();
        for (const QSslCertificate &certificate : certificates)
            pem += certificate.toPem();
        written = certificates;
    }
    // The returned copy is made while the lock is still held, so another thread's rebuild cannot
    // change it halfway.
    return pem;
}

} // namespace

BulkTransfer::BulkTransfer(const QUrl &url, QObject *parent)
    : QObject(parent), m_url(url), m_effectiveUrl(url)
{
    // One shot is enough: checkStall() arms the timer again for whatever time is left.
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, &BulkTransfer::checkStall);
}

// Deleting a running transfer takes it out of the engine without going through fail(), so no
// finished() is emitted.
BulkTransfer::~BulkTransfer()
{
    if (m_running && !m_finished && m_engine) {
        m_abortPending = true;
        m_engine->cancel(this);
        m_running = false;
        if (!m_engine->isBusy())
            m_engine->giveBack(m_easy);
    }
    // libcurl keeps pointers to the header list and the error buffer instead of copying them, so
    // both are freed only after the cancel above. The list has to be freed by the libcurl that
    // built it.
    if (m_headerList && m_engine)
        m_engine->api().slistFreeAll(static_cast<curl_slist *>(m_headerList));
    delete m_bodyFile;
    delete[] m_errorBuffer;
}

// Appends without looking for the name, so setting one name twice sends two header lines.
void BulkTransfer::setRawHeader(const QByteArray &name, const QByteArray &value)
{
    m_requestHeaders.append(qMakePair(name, value));
}

// An empty array still counts as a body and is sent with length 0. Clearing the path is what makes
// configure(), onRead() and onSeek() use the bytes in memory.
void BulkTransfer::setBody(const QByteArray &body)
{
    m_hasBody = true;
    m_bodyData = body;
    m_bodyPath.clear();
}

// The file is opened in start(), so a missing one shows up as a failed transfer and not here.
void BulkTransfer::setBodyFromFile(const QString &path, qint64 start, qint64 end)
{
    m_hasBody = true;
    m_bodyData.clear();
    m_bodyPath = path;
    m_sharedFile = nullptr;
    m_bodyStart = start;
    m_bodyEnd = end;
}

void BulkTransfer::setBodyFromFile(QFile *file, qint64 start, qint64 end)
{
    m_hasBody = true;
    m_bodyData.clear();
    // Needed for more than error texts: a path that is not empty tells configure(), onRead() and
    // onSeek() to take the size from the range.
    m_bodyPath = file->fileName();
    m_sharedFile = file;
    m_bodyStart = start;
    m_bodyEnd = end;
}

QByteArray BulkTransfer::rawHeader(const QByteArray &name) const
{
    // The first match wins. Ignoring case matters because HTTP/2 servers send header names in
    // lower case.
    for (const auto &header : m_headers) {
        if (qstricmp(header.first.constData(), name.constData()) == 0)
            return header.second;
    }
    return QByteArray();
}

qint64 BulkTransfer::contentLength() const
{
    bool ok = false;
    const qint64 length = rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok ? length : -1;
}

// Can be called again after the end: results are reset, while request headers and body stay. Early
// failures emit finished() before this returns, so slots must be connected beforehand.
void BulkTransfer::start()
{
    if (m_running)
        return;
    m_finished = false;
    m_abortPending = false;
    m_writeFailed = false;
    m_headDone = false;
    m_status = 0;
    m_headers.clear();
    m_body.clear();
    m_received = 0;
    m_sent = 0;
    m_error = QNetworkReply::NoError;
    m_errorString.clear();
    m_running = true;

    QString why;
    m_engine = TransferEngine::forCurrentThread(&why);
    if (!m_engine) {
        fail(QNetworkReply::UnknownNetworkError, QStringLiteral("cannot load libcurl: ") + why);
        return;
    }
    m_bodyHandle = -1;
    if (m_hasBody && m_sharedFile) {
        m_bodyHandle = m_sharedFile->handle();
        // handle() is -1 for a file that is not open. An empty range, with start equal to end, is
        // accepted.
        if (m_bodyEnd < m_bodyStart || m_bodyHandle < 0) {
            fail(QNetworkReply::UnknownNetworkError, QStringLiteral("cannot read ") + m_bodyPath);
            return;
        }
    } else if (m_hasBody && !m_bodyPath.isEmpty()) {
        m_bodyFile = new QFile(m_bodyPath);
        // The range must lie inside the file: [8, 20) of a 16-byte file is refused here, before
        // anything is sent.
        if (m_bodyEnd < m_bodyStart || !m_bodyFile->open(QIODevice::ReadOnly)
                || m_bodyFile->size() < m_bodyEnd) {
            fail(QNetworkReply::UnknownNetworkError, QStringLiteral("cannot read ") + m_bodyPath);
            return;
        }
        m_bodyHandle = m_bodyFile->handle();
    }
    // Counted from m_bodyStart, not from the beginning of the file.
    m_bodyOffset = 0;
    m_easy = m_engine->takeHandle();
    if (!m_easy || !configure(m_easy)) {
        fail(QNetworkReply::UnknownNetworkError, QStringLiteral("cannot start the transfer"));
        return;
    }
    // Starts the clock before the timer and the engine can look at it, so time spent connecting
    // counts as quiet time too.
    touched();
    if (m_stallTimeout > 0)
        m_stallTimer.start(m_stallTimeout);
    m_engine->add(this);
}

bool BulkTransfer::configure(void *handle)
{
    const CurlFunctions &api = m_engine->api();
    CURL *easy = static_cast<CURL *>(handle);
    if (!m_errorBuffer)
        m_errorBuffer = new char[CURL_ERROR_SIZE];
    // complete() adds any text found here to the error, so a message from an earlier run must not
    // survive.
    m_errorBuffer[0] = 0;
    const QByteArray url = m_url.toEncoded();
    // libcurl copies the strings it is given
    bool ok = api.easySetopt(easy, CURLOPT_URL, url.constData()) == CURLE_OK;
    api.easySetopt(easy, CURLOPT_PRIVATE, this);
    // Keeps libcurl from using signals for its timeouts, which does not go together with several
    // threads.
    api.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    // as the program's other requests: no proxy from the environment
    api.easySetopt(easy, CURLOPT_PROXY, "");
    api.easySetopt(easy, CURLOPT_BUFFERSIZE, kBufferSize);
    api.easySetopt(easy, CURLOPT_HEADERFUNCTION, &BulkTransfer::onHeader);
    api.easySetopt(easy, CURLOPT_HEADERDATA, this);
    api.easySetopt(easy, CURLOPT_WRITEFUNCTION, &BulkTransfer::onWrite);
    api.easySetopt(easy, CURLOPT_WRITEDATA, this);
    if (m_url.scheme() == QLatin1String("https")) {
        QByteArray pem = trustedCertificates();
        // CURL_BLOB_COPY is required because pem dies at the end of this block, long before the
        // handshake.
        curl_blob blob{pem.data(), size_t(pem.size()), CURL_BLOB_COPY};
        if (!pem.isEmpty())
            api.easySetopt(easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (m_followRedirects) {
        api.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        api.easySetopt(easy, CURLOPT_MAXREDIRS, 50L);
        // Starting from https, a redirect to http is refused by libcurl as an unsupported
        // protocol, which curlError() reports as ProtocolUnknownError.
        api.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                       m_url.scheme() == QLatin1String("https") ? "https" : "http,https");
    }

    curl_slist *list = static_cast<curl_slist *>(m_headerList);
    if (list) {
        api.slistFreeAll(list);
        list = nullptr;
    }
    // A header with an empty value is not sent by libcurl; it switches off libcurl's own header of
    // that name instead.
    for (const auto &header : qAsConst(m_requestHeaders))
        list = api.slistAppend(list, (header.first + ": " + header.second).constData());
    if (m_hasBody) {
        const qint64 size = m_bodyPath.isEmpty() ? m_bodyData.size() : m_bodyEnd - m_bodyStart;
        api.easySetopt(easy, CURLOPT_UPLOAD, 1L);
        // With the size known, HTTP/1.1 sends a Content-Length rather than a chunked body. The
        // range [5, 15) gives 10.
        api.easySetopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
        api.easySetopt(easy, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
        api.easySetopt(easy, CURLOPT_READFUNCTION, &BulkTransfer::onRead);
        api.easySetopt(easy, CURLOPT_READDATA, this);
        // libcurl rewinds the body when it has to send it again, for instance after a reused
        // connection turned out to be dead.
        api.easySetopt(easy, CURLOPT_SEEKFUNCTION, &BulkTransfer::onSeek);
        api.easySetopt(easy, CURLOPT_SEEKDATA, this);
        // servers here never send "100 Continue": waiting for it costs a second
        list = api.slistAppend(list, "Expect:");
        // CURLOPT_UPLOAD already means PUT. Another verb replaces only the word in the request
        // line; the body still comes from onRead().
        if (m_method != "PUT")
            api.easySetopt(easy, CURLOPT_CUSTOMREQUEST, m_method.constData());
    } else if (m_method != "GET") {
        api.easySetopt(easy, CURLOPT_CUSTOMREQUEST, m_method.constData());
    }
    // Kept because the handle points at this list during the whole transfer; the next configure()
    // or the destructor frees it.
    m_headerList = list;
    if (list)
        api.easySetopt(easy, CURLOPT_HTTPHEADER, list);
    return ok;
}

void BulkTransfer::abort()
{
    if (!m_running || m_finished)
        return;
    // Set before anything else, since the callbacks and complete() both decide by this flag.
    m_abortPending = true;
    if (m_engine->isBusy()) {
        // from inside a libcurl call: it is taken out once that returns
        m_engine->cancel(this);
        return;
    }
    // The handle must leave the engine before complete() gives it back through fail().
    m_engine->cancel(this);
    complete(CURLE_ABORTED_BY_CALLBACK);
}

void BulkTransfer::touched()
{
    m_lastActivity.start();
}

// Data only restarts the clock in touched(), not the timer. With a limit of 30000 ms and the last
// byte 12000 ms ago, the timer is set again for 18000 ms.
void BulkTransfer::checkStall()
{
    if (!m_running || m_finished || m_stallTimeout <= 0)
        return;
    const qint64 quiet = m_lastActivity.elapsed();
    if (quiet < m_stallTimeout) {
        m_stallTimer.start(int(m_stallTimeout - quiet));
        return;
    }
    m_engine->cancel(this);
    if (m_engine->isBusy()) {
        m_abortPending = true;
        return;
    }
    fail(QNetworkReply::TimeoutError, QStringLiteral("no data for %1 ms").arg(m_stallTimeout));
}

void BulkTransfer::fail(QNetworkReply::NetworkError error, const QString &text)
{
    m_stallTimer.stop();
    if (m_engine && m_easy) {
        m_engine->giveBack(m_easy);
        // Cleared so that the handle cannot be given back twice.
        m_easy = nullptr;
    }
    m_error = error;
    m_errorString = text;
    m_running = false;
    m_finished = true;
    // Only a file opened by start() is closed here; a shared one belongs to the caller.
    delete m_bodyFile;
    m_bodyFile = nullptr;
    m_bodyHandle = -1;
    // Must stay last: a slot may delete this object or start it again, so no member may be touched
    // afterwards.
    emit finished();
}

void BulkTransfer::complete(int code)
{
    const CurlFunctions &api = m_engine->api();
    // onHeader() normally has the status already; libcurl is asked only when no status line gave
    // one.
    if (code == CURLE_OK && m_status == 0) {
        long status = 0;
        api.easyGetinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
        m_status = int(status);
    }
    char *effective = nullptr;
    // The string belongs to the handle, so it is copied into the QUrl before fail() lets the
    // handle go.
    if (api.easyGetinfo(m_easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        m_effectiveUrl = QUrl::fromEncoded(effective);

    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString text;
    // The order matters: a callback that refuses data makes libcurl report a write error, so our
    // own reasons are tested before its code. The HTTP status counts only when the transfer itself
    // went well.
    if (m_abortPending) {
        error = QNetworkReply::OperationCanceledError;
        text = QStringLiteral("Operation canceled");
    } else if (m_writeFailed) {
        error = QNetworkReply::UnknownContentError;
        text = QStringLiteral("the received data could not be kept");
    } else if (code != CURLE_OK) {
        error = curlError(code);
        text = QString::fromUtf8(api.easyStrerror(CURLcode(code)));
        const QString detail = QString::fromUtf8(m_errorBuffer).trimmed();
        if (!detail.isEmpty())
            text += QStringLiteral(": ") + detail;
    } else if ((error = httpError(m_status)) != QNetworkReply::NoError) {
        text = QStringLiteral("server replied with status %1").arg(m_status);
    }
    fail(error, text);
}

// libcurl hands over one whole header line per call, the status line and the closing blank line
// included. Any return value other than the length stops the transfer.
size_t BulkTransfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<BulkTransfer *>(self);
    const size_t length = size * count;
    if (t->m_abortPending)
        return 0;
    t->touched();
    const QByteArray line = QByteArray::fromRawData(data, int(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        // a new response: a redirect's or an interim one's headers are dropped
        t->m_headers.clear();
        t->m_headDone = false;
        const QList<QByteArray> parts = line.split(' ');
        // "HTTP/1.1 206 Partial Content" gives 206. A line without a second word gives 0.
        t->m_status = parts.value(1).toInt();
    } else if (line.isEmpty()) {
        const bool interim = t->m_status >= 100 && t->m_status < 200;
        // A redirect without a Location cannot be followed, so it is announced as the final
        // response.
        const bool followed = t->m_followRedirects && isRedirect(t->m_status)
                && !t->rawHeader("Location").isEmpty();
        if (!interim && !followed && !t->m_headDone) {
            t->m_headDone = true;
            emit t->metaDataChanged();
        }
    } else {
        const int colon = line.indexOf(':');
        // Split at the first colon only: "ETag: a:b" keeps "a:b" as its value. left() and mid()
        // copy, so nothing stored points into libcurl's buffer.
        if (colon > 0)
            t->m_headers.append(qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed()));
    }
    // Looked at again because a slot of metaDataChanged() may have called abort().
    return t->m_abortPending ? 0 : length;
}

size_t BulkTransfer::onWrite(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<BulkTransfer *>(self);
    const size_t length = size * count;
    if (t->m_abortPending)
        return 0;
    t->touched();
    if (t->m_receiver) {
        if (!t->m_receiver(data, qint64(length))) {
            // Lets complete() tell a refusal by the receiver from a write error of libcurl's own.
            // Refused bytes are not counted in m_received.
            t->m_writeFailed = true;
            return 0;
        }
    } else {
        t->m_body.append(data, int(length));
    }
    t->m_received += qint64(length);
    // The total is -1 when the server announced no length.
    emit t->downloadProgress(t->m_received, t->contentLength());
    return t->m_abortPending ? 0 : length;
}

size_t BulkTransfer::onRead(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<BulkTransfer *>(self);
    if (t->m_abortPending)
        return CURL_READFUNC_ABORT;
    t->touched();
    const qint64 total = t->m_bodyPath.isEmpty() ? t->m_bodyData.size() : t->m_bodyEnd - t->m_bodyStart;
    // Never past the range: with 700000 bytes and room for 524288, the calls give 524288, then
    // 175712, then 0, which tells libcurl the body is complete.
    const qint64 wanted = qMin<qint64>(qint64(size * count), total - t->m_bodyOffset);
    if (wanted <= 0)
        return 0;
    qint64 got = 0;
    if (t->m_bodyHandle >= 0) {
        // by position: the parts of one file share its handle
        got = ::pread(t->m_bodyHandle, data, size_t(wanted), t->m_bodyStart + t->m_bodyOffset);
        // A short read cannot be passed on, since the full length was already promised to the
        // server.
        if (got != wanted)
            return CURL_READFUNC_ABORT; // the file shrank under us
    } else {
        std::memcpy(data, t->m_bodyData.constData() + t->m_bodyOffset, size_t(wanted));
        got = wanted;
    }
    t->m_bodyOffset += got;
    // Follows the offset, so progress can fall back after onSeek() has rewound the body.
    t->m_sent = t->m_bodyOffset;
    emit t->uploadProgress(t->m_sent, total);
    return t->m_abortPending ? CURL_READFUNC_ABORT : size_t(got);
}

int BulkTransfer::onSeek(void *self, qint64 offset, int origin)
{
    auto *t = static_cast<BulkTransfer *>(self);
    if (origin != SEEK_SET)
        return CURL_SEEKFUNC_CANTSEEK;
    const qint64 total = t->m_bodyPath.isEmpty() ? t->m_bodyData.size() : t->m_bodyEnd - t->m_bodyStart;
    // The offset counts within the body, so 0 means file position m_bodyStart. Seeking exactly to
    // the end is allowed; onRead() then returns 0.
    if (offset < 0 || offset > total)
        return CURL_SEEKFUNC_FAIL;
    t->m_bodyOffset = offset;
    return CURL_SEEKFUNC_OK;
}

} // namespace Fendal
