#ifndef SAMPLESERVICE_H
#define SAMPLESERVICE_H

#include "fakemakerservice.h"
#include "samplelibrary.h"

#include <QHash>
#include <QMutex>
#include <QVariantList>

// Answers what the program sends from sign-in to a main window with a loaded
// library, from a sample library: sign-in, the dealer's rights, the library
// version and the full load, the shared lists, messages, the phone inbox,
// recent logins, pictures by address, the server time, and "yes" for writes.
// Runs on the fake service's thread; the little state it keeps (sessions,
// read marks, the inbox) is under a mutex.
class SampleService
{
public:
    using Request = VomixTest::FakeMakerService::Request;
    using Reply = VomixTest::FakeMakerService::Reply;

    explicit SampleService(const SampleLibrary &library);

    // Fills `reply` for `request`; always answers.
    bool answer(const Request &request, Reply &reply);

    // One line for the log: method, path and command or route, no values
    // (requests carry passwords).
    static QString describe(const Request &request);

private:
    Reply login(const Request &request);
    Reply command(const QString &name, const Request &request);
    Reply route(const QString &name, const Request &request);
    Reply picture(const QString &path, const QString &process);
    Reply userService(const Request &request);
    QVariantMap sessionAccount(const Request &request) const;
    QString rootOf(const Request &request) const;

    SampleLibrary m_library;
    mutable QMutex m_mutex;
    QHash<QString, QString> m_sessions; // session id -> user
    QVariantList m_messages;
    QVariantList m_inbox;
};

#endif // SAMPLESERVICE_H
