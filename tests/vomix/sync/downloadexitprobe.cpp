// A program that closes while a picture download waits in the thread pool:
// the download starts only once the application object is going away.
//   downloadexitprobe <address> <file>
// Exits 0 once the pool has finished; a download that waits for an event
// loop that no longer runs keeps it from ever exiting.

#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"

#include <QCoreApplication>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <cstdio>

namespace {

// Holds the pool's only thread until the application is closing, so the
// download queued behind it starts during the close.
class UntilClosing : public QRunnable
{
public:
    void run() override
    {
        while (!QCoreApplication::closingDown())
            QThread::msleep(2);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        fprintf(stderr, "usage: downloadexitprobe <address> <file>\n");
        return 2;
    }
    {
        QCoreApplication app(argc, argv);
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start(new UntilClosing);
        auto *info = new ImageDownloadInfo;
        info->url = QString::fromLocal8Bit(argv[1]);
        info->localPath = QString::fromLocal8Bit(argv[2]);
        info->kind = 2;
        QThreadPool::globalInstance()->start(ImageDownloadTask::create(info));
    }
    return 0;
}
