/*
 * Tests the order group record on three sides: the fixed rules for status and code, the reading of
 * server maps and detail replies, and the send to the factory. A send first asks how many groups
 * there were today, builds the group code from nickname, date and that count plus one, and sends
 * it with the record's id; the answer decides whether the record changes. sendToFactory returns
 * the reply's text itself, so the slots check the requests right after the call without waiting.
 */
#include "testmain.h"

#include "clientordergroup.h"
#include "fakemakerservice.h"
#include "money.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

// The dealer's order group record: its status ladder, the reader of the
// server's maps and of the detail reply, and the send under a group code
// against the fake maker service.
class TestClientOrderGroup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void statusesInOrder_data();
    void statusesInOrder();
    void codeCountsTodaysGroups_data();
    void codeCountsTodaysGroups();
    void sendAnswerDecidesTheRecord_data();
    void sendAnswerDecidesTheRecord();
    void valuesTravelEncoded();
    void readsServerNames();
    void amountsKeepTheirExactText_data();
    void amountsKeepTheirExactText();
    void detailReply();
    void watchEmptiesWithTheRecord();

private:
    FakeMakerService m_service;
};

void TestClientOrderGroup::initTestCase()
{
    VSetting().setValue(QStringLiteral("session_id"), QStringLiteral("group1"));
    VNetwork::getInstance(QStringLiteral("order"))->setServerUrl(m_service.url(QStringLiteral("/order?")));
}

void TestClientOrderGroup::init()
{
    m_service.clearReplies();
    m_service.clearRequests();
    // The id goes out as cid when today's groups are counted, and the nickname opens the group
    // code. Both are set again before each slot because valuesTravelEncoded changes them.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("21"));
    VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("东店"));
}

void TestClientOrderGroup::statusesInOrder_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("ordered");
    QTest::addColumn<QString>("withdrawn");
    // A row holds a status, whether it counts as ordered, and the status left after a withdrawal.
    // Of the eight, 未量尺寸 alone is not yet ordered.
    QTest::newRow("未量尺寸") << "未量尺寸" << false << "未量尺寸";
    QTest::newRow("已定货") << "已定货" << true << "未量尺寸";
    // From here up to 已发货 a withdrawal changes nothing: the status comes back as it was.
    QTest::newRow("已回传") << "已回传" << true << "已回传";
    QTest::newRow("已确认") << "已确认" << true << "已确认";
    QTest::newRow("已开始生产") << "已开始生产" << true << "已开始生产";
    QTest::newRow("已发货") << "已发货" << true << "已发货";
    // This is not a single step back: a withdrawn arrival passes over the four statuses listed
    // before it and lands on 已定货.
    QTest::newRow("已到货") << "已到货" << true << "已定货";
    QTest::newRow("已安装") << "已安装" << true << "已到货";
    // An empty status, like one that is not on the ladder, is not ordered and comes back
    // unchanged.
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("other") << "草稿" << false << "草稿";
}

void TestClientOrderGroup::statusesInOrder()
{
    QFETCH(QString, status);
    QFETCH(bool, ordered);
    QFETCH(QString, withdrawn);
    QCOMPARE(ClientOrderGroup::isOrdered(status), ordered);
    QCOMPARE(ClientOrderGroup::withdrawnStatus(status), withdrawn);
    QCOMPARE(ClientOrderGroup::statusLadder().size(), 8);
    QCOMPARE(ClientOrderGroup::statusLadder().first(), QStringLiteral("未量尺寸"));
    QCOMPARE(ClientOrderGroup::statusLadder().last(), QStringLiteral("已安装"));
}

void TestClientOrderGroup::codeCountsTodaysGroups_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QString>("ending");
    QTest::newRow("four before") << QByteArray("4") << "-5";
    QTest::newRow("twelve before") << QByteArray("12") << "-13";
    QTest::newRow("first of the day") << QByteArray("0") << "-1";
    // An empty answer, a word and a negative number all count as no groups, so the code ends as on
    // the first of the day. Used as it stands, -3 would give the number -2.
    QTest::newRow("empty") << QByteArray("") << "-1";
    QTest::newRow("no number") << QByteArray("error") << "-1";
    QTest::newRow("negative") << QByteArray("-3") << "-1";
}

void TestClientOrderGroup::codeCountsTodaysGroups()
{
    QFETCH(QByteArray, count);
    QFETCH(QString, ending);
    m_service.onCommand(QStringLiteral("client_order_count"), FakeMakerService::text(count));
    m_service.onCommand(QStringLiteral("send_orders"), FakeMakerService::yes());
    ClientOrderGroup group;
    group.id = QStringLiteral("77");
    const QDate today = QDate::currentDate();
    QCOMPARE(group.sendToFactory(), QStringLiteral("yes"));

    const FakeMakerService::Request asked = m_service.lastRequest(QStringLiteral("client_order_count"));
    QCOMPARE(asked.queryValue(QStringLiteral("cid")), QStringLiteral("21"));
    // Both ends of the range are the same day, so the count covers today alone.
    QCOMPARE(asked.queryValue(QStringLiteral("from")), today.toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(asked.queryValue(QStringLiteral("to")), today.toString(QStringLiteral("yyyy-MM-dd")));
    const FakeMakerService::Request sent = m_service.lastRequest(QStringLiteral("send_orders"));
    QCOMPARE(sent.queryValue(QStringLiteral("id")), QStringLiteral("77"));
    // The expected ending brings its own dash: with 12 groups before, the code closes with -13.
    QCOMPARE(sent.queryValue(QStringLiteral("group_code")),
             QStringLiteral("东店-") + today.toString(QStringLiteral("yyMMdd")) + ending);
    // Fixed values pin the form whatever the day: two digits each for year, month and day, then
    // the count plus one, so 4 gives 5.
    QCOMPARE(ClientOrderGroup::groupCode(QStringLiteral("D"), QDate(2014, 2, 9), 4), QStringLiteral("D-140209-5"));
}

void TestClientOrderGroup::sendAnswerDecidesTheRecord_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("sent");
    QTest::newRow("yes") << QByteArray("yes") << 200 << "yes" << true;
    QTest::newRow("refused") << QByteArray("no") << 200 << "no" << false;
    // The whole body has to be yes; a longer text that begins with it is handed back as it came
    // and counts as a refusal.
    QTest::newRow("yes with more") << QByteArray("yes!") << 200 << "yes!" << false;
    // A failed request gives an empty reply and must leave the record as a refusal does.
    QTest::newRow("server error") << QByteArray("") << 500 << "" << false;
}

void TestClientOrderGroup::sendAnswerDecidesTheRecord()
{
    QFETCH(QByteArray, body);
    QFETCH(int, code);
    QFETCH(QString, reply);
    QFETCH(bool, sent);
    // The count succeeds in each row, so the outcome depends on the answer to send_orders alone.
    m_service.onCommand(QStringLiteral("client_order_count"), FakeMakerService::text("2"));
    m_service.onCommand(QStringLiteral("send_orders"), FakeMakerService::text(body, code));
    ClientOrderGroup group;
    group.id = QStringLiteral("5");
    // Starting values that a successful send replaces with 已定货 and 1 and that a refused one must
    // leave alone.
    group.status = QStringLiteral("未量尺寸");
    group.isSend = QStringLiteral("0");
    QCOMPARE(group.sendToFactory(), reply);
    QCOMPARE(group.status, sent ? QStringLiteral("已定货") : QStringLiteral("未量尺寸"));
    QCOMPARE(group.isSend, sent ? QStringLiteral("1") : QStringLiteral("0"));
}

void TestClientOrderGroup::valuesTravelEncoded()
{
    // a nickname and a group id that a form decoder would split if bare
    VSetting().setValue(QStringLiteral("nickname"), QStringLiteral("A&B+C"));
    // Sent bare, the ampersand would end the value: cid would arrive as 3, with x as a parameter
    // of its own.
    VSetting().setValue(QStringLiteral("id"), QStringLiteral("3&x=1"));
    m_service.onCommand(QStringLiteral("client_order_count"), FakeMakerService::text("0"));
    m_service.onCommand(QStringLiteral("send_orders"), FakeMakerService::yes());
    ClientOrderGroup group;
    // A bare # starts the fragment of an address, which is not sent, so the server would see 9 as
    // the id.
    group.id = QStringLiteral("9#1");
    group.sendToFactory();
    QCOMPARE(m_service.lastRequest(QStringLiteral("client_order_count")).queryValue(QStringLiteral("cid")),
             QStringLiteral("3&x=1"));
    const FakeMakerService::Request sent = m_service.lastRequest(QStringLiteral("send_orders"));
    QCOMPARE(sent.queryValue(QStringLiteral("id")), QStringLiteral("9#1"));
    // Only the beginning is compared, since the rest depends on the day. A bare + would have been
    // decoded as a blank.
    QVERIFY(sent.queryValue(QStringLiteral("group_code")).startsWith(QStringLiteral("A&B+C-")));
}

void TestClientOrderGroup::readsServerNames()
{
    ClientOrderGroup group;
    // The map below has no such key, and a key that is missing must not clear its field.
    group.note = QStringLiteral("kept");
    const QVariantMap history{ { "create_time", "2016-05-03 10:00:00" }, { "people", "厂家" }, { "status", 2 } };
    // is_send, pay_money and step arrive as numbers and have to end up as texts. Some keys differ
    // from their fields: unpaid_money fills balance, step fills progressStep and history fills
    // progressList.
    group.readMap({ { "measure_time", "2016-05-03 09:00:00" },
                    { "is_send", 1 },
                    { "pay_money", 1250 },
                    { "unpaid_money", "750.0" },
                    { "other_money", "30" },
                    { "step", 3 },
                    { "history", QVariantList{ history } },
                    { "price_photos", QVariantList{ QVariantMap{ { "id", 1 }, { "file_url", "a.jpg" } } } },
                    { "id", "12" },
                    { "gid", "88" },
                    { "status", "已回传" },
                    { "delivery_company", "顺丰" } });
    QCOMPARE(group.measureTime, QStringLiteral("2016-05-03 09:00:00"));
    QCOMPARE(group.isSend, QStringLiteral("1"));
    QCOMPARE(group.payMoney, QStringLiteral("1250"));
    QCOMPARE(group.balance, QStringLiteral("750.0"));
    QCOMPARE(group.otherMoney, QStringLiteral("30"));
    QCOMPARE(group.progressStep, QStringLiteral("3"));
    QCOMPARE(group.progressList, QVariantList{ history });
    QCOMPARE(group.pricePhotos.size(), 1);
    // id and gid carry different values, so mixing up the two keys would show here.
    QCOMPARE(group.id, QStringLiteral("12"));
    QCOMPARE(group.gid, QStringLiteral("88"));
    QCOMPARE(group.status, QStringLiteral("已回传"));
    QCOMPARE(group.deliveryCompany, QStringLiteral("顺丰"));
    QCOMPARE(group.note, QStringLiteral("kept"));
}

void TestClientOrderGroup::amountsKeepTheirExactText_data()
{
    // the amount as it stands in the reply's JSON
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    // The text must stay plain: with Qt's default of six significant digits this number would be
    // written as 2.5e+06.
    QTest::newRow("a number with a point") << "2500000.0" << "2500000.0" << qint64(250000000);
    // A sum such as 0.1 + 0.2 leaves these digits in a double. They must shrink to 0.3, which is
    // 30 cents.
    QTest::newRow("a double's noise") << "0.30000000000000004" << "0.3" << qint64(30);
    // Nine significant digits have to survive; cut to six, the cents would be lost and the amount
    // itself would be off.
    QTest::newRow("a number with cents") << "1234567.85" << "1234567.85" << qint64(123456785);
    QTest::newRow("ten million and a cent") << "10000000.01" << "10000000.01" << qint64(1000000001);
    QTest::newRow("a cent") << "0.01" << "0.01" << qint64(1);
    QTest::newRow("negative") << "-12.5" << "-12.5" << qint64(-1250);
    QTest::newRow("a whole number") << "1250" << "1250" << qint64(125000);
    // The escaped quotes make this a JSON string, so an amount sent as text takes the same path as
    // the numbers above.
    QTest::newRow("text") << "\"99.95\"" << "99.95" << qint64(9995);
    // A null becomes an empty text, which counts as 0 cents.
    QTest::newRow("null") << "null" << "" << qint64(0);
}

// The group's amounts as read from a reply: plain texts of the amount, as a
// number or as the text the server sent, that Money reads back to the cent.
void TestClientOrderGroup::amountsKeepTheirExactText()
{
    QFETCH(QString, json);
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    bool ok = false;
    // One call of arg replaces every %1, so the same value lands under all four keys and each
    // field is read from the same input.
    const QVariantMap map =
        parse(QStringLiteral("{\"money\":%1,\"pay_money\":%1,\"unpaid_money\":%1,\"other_money\":%1}").arg(json), ok)
            .toMap();
    QVERIFY(ok);
    ClientOrderGroup group;
    group.readMap(map);
    for (const QString *read : { &group.money, &group.payMoney, &group.balance, &group.otherMoney }) {
        // The text is compared before the cents because two spellings, such as 0.3 and 0.30, would
        // give the same amount.
        QCOMPARE(*read, text);
        QCOMPARE(Money::units(*read), cents);
    }
}

void TestClientOrderGroup::detailReply()
{
    ClientOrderGroup group;
    // A photo is put in first, so that the failed reads below have something they could wrongly
    // clear.
    group.pricePhotos = { QVariantMap{ { "id", 9 } } };
    ClientOrderGroup::Detail detail;
    // An array is valid JSON but not the object a detail reply has to be, while the next text is
    // no JSON at all. Both must return false and leave the one photo in place.
    QVERIFY(!group.readDetail(QStringLiteral("[1,2]"), &detail));
    QVERIFY(!group.readDetail(QStringLiteral("oops"), &detail));
    QCOMPARE(group.pricePhotos.size(), 1);

    // Attributes are keyed by the order's id: order 4 has an entry and order 5 has none. The empty
    // list under attrs_user must still count as present.
    QVERIFY(group.readDetail(QStringLiteral("{\"orders\":[{\"id\":\"4\",\"product_name\":\"平开门\"},{\"id\":\"5\"}],"
                                            "\"attrs\":{\"4\":[{\"label\":\"总宽\",\"value\":\"900\"}]},"
                                            "\"attrs_user\":{\"4\":[]},\"moneys\":{\"a\":1},"
                                            "\"price_photos\":[{\"id\":1,\"file_url\":\"p/1.jpg\"},"
                                            "{\"id\":2,\"file_url\":\"p/2.jpg\"}]}"),
                             &detail));
    QCOMPARE(detail.orders.size(), 2);
    QCOMPARE(detail.orders.first().toMap().value("product_name").toString(), QStringLiteral("平开门"));
    QCOMPARE(detail.attrs.value("4").toList().first().toMap().value("value").toString(), QStringLiteral("900"));
    QVERIFY(detail.attrsUser.contains("4"));
    QCOMPARE(detail.moneys.value("a").toInt(), 1);
    // Two and not three: the photos of the reply replace the one held before. They go into the
    // group itself, while the rest of the reply goes into detail.
    QCOMPARE(group.pricePhotos.size(), 2);
    QCOMPARE(group.pricePhotos.at(1).toMap().value("file_url").toString(), QStringLiteral("p/2.jpg"));
}

void TestClientOrderGroup::watchEmptiesWithTheRecord()
{
    // Made with new so that the test decides when the record ends.
    auto *group = new ClientOrderGroup;
    group->id = QStringLiteral("3");
    // The weak pointer tells its holder whether the record is still there, without keeping it
    // alive.
    const std::weak_ptr<ClientOrderGroup> watched = group->watch();
    // Copied while the source lives and asked after its end: had the copy taken over the source's
    // watch state, its own watch would be expired too.
    ClientOrderGroup copy = *group;
    // The shared pointer from lock ends with this statement and must not delete the record, which
    // is still freed by hand below.
    QCOMPARE(watched.lock().get(), group);
    delete group;
    QVERIFY(watched.expired());
    // the copy is a record of its own
    QVERIFY(!copy.watch().expired());
    QCOMPARE(copy.id, QStringLiteral("3"));
}

VOMIX_TEST_MAIN(TestClientOrderGroup)
#include "tst_clientordergroup.moc"
