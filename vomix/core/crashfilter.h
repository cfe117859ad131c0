#ifndef CRASHFILTER_H
#define CRASHFILTER_H

#include <QString>
#include <QStringList>

// What happens when the process dies of a fault: the handler writes the
// signal and a backtrace to "vomix.dmp" in the data folder and leaves a
// mark, so that the next start shows the crash report and mails the dump.
// Only async-signal-safe calls run inside the handler; the paths are made
// beforehand.
class CrashFilter
{
public:
    // Installs crashFilter() for SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS,
    // writing into `folder`. Call once, early, on the main thread.
    static void install(const QString &folder);

    static QString dumpPath(const QString &folder);
    // True when a crash left a dump that was not reported yet.
    static bool reportPending(const QString &folder);
    static void clearPending(const QString &folder);
    // The process id written into the dump; 0 when there is none.
    static qint64 crashedProcessId(const QString &folder);
    // The log files that the crashed process wrote (the log names end in its
    // process id), oldest first.
    static QStringList crashLogFiles(const QString &folder);

private:
    static QString markerPath(const QString &folder);
};

#ifdef Q_OS_UNIX
#include <signal.h>

// The signal handler itself; it ends the process with the signal it caught.
extern "C" void crashFilter(int signal, siginfo_t *info, void *context);
#endif

#endif // CRASHFILTER_H
