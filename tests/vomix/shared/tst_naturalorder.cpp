/*
 * Checks the ordering of names in which digit runs count as numbers and Chinese characters by
 * their pinyin. The same order is reached in three ways: naturalLess on two names, NaturalKey
 * compared run by run or by its bytes, and sortNaturally on a list. A name is split into text and
 * digit runs, and the first runs that differ decide. The data rows fix the ties and limits that
 * these ways must agree on, so a change to the key bytes has to keep them equal to naturalLess.
 */
#include "naturalorder.h"
#include "testmain.h"

#include <algorithm>

class TestNaturalOrder : public QObject
{
    Q_OBJECT

private slots:
    void splitDigitRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("runs");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("letters then digits") << "file10" << QStringList{"file", "10"};
        QTest::newRow("digits first") << "12ab3" << QStringList{"12", "ab", "3"};
        // Joining the runs gives the name back: spaces aren't trimmed and no run is dropped.
        QTest::newRow("spaces belong to the text runs") << "a 1 b" << QStringList{"a ", "1", " b"};
        QTest::newRow("full-width digits are no ASCII digits")
            << QString::fromUtf8("页１2") << QStringList{QString::fromUtf8("页１"), "2"};
    }
    void splitDigitRuns()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, runs);
        // The :: is needed, as the test slot of the same name hides the free function.
        QCOMPARE(::splitDigitRuns(text), runs);
    }

    void naturalLess_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // As text "10" would come before "2"; as numbers 2 is less than 10.
        QTest::newRow("page 2 before page 10") << QString::fromUtf8("页2") << QString::fromUtf8("页10") << true;
        QTest::newRow("page 10 after page 2") << QString::fromUtf8("页10") << QString::fromUtf8("页2") << false;
        QTest::newRow("prefix first") << "ab" << "abc" << true;
        QTest::newRow("longer after") << "abc" << "ab" << false;
        // The values are equal, so the digits are compared as text and '0' comes before '1'.
        QTest::newRow("01 before 1") << "01" << "1" << true;
        QTest::newRow("1 after 01") << "1" << "01" << false;
        QTest::newRow("empty before text") << "" << "x" << true;
        QTest::newRow("text after empty") << "x" << "" << false;
        QTest::newRow("two empty") << "" << "" << false;
        QTest::newRow("equal") << "door 7" << "door 7" << false;
        QTest::newRow("case does not count") << "File2" << "file10" << true;
        QTest::newRow("case only: neither first") << "ABC" << "abc" << false;
        // The runs 9 and 10 decide before y and a are looked at.
        QTest::newRow("numbers inside") << "x9y" << "x10a" << true;
        // The spellings are ~li~si and ~zhang~san, so l against z decides.
        QTest::newRow("chinese by pinyin") << QString::fromUtf8("李四") << QString::fromUtf8("张三") << true;
        QTest::newRow("chinese by pinyin, reversed") << QString::fromUtf8("张三") << QString::fromUtf8("李四") << false;
        // Each character's spelling opens with '~', which lies above 'z' in ASCII, so Latin names
        // come first.
        QTest::newRow("latin before chinese") << "zz" << QString::fromUtf8("啊") << true;
        // Both values here fit into 64 bits and compare as numbers. In the row after it they
        // don't, so the first digits 9 and 1 decide and the larger number comes first.
        QTest::newRow("big numbers") << "a99999999999" << "a100000000000" << true;
        // past 64 bits the digits compare as text
        QTest::newRow("too long for a number") << "a99999999999999999999" << "a100000000000000000000" << false;
        // Both names spell ~zhang~san. They count as equal in either direction, with no later
        // tie-break on the characters themselves.
        QTest::newRow("same pinyin, other characters") << QString::fromUtf8("张三") << QString::fromUtf8("章三") << false;
        QTest::newRow("same pinyin, other characters, reversed")
            << QString::fromUtf8("章三") << QString::fromUtf8("张三") << false;
        QTest::newRow("character against its spelling") << QString::fromUtf8("李") << "~li" << false;
        // The text runs tie as ~zhang, so the comparison goes on to 2 against 10.
        QTest::newRow("tie broken by a later number")
            << QString::fromUtf8("章2") << QString::fromUtf8("张10") << true;
    }
    void naturalLess()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        QCOMPARE(::naturalLess(a, b), less);
    }

    // Standard sorts need a strict ordering.
    void naturalLessIsStrict()
    {
        // Holds names that tie, such as a and A, beside equal values with different digits, such
        // as a1 and a01, since ties are where a comparison most easily stops being strict.
        const QStringList names{"", "a", "A", "a1", "a01", "a2", "a10", "b", QString::fromUtf8("页2"),
                                QString::fromUtf8("页10"), QString::fromUtf8("张三"), "10", "9", "x 1"};
        // No name is less than itself, and no two are each less than the other; std::sort has
        // undefined behaviour with a comparison that breaks this.
        for (const QString &a : names) {
            QVERIFY2(!::naturalLess(a, a), qPrintable(a));
            for (const QString &b : names)
                QVERIFY2(!(::naturalLess(a, b) && ::naturalLess(b, a)), qPrintable(a + " / " + b));
        }
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), ::naturalLess);
        // Only neighbours are checked, and tied ones may stand in either order, as std::sort isn't
        // stable.
        for (int i = 1; i < sorted.size(); ++i)
            QVERIFY(!::naturalLess(sorted.at(i), sorted.at(i - 1)));
    }

    // A sort compares the keys' bytes alone: their order must be the order
    // of the names run by run, also where a plain concatenation would not be.
    void keyBytesKeepTheOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        // The first runs are "ab" and "ab!", and the shorter one wins. Bytes simply joined would
        // compare '1' (0x31) with '!' (0x21) and give the opposite, so the key has to mark where a
        // run ends.
        QTest::newRow("a run before a longer one, whatever follows") << "ab1" << "ab!" << true;
        // A digit run against a text run compares as text: '1' is 0x31, above '/' at 0x2F and
        // below ':' at 0x3A in the next row.
        QTest::newRow("digits against a character below them") << "1x" << "/x" << false;
        QTest::newRow("digits against a character above them") << "1x" << ":x" << true;
        QTest::newRow("value before digits") << "a9" << "a10" << true;
        QTest::newRow("same value, digits decide") << "a01" << "a1" << true;
        // Both are worth 0, so the digits decide, and "0" is the beginning of "00".
        QTest::newRow("zero and zeros") << "a0" << "a00" << true;
        // The largest value that 64 bits can hold, so the key must still be flat.
        QTest::newRow("64 bits still a number") << "a18446744073709551615" << "a9" << false;
        // It is the value that has to fit into 64 bits, not the number of digits: this one is 2
        // and stays below 10.
        QTest::newRow("leading zeros before a small number") << "a0000000000000000000000002" << "a10" << true;
        QTest::newRow("fewer runs first") << "a1" << "a1b" << true;
        QTest::newRow("empty before the rest") << "" << "\x01" << true;
        QTest::newRow("a name that spells as nothing") << QString(QChar(0)) << "\x01" << true;
        QTest::newRow("chinese by pinyin") << QString::fromUtf8("李四") << QString::fromUtf8("张三") << true;
        QTest::newRow("equal pinyin") << QString::fromUtf8("张三") << QString::fromUtf8("章三") << false;
    }
    void keyBytesKeepTheOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        const NaturalKey keyA(a);
        const NaturalKey keyB(b);
        // lessBytes is asked only about two flat keys; a key that isn't flat has to go through
        // operator< instead.
        QVERIFY(keyA.isFlat());
        QVERIFY(keyB.isFlat());
        QCOMPARE(NaturalKey::lessBytes(keyA.bytes(), keyB.bytes()), less);
        // The direct comparison must agree with the bytes, or a sort by keys and a single
        // comparison would order names differently.
        QCOMPARE(::naturalLess(a, b), less);
    }

    // Digits past 64 bits keep the run-by-run comparison, also against keys
    // that are flat.
    void keysThatAreNotFlat_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("less");
        QTest::newRow("two long numbers as text") << "a99999999999999999999" << "a100000000000000000000" << false;
        // One long number is enough to make the pair compare as text: "1..." comes before "2"
        // although its value is far larger.
        QTest::newRow("long number against a short one, as text") << "a100000000000000000000" << "a2" << true;
        QTest::newRow("short number against a long one, as text") << "a2" << "a100000000000000000000" << false;
    }
    void keysThatAreNotFlat()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, less);
        // One key that isn't flat is enough for a row; the other may be a short number.
        QVERIFY(!NaturalKey(a).isFlat() || !NaturalKey(b).isFlat());
        QCOMPARE(NaturalKey(a) < NaturalKey(b), less);
    }

    void sortNaturally_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("numbers") << QStringList{"b10", "b2", "a"} << QStringList{"a", "b2", "b10"};
        // A and a tie, so the sort has to be stable: they stay as they came in, and the next row
        // has them the other way round.
        QTest::newRow("equal names keep their order") << QStringList{"b", "A", "a"} << QStringList{"A", "a", "b"};
        QTest::newRow("equal names keep their order, other way")
            << QStringList{"b", "a", "A"} << QStringList{"a", "A", "b"};
        QTest::newRow("pinyin") << QStringList{QString::fromUtf8("张三"), QString::fromUtf8("李四"), QString::fromUtf8("啊")}
                                << QStringList{QString::fromUtf8("啊"), QString::fromUtf8("李四"), QString::fromUtf8("张三")};
        QTest::newRow("empty list") << QStringList() << QStringList();
        // names that tie after the pinyin step keep the order they came in
        QTest::newRow("pinyin ties keep their order")
            << QStringList{QString::fromUtf8("章三"), "b", QString::fromUtf8("张三"), QString::fromUtf8("李"), "~li"}
            << QStringList{"b", QString::fromUtf8("李"), "~li", QString::fromUtf8("章三"), QString::fromUtf8("张三")};
        QTest::newRow("pinyin ties keep their order, other way")
            << QStringList{"~li", QString::fromUtf8("张三"), QString::fromUtf8("李"), QString::fromUtf8("章三")}
            << QStringList{"~li", QString::fromUtf8("李"), QString::fromUtf8("张三"), QString::fromUtf8("章三")};
        QTest::newRow("pages") << QStringList{QString::fromUtf8("页10"), QString::fromUtf8("页1"), QString::fromUtf8("页2")}
                               << QStringList{QString::fromUtf8("页1"), QString::fromUtf8("页2"), QString::fromUtf8("页10")};
    }
    void sortNaturally()
    {
        // QFETCH makes a local copy, so sorting it in place leaves the data row alone.
        QFETCH(QStringList, list);
        QFETCH(QStringList, sorted);
        ::sortNaturally(list);
        QCOMPARE(list, sorted);
    }
};

VOMIX_TEST_MAIN(TestNaturalOrder)
#include "tst_naturalorder.moc"
