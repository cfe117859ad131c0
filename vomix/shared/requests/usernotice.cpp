/*
 * Logs a notice and passes it to one process-wide handler on the application's thread. The handler
 * is kept behind a mutex and copied out before use, so the lock is not held while it runs.
 */
#include "usernotice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QThread>

namespace {

QMutex &handlerLock()
{
    static QMutex lock;
    return lock;
}

UserNotice::Handler &storedHandler()
{
    static UserNotice::Handler handler;
    return handler;
}

UserNotice::Handler currentHandler()
{
    QMutexLocker lock(&handlerLock());
    return storedHandler();
}

} // namespace

void UserNotice::setHandler(Handler handler)
{
    QMutexLocker lock(&handlerLock());
    storedHandler() = std::move(handler);
}

bool UserNotice::hasHandler()
{
    return bool(currentHandler());
}

void UserNotice::show(Style style, const QString &title, const QString &text)
{
    qInfo() << "notice:" << title << text;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    auto run = [style, title, text]() {
        // Looked up when the notice runs, not when it is queued, so a handler replaced in between
        // is the one called.
        if (const Handler handler = currentHandler())
            handler(style, title, text);
    };
    if (QThread::currentThread() == app->thread())
        run();
    else
        QMetaObject::invokeMethod(app, run, Qt::QueuedConnection);
}
