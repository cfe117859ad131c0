/*
 * Checks the Script evaluator, first with values set by hand and one method called at a time, then
 * with whole calculations. A whole calculation has a fixed order: the values are set, setData or
 * load brings the rules, calculateArea works out variables, door texts and area, and
 * calculateMoney uses these for the money lines and the total. The database tables and two
 * settings are shared by the tests, so init clears them before each one. Script objects are local
 * to a test, so no values or errors pass from one to the next.
 */
#include "testmain.h"

#include "localschema.h"
#include "script.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VSetting;

Q_DECLARE_METATYPE(QVariantMap)

// The formula evaluator: its text rules for conditions in their order, the
// replacement of names, formula results and their rounding, the native
// functions, and whole calculations from the formula tables.
class TestScript : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void conditions_data();
    void conditions();
    void namesMissingFromTheValuesNeverReachTheEngine_data();
    void namesMissingFromTheValuesNeverReachTheEngine();
    void formulas_data();
    void formulas();
    void brokenFormulaHasNoValueAndIsNoted();
    void substitution_data();
    void substitution();
    void longerNamesAreReplacedFirst();
    void nameTemplates_data();
    void nameTemplates();
    void variables();
    void moneyKeepsItsCents_data();
    void moneyKeepsItsCents();

    void workedExampleFromTheTables();
    void woodReadsItsAccountsTablesAndNoDoor();
    void scriptWithoutRowsGivesNothing();
    void identifiersAreBoundNotSpliced();

private:
    static void exec(const QString &statement, const QVariantList &values = {});
    static void insertExample(const QString &scriptId);
};

// Binds the values to the question marks by position, so their order must be that of the columns.
// A failed QVERIFY2 marks the test as failed but returns only from this function; the caller goes
// on with its next line.
void TestScript::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.prepare(statement), qPrintable(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(statement + ": " + query.lastError().text()));
}

void TestScript::initTestCase()
{
    // The name is set before the database is first asked for, so that the schema is created under
    // the test's own name.
    VDataBase::getInstance()->setName(QStringLiteral("scripttest"));
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestScript::init()
{
    // A Script made while order_type says wood reads the wood tables of the account in id. Left
    // over from the wood test, these settings would send later tests to the wrong tables.
    VSetting().remove(QStringLiteral("order_type"));
    VSetting().remove(QStringLiteral("id"));
    // A table name cannot be bound as a value, so it is put into the text, taken from this fixed
    // list. Both sets are emptied because the wood test fills both.
    for (const char *table : { "script_var", "script_var_item", "script_area", "script_door", "script_money",
                               "script_var_wood", "script_var_item_wood", "script_area_wood", "script_money_wood" })
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

// The format of the worked example: a variable with two conditional
// formulas, a door record, area rules with a minimum and two price lines.
void TestScript::insertExample(const QString &scriptId)
{
    // The id is given here because the two items below refer to it as script_var_id.
    exec("INSERT INTO script_var(id, script_id, name, priority) VALUES(?, ?, ?, 1)",
         { 31, scriptId, QStringLiteral("扇数") });
    // The items are tried by priority and the first whose condition holds gives the value: a 宽 of
    // 1600 would give 3, while 1200 fails here and falls through to the next item, whose condition
    // 1 holds for any values.
    exec("INSERT INTO script_var_item(script_var_id, condition, formula, priority) VALUES(31, ?, '3', 1)",
         { QStringLiteral("宽>1500") });
    exec("INSERT INTO script_var_item(script_var_id, condition, formula, priority) VALUES(31, '1', '2', 2)");
    // Each name is paired with a formula, and the result is stored under the name: with 宽 at 1200,
    // 宽度 becomes 1200. The count is the plain formula 1.
    exec("INSERT INTO script_door(script_id, width_name, width_value, height_name, height_value, count_name, "
         "count_value) VALUES(?, ?, ?, ?, ?, ?, '1')",
         { scriptId, QStringLiteral("宽度"), QStringLiteral("宽"), QStringLiteral("高度"), QStringLiteral("高"),
           QStringLiteral("数量") });
    // For 1200 by 2000 the area is 1.2 * 2 = 2.4, above the minimum. For 500 by 1000 it is 0.5 and
    // is raised to 1.5. The price becomes the value 面积单价.
    exec("INSERT INTO script_area(script_id, area, min_area, price) VALUES(?, ?, '1.5', '320')",
         { scriptId, QStringLiteral("宽/1000*高/1000") });
    // inserted out of order: the priority orders them
    exec("INSERT INTO script_money(script_id, name, price, quantity, print_condition, priority) "
         "VALUES(?, ?, ?, ?, ?, 2)",
         { scriptId, QStringLiteral("颜色加价"), QStringLiteral("颜色单价"), QStringLiteral("面积"),
           QStringLiteral("颜色=白色") });
    // 面积单价 and 面积 get their values in calculateArea, so this line can be priced only after it. The
    // [颜色] in the name is filled from the values.
    exec("INSERT INTO script_money(script_id, name, price, quantity, print_condition, priority) "
         "VALUES(?, ?, ?, ?, '1', 1)",
         { scriptId, QStringLiteral("门扇[颜色]"), QStringLiteral("面积单价"), QStringLiteral("面积") });
}

void TestScript::conditions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<bool>("expected");

    const QVariantMap none;
    const QVariantMap w1200 { { QStringLiteral("宽"), QStringLiteral("1200") } };
    // The same number as w1200 in another spelling, to tell a comparison of texts from one of
    // numbers.
    const QVariantMap w1200f { { QStringLiteral("宽"), QStringLiteral("1200.0") } };
    const QVariantMap w2500 { { QStringLiteral("宽"), QStringLiteral("2500") } };
    const QVariantMap white { { QStringLiteral("颜色"), QStringLiteral("白色") } };
    const QVariantMap black { { QStringLiteral("颜色"), QStringLiteral("黑色") } };
    // 白 stands in the middle here, which tells a test for "contains" from one for "starts with".
    const QVariantMap whiteGrey { { QStringLiteral("颜色"), QStringLiteral("灰白色") } };
    const QVariantMap sizes { { QStringLiteral("宽"), QStringLiteral("1200") },
                              { QStringLiteral("高"), QStringLiteral("2000") },
                              { QStringLiteral("颜色"), QStringLiteral("白色") } };

    // step 5: the whole condition
    QTest::newRow("1") << "1" << none << true;
    // A condition without text sets no limit and so holds.
    QTest::newRow("empty") << "" << none << true;
    QTest::newRow("blank") << "   " << none << true;
    // With only separators there is no part to test: "any part" finds none that holds and is
    // false, "every part" finds none that fails and is true.
    QTest::newRow("; alone") << ";" << none << false;
    QTest::newRow(", alone") << "," << none << true;
    QTest::newRow("; any part") << QStringLiteral("颜色=红色;颜色=白色") << white << true;
    // The full-width separators split like the plain ones. If this were left whole, no part could
    // be compared with 白色 on its own.
    QTest::newRow("； full width") << QStringLiteral("颜色=红色；颜色=黑色") << white << false;
    QTest::newRow(", every part") << QStringLiteral("宽>1000,颜色=白色") << sizes << true;
    QTest::newRow("， one part fails") << QStringLiteral("宽>1000，颜色=黑色") << sizes << false;

    // rule 1: held value against the text
    QTest::newRow("宽=1200 with 1200") << QStringLiteral("宽=1200") << w1200 << true;
    QTest::newRow("宽=1200 with 1200.0") << QStringLiteral("宽=1200") << w1200f << false;
    QTest::newRow("宽==1200 with 1200") << QStringLiteral("宽==1200") << w1200 << true;
    // Neither = nor == turns the sides into numbers here: the held text 1200.0 is not the text
    // 1200, so the clause fails.
    QTest::newRow("宽==1200 with 1200.0") << QStringLiteral("宽==1200") << w1200f << false;
    // rule 2, and rule 6 when it is equal
    QTest::newRow("颜色!=白色 with 白色") << QStringLiteral("颜色!=白色") << white << false;
    QTest::newRow("颜色!=白色 with 黑色") << QStringLiteral("颜色!=白色") << black << true;
    // A name without a value differs from any text written after !=, so the clause holds.
    QTest::newRow("颜色!=白色 with no value") << QStringLiteral("颜色!=白色") << none << true;
    // rule 3: nothing to compare
    QTest::newRow("no comparison") << QStringLiteral("颜色") << white << false;
    QTest::newRow("arithmetic only") << QStringLiteral("宽-1200") << w1200 << false;
    // rule 4: quoted text, equal as a whole
    QTest::newRow("quoted equal") << QStringLiteral("颜色=\"白色\"") << white << true;
    // Quotes ask for the whole value, so 白 does not match 白色. The wildcard 白* below does match it.
    QTest::newRow("quoted part") << QStringLiteral("颜色=\"白\"") << white << false;
    QTest::newRow("quoted curly") << QStringLiteral("颜色=“白色”") << white << true;
    QTest::newRow("quoted unequal") << QStringLiteral("颜色!=\"白色\"") << black << true;
    QTest::newRow("quoted ==") << QStringLiteral("颜色==\"白色\"") << white << true;
    // the name may hold "-" but not "+" (the pattern's "+-*" is no range)
    QTest::newRow("quoted name with -") << QStringLiteral("a-b=\"x\"")
                                        << QVariantMap { { QStringLiteral("a-b"), QStringLiteral("x") } } << true;
    // The held name is a+b, but the clause cannot be read with a plus inside the name, so that
    // value is not found.
    QTest::newRow("quoted name with +") << QStringLiteral("a+b=\"x\"")
                                        << QVariantMap { { QStringLiteral("a+b"), QStringLiteral("x") } } << false;
    // rule 5: wildcard, the value contains the part
    QTest::newRow("颜色=白* with 白色") << QStringLiteral("颜色=白*") << white << true;
    QTest::newRow("颜色=白* with 灰白色") << QStringLiteral("颜色=白*") << whiteGrey << true;
    QTest::newRow("颜色=白* with 黑色") << QStringLiteral("颜色=白*") << black << false;
    QTest::newRow("颜色!=白* with 黑色") << QStringLiteral("颜色!=白*") << black << true;
    // rule 2 comes first: the value differs from the text "白*"
    QTest::newRow("颜色!=白* with 白色") << QStringLiteral("颜色!=白*") << white << true;
    // Only a held value that is literally 白* gets past the text comparison; the wildcard rule then
    // finds it contained, and != turns that into false.
    QTest::newRow("颜色!=白* with 白*") << QStringLiteral("颜色!=白*")
                                      << QVariantMap { { QStringLiteral("颜色"), QStringLiteral("白*") } } << false;
    // rule 6: name and value, the value perhaps a name itself
    QTest::newRow("value is a name") << QStringLiteral("颜色=默认色")
                                     << QVariantMap { { QStringLiteral("颜色"), QStringLiteral("白色") },
                                                      { QStringLiteral("默认色"), QStringLiteral("白色") } }
                                     << true;
    // As a sum this would be true, since 1200 + 2000 is 3200. Only the name next to the sign is
    // read, and 高 holds 2000, so it is false. The next row sets 高 to 3200 and passes with 宽 at 0.
    QTest::newRow("宽+高=3200 is no sum") << QStringLiteral("宽+高=3200") << sizes << false;
    QTest::newRow("宽+高=3200 reads 高") << QStringLiteral("宽+高=3200")
                                       << QVariantMap { { QStringLiteral("宽"), QStringLiteral("0") },
                                                        { QStringLiteral("高"), QStringLiteral("3200") } }
                                       << true;
    // The value holds the sign twice with a bar between, so it is not equal to the quoted text;
    // containing it is enough here. The a+ in front is passed over and 符号 is the name read.
    QTest::newRow("quoted sign value contains") << QStringLiteral("a+符号=\"—\"")
                                                << QVariantMap { { QStringLiteral("符号"), QStringLiteral("—|—") } }
                                                << true;
    // rule 7: a range is two comparisons
    QTest::newRow("1000<宽<2000 with 1200") << QStringLiteral("1000<宽<2000") << w1200 << true;
    // Script would read the chain from the left: 1000<2500 is true, and true<2000 is true again.
    // Split in two, the second half 2500<2000 fails, which is the wanted answer.
    QTest::newRow("1000<宽<2000 with 2500") << QStringLiteral("1000<宽<2000") << w2500 << false;
    // Both ends count with <=, so a range of a single size can hold.
    QTest::newRow("1200<=宽<=1200") << QStringLiteral("1200<=宽<=1200") << w1200 << true;
    // rule 8: the engine
    QTest::newRow("宽>1500 with 1200") << QStringLiteral("宽>1500") << w1200 << false;
    QTest::newRow("宽*2>2000") << QStringLiteral("宽*2>2000") << w1200 << true;
    // Full-width parentheses are turned into plain ones before evaluation; 1200 + 100 just reaches
    // 1300.
    QTest::newRow("（宽+100）>=1300") << QStringLiteral("（宽+100）>=1300") << w1200 << true;
    // 长 has no value and cannot be evaluated, so the condition counts as not met.
    QTest::newRow("unknown name") << QStringLiteral("长>1") << w1200 << false;
}

void TestScript::conditions()
{
    QFETCH(QString, condition);
    QFETCH(QVariantMap, values);
    QFETCH(bool, expected);
    // A new evaluator for each row, since a value left from an earlier row could satisfy a case
    // that expects none.
    Script script;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        script.setValue(it.key(), it.value());
    QCOMPARE(script.checkCondition(condition), expected);
}

void TestScript::namesMissingFromTheValuesNeverReachTheEngine_data()
{
    QTest::addColumn<QString>("clause");
    QTest::newRow("6.4 quoted") << QStringLiteral("颜色=\"白色\"");
    QTest::newRow("6.5 wildcard") << QStringLiteral("颜色=白*");
    QTest::newRow("6.6 name and value") << QStringLiteral("颜色=白色");
}

void TestScript::namesMissingFromTheValuesNeverReachTheEngine()
{
    QFETCH(QString, clause);
    Script script;
    // The values are not empty, but 颜色 is not among them, which is the case under test.
    script.setValue(QStringLiteral("宽"), QStringLiteral("1200"));
    QVERIFY(!script.checkClause(clause));
    // the engine would have thrown on the unknown name or the "*", or
    // taken the quoted clause as an assignment
    QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join('\n')));
    // In script, typeof on an undeclared name gives 'undefined' and does not throw. Had 颜色="白色"
    // been run as an assignment, 颜色 would now be a string and this would be false.
    QVERIFY(script.parseCondition(QStringLiteral("typeof 颜色 != 'string'")));
    QVERIFY(script.errors().isEmpty());
}

void TestScript::formulas_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("expected");

    // Results are rounded to three decimals: 0.6667 gives 0.667, and 1/3000 in the next row is too
    // small to leave anything.
    QTest::newRow("2/3") << "2/3" << "0.667";
    QTest::newRow("1/3000") << "1/3000" << "0";
    QTest::newRow("-2.5") << "-2.5" << "-2.5";
    QTest::newRow("0.0005 rounds up") << "0.0005" << "0.001";
    // A half goes up towards the larger number and not away from zero: -0.5 thousandths become 0,
    // printed without a minus sign. Compare 0.0005, which gives 0.001.
    QTest::newRow("-0.0005 rounds up") << "-0.0005" << "0";
    QTest::newRow("text") << "'abc'" << "0";
    // No formula gives empty text, while a formula whose result is empty text or a word gives 0.
    // Callers can tell "nothing written" from "not a number".
    QTest::newRow("blank") << "   " << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("empty text result") << "''" << "0";
    // Script does not throw on a division by zero but yields Infinity, and NaN for 0/0. Both
    // become 0, and no error may be noted for them.
    QTest::newRow("division by zero") << "1/0" << "0";
    QTest::newRow("0/0") << "0/0" << "0";
    QTest::newRow("whole") << "2" << "2";
    QTest::newRow("script expression") << "Math.max(3, 4)" << "4";
    QTest::newRow("full-width parentheses") << QStringLiteral("（1+2）*2") << "6";
    // The product has to come out in full digits and not in exponent form. Rounding by way of
    // thousandths would need 900000000000, more than a 32-bit integer holds.
    QTest::newRow("two large sizes") << QStringLiteral("宽*高") << "900000000";
    // The half thousandth goes up even at this size. The six significant digits that
    // QString::number gives by default would lose the whole fraction.
    QTest::newRow("thirteen digits") << "1234567.8915" << "1234567.892";
    // the native functions
    QTest::newRow("jw(2)") << "jw(2)" << "3";
    // jw cuts towards zero and adds one, so 2 and 2.1 both give 3 and -1.5 gives -1 + 1 = 0. It is
    // not a ceiling, which would leave 2 as it is.
    QTest::newRow("jw(2.1)") << "jw(2.1)" << "3";
    QTest::newRow("jw(-1.5)") << "jw(-1.5)" << "0";
    QTest::newRow("qz(-1.5)") << "qz(-1.5)" << "-1";
    QTest::newRow("qz(2.9)") << "qz(2.9)" << "2";
    // qy gives what qz cuts off, sign included: -1.5 less -1 is -0.5.
    QTest::newRow("qy(-1.5)") << "qy(-1.5)" << "-0.5";
    QTest::newRow("sishewuru(2.5)") << "sishewuru(2.5)" << "3";
    // Halves go up here too: -2.5 becomes -2, while -2.6 is nearer to -3.
    QTest::newRow("sishewuru(-2.5)") << "sishewuru(-2.5)" << "-2";
    QTest::newRow("sishewuru(-2.6)") << "sishewuru(-2.6)" << "-3";
    QTest::newRow("pf(1.5)") << "pf(1.5)" << "2.25";
    QTest::newRow("kf(2)") << "kf(2)" << "1.414";
    // Angles are in degrees, for the arguments here and for the results of asin, acos and atan.
    QTest::newRow("sin(30)") << "sin(30)" << "0.5";
    QTest::newRow("cos(60)") << "cos(60)" << "0.5";
    QTest::newRow("tan(45)") << "tan(45)" << "1";
    QTest::newRow("asin(0.5)") << "asin(0.5)" << "30";
    QTest::newRow("acos(0)") << "acos(0)" << "90";
    QTest::newRow("atan(1)") << "atan(1)" << "45";
    // The exact angle is about 26.565, which three decimals would show in full; the tenth is
    // rounded inside atan itself.
    QTest::newRow("atan(0.5) to a tenth") << "atan(0.5)" << "26.6";
    // A call without its argument counts as 0 and is not noted as an error.
    QTest::newRow("missing argument") << "jw()" << "0";
    // 面积 is also the beginning of 面积单价. Replaced first, it would leave 2.4单价, which cannot be
    // evaluated; in the right order it is 320*2.4.
    QTest::newRow("names") << QStringLiteral("面积单价*面积") << "768";
}

void TestScript::formulas()
{
    QFETCH(QString, formula);
    QFETCH(QString, expected);
    Script script;
    script.setValue(QStringLiteral("宽"), QStringLiteral("30000"));
    script.setValue(QStringLiteral("高"), QStringLiteral("30000"));
    script.setValue(QStringLiteral("面积"), QStringLiteral("2.4"));
    script.setValue(QStringLiteral("面积单价"), QStringLiteral("320"));
    QCOMPARE(script.calculateFormula(formula), expected);
    // Rows that give 0 or empty text must get there without an error, which sets them apart from a
    // broken formula.
    QVERIFY2(script.errors().isEmpty(), qPrintable(script.errors().join('\n')));
}

void TestScript::brokenFormulaHasNoValueAndIsNoted()
{
    Script script;
    // 长 has no value, so it stays in the text and the engine throws on it. The null text returned
    // differs from the 0 of a formula that runs but yields no number.
    QCOMPARE(script.calculateFormula(QStringLiteral("长*2")), QString());
    QVERIFY2(script.lastFailure().startsWith(QStringLiteral("ReferenceError")), qPrintable(script.lastFailure()));
    QCOMPARE(script.calculateFormula(QStringLiteral("2*(")), QString());
    QVERIFY2(script.lastFailure().startsWith(QStringLiteral("SyntaxError")), qPrintable(script.lastFailure()));
    // Errors pile up over the calls, while lastFailure holds the latest one without the prefix.
    QCOMPARE(script.errors().size(), 2);
    QVERIFY2(script.errors().at(0).startsWith(QStringLiteral("语法错误:ReferenceError")), qPrintable(script.errors().at(0)));
    QVERIFY(script.errors().at(0).contains(QStringLiteral("长*2:")));
    QVERIFY2(script.errors().at(1).startsWith(QStringLiteral("语法错误:SyntaxError")), qPrintable(script.errors().at(1)));
    // the engine is usable again afterwards
    QCOMPARE(script.calculateFormula(QStringLiteral("1+1")), QStringLiteral("2"));
    // The comparison includes the order of the names, so a new function has to be entered here at
    // its place.
    QCOMPARE(script.functionNames(),
             QStringList({ "sishewuru", "qz", "qy", "jw", "pf", "kf", "sin", "cos", "tan", "asin", "atan", "acos" }));
}

void TestScript::substitution_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // A minus followed by digits is taken out as a whole number and the rest dropped, so -2.5 is
    // put into a formula as -2. A -2.5 written in the formula itself is not a held value and keeps
    // its fraction.
    QTest::newRow("-2.5") << QVariant(QStringLiteral("-2.5")) << "-2";
    // The texts 0.0 and 0 differ here: only the plain 0 is kept, and 0.0 leaves nothing in the
    // formula, like a word does.
    QTest::newRow("0.0") << QVariant(QStringLiteral("0.0")) << "";
    QTest::newRow("白色") << QVariant(QStringLiteral("白色")) << "";
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << "0";
    QTest::newRow("12.5") << QVariant(QStringLiteral("12.5")) << "12.5";
    QTest::newRow("blank") << QVariant(QStringLiteral(" ")) << " ";
    // The negative number is found inside other text as well, and the letter after it ends it.
    QTest::newRow("text with a negative") << QVariant(QStringLiteral("型号-7a")) << "-7";
    QTest::newRow("integer 0") << QVariant(0) << "0";
}

void TestScript::substitution()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(Script::substitutionText(value), expected);
}

void TestScript::longerNamesAreReplacedFirst()
{
    Script script;
    script.setValue(QStringLiteral("宽"), QStringLiteral("1200"));
    script.setValue(QStringLiteral("宽度"), QStringLiteral("1500"));
    // With the shorter name first, 宽度 would turn into 1200度 and its own value 1500 would be lost.
    QCOMPARE(script.replaceKeywords(QStringLiteral("宽+宽度")), QStringLiteral("1200+1500"));
    QCOMPARE(script.replaceKeywords(QStringLiteral("宽度*2-宽")), QStringLiteral("1500*2-1200"));
    // The same call also makes full-width parentheses plain and shortens == to =, so its result is
    // not the input with only the names changed.
    QCOMPARE(script.replaceKeywords(QStringLiteral("（宽度）==宽")), QStringLiteral("(1500)=1200"));
    // a name joined to a word is not found; other names stay as written
    QCOMPARE(script.replaceKeywords(QStringLiteral("宽x+长")), QStringLiteral("宽x+长"));
}

void TestScript::nameTemplates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("square") << QStringLiteral("门扇[颜色]") << QStringLiteral("门扇白色");
    QTest::newRow("lenticular") << QStringLiteral("门扇【颜色】") << QStringLiteral("门扇白色");
    // A value of 0 is left out just like a missing key, so a line name does not show a bare 0.
    QTest::newRow("value 0") << QStringLiteral("[拉手]个") << QStringLiteral("个");
    QTest::newRow("missing key") << QStringLiteral("[长]门") << QStringLiteral("门");
    // Each place where a key stands is filled, not only the first.
    QTest::newRow("two keys") << QStringLiteral("[颜色]-[款式]-[颜色]") << QStringLiteral("白色-平板-白色");
    QTest::newRow("no key") << QStringLiteral("门扇") << QStringLiteral("门扇");
}

void TestScript::nameTemplates()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Script script;
    script.setValue(QStringLiteral("颜色"), QStringLiteral("白色"));
    script.setValue(QStringLiteral("款式"), QStringLiteral("平板"));
    script.setValue(QStringLiteral("拉手"), QStringLiteral("0"));
    QCOMPARE(script.fillNameTemplate(name), expected);
}

void TestScript::variables()
{
    Script script;
    ScriptData data;
    // The order matters, because the variables are worked out one after another. 颜色 is 白色, so 款
    // skips its first item and takes “B” from the second; 倍 then finds 款=B and gives 600 * 2. The
    // condition of 留 does not hold.
    data.variables << ScriptVariable { "1", QStringLiteral("空"), { { "1", "   " } } }
                   << ScriptVariable { "2", QStringLiteral("款"), { { QStringLiteral("颜色=黑色"), "\"A\"" },
                                                                 { "1", QStringLiteral("“B”") } } }
                   << ScriptVariable { "3", QStringLiteral("倍"), { { QStringLiteral("款=B"), QStringLiteral("宽 * 2") } } }
                   << ScriptVariable { "4", QStringLiteral("留"), { { "0", "5" } } };
    // The rules are handed over directly, so this test needs no table rows.
    script.setData(data);
    script.setValue(QStringLiteral("宽"), QStringLiteral("600"));
    script.setValue(QStringLiteral("颜色"), QStringLiteral("白色"));
    script.setValue(QStringLiteral("留"), QStringLiteral("原值"));
    // The variables are worked out in this call even though the data has no area rule.
    script.calculateArea();
    const QVariantMap values = script.values();
    // a formula of spaces is the integer 0
    QCOMPARE(values.value(QStringLiteral("空")), QVariant(0));
    QCOMPARE(values.value(QStringLiteral("款")).toString(), QStringLiteral("B"));
    // later variables see earlier ones
    QCOMPARE(values.value(QStringLiteral("倍")).toString(), QStringLiteral("1200"));
    // no item held: the value stays
    QCOMPARE(values.value(QStringLiteral("留")).toString(), QStringLiteral("原值"));
}

void TestScript::moneyKeepsItsCents_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("money");
    // a second line of 0.50 when set: the total is the sum of the lines
    QTest::addColumn<bool>("withSecond");
    // The total keeps at least one decimal, so it reads 2345679.0, while a money line drops
    // closing zeros and reads 2345678.5.
    QTest::addColumn<QString>("total");
    QTest::newRow("a cent") << "0.01" << "1" << "0.01" << false << "0.01";
    QTest::newRow("99.95") << "99.95" << "1" << "99.95" << false << "99.95";
    // The product is 150.075, half a cent above 150.07, and has to go up although binary fractions
    // cannot hold it exactly.
    QTest::newRow("100.05 x 1.5") << "100.05" << "1.5" << "150.08" << false << "150.08";
    QTest::newRow("12,345.65 + 0.50") << "12345.65" << "1" << "12345.65" << true << "12346.15";
    QTest::newRow("123,456.78") << "123456.78" << "1" << "123456.78" << false << "123456.78";
    QTest::newRow("234,567.89") << "234567.89" << "1" << "234567.89" << false << "234567.89";
    QTest::newRow("1,234,567.89") << "1234567.89" << "1" << "1234567.89" << false << "1234567.89";
    QTest::newRow("2,345,678.50") << "2345678.50" << "1" << "2345678.5" << true << "2345679.0";
    QTest::newRow("10,000,000.01") << "10000000.01" << "1" << "10000000.01" << false << "10000000.01";
    QTest::newRow("320.25") << "320.25" << "1" << "320.25" << false << "320.25";
    // Money is rounded to cents with halves away from zero: 0.125 gives 0.13 and -0.125 gives
    // -0.13. This differs from formula results, where -0.0005 goes up to 0.
    QTest::newRow("half a cent up") << "0.125" << "1" << "0.13" << false << "0.13";
    // Only the product is rounded. Rounding the price first would give 0.13 * 2 = 0.26.
    QTest::newRow("price past cents times two") << "0.125" << "2" << "0.25" << false << "0.25";
    QTest::newRow("negative half a cent") << "-0.125" << "1" << "-0.13" << false << "-0.13";
    QTest::newRow("negative") << "-99.95" << "2" << "-199.9" << true << "-199.4";
    QTest::newRow("30,000,000") << "3000" << "10000" << "30000000" << false << "30000000.0";
    // In cents this is 90000000000, past the range of a 32-bit integer, and it must still print in
    // plain digits.
    QTest::newRow("large product") << "30000" << "30000" << "900000000" << false << "900000000.0";
    // A price that is no number makes the money 0 but does not drop the line.
    QTest::newRow("text") << "'abc'" << "2" << "0" << false << "0.0";
}

void TestScript::moneyKeepsItsCents()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, money);
    QFETCH(bool, withSecond);
    QFETCH(QString, total);
    Script script;
    ScriptData data;
    // The fields here are name, price, quantity, condition and priority. A finished money line has
    // the quantity before the price, so second and third trade places on the way.
    data.lines << ScriptLine { QStringLiteral("门"), price, quantity, "1", "1" };
    if (withSecond)
        data.lines << ScriptLine { QStringLiteral("把手"), QStringLiteral("0.50"), QStringLiteral("1"), "1", "2" };
    script.setData(data);
    // Called without an area rule to keep the order of a whole calculation, in which
    // calculateMoney comes second.
    script.calculateArea();
    script.calculateMoney();
    QCOMPARE(script.moneyLines().size(), withSecond ? 2 : 1);
    QCOMPARE(script.moneyLines().first().fourth, money);
    QCOMPARE(script.totalMoneyText(), total);
}

void TestScript::workedExampleFromTheTables()
{
    insertExample(QStringLiteral("7"));
    Script script;
    script.clearValues();
    script.setValue(QStringLiteral("宽"), QStringLiteral("1200"));
    script.setValue(QStringLiteral("高"), QStringLiteral("2000"));
    script.setValue(QStringLiteral("颜色"), QStringLiteral("白色"));
    script.setValue(QStringLiteral("颜色单价"), QStringLiteral("50"));
    // The values are set before load and are still there afterwards; loading brings only the
    // rules.
    script.load(QStringLiteral("7"));
    script.calculateArea();
    script.calculateMoney();

    const QVariantMap values = script.values();
    // 1200 is not above 1500, so the second item's 2 is taken.
    QCOMPARE(values.value(QStringLiteral("扇数")).toString(), QStringLiteral("2"));
    QCOMPARE(values.value(QStringLiteral("宽度")).toString(), QStringLiteral("1200"));
    QCOMPARE(values.value(QStringLiteral("高度")).toString(), QStringLiteral("2000"));
    QCOMPARE(values.value(QStringLiteral("数量")).toString(), QStringLiteral("1"));
    QCOMPARE(values.value(QStringLiteral("最小面积")).toString(), QStringLiteral("1.5"));
    QCOMPARE(values.value(QStringLiteral("面积单价")).toString(), QStringLiteral("320"));
    QCOMPARE(script.areaText(), QStringLiteral("2.4"));
    // The door comes back with its names as stored and its value formulas already evaluated.
    const ScriptDoor door = script.doorNames();
    QCOMPARE(door.widthName, QStringLiteral("宽度"));
    QCOMPARE(door.widthValue, QStringLiteral("1200"));
    QCOMPARE(door.heightValue, QStringLiteral("2000"));
    QCOMPARE(door.countValue, QStringLiteral("1"));

    const QList<ScriptLine> lines = script.moneyLines();
    QCOMPARE(lines.size(), 2);
    // name, quantity, price, money, priority
    QCOMPARE(QStringList({ lines[0].name, lines[0].second, lines[0].third, lines[0].fourth, lines[0].priority }),
             QStringList({ QStringLiteral("门扇白色"), "2.4", "320", "768", "1" }));
    // 0.3 of nothing is rounded here: 50 * 2.4 is exactly 120, and with the 768 of the first line
    // the total is 888.
    QCOMPARE(QStringList({ lines[1].name, lines[1].second, lines[1].third, lines[1].fourth, lines[1].priority }),
             QStringList({ QStringLiteral("颜色加价"), "2.4", "50", "120", "2" }));
    QCOMPARE(script.totalMoneyText(), QStringLiteral("888.0"));
    // evaluated price lines carry the price first
    QCOMPARE(script.priceLines().first().second, QStringLiteral("320"));

    // a black door has no colour line, and the minimum area holds for a small one
    script.clearValues();
    script.setValue(QStringLiteral("宽"), QStringLiteral("500"));
    script.setValue(QStringLiteral("高"), QStringLiteral("1000"));
    script.setValue(QStringLiteral("颜色"), QStringLiteral("黑色"));
    // A second run on the same object has to replace the first one's results and not add to them:
    // the lines go from two to one.
    script.load(QStringLiteral("7"));
    script.calculateArea();
    script.calculateMoney();
    // 0.5 * 1 is 0.5, lifted to the minimum of 1.5. At 320 each that makes the 480.0 of the total.
    QCOMPARE(script.areaText(), QStringLiteral("1.5"));
    QCOMPARE(script.moneyLines().size(), 1);
    QCOMPARE(script.moneyLines().first().name, QStringLiteral("门扇黑色"));
    QCOMPARE(script.totalMoneyText(), QStringLiteral("480.0"));
}

void TestScript::woodReadsItsAccountsTablesAndNoDoor()
{
    // The plain tables hold a script 7 too. Read by mistake, they would give 2 for 扇数 and a price
    // of 320.
    insertExample(QStringLiteral("7"));
    // the same format for two accounts; this one is account 9
    for (int cid : { 9, 10 }) {
        // Account 10 has other figures under the same script id, so a query that forgets the cid
        // shows up in the result.
        const QString price = cid == 9 ? QStringLiteral("100") : QStringLiteral("999");
        exec("INSERT INTO script_var_wood(id, cid, script_id, name, priority) VALUES(?, ?, 7, ?, 1)",
             { 40 + cid, cid, QStringLiteral("扇数") });
        // Item rows carry no cid and belong to an account only through the variable's id, so the
        // two variables need different ids: 49 and 50.
        exec("INSERT INTO script_var_item_wood(script_var_id, condition, formula, priority) VALUES(?, '1', ?, 1)",
             { 40 + cid, cid == 9 ? QStringLiteral("4") : QStringLiteral("8") });
        exec("INSERT INTO script_area_wood(cid, script_id, area, min_area, price) VALUES(?, 7, ?, '0', ?)",
             { cid, QStringLiteral("宽/1000*高/1000"), price });
        exec("INSERT INTO script_money_wood(cid, script_id, name, price, quantity, print_condition, priority) "
             "VALUES(?, 7, ?, ?, ?, '1', 1)",
             { cid, QStringLiteral("木门"), QStringLiteral("面积单价"), QStringLiteral("面积") });
    }
    // Both settings have to be in place before the Script below is made.
    VSetting().setValue(QStringLiteral("order_type"), QStringLiteral("wood"));
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("9"));
    Script script;
    // the evaluator keeps the mode it was made in
    VSetting().remove(QStringLiteral("order_type"));

    ScriptData earlier;
    // Given by hand, as a door left from an earlier calculation would be; only the width pair is
    // filled.
    earlier.door = ScriptDoor { QStringLiteral("宽度"), QStringLiteral("800"), QString(), QString(), QString(), QString() };
    script.setData(earlier);
    script.setValue(QStringLiteral("宽"), QStringLiteral("1000"));
    script.setValue(QStringLiteral("高"), QStringLiteral("2000"));
    script.load(QStringLiteral("7"));
    script.calculateArea();
    script.calculateMoney();
    // The 4 comes from account 9's item; account 10 would give 8.
    QCOMPARE(script.values().value(QStringLiteral("扇数")).toString(), QStringLiteral("4"));
    QCOMPARE(script.areaText(), QStringLiteral("2"));
    // The area is 1 * 2 = 2, priced at account 9's 100.
    QCOMPARE(script.totalMoneyText(), QStringLiteral("200.0"));
    // no door table: the earlier door texts stay
    QCOMPARE(script.doorNames().widthName, QStringLiteral("宽度"));
    QCOMPARE(script.doorNames().widthValue, QStringLiteral("800"));
    // The row in script_door would have brought 高度, so an empty name shows that the table was not
    // read.
    QVERIFY(script.doorNames().heightName.isEmpty());
}

void TestScript::scriptWithoutRowsGivesNothing()
{
    // Rows exist for script 7 but 8 is loaded, so the empty result comes from the filter on the id
    // and not from empty tables.
    insertExample(QStringLiteral("7"));
    Script script;
    script.setValue(QStringLiteral("宽"), QStringLiteral("1200"));
    script.load(QStringLiteral("8"));
    script.calculateArea();
    script.calculateMoney();
    QVERIFY(script.moneyLines().isEmpty());
    // Without an area rule there is no area text at all, while the total of no lines is still a
    // number, 0.0.
    QCOMPARE(script.areaText(), QString());
    QCOMPARE(script.totalMoneyText(), QStringLiteral("0.0"));
    QCOMPARE(script.doorNames().widthName, QString());
}

void TestScript::identifiersAreBoundNotSpliced()
{
    // There must be rows that a condition true for each row could find; with empty tables the test
    // would pass for the wrong reason.
    insertExample(QStringLiteral("7"));
    Script script;
    // spliced into the statement this would read every format's rules
    script.load(QStringLiteral("0 or 1=1"));
    script.calculateArea();
    script.calculateMoney();
    QVERIFY(script.moneyLines().isEmpty());
    QCOMPARE(script.totalMoneyText(), QStringLiteral("0.0"));
    // The id is kept as it was given; it simply matches no row.
    QCOMPARE(script.scriptId(), QStringLiteral("0 or 1=1"));
}

// The class with Q_OBJECT stands in this source file and not in a header, so the moc output has to
// be included after it.
VOMIX_TEST_MAIN(TestScript)
#include "tst_script.moc"
