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
};

void TestScriptEngine::withoutThePlugin()
{
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    PluginLibrary::setFolder(empty.path());
    Script script;
    const QString missing = QStringLiteral("cannot load %1/libvomix_qtscript.so: the file is missing").arg(empty.path());

    QCOMPARE(script.calculateFormula(QStringLiteral("1+2")), QStringLiteral("0"));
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
    QCOMPARE(second.calculateFormula(QStringLiteral("seven*2")), QStringLiteral("0"));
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
// error does, named in the log; the event loop it turned meanwhile was a
// quiet one, and the next text evaluates as usual.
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
        QCOMPARE(script.calculateFormula(text), QStringLiteral("0"));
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

VOMIX_TEST_MAIN(TestScriptEngine)
#include "tst_scriptengine.moc"
