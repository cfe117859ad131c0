/*
 * Drives CustomerOrderUtil through its numeric request codes and checks the HTTP request that
 * reaches the fake service, the returned QVariant and the rows left in the account database. A
 * test fills the object through its setters (id, other text, URL or body) and then calls request
 * with a code. Some codes hand the server's reply straight back, some copy it into local tables
 * and some answer from those tables. The service and the tables are made once and shared, so init
 * empties both before every test and every data row.
 */
#include "customerorderutil.h"
#include "gebronfixture.h"
#include "testmain.h"

using Fendal::VSetting;
using Gebron::CustomerOrderUtil;
using VomixTest::FakeMakerService;
using namespace GebronFixture;

// The customer-order request object: product areas, frames, labels and
// rooms, and the refresh of a product's local record.
class TestCustomerOrderUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void unknownCodes_data();
    void unknownCodes();
    void serverCommands_data();
    void serverCommands();
    void postsSendTheBody_data();
    void postsSendTheBody();
    void saveAreasMirrorsTheReply();
    void saveAreasEdgeReplies_data();
    void saveAreasEdgeReplies();
    void roomIds();
    void roomIdsHidden();
    void areasOffline();
    void labelsOffline();
    void refreshWritesFourTables();
    void refreshEdges();
    void refreshFailures_data();
    void refreshFailures();

private:
    // Owned by the test object through its QObject parent, so no test deletes it. It is null until
    // initTestCase has run.
    FakeMakerService *m_service = nullptr;
};

// Runs once, before the first init: clearTables needs the tables made here, and init already uses
// the service.
void TestCustomerOrderUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
}

// Qt Test calls this before each test function and, for a function with data, before each row.
// Rows and replies from one case therefore cannot satisfy the next.
void TestCustomerOrderUtil::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
    Fendal::VNetwork::setCommandTimeout(5000);
    // Removed here and not at the end of roomIdsHidden, so the setting is gone even when that test
    // stops early on a failed check.
    VSetting().remove("isHide");
}

// 99 and 114 lie just outside the codes used in the other tests, 100 to 113. 107 lies inside that
// range and is expected to do nothing as well.
void TestCustomerOrderUtil::unknownCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("99") << 99;
    QTest::newRow("114") << 114;
    QTest::newRow("0") << 0;
    QTest::newRow("200") << 200;
    QTest::newRow("107 changes nothing") << 107;
}

void TestCustomerOrderUtil::unknownCodes()
{
    QFETCH(int, code);
    CustomerOrderUtil util;
    util.setId("1");
    util.setByteArray("data=[]");
    QVERIFY(!util.request(code).isValid());
    // The count is read only after a round trip on the default endpoint. Code 109 shows that a
    // request may leave without its result being returned, and an early look could miss one like
    // it. The round trip itself does not show up in the count.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance(Gebron::DefaultEndpoint)));
    QCOMPARE(m_service->requestCount(), 0);
}

// The other text fills a different parameter for each code: "3,4" becomes colors=3,4 for 102, and
// "7,8" becomes bids=7,8 for 103, there placed before pid. The commas travel unencoded. Code 104
// goes to the label endpoint and sends the id as ids.
void TestCustomerOrderUtil::serverCommands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("areas") << 100 << "" << QByteArray("/defalut/index.php?&cmd=load_pro_area&pid=12");
    QTest::newRow("change count") << 102 << "3,4" << QByteArray("/defalut/index.php?&cmd=update_product_change_count&pid=12&colors=3,4");
    QTest::newRow("frame") << 103 << "7,8" << QByteArray("/defalut/index.php?&cmd=add_pro_frame&bids=7,8&pid=12");
    QTest::newRow("labels") << 104 << "" << QByteArray("/label/index.php?&cmd=load_current_label&ids=12&type=2");
}

void TestCustomerOrderUtil::serverCommands()
{
    QFETCH(int, code);
    QFETCH(QString, other);
    QFETCH(QByteArray, target);
    // A default reply needs no command name, so one setting serves all four rows.
    m_service->setDefaultReply(FakeMakerService::json("{\"rooms\":{},\"product_area\":[]}"));
    CustomerOrderUtil util;
    util.setId("12");
    util.setStrOther(other);
    const QVariant reply = util.request(code);
    // The reply comes back as plain text, not parsed: callers of these codes have to read the JSON
    // themselves.
    QCOMPARE(reply.type(), QVariant::String);
    QCOMPARE(reply.toString(), QString("{\"rooms\":{},\"product_area\":[]}"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().method, QByteArray("GET"));
    QCOMPARE(m_service->lastRequest().rawTarget, target);
}

// Code 105 posts to the default endpoint, 106 and 108 to the product one. No id is set in this
// test and none appears in the targets; the product number is inside the body.
void TestCustomerOrderUtil::postsSendTheBody_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("default material") << 105 << QByteArray("/defalut/index.php?&cmd=save_default_bid");
    QTest::newRow("new default material") << 106 << QByteArray("/product/index.php?&cmd=save_default_new_bid");
    QTest::newRow("new product") << 108 << QByteArray("/product/index.php?&cmd=create_new_product");
}

void TestCustomerOrderUtil::postsSendTheBody()
{
    QFETCH(int, code);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::yes());
    const QByteArray body = "data={\"pid\":\"12\",\"bids\":\"1,2\"}";
    CustomerOrderUtil util;
    util.setByteArray(body);
    QCOMPARE(util.request(code), QVariant("yes"));
    const auto req = m_service->lastRequest();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.rawTarget, target);
    // The body must arrive byte for byte, including the leading "data=" that the caller supplies.
    QCOMPARE(req.body, body);
}

// The local rows follow the server's reply, not the body that was sent, which is an empty list
// here. Of product 12's rows 1 and 2, the reply lists 1 and adds 4. Row 1 is therefore rewritten,
// 2 deleted and 4 inserted, which leaves two, while row 3 belongs to product 13 and stays.
void TestCustomerOrderUtil::saveAreasMirrorsTheReply()
{
    exec("INSERT INTO product_area(id, pid, name, default_bid) VALUES (1, 12, 'old seat', 5), (2, 12, 'gone', 0), "
         "(3, 13, 'other product', 0)");
    m_service->onCommand("save_product_area", FakeMakerService::json(
            "[{\"id\":1,\"name\":\"Seat's\",\"ellipse\":0,\"gridWidth\":10,\"rotate\":1,\"type\":2,\"bids\":\"3,4\","
            "\"priority\":1,\"horizontal\":0,\"vertical\":1,\"select_area\":\"0.1,0.2;0.3,0.4;t\"},"
            "{\"id\":4,\"name\":\"Back\",\"ellipse\":1,\"gridWidth\":0,\"rotate\":0,\"type\":1,\"bids\":\"\","
            "\"defalut_bid\":\"9\",\"priority\":2,\"horizontal\":1,\"vertical\":0,\"select_area\":\"t\"}]"));
    CustomerOrderUtil util;
    util.setId("12");
    util.setByteArray("data=[]");
    QCOMPARE(util.request(101), QVariant("yes"));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/defalut/index.php?&cmd=save_product_area&pid=12"));
    QCOMPARE(m_service->lastRequest().body, QByteArray("data=[]"));

    QCOMPARE(count("product_area", "pid = 12"), 2);
    QCOMPARE(count("product_area", "id = 2"), 0);      // no longer listed
    QCOMPARE(count("product_area", "id = 3"), 1);      // another product's
    // The apostrophe in "Seat's" has to survive the trip from JSON into SQL, and the semicolons in
    // select_area must not cut the value short.
    QCOMPARE(scalar("SELECT name || '|' || bids || '|' || select_area || '|' || gridWidth FROM product_area WHERE id = 1").toString(),
             QString("Seat's|3,4|0.1,0.2;0.3,0.4;t|10"));
    QVERIFY(scalar("SELECT default_bid FROM product_area WHERE id = 1").isNull()); // the row is replaced whole
    // The reply spells this key "defalut_bid" and sends text; the value still lands in the column
    // default_bid as 9. The spelling is part of the exchange with the server, so correcting it on
    // one side alone would lose the value.
    QCOMPARE(scalar("SELECT default_bid FROM product_area WHERE id = 4").toInt(), 9);
}

// An empty list is a valid answer and clears the product, whereas a reply that cannot be parsed,
// or none, gives "no" and leaves both rows alone. In the last row area 1 is listed and area 2 is
// not, yet 2 stays, because the item without an id holds back the removal.
void TestCustomerOrderUtil::saveAreasEdgeReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("areasLeft");
    QTest::newRow("empty list removes all") << QByteArray("[]") << "yes" << 0;
    QTest::newRow("not JSON") << QByteArray("error") << "no" << 2;
    QTest::newRow("no reply") << QByteArray() << "no" << 2;
    // an item without id is not stored and keeps the stale rows in place
    QTest::newRow("item without id") << QByteArray("[{\"id\":1,\"name\":\"a\",\"ellipse\":0,\"gridWidth\":0,\"rotate\":0,"
                                                   "\"type\":0,\"priority\":0,\"horizontal\":0,\"vertical\":0},{\"name\":\"b\"}]")
                                     << "yes" << 2;
}

void TestCustomerOrderUtil::saveAreasEdgeReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    QFETCH(int, areasLeft);
    exec("INSERT INTO product_area(id, pid, name) VALUES (1, 12, 'seat'), (2, 12, 'back')");
    m_service->onCommand("save_product_area", FakeMakerService::json(reply));
    CustomerOrderUtil util;
    util.setId("12");
    QCOMPARE(util.request(101), QVariant(result));
    QCOMPARE(count("product_area", "pid = 12"), areasLeft);
}

// Code 109 writes the room ids locally and also sends them to the server, but returns an invalid
// QVariant, so the caller learns nothing of the outcome. Code 111 reads them back from the local
// row.
void TestCustomerOrderUtil::roomIds()
{
    exec("INSERT INTO product(id, cid, name, rids) VALUES (12, 1, 'a', '1,2'), (13, 1, 'b', NULL)");
    m_service->onCommand("update_room_ids", FakeMakerService::yes());
    CustomerOrderUtil util;
    util.setId("12");
    util.setStrOther(QString("3,4"));
    QVERIFY(!util.request(109).isValid());
    QCOMPARE(scalar("SELECT rids FROM product WHERE id = 12").toString(), QString("3,4"));
    // Wait for the request to arrive before reading the target, since request(109) does not hand
    // back a reply.
    QVERIFY(m_service->waitForRequests(1));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/defalut/index.php?&cmd=update_room_ids&id=12&rids=3,4"));

    QCOMPARE(util.request(111), QVariant("3,4"));
    util.setId("13");
    // Product 13 exists with NULL room ids and gives empty text; product 14 does not exist and
    // gives "no". Callers can tell "no rooms" from "no product" by this.
    QCOMPARE(util.request(111), QVariant(""));
    util.setId("14");
    QCOMPARE(util.request(111), QVariant("no"));
}

// With isHide set, code 109 still updates the local row but sends nothing. The text holds a quote
// and an SQL comment mark and must be stored as it stands, as a value and not as part of the
// statement.
void TestCustomerOrderUtil::roomIdsHidden()
{
    exec("INSERT INTO product(id, cid, name, rids) VALUES (12, 1, 'a', '1,2')");
    VSetting().setValue("isHide", true);
    CustomerOrderUtil util;
    util.setId("12");
    util.setStrOther(QString("5' WHERE 1=1; --"));
    util.request(109);
    QCOMPARE(scalar("SELECT rids FROM product WHERE id = 12").toString(), QString("5' WHERE 1=1; --"));
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance(Gebron::DefaultEndpoint)));
    QCOMPARE(m_service->requestCount(), 0);
}

// The second area leaves its last columns NULL to show the fallbacks: default_bid becomes 0 and
// gridWidth becomes empty text. Each area is a map, and the size check of 13 fails when a key is
// added or dropped, so change it together with the reader.
void TestCustomerOrderUtil::areasOffline()
{
    exec("INSERT INTO product_area(id, pid, name, type, select_area, ellipse, horizontal, vertical, bids, is_by_area, "
         "gridWidth, rotate, priority, default_bid) VALUES "
         "(1, 12, 'seat', 2, '0.1,0.1;t', 0, 1, 0, '3,4', 1, 20, 90, 3, 7), (2, 12, 'back', 1, 't', 1, 0, 1, '', 0, NULL, NULL, NULL, NULL)");
    CustomerOrderUtil util;
    util.setId("12");
    const QVariantList areas = util.request(110).toList();
    QCOMPARE(areas.size(), 2);
    const QVariantMap seat = areas.at(0).toMap();
    QCOMPARE(seat.value("name"), QVariant("seat"));
    QCOMPARE(seat.value("bids"), QVariant("3,4"));
    QCOMPARE(seat.value("type"), QVariant("2"));
    QCOMPARE(seat.value("gridWidth"), QVariant("20"));
    QCOMPARE(seat.value("rotate"), QVariant(90));
    QCOMPARE(seat.value("priority"), QVariant(3));
    QCOMPARE(seat.value("default_bid"), QVariant(7));
    QCOMPARE(seat.size(), 13);
    QCOMPARE(areas.at(1).toMap().value("default_bid"), QVariant(0));
    QCOMPARE(areas.at(1).toMap().value("gridWidth"), QVariant(""));

    util.setId("99");
    QCOMPARE(util.request(110).toList().size(), 0);
}

// The id is a list of colours here. Colours 1 and 2 carry the label lists "3" and "4,5", which
// join to labels 3, 4 and 5 and give Warm, Dark and Matt. Label 6 hangs on colour 9 and stays out.
// A colour with no entry gives an empty list, not an invalid value.
void TestCustomerOrderUtil::labelsOffline()
{
    exec("INSERT INTO color_info(label_id, color_id) VALUES ('3', 1), ('4,5', 2), ('6', 9)");
    exec("INSERT INTO label(id, name) VALUES (3, 'Warm'), (4, 'Dark'), (5, 'Matt'), (6, 'Other')");
    CustomerOrderUtil util;
    util.setId("1,2");
    QCOMPARE(util.request(112).toList(), QVariantList({ "Warm", "Dark", "Matt" }));
    util.setId("7");
    const QVariant none = util.request(112);
    QCOMPARE(none.type(), QVariant::List);
    QVERIFY(none.toList().isEmpty());
}

// A full reply for code 113. The three colours have is_binding 0, 1 and no such key, to cover each
// case. Later tests cut or replace exact pieces of this text, such as "is_main":1, with its comma.
// When a piece is reworded here, their replace finds nothing and they run on the unchanged reply.
static QByteArray refreshReply()
{
    return "{\"product\":{\"id\":12,\"cid\":5,\"name\":\"Arco's\",\"view_times\":1,\"buy_times\":2,\"change_count\":3,"
           "\"price\":100,\"sale_price\":90,\"note\":\"n\",\"rids\":\"1,2\",\"is_by_area\":0,\"unit\":1,"
           "\"file_url\":\"f.jpg\",\"thumb_url\":\"server_t.jpg\",\"un_bind_colors\":\"\",\"collect_times\":\"4\","
           "\"base_price\":\"80\",\"grid_bom_id\":\"\"},"
           "\"product_info\":{\"id\":\"30\",\"pid\":\"12\",\"percent\":\"50\",\"label_id\":\"3,4\",\"default_cid\":\"7\"},"
           "\"product_area\":[{\"id\":1,\"pid\":12,\"name\":\"seat\",\"select_area\":\"t\",\"bids\":\"3\",\"type\":1,"
           "\"ellipse\":0,\"horizontal\":0,\"vertical\":0,\"is_main\":1,\"is_by_area\":0,\"rotate\":0,\"priority\":1,"
           "\"default_bid\":\"3\"}],"
           "\"color_setting\":[{\"id\":5,\"pid\":12,\"color_id\":8,\"is_binding\":0,\"thumb_url\":\"ct\",\"file_url\":\"cf\"},"
           "{\"id\":6,\"pid\":12,\"color_id\":9,\"is_binding\":1,\"thumb_url\":\"x\",\"file_url\":\"x\"},"
           "{\"id\":7,\"pid\":12,\"color_id\":10,\"thumb_url\":\"dt\",\"file_url\":\"df\"}]}";
}

// The thumbnail set through setUrl wins over the server's: the row ends with local_t.jpg, not
// server_t.jpg. Unlike code 101, which drops areas that are no longer listed, the refresh leaves
// the old colour row 99 in place. A colour without is_binding counts as not bound and is written.
void TestCustomerOrderUtil::refreshWritesFourTables()
{
    exec("INSERT INTO product(id, cid, name, price) VALUES (12, 1, 'old', 1)");
    exec("INSERT INTO color_setting(id, pid, color_id) VALUES (99, 12, 1)");
    m_service->onCommand("load_new_product_info", FakeMakerService::json(refreshReply()));
    CustomerOrderUtil util;
    util.setId("12");
    util.setUrl("local_t.jpg");
    QCOMPARE(util.request(113), QVariant("yes"));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/product/index.php?&cmd=load_new_product_info&id=12"));

    QCOMPARE(scalar("SELECT cid || '|' || name || '|' || price || '|' || sale_price || '|' || rids || '|' || thumb_url "
                    "|| '|' || base_price || '|' || collect_times FROM product WHERE id = 12").toString(),
             QString("5|Arco's|100|90|1,2|local_t.jpg|80|4"));
    QCOMPARE(scalar("SELECT pid || '|' || percent || '|' || label_id || '|' || default_cid FROM product_info WHERE id = 30").toString(),
             QString("12|50|3,4|7"));
    QCOMPARE(scalar("SELECT name || '|' || is_main || '|' || default_bid FROM product_area WHERE id = 1").toString(),
             QString("seat|1|3"));
    QCOMPARE(count("color_setting", "pid = 12"), 3);              // 99 stays, 5 and 7 written
    QCOMPARE(count("color_setting", "id = 6"), 0);                // bound colours are not written
    QCOMPARE(scalar("SELECT thumb_url FROM color_setting WHERE id = 7").toString(), QString("dt"));
}

void TestCustomerOrderUtil::refreshEdges()
{
    // an empty product object writes no product and still the other tables;
    // an area without id ends the area list
    QByteArray reply = refreshReply();
    // Cuts out the product object including its closing brace, hence the + 1. It starts at index
    // 11, right after {"product":, and ends at the brace before ,"product_info".
    reply.replace(reply.indexOf("{\"id\":12"), reply.indexOf("},\"product_info\"") - reply.indexOf("{\"id\":12") + 1, "{}");
    // Area 2 comes after the one without an id and is complete enough to have an id. One stored
    // row therefore shows that reading stops at the gap and does not skip over it.
    reply.replace("\"default_bid\":\"3\"}]", "\"default_bid\":\"3\"},{\"name\":\"no id\"},{\"id\":2,\"pid\":12}]");
    m_service->onCommand("load_new_product_info", FakeMakerService::json(reply));
    CustomerOrderUtil util;
    util.setId("12");
    QCOMPARE(util.request(113), QVariant("yes"));
    QCOMPARE(count("product"), 0);
    QCOMPARE(count("product_info"), 1);
    QCOMPARE(count("product_area"), 1);
    QCOMPARE(count("color_setting"), 2);
}

// The last two rows each remove one number from a late part of the reply, so the product and, in
// the colour case, the area and colour 5 come before the faulty item.
void TestCustomerOrderUtil::refreshFailures_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("not JSON") << QByteArray("no");
    QTest::newRow("empty reply") << QByteArray();
    // "is_main" missing: a number column without a number fails its writer
    QTest::newRow("area without a number") << QByteArray(refreshReply()).replace("\"is_main\":1,", "");
    QTest::newRow("colour without a number") << QByteArray(refreshReply()).replace("\"color_id\":10,", "");
}

// A refresh that fails leaves the old record whole.
void TestCustomerOrderUtil::refreshFailures()
{
    QFETCH(QByteArray, reply);
    exec("INSERT INTO product(id, cid, name, price) VALUES (12, 1, 'old', 1)");
    m_service->onCommand("load_new_product_info", FakeMakerService::json(reply));
    CustomerOrderUtil util;
    util.setId("12");
    // A failed refresh gives an invalid QVariant, not the "no" that code 101 returns.
    QVERIFY(!util.request(113).isValid());
    QCOMPARE(scalar("SELECT name FROM product WHERE id = 12").toString(), QString("old"));
    // Nothing may remain of the parts that come before the faulty one: the refresh is kept as a
    // whole or not at all.
    QCOMPARE(count("product_info"), 0);
    QCOMPARE(count("product_area"), 0);
    QCOMPARE(count("color_setting"), 0);
}

VOMIX_TEST_MAIN(TestCustomerOrderUtil)
#include "tst_customerorderutil.moc"
