/*
 * Checks ReplySet against a map merged by hand from the same two JSON texts. The data rows supply
 * the pairs of texts, the comparison test parses and merges them itself, and then the set must
 * give the same answers through its reading calls. The second test feeds pairs in which one text
 * cannot be used and expects the whole set to be invalid.
 */
#include "testmain.h"

#include "replyset.h"
#include "vjson.h"

// The two replies of the full load read as one data set: what merging the
// parsed replies gives, the second one's lists over the first one's members
// and its other members as empty lists.
class TestReplySet : public QObject
{
    Q_OBJECT

private slots:
    void sameAsMergedParse_data();
    void sameAsMergedParse();
    void refusedReplies_data();
    void refusedReplies();
};

void TestReplySet::sameAsMergedParse_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    const QByteArray first = R"({"a":[{"id":1},{"id":2}],"b":[2],"s":{"k":"v"},"n":5,"e":[]})";
    // Here b changes from [2] to [3,{"x":[4]}] and c is added, while a, s, n and e stay as the
    // first text has them.
    QTest::newRow("second adds and replaces lists") << first << QByteArray(R"({"b":[3,{"x":[4]}],"c":[5]})");
    // The key a loses its two rows, because an object in the second text counts as an empty list;
    // z and t become new keys with empty lists.
    QTest::newRow("second's other members read as empty lists")
            << first << QByteArray(R"({"a":{"id":9},"n":"text","s":7,"z":null,"t":true})");
    QTest::newRow("empty second") << first << QByteArray("{}");
    // A null QByteArray means there was no second reply and the set stays valid; an empty but
    // non-null text is refused in the other test.
    QTest::newRow("no second") << first << QByteArray();
    QTest::newRow("empty first") << QByteArray("{ }") << QByteArray(R"({"c":[1]})");
}

void TestReplySet::sameAsMergedParse()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    bool ok = false;
    QVariantMap merged = parse(QString::fromUtf8(first), ok).toMap();
    if (!second.isNull()) {
        const QVariantMap later = parse(QString::fromUtf8(second), ok).toMap();
        for (auto it = later.cbegin(); it != later.cend(); ++it)
            merged.insert(it.key(),
                          it.value().userType() == QMetaType::QVariantList ? it.value().toList() : QVariantList());
    }

    const ReplySet set(first, second);
    QVERIFY(set.isValid());
    QCOMPARE(set.isEmpty(), merged.isEmpty());
    // QVariantMap gives its keys in ascending order without repeats, so the set must do so too,
    // even for b, which is in both texts.
    QCOMPARE(set.keys(), merged.keys());
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        QVERIFY(set.contains(it.key()));
        QCOMPARE(set.value(it.key()), it.value());
        QVariantList rows;
        QVERIFY(set.forEach(it.key(), [&rows](const QVariant &row) {
            rows << row;
            return true;
        }));
        // For a member that is no list, such as the number 5 under n, toList() is empty: forEach()
        // must still return true but hand over no row.
        QCOMPARE(rows, it.value().toList());
        QCOMPARE(set.count(it.key()), rows.size());
    }
    QCOMPARE(set.members(merged.keys()), merged);
    QCOMPARE(set.members({ "absent" }), QVariantMap());
    QVERIFY(!set.contains("absent"));
    QVERIFY(set.value("absent").isNull());

    // a copy reads the same texts
    const ReplySet copy = set;
    QVERIFY(copy == set);
    QVERIFY(copy != ReplySet(first, "{\"other\":[]}"));
}

void TestReplySet::refusedReplies_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    const QByteArray good = R"({"a":[1]})";
    QTest::newRow("first cut short") << QByteArray(R"({"a":[1)") << good;
    // This is well-formed JSON, but its top level is no object and so has no members to read.
    QTest::newRow("first is a list") << QByteArray("[1]") << good;
    QTest::newRow("first empty text") << QByteArray("") << good;
    QTest::newRow("second cut short") << good << QByteArray(R"({"b":[)");
    QTest::newRow("second is text") << good << QByteArray("<html>oops");
    QTest::newRow("second empty text") << good << QByteArray("");
}

void TestReplySet::refusedReplies()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QVERIFY(!ReplySet(first, second).isValid());
    // A default-built set is empty yet not valid, so isEmpty() alone does not tell whether replies
    // could be read.
    QVERIFY(ReplySet().isEmpty());
    QVERIFY(!ReplySet().isValid());
}

VOMIX_TEST_MAIN(TestReplySet)
#include "tst_replyset.moc"
