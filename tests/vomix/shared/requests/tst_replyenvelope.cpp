/*
 * Checks how a raw server reply is split into status, message and data by parseReply, and how
 * positiveId turns a loosely typed value into an id, with 0 for whatever is no usable id. Both are
 * driven by tables: a slot ending in _data adds the rows, and the slot of the same name runs once
 * per row. The tests share no state.
 */
#include "testmain.h"

#include "replyenvelope.h"

class TestReplyEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void parts_data();
    void parts();
    void dataKeepsItsShape();
    void positiveIdTakesOnlyWholeNumbersAboveZero_data();
    void positiveIdTakesOnlyWholeNumbersAboveZero();
};

void TestReplyEnvelope::parts_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("msg");
    QTest::addColumn<bool>("hasData");

    QTest::newRow("success") << QByteArray(R"({"status":"yes","msg":"yes","data":{"id":"3"}})")
                             << "yes" << "yes" << true;
    // A data member that is null still counts as present: its variant is valid, unlike the one
    // left when the member is absent.
    QTest::newRow("failure text") << QByteArray(R"({"status":"no","msg":"用户不存在","data":null})")
                                  << "no" << "用户不存在" << true;
    // A missing status gives an empty text and does not cost the reply its message.
    QTest::newRow("msg only") << QByteArray(R"({"msg":"请先登录"})") << "" << "请先登录" << false;
    // Numbers and truth values become text, so callers can compare status as a string whatever
    // type the server sent.
    QTest::newRow("status number") << QByteArray(R"({"status":1,"msg":"ok"})") << "1" << "ok" << false;
    QTest::newRow("status true") << QByteArray(R"({"status":true,"msg":"yes"})") << "true" << "yes" << false;
    QTest::newRow("empty") << QByteArray() << "" << "" << false;
    QTest::newRow("plain yes") << QByteArray("yes") << "" << "" << false;
    // Broken off after two complete members, yet neither is handed out: a reply that does not
    // parse as a whole gives nothing.
    QTest::newRow("bad json") << QByteArray(R"({"status":"yes","msg":"yes",)") << "" << "" << false;
    QTest::newRow("html error page") << QByteArray("<html><body>502</body></html>") << "" << "" << false;
    // The object inside the list is not searched; only an object at the top level counts.
    QTest::newRow("list") << QByteArray(R"([{"status":"yes","msg":"yes"}])") << "" << "" << false;
    QTest::newRow("string") << QByteArray(R"("yes")") << "" << "" << false;
}

void TestReplyEnvelope::parts()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, status);
    QFETCH(QString, msg);
    QFETCH(bool, hasData);

    const ReplyEnvelope envelope = parseReply(reply);
    QCOMPARE(envelope.status, status);
    QCOMPARE(envelope.msg, msg);
    QCOMPARE(envelope.data.isValid(), hasData);
}

void TestReplyEnvelope::dataKeepsItsShape()
{
    // Nested values keep their JSON kind, so a list inside the map can still be read as a list.
    const ReplyEnvelope object = parseReply(R"({"msg":"yes","data":{"id":"3","role":255,"ids":[1,2]}})");
    const QVariantMap map = object.data.toMap();
    QCOMPARE(map.value("id").toString(), QString("3"));
    QCOMPARE(map.value("role").toInt(), 255);
    QCOMPARE(map.value("ids").toList().size(), 2);

    QCOMPARE(parseReply(R"({"msg":"yes","data":[1,2,3]})").data.toList().size(), 3);
    QCOMPARE(parseReply(R"({"msg":"yes","data":"文本"})").data.toString(), QString("文本"));
    QCOMPARE(parseReply(R"({"msg":"yes","data":12})").data.toInt(), 12);
}

void TestReplyEnvelope::positiveIdTakesOnlyWholeNumbersAboveZero_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("id");
    QTest::newRow("number") << QVariant(40) << 40;
    // A double is accepted as long as it holds a whole number.
    QTest::newRow("JSON number") << QVariant(40.0) << 40;
    QTest::newRow("long long") << QVariant(qlonglong(7)) << 7;
    QTest::newRow("digits") << QVariant("40") << 40;
    // The largest value an int holds; the row "past int text" is one more and must give 0 instead
    // of wrapping round.
    QTest::newRow("largest int") << QVariant("2147483647") << 2147483647;
    QTest::newRow("missing") << QVariant() << 0;
    QTest::newRow("zero") << QVariant(0) << 0;
    QTest::newRow("zero text") << QVariant("0") << 0;
    QTest::newRow("negative") << QVariant(-3) << 0;
    QTest::newRow("negative text") << QVariant("-3") << 0;
    // Text has to be digits alone: a sign or a blank is refused even where the number behind it
    // would do.
    QTest::newRow("plus sign") << QVariant("+3") << 0;
    // Must not be rounded to a neighbouring id, which could belong to something else.
    QTest::newRow("fraction") << QVariant(2.5) << 0;
    QTest::newRow("fraction text") << QVariant("2.5") << 0;
    QTest::newRow("past int") << QVariant(4294967296.0) << 0;
    QTest::newRow("past int text") << QVariant("2147483648") << 0;
    QTest::newRow("blank around") << QVariant(" 4") << 0;
    QTest::newRow("no") << QVariant("no") << 0;
    QTest::newRow("error page") << QVariant("<html>502</html>") << 0;
    QTest::newRow("empty text") << QVariant("") << 0;
    // QVariant would convert true to 1, a plausible id, so the type has to be looked at and not
    // just the converted number.
    QTest::newRow("true") << QVariant(true) << 0;
    QTest::newRow("map") << QVariant(QVariantMap{{"id", 4}}) << 0;
}

void TestReplyEnvelope::positiveIdTakesOnlyWholeNumbersAboveZero()
{
    QFETCH(QVariant, value);
    QFETCH(int, id);
    QCOMPARE(positiveId(value), id);
}

VOMIX_TEST_MAIN(TestReplyEnvelope)
#include "tst_replyenvelope.moc"
