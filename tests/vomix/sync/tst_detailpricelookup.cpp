/*
 * Fills a local database with one product, one colour and one material, then checks which price
 * the lookup picks: the client's own price, else the list price times the client's coefficient,
 * else the list price. Who is asking comes from the settings "user_type" and "client_id", so each
 * test writes them before it looks anything up. The last test covers the generic selectValue().
 */
#include "testmain.h"

#include "detailpricelookup.h"
#include "localschema.h"
#include "vdatabase.h"
#include "vsetting.h"

#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VSetting;

// The detail window's prices from the account's price tables.
class TestDetailPriceLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dealerPrices_data();
    void dealerPrices();
    void factorySeesListPrices();
    void onlyKnownColumnsAreRead();

private:
    static void exec(const QString &statement);
};

void TestDetailPriceLookup::exec(const QString &statement)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestDetailPriceLookup::initTestCase()
{
    VDataBase::getInstance()->setName(QStringLiteral("detailprices"));
    // The tables have to exist before the inserts below.
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    exec("INSERT INTO product(id, name, price, base_price, unit) VALUES(1, 'p', 100, '30', 3)");
    exec("INSERT INTO color(id, name) VALUES(2, 'c')");
    exec("UPDATE color SET price = '40', unit = 1 WHERE id = 2");
    exec("INSERT INTO bom(id, name) VALUES(3, 'b')");
    exec("UPDATE bom SET price = '10', unit = 2 WHERE id = 3");
}

void TestDetailPriceLookup::dealerPrices_data()
{
    QTest::addColumn<int>("clientId");
    QTest::addColumn<double>("product");
    QTest::addColumn<double>("colour");
    QTest::addColumn<double>("material");

    // dealer 7: own prices; dealer 8: a coefficient only; dealer 9: neither
    QTest::newRow("own prices") << 7 << 80.0 << 35.0 << 9.0;
    // List price times 1.5: 100 gives 150, 40 gives 60 and 10 gives 15.
    QTest::newRow("coefficient") << 8 << 150.0 << 60.0 << 15.0;
    QTest::newRow("list prices") << 9 << 100.0 << 40.0 << 10.0;
}

void TestDetailPriceLookup::dealerPrices()
{
    QFETCH(int, clientId);
    QFETCH(double, product);
    QFETCH(double, colour);
    QFETCH(double, material);
    // This function runs once per data row against the same database, so the rows of the previous
    // run are cleared first.
    exec("DELETE FROM client_product_price");
    exec("DELETE FROM client_color_price");
    exec("DELETE FROM client_bom_price");
    exec("DELETE FROM client_coefficient");
    exec("INSERT INTO client_product_price(client_id, pid, price) VALUES(7, 1, '80')");
    exec("INSERT INTO client_color_price(client_id, cid, price) VALUES(7, 2, '35')");
    exec("INSERT INTO client_bom_price(client_id, bid, price) VALUES(7, 3, '9')");
    // Client 7 has a coefficient too, but its own prices win: with the factor 2 the product would
    // cost 200, not 80.
    exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(7, '2'), (8, '1.5')");
    VSetting setting;
    setting.setValue("user_type", 1);
    setting.setValue("client_id", QString::number(clientId));

    QCOMPARE(DetailPriceLookup::productPrice(1), product);
    QCOMPARE(DetailPriceLookup::colorPrice(2), colour);
    QCOMPARE(DetailPriceLookup::bomPrice(3), material);
    // An id without a product gives 0 rather than an error.
    QCOMPARE(DetailPriceLookup::productPrice(0), 0.0);
    setting.setValue("user_type", 0);
}

void TestDetailPriceLookup::factorySeesListPrices()
{
    // A row matching client_id "0" exists on purpose: getting 100 and not 1 shows that the user
    // type decides, not a lack of client prices.
    exec("INSERT INTO client_product_price(client_id, pid, price) VALUES(0, 1, '1')");
    VSetting().setValue("user_type", 0);
    VSetting().setValue("client_id", "0");
    QCOMPARE(DetailPriceLookup::productPrice(1), 100.0);
    QCOMPARE(DetailPriceLookup::basePrice(1), 30.0);
    QCOMPARE(DetailPriceLookup::colorUnit(2), 1);
    QCOMPARE(DetailPriceLookup::bomUnit(3), 2);
    // No material has the id 4, so the unit falls back to 0.
    QCOMPARE(DetailPriceLookup::bomUnit(4), 0);
}

void TestDetailPriceLookup::onlyKnownColumnsAreRead()
{
    // The valid case comes first, so the refusals below can't be blamed on a missing row.
    QVERIFY(DetailPriceLookup::selectValue("product", "price", "id", 1).isValid());
    // an id that tries to widen the condition is only a value
    QVERIFY(!DetailPriceLookup::selectValue("product", "price", "id", "1 OR 1=1").isValid());
    // This column exists and is filled for product 1; the empty result is a refusal of the column
    // name.
    QVERIFY(!DetailPriceLookup::selectValue("product", "name", "id", 1).isValid());
    QVERIFY(!DetailPriceLookup::selectValue("product; DROP TABLE bom", "price", "id", 1).isValid());
    // Also shows that the table named in the DROP above is still there.
    QVERIFY(DetailPriceLookup::selectValue("bom", "price", "id", 3).isValid());
}

VOMIX_TEST_MAIN(TestDetailPriceLookup)
#include "tst_detailpricelookup.moc"
