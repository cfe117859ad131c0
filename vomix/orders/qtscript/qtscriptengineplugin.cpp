/*
 * Builds a fresh engine per call, so callers share no globals.
 */
#include "qtscriptengineplugin.h"

#include "qtscriptengine.h"

ScriptEngine *QtScriptEnginePlugin::createEngine()
{
    return new QtScriptEngine;
}
