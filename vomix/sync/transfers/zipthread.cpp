#include "zipthread.h"

#include "zip.h"

#include <QThread>

void ZipThread::end(QThread *thread, Zip *zip, const QObject *owner)
{
    if (thread)
        thread->disconnect(owner);
    if (zip)
        zip->disconnect(owner);
    if (thread) {
        // the run's own end asks for the quit through the owner's thread,
        // which is the one waiting here
        thread->quit();
        thread->wait();
    }
    delete zip;
    delete thread;
}
