/*
 * Checks the three ClientPrice functions, which turn an item id, a price text and a dealer id into
 * the price text that dealer pays. One set of rows is loaded at the start and only read
 * afterwards, so the table-driven tests do not depend on each other's order. Each _data function
 * supplies rows for the test of the same name, and the expected texts fix both the choice of table
 * and the exact formatting. An empty result means that there is no price.
 */
#include "testmain.h"

#include "clientprice.h"
#include "localschema.h"
#include "vdatabase.h"

#include <QSqlQuery>

using Fendal::VDataBase;

// The dealer price rules over the local price tables: which table wins,
// the coefficient's arithmetic, and ids that must only ever match as values.
class TestClientPrice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void bomPrice_data();
    void bomPrice();
    void colorPrice_data();
    void colorPrice();
    void productPrice_data();
    void productPrice();

private:
    static void exec(const QString &statement);
};

void TestClientPrice::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestClientPrice::initTestCase()
{
    VDataBase::getInstance()->setName("clientprice");
    // Creates the tables, so it has to run before the inserts below.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Dealer 12 has its own prices and a coefficient; dealer 13 only a
    // coefficient; dealer 14 nothing at all.
    exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(12, '1.5'), (13, '2')");
    // Material 9 is priced for dealer 13 only, and material 10 has a price that is not a number.
    // Material 8 is left out, which makes it the id for the coefficient cases.
    exec("INSERT INTO client_bom_price(id, client_id, bid, price) VALUES(1, 12, 7, '88.5'), (2, 13, 9, '5'), "
         "(3, 12, 10, '1,200元')");
    exec("INSERT INTO client_color_price(id, client_id, cid, price) VALUES(1, 12, 3, '40')");
    exec("INSERT INTO client_product_price(id, client_id, pid, price) VALUES(1, 12, 21, '120.50'), "
         "(2, 12, 25, '123456.78'), (3, 12, 27, 10000000.01), (4, 12, 29, '1,200元')");
    // Product 23 has a retail price of 0, which counts as none and leads on to the coefficient.
    // Product 24 has no row at all and takes the same way.
    exec("INSERT INTO product(id, retail_price) VALUES(21, 500), (22, 300), (23, 0), (26, 1000000), "
         "(28, '2345678.50'), (30, '1,200元'), (31, ''), (32, 'abc'), (33, NULL), (34, '88.8')");
}

// The order is the dealer's own price, then the given price times the coefficient, then the given
// price unchanged. For material 7 at 100, dealer 12 gets 88.5 and not 150, and dealer 14 gets 100.
void TestClientPrice::bomPrice_data()
{
    QTest::addColumn<QString>("bid");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("expected");

    QTest::newRow("own price beats coefficient") << "7" << "100" << "12" << "88.5";
    QTest::newRow("coefficient without own price") << "8" << "99.9" << "12" << "149.85";
    // The row for material 9 belongs to dealer 13. A lookup by material alone would return 5 here.
    QTest::newRow("another dealer's price is not ours") << "9" << "100" << "12" << "150";
    QTest::newRow("nothing: the list price") << "7" << "100" << "14" << "100";
    QTest::newRow("unreadable price is no price") << "8" << "abc" << "12" << "";
    // the list price times the coefficient keeps its cents, rounded once
    QTest::newRow("a cent") << "8" << "0.01" << "12" << "0.02";
    // The exact product is 149.925, a half cent that rounds up to 149.93. Binary floating point
    // can fall just below the half and lose the cent.
    QTest::newRow("99.95 x 1.5") << "8" << "99.95" << "12" << "149.93";
    QTest::newRow("100.05 x 1.5") << "8" << "100.05" << "12" << "150.08";
    QTest::newRow("12345.67 x 2") << "8" << "12345.67" << "13" << "24691.34";
    QTest::newRow("123456.78 x 2") << "8" << "123456.78" << "13" << "246913.56";
    QTest::newRow("2345678.50 x 1.5") << "8" << "2345678.50" << "12" << "3518517.75";
    QTest::newRow("10000000.01 x 2") << "8" << "10000000.01" << "13" << "20000000.02";
    // Halves round away from zero: -12.35 times 1.5 is -18.525 and becomes -18.53.
    QTest::newRow("negative") << "8" << "-12.35" << "12" << "-18.53";
    QTest::newRow("empty price is no price") << "8" << "" << "12" << "";
    QTest::newRow("price with a separator and unit") << "8" << "1,200元" << "12" << "";
    // Even when the price would be passed through unchanged, text that is not an amount gives an
    // empty result.
    QTest::newRow("no coefficient, price no amount") << "8" << "1,200元" << "14" << "";
    // A dealer price that cannot be read ends the lookup. Falling through to the coefficient would
    // give 150 and hide the bad entry.
    QTest::newRow("own price no amount") << "10" << "100" << "12" << "";
    // Spliced into the SQL, this text would match every row and return some stored price. Bound as
    // a value it matches none, so the coefficient gives 150.
    QTest::newRow("id text is a value, not SQL") << "8 OR 1=1" << "100" << "12" << "150";
    QTest::newRow("client text is a value, not SQL") << "7" << "100" << "14 OR 1=1" << "100";
}

void TestClientPrice::bomPrice()
{
    QFETCH(QString, bid);
    QFETCH(QString, price);
    QFETCH(QString, clientId);
    QFETCH(QString, expected);
    QCOMPARE(ClientPrice::bomPrice(bid, price, clientId), expected);
}

void TestClientPrice::colorPrice_data()
{
    QTest::addColumn<QString>("colorId");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("expected");

    QTest::newRow("own price beats coefficient") << "3" << "10" << "12" << "40";
    // Colour 4 has no row for dealer 12, so 10 times 1.5 gives 15. The swapped case below would
    // return 40 if the two ids were mixed up.
    QTest::newRow("coefficient without own price") << "4" << "10" << "12" << "15";
    // Colour 12 of dealer 3 is not colour 3 of dealer 12.
    QTest::newRow("colour and client are not swapped") << "12" << "10" << "3" << "10";
    QTest::newRow("nothing: the list price") << "3" << "10" << "14" << "10";
}

void TestClientPrice::colorPrice()
{
    QFETCH(QString, colorId);
    QFETCH(QString, price);
    QFETCH(QString, clientId);
    QFETCH(QString, expected);
    QCOMPARE(ClientPrice::colorPrice(colorId, price, clientId), expected);
}

// The order is the client price, then a retail price other than 0, then the base price times the
// coefficient. Unlike bomPrice, there is no last step back to the given price: with none of these
// the result is empty.
void TestClientPrice::productPrice_data()
{
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("basePrice");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("expected");

    // Amounts are written without trailing zeros, so the stored 120.50 comes back as 120.5.
    QTest::newRow("client price first") << "21" << "99.9" << "12" << "120.5";
    QTest::newRow("client price keeps its cents") << "25" << "99.9" << "12" << "123456.78";
    QTest::newRow("client price of ten million") << "27" << "99.9" << "12" << "10000000.01";
    QTest::newRow("then the retail price") << "22" << "99.9" << "12" << "300";
    // Large amounts must stay in plain digits; Qt's default conversion of a double would write
    // 1e+06.
    QTest::newRow("retail price of a million") << "26" << "99.9" << "12" << "1000000";
    QTest::newRow("retail price with cents") << "28" << "99.9" << "12" << "2345678.5";
    QTest::newRow("coefficient keeps the cents") << "23" << "99.9" << "12" << "149.85";
    QTest::newRow("coefficient rounds once") << "23" << "100.05" << "12" << "150.08";
    QTest::newRow("unknown product: coefficient") << "24" << "10.6" << "13" << "21.2";
    QTest::newRow("base price no number") << "23" << "abc" << "12" << "";
    QTest::newRow("base price 1,200元") << "23" << "1,200元" << "12" << "";
    // Product 29 has no retail price, so skipping its unreadable client price would give 149.85.
    // The expected result is no price.
    QTest::newRow("client price no amount") << "29" << "99.9" << "12" << "";
    QTest::newRow("nothing applies: empty") << "23" << "99.9" << "14" << "";
    // a retail price that is no amount is no price, not the way to the
    // coefficient; one left out is
    QTest::newRow("retail price 1,200元") << "30" << "99.9" << "12" << "";
    QTest::newRow("retail price abc") << "32" << "99.9" << "12" << "";
    QTest::newRow("retail price empty: coefficient") << "31" << "99.9" << "12" << "149.85";
    QTest::newRow("no retail price: coefficient") << "33" << "99.9" << "12" << "149.85";
    QTest::newRow("retail price as text") << "34" << "99.9" << "12" << "88.8";
    QTest::newRow("id text is a value, not SQL") << "23 OR 1=1" << "99.9" << "12" << "149.85";
}

void TestClientPrice::productPrice()
{
    QFETCH(QString, pid);
    QFETCH(QString, basePrice);
    QFETCH(QString, clientId);
    QFETCH(QString, expected);
    QCOMPARE(ClientPrice::productPrice(pid, basePrice, clientId), expected);
}

VOMIX_TEST_MAIN(TestClientPrice)
#include "tst_clientprice.moc"
