/*
 * Hands out the engine and the root object from one function-local PluginLibrary, so both calls
 * share a single load.
 */
#include "mediaengine.h"

#include "pluginlibrary.h"

namespace {
PluginLibrary &library()
{
    static PluginLibrary multimedia(QStringLiteral("multimedia"));
    return multimedia;
}
} // namespace

MediaEngine *MediaEngine::instance(QString *error)
{
    return library().instance<MediaEngine>(error);
}

QObject *MediaEngine::root(QString *error)
{
    return library().object(error);
}
