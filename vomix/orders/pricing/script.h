#ifndef SCRIPT_H
#define SCRIPT_H

#include "scriptengine.h"
#include "scriptrecords.h"

#include <QMap>
#include <QSet>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

// Prices one order line from the rules of an order format. Names in a
// formula or condition are replaced by the line's values and the text goes
// to a script engine with a few native helpers (rounding, powers, angles
// in degrees); conditions try a list of plain text rules first. The engine
// (QtScript, in a plugin) is made with the first text that needs it;
// without the plugin such a text fails as a script error does, and so does
// a text that runs longer than the time limit (the setting
// "script_time_limit_ms", DefaultTimeLimitMs without it): the engine stops
// it, and the log names it.
//
// A failed formula has no value: calculateFormula() gives an empty text,
// and a calculation in which a failed formula or a stopped condition
// decides a price line, a variable, a door size or the area keeps it in
// failures(). Such a calculation prices nothing: its money lines carry no
// money, totalMoneyText() is empty, and a screen shows failureText() and
// neither quotes, saves nor sends the line.
//
// Callers: clearValues(), one setValue() per input and unit price, load()
// or setData(), calculateArea(), calculateMoney(), then the readers.
class Script : public QObject
{
    Q_OBJECT

public:
    explicit Script(QObject *parent = nullptr);
    ~Script() override;

    static constexpr int DefaultTimeLimitMs = 2000;
    // How long one evaluation may run, read when the evaluator is made.
    int timeLimit() const { return m_timeLimit; }

    // Reads the format's rules from the account's data database; "wood"
    // evaluators read the wood tables of their account and no door record.
    void load(const QString &scriptId);
    void setData(const ScriptData &data);

    void setValue(const QString &name, const QVariant &value);
    void clearValues();

    void calculateArea();
    void calculateMoney();

    QVariantMap values() const { return m_values; }
    QString areaText() const;
    QString totalMoneyText() const;
    QList<ScriptLine> moneyLines() const { return m_moneyLines; }
    ScriptDoor doorNames() const { return m_door; }
    QList<ScriptLine> priceLines() const { return m_priceLines; }
    QString scriptId() const { return m_scriptId; }
    QStringList functionNames() const { return m_functionNames; }
    // Messages of failed evaluations, for diagnostics.
    QStringList errors() const { return m_errors; }
    // What the last calculation could not work out, in its order; empty when
    // it priced every line.
    QList<ScriptFailure> failures() const { return m_failures; }
    bool hasFailed() const { return !m_failures.isEmpty(); }
    // One line per failure for the user: the name and the evaluator's text.
    QString failureText() const;
    static QString failureText(const QList<ScriptFailure> &failures);

    // The steps of a calculation, usable on their own.
    QString replaceKeywords(const QString &text) const;
    static QString substitutionText(const QVariant &value);
    // The formula's value; empty for an empty formula and for one that
    // failed (the error list and lastFailure() tell why).
    QString calculateFormula(const QString &formula);
    // The evaluator's text of the last calculateFormula() that failed, or of
    // the last condition that was stopped; empty after one that worked.
    QString lastFailure() const { return m_lastFailure; }
    bool checkCondition(const QString &condition);
    bool checkClause(const QString &clause);
    bool parseCondition(const QString &clause);
    QString fillNameTemplate(const QString &name) const;

    // floor(x + 0.5) without a 32-bit detour; NaN and infinities pass.
    static double roundHalfUp(double x);
    // price × quantity in cents, rounded half away from zero once; 0 when
    // either is no number.
    static qint64 lineMoney(const QString &price, const QString &quantity);

private:
    void registerFunction(const QString &name, ScriptEngine::NativeFunction function);
    ScriptEngine *engine();
    // evaluated by the engine; without one, a failure naming the reason
    ScriptEngine::Result evaluate(const QString &program);

    void loadVariables();
    QList<ScriptVariableItem> loadVariableItems(const QString &variableId);
    void loadDoor();
    void loadArea();
    void loadMoney();

    // notes the last failure (when there was one) against `name`; a value's
    // name is kept, so what is worked out of it fails too
    bool noteFailure(const QString &name);
    bool noteValueFailure(const QString &name);
    QString firstFailedName(const QStringList &names) const;
    QString replaceKeywords(const QString &text, QStringList *replaced) const;

    void calculateVariables();
    void calculateDoor();
    void calculateAreaRules();
    void calculatePriceLines();

    bool isWood() const { return m_orderType == QLatin1String("wood"); }

    QMap<QString, QVariant> m_values;
    QStringList m_errors;
    QList<ScriptFailure> m_failures;
    // beside m_priceLines: whether the line's price or quantity failed
    QList<bool> m_failedLines;
    // values whose formula failed
    QSet<QString> m_failedNames;
    QString m_lastFailure;
    std::unique_ptr<ScriptEngine> m_engine;
    QString m_engineError;
    QList<QPair<QString, ScriptEngine::NativeFunction>> m_functions;
    QStringList m_functionNames;
    QString m_scriptId;
    QList<ScriptVariable> m_variables;
    ScriptArea m_area;
    ScriptDoor m_door;
    QList<ScriptLine> m_priceLines;
    QList<ScriptLine> m_priceRules;
    QList<ScriptLine> m_moneyLines;
    QString m_orderType;
    QString m_clientId;
    int m_timeLimit = DefaultTimeLimitMs;
};

#endif // SCRIPT_H
