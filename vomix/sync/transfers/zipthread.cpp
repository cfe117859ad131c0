#include "zipthread.h"

#include "threadjoin.h"
#include "zip.h"

#include <QDebug>
#include <QThread>

bool ZipThread::end(QThread *thread, Zip *zip, const QObject *owner)
{
    if (thread)
        thread->disconnect(owner);
    if (zip) {
        zip->disconnect(owner);
        zip->stop();
    }
    // a stopped run leaves at its next 64 KB, well within the bound
    if (ThreadJoin::finish(thread, zip))
        return true;
    qWarning() << "ZipThread: a package run still under way after the bound, let go";
    return false;
}
