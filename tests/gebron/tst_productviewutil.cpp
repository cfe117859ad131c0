/*
 * Fills the local tables with a small set of catalogues and products and checks what
 * ProductViewUtil::request(code) reads from them: lists, counts, labels, prices and text records.
 * A few codes load from a server instead, which a fake service plays. The setters give the
 * parameters, their meaning depends on the code, and they stay set between requests on the same
 * object. init() leaves the tables empty, so each test adds the rows it needs, mostly through
 * fillCatalogues(), whose numbers the expected values are worked out from.
 */
#include "gebronfixture.h"
#include "productviewutil.h"
#include "testmain.h"

using Gebron::ProductViewUtil;
using VomixTest::FakeMakerService;
using namespace GebronFixture;

// Loading products and their side information from the local tables, and
// the server loads of the product library.
class TestProductViewUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void codesWithoutOperation_data();
    void codesWithoutOperation();
    void catalogueListWithMaps();
    void zeroCountsForIdsOfEveryLength_data();
    void zeroCountsForIdsOfEveryLength();
    void emptyCatalogueAndLibrary();
    void nameFilterAndLibrarySearch();
    void outsideTextStaysData_data();
    void outsideTextStaysData();
    void catalogueLoopEnds();
    void parametersPersist();
    void clientProductsOfCatalogue();
    void searchAndLabelLists();
    void shortRecord();
    void serverLoads_data();
    void serverLoads();
    void systemSwitchesAndCounts();
    void labelAndRelationship();
    void clientPrice_data();
    void clientPrice();
    void clearCacheIsHarmless();

private:
    void fillCatalogues();
    // Shared by all tests of the class; init() forgets its replies and requests between them.
    FakeMakerService *m_service = nullptr;
};

void TestProductViewUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
}

// Runs before each test and each data row. Unlike the tables, the time-out lives outside the
// database, and serverLoads() lowers it, so it is restored here too.
void TestProductViewUtil::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
    Fendal::VNetwork::setCommandTimeout(5000);
}

// Catalogue 5 has the children 7 and 8, catalogue 7 the child 9; 6 is
// outside the family. Library 2 holds 5 and shares 6.
void TestProductViewUtil::fillCatalogues()
{
    exec("INSERT INTO product_catelog(id, lid, share_ids, name, f_id) VALUES "
         "(5, 2, '', 'Sofas', 0), (7, 2, '', 'Corner', 5), (8, 2, '', 'Straight', 5), "
         "(9, 2, '', 'Small corner', 7), (6, 3, '2,', 'Beds', 0)");
    // The products are inserted out of id order on purpose of comparison: a list sorted by id
    // starts with 10, one in table order with 40. Product 60 is in catalogue 6, outside the family
    // of 5.
    exec("INSERT INTO product(id, cid, name, price, base_price, view_times, buy_times, change_count, unit, "
         "thumb_url, file_url, mark, retail_price, is_trial) VALUES "
         "(40, 9, 'Lino', 400, '300', 4, 1, 2, 1, 't40', 'f40', 'new:rgb(1,2,3)', 0, 0), "
         "(10, 5, 'Arco', 100, '80', 1, 0, 0, 1, 't10', 'f10', '', 120.5, 1), "
         "(30, 8, 'Sofa corner', 300, '', 0, 0, 0, 2, 't30', 'f30', '', 0, 0), "
         "(20, 7, 'Brio', 200, '', 0, 0, 0, 1, 't20', 'f20', '', 0, 0), "
         "(60, 6, 'Bed', 600, '', 0, 0, 0, 1, 't60', 'f60', '', 0, 0)");
    // The info rows cover four cases: two labels, the label "0" that stands for no entry in the
    // label map, one label, and product 40 with no row.
    exec("INSERT INTO product_info(pid, percent, label_id, default_cid) VALUES "
         "(10, 0, '3,4', 77), (20, 0, '0', 0), (30, 0, '4', 0)");
    exec("INSERT INTO label(id, name, type) VALUES (3, 'Modern', 0), (4, 'Leather', 0)");
    // Group members are kept with a comma on both sides, so a search for ",5," does not hit
    // ",15,". That row is there to catch a search for the bare digit.
    exec("INSERT INTO product_relationship(pids, group_name) VALUES (',15,', 'other'), (',3,10,40,', 'Living')");
    // For user 77 and type 0 this gives product 10 two comments, one from and one to the user, and
    // product 20 one. The third row has neither side, and the fourth has type 1, so both must be
    // left out.
    exec("INSERT INTO comment(type, type_id, fromUid, toUid) VALUES (0, 10, 77, 1), (0, 10, 2, 77), (0, 10, 2, 3), "
         "(1, 10, 77, 77), (0, 20, 77, 0)");
    // Praise counts whoever gave it, but only for type 0: two for product 10, one for 40 and none
    // for 20, whose row has type 1.
    exec("INSERT INTO praise(type, type_id, fromUid) VALUES (0, 10, 1), (0, 10, 2), (0, 40, 1), (1, 20, 1)");
}

void TestProductViewUtil::codesWithoutOperation_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("41") << 41;
    QTest::newRow("-1") << -1;
    QTest::newRow("8") << 8;
    QTest::newRow("11") << 11;
    QTest::newRow("100 of another class") << 100;
}

// A code without an operation gives an invalid QVariant, which differs from the empty text or
// empty map of a lookup that found nothing. It must neither reach the server nor change the
// products.
void TestProductViewUtil::codesWithoutOperation()
{
    QFETCH(int, code);
    fillCatalogues();
    ProductViewUtil util;
    util.setId("5");
    QVERIFY(!util.request(code).isValid());
    QCOMPARE(m_service->requestCount(), 0);
    QCOMPARE(count("product"), 5);
}

// Code 0 lists the products of a catalogue and all its descendants, with name as the user whose
// comments are counted. Catalogue 5 leads to 7 and 8, and 7 to 9, which gives products 10, 20, 30
// and 40.
void TestProductViewUtil::catalogueListWithMaps()
{
    fillCatalogues();
    ProductViewUtil util;
    util.setId("5");
    util.setName("77");
    const QVariantMap result = util.request(0).toMap();
    // QMap returns its keys sorted, so the expected list is in alphabetical order.
    QCOMPARE(result.keys(), QStringList({ "comment", "label", "praise", "product" }));

    const QVariantList products = result.value("product").toList();
    QStringList ids;
    for (const QVariant &p : products)
        ids << p.toMap().value("id").toString();
    QCOMPARE(ids, QStringList({ "10", "20", "30", "40" })); // ascending id, family of 5 only

    const QVariantMap arco = products.at(0).toMap();
    QCOMPARE(arco.value("name").toString(), QString("Arco"));
    QCOMPARE(arco.value("catelog_name").toString(), QString("Sofas"));
    QCOMPARE(arco.value("default_cid").toInt(), 77);
    QCOMPARE(arco.value("retail_price").toDouble(), 120.5);
    QCOMPARE(arco.value("base_price").toString(), QString("80"));
    QCOMPARE(arco.value("thumb_url").toString(), QString("t10"));
    // The product carries the whole member text of its group, itself included, and not just the
    // other members.
    QCOMPARE(arco.value("relate").toString(), QString(",3,10,40,"));
    QCOMPARE(arco.value("group_name").toString(), QString("Living"));
    for (const char *key : { "id", "name", "change_count", "ccContent", "un_bind_colors", "thumb_url", "file_url",
                             "view_times", "buy_times", "collect_times", "price", "base_price", "unit", "note", "mark",
                             "default_cid", "trial_end_time", "is_trial", "retail_price", "catelog_name", "settop_time" })
        QVERIFY2(arco.contains(key), key);
    QVERIFY(!products.at(1).toMap().contains("relate")); // Brio is in no group
    QCOMPARE(products.at(3).toMap().value("mark").toString(), QString("new:rgb(1,2,3)"));
    QCOMPARE(products.at(3).toMap().value("catelog_name").toString(), QString("Small corner"));

    const QVariantMap comments = result.value("comment").toMap();
    QCOMPARE(comments.value("10"), QVariant("2"));  // type 0 and user 77 on either side
    QCOMPARE(comments.value("20"), QVariant("1"));
    QCOMPARE(comments.value("30"), QVariant("0"));
    QCOMPARE(comments.value("40"), QVariant("0"));

    const QVariantMap praises = result.value("praise").toMap();
    QCOMPARE(praises.value("10"), QVariant("2"));
    QCOMPARE(praises.value("20"), QVariant("0"));
    QCOMPARE(praises.value("40"), QVariant("1"));
    // One entry for each listed product, including those with a count of zero.
    QCOMPARE(praises.size(), 4);

    const QVariantMap labels = result.value("label").toMap();
    QCOMPARE(labels.value("10"), QVariant("Modern,Leather"));
    QCOMPARE(labels.value("30"), QVariant("Leather"));
    QVERIFY(!labels.contains("20")); // label "0"
    QVERIFY(!labels.contains("40")); // no info row
}

// The ids differ in length so that text order and number order part ways. 2147483647 is the
// largest signed 32-bit number, and the second row goes past it. The third adds ids that are no
// numbers at all.
void TestProductViewUtil::zeroCountsForIdsOfEveryLength_data()
{
    QTest::addColumn<QStringList>("ids");
    const QStringList numbers{"1", "2", "9", "10", "12", "100", "119", "120", "121", "0", "1000000000",
                              "2147483647", "1999999999", "21474836", "214748365"};
    QTest::newRow("numbers") << numbers;
    QTest::newRow("numbers past 32 bits") << numbers + QStringList{"2147483648", "99999999999", "21474836470"};
    QTest::newRow("a name among numbers") << numbers + QStringList{"x7", "7a"};
}

// Every listed product starts with zero comments and praise; the lists are
// ordered by the ids' text, so a lookup of any of them finds it.
void TestProductViewUtil::zeroCountsForIdsOfEveryLength()
{
    QFETCH(QStringList, ids);
    exec("INSERT INTO product_catelog(id, lid, share_ids, name, f_id) VALUES (5, 2, '', 'Sofas', 0)");
    for (const QString &id : ids) {
        bool number = false;
        // Only the success flag matters here: numbers go into the SQL bare, while "x7" and "7a"
        // need quotes to be valid text values.
        id.toLongLong(&number);
        const QString value = number ? id : "'" + id + "'";
        exec(QStringLiteral("INSERT INTO product(id, cid, name) VALUES (%1, 5, 'P')").arg(value));
    }
    ProductViewUtil util;
    util.setId("5");
    util.setName("77");
    const QVariantMap result = util.request(0).toMap();
    QCOMPARE(result.value("product").toList().size(), ids.size());
    QStringList sorted = ids;
    // Sorts as text, character by character: "100" comes before "12", and "2147483647" before
    // "214748365", because the ninth characters are 4 and 5. The keys of both maps must come out
    // in exactly this order.
    std::sort(sorted.begin(), sorted.end());
    for (const char *list : {"comment", "praise"}) {
        const QVariantMap counts = result.value(list).toMap();
        QCOMPARE(counts.keys(), sorted);
        for (const QString &id : ids)
            QVERIFY2(counts.value(id) == QVariant("0"), qPrintable(QString("%1 %2").arg(list, id)));
    }
}

// With neither a catalogue in id nor a library in url, code 0 has nothing to select by and returns
// a map without keys, although the tables are filled.
void TestProductViewUtil::emptyCatalogueAndLibrary()
{
    fillCatalogues();
    ProductViewUtil util;
    const QVariant result = util.request(0);
    QCOMPARE(result.type(), QVariant::Map);
    QVERIFY(result.toMap().isEmpty());

    // a catalogue without products: every map there, all empty
    util.setId("999");
    const QVariantMap none = util.request(0).toMap();
    QVERIFY(none.contains("product"));
    QVERIFY(none.value("product").toList().isEmpty());
    QVERIFY(none.value("comment").toMap().isEmpty());
}

// For code 0 the filter in strOther narrows the family by product name. "corner" leaves product 30
// alone: Brio and Lino sit in catalogues with that word in their names, but the catalogue name
// does not count.
void TestProductViewUtil::nameFilterAndLibrarySearch()
{
    fillCatalogues();
    ProductViewUtil util;
    util.setId("5");
    util.setName("77");
    util.setStrOther(QString("corner")); // a catalogue is called "Corner" too
    QVariantMap result = util.request(0).toMap();
    QVariantList products = result.value("product").toList();
    QCOMPARE(products.size(), 1);
    QCOMPARE(products.at(0).toMap().value("name").toString(), QString("Sofa corner"));
    // the counts and labels are those of the listed product only
    QCOMPARE(result.value("comment").toMap(), (QVariantMap{{"30", "0"}}));
    QCOMPARE(result.value("praise").toMap(), (QVariantMap{{"30", "0"}}));
    QCOMPARE(result.value("label").toMap(), (QVariantMap{{"30", "Leather"}}));
    util.setStrOther(QString("r"));
    result = util.request(0).toMap();
    QCOMPARE(result.value("product").toList().size(), 3); // Arco, Sofa corner, Brio
    QCOMPARE(result.value("comment").toMap().value("10"), QVariant("2"));
    QCOMPARE(result.value("praise").toMap().value("10"), QVariant("2"));
    // Lino has no "r" in its name. Its praise row is still in the table, so the map must be
    // limited to the listed products.
    QVERIFY(!result.value("praise").toMap().contains("40"));
    // Brio is listed too, but its label "0" gives it no entry here.
    QCOMPARE(result.value("label").toMap().keys(), (QStringList{"10", "30"}));
    QCOMPARE(result.value("product").toList().at(0).toMap().value("group_name").toString(), QString("Living"));

    // code 36 searches the library in url: 2 owns 5, 7, 8, 9 and shares 6
    util.setUrl("2");
    util.setStrOther(QString("B"));
    products = util.request(36).toMap().value("product").toList();
    QStringList names;
    for (const QVariant &p : products)
        names << p.toMap().value("name").toString();
    QCOMPARE(names, QStringList({ "Brio", "Bed" }));
}

// Each row has text that would change the meaning of a statement if it were pasted in. The first
// filter would make the condition true for all products, and the id in the last row would close
// the IN list early.
void TestProductViewUtil::outsideTextStaysData_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("expected");
    QTest::newRow("quote in filter") << "5" << "x' OR '1'='1" << 0;
    QTest::newRow("statement in filter") << "5" << "'; DELETE FROM product; --" << 0;
    QTest::newRow("apostrophe name") << "6" << "" << 1;
    QTest::newRow("condition in id") << "5) OR (1=1" << "" << 0;
}

void TestProductViewUtil::outsideTextStaysData()
{
    QFETCH(QString, id);
    QFETCH(QString, filter);
    QFETCH(int, expected);
    fillCatalogues();
    // Gives product 60 an apostrophe in its name, doubled here as SQL requires. Only the row that
    // reads catalogue 6 meets it and expects that one product.
    exec("UPDATE product SET name = 'Bed''s' WHERE id = 60");
    ProductViewUtil util;
    util.setId(id);
    util.setName("77");
    util.setStrOther(filter);
    const QVariantList products = util.request(0).toMap().value("product").toList();
    QCOMPARE(products.size(), expected);
    // The second filter holds a DELETE, so the number of products is checked as well as the list.
    QCOMPARE(count("product"), 5);
}

// Catalogues 20 and 21 are each other's parent, and 22 hangs below 21. Starting at 20, the walk
// reaches 21, then 20 again and 22. It has to skip a catalogue it has already visited, or it would
// go round without end, and each of the three products must appear once.
void TestProductViewUtil::catalogueLoopEnds()
{
    exec("INSERT INTO product_catelog(id, lid, f_id) VALUES (20, 1, 21), (21, 1, 20), (22, 1, 21)");
    exec("INSERT INTO product(id, cid, name) VALUES (1, 20, 'a'), (2, 21, 'b'), (3, 22, 'c')");
    ProductViewUtil util;
    util.setId("20");
    util.setName("1");
    QCOMPARE(util.request(0).toMap().value("product").toList().size(), 3);
}

// The setters keep their values until they are set again, and code 36 is the exception tested
// here: it clears id.
void TestProductViewUtil::parametersPersist()
{
    fillCatalogues();
    ProductViewUtil util;
    util.setId("7");
    util.setName("77");
    // Catalogue 7 holds product 20, and its child 9 holds product 40.
    QCOMPARE(util.request(0).toMap().value("product").toList().size(), 2);
    // still catalogue 7 and user 77 for the next request
    QCOMPARE(util.request(0).toMap().value("comment").toMap().value("20"), QVariant("1"));

    // code 36 empties id, so a later code 0 reads the library in url
    util.setUrl("3");
    util.request(36);
    // With id empty, code 0 falls back to the library in url. Library 3 owns only catalogue 6,
    // whose single product is 60.
    const QVariantList products = util.request(0).toMap().value("product").toList();
    QCOMPARE(products.size(), 1);
    QCOMPARE(products.at(0).toMap().value("id").toInt(), 60);
}

// Code 29 lists the products of a catalogue family for the client in priority. A product shows if
// its client_id is that client, empty or null; product 10 has never been given one and stays in.
// The client whose prices apply is a separate parameter, name.
void TestProductViewUtil::clientProductsOfCatalogue()
{
    fillCatalogues();
    exec("UPDATE product SET client_id = '12' WHERE id = 20");
    exec("UPDATE product SET client_id = '13' WHERE id = 30");
    exec("UPDATE product SET client_id = '' WHERE id = 40");
    exec("INSERT INTO client_product_price(client_id, pid, price) VALUES (5, 10, '99')");

    ProductViewUtil util;
    util.setId("5");
    util.setPriority("12");
    // rows come in table order: 40, 10, 30, 20 as inserted
    QVariantList products = util.request(29).toList();
    QStringList ids;
    for (const QVariant &p : products)
        ids << p.toMap().value("id").toString();
    QCOMPARE(ids, QStringList({ "40", "10", "20" })); // 13's product left out
    // The id is handed out as text, so callers that compare it with a number have to convert it.
    QCOMPARE(products.at(1).toMap().value("id").type(), QVariant::String);
    // Without a client in name there is no "price" key at all, not an empty one. The product's own
    // price is under "rawPrice".
    QVERIFY(!products.at(1).toMap().contains("price"));
    QCOMPARE(products.at(1).toMap().value("rawPrice").toInt(), 100);
    QCOMPARE(products.at(1).toMap().value("mark").toString(), QString());
    QCOMPARE(products.at(0).toMap().value("mark").toString(), QString("new:rgb(1,2,3)"));

    util.setName("5");
    products = util.request(29).toList();
    QCOMPARE(products.at(1).toMap().value("price").toString(), QString("99"));
    // Client 5 has a price for product 10 only, so product 20 keeps just its rawPrice even now
    // that a client is set.
    QVERIFY(!products.at(2).toMap().contains("price"));
    QCOMPARE(products.at(2).toMap().value("rawPrice").toInt(), 200);
}

// Code 37 searches the product names of a library, with the library in id and the text in name.
// Code 38 lists the products that carry the label in id.
void TestProductViewUtil::searchAndLabelLists()
{
    fillCatalogues();
    ProductViewUtil util;
    util.setId("3"); // library 3 owns 6; library 2 is shared into nothing
    util.setName("e");
    QVariantList found = util.request(37).toList();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).toMap().value("name").toString(), QString("Bed"));
    QCOMPARE(found.at(0).toMap().keys().size(), 10);

    util.setId("2"); // owns 5, 7, 8, 9; 6 lists "2," in share_ids
    util.setName("r");
    found = util.request(37).toList();
    QStringList names;
    for (const QVariant &p : found)
        names << p.toMap().value("name").toString();
    // Sorted before the comparison, so the test does not depend on the order in which the rows
    // arrive.
    names.sort();
    QCOMPARE(names, QStringList({ "Arco", "Brio", "Sofa corner" }));

    // products whose label list holds label 4: "3,4" and "4", not "0"
    util.setId("4");
    const QVariantList labelled = util.request(38).toList();
    QStringList pids;
    for (const QVariant &p : labelled)
        pids << p.toMap().value("pid").toString();
    pids.sort();
    QCOMPARE(pids, QStringList({ "10", "30" }));
    QVERIFY(labelled.at(0).toMap().contains("sale_price"));
    // A label must match a whole entry of the list. "34" would be found in "3,4" only if the comma
    // were ignored.
    util.setId("34");
    QVERIFY(util.request(38).toList().isEmpty());
}

// Code 1 joins id, name, price and file_url with "&", so product 10 reads "10&Arco&100&f10". An
// unknown id and an id that is not a number both give an empty text.
void TestProductViewUtil::shortRecord()
{
    fillCatalogues();
    ProductViewUtil util;
    util.setId("10");
    QCOMPARE(util.request(1).toString(), QString("10&Arco&100&f10"));
    util.setId("11");
    QCOMPARE(util.request(1).toString(), QString());
    util.setId("10 or 1=1");
    QCOMPARE(util.request(1).toString(), QString());
}

// The parameter sent along depends on the code: 13 sends name as the colour name, 14 sends id as
// uid, and 16 sends name as phone. Each also goes to a different path.
void TestProductViewUtil::serverLoads_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("colours") << 13 << "" << "Oak & Ash" << "load_all_color"
                             << QByteArray("/defalut/index.php?&cmd=load_all_color&name=Oak %26 Ash");
    QTest::newRow("portal") << 14 << "31" << "" << "load_product_nareth"
                            << QByteArray("/nareth/index.php?&cmd=load_product_nareth&uid=31");
    QTest::newRow("factory") << 16 << "" << "13800000000" << "getFactoryInfoByPhone"
                             << QByteArray("/app-dolmu/index.php?&cmd=getFactoryInfoByPhone&phone=13800000000");
}

void TestProductViewUtil::serverLoads()
{
    QFETCH(int, code);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(QByteArray, target);
    // The reply is JSON, but request() must return it as raw text and leave the parsing to the
    // caller.
    m_service->onCommand(command, FakeMakerService::json("[{\"id\":1}]"));
    ProductViewUtil util;
    util.setId(id);
    util.setName(name);
    const QVariant reply = util.request(code);
    QCOMPARE(reply.type(), QVariant::String);
    QCOMPARE(reply.toString(), QString("[{\"id\":1}]"));
    QCOMPARE(m_service->requestCount(), 1);
    // Both sides are compared decoded, so the exact way in which a space was escaped does not
    // matter.
    QCOMPARE(QUrl::fromPercentEncoding(m_service->lastRequest().rawTarget), QString(target).replace("%26", "&"));
    QCOMPARE(m_service->lastRequest().cookie(), QByteArray("PHPSESSID=s3ss10n"));
    // The decoded target cannot tell an escaped "&" from a separator. Reading the parameter back
    // does: with a bare "&" the name would end after "Oak ".
    if (!name.isEmpty() && code == 13)
        QCOMPARE(m_service->lastRequest().queryValue("name"), name);

    // an unreachable server gives the empty text
    m_service->onCommand(command, FakeMakerService::Reply{ 200, {}, {}, {}, 0, FakeMakerService::Reply::Hang });
    Fendal::VNetwork::setCommandTimeout(200);
    QCOMPARE(util.request(code).toString(), QString());
}

// Code 28 gives one map per settings row with the switches as true or false. Codes 30 and 31
// return their counts as text: 30 the praise of the product in id, 31 its comments that involve
// the user in name.
void TestProductViewUtil::systemSwitchesAndCounts()
{
    fillCatalogues();
    exec("INSERT INTO system_setting(id, show_content, show_frameview, is_product_bind) VALUES (1, 1, 0, 1), (2, 0, 1, 0)");
    ProductViewUtil util;
    const QVariantList switches = util.request(28).toList();
    QCOMPARE(switches.size(), 2);
    QCOMPARE(switches.at(0).toMap().value("show_content"), QVariant(true));
    QCOMPARE(switches.at(0).toMap().value("show_frameview"), QVariant(false));
    QCOMPARE(switches.at(1).toMap().value("is_product_bind"), QVariant(false));
    QCOMPARE(switches.at(1).toMap().value("show_frameview"), QVariant(true));

    util.setId("10");
    QCOMPARE(util.request(30), QVariant("2"));
    util.setName("77");
    QCOMPARE(util.request(31), QVariant("2"));
    util.setName(""); // the glued statement would not parse: "0"
    QCOMPARE(util.request(31), QVariant("0"));
    util.setId("55");
    QCOMPARE(util.request(30), QVariant("0"));
}

// Codes 32 and 33 look up one row and give an empty map when there is none. Product 40 has no info
// row, although it exists and belongs to a group.
void TestProductViewUtil::labelAndRelationship()
{
    fillCatalogues();
    exec("INSERT INTO product_relationship(pids, group_name) VALUES (',3,5,9,', 'Five')");
    ProductViewUtil util;
    util.setId("10");
    QVariantMap info = util.request(32).toMap();
    QCOMPARE(info.value("label_id").toString(), QString("3,4"));
    QCOMPARE(info.value("default_cid").toInt(), 77);
    util.setId("40");
    QVERIFY(util.request(32).toMap().isEmpty());

    // The row with ",15," was inserted first, so a search for a bare 5 would return the group
    // "other" instead of "Five".
    util.setId("5");
    QCOMPARE(util.request(33).toMap().value("group_name").toString(), QString("Five"));
    util.setId("1"); // only ",15," holds a 1, not between commas
    QVERIFY(util.request(33).toMap().isEmpty());

    // The names come back as Modern, then Leather, although the ids were asked for as 4, then 3:
    // the order of the request does not carry over.
    util.setId("4,3");
    QCOMPARE(util.request(35).toString(), QString("Modern,Leather"));
    util.setId("8");
    QCOMPARE(util.request(35).toString(), QString());
}

// The sources are tried in order: the client's own price, then a retail price above zero, then the
// client's coefficient times the product's price. The result is rounded to cents and loses
// trailing zeros, so 88.50 becomes "88.5".
void TestProductViewUtil::clientPrice_data()
{
    QTest::addColumn<QString>("clientRow");      // id, price of client_product_price, or empty
    QTest::addColumn<double>("retail");
    QTest::addColumn<QString>("coefficient");    // empty: no row
    QTest::addColumn<QString>("ownPrice");
    QTest::addColumn<QString>("expected");       // null: no price applies
    QTest::newRow("client price") << "1,88.50" << 0.0 << "" << "100" << "88.5";
    QTest::newRow("client price keeps its cents") << "1,123456.78" << 0.0 << "" << "100" << "123456.78";
    QTest::newRow("client price of ten million") << "1,10000000.01" << 0.0 << "" << "100" << "10000000.01";
    QTest::newRow("client price of a cent") << "1,0.01" << 0.0 << "" << "100" << "0.01";
    // The helper splits the row at its first comma only, so this is row id 1 with the price
    // "1,200元". Text that is not a plain number gives no price instead of a partly read 1.
    QTest::newRow("client price no amount") << "1,1,200元" << 0.0 << "" << "100" << QString();
    QTest::newRow("client price empty") << "1," << 0.0 << "" << "100" << QString();
    QTest::newRow("client price abc") << "1,abc" << 0.0 << "" << "100" << QString();
    // A client row with id 0 counts as no row, so the retail price of 150 is used and not 88.50.
    QTest::newRow("client row id 0 falls through") << "0,88.50" << 150.0 << "" << "100" << "150";
    // The coefficient is there as well and would give 50, so 99.5 shows that the retail price goes
    // first.
    QTest::newRow("retail price") << "" << 99.5 << "0.5" << "100" << "99.5";
    QTest::newRow("retail price of a million") << "" << 1000000.0 << "" << "100" << "1000000";
    QTest::newRow("retail price with cents") << "" << 2345678.5 << "" << "100" << "2345678.5";
    // 99.9 times 0.85 is 84.915, which rounds up to 84.92.
    QTest::newRow("coefficient keeps the cents") << "" << 0.0 << "0.85" << "99.9" << "84.92";
    // 100.05 times 1.5 is 150.075 and has to become 150.08. Binary floating point cannot hold
    // 100.05 exactly, so a plain product may fall just below the half cent and round down.
    QTest::newRow("coefficient rounds once") << "" << 0.0 << "1.5" << "100.05" << "150.08";
    QTest::newRow("coefficient on 99.95") << "" << 0.0 << "1.5" << "99.95" << "149.93";
    QTest::newRow("half a cent rounds up") << "" << 0.0 << "0.5" << "0.01" << "0.01";
    QTest::newRow("coefficient on ten million") << "" << 0.0 << "1.2" << "10000000.01" << "12000000.01";
    // -12.35 times 1.5 is -18.525; the half cent goes away from zero, to -18.53.
    QTest::newRow("negative price") << "" << 0.0 << "1.5" << "-12.35" << "-18.53";
    QTest::newRow("no source") << "" << 0.0 << "" << "100" << QString();
    QTest::newRow("price no number") << "" << 0.0 << "0.9" << "abc" << QString();
    QTest::newRow("no price of its own") << "" << 0.0 << "0.9" << "" << QString();
    QTest::newRow("price with a separator and unit") << "" << 0.0 << "0.9" << "1,200元" << QString();
    QTest::newRow("coefficient no number") << "" << 0.0 << "abc" << "100" << QString();
}

// Code 34 takes the client from id, the product from name and the product's own price from
// strOther. The product row is inserted here without a price, so that value can only come from the
// parameter.
void TestProductViewUtil::clientPrice()
{
    QFETCH(QString, clientRow);
    QFETCH(double, retail);
    QFETCH(QString, coefficient);
    QFETCH(QString, ownPrice);
    QFETCH(QString, expected);
    // The fixed format with two decimals matters: by default arg() keeps six significant digits
    // and would write 2345678.5 as 2.34568e+06, losing the cents before the test starts.
    exec(QString("INSERT INTO product(id, cid, name, retail_price) VALUES (10, 1, 'a', %1)").arg(retail, 0, 'f', 2));
    // section(',', 1) returns everything after the first comma, so a price may contain commas
    // itself, and "1," makes a row with an empty price.
    if (!clientRow.isEmpty())
        exec(QString("INSERT INTO client_product_price(id, client_id, pid, price) VALUES (%1, 7, 10, '%2')")
             .arg(clientRow.section(',', 0, 0), clientRow.section(',', 1)));
    if (!coefficient.isEmpty())
        exec(QString("INSERT INTO client_coefficient(client_id, coefficient) VALUES (7, '%1')").arg(coefficient));
    ProductViewUtil util;
    util.setId("7");
    util.setName("10");
    util.setStrOther(ownPrice);
    // the price is text, shown as it is: never a number spelled "1e+06"
    const QVariant price = util.request(34);
    QCOMPARE(price.type(), QVariant::String);
    QCOMPARE(price.toString(), expected);
    // QString treats null and empty as equal, so the comparison above would let "" pass for a
    // missing price. This one tells them apart.
    QCOMPARE(price.toString().isNull(), expected.isNull());
}

// clearCache() is static and takes a code with a text. Known codes, a negative one and a null text
// must all pass without effect, through the class as well as through an object.
void TestProductViewUtil::clearCacheIsHarmless()
{
    ProductViewUtil::clearCache(0, "x");
    ProductViewUtil::clearCache(3, "x");
    ProductViewUtil::clearCache(-1, "x");
    ProductViewUtil util;
    util.clearCache(2, QString());
    QVERIFY(!util.request(8).isValid());
}

// As the class with Q_OBJECT is defined in this .cpp file, the .moc include below has to stay for
// the build to link.
VOMIX_TEST_MAIN(TestProductViewUtil)
#include "tst_productviewutil.moc"
