/*
 * Builds a MIME mail from the settings and sends it through libcurl, whose functions are reached
 * through a table fetched at run time. send() sets the options on a fresh handle, adds recipients,
 * headers, the HTML part and the attachments, and then makes one blocking transfer. libcurl does
 * not copy the lists, the MIME tree or the error buffer, so they must live until that transfer is
 * over. They are released afterwards, whether it worked or not.
 */
#include "crashmailer.h"

#include "curllibrary.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace {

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
    // The encoded word holds the Base64 form of the UTF-8 bytes: "中" becomes "=?UTF-8?B?5Lit?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray rfc2822Date()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    // The sign is written apart from the digits so that neither half turns negative: 330 minutes
    // give "+0530" and -210 give "-0330".
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60,
                                           qAbs(offset) % 60);
    // The C locale keeps day and month names in English, as mail dates require, whatever language
    // the user has set.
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
    // loaded with the first mail, not at start: a mail is seldom sent
    QString why;
    const Fendal::CurlFunctions *functions = Fendal::CurlLibrary::functions(&why);
    if (!functions) {
        m_error = QStringLiteral("cannot load the mail client: ") + why;
        return false;
    }
    const Fendal::CurlFunctions &api = *functions;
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
    // Keeps libcurl from using signals for its time-outs, which matters in a process with several
    // threads.
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(m_connectTimeout));
    // This option counts whole seconds while the connect time-out counts milliseconds: 120000
    // becomes 120, and 500 becomes 1 instead of 0.
    api.easySetopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(qMax(1, m_replyTimeout / 1000)));
    api.easySetopt(curl, CURLOPT_USERNAME, user.constData());
    api.easySetopt(curl, CURLOPT_PASSWORD, password.constData());
    api.easySetopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN");
    // Sends the login data along with the AUTH command, which saves one exchange with the server.
    api.easySetopt(curl, CURLOPT_SASL_IR, 1L);
    api.easySetopt(curl, CURLOPT_MAIL_FROM, from.constData());

    curl_slist *recipients = nullptr;
    QByteArray to;
    for (const QString &recipient : qAsConst(m_settings.recipients)) {
        // The list copies each string, so the temporary from angled() may go at the end of the
        // line.
        recipients = api.slistAppend(recipients, angled(recipient).constData());
        to += (to.isEmpty() ? "" : ", ") + angled(recipient);
    }
    // These are the envelope addresses the server delivers to; the To header below is only what
    // the reader sees.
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
    // The body is copied into the part with an explicit length, so no closing zero is needed.
    api.mimeData(part, body.constData(), size_t(body.size()));
    api.mimeType(part, "text/html; charset=utf-8");
    api.mimeEncoder(part, "8bit");
    for (const QString &path : qAsConst(m_settings.attachments)) {
        if (!QFile::exists(path))
            continue; // a dump or symbol file that is not there is no error
        part = api.mimeAddpart(mime);
        // Only the name is handed over here. The file is read during the transfer, so it must stay
        // in place until easyPerform() returns.
        api.mimeFiledata(part, QFile::encodeName(path).constData());
        api.mimeType(part, "application/octet-stream");
        api.mimeEncoder(part, "base64");
    }
    api.easySetopt(curl, CURLOPT_MIMEPOST, mime);

    const CURLcode result = api.easyPerform(curl);
    if (result != CURLE_OK) {
        // The general text for the result code comes first, followed by the detail from the error
        // buffer if there is one.
        m_error = QString::fromUtf8(api.easyStrerror(result));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        if (!detail.isEmpty())
            m_error += QStringLiteral(": ") + detail;
        // The detail is the server's or the library's text; keep the secret out.
        if (!m_settings.password.isEmpty())
            m_error.replace(m_settings.password, QStringLiteral("***"));
    }

    // No return lies between the creation of the handle and this point, so a failed transfer is
    // cleaned up as well.
    api.mimeFree(mime);
    api.slistFreeAll(headers);
    api.slistFreeAll(recipients);
    api.easyCleanup(curl);
    return result == CURLE_OK;
}
