#ifndef FILEFILTER_H
#define FILEFILTER_H

#include <QString>
#include <QStringList>

// The filter text of a file chooser. Qt's choosers read the patterns of one
// filter between its parentheses, separated by spaces: "*.jpg;*.png" is one
// pattern that no file matches, so every chooser builds its text here.
class FileFilter
{
public:
    // "label (*.a *.b)"; just "(*.a *.b)" for an empty label.
    static QString of(const QString &label, const QStringList &patterns);
};

#endif // FILEFILTER_H
