/*
 * Redirects the program's folders through environment variables and starts a watchdog thread for
 * the test process. The constructor stores the temporary path in a file-wide string, from which
 * the static path functions build their results, so it has to run before they are used. The
 * watchdog sleeps until its time is up or its destructor wakes it; on a timeout it prints the
 * running test function and queues the window listing to the application's thread.
 */
#include "testenvironment.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace VomixTest {

namespace {
// Empty until a TestEnvironment is made; dataDir() would then give "/home".
QString g_root;
}

namespace {

// A test program that runs past this many seconds (VOMIX_TEST_HANG_REPORT_SECONDS,
// default 200, below CTest's limit) says where it is and which windows are
// open, so a hang seen once on a busy machine leaves its cause in the log.
class HangReport
{
public:
    HangReport()
    {
        // A value that is set but is no number reads as 0 and so turns the report off, as 0 or a
        // negative number does.
        const int seconds = qEnvironmentVariableIsSet("VOMIX_TEST_HANG_REPORT_SECONDS")
                ? qEnvironmentVariableIntValue("VOMIX_TEST_HANG_REPORT_SECONDS")
                : 200;
        if (seconds <= 0)
            return;
        m_thread = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Returns m_stop: true ends the thread silently, false means the time ran out. The
            // predicate also covers a stop set before the wait begins and spurious wakeups.
            if (m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stop; }))
                return;
            const char *function = QTest::currentTestFunction();
            std::fprintf(stderr, "still running after %d s, in %s\n", seconds, function ? function : "(no test function)");
            // the windows are read on their own thread, which a modal dialog
            // or a waiting event loop still serves
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, &HangReport::describeWindows, Qt::QueuedConnection);
        });
    }

    ~HangReport()
    {
        if (!m_thread.joinable())
            return;
        {
            // Under the lock the flag cannot change between the waiter's check and its sleep,
            // which would lose the wakeup.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    // Static, so a queued call that runs late needs no HangReport object.
    static void describeWindows()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible())
                continue;
            QStringList texts;
            const QList<QLabel *> labels = window->findChildren<QLabel *>();
            for (QLabel *label : labels) {
                if (label->isVisible() && !label->text().isEmpty())
                    texts << label->text();
            }
            std::fprintf(stderr, "open window: %s \"%s\"%s: %s\n", window->metaObject()->className(),
                         qPrintable(window->windowTitle()), window->isModal() ? " (modal)" : "",
                         qPrintable(texts.join(QStringLiteral(" | "))));
        }
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
};

} // namespace

TestEnvironment::TestEnvironment()
    : m_dir(QDir::tempPath() + QStringLiteral("/vomix-test-XXXXXX"))
{
    g_root = m_dir.path();
    QDir(g_root).mkpath(QStringLiteral("config"));
    QDir(g_root).mkpath(QStringLiteral("home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir()));
    qputenv("VOMIX_HOME", QFile::encodeName(dataDir()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static, so it starts once per process and outlives this object.
    static HangReport report;
}

QString TestEnvironment::root()
{
    return g_root;
}

QString TestEnvironment::dataDir()
{
    return g_root + QStringLiteral("/home");
}

QString TestEnvironment::configDir()
{
    return g_root + QStringLiteral("/config");
}

} // namespace VomixTest
