#include "pluginlibrary.h"
#include "script.h"
#include "testmain.h"

#include <QTemporaryDir>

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

VOMIX_TEST_MAIN(TestScriptEngine)
#include "tst_scriptengine.moc"
