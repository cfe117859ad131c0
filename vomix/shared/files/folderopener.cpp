/*
 * Sends each request to open a folder through one replaceable function, shared by the whole
 * program.
 */
#include "folderopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// Returns a reference so that setOpener() can assign in place; an empty replacement makes open()
// return false.
FolderOpener::Opener &opener()
{
    static FolderOpener::Opener current = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return current;
}

} // namespace

void FolderOpener::setOpener(const Opener &replacement)
{
    opener() = replacement;
}

bool FolderOpener::open(const QUrl &url)
{
    return opener() ? opener()(url) : false;
}

bool FolderOpener::showInFileManager(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return open(QUrl::fromLocalFile(info.absolutePath()));
    if (info.isDir())
        return open(QUrl::fromLocalFile(info.absoluteFilePath()));
    return false;
}
