#ifndef QTSCRIPTENGINEPLUGIN_H
#define QTSCRIPTENGINEPLUGIN_H

#include "scriptengineplugin.h"

#include <QObject>

// The root object of the plugin "qtscript".
class QtScriptEnginePlugin : public QObject, public ScriptEnginePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ScriptEnginePlugin_iid)
    Q_INTERFACES(ScriptEnginePlugin)

public:
    ScriptEngine *createEngine() override;
};

#endif // QTSCRIPTENGINEPLUGIN_H
