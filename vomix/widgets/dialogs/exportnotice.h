#ifndef EXPORTNOTICE_H
#define EXPORTNOTICE_H

#include <QCoreApplication>

class QWidget;

// Where an exported file went, or that it could not be written: no file
// manager shows it, so the user is told either way.
class ExportNotice
{
    Q_DECLARE_TR_FUNCTIONS(ExportNotice)

public:
    // Modal over `parent`; the notice is named "exportNotice".
    static void tell(QWidget *parent, const QString &path, bool written);
    static QString text(const QString &path, bool written);
    // the likeliest reason a file could not be written there, in words
    static QString whyNotWritten(const QString &path);
};

#endif // EXPORTNOTICE_H
