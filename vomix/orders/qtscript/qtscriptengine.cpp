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

QtScriptEngine::QtScriptEngine()
{
    m_watchdog.setSingleShot(true);
    // a coarse timer may fire a little before the limit
    m_watchdog.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_watchdog, &QTimer::timeout, &m_watchdog, [this] {
        m_stopped = true;
        m_engine.abortEvaluation();
    });
}

void QtScriptEngine::setTimeLimit(int msecs)
{
    m_timeLimit = qMax(0, msecs);
    // a tenth of the limit between looks at the timer, so a stop comes
    // soon after it; a quick program never gets that far
    m_engine.setProcessEventsInterval(m_timeLimit > 0 ? qBound(10, m_timeLimit / 10, 100) : -1);
}

void QtScriptEngine::addFunction(const QString &name, NativeFunction function)
{
    QScriptValue value = m_engine.newFunction(callNative, 1);
    value.setData(m_engine.newVariant(QVariant(qulonglong(reinterpret_cast<quintptr>(function)))));
    m_engine.globalObject().setProperty(name, value);
}

ScriptEngine::Result QtScriptEngine::evaluate(const QString &program)
{
    Result result;
    // asked from the event loop a long program turns: that one goes first
    if (m_engine.isEvaluating()) {
        result.failed = true;
        result.exception = QStringLiteral("Error: another formula is still running");
        return result;
    }
    m_stopped = false;
    if (m_timeLimit > 0)
        m_watchdog.start(m_timeLimit);
    const QScriptValue value = m_engine.evaluate(program, QString(), 1);
    m_watchdog.stop();
    if (m_stopped) {
        result.failed = true;
        result.timedOut = true;
        result.exception = QStringLiteral("Error: stopped after %1 ms").arg(m_timeLimit);
        m_engine.clearExceptions();
        return result;
    }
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
