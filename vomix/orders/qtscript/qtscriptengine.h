#ifndef QTSCRIPTENGINE_H
#define QTSCRIPTENGINE_H

#include "scriptengine.h"

#include <QScriptEngine>
#include <QTimer>

// A ScriptEngine on QScriptEngine. A program that runs past the time limit
// is stopped by a timer, which fires in the event loop QtScript turns while
// a program runs long (its process-events interval).
class QtScriptEngine : public ScriptEngine
{
public:
    QtScriptEngine();

    void addFunction(const QString &name, NativeFunction function) override;
    Result evaluate(const QString &program) override;
    void setTimeLimit(int msecs) override;

private:
    QScriptEngine m_engine;
    QTimer m_watchdog;
    int m_timeLimit = 0;
    bool m_stopped = false;
};

#endif // QTSCRIPTENGINE_H
