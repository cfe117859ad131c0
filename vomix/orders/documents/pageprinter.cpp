/*
 * Hands out the print plugin's PagePrinter, with one PluginLibrary shared by all calls.
 */
#include "pageprinter.h"

#include "pluginlibrary.h"

PagePrinter *PagePrinter::instance(QString *error)
{
    static PluginLibrary library(QStringLiteral("print"));
    return library.instance<PagePrinter>(error);
}
