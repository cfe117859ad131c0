#ifndef MAPPEDLIBRARIES_H
#define MAPPEDLIBRARIES_H

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>

namespace VomixTest {

// The file names of the shared libraries a process has mapped ("self" for
// this one).
inline QSet<QString> mappedLibraries(const QString &pid = QStringLiteral("self"))
{
    QSet<QString> libraries;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash > 0 && line.contains(".so"))
            libraries.insert(QFileInfo(QString::fromLocal8Bit(line.mid(slash))).fileName());
    }
    return libraries;
}

} // namespace VomixTest

#endif // MAPPEDLIBRARIES_H
