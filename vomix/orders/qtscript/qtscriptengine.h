#ifndef QTSCRIPTENGINE_H
#define QTSCRIPTENGINE_H

#include "scriptengine.h"

#include <QScriptEngine>

// A ScriptEngine on QScriptEngine.
class QtScriptEngine : public ScriptEngine
{
public:
    void addFunction(const QString &name, NativeFunction function) override;
    Result evaluate(const QString &program) override;

private:
    QScriptEngine m_engine;
};

#endif // QTSCRIPTENGINE_H
