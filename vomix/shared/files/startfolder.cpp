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
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    Fendal::VSetting().setValue(key(kind), QDir::toNativeSeparators(folder));
}
