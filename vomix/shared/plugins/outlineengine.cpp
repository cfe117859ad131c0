/*
 * Loads the OpenCV plugin through one static PluginLibrary that all calls share.
 */
#include "outlineengine.h"

#include "pluginlibrary.h"

OutlineEngine *OutlineEngine::instance(QString *error)
{
    static PluginLibrary library(QStringLiteral("opencv"));
    return library.instance<OutlineEngine>(error);
}
