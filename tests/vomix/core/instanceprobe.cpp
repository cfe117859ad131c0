// Helper process of the single-instance and crash tests. It reports on
// stdout, one "key:value" line at a time; texts travel as base64 of UTF-8,
// so that any message survives the command line and the pipe.
//
//   instanceprobe first <wiring>     first instance with a minimised window
//                                   behind another window, until its input
//                                   is closed; wiring is "main" (message
//                                   connected to activateWindow, activation
//                                   window set without), "own" (activation
//                                   window set with activation) or "none"
//   instanceprobe send <b64> <ms>    sends a message, exit 0 when delivered
//   instanceprobe crash <kind>       installs the crash filter and faults

#include "crashfilter.h"
#include "singleapplication.h"
#include "vpaths.h"

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void say(const QByteArray &line)
{
    fprintf(stdout, "%s\n", line.constData());
    fflush(stdout);
}

QByteArray activeName()
{
    QWidget *active = QApplication::activeWindow();
    return active ? active->objectName().toUtf8() : QByteArray("none");
}

int first(int argc, char **argv, const QByteArray &wiring)
{
    SingleApplication app(argc, argv);
    if (app.isRunning()) {
        say("running:1");
        return 2;
    }
    QWidget probe;
    probe.setObjectName("probe");
    probe.resize(200, 100);
    probe.showMinimized();
    // A later window takes the focus, so activation is visible.
    QWidget other;
    other.setObjectName("other");
    other.resize(200, 100);
    other.show();
    other.activateWindow();

    if (wiring == "main") {
        QObject::connect(&app, &SingleApplication::messageReceived, &app,
                         &SingleApplication::activateWindow);
        app.setActivationWindow(&probe, false);
    } else if (wiring == "own") {
        app.setActivationWindow(&probe, true);
    } else {
        app.setActivationWindow(&probe, false);
    }

    QObject::connect(&app, &SingleApplication::messageReceived, &app, [&](const QString &message) {
        say("message:" + message.toUtf8().toBase64());
        say("minimized:" + QByteArray::number(probe.isMinimized() ? 1 : 0));
        // Activation reaches the window through the platform: give it time.
        auto *clock = new QElapsedTimer;
        clock->start();
        auto *poll = new QTimer(&app);
        QObject::connect(poll, &QTimer::timeout, &app, [=, &probe]() {
            if (QApplication::activeWindow() == &probe || clock->elapsed() > 1000) {
                poll->stop();
                poll->deleteLater();
                delete clock;
                say("active:" + activeName());
            }
        });
        poll->start(10);
    });

    // The test ends this process by closing its input, so that it cleans up.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&]() {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof(buffer)) <= 0) {
            input.setEnabled(false);
            app.quit();
        }
    });

    QTimer::singleShot(0, &app, [&]() {
        QApplication::processEvents();
        say("before:" + activeName() + " minimized:" + QByteArray::number(probe.isMinimized() ? 1 : 0));
        say("listening:1");
    });
    return app.exec();
}

int send(int argc, char **argv, const QByteArray &text, int timeout)
{
    SingleApplication app(argc, argv);
    QElapsedTimer clock;
    clock.start();
    const bool sent = app.sendMessage(QString::fromUtf8(QByteArray::fromBase64(text)), timeout);
    say("sent:" + QByteArray::number(sent ? 1 : 0) + " running:"
        + QByteArray::number(app.isRunning() ? 1 : 0) + " elapsed:"
        + QByteArray::number(clock.elapsed()));
    return sent ? 0 : 1;
}

// Both volatile: the compiler turns 1 / x into a comparison otherwise.
volatile int g_seven = 7;
volatile int g_zero = 0;

// The faults are the point here: the sanitizers of the test build must not
// stop the program before the signal does.
__attribute__((no_sanitize("address", "undefined"))) int crash(const QByteArray &kind)
{
    CrashFilter::install(Fendal::VPaths::dataDir());
    say("installed:1");
    if (kind == "segv") {
        volatile int *nowhere = nullptr;
        *nowhere = 1;
    } else if (kind == "abort") {
        std::abort();
    } else if (kind == "fpe") {
        volatile int result = g_seven / g_zero;
        (void)result;
    } else if (kind == "ill") {
        __builtin_trap();
    } else if (kind == "bus") {
        // Touching a mapping past the end of its file is a bus error.
        char path[] = "/tmp/instanceprobe-bus-XXXXXX";
        const int fd = mkstemp(path);
        unlink(path);
        volatile char *page = static_cast<char *>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
        volatile char c = page[0];
        (void)c;
    }
    say("survived:1");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "first")
        return first(argc, argv, argc > 2 ? QByteArray(argv[2]) : QByteArray("main"));
    if (mode == "send" && argc > 3)
        return send(argc, argv, argv[2], atoi(argv[3]));
    if (mode == "crash" && argc > 2)
        return crash(argv[2]);
    fprintf(stderr, "usage: instanceprobe first|send|crash ...\n");
    return 64;
}
