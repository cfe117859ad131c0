/*
 * Lets the user pick a printer, then paints the pages through the caller's callback with a single
 * painter.
 */
#include "dialogpageprinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

bool DialogPagePrinter::print(QWidget *parent, int pages, const PagePainter &paintPage)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter(&printer);
    for (int page = 0; page < pages; ++page) {
        // A QPrinter already stands on its first page, so only later ones ask for another.
        if (page > 0 && !printer.newPage())
            continue;
        paintPage(painter, page);
    }
    return true;
}
