#ifndef SCRIPTENGINE_H
#define SCRIPTENGINE_H

#include <QString>

#include <memory>

// One script engine of the order formats' rules on QtScript, made by the
// plugin "qtscript" (see qtscript/), so that a start does not map QtScript.
class ScriptEngine
{
public:
    struct Result
    {
        // the value as text, or the exception's text when it failed
        QString text;
        qint32 int32 = 0;
        bool boolean = false;
        bool failed = false;
        QString exception;
        // failed because it ran past the time limit and was stopped
        bool timedOut = false;
    };
    // A helper called with its first argument as a number (NaN when missing).
    using NativeFunction = double (*)(double);

    virtual ~ScriptEngine() = default;

    virtual void addFunction(const QString &name, NativeFunction function) = 0;
    // Evaluates a program; an uncaught exception is reported and cleared.
    // One that runs longer than the time limit is stopped and fails. While
    // a program runs long, the engine turns the calling thread's event loop
    // now and then (its watchdog needs it): a caller on the GUI thread keeps
    // that quiet (Fendal::VWait::Scope). A program asked for while another
    // runs fails.
    virtual Result evaluate(const QString &program) = 0;
    // Milliseconds a program may run; 0 or less: no limit.
    virtual void setTimeLimit(int msecs) = 0;

    // A new engine of the plugin, loaded with the first call; null without
    // it, with the reason in `error`.
    static std::unique_ptr<ScriptEngine> create(QString *error = nullptr);
};

#endif // SCRIPTENGINE_H
