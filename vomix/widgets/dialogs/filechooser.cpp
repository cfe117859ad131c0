/*
 * Runs Qt's ready-made file dialogs, starting each in a folder that StartFolder gives for the kind
 * of file, and hands the pick back to StartFolder before returning it. A cancelled dialog returns
 * an empty path or list, which callers have to test for.
 */
#include "filechooser.h"

#include <QDir>
#include <QFileInfo>

QString FileChooser::openFile(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                              const QString &filter)
{
    const QString file = QFileDialog::getOpenFileName(parent, caption, StartFolder::of(kind), filter);
    StartFolder::remember(kind, file);
    return file;
}

QStringList FileChooser::openFiles(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                                   const QString &filter)
{
    const QStringList files = QFileDialog::getOpenFileNames(parent, caption, StartFolder::of(kind), filter);
    // first() must not be called on the empty list a cancelled dialog gives. One file is enough
    // here, as only its folder matters.
    if (!files.isEmpty())
        StartFolder::remember(kind, files.first());
    return files;
}

QString FileChooser::openFileIn(QWidget *parent, const QString &caption, const QString &preferred,
                                StartFolder::Kind kind, const QString &filter)
{
    // a folder not made yet would leave the chooser wherever the program runs
    const QString start = !preferred.isEmpty() && QFileInfo(preferred).isDir() ? preferred : StartFolder::of(kind);
    const QString file = QFileDialog::getOpenFileName(parent, caption, start, filter);
    // The pick is noted for `kind` even when the dialog opened in `preferred`, so it can move
    // where the next openFile() starts.
    StartFolder::remember(kind, file);
    return file;
}

QString FileChooser::saveFile(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                              const QString &filter, const QString &name)
{
    const QString start = StartFolder::of(kind);
    // Start folder "/work" and name "plan.txt" offer "/work/plan.txt"; without a name the dialog
    // gets the bare folder and suggests none. Nothing is written here, the caller does that.
    const QString file = QFileDialog::getSaveFileName(parent, caption,
                                                      name.isEmpty() ? start : QDir(start).filePath(name), filter);
    StartFolder::remember(kind, file);
    return file;
}

QString FileChooser::folder(QWidget *parent, const QString &caption, StartFolder::Kind kind,
                            QFileDialog::Options options)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption, StartFolder::of(kind), options);
    StartFolder::remember(kind, chosen);
    return chosen;
}
