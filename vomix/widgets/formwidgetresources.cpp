/*
 * Registers the formwidgets resources once, however often ensureLoaded is called.
 */
#include "formwidgetresources.h"

#include <QtGlobal>

// Stands outside any namespace because Q_INIT_RESOURCE does not work inside one.
static void initFormWidgetResources()
{
    Q_INIT_RESOURCE(formwidgets);
}

void FormWidgetResources::ensureLoaded()
{
    static const bool loaded = (initFormWidgetResources(), true);
    Q_UNUSED(loaded);
}
