#include "testmain.h"

#include "localschema.h"
#include "productlineprices.h"
#include "vdatabase.h"

#include <QSqlQuery>

using Fendal::VDataBase;

// A product line's prices for an account, from the library's rows: the
// same rows give the same prices whatever the screen carried (a list row
// from the service online, one from the library offline).
class TestProductLinePrices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void pricesFromTheRows_data();
    void pricesFromTheRows();
    void whatTheScreenCarriedDoesNotCount_data();
    void whatTheScreenCarriedDoesNotCount();
    void notInTheLibraryKeepsWhatWasCarried();

private:
    static void exec(const QString &statement);
    static QVariantMap line(const QString &productPrice, const QString &materialPrice, const QString &retail);
    static QString materialPrice(const QVariantMap &record, const QString &id);
};

void TestProductLinePrices::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestProductLinePrices::initTestCase()
{
    VDataBase::getInstance()->setName("productlineprices");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // as the sample library has 复合门 B01: a piece with a fixed price, three
    // glasses and a colour, each with a retail price for dealers
    exec("INSERT INTO product(id, name, note, price, base_price, unit, retail_price) "
         "VALUES(107, '复合门 B01', '样品库产品', 2100, '1700', 1, '2400')");
    exec("INSERT INTO bom(id, name, price, unit, retail_price) VALUES(301, '磨砂玻璃', 80, 1, '120'), "
         "(302, '长虹玻璃', 90, 1, '130'), (303, '灰镜', 100, 1, '0'), (304, '颗粒板', 110, 1, NULL)");
    exec("INSERT INTO color(id, name, price, unit, retail_price) VALUES(207, '烟灰', 26, 1, '36')");
    // dealer 12: a coefficient and its own price for 灰镜; dealer 13 its own
    // price for the door; dealer 14 nothing
    exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(12, '1.5'), (13, '2')");
    exec("INSERT INTO client_bom_price(id, client_id, bid, price) VALUES(1, 12, 303, '150.5')");
    exec("INSERT INTO client_product_price(id, client_id, pid, price) VALUES(1, 13, 107, '1999.99')");
}

QVariantMap TestProductLinePrices::line(const QString &productPrice, const QString &materialPrice,
                                        const QString &retail)
{
    QVariantList boms;
    for (const char *id : {"301", "302", "303", "304"}) {
        boms << QVariantMap{{"id", id}, {"area_name", QStringLiteral("area %1").arg(id)}, {"price", materialPrice},
                            {"retail_price", retail}, {"unit", 3}};
    }
    return QVariantMap{{"product_ID", "107"},
                       {"name", "复合门 B01"},
                       {"price", productPrice},
                       {"base_price", "0"},
                       {"unit", "0"},
                       {"bomInfo", boms},
                       {"color", QVariantMap{{"id", "207"}, {"name", "烟灰"}, {"price", materialPrice},
                                             {"retail_price", retail}, {"unit", 0}}}};
}

QString TestProductLinePrices::materialPrice(const QVariantMap &record, const QString &id)
{
    for (const QVariant &value : record.value("bomInfo").toList()) {
        if (value.toMap().value("id").toString() == id)
            return value.toMap().value("price").toString();
    }
    return "missing";
}

void TestProductLinePrices::pricesFromTheRows_data()
{
    QTest::addColumn<bool>("factory");
    QTest::addColumn<QString>("clientId");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QStringList>("materials"); // 301..304
    QTest::addColumn<QString>("colour");

    QTest::newRow("factory: list prices") << true << "12" << "2100" << QStringList{"80", "90", "100", "110"} << "26";
    // retail before its own price, coefficient after; the product has no
    // retail rule
    QTest::newRow("dealer with a coefficient")
            << false << "12" << "3150" << QStringList{"120", "130", "150.5", "165"} << "36";
    QTest::newRow("dealer with its own product price")
            << false << "13" << "1999.99" << QStringList{"120", "130", "200", "220"} << "36";
    QTest::newRow("dealer with nothing of its own")
            << false << "14" << "2100" << QStringList{"120", "130", "100", "110"} << "36";
}

void TestProductLinePrices::pricesFromTheRows()
{
    QFETCH(bool, factory);
    QFETCH(QString, clientId);
    QFETCH(QString, product);
    QFETCH(QStringList, materials);
    QFETCH(QString, colour);

    const QVariantMap record = ProductLinePrices(factory, clientId).priced(line("1", "2", ""));
    QCOMPARE(record.value("price").toString(), product);
    QCOMPARE(record.value("base_price").toString(), QString("1700"));
    QCOMPARE(record.value("unit").toString(), QString("1"));
    const QStringList ids{"301", "302", "303", "304"};
    for (int i = 0; i < ids.size(); ++i) {
        QCOMPARE(materialPrice(record, ids.at(i)), materials.at(i));
    }
    const QVariantList boms = record.value("bomInfo").toList();
    QCOMPARE(boms.first().toMap().value("unit").toString(), QString("1"));
    QCOMPARE(boms.first().toMap().value("area_name").toString(), QString("area 301"));
    QCOMPARE(record.value("color").toMap().value("price").toString(), colour);
    QCOMPARE(record.value("color").toMap().value("unit").toString(), QString("1"));
}

void TestProductLinePrices::whatTheScreenCarriedDoesNotCount_data()
{
    QTest::addColumn<QString>("productPrice");
    QTest::addColumn<QString>("carriedPrice");
    QTest::addColumn<QString>("retail");

    // online the page's rows come from the service, offline from the library
    // priced by the list: the same rows price the line alike
    QTest::newRow("as the service listed them") << "2100" << "80" << "120";
    QTest::newRow("as the offline list priced them") << "2400" << "80" << "";
    QTest::newRow("nothing carried") << "" << "" << "";
}

void TestProductLinePrices::whatTheScreenCarriedDoesNotCount()
{
    QFETCH(QString, productPrice);
    QFETCH(QString, carriedPrice);
    QFETCH(QString, retail);

    const ProductLinePrices dealer(false, "14");
    const QVariantMap record = dealer.priced(line(productPrice, carriedPrice, retail));
    QCOMPARE(record, dealer.priced(line("2100", "80", "120")));
    QCOMPARE(record.value("price").toString(), QString("2100"));
    QCOMPARE(materialPrice(record, "303"), QString("100"));
}

// A product, material or colour the library does not hold is priced from
// what the screen carried: the product's price as its list gave it, a
// material's and colour's by the account's rule.
void TestProductLinePrices::notInTheLibraryKeepsWhatWasCarried()
{
    QVariantMap record{{"product_ID", "999"},
                       {"name", "Arco"},
                       {"price", "1200"},
                       {"base_price", "99.9"},
                       {"unit", "2"},
                       {"bomInfo", QVariantList{QVariantMap{{"id", "998"}, {"price", "10"}, {"unit", 0}},
                                                QVariantMap{{"id", "997"}, {"price", "10"}, {"retail_price", "17"}}}},
                       {"color", QVariantMap{{"id", "NoColor"}, {"name", QString()}, {"price", QString()}}}};
    const QVariantMap priced = ProductLinePrices(false, "12").priced(record);
    QCOMPARE(priced.value("price").toString(), QString("1200"));
    QCOMPARE(priced.value("base_price").toString(), QString("99.9"));
    QCOMPARE(priced.value("unit").toString(), QString("2"));
    QCOMPARE(materialPrice(priced, "998"), QString("15"));
    QCOMPARE(materialPrice(priced, "997"), QString("17"));
    // no colour: none priced
    QCOMPARE(priced.value("color").toMap().value("price").toString(), QString());
}

VOMIX_TEST_MAIN(TestProductLinePrices)
#include "tst_productlineprices.moc"
