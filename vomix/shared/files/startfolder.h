#ifndef STARTFOLDER_H
#define STARTFOLDER_H

#include <QString>

// Where a file chooser opens: the folder last used for that kind of file,
// else the user's own folder for it (pictures, documents), never the
// program's folder, which is no place for the user's files.
class StartFolder
{
public:
    enum Kind {
        Pictures,  // pictures and videos added to the library, albums, pages
        Exports,   // pictures and files the program writes out
        Documents, // data packages, music, other files sent up
    };

    static QString of(Kind kind);
    // Notes the folder of `chosen` (a file, or a folder itself) for the next
    // chooser of this kind, or the nearest folder above it that exists where
    // it does not; an empty `chosen` (cancelled) changes nothing.
    static void remember(Kind kind, const QString &chosen);
};

#endif // STARTFOLDER_H
