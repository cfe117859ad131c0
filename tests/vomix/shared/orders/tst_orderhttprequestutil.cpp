/*
 * Sends requests through OrderHttpRequestUtil to a local FakeMakerService and checks both ends:
 * the bytes the service received and the id and text that doRequestDone hands back. call() maps a
 * slot number to a request, so that the table of expected requests and the time-out test can run
 * through the same slots. The service and the VNetwork instances are shared by all tests, and
 * init() therefore resets session, replies and recorded requests before each one. Tests about the
 * order of answers hold the replies back and release them by hand. In these tests the newOrder
 * requests keep their own id, while the others report the id that is current when the answer
 * comes.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "orderhttprequestutil.h"
#include "replyfailure.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSignalSpy>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// This type also goes with bodies that are not form pairs: add_order and set_order_status send
// bare JSON under it.
const QByteArray kForm = "application/x-www-form-urlencoded";
// Expected for the newOrder posts, whose body is the JSON itself without a "data=" in front.
const QByteArray kJson = "application/json";

QVariantMap sample()
{
    // a value a form decoder would split at "&" and "+" if it were sent bare
    return QVariantMap{{"name", "王&李+1"}, {"id", 7}};
}

// A QVariantMap keeps its keys sorted, so the text does not depend on the order in which sample()
// lists them. The flag is only there because serialize() asks for it.
QByteArray sampleJson()
{
    bool ok = true;
    return serialize(sample(), ok);
}

// The same values as slot 17 in call(), id 5 and status 2. Both places have to change together.
QByteArray statusJson()
{
    bool ok = true;
    return serialize(QVariantMap{{"id", 5}, {"status", 2}}, ok);
}

// Only "&" and "+" are escaped; quotes, braces and Chinese characters stay as they are. The name
// "王&李+1" becomes "王%26李%2B1", so a form decoder finds one field named data.
QByteArray sampleForm()
{
    return "data=" + sampleJson().replace("&", "%26").replace("+", "%2B");
}

// Calls slot `n` (0 to 26, in the order the slots are declared).
void call(OrderHttpRequestUtil &util, int n)
{
    // The slot number is not the request id. Slots 0 to 20 answer with the number plus one, slot
    // 21 answers with "21" again, and from slot 22 on both are equal. A number outside 0 to 26
    // sends nothing, and the caller would then wait in vain.
    switch (n) {
    case 0: util.doRequestAddConsumerOrder(sample()); break;
    case 1: util.doRequestGetConsumerOrder(sample()); break;
    case 2: util.doRequestGetConsumerOrderCount(sample()); break;
    case 3: util.doRequestArrangeMeasure(sample()); break;
    case 4: util.doRequestUpdateConsumerOrder(sample()); break;
    case 5: util.doRequestGetConsumerMeasureOrderWithState(sample()); break;
    case 6: util.doRequestGetConsumerMeasureOrderCountWithState(sample()); break;
    case 7: util.doRequestUpdateConsumerMeasureOrders(sample()); break;
    case 8: util.doRequestLoadOrderGroup(sample()); break;
    case 9: util.doRequestLoadOrderGroupCount(sample()); break;
    // The "&x=1" would open a second parameter if it went out bare. Several arguments below carry
    // such a tail for the same reason.
    case 10: util.doRequestGetOrder("12&x=1"); break;
    // The first argument is a ready piece of query and goes into the target as it is, so its "&"
    // must stay a separator.
    case 11: util.doRequestAddOrder("cid=3&uid=4", sample()); break;
    case 12: util.doRequestBeginProduction("1,2"); break;
    case 13: util.doRequestBeginDeliver("3&ids=9"); break;
    case 14: util.doRequestUpdateLogistics("1,2", "顺丰 5&ids=9+"); break;
    case 15: util.doRequestProvidePrice(8, "1,2", "99.5&price=1"); break;
    case 16: util.doRequestDeleteOrderGroup({"4", "5"}); break;
    case 17: util.doRequestSetOrderStatus(5, 2); break;
    case 18: util.doRequestReplaceOrderMeasureFormat(sample()); break;
    case 19: util.doRequestGetNewLocalOrderList(1, 7, 0); break;
    case 20: util.doRequestGetNewOrderGroupDetail(31); break;
    case 21: util.doRequestGetFacturerLocalOrderList(2, 7); break;
    // An empty list is still sent. The address then ends after the slash.
    case 22: util.doRequestDeleteNewOrderGroup({}); break;
    case 23: util.doRequestDeleteNewOrder(77); break;
    case 24: util.doRequestAddNewOrder(sample()); break;
    case 25: util.doRequestEditNewOrder(sample()); break;
    case 26: util.doRequestSearchNewOrder(3, "a b#1/2&c"); break;
    }
}

} // namespace

// The order centre's request layer against the fake service.
class TestOrderHttpRequestUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void requestGoesOutAsListed_data();
    void requestGoesOutAsListed();
    void encodedValuesReadBackAsTyped();
    void mappedRepliesKeepTheirIdsInEitherOrder();
    void consumerOrderRepliesTakeTheLatestId();
    void failedReplyComesUnderItsId();
    void withoutSessionNothingIsSent();
    void unansweredRequestEndsAfterTheCommandTimeout_data();
    void unansweredRequestEndsAfterTheCommandTimeout();

private:
    FakeMakerService *m_service = nullptr;
};

// Runs once before all tests. Each named instance gets its own path on the one service, so the
// path in a recorded request tells which instance sent it.
void TestOrderHttpRequestUtil::initTestCase()
{
    // The test object is the parent and deletes the service at the end.
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "s51");
    // The address already ends in "?", and the commands are appended as "&cmd=...". That is why
    // the expected targets contain "?&cmd=".
    VNetwork::getInstance("consumerorder")->setServerUrl(m_service->url("/consumer.php?"));
    VNetwork::getInstance("order")->setServerUrl(m_service->url("/order.php?"));
    // The name is a lookup key and has to be spelled exactly like this. In the table
    // set_order_status is the request that arrives at this path.
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api.php?"));
    VNetwork::getInstance("app-dolmu")->setServerUrl(m_service->url("/app.php?"));
    VNetwork::getInstance("newOrder")->setServerUrl(m_service->url("/newOrder/"));
}

// Qt Test calls this before every test and every data row. The session id is written again each
// time because withoutSessionNothingIsSent() empties it and could stop before putting it back.
void TestOrderHttpRequestUtil::init()
{
    VSetting().setValue("session_id", "s51");
    VNetwork::getInstance("newOrder");
    m_service->clearReplies();
    m_service->clearRequests();
    // The reply mixes Chinese and Latin characters, so a wrongly decoded answer would not pass the
    // text comparison in requestGoesOutAsListed().
    m_service->setDefaultReply(FakeMakerService::text("回答 yes"));
}

// The target is the undecoded request line, so the escapes are part of what is compared. For GET
// rows content type and body stay empty.
void TestOrderHttpRequestUtil::requestGoesOutAsListed_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("id");

    // The position in this list is the slot number in call(), and the id is that number plus one.
    const char *consumer[] = {"add_consumer_order", "get_consumer_order", "get_consumer_order_count",
                              "arrange_measure", "update_consumer_order", "get_consumer_measure_order_with_state",
                              "get_consumer_measure_order_count_with_state", "update_consumer_measure_orders",
                              "load_new_order_group", "load_order_group_count"};
    // These ten differ only in their command. All post sampleForm() to the consumer path.
    for (int n = 0; n < 10; ++n)
        QTest::addRow("%d %s", n + 1, consumer[n])
                << n << QByteArray("POST") << QByteArray("/consumer.php?&cmd=") + consumer[n] << kForm << sampleForm()
                << QString::number(n + 1);
    // Only the "&" of the value is escaped, to %26. The "=" stays bare, as it does no harm inside
    // a value.
    QTest::newRow("11 get_order") << 10 << QByteArray("GET") << QByteArray("/app.php?&cmd=get_order&gid=12%26x=1")
                                  << QByteArray() << QByteArray() << "11";
    // The body is the JSON alone, without "data=" and without escapes, so "&" and "+" appear in it
    // unchanged.
    QTest::newRow("12 add_order") << 11 << QByteArray("POST")
                                  << QByteArray("/order.php?&cmd=add_order&cid=3&uid=4") << kForm << sampleJson()
                                  << "12";
    QTest::newRow("13 begin_production") << 12 << QByteArray("POST") << QByteArray("/order.php?&cmd=begin_production")
                                         << kForm << QByteArray("ids=1,2") << "13";
    QTest::newRow("14 begin_deliver") << 13 << QByteArray("POST") << QByteArray("/order.php?&cmd=begin_deliver")
                                      << kForm << QByteArray("ids=3%26ids=9") << "14";
    // The blank and the Chinese characters go out as plain UTF-8, while "&" becomes %26 and "+"
    // becomes %2B. A bare "+" would be read as a blank by a form decoder.
    QTest::newRow("15 update_logistics") << 14 << QByteArray("POST")
                                         << QByteArray("/order.php?&cmd=update_logistics") << kForm
                                         << QString("ids=1,2&logistics=顺丰 5%26ids=9%2B").toUtf8() << "15";
    // The group id goes into the query, while ids and price form the body.
    QTest::newRow("16 provide_price") << 15 << QByteArray("POST") << QByteArray("/order.php?&cmd=provide_price&gid=8")
                                      << kForm << QByteArray("ids=1,2&price=99.5%26price=1") << "16";
    QTest::newRow("17 delete_order_group") << 16 << QByteArray("GET")
                                           << QByteArray("/order.php?&cmd=delete_order_group&idStr=4,5")
                                           << QByteArray() << QByteArray() << "17";
    QTest::newRow("18 set_order_status") << 17 << QByteArray("POST") << QByteArray("/api.php?&cmd=set_order_status")
                                         << kForm << statusJson() << "18";
    QTest::newRow("19 replace_order_measure_format")
            << 18 << QByteArray("POST") << QByteArray("/consumer.php?&cmd=replace_order_measure_format") << kForm
            << sampleForm() << "19";
    // The arguments 1, 7, 0 appear as 0/1/7: the last one moves to the front.
    QTest::newRow("20 getLocalOrderList") << 19 << QByteArray("GET") << QByteArray("/newOrder/getLocalOrderList/0/1/7")
                                          << QByteArray() << QByteArray() << "20";
    QTest::newRow("21 getOrderGroupDetail") << 20 << QByteArray("GET")
                                            << QByteArray("/newOrder/getOrderGroupDetail/31") << QByteArray()
                                            << QByteArray() << "21";
    // This request has the same id as getOrderGroupDetail. A receiver cannot tell the two answers
    // apart by the id alone.
    QTest::newRow("21 getFactoryOrderList") << 21 << QByteArray("GET")
                                            << QByteArray("/newOrder/getFactoryOrderList/2/7") << QByteArray()
                                            << QByteArray() << "21";
    QTest::newRow("22 deleteOrderGroups empty") << 22 << QByteArray("GET") << QByteArray("/newOrder/deleteOrderGroups/")
                                                << QByteArray() << QByteArray() << "22";
    QTest::newRow("23 deleteOrder") << 23 << QByteArray("GET") << QByteArray("/newOrder/deleteOrder/77")
                                    << QByteArray() << QByteArray() << "23";
    QTest::newRow("24 addOrder") << 24 << QByteArray("POST") << QByteArray("/newOrder/addOrder") << kJson
                                 << sampleJson() << "24";
    QTest::newRow("25 editOrder") << 25 << QByteArray("POST") << QByteArray("/newOrder/editOrder") << kJson
                                  << sampleJson() << "25";
    // Here the text is part of the path, so the blank, "#" and "/" are escaped to %20, %23 and
    // %2F. A bare "#" would cut the address off and a bare "/" would add a path segment. The "&"
    // has no meaning in a path and stays.
    QTest::newRow("26 searchOrder") << 26 << QByteArray("GET") << QByteArray("/newOrder/searchOrder/3/a%20b%231%2F2&c")
                                    << QByteArray() << QByteArray() << "26";
}

void TestOrderHttpRequestUtil::requestGoesOutAsListed()
{
    QFETCH(int, slot);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, id);

    // A new object for each row, so no id is left from an earlier request.
    OrderHttpRequestUtil util;
    // The spy has to be connected before the request goes out, or an early signal would be missed.
    QSignalSpy done(&util, &OrderHttpRequestUtil::doRequestDone);
    call(util, slot);
    QVERIFY(done.wait());
    // wait() returns at the first signal. The count shows that no second one came with it.
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toString(), id);
    QCOMPARE(done.at(0).at(1).toString(), QString("回答 yes"));

    // One call must make exactly one request.
    QCOMPARE(m_service->requestCount(), 1);
    const FakeMakerService::Request request = m_service->lastRequest();
    QCOMPARE(request.method, method);
    QCOMPARE(request.rawTarget, target);
    QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s51"));
    // An empty type in the table means "not checked", not "header must be absent".
    if (!contentType.isEmpty())
        QCOMPARE(request.header("content-type"), contentType);
    QCOMPARE(request.body, body);
}

// The counterpart to the byte comparison: here the service decodes the form and must get back what
// was typed.
void TestOrderHttpRequestUtil::encodedValuesReadBackAsTyped()
{
    OrderHttpRequestUtil util;
    QSignalSpy done(&util, &OrderHttpRequestUtil::doRequestDone);
    util.doRequestUpdateLogistics("1,2", "顺丰 5&ids=9+");
    util.doRequestGetConsumerOrder(sample());
    // The two requests go through different instances and may arrive in either order, so the loop
    // below picks its checks by command and not by position.
    QTRY_COMPARE(done.size(), 2);
    const QList<FakeMakerService::Request> requests = m_service->requests();
    QCOMPARE(requests.size(), 2);
    for (const FakeMakerService::Request &request : requests) {
        if (request.command() == "update_logistics") {
            // the note stays one field: no "ids" of its own
            QCOMPARE(request.formValue("ids"), QString("1,2"));
            QCOMPARE(request.formValue("logistics"), QString("顺丰 5&ids=9+"));
        } else {
            bool ok = false;
            // The name with its "&" and "+" must come through form escaping and JSON and still
            // equal the map that was sent.
            QCOMPARE(parse(request.formValue("data"), ok).toMap(), sample());
            QVERIFY(ok);
        }
    }
}

// Both requests go through newOrder. Answering them in reverse shows that the id belongs to the
// request and not to the last call made.
void TestOrderHttpRequestUtil::mappedRepliesKeepTheirIdsInEitherOrder()
{
    FakeMakerService::Reply held = FakeMakerService::json(R"({"msg":"yes"})");
    held.held = true;
    m_service->onPath("/newOrder/deleteOrder/", held);
    m_service->onPath("/newOrder/addOrder", held);
    OrderHttpRequestUtil util;
    QSignalSpy done(&util, &OrderHttpRequestUtil::doRequestDone);
    util.doRequestDeleteNewOrder(5);
    util.doRequestAddNewOrder(sample());
    // Both requests must have reached the service first; otherwise release() would have nothing to
    // let go.
    QVERIFY(m_service->waitForHeld(2));
    QVERIFY(m_service->release("addOrder"));
    QVERIFY(done.wait());
    QVERIFY(m_service->release("deleteOrder"));
    QTRY_COMPARE(done.size(), 2);
    // The signals come in the order of the answers: addOrder with "24" was released first,
    // deleteOrder with "23" second, though it was sent first.
    QCOMPARE(done.at(0).at(0).toString(), QString("24"));
    QCOMPARE(done.at(1).at(0).toString(), QString("23"));
    // Each answer must also take its entry out of the table of open requests.
    QCOMPARE(util.outstandingMapped(), 0);
}

// Unlike the newOrder requests, these share one current id. The second call sets it to "3" before
// any answer is in, so the answer to the first comes under "3" too and not under "2".
void TestOrderHttpRequestUtil::consumerOrderRepliesTakeTheLatestId()
{
    FakeMakerService::Reply held = FakeMakerService::text("3");
    held.held = true;
    m_service->onCommand("get_consumer_order", held);
    m_service->onCommand("get_consumer_order_count", held);
    OrderHttpRequestUtil util;
    QSignalSpy done(&util, &OrderHttpRequestUtil::doRequestDone);
    util.doRequestGetConsumerOrder(sample());
    util.doRequestGetConsumerOrderCount(sample());
    QVERIFY(m_service->waitForHeld(2));
    // The answers are let go one after the other, and each must produce a signal of its own.
    QVERIFY(m_service->releaseAt(0));
    QVERIFY(done.wait());
    m_service->releaseAll();
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(done.at(0).at(0).toString(), QString("3"));
    QCOMPARE(done.at(1).at(0).toString(), QString("3"));
}

void TestOrderHttpRequestUtil::failedReplyComesUnderItsId()
{
    // The service drops the connection in place of an answer, so this is a network failure and not
    // a reply with bad content.
    FakeMakerService::Reply dropped;
    dropped.action = FakeMakerService::Reply::Drop;
    m_service->onPath("/newOrder/getLocalOrderList/", dropped);
    OrderHttpRequestUtil util;
    QSignalSpy done(&util, &OrderHttpRequestUtil::doRequestDone);
    util.doRequestGetConsumerOrder(sample()); // sets the current id to "2"
    util.doRequestGetNewLocalOrderList(1, 7, 4);
    QTRY_COMPARE(done.size(), 2);
    QStringList ids{done.at(0).at(0).toString(), done.at(1).at(0).toString()};
    // It is not fixed which of the two ends first. The ids are sorted as texts, and "2" comes
    // before "20".
    ids.sort();
    QCOMPARE(ids, QStringList({"2", "20"}));
    // Only the dropped request must come with an empty text; the other one gets the default reply.
    for (const QList<QVariant> &emission : done)
        if (emission.at(0).toString() == "20")
            QCOMPARE(emission.at(1).toString(), QString());
}

// With no session id a request is given up before it is sent: no signal comes and no entry stays
// open.
void TestOrderHttpRequestUtil::withoutSessionNothingIsSent()
{
    VSetting().setValue("session_id", "");
    VNetwork::getInstance("newOrder");
    OrderHttpRequestUtil util;
    QSignalSpy done(&util, &OrderHttpRequestUtil::doRequestDone);
    // The four calls cover a GET and a POST on newOrder and one request each on two other
    // instances.
    util.doRequestGetNewLocalOrderList(1, 7, 0);
    util.doRequestGetConsumerOrder(sample());
    util.doRequestSetOrderStatus(5, 1);
    util.doRequestAddNewOrder(sample());
    // The session must be back before the round trips below, which need working instances. They
    // come before the count, so that a request sent late would still be seen; they do not add to
    // the count themselves.
    VSetting().setValue("session_id", "s51");
    VNetwork::getInstance("newOrder");
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("newOrder")));
    QVERIFY(m_service->roundTrip(VNetwork::getInstance("consumerorder")));
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(done.size(), 0);
    QCOMPARE(util.outstandingMapped(), 0);
}

// Every slot has to end by itself, so the table runs through all 27.
void TestOrderHttpRequestUtil::unansweredRequestEndsAfterTheCommandTimeout_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("id");
    // The position is the slot number. "21" stands twice, for slots 20 and 21, and from there on
    // id and number are equal.
    const char *ids[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                         "15", "16", "17", "18", "19", "20", "21", "21", "22", "23", "24", "25", "26"};
    for (int n = 0; n < 27; ++n)
        QTest::addRow("slot %d", n) << n << QString(ids[n]);
}

// A service that takes the request and never answers: the request is given
// up after the command time-out and its id comes back with no text, which
// the pages read as a failure ("网络错误或请求超时").
void TestOrderHttpRequestUtil::unansweredRequestEndsAfterTheCommandTimeout()
{
    QFETCH(int, slot);
    QFETCH(QString, id);
    // The time-out is shared by all tests, so the old value is kept. A failed check leaves the
    // function at once, which is why a guard and not a last line restores it and releases the held
    // replies.
    const int timeout = VNetwork::commandTimeout();
    const auto restore = qScopeGuard([this, timeout] {
        VNetwork::setCommandTimeout(timeout);
        m_service->releaseAll();
    });
    VNetwork::setCommandTimeout(1000);
    FakeMakerService::Reply silent = FakeMakerService::text("yes");
    silent.held = true;
    // Set as the default reply, so it holds back the answer on whatever path the slot uses.
    m_service->setDefaultReply(silent);

    OrderHttpRequestUtil util;
    QSignalSpy done(&util, &OrderHttpRequestUtil::doRequestDone);
    QElapsedTimer clock;
    clock.start();
    call(util, slot);
    // The request has arrived at the service. What ends it later is therefore not a failed
    // connection.
    QVERIFY(m_service->waitForHeld(1));
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
    // ended by the time-out, not by an answer or a failure of its own
    QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(done.at(0).at(0).toString(), id);
    QCOMPARE(done.at(0).at(1).toString(), QString());
    // The empty text is what ReplyFailure turns into the message for the user. A text here would
    // be taken for an answer.
    QCOMPARE(ReplyFailure::reason(done.at(0).at(1).toString()), QString("网络错误或请求超时"));
    // A request that was given up must leave the table just like one that was answered.
    QCOMPARE(util.outstandingMapped(), 0);
    // the connection was let go, not left open behind the page
    QTRY_COMPARE_WITH_TIMEOUT(m_service->heldCount(), 0, 10000);
}

VOMIX_TEST_MAIN(TestOrderHttpRequestUtil)
#include "tst_orderhttprequestutil.moc"
