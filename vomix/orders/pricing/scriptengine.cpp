/*
 * Asks one shared, function-static plugin library for its factory on every call and passes null
 * through when there is none.
 */
#include "scriptengine.h"

#include "pluginlibrary.h"
#include "scriptengineplugin.h"

std::unique_ptr<ScriptEngine> ScriptEngine::create(QString *error)
{
    static PluginLibrary library(QStringLiteral("qtscript"));
    ScriptEnginePlugin *plugin = library.instance<ScriptEnginePlugin>(error);
    return std::unique_ptr<ScriptEngine>(plugin ? plugin->createEngine() : nullptr);
}
