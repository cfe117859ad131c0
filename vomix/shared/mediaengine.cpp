/*
 * Hands out the engine of the plugin "multimedia" through one shared library object.
 */
#include "mediaengine.h"

#include "pluginlibrary.h"

MediaEngine *MediaEngine::instance(QString *error)
{
    static PluginLibrary library(QStringLiteral("multimedia"));
    return library.instance<MediaEngine>(error);
}
