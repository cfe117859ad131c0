/*
 * Registers both resource sets from one static initialiser; the macro's wrapper stays outside the
 * namespace, since Q_INIT_RESOURCE cannot be used inside one.
 */
#include "mainwindowresources.h"

#include "widgetresources.h"

static void initMainWindowResource()
{
    Q_INIT_RESOURCE(mainwindow);
}

namespace MainWindowResources {

void ensureLoaded()
{
    static const bool loaded = (initMainWindowResource(), WidgetResources::ensureLoaded(), true);
    Q_UNUSED(loaded)
}

} // namespace MainWindowResources
