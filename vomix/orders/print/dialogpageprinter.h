#ifndef DIALOGPAGEPRINTER_H
#define DIALOGPAGEPRINTER_H

#include "pageprinter.h"

#include <QObject>

// The root object of the plugin "print": QPrintDialog and QPrinter.
class DialogPagePrinter : public QObject, public PagePrinter
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PagePrinter_iid)
    Q_INTERFACES(PagePrinter)

public:
    bool print(QWidget *parent, int pages, const PagePainter &paintPage) override;
};

#endif // DIALOGPAGEPRINTER_H
