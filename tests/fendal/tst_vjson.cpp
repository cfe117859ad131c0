/*
 * Checks parse(), which turns JSON text into QVariants, and serialize(), which turns QVariants
 * into UTF-8 bytes. Both report success through a bool passed by reference; a failed parse gives
 * an empty container or an invalid QVariant, a failed serialize a null byte array. The parsing
 * slots look at types as well as values, since the way a number is written decides between
 * ULongLong, LongLong and Double. Slots with a _data() partner run once for each row it adds, and
 * the last slot sends nested data through both functions and compares it with the start.
 */
#include "testmain.h"
#include "vjson.h"

#include <QPoint>
#include <QUrl>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(QVariant::Type)

// Reads and writes JSON byte for byte as the server expects.
class TestVJson : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls a slot ending in _data before the slot of the same name without that ending, so
    // the two names must be changed together.
    void parseScalars_data();
    void parseScalars();
    void parseDecimals_data();
    void parseDecimals();
    void parseFailures_data();
    void parseFailures();
    void parseUpToTheNestingLimit();
    void parseContainers();
    void parseListsOfLists_data();
    void parseListsOfLists();
    void parseLenientPunctuation_data();
    void parseLenientPunctuation();
    void parseStrings_data();
    void parseStrings();
    void parseNullString();
    void parseMemberNames_data();
    void parseMemberNames();
    void parseManyNamesAcrossElements();
    void parseTextsUnderOneName_data();
    void parseTextsUnderOneName();

    void serializeValues_data();
    void serializeValues();
    void serializeContainers();
    void serializeFailureIsNull();
    void roundTrip();
};

void TestVJson::parseScalars_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QVariant>("expected");
    // The type has its own column because QVariant compares numbers across types: an unsigned 5
    // would equal a double 5.0.
    QTest::addColumn<int>("type");

    QTest::newRow("unsigned") << "5" << QVariant(qulonglong(5)) << int(QMetaType::ULongLong);
    QTest::newRow("signed") << "-5" << QVariant(qlonglong(-5)) << int(QMetaType::LongLong);
    QTest::newRow("double") << "5.0" << QVariant(5.0) << int(QMetaType::Double);
    QTest::newRow("exponent with dot") << "1.5e3" << QVariant(1500.0) << int(QMetaType::Double);
    // an exponent without a dot is the whole number it says, or the double
    QTest::newRow("exponent without dot") << "1e5" << QVariant(qulonglong(100000)) << int(QMetaType::ULongLong);
    QTest::newRow("negative exponent without dot") << "-1e5" << QVariant(qlonglong(-100000)) << int(QMetaType::LongLong);
    // 25e-1 is 2.5, not a whole number, so it stays a double even without a dot.
    QTest::newRow("exponent to a fraction") << "25e-1" << QVariant(2.5) << int(QMetaType::Double);
    // 10^16 is whole but greater than 2^53, which is 9007199254740992, so it is given as a double
    // and not as an integer.
    QTest::newRow("exponent past 2^53") << "1E16" << QVariant(1e16) << int(QMetaType::Double);
    QTest::newRow("leading zeros") << "007" << QVariant(qulonglong(7)) << int(QMetaType::ULongLong);
    // digits past 64 bits are the double nearest them
    QTest::newRow("out of range") << "99999999999999999999999" << QVariant(1e23) << int(QMetaType::Double);
    // This is 2^64, one more than the largest qulonglong.
    QTest::newRow("one past max unsigned") << "18446744073709551616" << QVariant(18446744073709551616.0)
                                           << int(QMetaType::Double);
    // Letters that cannot belong to a number end it, and the rest is ignored as text after the
    // first value. Compare "1-2" among the failures, where the minus counts as part of the number.
    QTest::newRow("trailing letters") << "12abc" << QVariant(qulonglong(12)) << int(QMetaType::ULongLong);
    QTest::newRow("max unsigned") << "18446744073709551615" << QVariant(qulonglong(18446744073709551615ULL)) << int(QMetaType::ULongLong);
    QTest::newRow("min signed") << "-9223372036854775808" << QVariant(std::numeric_limits<qlonglong>::min()) << int(QMetaType::LongLong);
    // One below -2^63 no longer fits a qlonglong; the nearest double is -2^63 itself.
    QTest::newRow("below min signed") << "-9223372036854775809" << QVariant(-9223372036854775808.0)
                                      << int(QMetaType::Double);
    // The minus alone selects the signed type. The sign of the zero is lost here, while "-0.0"
    // keeps it as a double.
    QTest::newRow("minus zero") << "-0" << QVariant(qlonglong(0)) << int(QMetaType::LongLong);
    // Greater than the largest qlonglong, 9223372036854775807, but still within a qulonglong.
    QTest::newRow("nineteen nines") << "9999999999999999999" << QVariant(qulonglong(9999999999999999999ULL)) << int(QMetaType::ULongLong);
    QTest::newRow("true") << " true" << QVariant(true) << int(QMetaType::Bool);
    QTest::newRow("false") << "false " << QVariant(false) << int(QMetaType::Bool);
    // Only the first four letters are matched, so this reads as null: an invalid QVariant with ok
    // true.
    QTest::newRow("prefix word") << "nullify" << QVariant() << int(QMetaType::UnknownType);
    QTest::newRow("blanks around") << "\t\r\n 42 \n" << QVariant(qulonglong(42)) << int(QMetaType::ULongLong);
}

void TestVJson::parseScalars()
{
    QFETCH(QString, json);
    QFETCH(QVariant, expected);
    QFETCH(int, type);

    bool ok = false;
    const QVariant value = parse(json, ok);
    QVERIFY(ok);
    QCOMPARE(value.userType(), type);
    QCOMPARE(value, expected);
}

// A number with a dot is the double nearest to it, to the last bit and the
// sign, whichever way the reader takes to it.
void TestVJson::parseDecimals_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<double>("expected");

    QTest::newRow("tenth") << "0.1" << 0.1;
    QTest::newRow("price") << "1299.5" << 1299.5;
    QTest::newRow("no exact double") << "4.35" << 4.35;
    QTest::newRow("seventeen digits") << "0.30000000000000004" << 0.30000000000000004;
    // Without the dot the digits are 1234567890123456, still below 2^53, so a double holds them
    // exactly before any scaling. The next row goes past that bound.
    QTest::newRow("sixteen digits") << "123456789012345.6" << 123456789012345.6;
    // Doubles are 2 apart here, so the nearest one to ...993.5 is 9007199254740994.
    QTest::newRow("past 2^53") << "9007199254740993.5" << 9007199254740993.5;
    // 10^22 is the largest power of ten that a double holds exactly. This row and the next lie on
    // the two sides of that bound.
    QTest::newRow("22 places") << "0.0000000000000000000001" << 1e-22;
    QTest::newRow("23 places") << "0.00000000000000000000001" << 1e-23;
    QTest::newRow("negative") << "-2.675" << -2.675;
    QTest::newRow("minus zero") << "-0.0" << -0.0;
    QTest::newRow("leading zeros") << "00.5" << 0.5;
    QTest::newRow("no fraction digits") << "1." << 1.0;
    // Digits before the dot may be missing after a minus, yet ".5" without one is refused in
    // parseFailures.
    QTest::newRow("no whole digits") << "-.5" << -0.5;
    QTest::newRow("exponent") << "2.5e-3" << 0.0025;
}

void TestVJson::parseDecimals()
{
    QFETCH(QString, json);
    QFETCH(double, expected);

    bool ok = false;
    // alone and in a list of others
    const QVariantList values = {parse(json, ok), parse("[7.25, " + json + ", 7.25]", ok).toList().value(1)};
    // A braced list is evaluated from left to right, so ok belongs to the second parse, the one
    // inside a list. The type and value checks in the loop cover the number parsed alone.
    QVERIFY(ok);
    for (const QVariant &value : values) {
        QCOMPARE(value.userType(), int(QMetaType::Double));
        // QCOMPARE takes doubles a few units in the last place apart as equal
        QCOMPARE(QByteArray::number(value.toDouble(), 'g', 17), QByteArray::number(expected, 'g', 17));
        QVERIFY(value.toDouble() == expected);
        // Needed because == takes -0.0 and 0.0 as equal.
        QCOMPARE(std::signbit(value.toDouble()), std::signbit(expected));
    }
}

void TestVJson::parseFailures_data()
{
    QTest::addColumn<QString>("json");
    // What a failure returns depends on how the text begins: an empty map after '{', an empty list
    // after '[', otherwise an invalid QVariant.
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("empty") << "" << QVariant();
    QTest::newRow("blanks") << "  \n\t" << QVariant();
    QTest::newRow("plus") << "+1" << QVariant();
    QTest::newRow("dot") << ".5" << QVariant();
    QTest::newRow("word") << "xyz" << QVariant();
    QTest::newRow("short true") << "tru" << QVariant();
    QTest::newRow("unterminated string") << "\"abc" << QVariant();
    QTest::newRow("ends after backslash") << "\"abc\\" << QVariant();
    QTest::newRow("short unicode escape") << "\"\\u00\"" << QVariant();
    QTest::newRow("missing colon") << "{\"a\" 1}" << QVariant(QVariantMap());
    QTest::newRow("array closed by brace") << "[1,}" << QVariant(QVariantList());
    QTest::newRow("unterminated object") << "{\"a\":1" << QVariant(QVariantMap());
    QTest::newRow("unterminated array") << "[1,2" << QVariant(QVariantList());
    QTest::newRow("bad value in object") << "{\"a\":}" << QVariant(QVariantMap());
    // The fault is in the second object, but the result has the type of the outer list, and the
    // good first element is dropped too.
    QTest::newRow("nested failure gives outer empty") << "[{\"a\":1},{\"b\" 2}]" << QVariant(QVariantList());
    QTest::newRow("closing bracket") << "]" << QVariant();
    QTest::newRow("wide character") << QString::fromUtf8("\xef\xbc\x91") << QVariant(); // full-width 1
    // a number's text that says no number is refused, never read as 0
    QTest::newRow("number taken whole") << "1-2" << QVariant();
    QTest::newRow("lone minus") << "-" << QVariant();
    QTest::newRow("two dots") << "1.2.3" << QVariant();
    QTest::newRow("exponent without digits") << "3e" << QVariant();
    // The largest double is about 1.8e308.
    QTest::newRow("past a double") << "1e400" << QVariant();
    QTest::newRow("bad number in an object") << "{\"id\":7,\"price\":1-2}" << QVariant(QVariantMap());
    QTest::newRow("bad number in a list") << "[1,--2]" << QVariant(QVariantList());
    // nested past the limit: refused, however deep, with no stack run out
    const int most = VJson::MaxDepth;
    // MaxDepth itself is still accepted, as parseUpToTheNestingLimit checks; one more level is
    // not.
    QTest::newRow("lists one past the limit") << QString(most + 1, '[') + QString(most + 1, ']') << QVariant(QVariantList());
    QTest::newRow("objects one past the limit")
            << QString("{\"a\":").repeated(most + 1) + "1" + QString(most + 1, '}') << QVariant(QVariantMap());
    // The brackets match, so depth is the only reason to refuse this text.
    QTest::newRow("lists 20000 deep") << QString(20000, '[') + QString(20000, ']') << QVariant(QVariantList());
    // Each repeat opens an object and a list, which makes 20000 levels. None is closed, but the
    // error must still be the one about depth.
    QTest::newRow("left open 20000 deep") << QString("{\"a\":[").repeated(10000) << QVariant(QVariantMap());
}

void TestVJson::parseFailures()
{
    QFETCH(QString, json);
    QFETCH(QVariant, expected);

    // Starts as true so that the check fails unless parse() clears it.
    bool ok = true;
    const QVariant value = parse(json, ok);
    QVERIFY(!ok);
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
    QString error;
    ok = true;
    parse(json, ok, &error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    // The row names take part in the test: a name with "deep" or "limit" in it must give the
    // nesting error, and no other row may. Keep this in mind when naming or renaming rows.
    QCOMPARE(error.contains("nested deeper"), QByteArray(QTest::currentDataTag()).contains("deep")
                                                      || QByteArray(QTest::currentDataTag()).contains("limit"));
}

void TestVJson::parseUpToTheNestingLimit()
{
    const int most = VJson::MaxDepth;
    bool ok = false;
    // Filled beforehand to show that a successful parse leaves the error text empty.
    QString error = "x";
    QVariant value = parse(QString(most, '[') + "7" + QString(most, ']'), ok, &error);
    QVERIFY(ok);
    QVERIFY(error.isEmpty());
    // Takes off all lists but the innermost. With a limit of 3, "[[[7]]]" would need two steps to
    // reach [7].
    for (int level = 1; level < most; ++level)
        value = value.toList().value(0);
    QCOMPARE(value.toList(), QVariantList{qulonglong(7)});
    value = parse(QString("{\"a\":").repeated(most) + "1" + QString(most, '}'), ok);
    QVERIFY(ok);
}

void TestVJson::parseContainers()
{
    bool ok = false;
    const QVariantList list = parse(QStringLiteral("[1, 2.0, -3, true, null]"), ok).toList();
    QVERIFY(ok);
    QCOMPARE(list.size(), 5);
    QCOMPARE(list[0].userType(), int(QMetaType::ULongLong));
    QCOMPARE(list[0].toULongLong(), 1ULL);
    QCOMPARE(list[1].userType(), int(QMetaType::Double));
    QCOMPARE(list[1].toDouble(), 2.0);
    QCOMPARE(list[2].userType(), int(QMetaType::LongLong));
    QCOMPARE(list[2].toLongLong(), -3LL);
    QCOMPARE(list[3], QVariant(true));
    QVERIFY(!list[4].isValid());

    // A repeated name keeps one entry, and the later value replaces the earlier one.
    const QVariantMap dup = parse(QStringLiteral("{\"a\":1,\"a\":2}"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(dup.size(), 1);
    QCOMPARE(dup.value("a").toInt(), 2);

    const QVariant nested = parse(QString::fromUtf8(
            "{\"product\":[{\"id\":\"12\",\"name\":\"书桌\",\"size\":[1,2]}],\"count\":1}"), ok);
    QVERIFY(ok);
    // value() and toMap() give empty results for a missing entry or a wrong type, so a bad shape
    // shows up as a failed comparison below and not as a crash.
    const QVariantMap product = nested.toMap().value("product").toList().value(0).toMap();
    QCOMPARE(product.value("name").toString(), QString::fromUtf8("书桌"));
    QCOMPARE(product.value("size").toList().size(), 2);

    // the numbers of a row as they were sent, none of them 0
    const QVariantMap row = parse(QStringLiteral("{\"id\":18446744073709551616,\"price\":1e2}"), ok).toMap();
    QVERIFY(ok);
    QCOMPARE(row.value("id").userType(), int(QMetaType::Double));
    // Compared with == because the double must be exactly 2^64.
    QVERIFY(row.value("id").toDouble() == 18446744073709551616.0);
    QCOMPARE(row.value("price"), QVariant(qulonglong(100)));

    // text after the first value is not looked at
    const QVariant trailing = parse(QStringLiteral("{\"a\":1} trailing"), ok);
    QVERIFY(ok);
    QCOMPARE(trailing.toMap().value("a").toInt(), 1);
}

void TestVJson::parseListsOfLists_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QVariant>("expected");

    // Digits without a sign are read as qulonglong, so the expected numbers are built with that
    // type.
    const auto n = [](int value) { return QVariant(qulonglong(value)); };
    QTest::newRow("nested") << "[[1,[2,3],[]],[[[4]]],5]"
                            << QVariant(QVariantList{QVariantList{n(1), QVariantList{n(2), n(3)}, QVariantList()},
                                                     // a list of one list is not a copy of it
                                                     QVariantList{QVariant(QVariantList{QVariant(QVariantList{n(4)})})},
                                                     n(5)});
    QTest::newRow("in objects") << "{\"a\":[{\"b\":[1,2]},{\"b\":[]}],\"c\":[3]}"
                                << QVariant(QVariantMap{{"a", QVariantList{QVariantMap{{"b", QVariantList{n(1), n(2)}}},
                                                                           QVariantMap{{"b", QVariantList()}}}},
                                                        {"c", QVariantList{n(3)}}});
    // long lists around and inside each other, each element after a list
    QString json = "[";
    QVariantList expected;
    // The inner lists hold 0 to 39 numbers, and a text follows each of them. For i = 41 the text
    // is [4100,],"t41", and the expected elements are the list [4100] and "t41". The commas left
    // before the closing brackets are accepted by the reader.
    for (int i = 0; i < 300; ++i) {
        QVariantList inner;
        json += "[";
        for (int k = 0; k < i % 40; ++k) {
            json += QString::number(i * 100 + k) + ",";
            inner << n(i * 100 + k);
        }
        json += "],\"t" + QString::number(i) + "\",";
        // The QVariant around inner makes << add the list as one element; a bare list would have
        // its elements appended one by one.
        expected << QVariant(inner) << QString("t" + QString::number(i));
    }
    QTest::newRow("long") << json + "]" << QVariant(expected);
}

void TestVJson::parseListsOfLists()
{
    QFETCH(QString, json);
    QFETCH(QVariant, expected);
    bool ok = false;
    const QVariant value = parse(json, ok);
    QVERIFY(ok);
    QCOMPARE(value, expected);
}

void TestVJson::parseLenientPunctuation_data()
{
    QTest::addColumn<QString>("json");
    // All the rows must give the same map, since commas between members may be missing, doubled,
    // leading or trailing.
    QTest::newRow("extra commas") << "{,\"a\":1,,\"b\":2,}";
    QTest::newRow("no commas") << "{\"a\":1 \"b\":2}";
    QTest::newRow("blanks everywhere") << " {\n\t\"a\" :\r 1 ,\n \"b\" : 2 } ";
}

void TestVJson::parseLenientPunctuation()
{
    QFETCH(QString, json);
    bool ok = false;
    const QVariantMap map = parse(json, ok).toMap();
    QVERIFY(ok);
    // QVariantMap sorts its keys, so this order does not depend on the text.
    QCOMPARE(map.keys(), QStringList({"a", "b"}));
    QCOMPARE(map.value("b").toInt(), 2);

    // Extra commas leave no null elements behind: the five commas and numbers give a list of just
    // two.
    const QVariantList list = parse(QStringLiteral("[,1,,2,]"), ok).toList();
    QVERIFY(ok);
    QCOMPARE(list, QVariantList({qulonglong(1), qulonglong(2)}));
}

void TestVJson::parseStrings_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("expected");

    // The backslash and the letter after it both vanish, and the text goes on with b.
    QTest::newRow("unknown escape dropped") << "\"a\\xb\"" << "ab";
    QTest::newRow("unicode escape") << "\"\\u0041\"" << "A";
    QTest::newRow("non-hex unicode escape") << "\"\\uzzzzb\"" << QString(QChar(0)) + "b";
    // Each escape gives one UTF-16 unit, and the two together form a single character.
    QTest::newRow("surrogate pair") << "\"\\ud83d\\ude00\"" << QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("simple escapes") << "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"" << "\"\\/\b\f\n\r\t";
    // Raw control characters inside a string are taken as they are, although strict JSON wants
    // them escaped.
    QTest::newRow("control characters kept") << QString("\"a\x01\nb\"") << QString("a\x01\nb");
    QTest::newRow("chinese") << QString::fromUtf8("\"沙发\"") << QString::fromUtf8("沙发");
    QTest::newRow("empty") << "\"\"" << "";
}

void TestVJson::parseStrings()
{
    QFETCH(QString, json);
    QFETCH(QString, expected);
    bool ok = false;
    const QVariant value = parse(json, ok);
    QVERIFY(ok);
    QCOMPARE(value.userType(), int(QMetaType::QString));
    QCOMPARE(value.toString(), expected);
}

void TestVJson::parseNullString()
{
    bool ok = false;
    // A null QString gives an invalid QVariant with ok true, while an empty but not null one
    // fails, as the "empty" row of parseFailures shows.
    const QVariant value = parse(QString(), ok);
    QVERIFY(ok);
    QVERIFY(!value.isValid());
}

void TestVJson::parseMemberNames_data()
{
    QTest::addColumn<QString>("json");
    // Names and values are listed in the sorted order of the map, not in the order of the text;
    // entry i of one belongs to entry i of the other.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QVariantList>("values");

    QTest::newRow("out of order") << "{\"b\":1,\"a\":2,\"c\":3}" << QStringList({"a", "b", "c"})
                                  << QVariantList({qulonglong(2), qulonglong(1), qulonglong(3)});
    QTest::newRow("repeated name, last wins") << "{\"a\":1,\"b\":2,\"a\":3}" << QStringList({"a", "b"})
                                              << QVariantList({qulonglong(3), qulonglong(2)});
    QTest::newRow("escaped name") << "{\"a\\\"b\":1,\"a\\u0041\":2}" << QStringList({"a\"b", "aA"})
                                  << QVariantList({qulonglong(1), qulonglong(2)});
    QTest::newRow("escaped and plain spelling") << "{\"\\u0061\":1,\"a\":2}" << QStringList({"a"})
                                                << QVariantList({qulonglong(2)});
    QTest::newRow("empty name") << "{\"\":1,\"x\":2}" << QStringList({"", "x"})
                                << QVariantList({qulonglong(1), qulonglong(2)});
    QTest::newRow("chinese names") << QString::fromUtf8("{\"名称\":\"书桌\",\"名\":1}")
                                   << QStringList({QString::fromUtf8("名"), QString::fromUtf8("名称")})
                                   << QVariantList({qulonglong(1), QString::fromUtf8("书桌")});
    QTest::newRow("blanks before the name") << "{ \n \"a\" : 1}" << QStringList({"a"})
                                            << QVariantList({qulonglong(1)});
}

void TestVJson::parseMemberNames()
{
    QFETCH(QString, json);
    QFETCH(QStringList, names);
    QFETCH(QVariantList, values);
    bool ok = false;
    const QVariantMap map = parse(json, ok).toMap();
    QVERIFY(ok);
    QCOMPARE(map.keys(), names);
    QCOMPARE(map.values(), values);
    // keys() compared equal even if a name were null, because QString takes null and empty as
    // equal; this check tells them apart.
    for (const QString &name : map.keys())
        QVERIFY(!name.isNull());
}

void TestVJson::parseManyNamesAcrossElements()
{
    // More names and short texts than a reader could keep apart by a few
    // letters: of the same length and nearly the same letters, again in every
    // element, each element's own set in its own order.
    QString json = QStringLiteral("[");
    QVariantList expected;
    for (int element = 0; element < 40; ++element) {
        QVariantMap map;
        json += QLatin1Char('{');
        for (int i = 0; i < 700; i += 7) {
            // Element 0 with i = 7 gives n = 21 and the member "k021":21; element 1 gives n = 28
            // and "k028":"v029". Some multipliers make n come round again within an element, such
            // as i = 0 and i = 175 in element 1, but name and value depend only on n and element,
            // so the repeats agree.
            const int n = (i * (element + 3)) % 700;
            // Padding to three digits keeps all these names at the same length.
            const QString name = QStringLiteral("k%1").arg(n, 3, 10, QLatin1Char('0'));
            if (n % 2) {
                json += QStringLiteral("\"%1\":%2,").arg(name).arg(element * 1000 + n);
                map.insert(name, qulonglong(element * 1000 + n));
            } else {
                // short texts, the same in many elements and nearly the same as each other
                const QString value = QStringLiteral("v%1").arg((n + element) % 350, 3, 10, QLatin1Char('0'));
                json += QStringLiteral("\"%1\":\"%2\",").arg(name, value);
                map.insert(name, value);
            }
        }
        json += QStringLiteral("\"\":\"%1\"},").arg(element);
        // An empty name goes into every element as well, with the element's number as its text.
        map.insert(QString(""), QString::number(element));
        expected << map;
    }
    json += QLatin1Char(']');
    bool ok = false;
    const QVariantList list = parse(json, ok).toList();
    QVERIFY(ok);
    QCOMPARE(list.size(), expected.size());
    for (int element = 0; element < list.size(); ++element)
        QCOMPARE(list.at(element).toMap(), expected.at(element).toMap());
    // an empty text stays an empty, not a null, text
    const QVariantList empties = parse(QStringLiteral("[\"\", \"\", {\"a\":\"\"}]"), ok).toList();
    QVERIFY(ok);
    // Comparing with "" would not show a null text, so isNull() is asked directly.
    QVERIFY(!empties.at(0).toString().isNull());
    QVERIFY(!empties.at(1).toString().isNull());
    QVERIFY(!empties.at(2).toMap().value("a").toString().isNull());
    QCOMPARE(empties.at(2).toMap().value("a").userType(), int(QMetaType::QString));
}

// Values under one name in element after element: equal ones, ones a
// letter apart, with and without escapes, and other names in between.
void TestVJson::parseTextsUnderOneName_data()
{
    QTest::addColumn<QString>("json");
    // Holds the value expected under "a" in each element in turn; an empty list means that the
    // parse must fail.
    QTest::addColumn<QVariantList>("values");

    // In these raw literals a backslash belongs to the JSON, so \n is an escape for the reader to
    // decode, while the expected "x\ny" holds a real line break.
    QTest::newRow("escaped, repeated") << R"([{"a":"x\ny"},{"a":"x\ny"},{"a":"x\nz"},{"a":"x\ny"}])"
                                       << QVariantList{"x\ny", "x\ny", "x\nz", "x\ny"};
    QTest::newRow("plain and escaped spelling") << R"([{"a":"x/y"},{"a":"x\/y"},{"a":"x\\/y"}])"
                                                << QVariantList{"x/y", "x/y", "x\\/y"};
    QTest::newRow("last letter apart") << R"([{"a":"abcdef1"},{"a":"abcdef2"},{"a":"abcdef1"}])"
                                       << QVariantList{"abcdef1", "abcdef2", "abcdef1"};
    QTest::newRow("empty after text") << R"([{"a":"abc"},{"a":""},{"a":""},{"a":"abc"}])"
                                      << QVariantList{"abc", "", "", "abc"};
    // The unknown escape \q is dropped, which leaves an empty text that must match a plainly
    // written one.
    QTest::newRow("empty by escapes") << R"([{"a":"\q"},{"a":""},{"a":"\q"}])" << QVariantList{"", "", ""};
    // The same texts move between "a" and "b", so a value mixed up with its neighbour's would
    // show.
    QTest::newRow("other names between") << R"([{"a":"v","b":"w"},{"b":"v","a":"w"},{"a":"v","b":"v"}])"
                                         << QVariantList{"v", "w", "v"};
    QTest::newRow("text and number") << R"([{"a":"1"},{"a":1},{"a":"1"}])"
                                     << QVariantList{"1", qulonglong(1), "1"};
    QTest::newRow("unterminated") << R"([{"a":"x"},{"a":"x)" << QVariantList();
}

void TestVJson::parseTextsUnderOneName()
{
    QFETCH(QString, json);
    QFETCH(QVariantList, values);
    bool ok = false;
    const QVariantList list = parse(json, ok).toList();
    QCOMPARE(ok, !values.isEmpty());
    QCOMPARE(list.size(), values.size());
    for (int i = 0; i < list.size(); ++i) {
        const QVariant value = list.at(i).toMap().value("a");
        // Checked before the value because comparing QVariants may convert, and the text "1" must
        // not pass for the number 1.
        QCOMPARE(value.userType(), values.at(i).userType());
        QCOMPARE(value, values.at(i));
        if (value.userType() == QMetaType::QString)
            QVERIFY(!value.toString().isNull());
    }
}

void TestVJson::serializeValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("invalid") << QVariant() << QByteArray("null");
    // The ".0" keeps the type when the text is read again: "3.0" parses as a double, "3" as an
    // unsigned integer.
    QTest::newRow("whole double") << QVariant(3.0) << QByteArray("3.0");
    QTest::newRow("hundred") << QVariant(100.0) << QByteArray("100.0");
    QTest::newRow("half") << QVariant(2.5) << QByteArray("2.5");
    // Doubles are written with up to twenty significant digits, so the binary value nearest to 0.7
    // shows.
    QTest::newRow("twenty digits") << QVariant(0.7) << QByteArray("0.69999999999999995559");
    // Written out, 1e21 needs 22 digits, more than the twenty used, so it gets an exponent and no
    // ".0".
    QTest::newRow("large double") << QVariant(1e21) << QByteArray("1e+21");
    QTest::newRow("float keeps fraction") << QVariant(2.5f) << QByteArray("2.5");
    QTest::newRow("true") << QVariant(true) << QByteArray("true");
    QTest::newRow("false") << QVariant(false) << QByteArray("false");
    QTest::newRow("int") << QVariant(-12) << QByteArray("-12");
    QTest::newRow("unsigned 64") << QVariant(qulonglong(18446744073709551615ULL)) << QByteArray("18446744073709551615");
    QTest::newRow("signed 64") << QVariant(qlonglong(-9000000000LL)) << QByteArray("-9000000000");
    QTest::newRow("string escapes") << QVariant(QString("a\"b\\c\nd\te\rf\bg\fh"))
                                    << QByteArray("\"a\\\"b\\\\c\\nd\\te\\rf\\bg\\fh\"");
    // The slash needs no escape, and a control character without a short escape is written raw;
    // parse() takes both back unchanged.
    QTest::newRow("slash and control kept") << QVariant(QString("a/b\x01")) << QByteArray("\"a/b\x01\"");
    QTest::newRow("chinese as utf-8") << QVariant(QString::fromUtf8("书桌")) << QByteArray("\"\xe4\xb9\xa6\xe6\xa1\x8c\"");
    // A byte array is written as a string, with the same escapes as text.
    QTest::newRow("byte array") << QVariant(QByteArray("x\"y")) << QByteArray("\"x\\\"y\"");
    QTest::newRow("url as text") << QVariant(QUrl("http://a/b")) << QByteArray("\"http://a/b\"");
    QTest::newRow("date as text") << QVariant(QDate(2026, 1, 2)) << QByteArray("\"2026-01-02\"");
}

void TestVJson::serializeValues()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, expected);
    bool ok = false;
    QCOMPARE(serialize(value, ok), expected);
    QVERIFY(ok);
}

void TestVJson::serializeContainers()
{
    bool ok = false;
    // Two spaces, one from each bracket, as the spacing is the same with or without members.
    QCOMPARE(serialize(QVariantMap(), ok), QByteArray("{  }"));
    QVERIFY(ok);
    QCOMPARE(serialize(QVariantList(), ok), QByteArray("[  ]"));

    QVariantMap body;
    body["id"] = "12";
    body["name"] = "desk";
    body["price"] = 10.0;
    body["tags"] = QStringList({"a", "b"});
    // The map's sorted keys fix the order of the members, so the bytes can be compared exactly.
    QCOMPARE(serialize(body, ok),
             QByteArray("{ \"id\" : \"12\", \"name\" : \"desk\", \"price\" : 10.0, \"tags\" : [ \"a\", \"b\" ] }"));
    QVERIFY(ok);

    QVariantHash hash;
    // One entry only, because QHash promises no order and several could come out in any sequence.
    hash["k"] = QVariantList({1, QVariant(), "x"});
    QCOMPARE(serialize(hash, ok), QByteArray("{ \"k\" : [ 1, null, \"x\" ] }"));
    QVERIFY(ok);
}

void TestVJson::serializeFailureIsNull()
{
    QVariantMap map;
    map["a"] = 1;
    map["b"] = QPoint(1, 2); // no conversion to text
    bool ok = true;
    // "a" sorts before "b" and could be written, but one bad member makes the whole result null,
    // not a partial text.
    const QByteArray out = serialize(map, ok);
    QVERIFY(!ok);
    QVERIFY(out.isNull());

    // Set back to true so that the next check shows the failure inside a list clearing it.
    ok = true;
    QVERIFY(serialize(QVariantList({1, QVariant(QPoint())}), ok).isNull());
    QVERIFY(!ok);

    // the flag is set again by the next call
    QCOMPARE(serialize(QVariant(1), ok), QByteArray("1"));
    QVERIFY(ok);
}

void TestVJson::roundTrip()
{
    QVariantMap inner;
    // The quotes, the line break and the Chinese letters must survive escaping and the way through
    // UTF-8.
    inner["name"] = QString::fromUtf8("衣柜 \"大\"\n");
    inner["price"] = 12.5;
    // These are the types parse() gives for 3 and -4, so the result can match in type too.
    inner["count"] = qulonglong(3);
    inner["delta"] = qlonglong(-4);
    inner["ok"] = true;
    inner["none"] = QVariant();
    QVariantMap outer;
    outer["items"] = QVariantList({inner, inner});

    bool ok = false;
    const QByteArray text = serialize(outer, ok);
    QVERIFY(ok);
    // serialize() gives UTF-8 bytes but parse() takes a QString, so the text is decoded in
    // between.
    const QVariant back = parse(QString::fromUtf8(text), ok);
    QVERIFY(ok);
    QCOMPARE(back, QVariant(outer));
}

VOMIX_TEST_MAIN(TestVJson)
#include "tst_vjson.moc"
