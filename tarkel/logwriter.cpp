/*
 * Appends time-stamped lines to a text file and repeats each on the debug output. The helpers for
 * information, warnings and errors only compose the text and pick the type word; write() does the
 * work for them. The path lives in one shared instance made on first use, and until
 * setLogFilePath() has set it, write() returns false.
 */
#include "logwriter.h"

#include "errorinfo.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Tarkel {

LogWriter *LogWriter::m_writer = nullptr;

LogWriter::LogWriter() = default;

LogWriter *LogWriter::getInstance()
{
    if (!m_writer)
        m_writer = new LogWriter;
    return m_writer;
}

void LogWriter::setLogFilePath(const QString &path)
{
    m_logFilePath = path;
    if (path.isEmpty())
        return;
    // a folder that cannot be made shows at the first write
    QDir().mkpath(QFileInfo(path).absolutePath());
}

QString LogWriter::logFilePath() const
{
    return m_logFilePath;
}

bool LogWriter::write(const QString &text, const QString &type)
{
    // Checked ahead of the trace, so without a path the line does not reach the debug output
    // either.
    if (m_logFilePath.isEmpty())
        return false;
    QFile file(m_logFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;

    // The three values go in with one arg() call, so a "%1" inside the text stays as it is.
    const QString line = QStringLiteral("[%1] [%2] %3")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")),
                                      type.toUpper(), text);
    qDebug().noquote() << line;

    // The file is not opened in text mode, so CR LF lands as written; the check compares UTF-8
    // bytes, not characters.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    bool written = file.write(bytes) == bytes.size();
    // write() may only fill the file's buffer; a full disk can show first at the flush.
    if (written)
        written = file.flush();
    file.close();
    return written;
}

bool LogWriter::writeInfo(const QString &text)
{
    return write(text, QStringLiteral("INFO"));
}

bool LogWriter::writeWarning(const QString &text)
{
    return write(text, QStringLiteral("WARNING"));
}

bool LogWriter::writeError(const QString &text)
{
    return write(text, QStringLiteral("ERROR"));
}

bool LogWriter::writeError(const QString &module, const ErrorInfo &error)
{
    return writeError(QStringLiteral("[Module]") + module + QStringLiteral(" [Type]") + error.getErrorType()
                      + QStringLiteral(" [eInfo]") + error.getErrorInfo());
}

bool LogWriter::writeHttpInfo(const QString &module, const QString &function, const QString &data)
{
    return writeInfo(QStringLiteral("[Module]") + module + QStringLiteral(" [Function]") + function
                     + QStringLiteral(" [Data]") + data);
}

} // namespace Tarkel
