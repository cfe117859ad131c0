#ifndef BENCHTOOLS_H
#define BENCHTOOLS_H

#include <QString>
#include <QTemporaryDir>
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

} // namespace BenchTools

#endif // BENCHTOOLS_H
