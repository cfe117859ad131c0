// Pricing order lines with the formula evaluator against a bare script
// engine that evaluates the same formulas and engine conditions with the
// names already replaced. The goal: the evaluator, its own text work
// (replacing names, the condition rules) included, takes at most 3 times
// the engine's time.
#include "benchtools.h"
#include "localschema.h"
#include "script.h"
#include "vdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QScriptEngine>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

// The format refers to variables by number (变量3 in the area price, others modulo this count), so
// at least four are needed. Changing the number of conditions or inputs also means changing the "x
// 5 conditions" and "12 inputs" written out in the report.
const int kVariables = 40;
const int kPriceLines = 25;
const int kLines = 2000;
const QString kScriptId = QStringLiteral("101");

// Emptied before each order line is recorded, so it holds the formulas of one line at a time.
QStringList g_formulas; // what the evaluator handed to the engine, while recording
bool g_recording = false;

// Conditions that reach the engine: a range as its two comparisons, and
// comparisons none of the text rules takes.
QHash<QString, QStringList> g_engineParts;

// The evaluator's debug message is the source of the recorded formulas, so the prefix must match
// its text exactly, both spaces after "formula" included. With another wording nothing would be
// recorded, and the bare engine would be timed on the conditions alone. With recording off the
// prefix is not even compared, which keeps that cost out of the timed rounds.
void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QString prefix = QStringLiteral("formula  replaceKeywords = ");
    if (g_recording && message.startsWith(prefix)) {
        g_formulas << message.mid(prefix.size());
        return;
    }
    BenchTools::quiet(type, context, message);
}

// Some names begin with another one, as 变量12 does with 变量1, so replacing names has to tell them
// apart.
QString varName(int k)
{
    return QStringLiteral("变量%1").arg(k);
}

// Four kinds of condition: a text, a wildcard, a range and one for the engine.
QString itemCondition(int k, int j)
{
    // For j from 0 to 3 each variable gets each kind once, and k shifts their order. The variant
    // depends on whether k is even: variable 0 gets 款式=拼框, 颜色=白*, 1900<高<2300, 宽*高>2000000, and
    // variable 1 gets 玻璃!=无, 1000<宽<2000, 厚度>=45, 颜色=白色.
    switch ((k + j) % 4) {
    case 0:
        return j % 2 ? QStringLiteral("颜色=白色") : QStringLiteral("款式=拼框");
    case 1:
        return j % 2 ? QStringLiteral("颜色=白*") : QStringLiteral("玻璃!=无");
    case 2:
        return j % 2 ? QStringLiteral("1000<宽<2000") : QStringLiteral("1900<高<2300");
    default:
        return j % 2 ? QStringLiteral("宽*高>2000000") : QStringLiteral("厚度>=45");
    }
}

// The formula of item j in variable k; k goes into the text so that variables differ. The
// remainders plus 1 keep the factors from being zero: k = 7 gives (宽+高)/1000*1. jw and sishewuru
// are no built-in script functions, so the bare engine in main() has to be given both.
QString itemFormula(int k, int j)
{
    switch (j) {
    case 0: return QStringLiteral("宽*0.001+%1").arg(k);
    case 1: return QStringLiteral("(宽+高)/1000*%1").arg(k % 7 + 1);
    case 2: return QStringLiteral("jw(宽/600)+%1").arg(k);
    case 3: return QStringLiteral("sishewuru(高/100)*%1").arg(k % 5 + 1);
    default: return QString::number(k);
    }
}

// Builds the format and, as a side effect, fills g_engineParts, so it has to run before
// addEngineWork() is used.
ScriptData makeFormat()
{
    ScriptData data;
    data.scriptId = kScriptId;
    for (int k = 0; k < kVariables; ++k) {
        ScriptVariable variable { QString::number(1000 + k), varName(k), {} };
        for (int j = 0; j < 4; ++j)
            variable.items << ScriptVariableItem { itemCondition(k, j), itemFormula(k, j) };
        // The constant condition 1 comes last, behind the four real ones. It is not in
        // g_engineParts and so adds nothing to the engine's share.
        variable.items << ScriptVariableItem { QStringLiteral("1"), itemFormula(k, 4) };
        data.variables << variable;
    }
    data.door = ScriptDoor { QStringLiteral("宽度"), QStringLiteral("宽"), QStringLiteral("高度"),
                             QStringLiteral("高-10"), QStringLiteral("樘数"), QStringLiteral("数量") };
    // Evaluated from left to right, 1000 x 2000 gives 2. The first order line, 600 x 1800, gives
    // 1.08 and so lies below the minimum of 1.2.
    data.area = QStringLiteral("宽/1000*高/1000");
    data.minArea = QStringLiteral("1.2");
    data.areaPrice = QStringLiteral("320+变量3");
    const QStringList prices { QStringLiteral("面积单价"), QStringLiteral("颜色单价"), QStringLiteral("玻璃单价*1"),
                               QStringLiteral("变量%1+50") };
    const QStringList quantities { QStringLiteral("面积"), QStringLiteral("数量"), QStringLiteral("变量%1") };
    const QStringList prints { QStringLiteral("1"), QStringLiteral("颜色=白*"), QStringLiteral("玻璃!=无"),
                               QStringLiteral("1000<宽<2000"), QStringLiteral("宽>1500") };
    // QString::arg() warns when a text has no place marker, so texts without %1 are passed through
    // as they are.
    const auto withVariable = [](QString text, int k) {
        return text.contains(QLatin1String("%1")) ? text.arg(k) : text;
    };
    for (int i = 0; i < kPriceLines; ++i) {
        data.lines << ScriptLine { QStringLiteral("门扇[颜色]%1[款式]").arg(i), withVariable(prices.at(i % 4), i % kVariables),
                                   withVariable(quantities.at(i % 3), (i * 3) % kVariables), prints.at(i % 5),
                                   QString::number(i + 1) };
    }
    // A range or engine condition added to itemCondition() or to the prints above needs its entry
    // here too. Without one its evaluations are missing from the bare engine's work, and the ratio
    // comes out too high.
    g_engineParts.insert(QStringLiteral("1000<宽<2000"), { QStringLiteral("1000<宽"), QStringLiteral("宽<2000") });
    g_engineParts.insert(QStringLiteral("1900<高<2300"), { QStringLiteral("1900<高"), QStringLiteral("高<2300") });
    for (const char *condition : { "宽*高>2000000", "厚度>=45", "宽>1500" })
        g_engineParts.insert(QString::fromUtf8(condition), { QString::fromUtf8(condition) });
    return data;
}

QList<QPair<QString, QString>> makeLine(int i)
{
    const QStringList colours { QStringLiteral("白色"), QStringLiteral("黑色"), QStringLiteral("胡桃色"),
                                QStringLiteral("灰白色") };
    const QStringList colourPrices { "50", "0", "80", "30" };
    const QStringList styles { QStringLiteral("平板"), QStringLiteral("拼框"), QStringLiteral("罗马") };
    const QStringList glass { QStringLiteral("无"), QStringLiteral("钢化"), QStringLiteral("磨砂") };
    const QStringList glassPrices { "0", "120", "90" };
    return { { QStringLiteral("宽"), QString::number(600 + (i * 37) % 1800) },
             { QStringLiteral("高"), QString::number(1800 + (i * 53) % 800) },
             { QStringLiteral("颜色"), colours.at(i % 4) },
             { QStringLiteral("颜色单价"), colourPrices.at(i % 4) },
             { QStringLiteral("款式"), styles.at(i % 3) },
             { QStringLiteral("玻璃"), glass.at(i % 3) },
             { QStringLiteral("玻璃单价"), glassPrices.at(i % 3) },
             { QStringLiteral("把手"), QStringLiteral("A%1").arg(i % 3) },
             { QStringLiteral("开向"), i % 2 ? QStringLiteral("左") : QStringLiteral("右") },
             { QStringLiteral("门套"), i % 2 ? QStringLiteral("单包") : QStringLiteral("双包") },
             { QStringLiteral("数量"), QString::number(1 + i % 3) },
             { QStringLiteral("厚度"), QString::number(40 + (i % 3) * 5) } };
}

// The engine's share of a condition, replaced as the evaluator replaces it:
// the two comparisons of a range one after the other, the second only when
// the first held.
void addEngineWork(Script &script, const QString &condition, QStringList *texts)
{
    // Conditions missing from the table yield an empty list and add nothing. For a width of 600,
    // 1000<宽 fails, so the range 1000<宽<2000 adds one text instead of two.
    for (const QString &part : g_engineParts.value(condition)) {
        *texts << script.replaceKeywords(part);
        if (!script.checkClause(part))
            break;
    }
}

// Clearing first keeps the previous order line's values out of this one. The area is worked out
// before the money because price lines name 面积 and 面积单价.
void price(Script &script, const ScriptData &format, const QList<QPair<QString, QString>> &line)
{
    script.clearValues();
    for (const auto &input : line)
        script.setValue(input.first, input.second);
    script.setData(format);
    script.calculateArea();
    script.calculateMoney();
}

// Values are bound by position, so their order must be that of the question marks in the
// statement. A failure is printed together with its statement, and the caller stops.
bool exec(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (query.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
}

bool storeFormat(const ScriptData &format)
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    LocalSchema::run(db);
    // One transaction for all 267 inserts spares SQLite a commit per row.
    db.transaction();
    QSqlQuery query(db);
    // Priorities count up from 1 and preserve the order of the lists, on which the first matching
    // condition of a variable depends.
    int priority = 0;
    for (const ScriptVariable &variable : format.variables) {
        if (!exec(query, "INSERT INTO script_var(id, script_id, name, priority) VALUES(?, ?, ?, ?)",
                  { variable.id, kScriptId, variable.name, ++priority }))
            return false;
        int itemPriority = 0;
        for (const ScriptVariableItem &item : variable.items) {
            if (!exec(query, "INSERT INTO script_var_item(script_var_id, condition, formula, priority) "
                             "VALUES(?, ?, ?, ?)",
                      { variable.id, item.condition, item.formula, ++itemPriority }))
                return false;
        }
    }
    const ScriptDoor &door = format.door;
    if (!exec(query, "INSERT INTO script_door(script_id, width_name, width_value, height_name, height_value, "
                     "count_name, count_value) VALUES(?, ?, ?, ?, ?, ?, ?)",
              { kScriptId, door.widthName, door.widthValue, door.heightName, door.heightValue, door.countName,
                door.countValue }))
        return false;
    if (!exec(query, "INSERT INTO script_area(script_id, area, min_area, price) VALUES(?, ?, ?, ?)",
              { kScriptId, format.area, format.minArea, format.areaPrice }))
        return false;
    for (const ScriptLine &line : format.lines) {
        if (!exec(query, "INSERT INTO script_money(script_id, name, price, quantity, print_condition, priority) "
                         "VALUES(?, ?, ?, ?, ?, ?)",
                  { kScriptId, line.name, line.second, line.third, line.fourth, line.priority.toInt() }))
            return false;
    }
    return db.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    BenchTools::useHome(home);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(capture);

    const ScriptData format = makeFormat();
    QList<QList<QPair<QString, QString>>> lines;
    for (int i = 0; i < kLines; ++i)
        lines << makeLine(i);

    // load from the formula tables
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("benchscript"));
    if (!storeFormat(format))
        return 1;
    const int loads = 50;
    QElapsedTimer timer;
    timer.start();
    QString checkTotal;
    for (int i = 0; i < loads; ++i) {
        Script loaded;
        loaded.load(kScriptId);
        // The first loaded copy also prices the first order line; its total is compared later with
        // that of the format given directly.
        if (i == 0) {
            for (const auto &input : lines.first())
                loaded.setValue(input.first, input.second);
            loaded.calculateArea();
            loaded.calculateMoney();
            checkTotal = loaded.totalMoneyText();
        }
    }
    const double loadMs = timer.nsecsElapsed() / 1e6 / loads;

    Script script;
    // what the engine gets: recorded once, untimed
    QList<QStringList> programs;
    int moneyLines = 0;
    g_recording = true;
    for (const auto &line : qAsConst(lines)) {
        g_formulas.clear();
        price(script, format, line);
        moneyLines += script.moneyLines().size();
        // Copied before the conditions are added: replaceKeywords() below may log further formulas
        // while recording is on, and those must not be counted. They vanish when g_formulas is
        // cleared for the next line.
        QStringList texts = g_formulas;
        // the conditions the evaluator tried, in its order: the inputs they
        // read do not change while a line is priced
        for (const ScriptVariable &variable : format.variables) {
            // Conditions after the first match are left out, since a variable takes its formula
            // from that match.
            for (const ScriptVariableItem &item : variable.items) {
                addEngineWork(script, item.condition, &texts);
                if (script.checkCondition(item.condition))
                    break;
            }
        }
        // Unlike a variable's items, price lines are independent of one another, so there is no
        // stop at the first match.
        for (const ScriptLine &rule : format.lines)
            addEngineWork(script, rule.fourth, &texts);
        programs << texts;
    }
    g_recording = false;
    // The comma operator prices the first order line before the totals are compared. Unequal
    // totals mean that storing and loading changed the format, so the benchmark ends without
    // timings.
    if (price(script, format, lines.first()), script.totalMoneyText() != checkTotal) {
        std::fprintf(stderr, "loaded and given formats disagree: %s and %s\n", qPrintable(checkTotal),
                     qPrintable(script.totalMoneyText()));
        return 1;
    }

    const int rounds = 3;
    // The fastest of the rounds counts, as other load on the machine can only add time; the huge
    // start value is replaced in the first round.
    double scriptMs = 1e300;
    double engineMs = 1e300;
    int evaluations = 0;
    for (int round = 0; round < rounds; ++round) {
        timer.restart();
        for (const auto &line : qAsConst(lines))
            price(script, format, line);
        scriptMs = qMin(scriptMs, timer.nsecsElapsed() / 1e6);

        // Creating the engine and registering its functions happens before the timer restarts, so
        // the bare figure holds evaluation alone.
        QScriptEngine engine;
        for (const char *name : { "sishewuru", "jw" }) {
            engine.globalObject().setProperty(QLatin1String(name),
                                              engine.newFunction(
                                                  +[](QScriptContext *c, QScriptEngine *) {
                                                      // Rounds halves upwards: 2.5 becomes 3 and -2.5
                                                      // becomes -2.
                                                      return QScriptValue(std::floor(c->argument(0).toNumber() + 0.5));
                                                  },
                                                  1));
        }
        // Reset in each round, so the reported number of evaluations per line is that of a single
        // pass.
        evaluations = 0;
        timer.restart();
        for (const QStringList &texts : qAsConst(programs)) {
            for (const QString &text : texts) {
                engine.evaluate(text).toString();
                // An exception left by one text must not carry over to the next.
                engine.clearExceptions();
                ++evaluations;
            }
        }
        engineMs = qMin(engineMs, timer.nsecsElapsed() / 1e6);
    }

    std::printf("format: %d variables x 5 conditions, %d price lines; %d order lines of 12 inputs\n", kVariables,
                kPriceLines, kLines);
    std::printf("money lines priced: %d, engine evaluations per line: %.1f\n", moneyLines,
                double(evaluations) / kLines);
    std::printf("load from SQLite: %.2f ms\n", loadMs);
    // Milliseconds become lines per second: 500 ms for 2000 lines is 4000 lines/s.
    std::printf("Script:      %8.0f lines/s (%.0f ms)\n", kLines / (scriptMs / 1000), scriptMs);
    std::printf("bare engine: %8.0f lines/s (%.0f ms)\n", kLines / (engineMs / 1000), engineMs);
    // Time over time, so lower is better: 600 ms against 250 ms gives 2.40, within the goal. The
    // exit code does not depend on it.
    std::printf("ratio: %.2f (goal: at most 3)\n", scriptMs / engineMs);
    return 0;
}
