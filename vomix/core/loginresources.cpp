/*
 * Registers the compiled-in login resources on demand, with a function-local static limiting the
 * work to one run.
 */
#include "loginresources.h"

#include <QtGlobal>

// Sits outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initLoginResource()
{
    Q_INIT_RESOURCE(login);
}

namespace LoginResources {

void ensureLoaded()
{
    static const bool loaded = [] {
        initLoginResource();
        return true;
    }();
    Q_UNUSED(loaded)
}

} // namespace LoginResources
