#ifndef FILEIO_H
#define FILEIO_H

#include "tarkel_global.h"

#include <QObject>
#include <QString>

namespace Tarkel {

class ErrorInfo;

// Whole text files in a named character encoding.
class TARKEL_EXPORT FileIO : public QObject
{
    Q_OBJECT

public:
    explicit FileIO(QObject *parent = nullptr);

public slots:
    // The file's text; empty when it cannot be opened, with the file's
    // error string in `error`.
    static QString readFile(const QString &path, const QString &encoding = QStringLiteral("UTF-8"),
                            Tarkel::ErrorInfo *error = nullptr);
};

} // namespace Tarkel

#endif // FILEIO_H
