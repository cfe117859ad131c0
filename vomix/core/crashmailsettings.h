#ifndef CRASHMAILSETTINGS_H
#define CRASHMAILSETTINGS_H

#include <QString>
#include <QStringList>

// Where the crash report goes and as whom it is sent. The account and the
// mailboxes belong to the installation: each is a setting with a built-in
// default, so that a test can point the report at its own server.
struct CrashMailSettings
{
    QString user;
    QString password;
    QString host;
    QString port;
    bool ssl = false;
    QString from;
    QStringList recipients;
    QString subject;
    QStringList attachments;

    // The values from the settings store, each falling back to its default.
    static CrashMailSettings fromSettings();

    static const char *const HostKey;
    static const char *const PortKey;
    static const char *const UserKey;
    static const char *const PasswordKey;
    static const char *const RecipientKey;
};

#endif // CRASHMAILSETTINGS_H
