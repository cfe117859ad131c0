/*
 * Starts curl without a shell, collects what it prints through a pipe and measures the wall time
 * until it has ended. The shorter seconds() passes a null transfer to the longer one, which asks
 * curl for its own timing only when there is a place to put it. Both give -1 on failure and fill
 * in the error when the caller wants it. writeConfig() prepares the file that a later run can be
 * given with -K.
 */
#include "curlprocess.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

double CurlProcess::seconds(const QStringList &arguments, QString *error)
{
    return seconds(arguments, nullptr, error);
}

// curl is started by posix_spawn, which shares the benchmark's memory with
// the child until it runs curl. A fork (as QProcess does) marks every page
// of the benchmark copy-on-write instead, and the first write to each page
// after every start of curl then faults: on a virtual machine that cost
// more than the transfers measured in the benchmark's memory.
double CurlProcess::seconds(const QStringList &arguments, double *transfer, QString *error)
{
    QStringList all = arguments;
    if (transfer)
        all = QStringList { QStringLiteral("-w"), QStringLiteral("%{time_total}\n") } + arguments;
    // These byte arrays own the text that argv points into, so they must stay unchanged until curl
    // is spawned.
    std::vector<QByteArray> texts { QByteArrayLiteral("curl") };
    for (const QString &argument : qAsConst(all))
        texts.push_back(argument.toLocal8Bit());
    std::vector<char *> argv;
    // By reference: data() of a copy would leave argv pointing at a buffer that is gone after the
    // loop step.
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int output[2];
    // Close-on-exec keeps both pipe ends out of curl; the copy that dup2 makes as its standard
    // output does not inherit the flag.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        if (error)
            *error = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
    // The parent's write end has to be closed before the loop below, or read would wait for ever
    // for an end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    QByteArray printed;
    char buffer[4096];
    for (;;) {
        // Reads to the end before waiting for curl, which could otherwise block on a full pipe.
        // After a failed spawn the 0 ends the loop at once.
        const ssize_t got = spawned == 0 ? ::read(output[0], buffer, sizeof(buffer)) : 0;
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        printed.append(buffer, int(got));
    }
    ::close(output[0]);
    int status = 0;
    while (spawned == 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const double elapsed = timer.nsecsElapsed() / 1e9;
    // posix_spawnp returns its error number instead of setting errno, so the message is made from
    // that value.
    if (spawned != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error) {
            *error = spawned != 0 ? QStringLiteral("cannot start curl: %1").arg(QString::fromLocal8Bit(std::strerror(spawned)))
                                  : QStringLiteral("curl failed (exit %1)").arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        return -1;
    }
    // The timing is the last line printed: "0.012\n" is trimmed and read as 0.012, whatever lines
    // came before it.
    if (transfer)
        *transfer = QString::fromLatin1(printed).trimmed().section(QLatin1Char('\n'), -1).toDouble();
    return elapsed;
}

bool CurlProcess::writeConfig(const QString &path, const QStringList &urls, const QStringList &outputs,
                              const QStringList &ranges)
{
    QByteArray config;
    for (int i = 0; i < urls.size(); ++i) {
        config += "url = \"" + urls.at(i).toUtf8() + "\"\n";
        config += "output = \"" + outputs.value(i).toUtf8() + "\"\n";
        // value() gives an empty string past the end of the list, so a short or empty ranges list
        // means whole files and at(i) stays within bounds.
        if (!ranges.value(i).isEmpty())
            config += "range = \"" + ranges.at(i).toUtf8() + "\"\n";
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(config) == config.size();
}
