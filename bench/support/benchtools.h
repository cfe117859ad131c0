#ifndef BENCHTOOLS_H
#define BENCHTOOLS_H

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

// What the screen benchmarks share.
namespace BenchTools {

// A message handler that drops the program's debug lines, so that only
// the figures and real warnings reach the terminal.
void quiet(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The value of one line of /proc/self/status ("VmRSS:", say), as the
// kernel writes it, or "unknown".
QString statusLine(const char *key);

// This process's peak resident memory ("VmHWM" of /proc/self/status), as
// the kernel writes it, or "unknown".
QString peakMemory();

// Starts a new high-water mark, so the peak of what follows can be read.
void resetPeakMemory();

// Points the program's data folder (VOMIX_HOME) and settings
// (XDG_CONFIG_HOME) into `home`, and Qt at the offscreen platform unless a
// platform was chosen; before the application object is made.
void useHome(const QTemporaryDir &home);

// "--threads N" among the arguments sizes the global thread pool; without
// it the pool keeps one thread per core Qt sees.
void applyThreadsOption(const QStringList &arguments);

// The N of "--threads N" among the arguments, or 0 without it.
int threadsOption(const QStringList &arguments);

// The longest gap between ticks of a 2 ms timer on the thread that made it,
// from start() on: how long that thread's event loop stood still.
class StallWatch
{
public:
    StallWatch();
    void start();
    // Counts the time since the last tick, for work done outside the
    // event loop.
    void mark();
    double stop();

private:
    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    double m_longestMs = 0;
};

} // namespace BenchTools

#endif // BENCHTOOLS_H
