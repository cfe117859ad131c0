/*
 * Reads a whole text file through a stream, whose codec has to be set before the first read.
 */
#include "fileio.h"

#include "errorinfo.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

namespace Tarkel {

FileIO::FileIO(QObject *parent)
    : QObject(parent)
{
}

QString FileIO::readFile(const QString &path, const QString &encoding, ErrorInfo *error)
{
    QFile file(path);
    // Text mode makes CR LF arrive as LF.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            error->setErrorInfo(file.errorString());
        // An empty file gives the same result, so only `error` tells the two apart.
        return QString();
    }
    QTextStream stream(&file);
    // an encoding Qt does not know leaves the stream's own
    if (QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1()))
        stream.setCodec(codec);
    const QString text = stream.readAll();
    file.close();
    return text;
}

} // namespace Tarkel
