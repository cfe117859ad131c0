#include "curlprocess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

double CurlProcess::seconds(const QStringList &arguments, QString *error)
{
    return seconds(arguments, nullptr, error);
}

double CurlProcess::seconds(const QStringList &arguments, double *transfer, QString *error)
{
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList all = arguments;
    if (transfer)
        all = QStringList { QStringLiteral("-w"), QStringLiteral("%{time_total}\n") } + arguments;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), all);
    const bool finished = curl.waitForFinished(300000);
    const double elapsed = timer.nsecsElapsed() / 1e9;
    if (!finished || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("curl failed (exit %1): %2").arg(curl.exitCode()).arg(curl.errorString());
        return -1;
    }
    if (transfer)
        *transfer = QString::fromLatin1(curl.readAllStandardOutput()).trimmed().section(QLatin1Char('\n'), -1)
                            .toDouble();
    return elapsed;
}

bool CurlProcess::writeConfig(const QString &path, const QStringList &urls, const QStringList &outputs,
                              const QStringList &ranges)
{
    QByteArray config;
    for (int i = 0; i < urls.size(); ++i) {
        config += "url = \"" + urls.at(i).toUtf8() + "\"\n";
        config += "output = \"" + outputs.value(i).toUtf8() + "\"\n";
        if (!ranges.value(i).isEmpty())
            config += "range = \"" + ranges.at(i).toUtf8() + "\"\n";
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(config) == config.size();
}
