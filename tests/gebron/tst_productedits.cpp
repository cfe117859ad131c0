/*
 * Drives product edits through ProductViewUtil::request(code) and checks the answer, the request
 * that reached a fake server and the rows left in the local tables. A test fills the parameters
 * with setId(), setName(), setUrl(), setPriority() and setStrOther(), whose meaning changes with
 * the code, and then calls request(). initTestCase() builds the service and the tables once;
 * init() empties and refills them and restores the command time-out, so the tests do not depend on
 * their order. A reply has to be registered with the service before the request() that should
 * receive it.
 */
#include "gebronfixture.h"
#include "productviewutil.h"
#include "testmain.h"

using Fendal::VSetting;
using Gebron::ProductViewUtil;
using VomixTest::FakeMakerService;
using namespace GebronFixture;

// Product edits on the server and their mirror in the local tables.
class TestProductEdits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void deleteAfterYes();
    // Qt Test calls the slot with the _data suffix first and then runs the slot of the plain name
    // once per row, with init() before each run. The two names must stay in step.
    void deleteRefused_data();
    void deleteRefused();
    void localDeleteAllOrNothing();
    void renameKeepsPlus();
    void renameAndMoveFollowTheServer_data();
    void renameAndMoveFollowTheServer();
    void bindRooms();
    void refusedBindKeepsLocalRooms();
    void serverCommands_data();
    void serverCommands();
    void unregisteredEndpointSendsNothing();
    void pictureAndCatalogueUpdates();
    void outsideTextIsStoredAsIs();
    void cropProduct();
    void cropColourCopy();
    void otherColour_data();
    void otherColour();
    void colourWithPictures_data();
    void colourWithPictures();
    void newProductWithColour();

private:
    void fillProducts();
    // Made once in initTestCase() and shared by all tests; init() drops its replies and recorded
    // requests, so requestCount() starts from zero in each test.
    FakeMakerService *m_service = nullptr;
};

// Runs once before the first test. The endpoints are pointed at the fake service here, so the
// commands of later tests arrive there and can be inspected.
void TestProductEdits::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
}

// Runs before every test function and every data row. The tables are emptied before fillProducts()
// because that inserts fixed ids, which would otherwise pile up from test to test.
void TestProductEdits::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
    // The time-out is a static setting that outlives a test. The time-out rows lower it to 200, so
    // it has to be put back here for the tests that follow.
    Fendal::VNetwork::setCommandTimeout(5000);
    fillProducts();
}

// Products 1 and 2 with everything that hangs on them; product 3 beside.
void TestProductEdits::fillProducts()
{
    exec("INSERT INTO product(id, cid, name, change_count) VALUES (1, 5, 'Arco', 1), (2, 5, 'Brio', 1), (3, 6, 'Lino', 1)");
    // Child ids are derived from the product id so that they stay distinct: product 2 gets area 20
    // and colour setting 200. Products 1 and 2 share catalogue 5, product 3 is in 6.
    for (int pid = 1; pid <= 3; ++pid) {
        exec(QString("INSERT INTO product_info(pid, label_id) VALUES (%1, '3')").arg(pid));
        exec(QString("INSERT INTO product_area(id, pid, name) VALUES (%1, %2, 'seat')").arg(pid * 10).arg(pid));
        exec(QString("INSERT INTO color_setting(id, pid, color_id, thumb_url, file_url) VALUES (%1, %2, 9, 't', 'f')")
             .arg(pid * 100).arg(pid));
        exec(QString("INSERT INTO client_product_price(client_id, pid, price) VALUES (7, %1, '10')").arg(pid));
    }
}

// Adds up the rows that five tables hold for a comma-separated id list. fillProducts() gives each
// product one row in each table, so an untouched product counts 5, "1,2" counts 10 and all three
// count 15. The list is pasted into the SQL as it stands, so it must be a valid IN list.
static int rowsOf(const QString &ids)
{
    return count("product", "id IN (" + ids + ")") + count("product_info", "pid IN (" + ids + ")")
            + count("product_area", "pid IN (" + ids + ")") + count("color_setting", "pid IN (" + ids + ")")
            + count("client_product_price", "pid IN (" + ids + ")");
}

// Code 6 asks the server first and removes the local rows after its "yes". Both the id text and
// the list in strOther name the products, as in deleteRefused().
void TestProductEdits::deleteAfterYes()
{
    m_service->onCommand("del_product", FakeMakerService::yes());
    ProductViewUtil util;
    util.setStrOther(QStringList({ "1", "2" }));
    util.setId("1,2");
    const QVariant result = util.request(6);
    // The type is checked on its own because toBool() also turns non-empty text such as "yes" into
    // true; only a real bool passes here.
    QCOMPARE(result.type(), QVariant::Bool);
    QVERIFY(result.toBool());
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/defalut/index.php?&cmd=del_product&ids=1,2"));
    QCOMPARE(rowsOf("1,2"), 0);
    // Product 3 must keep its five rows, which shows that the delete was limited to the listed
    // ids.
    QCOMPARE(rowsOf("3"), 5);
}

void TestProductEdits::deleteRefused_data()
{
    QTest::addColumn<int>("action"); // 0 answer "no", 1 error text, 2 no answer in time
    QTest::newRow("no") << 0;
    QTest::newRow("error text") << 1;
    QTest::newRow("time-out") << 2;
}

// A delete the server refused must not lose the local rows.
void TestProductEdits::deleteRefused()
{
    QFETCH(int, action);
    if (action == 0) {
        m_service->onCommand("del_product", FakeMakerService::text("no"));
    } else if (action == 1) {
        m_service->onCommand("del_product", FakeMakerService::text("database busy", 500));
    } else {
        FakeMakerService::Reply hang;
        hang.action = FakeMakerService::Reply::Hang;
        m_service->onCommand("del_product", hang);
        // Shortens the wait for a reply that does not come; init() restores the usual value before
        // the next row.
        Fendal::VNetwork::setCommandTimeout(200);
    }
    ProductViewUtil util;
    util.setStrOther(QStringList({ "1", "2" }));
    util.setId("1,2");
    const QVariant result = util.request(6);
    QCOMPARE(result.type(), QVariant::Bool);
    QVERIFY(!result.toBool());
    // Two products with five rows each, so 10 means that nothing was removed from any of the five
    // tables.
    QCOMPARE(rowsOf("1,2"), 10);
}

// Code 21 deletes from the local tables only and must act as one unit: when one of the five
// deletes fails, the rows of the others have to be there afterwards.
void TestProductEdits::localDeleteAllOrNothing()
{
    ProductViewUtil util;
    util.setId("1,2");
    // Taking the table away under its expected name makes its delete fail. It must get the name
    // back before the checks below, since rowsOf() and fillProducts() use it.
    exec("ALTER TABLE client_product_price RENAME TO price_aside"); // the last of the five fails
    QVERIFY(!util.request(21).toBool());
    QCOMPARE(count("product", "id IN (1,2)"), 2);
    QCOMPARE(count("color_setting", "pid IN (1,2)"), 2);
    exec("ALTER TABLE price_aside RENAME TO client_product_price");

    // Pasted into "id IN (...)" this would read "id IN (1,2) OR (1=1)" and match every product.
    // The request has to be refused and all three products kept.
    util.setId("1,2) OR (1=1");
    QVERIFY(!util.request(21).toBool());
    QCOMPARE(count("product"), 3);

    util.setId("2");
    QVERIFY(util.request(21).toBool());
    QCOMPARE(rowsOf("2"), 0);
    // Products 1 and 3 with five rows each are untouched.
    QCOMPARE(rowsOf("1,3"), 10);
}

// The name arrives with its plus already written as %2B, while the apostrophe and the space are
// plain. The request must carry %2B once, not encoded again as %252B, and not as a bare plus,
// which a server may read as a space. The local table gets the decoded "A+B's sofa".
void TestProductEdits::renameKeepsPlus()
{
    m_service->onCommand("rename_products", FakeMakerService::yes());
    ProductViewUtil util;
    util.setId("2");
    util.setName("A%2BB's sofa");
    QCOMPARE(util.request(7), QVariant(true));
    const auto req = m_service->lastRequest();
    QCOMPARE(req.rawTarget, QByteArray("/defalut/index.php?&cmd=rename_products&id=2&resetName=A%2BB's%20sofa"));
    QCOMPARE(req.queryValue("resetName"), QString("A+B's sofa"));
    QCOMPARE(scalar("SELECT name FROM product WHERE id = 2").toString(), QString("A+B's sofa"));
}

void TestProductEdits::renameAndMoveFollowTheServer_data()
{
    QTest::addColumn<int>("action"); // 0 answer `reply`, 1 no answer in time
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("expected");
    QTest::newRow("yes") << 0 << QByteArray("yes") << 200 << true;
    QTest::newRow("error text") << 0 << QByteArray("not allowed") << 200 << false;
    QTest::newRow("empty") << 0 << QByteArray() << 200 << false;
    // An error page is not a "yes", so it has to leave the local rows alone just like a plain
    // refusal.
    QTest::newRow("error page") << 0 << QByteArray("<html>500</html>") << 500 << false;
    QTest::newRow("time-out") << 1 << QByteArray() << 0 << false;
}

// Moves and renames change the local copy only once the server said yes.
void TestProductEdits::renameAndMoveFollowTheServer()
{
    QFETCH(int, action);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(bool, expected);
    // The same answer serves both commands of a row. For the time-out row only the action matters,
    // as a hanging reply sends neither text nor status.
    FakeMakerService::Reply answer = FakeMakerService::text(reply, status);
    if (action == 1) {
        answer.action = FakeMakerService::Reply::Hang;
        Fendal::VNetwork::setCommandTimeout(200);
    }
    m_service->onCommand("change_product_catelog", answer);
    m_service->onCommand("rename_products", answer);
    ProductViewUtil util;
    util.setId("1,2");
    util.setStrOther(QString("8"));
    // Code 4 moves the products in id to the catalogue in strOther. Products 1 and 2 start in
    // catalogue 5, so after a "yes" two rows are in 8 and none in 5; otherwise it is the other way
    // round.
    QCOMPARE(util.request(4), QVariant(expected));
    QCOMPARE(m_service->lastRequest().rawTarget,
             QByteArray("/defalut/index.php?&cmd=change_product_catelog&ids=1,2&resetCid=8"));
    QCOMPARE(count("product", "cid = 8"), expected ? 2 : 0);
    QCOMPARE(count("product", "cid = 5"), expected ? 0 : 2);

    // Code 7 renames one product. The same object is used on, so id has to be set again or it
    // would still say "1,2".
    util.setId("3");
    util.setName("Nuovo");
    QCOMPARE(util.request(7), QVariant(expected));
    QCOMPARE(m_service->lastRequest().command(), QString("rename_products"));
    QCOMPARE(scalar("SELECT name FROM product WHERE id = 3").toString(), expected ? QString("Nuovo") : QString("Lino"));
}

// For the room codes id holds the room ids and name holds the product ids, the reverse of what the
// other codes suggest. Here rooms 4,5,6 go to products 1 and 3, and product 2 keeps its null.
void TestProductEdits::bindRooms()
{
    m_service->onCommand("update_bind_rooms", FakeMakerService::yes());
    ProductViewUtil util;
    util.setId("4,5,6");
    util.setName("1,3");
    QCOMPARE(util.request(10), QVariant(true));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/defalut/index.php?&cmd=update_bind_rooms&rids=4,5,6&ids=1,3"));
    QCOMPARE(count("product", "rids = '4,5,6'"), 2);
    QVERIFY(scalar("SELECT rids FROM product WHERE id = 2").isNull());

    // the local mirror alone (code 24)
    util.setId("9");
    util.setName("2");
    QVERIFY(util.request(24).toBool());
    QCOMPARE(scalar("SELECT rids FROM product WHERE id = 2").toString(), QString("9"));
}

// Product 1 first gets room 9 through the local code 24, so a refused code 10 has an old value to
// preserve. Without that step an empty column would not show whether the value was kept or lost.
void TestProductEdits::refusedBindKeepsLocalRooms()
{
    ProductViewUtil util;
    util.setId("9");
    util.setName("1");
    QVERIFY(util.request(24).toBool());

    m_service->onCommand("update_bind_rooms", FakeMakerService::text("no"));
    util.setId("9,11");
    util.setName("1");
    QCOMPARE(util.request(10), QVariant(false));
    // Shows that the command did go out, so the local value stayed because of the refusal and not
    // because nothing was sent.
    QCOMPARE(m_service->lastRequest().command(), QString("update_bind_rooms"));
    QCOMPARE(scalar("SELECT rids FROM product WHERE id = 1").toString(), QString("9"));
}

// Each row fills the four text parameters and gives the exact target expected from them. For the
// copy batch id is the destination and strOther the source. Codes 5 and 39 both send save_product
// with id in cid, but 5 takes the cname from strOther, while 39 takes it from url and uses
// strOther for generateColor.
void TestProductEdits::serverCommands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("other");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("reload photo") << 2 << "1,2" << "" << "" << ""
                                  << QByteArray("/defalut/index.php?&cmd=reload_photo&ids=1,2");
    QTest::newRow("copy batch") << 3 << "2,3" << "" << "" << "1"
                                << QByteArray("/defalut/index.php?&cmd=copy_batch_info&src=1&dst=2,3");
    QTest::newRow("save product") << 5 << "5" << "Arco & Co" << "" << "Sofas"
                                  << QByteArray("/defalut/index.php?&cmd=save_product&cid=5&name=Arco%20%26%20Co&id=-1&cname=Sofas");
    QTest::newRow("set product") << 9 << "4" << "Set" << "" << "Sofas"
                                 << QByteArray("/defalut/index.php?&cmd=add_set_product&name=Set&cname=Sofas&pid=4");
    QTest::newRow("product colour") << 15 << "4" << "" << "" << "2"
                                    << QByteArray("/defalut/index.php?&cmd=save_product_color&productId=4&rawId=2");
    QTest::newRow("upload product") << 39 << "5" << "Arco" << "Sofas" << "1"
                                    << QByteArray("/defalut/index.php?&cmd=save_product&cid=5&name=Arco&id=-1&cname=Sofas&generateColor=1");
}

void TestProductEdits::serverCommands()
{
    QFETCH(int, code);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, other);
    QFETCH(QByteArray, target);
    // No command in the table has a reply of its own, so all of them get "42", which request() has
    // to hand back unchanged as its result.
    m_service->setDefaultReply(FakeMakerService::text("42"));
    ProductViewUtil util;
    util.setId(id);
    util.setName(name);
    util.setUrl(url);
    util.setStrOther(other);
    QCOMPARE(util.request(code), QVariant("42"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().rawTarget, target);
    // Three products with five rows each: these codes talk to the server and remove none of the
    // local rows.
    QCOMPARE(rowsOf("1,2,3"), 15);
}

// Code 12 has all its parameters here and still sends nothing. An invalid QVariant also reads as
// empty text, so the request count is the check that carries the test.
void TestProductEdits::unregisteredEndpointSendsNothing()
{
    ProductViewUtil util;
    util.setId("1");
    util.setName("2");
    util.setStrOther(QString("3"));
    QCOMPARE(util.request(12).toString(), QString());
    QCOMPARE(m_service->requestCount(), 0);
}

// Goes through the local updates with one object, so each step sets the parameters that its code
// reads and leaves the rest from the step before.
void TestProductEdits::pictureAndCatalogueUpdates()
{
    exec("INSERT INTO color(id, cid, name) VALUES (9, 1, 'Oak')");
    ProductViewUtil util;
    util.setId("1");
    util.setName("new.jpg");
    util.setUrl("new_t.jpg");
    // Code 17 writes name to file_url and url to thumb_url. The joined select checks both columns
    // at once, as a null in either would make the whole text null.
    QVERIFY(util.request(17).toBool());
    QCOMPARE(scalar("SELECT file_url || '|' || thumb_url FROM product WHERE id = 1").toString(), QString("new.jpg|new_t.jpg"));

    util.setId("2,3");
    util.setStrOther(QString("11"));
    QVERIFY(util.request(18).toBool());
    QCOMPARE(count("product", "cid = 11"), 2);

    // Code 25 updates a colour, not a product, and reads other parameters than code 17: the
    // picture comes from url and the thumbnail from strOther.
    util.setId("9");
    util.setUrl("c.jpg");
    util.setStrOther(QString("c_t.jpg"));
    QVERIFY(util.request(25).toBool());
    QCOMPARE(scalar("SELECT file_url || '|' || thumb_url FROM color WHERE id = 9").toString(), QString("c.jpg|c_t.jpg"));

    // Code 26 stores the given count instead of adding to it: product 1 starts at 1 and ends at 6,
    // not 7.
    util.setId("1");
    util.setStrOther(QString("6"));
    QVERIFY(util.request(26).toBool());
    QCOMPARE(scalar("SELECT change_count FROM product WHERE id = 1").toInt(), 6);
    util.setId("");
    QVERIFY(!util.request(26).toBool()); // no product id: the statement cannot be made
}

// Text from the user lands in the tables exactly, and cannot reach the
// statement itself.
void TestProductEdits::outsideTextIsStoredAsIs()
{
    ProductViewUtil util;
    util.setId("1");
    // If this text were pasted between quotes, its apostrophe would end the literal and the rest
    // would run as a statement. It has to come back letter for letter, with all three products in
    // place.
    util.setName("x'); DROP TABLE product; --");
    util.setUrl("O'Neil.png");
    QVERIFY(util.request(17).toBool());
    QCOMPARE(scalar("SELECT file_url FROM product WHERE id = 1").toString(), QString("x'); DROP TABLE product; --"));
    QCOMPARE(count("product"), 3);

    // Code 18 refuses an id that is not a list of numbers, whereas code 22 below accepts the odd
    // id and finds no row for it.
    util.setId("1 OR 1=1");
    util.setStrOther(QString("7"));
    QVERIFY(!util.request(18).toBool());
    QCOMPARE(count("product", "cid = 7"), 0);

    util.setId("1'");
    util.setName("Brio's");
    QVERIFY(util.request(22).toBool()); // matches nothing, changes nothing
    QCOMPARE(count("product", "name = 'Brio''s'"), 0);
}

// Code 19 stores a product whose id comes from the record in strOther. Here id is the catalogue,
// and url serves as both thumbnail and picture. A product value of "no" gives false and adds no
// row.
void TestProductEdits::cropProduct()
{
    ProductViewUtil util;
    util.setId("5");
    util.setName("Crop's");
    util.setUrl("crop.jpg");
    QVariantMap record{ { "product", "no" }, { "color", "no" }, { "colorFlag", false } };
    util.setStrOther(record);
    QCOMPARE(util.request(19), QVariant(false));
    QCOMPARE(count("product"), 3);

    record["product"] = 50;
    // The record is handed over again after each change to it.
    util.setStrOther(record);
    QCOMPARE(util.request(19), QVariant(true));
    QCOMPARE(scalar("SELECT cid || '|' || name || '|' || thumb_url || '|' || file_url FROM product WHERE id = 50").toString(),
             QString("5|Crop's|crop.jpg|crop.jpg"));

    // with a colour the product row is stored all the same
    record["product"] = 51;
    record["color"] = 9;
    record["colorFlag"] = true;
    util.setStrOther(record);
    QCOMPARE(util.request(19), QVariant(true));
    QCOMPARE(count("product", "id = 51"), 1);
}

// Code 20 copies a colour setting: id is the new setting, name the product that receives it and
// url the product it is taken from.
void TestProductEdits::cropColourCopy()
{
    // Product 3 already has setting 300 from fillProducts(). Row 99 comes later but has the lower
    // id, and its different colour and thumbnail show which of the two was copied.
    exec("INSERT INTO color_setting(id, pid, color_id, thumb_url, file_url) VALUES (99, 3, 4, 'first_t', 'first_f')");
    ProductViewUtil util;
    util.setId("500");
    util.setName("50");
    util.setUrl("3");
    QCOMPARE(util.request(20), QVariant(true));
    QCOMPARE(scalar("SELECT pid || '|' || color_id || '|' || thumb_url FROM color_setting WHERE id = 500").toString(),
             QString("50|4|first_t")); // the lowest setting id of product 3
    util.setId("501");
    // Product 77 has no colour setting, so there is nothing to copy and no row 501 may appear.
    util.setUrl("77");
    QCOMPARE(util.request(20), QVariant(false));
    QCOMPARE(count("color_setting", "id = 501"), 0);
}

// Pictures come as "thumbnail;file". Exactly two names are accepted, and a trailing separator does
// not count as a third. Any other number gives an empty text instead of false.
void TestProductEdits::otherColour_data()
{
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("two") << "t.jpg;f.jpg" << QVariant(true);
    QTest::newRow("trailing separator") << "t.jpg;f.jpg;" << QVariant(true);
    QTest::newRow("one") << "t.jpg" << QVariant(QString());
    QTest::newRow("three") << "a;b;c" << QVariant(QString());
}

// Code 23 stores a colour setting with its id from id, the product from strOther and the colour
// from priority.
void TestProductEdits::otherColour()
{
    QFETCH(QString, pictures);
    QFETCH(QVariant, expected);
    ProductViewUtil util;
    util.setId("700");
    util.setPriority("12");
    util.setUrl(pictures);
    util.setStrOther(QString("2"));
    QCOMPARE(util.request(23), expected);
    QCOMPARE(count("color_setting", "id = 700 AND pid = 2 AND color_id = 12 AND thumb_url = 't.jpg' AND file_url = 'f.jpg'"),
             expected.toBool() ? 1 : 0);
}

// The ids are "colour;catalogue". In "31;" the second one is empty, which counts as missing.
void TestProductEdits::colourWithPictures_data()
{
    QTest::addColumn<QString>("ids");
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<bool>("expected");
    QTest::newRow("stored") << "31;4" << "t.jpg;f.jpg" << true;
    QTest::newRow("one id") << "31;" << "t.jpg;f.jpg" << false;
    QTest::newRow("one picture") << "31;4" << "t.jpg" << false;
}

void TestProductEdits::colourWithPictures()
{
    QFETCH(QString, ids);
    QFETCH(QString, pictures);
    QFETCH(bool, expected);
    ProductViewUtil util;
    util.setId(ids);
    util.setUrl(pictures);
    util.setName("Walnut's");
    QCOMPARE(util.request(40), QVariant(expected));
    // from_type and unit are not among the parameters; code 40 has to fill them with 0 itself.
    QCOMPARE(count("color", "id = 31 AND cid = 4 AND name = 'Walnut''s' AND thumb_url = 't.jpg' AND file_url = 'f.jpg' "
                            "AND from_type = 0 AND unit = 0"),
             expected ? 1 : 0);
}

// Code 27 takes the product id from id and five comma-separated fields from strOther: product
// catalogue, colour id, colour catalogue id, name and colour catalogue name.
// "5,90,30,Velvet,Fabrics" makes product 80 in 5, colour 90 in 30 and catalogue 30, with Velvet
// naming both product and colour.
void TestProductEdits::newProductWithColour()
{
    // Clears a mark that an earlier run may have left. The call returns the old state and resets
    // it, so the later calls report only what happened since the one before.
    VSetting().resetColorCatelogFresh();
    ProductViewUtil util;
    util.setId("80");
    util.setStrOther(QString("5,90,30,Velvet,Fabrics"));
    QCOMPARE(util.request(27), QVariant(true));
    QCOMPARE(scalar("SELECT cid || '|' || name FROM product WHERE id = 80").toString(), QString("5|Velvet"));
    QCOMPARE(scalar("SELECT name || '|' || priority FROM color_catelog WHERE id = 30").toString(), QString("Fabrics|1"));
    QCOMPARE(scalar("SELECT cid || '|' || name FROM color WHERE id = 90").toString(), QString("30|Velvet"));
    QVERIFY(VSetting().resetColorCatelogFresh());

    // the catalogue exists under another id: no new one, the colour goes to 31
    util.setId("81");
    util.setStrOther(QString("5,91,31,Linen,Fabrics"));
    QCOMPARE(util.request(27), QVariant(true));
    QCOMPARE(count("color_catelog"), 1);
    QCOMPARE(scalar("SELECT cid FROM color WHERE id = 91").toInt(), 31);
    QVERIFY(!VSetting().resetColorCatelogFresh());

    // a new catalogue after the first gets the next priority
    util.setId("82");
    util.setStrOther(QString("5,92,32,Silk,Silks"));
    QCOMPARE(util.request(27), QVariant(true));
    QCOMPARE(scalar("SELECT priority FROM color_catelog WHERE id = 32").toInt(), 2);

    // failed statements still answer true; a short record is refused
    util.setId("80");
    util.setStrOther(QString("5,90,30,Velvet,Fabrics"));
    QCOMPARE(util.request(27), QVariant(true));
    util.setId("83");
    // Two fields instead of five: the request stops before the product is written.
    util.setStrOther(QString("5,93"));
    QCOMPARE(util.request(27), QVariant(false));
    QCOMPARE(count("product", "id = 83"), 0);
}

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, so
// its meta-object code has to be compiled along with it.
VOMIX_TEST_MAIN(TestProductEdits)
#include "tst_productedits.moc"
