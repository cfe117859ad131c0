#include "crashmailer.h"

#include <QDateTime>
#include <QFile>
#include <QLibrary>
#include <QLocale>

#include <curl/curl.h>

namespace {

// The mail client is loaded with the first crash mail, not linked: linked,
// it brings a score of libraries (TLS, Kerberos, LDAP, SSH and their own)
// into every start of the program, for a mail that is seldom sent.
struct CurlApi
{
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_mime_init) mimeInit = nullptr;
    decltype(&curl_mime_addpart) mimeAddpart = nullptr;
    decltype(&curl_mime_data) mimeData = nullptr;
    decltype(&curl_mime_filedata) mimeFiledata = nullptr;
    decltype(&curl_mime_type) mimeType = nullptr;
    decltype(&curl_mime_encoder) mimeEncoder = nullptr;
    decltype(&curl_mime_free) mimeFree = nullptr;
    QString error;

    bool isLoaded() const { return error.isEmpty(); }
};

template<typename Function>
bool resolve(QLibrary &library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    return function != nullptr;
}

// Loaded and initialised once for the whole process: curl_global_init is
// not safe to run twice at the same time. The library stays loaded.
const CurlApi &curlApi()
{
    static const CurlApi api = [] {
        CurlApi a;
        QLibrary library(QStringLiteral("curl"), 4);
        if (!library.load()) {
            a.error = library.errorString();
            return a;
        }
        const bool complete = resolve(library, "curl_global_init", a.globalInit)
                && resolve(library, "curl_easy_init", a.easyInit)
                && resolve(library, "curl_easy_setopt", a.easySetopt)
                && resolve(library, "curl_easy_perform", a.easyPerform)
                && resolve(library, "curl_easy_strerror", a.easyStrerror)
                && resolve(library, "curl_easy_cleanup", a.easyCleanup)
                && resolve(library, "curl_slist_append", a.slistAppend)
                && resolve(library, "curl_slist_free_all", a.slistFreeAll)
                && resolve(library, "curl_mime_init", a.mimeInit)
                && resolve(library, "curl_mime_addpart", a.mimeAddpart)
                && resolve(library, "curl_mime_data", a.mimeData)
                && resolve(library, "curl_mime_filedata", a.mimeFiledata)
                && resolve(library, "curl_mime_type", a.mimeType)
                && resolve(library, "curl_mime_encoder", a.mimeEncoder)
                && resolve(library, "curl_mime_free", a.mimeFree);
        if (!complete) {
            a.error = library.errorString();
            return a;
        }
        a.globalInit(CURL_GLOBAL_DEFAULT);
        return a;
    }();
    return api;
}

QByteArray angled(const QString &address)
{
    return "<" + address.trimmed().toUtf8() + ">";
}

// Header texts must be ASCII on the wire: anything else goes as an encoded
// word, so every mail program shows the Chinese subject.
QByteArray headerText(const QString &text)
{
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray rfc2822Date()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60,
                                           qAbs(offset) % 60);
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
            + zone.toLatin1();
}

} // namespace

CrashMailer::CrashMailer(const CrashMailSettings &settings)
    : m_settings(settings)
{
}

bool CrashMailer::send(const QString &html)
{
    m_error.clear();
    const CurlApi &api = curlApi();
    if (!api.isLoaded()) {
        m_error = QStringLiteral("cannot load the mail client: ") + api.error;
        return false;
    }
    CURL *curl = api.easyInit();
    if (!curl) {
        m_error = QStringLiteral("cannot start the mail client");
        return false;
    }

    // The path of the URL is the name we greet the server with.
    const QByteArray url = (m_settings.ssl ? "smtps://" : "smtp://") + m_settings.host.toUtf8() + ":"
            + QByteArray::number(m_settings.port.toInt()) + "/localhost";
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    const QByteArray from = angled(m_settings.from);
    char errorBuffer[CURL_ERROR_SIZE] = {};

    api.easySetopt(curl, CURLOPT_URL, url.constData());
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeout));
    api.easySetopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, m_replyTimeout / 1000)));
    api.easySetopt(curl, CURLOPT_USERNAME, user.constData());
    api.easySetopt(curl, CURLOPT_PASSWORD, password.constData());
    api.easySetopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN");
    api.easySetopt(curl, CURLOPT_SASL_IR, 1L);
    api.easySetopt(curl, CURLOPT_MAIL_FROM, from.constData());

    curl_slist *recipients = nullptr;
    QByteArray to;
    for (const QString &recipient : qAsConst(m_settings.recipients)) {
        recipients = api.slistAppend(recipients, angled(recipient).constData());
        to += (to.isEmpty() ? "" : ", ") + angled(recipient);
    }
    api.easySetopt(curl, CURLOPT_MAIL_RCPT, recipients);

    curl_slist *headers = nullptr;
    headers = api.slistAppend(headers, ("Date: " + rfc2822Date()).constData());
    headers = api.slistAppend(headers, ("From: " + from).constData());
    headers = api.slistAppend(headers, ("To: " + to).constData());
    headers = api.slistAppend(headers, ("Subject: " + headerText(m_settings.subject)).constData());
    headers = api.slistAppend(headers, "Content-Type: multipart/related");
    api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = api.mimeInit(curl);
    const QByteArray body = html.toUtf8();
    curl_mimepart *part = api.mimeAddpart(mime);
    api.mimeData(part, body.constData(), size_t(body.size()));
    api.mimeType(part, "text/html; charset=utf-8");
    api.mimeEncoder(part, "8bit");
    for (const QString &path : qAsConst(m_settings.attachments)) {
        if (!QFile::exists(path))
            continue; // a dump or symbol file that is not there is no error
        part = api.mimeAddpart(mime);
        api.mimeFiledata(part, QFile::encodeName(path).constData());
        api.mimeType(part, "application/octet-stream");
        api.mimeEncoder(part, "base64");
    }
    api.easySetopt(curl, CURLOPT_MIMEPOST, mime);

    const CURLcode result = api.easyPerform(curl);
    if (result != CURLE_OK) {
        m_error = QString::fromUtf8(api.easyStrerror(result));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        if (!detail.isEmpty())
            m_error += QStringLiteral(": ") + detail;
        // The detail is the server's or the library's text; keep the secret out.
        if (!m_settings.password.isEmpty())
            m_error.replace(m_settings.password, QStringLiteral("***"));
    }

    api.mimeFree(mime);
    api.slistFreeAll(headers);
    api.slistFreeAll(recipients);
    api.easyCleanup(curl);
    return result == CURLE_OK;
}
