#ifndef CRASHMAILER_H
#define CRASHMAILER_H

#include "crashmailsettings.h"

#include <QString>

// Sends one crash report by SMTP: the description as an HTML part and every
// attachment file that exists, as a MIME multipart message, logging in with
// AUTH PLAIN. Blocks the calling thread until the server has answered or a
// time-out has passed.
class CrashMailer
{
public:
    explicit CrashMailer(const CrashMailSettings &settings);

    void setConnectTimeout(int msecs) { m_connectTimeout = msecs; }
    void setReplyTimeout(int msecs) { m_replyTimeout = msecs; }

    bool send(const QString &html);
    // Why the last send failed; never holds the password.
    QString errorString() const { return m_error; }

private:
    CrashMailSettings m_settings;
    int m_connectTimeout = 5000;
    int m_replyTimeout = 120000;
    QString m_error;
};

#endif // CRASHMAILER_H
