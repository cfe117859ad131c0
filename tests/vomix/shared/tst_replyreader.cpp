/*
 * Holds ReplyReader to the result of parse on the same text. Each data row is read both ways:
 * first the two must agree on whether the text is a valid object, then on its keys, values, list
 * rows and the raw text of each row. No expected values are written down, so a change in what
 * parse accepts also changes what the reader has to accept.
 */
#include "testmain.h"

#include "replyreader.h"
#include "vjson.h"

// A reply read a member and a row at a time gives what parsing it whole gives.
class TestReplyReader : public QObject
{
    Q_OBJECT

private slots:
    void sameAsWholeParse_data();
    void sameAsWholeParse();
    void stopsWhenTheVisitorDoes();
};

void TestReplyReader::sameAsWholeParse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray(R"({"a":[{"id":1,"name":"x"},{"id":2}],"s":{"k":"v"},"n":5})");
    // Text after the closing brace and odd blanks are given to both readers, which must treat them
    // alike.
    QTest::newRow("blanks") << QByteArray(" \n{ \"a\" :\t[ 1 , 2 ,3 ] ,\r\n \"b\" : [ ] } trailing");
    QTest::newRow("brackets and quotes in text")
            << QByteArray(R"({"a":[{"t":"] } [ {\"x\\"},{"t":"\u005d,"}],"k\"ey]":[1]})");
    QTest::newRow("chinese") << QByteArray("{\"产品\":[{\"name\":\"衣柜 'A\\\"\"}],\"phone\":{\"phone\":\"号\"}}");
    QTest::newRow("nested rows") << QByteArray(R"({"a":[[1,[2,{"b":[3]}]],{"c":{"d":[]}},null,true,false,-1.5e3]})");
    QTest::newRow("repeated key, last wins") << QByteArray(R"({"a":[1],"b":2,"a":[3,4]})");
    QTest::newRow("missing and doubled commas") << QByteArray(R"({"a":[1 2,,3] "b":{"x":1,,"y":2}})");
    QTest::newRow("list member that is no list") << QByteArray(R"({"a":"text","b":{"0":1},"c":12})");
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("truncated") << QByteArray(R"({"a":[{"id":1},{"id":)");
    QTest::newRow("unterminated text") << QByteArray(R"({"a":["abc]})");
    QTest::newRow("bad token") << QByteArray(R"({"a":[1,x]})");
    QTest::newRow("no colon") << QByteArray(R"({"a" [1]})");
    QTest::newRow("top level list") << QByteArray("[1,2]");
    QTest::newRow("empty") << QByteArray("");
}

void TestReplyReader::sameAsWholeParse()
{
    QFETCH(QByteArray, text);
    bool ok = false;
    const QVariant whole = parse(QString::fromUtf8(text), ok);
    // Only an object at the top counts: "[1,2]" may parse well and the reader must still be
    // invalid.
    const bool wholeIsObject = ok && whole.userType() == QMetaType::QVariantMap;

    const ReplyReader reader(text);
    QCOMPARE(reader.isValid(), wholeIsObject);
    // For broken text, agreeing that it is invalid is the whole test.
    if (!wholeIsObject)
        return;
    const QVariantMap members = whole.toMap();
    QStringList keys = reader.keys();
    // QVariantMap gives its keys sorted, so the reader's are sorted before the two are compared.
    keys.sort();
    QCOMPARE(keys, members.keys());
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        QVERIFY2(reader.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(reader.isList(it.key()), it.value().userType() == QMetaType::QVariantList);
        QCOMPARE(reader.value(it.key()), it.value());
        QVariantList rows;
        // A member that is no list, such as "c":12, has no rows: forEach still returns true, and
        // toList() on the whole value is empty as well.
        QVERIFY(reader.forEach(it.key(), [&rows](const QVariant &row) {
            rows << row;
            return true;
        }));
        QCOMPARE(rows, it.value().toList());
        QCOMPARE(reader.count(it.key()), rows.size());
        // each element's own text reads as the element
        QVariantList fromText;
        // The end pointer is one past the element, so end - begin is its length. Returning parsed
        // stops the walk at the first element that can't be read alone.
        QVERIFY(reader.forEachText(it.key(), [&fromText](const char *begin, const char *end) {
            bool parsed = false;
            fromText << parse(QString::fromUtf8(begin, int(end - begin)), parsed);
            return parsed;
        }));
        QCOMPARE(fromText, rows);
    }
    QVERIFY(!reader.contains(QStringLiteral("absent")));
    QVERIFY(reader.value(QStringLiteral("absent")).isNull());
}

void TestReplyReader::stopsWhenTheVisitorDoes()
{
    const ReplyReader reader(R"({"a":[1,2,3,4]})");
    QList<int> seen;
    // The visitor returns false at the second row. The walk then ends without visiting 3 and 4,
    // and forEach itself returns false.
    QVERIFY(!reader.forEach(QStringLiteral("a"), [&seen](const QVariant &row) {
        seen << row.toInt();
        return seen.size() < 2;
    }));
    QCOMPARE(seen, QList<int>({ 1, 2 }));
}

VOMIX_TEST_MAIN(TestReplyReader)
#include "tst_replyreader.moc"
