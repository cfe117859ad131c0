/*
 * Registers the compiled-in pictures of the lists, then the shared widget ones, once per process
 * through a static local's initialiser.
 */
#include "libraryresources.h"

#include "widgetresources.h"

#include <QtGlobal>

// Kept outside the namespace because Q_INIT_RESOURCE declares an external function and does not
// work inside one.
static void initLibraryListsResource()
{
    Q_INIT_RESOURCE(librarylists);
}

namespace LibraryResources {

void ensureLoaded()
{
    static const bool loaded = [] {
        initLibraryListsResource();
        WidgetResources::ensureLoaded();
        return true;
    }();
    Q_UNUSED(loaded)
}

} // namespace LibraryResources
