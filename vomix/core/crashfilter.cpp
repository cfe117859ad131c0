/*
 * Writes a short text dump when a fatal signal arrives and lets a later start find it. install()
 * prepares the two paths, the unwinder and a separate stack beforehand, because the handler may
 * not allocate. The marker file is made after the dump and is all that clearPending() removes, so
 * a reported crash keeps its dump. The process id in the dump leads to the log files whose names
 * end in it.
 */
#include "crashfilter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>

#ifdef Q_OS_UNIX
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace {

const char kDumpName[] = "vomix.dmp";
const char kMarkerName[] = "vomix.dmp.unsent";

#ifdef Q_OS_UNIX

// Filled by install(): the handler may not allocate or convert text.
char g_dumpPath[4096];
char g_markerPath[4096];
// Set on the first entry, so that a second fault met while the dump is being written skips the
// writing and goes straight to the default ending.
volatile sig_atomic_t g_inHandler = 0;
// Own stack, so that a stack overflow can still be reported.
char g_altStack[1 << 16];

const int kSignals[] = { SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS };

const char *signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "?";
    }
}

void writeText(int fd, const char *text)
{
    size_t left = strlen(text);
    while (left > 0) {
        // write() may take only part of the text, so the loop goes on from where it stopped. An
        // error or a zero result gives up, as the handler has no other way to report it.
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0)
            return;
        text += n;
        left -= size_t(n);
    }
}

// Lower-case digits in `base` without prefix, as async-signal-safe text.
void writeNumber(int fd, unsigned long long value, unsigned base)
{
    char buffer[32];
    // Digits are filled in from the end of the buffer, lowest first: 255 in base 16 gives "ff".
    // The largest 64-bit value needs 20 decimal digits, so 31 places are enough for both bases
    // used. The do loop makes zero come out as "0".
    int pos = sizeof(buffer) - 1;
    buffer[pos] = '\0';
    do {
        buffer[--pos] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value && pos > 0);
    writeText(fd, buffer + pos);
}

void writeLine(int fd, const char *label, unsigned long long value, unsigned base)
{
    writeText(fd, label);
    writeNumber(fd, value, base);
    writeText(fd, "\n");
}

void writeFault(int fd, int signal, const siginfo_t *info)
{
    const unsigned long long address =
            info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0;
    const int code = info ? info->si_code : 0;
    // The code is in hexadecimal here and in decimal further down: signal 11 gives "errCode: b"
    // and "signal: 11 (SIGSEGV)".
    writeLine(fd, "errCode: ", unsigned(signal), 16);
    writeLine(fd, "errAddr: ", address, 16);
    writeLine(fd, "errFlag: ", unsigned(code), 16);
    writeText(fd, "signal: ");
    writeNumber(fd, unsigned(signal), 10);
    writeText(fd, " (");
    writeText(fd, signalName(signal));
    writeText(fd, ")\n");
    // crashedProcessId() searches for this line by its exact form, so label and decimal base must
    // change in both places together.
    writeLine(fd, "pid: ", unsigned(::getpid()), 10);
}

#endif

} // namespace

#ifdef Q_OS_UNIX
extern "C" void crashFilter(int signal, siginfo_t *fault, void *context)
{
    Q_UNUSED(context)
    if (!g_inHandler) {
        g_inHandler = 1;
        // Standard error comes first, so the fault is still shown when the dump file cannot be
        // opened.
        writeFault(STDERR_FILENO, signal, fault);
        const int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, "Vomix crash dump\n");
            writeFault(fd, signal, fault);
            writeText(fd, "backtrace:\n");
            void *frames[128];
            const int count = ::backtrace(frames, 128);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
            // Created only once the dump has been opened, written and closed, so the mark does not
            // announce a dump that was never begun. The file stays empty, as only its existence
            // counts.
            const int marker = ::open(g_markerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (marker >= 0)
                ::close(marker);
        }
    }
    // The handler was reset on entry (SA_RESETHAND): the signal, raised
    // again or met again on return, now ends the process as it would have.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
#endif

void CrashFilter::install(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QByteArray dump = QFile::encodeName(dumpPath(folder));
    const QByteArray marker = QFile::encodeName(markerPath(folder));
    // A path that does not fit leaves the handlers uninstalled rather than writing to a cut-off
    // name. Equal length is refused too, because the copy below needs one more byte for the
    // closing zero.
    if (size_t(dump.size()) >= sizeof(g_dumpPath) || size_t(marker.size()) >= sizeof(g_markerPath))
        return;
    memcpy(g_dumpPath, dump.constData(), size_t(dump.size()) + 1);
    memcpy(g_markerPath, marker.constData(), size_t(marker.size()) + 1);

    // backtrace() loads its unwinder on first use, which allocates: do it now.
    void *frames[4];
    ::backtrace(frames, 4);

    stack_t stack;
    memset(&stack, 0, sizeof(stack));
    stack.ss_sp = g_altStack;
    // An alternate stack belongs to the thread that sets it, so it serves the thread that calls
    // install().
    stack.ss_size = sizeof(g_altStack);
    ::sigaltstack(&stack, nullptr);

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = &crashFilter;
    // SA_SIGINFO passes the fault address to the handler and SA_ONSTACK runs it on the stack set
    // above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
#else
    Q_UNUSED(folder)
#endif
}

QString CrashFilter::dumpPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(kDumpName));
}

QString CrashFilter::markerPath(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(kMarkerName));
}

bool CrashFilter::reportPending(const QString &folder)
{
    // Both files are needed: a mark whose dump has been deleted counts as nothing to report.
    return QFile::exists(markerPath(folder)) && QFile::exists(dumpPath(folder));
}

void CrashFilter::clearPending(const QString &folder)
{
    QFile::remove(markerPath(folder));
}

qint64 CrashFilter::crashedProcessId(const QString &folder)
{
    QFile dump(dumpPath(folder));
    if (!dump.open(QIODevice::ReadOnly))
        return 0;
    // The header comes first; the backtrace after it does not matter here.
    const QString head = QString::fromLatin1(dump.read(1024));
    // The multi-line option lets the pattern match one whole line within the header, so "pid:
    // 4711" gives 4711.
    const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^pid: (\\d+)$"), QRegularExpression::MultilineOption)
                    .match(head);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

QStringList CrashFilter::crashLogFiles(const QString &folder)
{
    const qint64 pid = crashedProcessId(folder);
    if (pid <= 0)
        return {};
    // The dot keeps process 123 from claiming the log of process 4123, whose name ends in the same
    // digits.
    const QString suffix = QLatin1Char('.') + QString::number(pid);
    QStringList files;
    // Sorting by time puts the newest first, so the reversed flag gives the oldest first.
    const QFileInfoList entries = QDir(QDir(folder).filePath(QStringLiteral("Logs")))
                                          .entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().endsWith(suffix))
            files << entry.absoluteFilePath();
    }
    return files;
}
