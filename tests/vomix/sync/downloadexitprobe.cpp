// A program that closes while a picture download is under way.
//   downloadexitprobe queued <address> <file>
//       the download waits in the pool and starts only once the
//       application object is going away
//   downloadexitprobe sent <address> <file>
//       the download starts at once; the program closes when a line
//       arrives on its input
//   downloadexitprobe stubborn <address> <file>
//       as "sent", with other work on the pool that hears no stop; prints
//       "waited <ms>" for the downloads' own exit routine, then lets the
//       work end
// A last argument "report" prints what the download told, a line each as
// it is emitted: "error", "failed: <reason>", "finished".
// Exits 0 once the pool has finished.

#include "imagedownloadinfo.h"
#include "imagedownloadtask.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <cstdio>

namespace {

// released by the application object as it is destroyed
QSemaphore g_closing;
// released once the downloads' exit routine is through
QSemaphore g_stubbornGate;
QElapsedTimer g_exitClock;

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

// Pool work that never hears the program close; bounded, so that a wait
// for it shows as a long one rather than a hung probe.
class Stubborn : public QRunnable
{
public:
    void run() override
    {
        g_stubbornGate.tryAcquire(1, 15000);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const bool report = argc == 5 && QByteArray(argv[4]) == "report";
    const QByteArray mode = argc == 4 || report ? QByteArray(argv[1]) : QByteArray();
    if (mode != "queued" && mode != "sent" && mode != "stubborn") {
        fprintf(stderr, "usage: downloadexitprobe queued|sent|stubborn <address> <file> [report]\n");
        return 2;
    }
    {
        QCoreApplication app(argc, argv);
        if (mode == "stubborn") {
            // called after the routines added later, the downloads' own among them
            qAddPostRoutine([] {
                printf("waited %lld\n", static_cast<long long>(g_exitClock.elapsed()));
                fflush(stdout);
                g_stubbornGate.release();
            });
        }
        if (mode == "queued") {
            QThreadPool::globalInstance()->setMaxThreadCount(1);
            QThreadPool::globalInstance()->start(new UntilClosing);
        }
        auto *info = new ImageDownloadInfo;
        info->url = QString::fromLocal8Bit(argv[2]);
        info->localPath = QString::fromLocal8Bit(argv[3]);
        info->kind = 2;
        ImageDownloadTask *task = ImageDownloadTask::create(info);
        if (report) {
            // direct: the reports come from the pool thread while the
            // application object goes, when no queued call is delivered
            const auto say = [](const QByteArray &line) {
                printf("%s\n", line.constData());
                fflush(stdout);
            };
            QObject::connect(task, qOverload<>(&ImageDownloadTask::downloadOccurError), [say] { say("error"); });
            QObject::connect(task, &ImageDownloadTask::downloadFailed,
                             [say](const QString &why) { say("failed: " + why.toUtf8()); });
            QObject::connect(task, &ImageDownloadTask::downloadFinishedWithLocalUrl,
                             [say](const QString &) { say("finished"); });
        }
        QThreadPool::globalInstance()->start(task);
        // called before the routines added earlier, the downloads' own among them
        qAddPostRoutine([] { g_closing.release(); });
        if (mode == "stubborn") {
            QThreadPool::globalInstance()->start(new Stubborn);
            qAddPostRoutine([] { g_exitClock.start(); });
        }
        if (mode != "queued") {
            QSocketNotifier input(0, QSocketNotifier::Read);
            QObject::connect(&input, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
            app.exec();
        }
    }
    return 0;
}
