#ifndef SCRIPTENGINEPLUGIN_H
#define SCRIPTENGINEPLUGIN_H

#include <QtPlugin>

class ScriptEngine;

// What the plugin "qtscript" offers: engines, each owned by its caller.
class ScriptEnginePlugin
{
public:
    virtual ~ScriptEnginePlugin() = default;
    virtual ScriptEngine *createEngine() = 0;
};

#define ScriptEnginePlugin_iid "vomix.ScriptEnginePlugin/1.1"
Q_DECLARE_INTERFACE(ScriptEnginePlugin, ScriptEnginePlugin_iid)

#endif // SCRIPTENGINEPLUGIN_H
