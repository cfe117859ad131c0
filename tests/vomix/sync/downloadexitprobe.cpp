// A program that closes while a picture download is under way.
//   downloadexitprobe queued <address> <file>
//       the download waits in the pool and starts only once the
//       application object is going away
//   downloadexitprobe sent <address> <file>
//       the download starts at once; the program closes when a line
//       arrives on its input
// Exits 0 once the pool has finished.

#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <cstdio>

namespace {

// released by the application object as it is destroyed
QSemaphore g_closing;

// Holds the pool's only thread until the application object is being
// destroyed, so the download queued behind it is still waiting then.
class UntilClosing : public QRunnable
{
public:
    void run() override
    {
        g_closing.acquire();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const QByteArray mode = argc == 4 ? QByteArray(argv[1]) : QByteArray();
    if (mode != "queued" && mode != "sent") {
        fprintf(stderr, "usage: downloadexitprobe queued|sent <address> <file>\n");
        return 2;
    }
    {
        QCoreApplication app(argc, argv);
        if (mode == "queued") {
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            QThreadPool::globalInstance()->start(new UntilClosing);
        }
        auto *info = new ImageDownloadInfo;
        info->url = QString::fromLocal8Bit(argv[2]);
        info->localPath = QString::fromLocal8Bit(argv[3]);
        info->kind = 2;
        QThreadPool::globalInstance()->start(ImageDownloadTask::create(info));
        // called before the routines added earlier, the downloads' own among them
        qAddPostRoutine([] { g_closing.release(); });
        if (mode == "sent") {
            QSocketNotifier input(0, QSocketNotifier::Read);
            QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
            app.exec();
        }
    }
    return 0;
}
