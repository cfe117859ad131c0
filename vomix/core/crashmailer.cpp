#include "crashmailer.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <curl/curl.h>

#include <mutex>

namespace {

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    initCurl();
    CURL *curl = curl_easy_init();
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

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeout));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, m_replyTimeout / 1000)));
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN");
    curl_easy_setopt(curl, CURLOPT_SASL_IR, 1L);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());

    curl_slist *recipients = nullptr;
    QByteArray to;
    for (const QString &recipient : qAsConst(m_settings.recipients)) {
        recipients = curl_slist_append(recipients, angled(recipient).constData());
        to += (to.isEmpty() ? "" : ", ") + angled(recipient);
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);

    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, ("Date: " + rfc2822Date()).constData());
    headers = curl_slist_append(headers, ("From: " + from).constData());
    headers = curl_slist_append(headers, ("To: " + to).constData());
    headers = curl_slist_append(headers, ("Subject: " + headerText(m_settings.subject)).constData());
    headers = curl_slist_append(headers, "Content-Type: multipart/related");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = curl_mime_init(curl);
    const QByteArray body = html.toUtf8();
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, body.constData(), size_t(body.size()));
    curl_mime_type(part, "text/html; charset=utf-8");
    curl_mime_encoder(part, "8bit");
    for (const QString &path : qAsConst(m_settings.attachments)) {
        if (!QFile::exists(path))
            continue; // a dump or symbol file that is not there is no error
        part = curl_mime_addpart(mime);
        curl_mime_filedata(part, QFile::encodeName(path).constData());
        curl_mime_type(part, "application/octet-stream");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);

    const CURLcode result = curl_easy_perform(curl);
    if (result != CURLE_OK) {
        m_error = QString::fromUtf8(curl_easy_strerror(result));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        if (!detail.isEmpty())
            m_error += QStringLiteral(": ") + detail;
        // The detail is the server's or the library's text; keep the secret out.
        if (!m_settings.password.isEmpty())
            m_error.replace(m_settings.password, QStringLiteral("***"));
    }

    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}
