/*
 * Fills in the account, server and recipient of the crash mail from the settings store, with
 * built-in values for what is missing. The attachment list is left empty.
 */
#include "crashmailsettings.h"

#include "vsetting.h"

const char *const CrashMailSettings::HostKey = "crash_mail_host";
const char *const CrashMailSettings::PortKey = "crash_mail_port";
const char *const CrashMailSettings::UserKey = "crash_mail_user";
const char *const CrashMailSettings::PasswordKey = "crash_mail_password";
const char *const CrashMailSettings::RecipientKey = "crash_mail_recipient";

namespace {

QString setting(const char *key, const char *fallback)
{
    const QString value = Fendal::VSetting().value(QLatin1String(key)).toString();
    // An empty stored value counts as missing, so a setting cannot blank out its default.
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

} // namespace

CrashMailSettings CrashMailSettings::fromSettings()
{
    CrashMailSettings mail;
    mail.user = setting(UserKey, "vomix_crash@mail.zelkor.com");
    mail.password = setting(PasswordKey, "plokijuhn947");
    mail.host = setting(HostKey, "smtp.mail.zelkor.com");
    mail.port = setting(PortKey, "25");
    mail.ssl = false;
    // The sender follows the account, so a changed user setting changes both.
    mail.from = mail.user;
    mail.recipients << setting(RecipientKey, "crashreport@zelkor.com");
    mail.subject = QString::fromUtf8("Vomix崩溃记录");
    return mail;
}
