/*
 * Checks DetailPriceLookup, which returns prices as whole cents and takes only the item id as
 * input. Who is asking comes from the settings: user_type 1 makes the account a dealer identified
 * by client_id, and 0 makes it the factory. The tests therefore write the settings and the price
 * tables first and then call the lookup. The product, colour and material rows made at the start
 * are shared by the tests, while the dealer rows are rebuilt where they matter.
 */
#include "testmain.h"

#include "detailpricelookup.h"
#include "localschema.h"
#include "money.h"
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
    void coefficientPricesKeepTheCents_data();
    void coefficientPricesKeepTheCents();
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

// The list prices 100, 40 and 10 are the base for the expected cents below: 10000, 4000 and 1000
// for the factory, and 15000, 6000 and 1500 with a coefficient of 1.5.
void TestDetailPriceLookup::initTestCase()
{
    VDataBase::getInstance()->setName(QStringLiteral("detailprices"));
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    exec("INSERT INTO product(id, name, price, base_price, unit) VALUES(1, 'p', 100, '30', 3)");
    exec("INSERT INTO color(id, name) VALUES(2, 'c')");
    exec("UPDATE color SET price = '40', unit = 1 WHERE id = 2");
    exec("INSERT INTO bom(id, name) VALUES(3, 'b')");
    exec("UPDATE bom SET price = '10', unit = 2 WHERE id = 3");
}

// The numbers are wrapped in qint64 because Qt Test checks each value against its column's type,
// and a plain int would not match.
void TestDetailPriceLookup::dealerPrices_data()
{
    QTest::addColumn<int>("clientId");
    QTest::addColumn<qint64>("product"); // cents
    QTest::addColumn<qint64>("colour");
    QTest::addColumn<qint64>("material");
    QTest::addColumn<QString>("retail"); // of the colour and the material

    // dealer 7: own prices; dealer 8: a coefficient only; dealer 9: neither
    QTest::newRow("own prices") << 7 << qint64(8000) << qint64(3500) << qint64(900) << "";
    QTest::newRow("coefficient") << 8 << qint64(15000) << qint64(6000) << qint64(1500) << "";
    QTest::newRow("list prices") << 9 << qint64(10000) << qint64(4000) << qint64(1000) << "";
    // a retail price set is what the product page charges for them too
    QTest::newRow("retail before own prices") << 7 << qint64(8000) << qint64(1250) << qint64(1250) << "12.5";
    // A retail price of 12.5 gives 1250 cents for the colour and the material in place of 6000 and
    // 1500. The product keeps its coefficient price, as this retail price is not set on it.
    QTest::newRow("retail before the coefficient") << 8 << qint64(15000) << qint64(1250) << qint64(1250) << "12.5";
    QTest::newRow("retail 0 is none set") << 8 << qint64(15000) << qint64(6000) << qint64(1500) << "0";
}

void TestDetailPriceLookup::dealerPrices()
{
    QFETCH(int, clientId);
    QFETCH(qint64, product);
    QFETCH(qint64, colour);
    QFETCH(qint64, material);
    QFETCH(QString, retail);
    // Runs once per data row, so the retail price is written anew each time. An empty text counts
    // as no retail price, just like 0.
    exec("UPDATE color SET retail_price = '" + retail + "' WHERE id = 2");
    exec("UPDATE bom SET retail_price = '" + retail + "' WHERE id = 3");
    // Emptied before refilling, because this function runs once for each data row and would
    // otherwise pile up duplicate dealer rows.
    exec("DELETE FROM client_product_price");
    exec("DELETE FROM client_color_price");
    exec("DELETE FROM client_bom_price");
    exec("DELETE FROM client_coefficient");
    exec("INSERT INTO client_product_price(client_id, pid, price) VALUES(7, 1, '80')");
    exec("INSERT INTO client_color_price(client_id, cid, price) VALUES(7, 2, '35')");
    exec("INSERT INTO client_bom_price(client_id, bid, price) VALUES(7, 3, '9')");
    // Dealer 7 gets a coefficient as well, so its own prices really have to win: the product must
    // come out as 8000 cents and not as 100 times 2, which is 20000.
    exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(7, '2'), (8, '1.5')");
    VSetting setting;
    setting.setValue("user_type", 1);
    setting.setValue("client_id", QString::number(clientId));

    QCOMPARE(DetailPriceLookup::productPrice(1), product);
    QCOMPARE(DetailPriceLookup::colorPrice(2), colour);
    QCOMPARE(DetailPriceLookup::bomPrice(3), material);
    // Id 0 matches no product and gives 0 cents, not an error.
    QCOMPARE(DetailPriceLookup::productPrice(0), qint64(0));
    // Switching only user_type leaves client_id and the dealer rows in place, so the checks below
    // show that the factory ignores both.
    setting.setValue("user_type", 0);
    // the factory sees its list prices whatever the retail price
    QCOMPARE(DetailPriceLookup::colorPrice(2), qint64(4000));
    QCOMPARE(DetailPriceLookup::bomPrice(3), qint64(1000));
    // Takes the retail prices off the shared rows again, so that later tests do not inherit the
    // last data row's value.
    exec("UPDATE color SET retail_price = NULL WHERE id = 2");
    exec("UPDATE bom SET retail_price = NULL WHERE id = 3");
}

// The price is pasted into the SQL as written, so an entry with inner quotes is stored as text and
// one without as a number. Halves round away from zero: 0.01 times 0.5 is 0.005 and becomes 1
// cent, and -12.35 times 1.5 is -18.525 and becomes -1853.
void TestDetailPriceLookup::coefficientPricesKeepTheCents_data()
{
    QTest::addColumn<QString>("listPrice"); // as SQL
    QTest::addColumn<QString>("coefficient");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<bool>("priced"); // false: no price, shown as none and never added
    QTest::newRow("a cent") << "0.01" << "0.5" << qint64(1) << true;
    QTest::newRow("99.95 x 1.5") << "99.95" << "1.5" << qint64(14993) << true;
    QTest::newRow("100.05 x 1.5") << "100.05" << "1.5" << qint64(15008) << true;
    QTest::newRow("12345.65") << "'12345.65'" << "1" << qint64(1234565) << true;
    QTest::newRow("123456.78") << "123456.78" << "1" << qint64(12345678) << true;
    QTest::newRow("2345678.50 x 1.5") << "2345678.50" << "1.5" << qint64(351851775) << true;
    QTest::newRow("10000000.01 x 2") << "10000000.01" << "2" << qint64(2000000002) << true;
    QTest::newRow("negative") << "-12.35" << "1.5" << qint64(-1853) << true;
    QTest::newRow("empty") << "''" << "1.5" << qint64(0) << false;
    QTest::newRow("no number") << "'abc'" << "1.5" << qint64(0) << false;
    QTest::newRow("separator and unit") << "'1,200元'" << "1.5" << qint64(0) << false;
    // An unreadable coefficient means no price. Falling back to the list price would show 100 as
    // if it were the dealer's.
    QTest::newRow("coefficient no number") << "100" << "abc" << qint64(0) << false;
}

// A dealer's price from its coefficient is the exact product, rounded once:
// what the detail window adds up and shows.
void TestDetailPriceLookup::coefficientPricesKeepTheCents()
{
    QFETCH(QString, listPrice);
    QFETCH(QString, coefficient);
    QFETCH(qint64, cents);
    QFETCH(bool, priced);
    exec("DELETE FROM client_coefficient");
    exec(QString("INSERT INTO client_coefficient(client_id, coefficient) VALUES(10, '%1')").arg(coefficient));
    // The same value goes into price and base_price, so one parsed amount serves below as the
    // expected result for both the base price and the factory's price.
    exec("INSERT INTO product(id, name, price, base_price, unit) VALUES(20, 'q', " + listPrice + ", " + listPrice
         + ", 0)");
    VSetting setting;
    setting.setValue("user_type", 1);
    setting.setValue("client_id", "10");
    // The flag tells a missing price from a price of zero, since both come back as 0 cents.
    bool read = false;
    const qint64 price = DetailPriceLookup::productPrice(20, &read);
    bool baseRead = false;
    // Read while the account is still a dealer, to show that the coefficient is not applied to the
    // base price.
    const qint64 base = DetailPriceLookup::basePrice(20, &baseRead);
    setting.setValue("user_type", 0);
    bool factoryRead = false;
    const qint64 factoryPrice = DetailPriceLookup::productPrice(20, &factoryRead);
    // Deleted before the first compare, because a failing QCOMPARE leaves the function at once and
    // product 20 would still be there when the next data row inserts it.
    exec("DELETE FROM product WHERE id = 20");
    QCOMPARE(price, cents);
    QCOMPARE(read, priced);
    // the fixed price is read as it is held, not multiplied; one that is no
    // amount is no price, for the factory as well
    qint64 held = 0;
    // The quotes belong to the SQL literal and not to the stored value, so they are removed before
    // parsing: '12345.65' becomes 1234565 cents.
    const bool amount = Money::parse(QString(listPrice).remove('\''), &held);
    QCOMPARE(base, held);
    QCOMPARE(baseRead, amount);
    QCOMPARE(factoryPrice, held);
    QCOMPARE(factoryRead, amount);
}

void TestDetailPriceLookup::factorySeesListPrices()
{
    // A trap row: if the factory were looked up as client 0, the product would cost 100 cents
    // instead of its list price of 10000.
    exec("INSERT INTO client_product_price(client_id, pid, price) VALUES(0, 1, '1')");
    VSetting().setValue("user_type", 0);
    VSetting().setValue("client_id", "0");
    QCOMPARE(DetailPriceLookup::productPrice(1), qint64(10000));
    QCOMPARE(DetailPriceLookup::basePrice(1), qint64(3000));
    QCOMPARE(DetailPriceLookup::colorUnit(2), 1);
    QCOMPARE(DetailPriceLookup::bomUnit(3), 2);
    // Material 4 has no row, and its unit falls back to 0.
    QCOMPARE(DetailPriceLookup::bomUnit(4), 0);
}

void TestDetailPriceLookup::onlyKnownColumnsAreRead()
{
    // A valid QVariant means that the value was read. A refused table or column and an id without
    // a match both give an invalid one.
    QVERIFY(DetailPriceLookup::selectValue("product", "price", "id", 1).isValid());
    // an id that tries to widen the condition is only a value
    QVERIFY(!DetailPriceLookup::selectValue("product", "price", "id", "1 OR 1=1").isValid());
    // The name column exists in product, so an invalid result here means that the column was
    // refused and not that it was missing.
    QVERIFY(!DetailPriceLookup::selectValue("product", "name", "id", 1).isValid());
    QVERIFY(!DetailPriceLookup::selectValue("product; DROP TABLE bom", "price", "id", 1).isValid());
    // Read last to show that the bom table and its row survived the table name with DROP TABLE in
    // it.
    QVERIFY(DetailPriceLookup::selectValue("bom", "price", "id", 3).isValid());
}

VOMIX_TEST_MAIN(TestDetailPriceLookup)
#include "tst_detailpricelookup.moc"
