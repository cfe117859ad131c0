/*
 * Routes the program's log lines into glog, with one file prefix per severity, under a folder
 * taken from the environment or from the program's path. InitLogSystem sets the flags and starts
 * glog, then points its output at that folder. Whether glog is initialised is the one switch the
 * functions share: while it is not, warning writes to Qt's message output.
 */
#include "vxlog.h"

#include <glog/logging.h>

#include <QDebug>
#include <QDir>

namespace Fendal {
namespace VXLog {

QString logFolder(const char *programPath)
{
    QString folder;
    const QString home = qEnvironmentVariable("VOMIX_HOME");
    if (!home.isEmpty()) {
        // A relative VOMIX_HOME is resolved against the current directory at the time of the call.
        folder = QDir(home).absolutePath();
    } else {
        folder = QString::fromLocal8Bit(programPath);
        // Both separators count, since a path may mix them: C:/tools\app.exe is cut at index 8 and
        // leaves C:/tools.
        const int cut = qMax(folder.lastIndexOf(QLatin1Char('/')), folder.lastIndexOf(QLatin1Char('\\')));
        if (cut >= 0)
            folder.truncate(cut);
    }
    return folder + QStringLiteral("/Logs/");
}

void InitLogSystem(const char *programPath)
{
    FLAGS_minloglevel = google::GLOG_INFO;
    FLAGS_alsologtostderr = true;
    // Write each line at once: the log is read after crashes.
    FLAGS_logbuflevel = -1;
    // glog aborts the process on a second InitGoogleLogging, hence the test.
    if (!google::IsGoogleLoggingInitialized())
        google::InitGoogleLogging(programPath);

    const QString folder = logFolder(programPath);
    QDir dir(folder);
    if (!dir.exists())
        QDir().mkdir(folder);

    // Destinations first: a line written before them would open a file in
    // the library's default folder, outside the data folder.
    const QByteArray base = QFile::encodeName(folder);
    google::SetLogDestination(google::GLOG_INFO, (base + "INFO_").constData());
    google::SetLogDestination(google::GLOG_WARNING, (base + "WARN_").constData());
    google::SetLogDestination(google::GLOG_ERROR, (base + "ERROR_").constData());
    google::SetLogDestination(google::GLOG_FATAL, (base + "FATAL_").constData());

    LOG(INFO) << "INIT LOG SYSTEM, LOG FILE PATH IS:" << folder.toUtf8().toStdString();
}

void warning(const QString &text)
{
    if (google::IsGoogleLoggingInitialized())
        LOG(WARNING) << text.toUtf8().toStdString();
    else
        qWarning().noquote() << text;
}

void ShutdownLogSystem()
{
    if (google::IsGoogleLoggingInitialized())
        google::ShutdownGoogleLogging();
}

} // namespace VXLog
} // namespace Fendal
