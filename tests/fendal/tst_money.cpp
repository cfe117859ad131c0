/*
 * Checks money amounts held as qint64 counts of a small unit: cents by default, thousandths or six
 * places on request. Qt Test runs each function ending in _data first and then calls its partner
 * once per row, so the names and types fetched there must match the columns. The first groups
 * read, show and multiply everyday amounts; the later ones push reading, rescaling and sums to the
 * limits of the type. Throughout, halves round away from zero, and a refused reading or an
 * overflow shows in a bool, not in the returned number alone. The rows share no state and can run
 * in any order.
 */
#include "money.h"
#include "testmain.h"
#include "vjson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

// Amounts are read, added and multiplied exactly; the number sent for an
// amount reads back as that amount.
class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void thousandths_data();
    void thousandths();
    void shownFromTheUnits_data();
    void shownFromTheUnits();
    void sentNumberReadsBackExactly_data();
    void sentNumberReadsBackExactly();
    void productsRoundOnce_data();
    void productsRoundOnce();
    void factorsAsHeld_data();
    void factorsAsHeld();
    void fromReplyNumbers_data();
    void fromReplyNumbers();
    void shareOfALoadedTotal_data();
    void shareOfALoadedTotal();
    void heldAmounts_data();
    void heldAmounts();
    void tooLargeIsRefused();
    void readsUpToTheLargestAmount_data();
    void readsUpToTheLargestAmount();
    void heldTextOfAnySize_data();
    void heldTextOfAnySize();
    void arithmeticNeverWraps_data();
    void arithmeticNeverWraps();
    void wholeTextOfTheLargestValues();
};

// The result is total * count / of, rounded once at the end: 30030 cents loaded for 3 pieces
// become 30030 * 4 / 3 = 40040 for 4.
void TestMoney::shareOfALoadedTotal_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("of");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("300.30 for 3, now 4") << qint64(30030) << qint64(4) << qint64(3) << qint64(40040);
    // 10000 / 3 is 3333.33 cents, so the third is cut to 3333.
    QTest::newRow("100 for 3, now 1") << qint64(10000) << qint64(1) << qint64(3) << qint64(3333);
    QTest::newRow("half rounds away") << qint64(1) << qint64(1) << qint64(2) << qint64(1);
    QTest::newRow("negative half away") << qint64(-1) << qint64(1) << qint64(2) << qint64(-1);
    // A zero divisor yields 0 instead of a division by zero.
    QTest::newRow("of nothing") << qint64(500) << qint64(2) << qint64(0) << qint64(0);
}

void TestMoney::shareOfALoadedTotal()
{
    QFETCH(qint64, total);
    QFETCH(qint64, count);
    QFETCH(qint64, of);
    QFETCH(qint64, cents);
    QCOMPARE(Money::share(total, count, of), cents);
}

// One value is shown in three ways. The text "0.125" is 12.5 cents, which rounds to 13, so the
// short text is "0.13" and the whole text "0"; the held text keeps three places and stays "0.125".
void TestMoney::heldAmounts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<QString>("wholeText");
    QTest::addColumn<QString>("heldText");
    // The double lies just under 300.3 from binary rounding; reading it must give 30030 cents and
    // not 30029.
    QTest::newRow("stored double") << QVariant(300.29999999999995) << qint64(30030) << "300.3" << "300" << "300.3";
    QTest::newRow("text") << QVariant(QStringLiteral("350.7")) << qint64(35070) << "350.7" << "351" << "350.7";
    QTest::newRow("half yuan") << QVariant(QStringLiteral("0.5")) << qint64(50) << "0.5" << "1" << "0.5";
    QTest::newRow("negative half") << QVariant(QStringLiteral("-2.5")) << qint64(-250) << "-2.5" << "-3" << "-2.5";
    // The held text keeps at least one decimal, so a whole amount ends in ".0", while the short
    // text drops the point.
    QTest::newRow("large double") << QVariant(2500000.0) << qint64(250000000) << "2500000" << "2500000"
                                  << "2500000.0";
    QTest::newRow("cents") << QVariant(1234567.85) << qint64(123456785) << "1234567.85" << "1234568"
                           << "1234567.85";
    QTest::newRow("thousandths kept") << QVariant(QStringLiteral("0.125")) << qint64(13) << "0.13" << "0"
                                      << "0.125";
    // Here text that is no number, and a null value, count as zero; callers that must tell them
    // from a real 0 need the flag that readsText() checks.
    QTest::newRow("no amount") << QVariant(QStringLiteral("abc")) << qint64(0) << "0" << "0" << "0.0";
    QTest::newRow("null") << QVariant() << qint64(0) << "0" << "0" << "0.0";
}

void TestMoney::heldAmounts()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, cents);
    QFETCH(QString, shortText);
    QFETCH(QString, wholeText);
    QFETCH(QString, heldText);
    QCOMPARE(Money::fromVariant(value), cents);
    QCOMPARE(Money::shortText(cents), shortText);
    // The short and whole texts start from the rounded cents, but the held text starts from the
    // value itself; from cents it could not show a third decimal.
    QCOMPARE(Money::wholeText(cents), wholeText);
    QCOMPARE(Money::heldText(value), heldText);
}

// Accepted text is an optional sign and digits with at most one point, with blanks allowed around
// it; digits on one side of the point are enough. Exponents and units are refused, not read up to
// the first odd character.
void TestMoney::readsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("19.99") << "19.99" << true << qint64(1999);
    QTest::newRow("100.1") << "100.1" << true << qint64(10010);
    QTest::newRow("350.7") << "350.7" << true << qint64(35070);
    QTest::newRow("99.5") << "99.5" << true << qint64(9950);
    QTest::newRow("whole") << "300" << true << qint64(30000);
    QTest::newRow("blanks") << "  12.30 " << true << qint64(1230);
    // 0.005 is half a cent and rounds to 1; 0.0049 in the next row is 0.49 cents and rounds to 0.
    QTest::newRow("0.005 rounds up") << "0.005" << true << qint64(1);
    QTest::newRow("0.0049 rounds down") << "0.0049" << true << qint64(0);
    QTest::newRow("negative") << "-12.5" << true << qint64(-1250);
    QTest::newRow("negative half away") << "-0.005" << true << qint64(-1);
    QTest::newRow("plus") << "+7" << true << qint64(700);
    QTest::newRow("leading point") << ".5" << true << qint64(50);
    QTest::newRow("trailing point") << "5." << true << qint64(500);
    // 999.9 cents round to 1000, so the carry has to pass from the decimals into the whole part.
    QTest::newRow("carry") << "9.999" << true << qint64(1000);
    // Refused text also returns 0, so only the flag tells it from an amount of zero.
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("blank") << "   " << false << qint64(0);
    QTest::newRow("abc") << "abc" << false << qint64(0);
    QTest::newRow("two points") << "1.2.3" << false << qint64(0);
    QTest::newRow("sign only") << "-" << false << qint64(0);
    QTest::newRow("exponent") << "1e3" << false << qint64(0);
    QTest::newRow("unit") << "12元" << false << qint64(0);
}

void TestMoney::readsText()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, cents);
    // The flag starts as the opposite of what is expected, so a call that never sets it fails the
    // row.
    bool read = !ok;
    QCOMPARE(Money::units(text, Money::Cents, &read), cents);
    QCOMPARE(read, ok);
    // parse() writes its output only on success; the odd starting value shows whether refused text
    // left it alone.
    qint64 untouched = 4242;
    QCOMPARE(Money::parse(text, &untouched), ok);
    QCOMPARE(untouched, ok ? cents : qint64(4242));
}

// The same text gives other units at other places: "0.005" is 5 thousandths here but rounds to 1
// cent in readsText_data(). "0.0005" is half a thousandth and rounds up to 1.
void TestMoney::thousandths_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("units");
    QTest::newRow("three places") << "1.234" << qint64(1234);
    QTest::newRow("0.005 kept") << "0.005" << qint64(5);
    QTest::newRow("fourth rounds") << "0.0005" << qint64(1);
    QTest::newRow("short") << "2.5" << qint64(2500);
}

void TestMoney::thousandths()
{
    QFETCH(QString, text);
    QFETCH(qint64, units);
    QCOMPARE(Money::units(text, Money::Thousandths), units);
}

// The full text has two decimals; the trimmed one drops trailing zeros, and the point too when
// nothing follows it: 35100 gives "351.00" and "351".
void TestMoney::shownFromTheUnits_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("300.30") << qint64(30030) << "300.30" << "300.3";
    QTest::newRow("whole") << qint64(35100) << "351.00" << "351";
    QTest::newRow("cents") << qint64(1) << "0.01" << "0.01";
    QTest::newRow("zero") << qint64(0) << "0.00" << "0";
    QTest::newRow("negative") << qint64(-1250) << "-12.50" << "-12.5";
    // -5 / 100 is 0 in integers and loses the sign, so the minus has to come from the amount and
    // not from its whole part.
    QTest::newRow("negative cents") << qint64(-5) << "-0.05" << "-0.05";
}

void TestMoney::shownFromTheUnits()
{
    QFETCH(qint64, cents);
    QFETCH(QString, full);
    QFETCH(QString, trimmed);
    QCOMPARE(Money::toText(cents), full);
    QCOMPARE(Money::toText(cents, Money::Cents, true), trimmed);
    QCOMPARE(Money::units(full), cents);
}

// The total is counted in cents and turned into a double only for sending: "0.1" x 3 is 10 * 3 =
// 30 cents, "0.3", where doubles would give 0.30000000000000004.
void TestMoney::sentNumberReadsBackExactly_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("exact");
    QTest::newRow("100.1 x 3") << "100.1" << 3 << "300.3";
    QTest::newRow("19.99 x 7") << "19.99" << 7 << "139.93";
    QTest::newRow("350.7 x 1") << "350.7" << 1 << "350.7";
    QTest::newRow("0.1 x 3") << "0.1" << 3 << "0.3";
    QTest::newRow("99.5 x 2") << "99.5" << 2 << "199";
    QTest::newRow("negative") << "-12.34" << 3 << "-37.02";
}

void TestMoney::sentNumberReadsBackExactly()
{
    QFETCH(QString, price);
    QFETCH(int, count);
    QFETCH(QString, exact);
    const qint64 total = Money::times(Money::units(price), count);
    QCOMPARE(Money::toText(total, Money::Cents, true), exact);

    // as the JSON writer puts it on the wire, read back by a JSON reader
    const double sent = Money::toDouble(total);
    // QCOMPARE allows doubles a small relative difference; the integer comparisons below are the
    // exact ones.
    QCOMPARE(sent, exact.toDouble());
    QJsonObject body;
    body.insert(QStringLiteral("money_all"), sent);
    const QJsonDocument back = QJsonDocument::fromJson(QJsonDocument(body).toJson(QJsonDocument::Compact));
    QCOMPARE(Money::fromDouble(back.object().value(QStringLiteral("money_all")).toDouble()), total);
    // Twenty digits are more than a double holds: 300.3 prints as 300.30000000000001137, and the
    // surplus must round away to 30030 cents.
    QCOMPARE(Money::units(QString::number(sent, 'g', 20)), total);
}

// Price and factor are multiplied in full and rounded only at the end. 1 cent x 0.49 is 0.49 and
// gives 0; rounding the factor to 0.5 first would give half a cent, and so 1.
void TestMoney::productsRoundOnce_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("factor");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("area") << "100.10" << "1.5" << qint64(15015);
    QTest::newRow("half up once") << "0.03" << "0.5" << qint64(2); // 1.5 cents
    QTest::newRow("below half") << "0.01" << "0.49" << qint64(0);
    QTest::newRow("negative half away") << "-0.03" << "0.5" << qint64(-2);
    QTest::newRow("whole count") << "19.99" << "3" << qint64(5997);
}

void TestMoney::productsRoundOnce()
{
    QFETCH(QString, price);
    QFETCH(QString, factor);
    QFETCH(qint64, cents);
    qint64 result = 0;
    QVERIFY(Money::timesText(Money::units(price), factor, &result));
    QCOMPARE(result, cents);
    // A factor that is no decimal, or a null text, is reported through the return value and does
    // not count as 0 or 1.
    QVERIFY(!Money::timesText(100, QStringLiteral("abc"), &result));
    QVERIFY(!Money::timesText(100, QString(), &result));
}

// A coefficient or area held as a REAL or a JSON number multiplies as the
// decimal it was written as; its usual spelling ("1e+06") is no decimal.
void TestMoney::factorsAsHeld_data()
{
    QTest::addColumn<QVariant>("factor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents"); // 99.90 times the factor
    // 9990 * 0.85 = 8491.5 cents, a half that rounds up to 8492.
    QTest::newRow("real coefficient") << QVariant(0.85) << "0.85" << qint64(8492);
    QTest::newRow("text coefficient") << QVariant(QStringLiteral("1.5")) << "1.5" << qint64(14985);
    QTest::newRow("a million") << QVariant(1e6) << "1000000" << qint64(9990000000);
    // The text must be written out without an exponent; the product, 0.0999 cents, then rounds to
    // 0.
    QTest::newRow("tiny") << QVariant(1e-5) << "0.00001" << qint64(0);
    QTest::newRow("whole number") << QVariant(qlonglong(3)) << "3" << qint64(29970);
    QTest::newRow("negative") << QVariant(-0.5) << "-0.5" << qint64(-4995);
}

void TestMoney::factorsAsHeld()
{
    QFETCH(QVariant, factor);
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    QCOMPARE(Money::decimalText(factor), text);
    qint64 result = 0;
    // timesText() takes the factor as text, so a held number goes through decimalText() first.
    QVERIFY(Money::timesText(9990, Money::decimalText(factor), &result));
    QCOMPARE(result, cents);
}

// A double is read as the decimal it stands for. 1.005 is stored slightly below that, and 1.005 *
// 100 comes out under 100.5, so plain rounding would give 100 where 101 is expected.
void TestMoney::fromReplyNumbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("sum noise") << (0.1 + 0.2) << qint64(30);
    QTest::newRow("300.29999999999995") << 300.29999999999995 << qint64(30030);
    QTest::newRow("1.005") << 1.005 << qint64(101);
    QTest::newRow("negative") << -2.675 << qint64(-268);
    QTest::newRow("whole") << 351.0 << qint64(35100);
}

void TestMoney::fromReplyNumbers()
{
    QFETCH(double, value);
    QFETCH(qint64, cents);
    QCOMPARE(Money::fromDouble(value), cents);
}

// Text beyond the range clears the flag. Rescaling to fewer places rounds halves away from zero,
// 1235 thousandths being 123.5 cents and so 124; going to more places is exact.
void TestMoney::tooLargeIsRefused()
{
    bool ok = true;
    Money::units(QStringLiteral("99999999999999999999999"), Money::Cents, &ok);
    QVERIFY(!ok);
    QCOMPARE(Money::rescale(1235, Money::Thousandths, Money::Cents), qint64(124));
    QCOMPARE(Money::rescale(-1235, Money::Thousandths, Money::Cents), qint64(-124));
    QCOMPARE(Money::rescale(124, Money::Cents, Money::Thousandths), qint64(1240));
}

// Every amount read can go through every operation: read at cents,
// thousandths or six places, and from text or from a reply's number.
void TestMoney::readsUpToTheLargestAmount_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("units");
    // The limit counts whole yuan, 1000000000000. At six places that is 10^18 units, which still
    // fits a qint64 (about 9.22 * 10^18).
    const qint64 most = Money::MaxAmount;
    QTest::newRow("largest, text") << QVariant("1000000000000") << 2 << true << most * 100;
    QTest::newRow("largest, negative") << QVariant("-1000000000000.00") << 2 << true << -most * 100;
    QTest::newRow("largest, six places") << QVariant("1000000000000") << 6 << true << most * 1000000;
    QTest::newRow("largest, double") << QVariant(1e12) << 3 << true << most * 1000;
    QTest::newRow("a cent past") << QVariant("1000000000000.01") << 2 << false << qint64(0);
    // The half cent takes the amount over the limit, so it is refused and not lowered to the
    // largest amount.
    QTest::newRow("rounds past") << QVariant("1000000000000.005") << 2 << false << qint64(0);
    QTest::newRow("1e15 yuan, text") << QVariant("1000000000000000") << 3 << false << qint64(0);
    // 10^15 yuan in thousandths is 10^18 and would fit a qint64; it is the limit on the amount
    // that refuses it, whatever the places.
    QTest::newRow("1e15 yuan, double") << QVariant(1e15) << 3 << false << qint64(0);
    QTest::newRow("1e17, double") << QVariant(1e17) << 2 << false << qint64(0);
    QTest::newRow("1e300, double") << QVariant(1e300) << 2 << false << qint64(0);
    QTest::newRow("-1e15, double") << QVariant(-1e15) << 2 << false << qint64(0);
    QTest::newRow("infinity") << QVariant(qInf()) << 2 << false << qint64(0);
}

void TestMoney::readsUpToTheLargestAmount()
{
    QFETCH(QVariant, value);
    QFETCH(int, places);
    QFETCH(bool, ok);
    QFETCH(qint64, units);
    bool read = !ok;
    QCOMPARE(Money::fromVariant(value, places, &read), units);
    QCOMPARE(read, ok);
    // A refused value came back as 0, which has nothing of the input left to carry through the
    // operations below.
    if (!ok)
        return;
    // each operation holds what was read
    bool held = false;
    // Six places are the finest used here, so going there and back loses nothing, and the flag
    // shows that even the largest amount fits.
    QCOMPARE(Money::rescale(Money::rescale(units, places, 6, &held), 6, places), units);
    QVERIFY(held);
    QCOMPARE(Money::fromDouble(Money::toDouble(units, places), places), units);
    // A large double turned into text by QVariant may get an exponent, so the expected digits are
    // formatted without one; for text rows, section() cuts off the ".00".
    QCOMPARE(Money::toText(units, places, true), value.userType() == QMetaType::Double
                     ? QString::number(value.toDouble(), 'f', 0) : value.toString().section('.', 0, 0));
}

// The text order groups store: exact, whatever the size, never "0.0" for
// an amount.
void TestMoney::heldTextOfAnySize_data()
{
    // These rows go past the limit of readsUpToTheLargestAmount() and, in part, past qint64, so
    // the held text cannot be made from a count of units.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("1e15 yuan, double") << QVariant(1e15) << "1000000000000000.0";
    QTest::newRow("1e15 yuan, text") << QVariant("1000000000000000") << "1000000000000000.0";
    QTest::newRow("1e17, double") << QVariant(1e17) << "100000000000000000.0";
    QTest::newRow("negative, large") << QVariant(-1e15) << "-1000000000000000.0";
    QTest::newRow("long text rounds") << QVariant("123456789012345678901.2345") << "123456789012345678901.235";
    // The fourth decimal rounds up and the carry runs through all the nines, making the text one
    // digit longer.
    QTest::newRow("carry through nines") << QVariant("99999999999999999999.9995") << "100000000000000000000.0";
    QTest::newRow("largest qint64") << QVariant(qlonglong(std::numeric_limits<qint64>::max()))
                                    << "9223372036854775807.0";
    // What rounds to zero loses its minus sign as well.
    QTest::newRow("below a thousandth") << QVariant("-0.0004") << "0.0";
    QTest::newRow("infinity") << QVariant(qInf()) << "0.0";
}

void TestMoney::heldTextOfAnySize()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(Money::heldText(value), text);
}

// A result that does not fit stops at the nearest end of qint64 and clears the flag. For
// "rescale", b and c are the places before and after; "times" and "plus" leave c unused.
void TestMoney::arithmeticNeverWraps_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("c");
    QTest::addColumn<qint64>("result");
    QTest::addColumn<bool>("ok");
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    // 10^17 * 90 is 9 * 10^18, just inside the range; the next row asks for 10^19 and stops at the
    // largest value.
    QTest::newRow("share at the range") << "share" << qint64(1e17) << qint64(90) << qint64(100) << qint64(9e16) << true;
    QTest::newRow("share(1e17, 100, 1)") << "share" << qint64(1e17) << qint64(100) << qint64(1) << most << false;
    QTest::newRow("share, negative past") << "share" << qint64(-1e17) << qint64(100) << qint64(1) << least << false;
    // The product is far outside 64 bits but the quotient fits, so only the final result may
    // decide whether it overflowed.
    QTest::newRow("share of the largest") << "share" << most << most << most << most << true;
    // The least value times -1 is one more than the largest qint64, yet dividing by -1 brings it
    // back into range.
    QTest::newRow("share of the least") << "share" << least << qint64(-1) << qint64(-1) << least << true;
    // The largest value is odd, so halving it drops 1 and doubling gives most - 1.
    QTest::newRow("times at the range") << "times" << most / 2 << qint64(2) << qint64(0) << most - 1 << true;
    QTest::newRow("times past") << "times" << most / 2 + 1 << qint64(2) << qint64(0) << most << false;
    QTest::newRow("times past, negative") << "times" << most << qint64(-3) << qint64(0) << least << false;
    QTest::newRow("plus at the range") << "plus" << most - 5 << qint64(5) << qint64(0) << most << true;
    QTest::newRow("plus past") << "plus" << most - 5 << qint64(6) << qint64(0) << most << false;
    QTest::newRow("plus past, negative") << "plus" << least << qint64(-1) << qint64(0) << least << false;
    QTest::newRow("plus of opposite signs") << "plus" << most << least << qint64(0) << qint64(-1) << true;
    QTest::newRow("to thousandths at the range") << "rescale" << most / 10 << qint64(2) << qint64(3)
                                                 << most / 10 * 10 << true;
    QTest::newRow("to thousandths past") << "rescale" << most << qint64(2) << qint64(3) << most << false;
    QTest::newRow("to thousandths past, negative") << "rescale" << least << qint64(2) << qint64(3) << least
                                                   << false;
    // 9223372036854775807 / 10 ends in 580.7 and rounds to 581. Adding 5 before dividing would
    // wrap at this value.
    QTest::newRow("from thousandths, largest") << "rescale" << most << qint64(3) << qint64(2)
                                               << qint64(922337203685477581) << true;
    QTest::newRow("from thousandths, least") << "rescale" << least << qint64(3) << qint64(2)
                                             << qint64(-922337203685477581) << true;
    // 10^20 does not fit a qint64 itself, so the scale factor can overflow before the amount is
    // even multiplied.
    QTest::newRow("twenty places up") << "rescale" << qint64(1) << qint64(0) << qint64(20) << most << false;
}

void TestMoney::arithmeticNeverWraps()
{
    QFETCH(QString, operation);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, c);
    QFETCH(qint64, result);
    QFETCH(bool, ok);
    bool held = !ok;
    qint64 got = 0;
    // Any name other than the three tested here runs rescale, so a misspelt operation in a row
    // would not be noticed by itself.
    if (operation == "share")
        got = Money::share(a, b, c, &held);
    else if (operation == "times")
        got = Money::times(a, b, &held);
    else if (operation == "plus")
        got = Money::plus(a, b, &held);
    else
        got = Money::rescale(a, int(b), int(c), &held);
    QCOMPARE(got, result);
    QCOMPARE(held, ok);
}

// Rounding to whole yuan must work at both ends of qint64, where adding half a yuan first would
// wrap.
void TestMoney::wholeTextOfTheLargestValues()
{
    const qint64 most = std::numeric_limits<qint64>::max();
    const qint64 least = std::numeric_limits<qint64>::min();
    QCOMPARE(Money::wholeText(most), QStringLiteral("92233720368547758"));
    QCOMPARE(Money::wholeText(least), QStringLiteral("-92233720368547758"));
    // The same number as thousandths is 9223372036854775.807, so it rounds up to 776, while as
    // cents it ends in .07 and rounds down.
    QCOMPARE(Money::wholeText(most, Money::Thousandths), QStringLiteral("9223372036854776"));
    QCOMPARE(Money::wholeText(qint64(150), Money::Cents), QStringLiteral("2"));
    QCOMPARE(Money::wholeText(qint64(-150), Money::Cents), QStringLiteral("-2"));
}

// The class with Q_OBJECT is defined in this source file, so moc's output has to be included after
// it.
VOMIX_TEST_MAIN(TestMoney)
#include "tst_money.moc"
