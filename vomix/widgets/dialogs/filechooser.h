#ifndef FILECHOOSER_H
#define FILECHOOSER_H

#include "startfolder.h"

#include <QFileDialog>
#include <QStringList>

// The program's file choosers: each opens in the folder last used for its
// kind of file (StartFolder) and notes the folder the user picks in.
class FileChooser
{
public:
    static QString openFile(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                            const QString &filter = QString());
    static QStringList openFiles(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                                 const QString &filter = QString());
    // Opens in `preferred` (the folder of the work at hand) where it exists,
    // else as openFile() does.
    static QString openFileIn(QWidget *parent, const QString &caption, const QString &preferred,
                              StartFolder::Kind kind, const QString &filter = QString());
    // `name`: the file name offered, in the start folder.
    static QString saveFile(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                            const QString &filter = QString(), const QString &name = QString());
    static QString folder(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                          QFileDialog::Options options = QFileDialog::ShowDirsOnly);
};

#endif // FILECHOOSER_H
