/*
 * Registers the pictures on the first ensureLoaded call; a static local keeps later calls from
 * repeating it.
 */
#include "materialresources.h"

#include "widgetresources.h"

#include <QtGlobal>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initMaterialsResource()
{
    Q_INIT_RESOURCE(materials);
}

namespace MaterialResources {

void ensureLoaded()
{
    static const bool loaded = [] {
        initMaterialsResource();
        WidgetResources::ensureLoaded();
        return true;
    }();
    Q_UNUSED(loaded)
}

} // namespace MaterialResources
