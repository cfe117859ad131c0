#ifndef FOLDEROPENER_H
#define FOLDEROPENER_H

#include <QString>

#include <functional>

class QUrl;

// Shows the user where an export went. The desktop's file manager opens the
// folder (QDesktopServices) unless the opener was replaced: tests replace it
// so nothing really opens.
class FolderOpener
{
public:
    using Opener = std::function<bool(const QUrl &)>;

    static void setOpener(const Opener &opener);
    static bool open(const QUrl &url);

    // A file is shown by opening the folder that holds it (file managers
    // cannot be asked to select a file); a folder is opened itself. A path
    // that names nothing opens nothing.
    static bool showInFileManager(const QString &path);
};

#endif // FOLDEROPENER_H
