#include "startfolder.h"

#include "vsetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString key(StartFolder::Kind kind)
{
    switch (kind) {
    case StartFolder::Pictures:
        return QStringLiteral("last_location"); // the choosers' one folder so far
    case StartFolder::Exports:
        return QStringLiteral("last_export_location");
    case StartFolder::Documents:
        break;
    }
    return QStringLiteral("last_document_location");
}

bool isProgramFolder(const QString &folder)
{
    const QString program = QCoreApplication::applicationDirPath();
    return !program.isEmpty() && QDir(folder) == QDir(program);
}

QString usable(const QString &folder)
{
    if (folder.isEmpty() || isProgramFolder(folder) || !QFileInfo(folder).isDir())
        return QString();
    return QDir::cleanPath(folder);
}

} // namespace

QString StartFolder::of(Kind kind)
{
    const QString last = usable(Fendal::VSetting().value(key(kind)).toString());
    if (!last.isEmpty())
        return last;
    const QStandardPaths::StandardLocation own =
            kind == Documents ? QStandardPaths::DocumentsLocation : QStandardPaths::PicturesLocation;
    for (const QStandardPaths::StandardLocation location : {own, QStandardPaths::HomeLocation}) {
        const QString folder = usable(QStandardPaths::writableLocation(location));
        if (!folder.isEmpty())
            return folder;
    }
    return QDir::homePath();
}

void StartFolder::remember(Kind kind, const QString &chosen)
{
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    QString folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    // A name typed into a folder that is not there (a write that failed):
    // the next chooser opens in the nearest folder of that path that is,
    // not back in the user's own folder far from it. The root of the
    // drive is no such folder.
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            return;
        folder = up;
    }
    if (QDir(folder).isRoot())
        return;
    Fendal::VSetting().setValue(key(kind), QDir::toNativeSeparators(folder));
}
