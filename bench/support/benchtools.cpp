/*
 * Reads the process's own figures from /proc, prepares the environment and thread pool, and times
 * event loop stalls. The free functions keep no state here. A StallWatch goes through start, then
 * timer ticks and mark calls, then stop, which share one clock and one maximum.
 */
#include "benchtools.h"

#include <QByteArray>
#include <QFile>
#include <QThreadPool>

#include <cstdio>

void BenchTools::quiet(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

QString BenchTools::statusLine(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The key carries its colon, as the cut is by key length: "VmHWM:" leaves just the figure
        // and unit.
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(int(qstrlen(key))).trimmed());
    }
    return QStringLiteral("unknown");
}

QString BenchTools::peakMemory()
{
    return statusLine("VmHWM:");
}

void BenchTools::resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BenchTools::useHome(const QTemporaryDir &home)
{
    qputenv("VOMIX_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void BenchTools::applyThreadsOption(const QStringList &arguments)
{
    if (const int threads = threadsOption(arguments))
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
}

int BenchTools::threadsOption(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--threads"));
    // Above 0 rules out both the -1 of a missing option and the program's name; text that is no
    // number also gives 0, which leaves the pool as it is.
    return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : 0;
}

BenchTools::StallWatch::StallWatch()
{
    m_ticker.setInterval(2);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] { mark(); });
}

void BenchTools::StallWatch::start()
{
    m_longestMs = 0;
    m_sinceTick.start();
    m_ticker.start();
}

void BenchTools::StallWatch::mark()
{
    m_longestMs = qMax(m_longestMs, m_sinceTick.nsecsElapsed() / 1e6);
    m_sinceTick.restart();
}

double BenchTools::StallWatch::stop()
{
    // Counts the stretch since the last tick, or a stall that lasts until now would be missed.
    mark();
    m_ticker.stop();
    return m_longestMs;
}
