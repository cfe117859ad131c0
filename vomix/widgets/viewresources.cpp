/*
 * Registers the views resources once, through a static local initialised on the first call.
 */
#include "viewresources.h"

static void initViewsResource()
{
    Q_INIT_RESOURCE(views);
}

namespace ViewResources {

void ensureLoaded()
{
    static const bool loaded = [] {
        initViewsResource();
        return true;
    }();
    Q_UNUSED(loaded)
}

} // namespace ViewResources
