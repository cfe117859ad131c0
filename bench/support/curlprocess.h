#ifndef CURLPROCESS_H
#define CURLPROCESS_H

#include <QString>
#include <QStringList>

// Runs the curl program as the reference the benchmarks compare against.
class CurlProcess
{
public:
    // Wall time of one run of curl with these arguments, -1 when it could
    // not run or ended with an error (then `error` tells why).
    static double seconds(const QStringList &arguments, QString *error = nullptr);
    // As seconds(), and `transfer` gets the time curl itself reports for the
    // transfer ("time_total"): without the start of the process, which on a
    // busy machine can take longer than a 20 MB transfer on loopback.
    static double seconds(const QStringList &arguments, double *transfer, QString *error = nullptr);
    // Writes a configuration for `curl -K`: one transfer per entry, each
    // with its address, output file and, where given, byte range.
    static bool writeConfig(const QString &path, const QStringList &urls, const QStringList &outputs,
                            const QStringList &ranges = QStringList());
};

#endif // CURLPROCESS_H
