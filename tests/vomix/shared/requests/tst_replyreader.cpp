#include "testmain.h"

#include "replymutator.h"
#include "replyreader.h"
#include "replyset.h"
#include "vjson.h"

namespace {

template <typename T>
QString shown(const T &value)
{
    QString out;
    QDebug(&out) << value;
    return out;
}

// Empty when reading `text` a member and a row at a time gives what the
// load's whole parse of it gives (QString::fromUtf8 of the reply, then the
// JSON reader), refusal included; what differs otherwise.
QString difference(const QByteArray &text)
{
    bool ok = false;
    const QVariant whole = parse(QString::fromUtf8(text), ok);
    const bool wholeIsObject = ok && whole.userType() == QMetaType::QVariantMap;

    const ReplyReader reader(text);
    if (reader.isValid() != wholeIsObject)
        return wholeIsObject ? QStringLiteral("the reader refuses what the whole parse reads")
                             : QStringLiteral("the reader takes what the whole parse refuses");
    if (ReplySet(text).isValid() != wholeIsObject)
        return QStringLiteral("the reply set disagrees with its reader");
    if (!wholeIsObject)
        return QString();
    const QVariantMap members = whole.toMap();
    QStringList keys = reader.keys();
    keys.sort();
    if (keys != members.keys())
        return QStringLiteral("keys %1, whole parse %2").arg(shown(keys), shown(QStringList(members.keys())));
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        const QString &key = it.key();
        if (!reader.contains(key))
            return QStringLiteral("no member %1").arg(key);
        if (reader.isList(key) != (it.value().userType() == QMetaType::QVariantList))
            return QStringLiteral("%1: list or not").arg(key);
        const QVariant value = reader.value(key);
        if (value != it.value())
            return QStringLiteral("%1: %2, whole parse %3").arg(key, shown(value), shown(it.value()));
        QVariantList rows;
        if (!reader.forEach(key, [&rows](const QVariant &row) {
                rows << row;
                return true;
            }))
            return QStringLiteral("%1: the rows stopped").arg(key);
        if (rows != it.value().toList())
            return QStringLiteral("%1: rows %2").arg(key, shown(rows));
        if (reader.count(key) != rows.size())
            return QStringLiteral("%1: counted %2 rows of %3").arg(key).arg(reader.count(key)).arg(rows.size());
        // each element's own text reads as the element
        QVariantList fromText;
        bool textsRead = true;
        reader.forEachText(key, [&](const char *begin, const char *end) {
            bool parsed = false;
            fromText << parse(QString::fromUtf8(begin, int(end - begin)), parsed);
            textsRead = textsRead && parsed;
            return true;
        });
        if (!textsRead || fromText != rows)
            return QStringLiteral("%1: row texts read %2").arg(key, shown(fromText));
    }
    if (reader.contains(QStringLiteral("absent")) != members.contains(QStringLiteral("absent"))
        || (!members.contains(QStringLiteral("absent")) && !reader.value(QStringLiteral("absent")).isNull()))
        return QStringLiteral("an absent member is found");
    return QString();
}

// Replies as the load gets them: rows of numbers and text in Chinese, with
// escapes, nested members, nulls and truth values, and a reply in the other
// blanks and forms a server may use.
const char *const kReplies[] = {
    "{\"phone\":{\"phone\":\"13800000000\"},\"setting\":{\"id\":1,\"label_display\":\"1\",\"generate_color\":\"0\"},"
    "\"product\":[{\"id\":100001,\"cid\":5,\"name\":\"实木书桌1\",\"price\":1299,\"sale_price\":\"999.50\","
    "\"note\":\"环保板材，尺寸可定制 \\\"A\\\" \\\\ \\/\",\"rids\":\",1,2,\",\"is_trial\":\"0\",\"mark\":\"\"},"
    "{\"id\":100002,\"cid\":-3,\"name\":\"\\u4e2d\\u6587 \\ud83d\\ude00\",\"price\":1.5e3,\"sale_price\":-0.25,"
    "\"rids\":null,\"checked\":true,\"extra\":{\"nested\":[1,[2,{\"a\":false}]]}}],"
    "\"library\":[{\"id\":1,\"name\":\"默认\",\"priority\":\"\"},{\"id\":2,\"priority\":null}],\"empty\":[]}",

    "\xef\xbb\xbf{ \"color\" : [ { \"id\" : 1, \"cid\" : 1, \"from_type\" : 0, \"price\" : \"12.5\","
    " \"file_url\" : \"c/颜色 \xf0\x9f\x98\x80.jpg\" },\r\n { \"id\" : 2, \"price\" : 10, \"unit\" : \"2.50\" } ],"
    "\r\n \"bom\" : [ { \"id\" : 7, \"name\" : \"板材\\t\\u00e9\\n\", \"hdensity_value\" : 10,"
    " \"style_id\" : \"\" } ], \"ad\" : { \"title\" : \"tab\\tkey\", \"list\" : [ \"a\", \"b\" ] } }",

    "{\"room\":[{\"id\":3,\"select_area\":\"0.1,0.2;0.3,0.4;t\",\"door_count\":2,\"vmirror\":0},"
    "{\"id\":4,\"bounding\":\"[1,2]\",\"light\":-1,\"file_url\":\"r/\\u623f.jpg\"}],"
    "\"tvphoto\":[],\"count\":12,\"ok\":true,\"msg\":\"成功\"}",
};

} // namespace

// A reply read a member and a row at a time gives what parsing it whole gives.
class TestReplyReader : public QObject
{
    Q_OBJECT

private slots:
    void sameAsWholeParse_data();
    void sameAsWholeParse();
    void mutatedRepliesReadAsWholeParse();
    void escapeEndCountsDecodedUnits_data();
    void escapeEndCountsDecodedUnits();
    void stopsWhenTheVisitorDoes();
    void replyNestedPastTheLimitIsRefused();
};

void TestReplyReader::sameAsWholeParse_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray(R"({"a":[{"id":1,"name":"x"},{"id":2}],"s":{"k":"v"},"n":5})");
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

    // The whole parse decodes the reply first: it ends at a NUL, and a \u
    // escape takes four decoded characters, however many bytes they were.
    QTest::newRow("nul in text") << QByteArray("{\"a\":\"\0\"}", 9);
    QTest::newRow("nul in a list's text") << QByteArray("{\"p\":[{\"name\":\"x\0y\"}],\"n\":1}", 28);
    QTest::newRow("nul after the object") << QByteArray("{\"a\":[1]}\0{", 11);
    QTest::newRow("\\u then bytes of no character") << QByteArray("{\"c\":\"\\u\xcc\x9a\xed\x98\",\"d\":1.5e3}");
    QTest::newRow("\\u takes the closing quote")
            << QByteArray("{\"id\":5,\"x\":\"\\u\xcc\x9a\xed\x98\",\"1name\":\"A\"}");
    QTest::newRow("\\u then a character of two units")
            << QByteArray("{\"a\":[\"\\u123\xf0\x9f\x98\x80\"],\"b\":\"\\u1\xf0\x9f\x98\x80\\\"\"}");
    QTest::newRow("\\u cut short by the end") << QByteArray("{\"a\":\"\\u\xe4\xb8\xad");
    // the decoder drops a byte-order mark at the start of the reply only
    QTest::newRow("byte-order mark before the reply") << QByteArray("\xef\xbb\xbf{\"a\":[1]}");
    QTest::newRow("byte-order mark opening a key") << QByteArray("{\"\xef\xbb\xbf" "a\":1,\"b\":[2]}");
    QTest::newRow("byte-order mark opening an escaped key") << QByteArray("{\"\xef\xbb\xbf" "a\\n\":1}");
    QTest::newRow("byte-order mark after blanks") << QByteArray(" \xef\xbb\xbf{\"a\":1}");
    // A text is looked at byte by byte for its first bytes and searched
    // further on: escapes and its end on either side of that border.
    for (int at : { 30, 31, 32, 33, 40, 70 }) {
        const QByteArray lead(at, 'x');
        QTest::newRow(qPrintable(QString("long text, quote escaped at %1").arg(at)))
                << QByteArray("{\"a\":[\"" + lead + "\\\"\" ],\"b\":\"" + lead + "\\u4e2d" + lead + "\"}");
        QTest::newRow(qPrintable(QString("long text, ending at %1").arg(at)))
                << QByteArray("{\"a\":[\"" + lead + "\",\"" + lead + "\\\\\"],\"" + lead + "\":1}");
        QTest::newRow(qPrintable(QString("long text, never closed after %1").arg(at)))
                << QByteArray("{\"a\":[\"" + lead + "\\\"]}");
    }
    // A text past a megabyte is searched for its NUL in parts at once, and
    // walked before the search is over: the first NUL counts, wherever it
    // lies, and so does a walk that ends before it.
    QByteArray rows;
    for (int i = 0; rows.size() < (1 << 20); ++i)
        rows += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"实木书桌\"},";
    const QByteArray big = "{\"a\":[" + rows + "{}]}";
    const QByteArray nul(1, '\0');
    QTest::newRow("big, no nul") << big;
    QTest::newRow("big, cut short") << big.left(big.size() - 3);
    QTest::newRow("big, cut short at a nul") << big.left(big.size() - 3) + nul + "]}";
    QTest::newRow("big, nul just after the object") << big + nul + "{";
    QTest::newRow("big, nul well after the object") << big + QByteArray(100, ' ') + nul + "{";
    QTest::newRow("big, nul in a text near the end")
            << "{\"a\":[" + rows + "{\"b\":\"x" + nul + "y\"}]}";
    QTest::newRow("big, nul in a text at the start, another after the object")
            << "{\"a\":[{\"b\":\"x" + nul + "y\"}," + rows + "{}]}" + nul;
    QTest::newRow("big, nul after an object at the start, another further on")
            << "{\"a\":[1]}" + nul + rows + "\"" + nul + "\"}";
    // a NUL in one long text, at and around the places the search may part it
    const int length = 1200000;
    for (int share : { 2, 4 }) {
        for (int offset : { -1, 0, 1 }) {
            const int at = length / share + offset;
            QTest::newRow(qPrintable(QString("big, nul in a text at 1/%1 %2%3").arg(share).arg(offset < 0 ? "" : "+").arg(offset)))
                    << "{\"t\":\"" + QByteArray(at - 6, 'x') + nul + QByteArray(length - at - 3, 'y') + "\"}";
        }
    }
    QTest::newRow("nested a thousand deep")
            << QByteArray("{\"a\":" + QByteArray(1000, '[') + "{\"b\":1}" + QByteArray(1000, ']') + ",\"c\":2}");
    QTest::newRow("nesting left open") << QByteArray("{\"a\":" + QByteArray(1000, '[') + "}");
    // the reply's object is one level, a list member two, its rows three
    const int most = VJson::MaxDepth;
    for (int extra : { -1, 0, 1 }) {
        const int lists = most - 1 + extra;
        QTest::newRow(qPrintable(QString("member nested to the limit %1%2").arg(extra < 0 ? "" : "+").arg(extra)))
                << QByteArray("{\"a\":" + QByteArray(lists, '[') + QByteArray(lists, ']') + ",\"b\":1}");
        const int inRow = most - 3 + extra;
        QTest::newRow(qPrintable(QString("row nested to the limit %1%2").arg(extra < 0 ? "" : "+").arg(extra)))
                << QByteArray("{\"p\":[{\"id\":1},{\"id\":2,\"x\":" + QByteArray(inRow, '[') + QByteArray(inRow, ']')
                              + "}]}");
        QTest::newRow(qPrintable(QString("objects nested to the limit %1%2").arg(extra < 0 ? "" : "+").arg(extra)))
                << QByteArray("{" + QByteArray("\"o\":{").repeated(most - 1 + extra) + QByteArray(most - 1 + extra, '}')
                              + "}");
    }
}

void TestReplyReader::sameAsWholeParse()
{
    QFETCH(QByteArray, text);
    const QString differs = difference(text);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

// Replies cut, spliced and garbled at random read as their whole parse does.
void TestReplyReader::mutatedRepliesReadAsWholeParse()
{
    QRandomGenerator random(20240611);
    int accepted = 0;
    int refused = 0;
    const int rounds = 5000;
    for (int i = 0; i < rounds; ++i) {
        const QByteArray base = kReplies[random.bounded(int(sizeof(kReplies) / sizeof(*kReplies)))];
        const QByteArray text = ReplyMutator::mutated(base, random);
        const QString differs = difference(text);
        if (!differs.isEmpty())
            QFAIL(qPrintable(QStringLiteral("reply %1 \"%2\": %3")
                                     .arg(i)
                                     .arg(QString::fromLatin1(text.toPercentEncoding(" {}[]\":,")), differs)));
        if (ReplyReader(text).isValid())
            ++accepted;
        else
            ++refused;
    }
    // the edits must leave both kinds of reply in good number
    QVERIFY2(accepted > rounds / 10 && refused > rounds / 10,
             qPrintable(QStringLiteral("%1 read, %2 refused").arg(accepted).arg(refused)));
}

void TestReplyReader::escapeEndCountsDecodedUnits_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("length"); // of the escape's four units, -1: the text ends first
    QTest::newRow("hex digits") << QByteArray("4e2d\"") << 4;
    QTest::newRow("no hex digits") << QByteArray("zz\"x\"") << 4;
    QTest::newRow("three bytes, one character") << QByteArray("\xe4\xb8\xad" "abc\"") << 6;
    QTest::newRow("one character of two units") << QByteArray("ab\xf0\x9f\x98\x80\"") << 6;
    QTest::newRow("ends inside a pair") << QByteArray("abc\xf0\x9f\x98\x80\"") << 7;
    QTest::newRow("bytes of no character") << QByteArray("\xcc\x9a\xed\x98\"\"") << 5;
    QTest::newRow("a byte-order mark counts") << QByteArray("\xef\xbb\xbf" "abc\"") << 6;
    QTest::newRow("long run") << QByteArray("\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\xe4\xb8\xad\"") << 15;
    QTest::newRow("too short") << QByteArray("12\"") << -1;
    QTest::newRow("cut character") << QByteArray("\xe4\xb8") << -1;
}

// The escape's end agrees with the decoder: the text after it is what Qt's
// UTF-16 holds after the escape's four units.
void TestReplyReader::escapeEndCountsDecodedUnits()
{
    QFETCH(QByteArray, after);
    QFETCH(int, length);
    const char *end = ReplyReader::escapeEnd(after.constData(), after.constData() + after.size());
    QCOMPARE(end ? int(end - after.constData()) : -1, length);
    if (!end)
        return;
    const QString decoded = QString::fromUtf8(" " + after).mid(1);
    const QString rest = QString::fromUtf8(" " + after.mid(length)).mid(1);
    QVERIFY(decoded.endsWith(rest));
    QVERIFY(decoded.size() - rest.size() >= 4);
}

void TestReplyReader::stopsWhenTheVisitorDoes()
{
    const ReplyReader reader(R"({"a":[1,2,3,4]})");
    QList<int> seen;
    QVERIFY(!reader.forEach(QStringLiteral("a"), [&seen](const QVariant &row) {
        seen << row.toInt();
        return seen.size() < 2;
    }));
    QCOMPARE(seen, QList<int>({ 1, 2 }));
}

// A row nested twenty thousand lists deep: every reader refuses it, says
// why, and nothing runs out of stack.
void TestReplyReader::replyNestedPastTheLimitIsRefused()
{
    const int deep = 20000;
    const QByteArray text = "{\"product\":[{\"id\":1,\"name\":\"a\"},{\"id\":2,\"x\":" + QByteArray(deep, '[')
            + QByteArray(deep, ']') + "}],\"phone\":{\"phone\":\"1\"}}";
    const ReplyReader reader(text);
    QVERIFY(!reader.isValid());
    QVERIFY2(reader.errorString().contains(QString::number(VJson::MaxDepth)), qPrintable(reader.errorString()));
    QVERIFY(!ReplySet(text).isValid());

    bool ok = true;
    QString error;
    parse(QString::fromUtf8(text), ok, &error);
    QVERIFY(!ok);
    QVERIFY2(error.contains(QStringLiteral("nested deeper than %1 levels").arg(VJson::MaxDepth)), qPrintable(error));
    // the row alone, as the row writer hands it to the reader
    const QByteArray row = "{\"id\":2,\"x\":" + QByteArray(deep, '[') + QByteArray(deep, ']') + "}";
    ok = true;
    parse(QString::fromUtf8(row), ok);
    QVERIFY(!ok);

    // one level less than the limit is read
    const QByteArray deepest = "{\"a\":" + QByteArray(VJson::MaxDepth - 1, '[') + QByteArray(VJson::MaxDepth - 1, ']') + "}";
    QVERIFY(ReplyReader(deepest).isValid());
    QVERIFY(ReplyReader(deepest).errorString().isEmpty());
    QVERIFY(parse(QString::fromUtf8(deepest), ok, &error).isValid());
    QVERIFY(ok);
    QVERIFY(error.isEmpty());
}

VOMIX_TEST_MAIN(TestReplyReader)
#include "tst_replyreader.moc"
