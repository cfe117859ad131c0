#include "zipthread.h"

#include "threadjoin.h"
#include "zip.h"

#include <QThread>

void ZipThread::end(QThread *thread, Zip *zip, const QObject *owner)
{
    if (thread)
        thread->disconnect(owner);
    if (zip) {
        zip->disconnect(owner);
        zip->stop();
    }
    // a stopped run leaves at its next 64 KB, well within the bound
    ThreadJoin::finish(thread, zip);
}
