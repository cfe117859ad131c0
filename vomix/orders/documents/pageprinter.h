#ifndef PAGEPRINTER_H
#define PAGEPRINTER_H

#include <QString>
#include <QtPlugin>

#include <functional>

class QPainter;
class QWidget;

// Printing through the print dialog, in the plugin "print" (see print/), so
// that a start does not map Qt PrintSupport: a screen hands over what it
// draws on each page and never meets a QPrinter.
class PagePrinter
{
public:
    using PagePainter = std::function<void(QPainter &painter, int page)>;

    virtual ~PagePrinter() = default;

    // The print dialog over `parent`, then `pages` pages on the chosen
    // printer at high resolution, each painted by `paintPage`. False when
    // the dialog was cancelled. A page the printer refuses to start is left
    // out.
    virtual bool print(QWidget *parent, int pages, const PagePainter &paintPage) = 0;

    // The plugin's printer, loaded with the first call; null without it,
    // with the reason in `error`.
    static PagePrinter *instance(QString *error = nullptr);
};

#define PagePrinter_iid "vomix.PagePrinter/1.0"
Q_DECLARE_INTERFACE(PagePrinter, PagePrinter_iid)

#endif // PAGEPRINTER_H
