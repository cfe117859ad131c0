#ifndef BENCHTOOLS_H
#define BENCHTOOLS_H

#include <QString>
#include <QtGlobal>

// What the screen benchmarks share.
namespace BenchTools {

// A message handler that drops the program's debug lines, so that only
// the figures and real warnings reach the terminal.
void quiet(QtMsgType type, const QMessageLogContext &context, const QString &message);

// This process's peak resident memory ("VmHWM" of /proc/self/status), as
// the kernel writes it, or "unknown".
QString peakMemory();

} // namespace BenchTools

#endif // BENCHTOOLS_H
