/*
 * Chooses the folder the program writes to and turns free text into one usable file name. Only the
 * name given to childPath() is cleaned, through safeFileName(); the folder is taken as it is.
 */
#include "vpaths.h"

#include <QCoreApplication>
#include <QDir>

namespace Fendal {

QString VPaths::dataDir()
{
    const QString home = qEnvironmentVariable("VOMIX_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    // applicationDirPath() needs the application object, so a call made before it exists gets the
    // working directory instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString VPaths::safeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const ushort u = c.unicode();
        const bool bad = u < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\')
                || c == QLatin1Char(':') || c == QLatin1Char('*') || c == QLatin1Char('?')
                || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
                || c == QLatin1Char('|');
        out.append(bad ? QLatin1Char('_') : c);
    }
    // Trimming comes before the dot test, so " .. " is caught too and becomes "_..".
    out = out.trimmed();
    // "." and ".." (and names made only of dots) would climb out of the folder
    if (out.isEmpty() || out.count(QLatin1Char('.')) == out.size())
        out = QStringLiteral("_") + out;
    return out;
}

QString VPaths::childPath(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(safeFileName(name));
}

} // namespace Fendal
