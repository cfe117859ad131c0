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
    };
    // A helper called with its first argument as a number (NaN when missing).
    using NativeFunction = double (*)(double);

    virtual ~ScriptEngine() = default;

    virtual void addFunction(const QString &name, NativeFunction function) = 0;
    // Evaluates a program; an uncaught exception is reported and cleared.
    virtual Result evaluate(const QString &program) = 0;

    // A new engine of the plugin, loaded with the first call; null without
    // it, with the reason in `error`.
    static std::unique_ptr<ScriptEngine> create(QString *error = nullptr);
};

#endif // SCRIPTENGINE_H
