#include "loginkeychain.h"

#include "vwait.h"

#include <qt5keychain/keychain.h>

#include <QEventLoop>

const char *const LoginKeychain::ServiceName = "vomix";

namespace {

const int kStoreWaitMs = 5000;

// Runs the job to its end in a quiet wait (sign-in waits on it with the form
// still open); false on error or when the store does not answer in time.
bool runJob(QKeychain::Job *job)
{
    job->setAutoDelete(false);
    // never a clear-text settings file in place of the secret store
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job->start();
    if (!finished)
        Fendal::VWait::exec(loop, kStoreWaitMs);
    return finished && job->error() == QKeychain::NoError;
}

} // namespace

bool LoginKeychain::write(const QString &account, const QString &password)
{
    if (account.isEmpty())
        return false;
    auto *job = new QKeychain::WritePasswordJob(QLatin1String(ServiceName));
    job->setKey(account);
    job->setTextData(password);
    const bool ok = runJob(job);
    job->deleteLater();
    return ok;
}

QString LoginKeychain::read(const QString &account)
{
    if (account.isEmpty())
        return QString();
    auto *job = new QKeychain::ReadPasswordJob(QLatin1String(ServiceName));
    job->setKey(account);
    const QString password = runJob(job) ? job->textData() : QString();
    job->deleteLater();
    return password;
}

void LoginKeychain::remove(const QString &account)
{
    if (account.isEmpty())
        return;
    auto *job = new QKeychain::DeletePasswordJob(QLatin1String(ServiceName));
    job->setKey(account);
    runJob(job);
    job->deleteLater();
}
