#include "qtscriptengine.h"

#include <QScriptContext>
#include <QScriptValue>

namespace {

// Every helper goes through this one native function; the helper itself
// rides along as the function object's data.
QScriptValue callNative(QScriptContext *context, QScriptEngine *)
{
    const auto function = reinterpret_cast<ScriptEngine::NativeFunction>(
        quintptr(context->callee().data().toVariant().toULongLong()));
    // a missing argument is undefined, which reads as NaN
    return QScriptValue(function(context->argument(0).toNumber()));
}

} // namespace

void QtScriptEngine::addFunction(const QString &name, NativeFunction function)
{
    QScriptValue value = m_engine.newFunction(callNative, 1);
    value.setData(m_engine.newVariant(QVariant(qulonglong(reinterpret_cast<quintptr>(function)))));
    m_engine.globalObject().setProperty(name, value);
}

ScriptEngine::Result QtScriptEngine::evaluate(const QString &program)
{
    const QScriptValue value = m_engine.evaluate(program, QString(), 1);
    Result result;
    result.text = value.toString();
    if (m_engine.hasUncaughtException()) {
        result.failed = true;
        result.exception = m_engine.uncaughtException().toString();
    } else {
        result.int32 = value.toInt32();
        result.boolean = value.toBool();
    }
    m_engine.clearExceptions();
    return result;
}
