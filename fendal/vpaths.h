#ifndef VPATHS_H
#define VPATHS_H

#include "fendal_global.h"

#include <QString>

namespace Fendal {

// Where the program keeps the files it writes: its own directory, unless the
// environment variable VOMIX_HOME moves it (tests, read-only installs).
class FENDAL_EXPORT VPaths
{
public:
    // The data folder, without a trailing slash.
    static QString dataDir();

    // `name` joined to `folder` so that it stays inside it: separators,
    // "..", drive letters and characters no file system takes are replaced.
    static QString safeFileName(const QString &name);
    static QString childPath(const QString &folder, const QString &name);
};

} // namespace Fendal

#endif // VPATHS_H
