#include "pluginlibrary.h"
#include "script.h"
#include "testmain.h"

#include "vsetting.h"
#include "vwait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QStringList *g_log = nullptr;

void keepLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (g_log)
        g_log->append(text);
}

} // namespace

// The evaluator's script engine comes from the plugin "qtscript" with the
// first text that needs it; without the plugin such a text fails as a
// script error does, and the text rules still work.
class TestScriptEngine : public QObject
{
    Q_OBJECT

private slots:
    void withoutThePlugin();
    void foundAgain();
    void enginesAreTheEvaluatorsOwn();
    void endlessTextIsStopped_data();
    void endlessTextIsStopped();
    void timeLimitSetting();
    void aFailedFormulaPricesNoLine_data();
    void aFailedFormulaPricesNoLine();
};

void TestScriptEngine::withoutThePlugin()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    PluginLibrary::setFolder(empty.path());
    Script script;
    const QString missing = QStringLiteral("cannot load %1/libvomix_qtscript.so: the file is missing").arg(empty.path());

    // no engine, no value: never a 0 that would price a line
    QCOMPARE(script.calculateFormula(QStringLiteral("1+2")), QString());
    QCOMPARE(script.lastFailure(), missing);
    QCOMPARE(script.errors().size(), 1);
    QVERIFY2(script.errors().first().contains(missing), qPrintable(script.errors().first()));

    QVERIFY(!script.parseCondition(QStringLiteral("2>1")));
    QCOMPARE(script.errors().size(), 2);
    QCOMPARE(script.errors().last(), missing);

    // plain text rules need no engine
    script.setValue(QStringLiteral("颜色"), QStringLiteral("白"));
    QVERIFY(script.checkCondition(QStringLiteral("颜色=白")));
    QCOMPARE(script.errors().size(), 2);
    // the helpers are offered all the same
    QVERIFY(script.functionNames().contains(QStringLiteral("sishewuru")));

    // the same evaluator takes the plugin up once it is there
    PluginLibrary::setFolder(QString());
    QCOMPARE(script.calculateFormula(QStringLiteral("1+2")), QStringLiteral("3"));
    QCOMPARE(script.lastFailure(), QString());
    QCOMPARE(script.errors().size(), 2);
}

void TestScriptEngine::foundAgain()
{
    Script script;
    QCOMPARE(script.calculateFormula(QStringLiteral("sishewuru(2.5)+pf(3)")), QStringLiteral("12"));
    QVERIFY(script.parseCondition(QStringLiteral("2>1")));
    QVERIFY(script.errors().isEmpty());
    // an argument left out reads as NaN, which comes back as nothing: zero
    QCOMPARE(script.calculateFormula(QStringLiteral("kf()")), QStringLiteral("0"));
    QVERIFY(script.errors().isEmpty());
}

void TestScriptEngine::enginesAreTheEvaluatorsOwn()
{
    // a name a script defines stays in its own evaluator's engine
    Script first;
    Script second;
    QCOMPARE(first.calculateFormula(QStringLiteral("var seven = 7; seven")), QStringLiteral("7"));
    QCOMPARE(first.calculateFormula(QStringLiteral("seven*2")), QStringLiteral("14"));
    QCOMPARE(second.calculateFormula(QStringLiteral("seven*2")), QString());
    QVERIFY2(second.lastFailure().contains(QStringLiteral("ReferenceError")), qPrintable(second.lastFailure()));
    QCOMPARE(second.errors().size(), 1);
    QVERIFY2(second.errors().first().contains(QStringLiteral("ReferenceError")), qPrintable(second.errors().first()));
}

void TestScriptEngine::endlessTextIsStopped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("condition");
    QTest::newRow("formula, endless function") << "(function(){while(true){}})()" << false;
    QTest::newRow("formula, endless loop") << "var i = 0; for (;;) { i++; }" << false;
    QTest::newRow("condition") << "(function(){while(true){}})() > 1" << true;
}

// A text that never ends is stopped after the limit and fails as a script
// error does, with no value, named in the log; the event loop it turned
// meanwhile was a quiet one, and the next text evaluates as usual.
void TestScriptEngine::endlessTextIsStopped()
{
    QFETCH(QString, text);
    QFETCH(bool, condition);
    const int limit = 300;
    Fendal::VSetting().setValue(QStringLiteral("script_time_limit_ms"), limit);
    Script script;
    Fendal::VSetting().remove(QStringLiteral("script_time_limit_ms"));
    QCOMPARE(script.timeLimit(), limit);
    QCOMPARE(script.calculateFormula(QStringLiteral("1+1")), QStringLiteral("2"));

    // a timer due while the text runs fires inside a quiet wait
    bool firedQuietly = false;
    bool fired = false;
    QTimer::singleShot(limit / 3, [&] {
        fired = true;
        firedQuietly = Fendal::VWait::isWaiting();
    });
    QStringList log;
    g_log = &log;
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    QElapsedTimer clock;
    clock.start();
    if (condition)
        QVERIFY(!script.parseCondition(text));
    else
        QCOMPARE(script.calculateFormula(text), QString());
    const qint64 took = clock.elapsed();
    qInstallMessageHandler(previous);
    g_log = nullptr;

    QVERIFY2(took >= limit - 5, qPrintable(QString::number(took)));
    QVERIFY2(took < limit + 5000, qPrintable(QString::number(took)));
    QVERIFY(fired);
    QVERIFY(firedQuietly);
    QVERIFY(!Fendal::VWait::isWaiting());
    QCOMPARE(script.errors().size(), 1);
    QVERIFY2(script.errors().first().contains(QStringLiteral("stopped after 300 ms")), qPrintable(script.errors().first()));
    QVERIFY2(script.lastFailure().contains(QStringLiteral("stopped after 300 ms")), qPrintable(script.lastFailure()));
    if (!condition)
        QVERIFY2(script.errors().first().startsWith(QStringLiteral("语法错误:")), qPrintable(script.errors().first()));
    const QString named = QStringLiteral("formula stopped after 300 ms: ") + text;
    QVERIFY2(log.contains(named), qPrintable(log.join(QLatin1Char('\n'))));

    QCOMPARE(script.calculateFormula(QStringLiteral("sishewuru(2.5)+pf(3)")), QStringLiteral("12"));
    QVERIFY(script.parseCondition(QStringLiteral("2>1")));
    QCOMPARE(script.errors().size(), 1);
}

void TestScriptEngine::timeLimitSetting()
{
    Fendal::VSetting().remove(QStringLiteral("script_time_limit_ms"));
    QCOMPARE(Script().timeLimit(), Script::DefaultTimeLimitMs);
    Fendal::VSetting().setValue(QStringLiteral("script_time_limit_ms"), QStringLiteral("nonsense"));
    QCOMPARE(Script().timeLimit(), Script::DefaultTimeLimitMs);
    Fendal::VSetting().setValue(QStringLiteral("script_time_limit_ms"), 0);
    QCOMPARE(Script().timeLimit(), Script::DefaultTimeLimitMs);
    Fendal::VSetting().setValue(QStringLiteral("script_time_limit_ms"), 5000);
    QCOMPARE(Script().timeLimit(), 5000);
    Fendal::VSetting().remove(QStringLiteral("script_time_limit_ms"));
}

Q_DECLARE_METATYPE(ScriptData)

void TestScriptEngine::aFailedFormulaPricesNoLine_data()
{
    QTest::addColumn<ScriptData>("rules");
    QTest::addColumn<QString>("failed"); // the name the failure is told under; empty: none
    QTest::addColumn<QString>("error");  // a part of the evaluator's text
    QTest::addColumn<QStringList>("money"); // of each money line

    const QString endless = QStringLiteral("(function(){while(true){}})()");
    // 门扇 costs 面积单价 × 面积, 拉手 20 × 2
    ScriptData base;
    base.area = QStringLiteral("宽/1000*高/1000");
    base.minArea = QStringLiteral("1");
    base.areaPrice = QStringLiteral("300");
    base.lines = { ScriptLine { QStringLiteral("门扇"), QStringLiteral("面积单价"), QStringLiteral("面积"), QStringLiteral("1"), QStringLiteral("1") },
                   ScriptLine { QStringLiteral("拉手"), QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2") } };
    QTest::newRow("every formula works") << base << QString() << QString() << QStringList({ "720", "40" });

    ScriptData wrongPrice = base;
    wrongPrice.lines[1].second = QStringLiteral("20*(");
    QTest::newRow("a wrong price formula") << wrongPrice << "拉手" << "SyntaxError" << QStringList({ "720", "" });

    ScriptData unknownName = base;
    unknownName.lines[1].third = QStringLiteral("长*2");
    QTest::newRow("a name the engine does not know") << unknownName << "拉手" << "ReferenceError" << QStringList({ "720", "" });

    ScriptData stoppedPrice = base;
    stoppedPrice.lines[0].second = endless;
    QTest::newRow("a stopped price formula") << stoppedPrice << "门扇" << "stopped after" << QStringList({ "", "40" });

    ScriptData stoppedCondition = base;
    stoppedCondition.lines[1].fourth = endless + QStringLiteral(" > 1");
    QTest::newRow("a stopped print condition") << stoppedCondition << "拉手" << "stopped after" << QStringList({ "720" });

    ScriptData wrongArea = base;
    wrongArea.area = QStringLiteral("宽/1000*(");
    QTest::newRow("a wrong area formula") << wrongArea << "面积" << "SyntaxError" << QStringList({ "", "40" });

    // what is never used prices nothing and fails nothing
    ScriptData notPrinted = wrongPrice;
    notPrinted.lines[1].fourth = QStringLiteral("宽>5000");
    QTest::newRow("a wrong line that is not printed") << notPrinted << QString() << QString() << QStringList({ "720" });

    ScriptData variableItem = base;
    variableItem.variables = { ScriptVariable { QStringLiteral("1"), QStringLiteral("扇数"),
                                                { ScriptVariableItem { QStringLiteral("宽>5000"), QStringLiteral("2*(") },
                                                  ScriptVariableItem { QStringLiteral("1"), QStringLiteral("2") } } } };
    variableItem.lines[1].third = QStringLiteral("扇数");
    QTest::newRow("a wrong variable item not taken") << variableItem << QString() << QString() << QStringList({ "720", "40" });
    ScriptData variableTaken = variableItem;
    variableTaken.variables[0].items[0].condition = QStringLiteral("宽>1000");
    QTest::newRow("a wrong variable item taken") << variableTaken << "扇数" << "SyntaxError" << QStringList({ "720", "" });
}

// A formula that fails or is stopped where it decides a price gives the line
// no money and the calculation no total, and names the line and the reason;
// the lines that worked keep their money.
void TestScriptEngine::aFailedFormulaPricesNoLine()
{
    QFETCH(ScriptData, rules);
    QFETCH(QString, failed);
    QFETCH(QString, error);
    QFETCH(QStringList, money);
    Fendal::VSetting().setValue(QStringLiteral("script_time_limit_ms"), 200);
    Script script;
    Fendal::VSetting().remove(QStringLiteral("script_time_limit_ms"));
    script.setData(rules);
    script.setValue(QStringLiteral("宽"), QStringLiteral("1200"));
    script.setValue(QStringLiteral("高"), QStringLiteral("2000"));
    script.calculateArea();
    script.calculateMoney();

    QStringList lineMoney;
    for (const ScriptLine &line : script.moneyLines())
        lineMoney << line.fourth;
    QCOMPARE(lineMoney, money);
    if (failed.isEmpty()) {
        QVERIFY2(!script.hasFailed(), qPrintable(script.failureText()));
        qint64 sum = 0;
        for (const QString &cents : qAsConst(money))
            sum += cents.toLongLong();
        QCOMPARE(script.totalMoneyText(), QString::number(sum) + QStringLiteral(".0"));
        return;
    }
    QVERIFY(script.hasFailed());
    QCOMPARE(script.failures().first().name, failed);
    QVERIFY2(script.failures().first().error.contains(error), qPrintable(script.failures().first().error));
    QVERIFY2(script.failureText().startsWith(QStringLiteral("“%1”的公式无法计算：").arg(failed)), qPrintable(script.failureText()));
    QVERIFY2(script.failureText().contains(error), qPrintable(script.failureText()));
    // no total: never the sum of the lines that worked, never 0
    QCOMPARE(script.totalMoneyText(), QString());

    // the next calculation of the same evaluator starts clean
    script.setData(ScriptData());
    script.clearValues();
    script.calculateArea();
    script.calculateMoney();
    QVERIFY(!script.hasFailed());
}

VOMIX_TEST_MAIN(TestScriptEngine)
#include "tst_scriptengine.moc"
