/*
 * Checks tolerant comparison of doubles and floats and the rounding of numbers and number texts,
 * with a table of rows for each. Every comparison row runs the same pair through the equal, larger
 * and smaller checks, because the three answers are not mutually exclusive near the tolerance. The
 * text rows also cover how a failed conversion is reported through an optional error record.
 */
#include "errorinfo.h"
#include "mathinfo.h"
#include "testmain.h"

using Tarkel::ErrorInfo;
using Tarkel::MathInfo;

// Comparisons within the tolerance and rounding to decimals.
class TestMathInfo : public QObject
{
    Q_OBJECT

private slots:
    void compareDoubles_data();
    void compareDoubles();
    void compareFloats_data();
    void compareFloats();
    void roundValue_data();
    void roundValue();
    void roundText_data();
    void roundText();
};

void TestMathInfo::compareDoubles_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("smaller");
    // The rows sit at half and at twice the tolerance of 0.000001, clear of the limit itself,
    // where binary rounding could tip the result either way.
    QTest::newRow("same") << 1.0 << 1.0 << true << false << false;
    QTest::newRow("half tolerance above") << 1.0000005 << 1.0 << true << false << false;
    // For doubles, a value slightly below is both equal and smaller: the smaller check gives no
    // slack, while the larger check wants more than the tolerance.
    QTest::newRow("half tolerance below") << 0.9999995 << 1.0 << true << false << true;
    QTest::newRow("twice tolerance above") << 1.000002 << 1.0 << false << true << false;
    QTest::newRow("twice tolerance below") << 0.999998 << 1.0 << false << false << true;
    QTest::newRow("around zero") << 0.0000005 << 0.0 << true << false << false;
}

void TestMathInfo::compareDoubles()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(bool, equal);
    QFETCH(bool, large);
    QFETCH(bool, smaller);
    QCOMPARE(MathInfo::numberEqual(a, b), equal);
    QCOMPARE(MathInfo::numberLarge(a, b), large);
    QCOMPARE(MathInfo::numberSmaller(a, b), smaller);
}

void TestMathInfo::compareFloats_data()
{
    QTest::addColumn<float>("a");
    QTest::addColumn<float>("b");
    QTest::addColumn<bool>("equal");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("smaller");
    // equal floats count as smaller: a < b + tolerance
    QTest::newRow("same") << 0.0f << 0.0f << true << false << true;
    // Unlike the doubles, a float slightly above still counts as smaller: 0.0000005 < 0 +
    // 0.000001. Code that needs a strict order must not rely on the float version alone.
    QTest::newRow("half tolerance above") << 0.0000005f << 0.0f << true << false << true;
    QTest::newRow("twice tolerance above") << 0.000002f << 0.0f << false << true << false;
    QTest::newRow("twice tolerance below") << -0.000002f << 0.0f << false << false << true;
    // Both values are exact in binary, so this row does not depend on the tolerance.
    QTest::newRow("clearly larger") << 2.5f << 2.0f << false << true << false;
}

void TestMathInfo::compareFloats()
{
    QFETCH(float, a);
    QFETCH(float, b);
    QFETCH(bool, equal);
    QFETCH(bool, large);
    QFETCH(bool, smaller);
    QCOMPARE(MathInfo::numberEqual(a, b), equal);
    QCOMPARE(MathInfo::numberLarge(a, b), large);
    QCOMPARE(MathInfo::numberSmaller(a, b), smaller);
}

void TestMathInfo::roundValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<float>("rounded");
    QTest::newRow("two decimals") << 3.14159f << 2 << 3.14f;
    QTest::newRow("round up") << 2.346f << 2 << 2.35f;
    // 2.675f is 2.67499995...: the text rounds down
    QTest::newRow("single precision below the half") << 2.675f << 2 << 2.67f;
    // With 0 decimals the result is a whole number but still a float: 7.6 gives 8.0.
    QTest::newRow("no decimals") << 7.6f << 0 << 8.0f;
    // One decimal is kept, so -1.005 becomes -1.0 and the sign stays.
    QTest::newRow("negative") << -1.005f << 1 << -1.0f;
}

void TestMathInfo::roundValue()
{
    QFETCH(float, value);
    QFETCH(int, decimals);
    QFETCH(float, rounded);
    // QCOMPARE allows floats a tiny relative difference, far less than one step of the last
    // decimal, so 2.67 and 2.68 are still told apart.
    QCOMPARE(MathInfo::numberToDemical(value, decimals), rounded);
}

void TestMathInfo::roundText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<float>("result");
    QTest::addColumn<bool>("failed");
    QTest::newRow("number") << "12.345678" << true << 12.35f << false;
    // A decimal comma makes the whole text invalid; it is not read as 12 up to the comma.
    QTest::newRow("not a number, record") << "12,5" << true << 0.0f << true;
    QTest::newRow("empty, record") << "" << true << 0.0f << true;
    // Without a record the failure shows only as 0, which a caller cannot tell from a real zero.
    // The local record stays untouched, hence failed is false.
    QTest::newRow("not a number, no record") << "abc" << false << 0.0f << false;
}

void TestMathInfo::roundText()
{
    QFETCH(QString, text);
    QFETCH(bool, withRecord);
    QFETCH(float, result);
    QFETCH(bool, failed);
    ErrorInfo error;
    // The null pointer row also proves that the record is optional.
    QCOMPARE(MathInfo::numberToDemical(text, 2, withRecord ? &error : nullptr), result);
    // A new record is not valid, so a valid one afterwards means the conversion filled it in.
    QCOMPARE(error.isValid(), failed);
    if (failed) {
        QCOMPARE(error.getErrorInfo(), QStringLiteral("Source number is not float number"));
        QCOMPARE(error.getErrorType(), QStringLiteral("Demical"));
    }
}

VOMIX_TEST_MAIN(TestMathInfo)
#include "tst_mathinfo.moc"
