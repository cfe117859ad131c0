#ifndef LOGWRITER_H
#define LOGWRITER_H

#include "tarkel_global.h"

#include <QObject>
#include <QString>

namespace Tarkel {

class ErrorInfo;

// The library's own text log: one line per call, appended to the file the
// host names. Until a path is set nothing is recorded. The file is opened
// and closed for every line, so others may read or move it in between.
// Used from one thread at a time.
class TARKEL_EXPORT LogWriter : public QObject
{
    Q_OBJECT

public:
    static LogWriter *getInstance();

    // Creates the folder that holds the file; an empty path stops the log.
    void setLogFilePath(const QString &path);
    QString logFilePath() const;

    // "[yyyy-MM-dd hh:mm:ss:zzz] [TYPE] text" and CR LF; false when the
    // line could not be written.
    bool write(const QString &text, const QString &type);
    bool writeInfo(const QString &text);
    bool writeWarning(const QString &text);
    bool writeError(const QString &text);
    // "[Module]module [Type]type [eInfo]text" of the record, as an error.
    bool writeError(const QString &module, const ErrorInfo &error);
    // "[Module]module [Function]function [Data]data", as information.
    bool writeHttpInfo(const QString &module, const QString &function, const QString &data);

private:
    LogWriter();

    static LogWriter *m_writer;
    QString m_logFilePath;
};

} // namespace Tarkel

#endif // LOGWRITER_H
