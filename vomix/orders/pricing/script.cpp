/*
 * Prices an order line from rules held as text. Rules come from load or setData and inputs from
 * setValue; calculateArea then works out variables, door, area and price lines in that order, each
 * stage storing results in m_values for the next, and calculateMoney turns the price lines into
 * money. Formulas have their names replaced by values and go to the script engine, while
 * conditions are mostly decided by text patterns first. A failure travels in m_lastFailure, which
 * must be picked up before the next formula clears it.
 */
#include "script.h"

#include "money.h"
#include "vdatabase.h"
#include "vsetting.h"
#include "vwait.h"
#include "vxlog.h"

#include <QDebug>
#include <QRegExp>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace {

const double kPi = 3.14159265358979;

// The patterns are compiled once per thread: conditions and formulas are
// matched thousands of times when a list of lines is priced.
#define SCRIPT_PATTERN(function, pattern)          \
    QRegExp &function()                            \
    {                                              \
        thread_local QRegExp rx(QStringLiteral(pattern)); \
        return rx;                                 \
    }

// Each of these functions returns the thread's one shared object, and a QRegExp keeps the captures
// of its last match. Read cap() before anything that may match the same pattern again, such as a
// nested checkClause.
SCRIPT_PATTERN(negativeDigits, "(-\\d+)")
SCRIPT_PATTERN(orSeparators, "[;；]")
SCRIPT_PATTERN(andSeparators, "[,，]")
SCRIPT_PATTERN(quotedRule, "(^([^!=<>+-*/]+)(!?={1,2})[\"“](.*)[\"”]$)")
SCRIPT_PATTERN(wildcardRule, "([^!=><*]+)(!?=)([^!=<>*]*\\*[^!=<>*]*)")
SCRIPT_PATTERN(nameValueRule, "([0-9a-zA-Z\\x4E00-\\x9FA5]+)(!?=)(.+)")
SCRIPT_PATTERN(wordChars, "[0-9a-zA-Z\\x4E00-\\x9FA5]+")
SCRIPT_PATTERN(quotedValue, "^\\\"(.+)\\\"$")
SCRIPT_PATTERN(rangeRule, "(-?\\d+)([<>=]+)([^<>=]+)([<>=]+)(-?\\d+)")
SCRIPT_PATTERN(numberEquals, "(-?\\d+)=(-?\\d+)")
SCRIPT_PATTERN(quotedFormula, "^\"([^\"]*)\"$")
SCRIPT_PATTERN(templateKey, "(\\[[^\\[\\]]+\\])")

#undef SCRIPT_PATTERN

double degreesRounded(double radians)
{
    // Rounds to a tenth of a degree: the arc tangent of 0.5 is about 26.565 degrees, which becomes
    // 265.65, then 266, then 26.6.
    return Script::roundHalfUp(radians * 180.0 / kPi * 10.0) * 0.1;
}

double fnSishewuru(double x)
{
    return Script::roundHalfUp(x);
}

double fnQz(double x)
{
    // Cuts towards zero, so -2.7 gives -2.
    return std::trunc(x);
}

double fnQy(double x)
{
    // The rest keeps the sign of x: -2.7 gives about -0.7, and adding fnQz(x) gives x back.
    return x - std::trunc(x);
}

double fnJw(double x)
{
    // one more than the whole part, also for a whole number
    return std::trunc(x) + 1;
}

double fnPf(double x)
{
    return x * x;
}

double fnKf(double x)
{
    // A negative x gives NaN, which calculateFormula turns into 0 when it is the formula's result.
    return std::sqrt(x);
}

double fnSin(double x)
{
    return std::sin(x * kPi / 180.0);
}

double fnCos(double x)
{
    return std::cos(x * kPi / 180.0);
}

double fnTan(double x)
{
    return std::tan(x * kPi / 180.0);
}

double fnAsin(double x)
{
    // Outside -1 to 1 the arc sine is NaN; roundHalfUp passes that through instead of casting it
    // to an integer.
    return degreesRounded(std::asin(x));
}

double fnAtan(double x)
{
    return degreesRounded(std::atan(x));
}

double fnAcos(double x)
{
    return degreesRounded(std::acos(x));
}

// Writes 0 to number when the text is not one, so callers that ignore the return value go on with
// 0.
bool readsAsNumber(const QString &text, double *number = nullptr)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (number)
        *number = ok ? value : 0;
    return ok;
}

// Places kept for a formula's price before the line is rounded to cents.
constexpr int kFormulaPlaces = 6;

// A formula's result as a plain decimal: the script engine may write a large
// or tiny number with an exponent, which Money does not read.
QString formulaDecimal(const QString &text)
{
    double value = 0;
    // Text that is not a finite number is handed on as it is, for Money to judge.
    if (!readsAsNumber(text, &value) || !std::isfinite(value))
        return text.trimmed();
    qint64 units = 0;
    // Text that Money can already read is returned as written, so its digits do not take a detour
    // through a double.
    if (Money::parse(text, &units, kFormulaPlaces))
        return text.trimmed();
    return Money::decimalText(QVariant(value));
}

} // namespace

Script::Script(QObject *parent)
    : QObject(parent)
{
    registerFunction(QStringLiteral("sishewuru"), fnSishewuru);
    registerFunction(QStringLiteral("qz"), fnQz);
    registerFunction(QStringLiteral("qy"), fnQy);
    registerFunction(QStringLiteral("jw"), fnJw);
    registerFunction(QStringLiteral("pf"), fnPf);
    registerFunction(QStringLiteral("kf"), fnKf);
    registerFunction(QStringLiteral("sin"), fnSin);
    registerFunction(QStringLiteral("cos"), fnCos);
    registerFunction(QStringLiteral("tan"), fnTan);
    registerFunction(QStringLiteral("asin"), fnAsin);
    registerFunction(QStringLiteral("atan"), fnAtan);
    registerFunction(QStringLiteral("acos"), fnAcos);

    // the mode stays the one the evaluator was made in
    const Fendal::VSetting settings;
    m_orderType = settings.text(QStringLiteral("order_type"));
    m_clientId = settings.text(QStringLiteral("id"));
    // a formula is the factory's text and runs in every dealer's program:
    // one that never ends must not hold the window
    bool ok = false;
    // A missing, unreadable or non-positive setting leaves m_timeLimit at the value it had.
    const int limit = settings.value(QStringLiteral("script_time_limit_ms")).toInt(&ok);
    if (ok && limit > 0)
        m_timeLimit = limit;
}

Script::~Script() = default;

// The list is handed over once, when engine() makes the engine, so a function registered after
// that would not be known to formulas.
void Script::registerFunction(const QString &name, ScriptEngine::NativeFunction function)
{
    m_functions << qMakePair(name, function);
    m_functionNames << name;
}

ScriptEngine *Script::engine()
{
    // made with the first text to evaluate: an evaluator that is never
    // asked does not load QtScript
    if (!m_engine) {
        // A failed attempt leaves m_engine empty, so the next evaluation tries again;
        // m_engineError keeps the reason for evaluate.
        m_engine = ScriptEngine::create(&m_engineError);
        if (m_engine) {
            m_engine->setTimeLimit(m_timeLimit);
            for (const auto &function : qAsConst(m_functions))
                m_engine->addFunction(function.first, function.second);
        }
    }
    return m_engine.get();
}

ScriptEngine::Result Script::evaluate(const QString &program)
{
    if (ScriptEngine *scriptEngine = engine()) {
        // a text that runs long has the engine turn the event loop for its
        // watchdog: quietly, as any wait, so no click or answer gets in
        const Fendal::VWait::Scope quiet;
        const ScriptEngine::Result result = scriptEngine->evaluate(program);
        if (result.timedOut)
            Fendal::VXLog::warning(QStringLiteral("formula stopped after %1 ms: %2").arg(m_timeLimit).arg(program));
        return result;
    }
    // A missing engine is reported as an ordinary failed result, so callers have one kind of
    // failure to handle.
    ScriptEngine::Result failed;
    failed.failed = true;
    failed.exception = m_engineError;
    return failed;
}

double Script::roundHalfUp(double x)
{
    // Infinity, NaN and very large numbers must leave before the casts below, because converting a
    // double that does not fit into qint64 is undefined.
    if (!std::isfinite(x))
        return x;
    // beyond 2^53 every double is a whole number already
    if (std::fabs(x) >= 9007199254740992.0)
        return x;
    if (x >= 0)
        return double(qint64(x + 0.5));
    // A cast cuts towards zero, so negative numbers are first shifted to a positive rest. For
    // -2.5, k is -3, the rest 0.5 plus 0.5 is 1, and the result is -2: halves go up here too. For
    // -2.6 the rest is 0.4, which adds nothing, and the result is -3.
    const qint64 k = qint64(x - 1);
    return double(k + qint64(x - double(k) + 0.5));
}

// With price 0.125 and quantity 2 the units are 125000, the product is 250000 and the result is 25
// cents. Text that cannot be read gives 0, so calculateMoney keeps failed lines away from here.
qint64 Script::lineMoney(const QString &price, const QString &quantity)
{
    // a formula's price keeps more places than cents (0.125 × 2 is 0.25):
    // the product is taken in millionths and rounded to the cent once
    qint64 units = 0;
    if (!Money::parse(formulaDecimal(price), &units, kFormulaPlaces))
        return 0;
    qint64 product = 0;
    if (!Money::timesText(units, formulaDecimal(quantity), &product, kFormulaPlaces))
        return 0;
    return Money::rescale(product, kFormulaPlaces, Money::Cents);
}

// ---------------------------------------------------------------- loading

void Script::load(const QString &scriptId)
{
    // The id must be set before the loaders run, as they bind it in their queries. Variables and
    // price rules are appended to by their loaders and so are emptied first. Values given with
    // setValue stay.
    m_scriptId = scriptId;
    m_variables.clear();
    m_priceRules.clear();
    loadVariables();
    if (!isWood())
        loadDoor();
    loadArea();
    loadMoney();
}

void Script::loadVariables()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (isWood()) {
        query.prepare(QStringLiteral("select * from script_var_wood where script_id = ? AND cid = ? "
                                     "order by priority"));
        query.addBindValue(m_scriptId);
        query.addBindValue(m_clientId);
    } else {
        query.prepare(QStringLiteral("select * from script_var where script_id = ? order by priority"));
        query.addBindValue(m_scriptId);
    }
    // A query that fails is only logged; it yields no rows, so the rules stay empty. The other
    // loaders do the same.
    if (!query.exec())
        qDebug() << query.lastQuery() << query.lastError().text();
    QList<ScriptVariable> variables;
    while (query.next()) {
        ScriptVariable variable;
        variable.id = query.value(QStringLiteral("id")).toString();
        variable.name = query.value(QStringLiteral("name")).toString();
        variables << variable;
    }
    // The items are fetched after the variable rows have been read to the end, so their queries do
    // not run in the middle of this result.
    for (ScriptVariable &variable : variables) {
        variable.items = loadVariableItems(variable.id);
        m_variables << variable;
    }
}

QList<ScriptVariableItem> Script::loadVariableItems(const QString &variableId)
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    // The order by priority decides results: calculateVariables takes the first item whose
    // condition holds.
    query.prepare(isWood() ? QStringLiteral("select * from script_var_item_wood where script_var_id = ? "
                                            "order by priority")
                           : QStringLiteral("select * from script_var_item where script_var_id = ? "
                                            "order by priority"));
    query.addBindValue(variableId);
    if (!query.exec())
        qDebug() << query.lastQuery() << query.lastError().text();
    QList<ScriptVariableItem> items;
    while (query.next()) {
        items << ScriptVariableItem { query.value(QStringLiteral("condition")).toString(),
                                      query.value(QStringLiteral("formula")).toString() };
    }
    return items;
}

void Script::loadDoor()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select * from script_door where script_id = ?"));
    query.addBindValue(m_scriptId);
    if (!query.exec())
        qDebug() << query.lastQuery() << query.lastError().text();
    // Reset first, so a script without a door row does not keep the names and formulas of the one
    // before.
    m_door = ScriptDoor();
    if (query.next()) {
        m_door.widthName = query.value(QStringLiteral("width_name")).toString();
        m_door.widthValue = query.value(QStringLiteral("width_value")).toString();
        m_door.heightName = query.value(QStringLiteral("height_name")).toString();
        m_door.heightValue = query.value(QStringLiteral("height_value")).toString();
        m_door.countName = query.value(QStringLiteral("count_name")).toString();
        m_door.countValue = query.value(QStringLiteral("count_value")).toString();
    }
}

void Script::loadArea()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (isWood()) {
        query.prepare(QStringLiteral("select * from script_area_wood where script_id = ? AND cid = ?"));
        query.addBindValue(m_scriptId);
        query.addBindValue(m_clientId);
    } else {
        query.prepare(QStringLiteral("select * from script_area where script_id = ?"));
        query.addBindValue(m_scriptId);
    }
    if (!query.exec())
        qDebug() << query.lastQuery() << query.lastError().text();
    m_area = ScriptArea();
    // One row is read, since a script has a single set of area formulas here.
    if (query.next()) {
        m_area.area = query.value(QStringLiteral("area")).toString();
        m_area.minArea = query.value(QStringLiteral("min_area")).toString();
        m_area.price = query.value(QStringLiteral("price")).toString();
    }
}

void Script::loadMoney()
{
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    if (isWood()) {
        query.prepare(QStringLiteral("select * from script_money_wood where script_id = ? AND cid = ? "
                                     "order by priority"));
        query.addBindValue(m_scriptId);
        query.addBindValue(m_clientId);
    } else {
        query.prepare(QStringLiteral("select * from script_money where script_id = ? order by priority"));
        query.addBindValue(m_scriptId);
    }
    if (!query.exec())
        qDebug() << query.lastQuery() << query.lastError().text();
    while (query.next()) {
        // The fields are filled by position: second is the price formula, third the quantity
        // formula and fourth the print condition. calculatePriceLines reads them by those names.
        m_priceRules << ScriptLine { query.value(QStringLiteral("name")).toString(),
                                     query.value(QStringLiteral("price")).toString(),
                                     query.value(QStringLiteral("quantity")).toString(),
                                     query.value(QStringLiteral("print_condition")).toString(),
                                     query.value(QStringLiteral("priority")).toString() };
    }
}

// Gives the rules directly instead of through the database. The lists are replaced, not added to,
// and m_values is left alone.
void Script::setData(const ScriptData &data)
{
    m_variables = data.variables;
    m_priceRules = data.lines;
    m_door = data.door;
    m_area = ScriptArea { data.area, data.minArea, data.areaPrice };
    m_scriptId = data.scriptId;
}

void Script::setValue(const QString &name, const QVariant &value)
{
    m_values.insert(name, value);
}

void Script::clearValues()
{
    // Only inputs, results and recorded failures go; the rules and m_errors stay.
    m_values.clear();
    m_failures.clear();
    m_failedLines.clear();
    m_failedNames.clear();
}

// ---------------------------------------------------------------- text rules

QString Script::substitutionText(const QVariant &value)
{
    const QString text = value.toString();
    double number = 0;
    if ((readsAsNumber(text, &number) && number > 0) || text == QLatin1String("0") || text.trimmed().isEmpty())
        return text;
    // a negative text keeps its sign and whole part; anything else, such as
    // an option's text, leaves nothing behind
    QRegExp &rx = negativeDigits();
    // The search is not tied to the start of the text: “-12.5” gives “-12”, and “A-3” gives “-3”.
    if (rx.indexIn(text) != -1)
        return rx.cap(1);
    return QString();
}

QString Script::replaceKeywords(const QString &text) const
{
    return replaceKeywords(text, nullptr);
}

QString Script::replaceKeywords(const QString &text, QStringList *replaced) const
{
    QString result = text;
    result.replace(QStringLiteral("（"), QStringLiteral("("));
    result.replace(QStringLiteral("）"), QStringLiteral(")"));
    result.replace(QStringLiteral("=="), QStringLiteral("="));
    // Without values there is no name to replace, but the brackets and equals signs have been
    // unified by now.
    if (m_values.isEmpty())
        return result;

    // Operators and comparisons separate the names. One pass over the
    // characters does what replacing "[+-*/()=＝]" and then "<=", "==",
    // ">=", ">" and "<" by "," does: every such character becomes ",".
    QString work = result;
    for (QChar &c : work) {
        switch (c.unicode()) {
        case '+': case '-': case '*': case '/': case '(': case ')': case '=': case '<': case '>':
        case 0xFF1D: // ＝
            c = QLatin1Char(',');
            break;
        default:
            break;
        }
    }

    // Each distinct part is kept once, because the replacement below already changes every place
    // where a name stands.
    QStringList parts;
    QSet<QString> seen;
    const QStringList split = work.split(QLatin1Char(','));
    parts.reserve(split.size());
    for (const QString &part : split) {
        if (!seen.contains(part)) {
            seen.insert(part);
            parts << part;
        }
    }
    // longer names first, so a name inside a longer one is not cut out of it
    std::stable_sort(parts.begin(), parts.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });

    for (const QString &part : qAsConst(parts)) {
        const QString name = part.trimmed();
        // Numbers in the formula are skipped, so a value whose name is made of digits cannot
        // replace a constant.
        if (name.isEmpty() || readsAsNumber(name))
            continue;
        // A part that is not a held name stays as it is, which leaves function names such as qz
        // for the engine.
        const auto found = m_values.constFind(name);
        if (found != m_values.constEnd()) {
            result.replace(name, substitutionText(found.value()));
            if (replaced)
                *replaced << name;
        }
    }
    return result;
}

QString Script::calculateFormula(const QString &formula)
{
    // An empty return has two meanings: with m_lastFailure empty the formula was blank, otherwise
    // it failed. Callers have to look at m_lastFailure before they calculate anything else.
    m_lastFailure.clear();
    if (formula.trimmed().isEmpty())
        return QString();
    QStringList used;
    const QString program = replaceKeywords(formula, &used);
    qDebug().noquote() << QStringLiteral("formula  replaceKeywords = ") + program;
    // what is worked out of a value that failed has failed too
    const QString failedName = firstFailedName(used);
    if (!failedName.isEmpty()) {
        m_lastFailure = QStringLiteral("“%1”无法计算").arg(failedName);
        m_errors << m_lastFailure + QLatin1Char(':') + formula;
        return QString();
    }

    const ScriptEngine::Result value = evaluate(program);
    QString text = value.text;
    if (value.failed) {
        m_errors << QStringLiteral("语法错误:") + value.exception + program + QLatin1Char(':') + text;
        // no value: a 0 here would price the line at nothing in silence
        m_lastFailure = value.exception.isEmpty() ? text : value.exception;
        return QString();
    }
    // A program that ran but gave no text counts as 0, unlike a blank formula, which returned
    // empty above.
    if (text.trimmed().isEmpty())
        text = QStringLiteral("0");

    double number = 0;
    readsAsNumber(text, &number);
    // a division by zero gives Infinity or NaN: not a number either
    if (!std::isfinite(number))
        number = 0;
    // Keeps three decimals: 1.23456 becomes 1234.56, then 1235, then 1.235. Multiplying by 0.001
    // can leave binary noise, which 13 significant digits hide. From ten to the 13th up this
    // format writes an exponent, which formulaDecimal undoes before Money sees it.
    const double rounded = roundHalfUp(number * 1000) * 0.001;
    return QStringLiteral("%1").arg(rounded, 0, 'g', 13, QLatin1Char(' '));
}

bool Script::checkCondition(const QString &condition)
{
    const QString c = condition.trimmed();
    if (c.isEmpty() || c == QLatin1String("1"))
        return true;
    // Semicolons separate alternatives and commas separate demands that must all hold. The
    // semicolon is looked for first, and the parts go to checkClause without being split at commas
    // again.
    if (c.contains(QLatin1Char(';')) || c.contains(QStringLiteral("；"))) {
        const QStringList parts = c.split(orSeparators(), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            if (checkClause(part))
                return true;
        }
        return false;
    }
    if (c.contains(QLatin1Char(',')) || c.contains(QStringLiteral("，"))) {
        // Empty parts are dropped, so a trailing comma does no harm; a condition of nothing but
        // commas has no part that can fail and holds.
        const QStringList parts = c.split(andSeparators(), Qt::SkipEmptyParts);
        for (const QString &part : parts) {
            if (!checkClause(part))
                return false;
        }
        return true;
    }
    return checkClause(c);
}

bool Script::checkClause(const QString &clause)
{
    QString p = clause;

    // 1. name=value, compared as the values are held
    if (p.contains(QLatin1Char('='))) {
        // A mismatch is not final here, since the right side may be quoted text, a wildcard or
        // another name, which the later steps handle. “a==b” splits into three parts and is also
        // left to them.
        const QStringList sides = p.split(QLatin1Char('='));
        if (sides.size() == 2 && QVariant(sides.at(1)) == m_values.value(sides.at(0)))
            return true;
    }
    // 2. name!=value
    if (p.contains(QStringLiteral("!="))) {
        const QStringList sides = p.split(QStringLiteral("!="));
        if (sides.size() == 2 && QVariant(sides.at(1)) != m_values.value(sides.at(0)))
            return true;
    }
    // 3. no comparison at all
    p.replace(QStringLiteral("=="), QStringLiteral("="));
    p.replace(QStringLiteral("＝＝"), QStringLiteral("="));
    // Without a comparison sign the clause is false. The blank condition and the plain “1” are
    // accepted earlier, in checkCondition.
    if (!p.contains(QLatin1Char('=')) && !p.contains(QLatin1Char('>')) && !p.contains(QLatin1Char('<')))
        return false;

    // 4. name="quoted text": the whole text must be equal
    // Each pattern below needs a character that is cheap to look for first.
    const bool hasQuote = p.contains(QLatin1Char('"')) || p.contains(QChar(0x201C)) || p.contains(QChar(0x201D));
    QRegExp &quoted = quotedRule();
    if (hasQuote && quoted.indexIn(p) != -1) {
        const QString name = quoted.cap(2);
        if (!m_values.contains(name))
            return false;
        // The pattern has an outer group around the whole clause, so name, sign and text are
        // captures 2, 3 and 4.
        const bool equal = m_values.value(name).toString() == quoted.cap(4);
        return quoted.cap(3) == QLatin1String("=") ? equal : (quoted.cap(3) == QLatin1String("!=") && !equal);
    }
    // 5. name=part*: the value contains the part
    QRegExp &wildcard = wildcardRule();
    if (p.contains(QLatin1Char('*')) && wildcard.indexIn(p) != -1) {
        const QString name = wildcard.cap(1);
        if (!m_values.contains(name))
            return false;
        // The star only marks the kind of comparison and its place does not matter: “k=red*” holds
        // when k is “dark red oak”, and “k=*red” does too.
        const QString part = wildcard.cap(3).remove(QLatin1Char('*'));
        const bool contains = m_values.value(name).toString().contains(part);
        return wildcard.cap(2) == QLatin1String("=") ? contains : !contains;
    }
    // 6. name=value, the value perhaps another name
    QRegExp &nameValue = nameValueRule();
    // The name must stand right before the equals sign. “w>=600” therefore does not match and goes
    // on to the engine.
    if (p.contains(QLatin1Char('=')) && nameValue.indexIn(p) != -1) {
        const QString name = nameValue.cap(1);
        const QString op = nameValue.cap(2);
        QString value = nameValue.cap(3);
        if (wordChars().indexIn(value) != -1) {
            if (!m_values.contains(name))
                return false;
            value.remove(QLatin1Char('*'));
            // Lets two values be compared: with k and w both 600, “k=w” first reads w as 600 and
            // then holds.
            if (m_values.contains(value))
                value = m_values.value(value).toString();
            const bool equal = m_values.value(name).toString() == value;
            return op == QLatin1String("=") ? equal : !equal;
        }
        // Only a value without a digit, a Latin letter or a character of the Chinese range gets
        // this far. Both kinds of curly quotes are made straight so that one pattern can find the
        // text between them.
        value.replace(QStringLiteral("”"), QStringLiteral("\""));
        value.replace(QStringLiteral("“"), QStringLiteral("\""));
        QRegExp &quotedText = quotedValue();
        if (quotedText.indexIn(value) != -1) {
            if (!m_values.contains(name))
                return false;
            const bool contains =
                m_values.value(name).toString().contains(quotedText.cap(1).remove(QLatin1Char('*')));
            return op == QLatin1String("=") ? contains : !contains;
        }
    }
    // 7. low<name<high: both comparisons must hold
    QRegExp &range = rangeRule();
    if (range.indexIn(p) != -1) {
        // “300<w<600” becomes “300<w,w<600”, which checkCondition splits at the comma and requires
        // in full. Each half has one comparison left, so it does not come back to this step. The
        // text is built before the call because the nested clauses use the same pattern object.
        const QString both = QString(p).replace(range, QStringLiteral("\\1\\2\\3,\\3\\4\\5"));
        return checkCondition(both);
    }
    // 8. the engine decides
    return parseCondition(p);
}

bool Script::parseCondition(const QString &clause)
{
    if (clause.trimmed().isEmpty())
        return true;
    QStringList used;
    QString program = replaceKeywords(clause, &used);
    // replaceKeywords reduced “==” to “=”, which the engine would take as an assignment. Between
    // two whole numbers it is doubled again, so “5=5” is evaluated as “5==5”.
    program.replace(numberEquals(), QStringLiteral("\\1==\\2"));
    const QString failedName = firstFailedName(used);
    if (!failedName.isEmpty()) {
        // a condition on a value that failed decides nothing
        m_lastFailure = QStringLiteral("“%1”无法计算").arg(failedName);
        m_errors << m_lastFailure + QLatin1Char(':') + clause;
        return false;
    }

    const ScriptEngine::Result value = evaluate(program);
    if (value.failed) {
        m_errors << value.exception;
        // a condition that never ended decided nothing; one the engine
        // refuses is false as it always was
        if (value.timedOut)
            m_lastFailure = value.exception;
        qDebug() << "parseCondition==>source:" << program << "result:" << value.text;
        return false;
    }
    if (value.text == QLatin1String("false"))
        return false;
    // Script treats a negative number as true; here a result of -100 counts as false.
    if (value.int32 < 0)
        return false;
    return value.boolean;
}

QString Script::fillNameTemplate(const QString &name) const
{
    QString source = name;
    source.replace(QStringLiteral("【"), QStringLiteral("["));
    source.replace(QStringLiteral("】"), QStringLiteral("]"));
    QString result = source;
    QRegExp &rx = templateKey();
    int at = 0;
    // The search runs over source while the changes go into result, so at stays a valid position
    // however long the inserted values are.
    while ((at = rx.indexIn(source, at)) != -1) {
        const QString bracketed = rx.cap(1);
        const QString key = bracketed.mid(1, bracketed.size() - 2);
        QString value = m_values.value(key).toString();
        // A key that is unknown or holds 0 leaves nothing behind: “Door [color] [n]” with color
        // white and n 0 becomes “Door white ”.
        if (value == QLatin1String("0"))
            value.clear();
        result.replace(bracketed, value);
        at += rx.matchedLength();
    }
    return result;
}

// ---------------------------------------------------------------- calculation

QString Script::failureText() const
{
    return failureText(m_failures);
}

QString Script::failureText(const QList<ScriptFailure> &failures)
{
    QStringList lines;
    for (const ScriptFailure &failure : failures)
        lines << QStringLiteral("“%1”的公式无法计算：%2").arg(failure.name, failure.error);
    return lines.join(QLatin1Char('\n'));
}

QString Script::firstFailedName(const QStringList &names) const
{
    for (const QString &name : names) {
        if (m_failedNames.contains(name))
            return name;
    }
    return QString();
}

// For failures of named values. The name is remembered as well, so formulas and conditions that
// use it fail in turn instead of working with an empty text.
bool Script::noteValueFailure(const QString &name)
{
    if (!noteFailure(name))
        return false;
    m_failedNames.insert(name);
    return true;
}

bool Script::noteFailure(const QString &name)
{
    if (m_lastFailure.isEmpty())
        return false;
    m_failures << ScriptFailure { name, m_lastFailure };
    // Taking the message away keeps it from being recorded again under the next name.
    m_lastFailure.clear();
    return true;
}

// The order of the four stages matters, as a formula can use only what is already in m_values.
// Failures of the run before are dropped first, or their names would block formulas that now work.
void Script::calculateArea()
{
    m_failures.clear();
    m_failedLines.clear();
    m_failedNames.clear();
    m_lastFailure.clear();
    calculateVariables();
    calculateDoor();
    calculateAreaRules();
    calculatePriceLines();
}

void Script::calculateVariables()
{
    for (const ScriptVariable &variable : qAsConst(m_variables)) {
        for (const ScriptVariableItem &item : variable.items) {
            QString formula = item.formula;
            // Formulas are stripped of spaces before the quotes are examined, so quoted text loses
            // its spaces too.
            formula.remove(QLatin1Char(' '));
            QVariant value;
            QString failure;
            if (formula.isEmpty()) {
                value = 0;
            } else {
                formula.replace(QStringLiteral("”"), QStringLiteral("\""));
                formula.replace(QStringLiteral("“"), QStringLiteral("\""));
                QRegExp &quotedText = quotedFormula();
                // A formula that is one quoted text is taken literally and never reaches the
                // engine; this is how a variable gets a text value.
                if (quotedText.exactMatch(formula)) {
                    value = quotedText.cap(1);
                } else {
                    value = calculateFormula(formula);
                    // The formula is calculated before its condition is known, so its failure is
                    // set aside until the item is actually taken.
                    failure = m_lastFailure;
                }
            }
            // checkCondition can set m_lastFailure but does not clear it; a formula's message left
            // here would be taken for a stopped condition.
            m_lastFailure.clear();
            const bool holds = checkCondition(item.condition);
            // a stopped condition leaves the variable undecided
            if (noteValueFailure(variable.name))
                break;
            if (holds) {
                // only the item that is taken matters
                m_lastFailure = failure;
                noteValueFailure(variable.name);
                // Later variables can use this value. When no item's condition holds, nothing is
                // written and the name keeps what it held before.
                m_values.insert(variable.name, value);
                break;
            }
        }
    }
}

void Script::calculateDoor()
{
    // The field goes in as a formula and comes out as its result, so fresh formulas come only from
    // load or setData.
    m_door.widthValue = calculateFormula(m_door.widthValue);
    noteValueFailure(m_door.widthName);
    m_door.heightValue = calculateFormula(m_door.heightValue);
    noteValueFailure(m_door.heightName);
    m_door.countValue = calculateFormula(m_door.countValue);
    noteValueFailure(m_door.countName);
    // Stored only after all three formulas have run, so a height or count formula that names the
    // width reads the value from before this stage.
    m_values.insert(m_door.widthName, m_door.widthValue);
    m_values.insert(m_door.heightName, m_door.heightValue);
    m_values.insert(m_door.countName, m_door.countValue);
}

void Script::calculateAreaRules()
{
    m_area.area = calculateFormula(m_area.area);
    const bool areaFailed = noteValueFailure(QStringLiteral("面积"));
    m_area.minArea = calculateFormula(m_area.minArea);
    const bool minimumFailed = noteValueFailure(QStringLiteral("最小面积"));
    m_area.price = calculateFormula(m_area.price);
    noteValueFailure(QStringLiteral("面积单价"));
    double area = 0;
    double minArea = 0;
    // Blank text reads as 0, so a script without a minimum leaves a positive area unchanged.
    readsAsNumber(m_area.area, &area);
    readsAsNumber(m_area.minArea, &minArea);
    // an area that failed is not made good by the minimum
    if (!minimumFailed && !areaFailed && minArea > area)
        m_area.area = m_area.minArea;
    else if (minimumFailed)
        m_failedNames.insert(QStringLiteral("面积"));
    m_values.insert(QStringLiteral("面积"), m_area.area);
    m_values.insert(QStringLiteral("最小面积"), m_area.minArea);
    m_values.insert(QStringLiteral("面积单价"), m_area.price);
}

void Script::calculatePriceLines()
{
    m_priceLines.clear();
    m_failedLines.clear();
    for (const ScriptLine &rule : qAsConst(m_priceRules)) {
        const QString price = calculateFormula(rule.second);
        // The next calculateFormula clears m_lastFailure, so each message is copied as soon as its
        // formula has run.
        const QString priceFailure = m_lastFailure;
        const QString name = fillNameTemplate(rule.name);
        const QString quantity = calculateFormula(rule.third);
        const QString quantityFailure = m_lastFailure;
        m_lastFailure.clear();
        const bool printed = checkCondition(rule.fourth);
        // a stopped print condition: whether the line belongs is unknown
        if (noteFailure(name))
            continue;
        // A line that is not printed is dropped together with the failures of its price and
        // quantity, which then do not spoil the total.
        if (!printed)
            continue;
        m_lastFailure = priceFailure;
        bool failed = noteFailure(name);
        m_lastFailure = quantityFailure;
        // noteFailure stands on the left of the “or” so that it runs even when the price has
        // failed already; both messages are then recorded.
        failed = noteFailure(name) || failed;
        // Appended together with the price line, so the same index in both lists means the same
        // line.
        m_failedLines << failed;
        m_priceLines << ScriptLine { name, price, quantity, QString(), rule.priority };
    }
}

void Script::calculateMoney()
{
    m_moneyLines.clear();
    for (int at = 0; at < m_priceLines.size(); ++at) {
        const ScriptLine &line = m_priceLines.at(at);
        // a line whose price or quantity failed has no money, not 0
        const QString money = m_failedLines.value(at) ? QString() : Money::shortText(lineMoney(line.second, line.third));
        // The order of the fields changes here: second is now the quantity, third the price and
        // fourth the money, whereas price lines have the price second.
        m_moneyLines << ScriptLine { line.name, line.third, line.second, money, line.priority };
    }
}

QString Script::areaText() const
{
    // This is the area after the minimum was applied, as calculateAreaRules stores it.
    return m_values.value(QStringLiteral("面积")).toString();
}

QString Script::totalMoneyText() const
{
    // a total without the lines that failed would be a price nobody set
    if (hasFailed())
        return QString();
    // Adds up the lines' money, already rounded to cents, so the total agrees with the lines as
    // listed.
    qint64 sum = 0;
    for (const ScriptLine &line : m_moneyLines)
        sum += Money::units(line.fourth);
    // at least one decimal as the screens always showed it, and every cent
    QString text = Money::toText(sum);
    // At most one zero goes: 12.50 becomes 12.5 and 12.00 becomes 12.0.
    if (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text;
}
