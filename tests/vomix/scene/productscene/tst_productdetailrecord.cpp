/*
 * Runs the record builder against a real scene and a local database and checks the map it returns.
 * initTestCase() puts in the schema and the price rules of dealer 12, init() builds a fresh scene
 * with one coloured product, and each test hangs areas on that product with addArea() before
 * calling ProductDetailRecord::build() with a factory flag and a client id. Expected prices are
 * picked so that each pricing rule gives a different number. Two tests also feed the record to
 * ProductDetailWgt, to show that the panel can total what the builder hands it.
 */
#include "testmain.h"

#include "localschema.h"
#include "productdetailrecord.h"
#include "productdetailwgt.h"
#include "productdetailwgtform.h"
#include "vdatabase.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

#include <QPushButton>
#include <QSqlQuery>

using Fendal::VDataBase;

// The add-to-cart record of the product page: the product's own fields,
// the counted areas in scene order, and the price each account sees.
class TestProductDetailRecord : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sceneWithoutProductGivesNothing();
    void productFieldsAreTakenAsStored();
    void dealerPrices_data();
    void dealerPrices();
    void dealerColourPrice_data();
    void dealerColourPrice();
    void factorySeesListPrices();
    void uncountedAreasAreLeftOut();
    void bareAreasAreLeftOut_data();
    void bareAreasAreLeftOut();
    void offlineAndOnlinePriceAlike_data();
    void offlineAndOnlinePriceAlike();

private:
    static void exec(const QString &statement);
    VXBomItem *addArea(const QString &name, const QString &bid, const QString &price,
                       const QString &retailPrice = QString(), int unit = 0);
    static QVariantMap entry(const QVariantMap &record, const QString &area);

    // Both are rebuilt by init(), which Qt Test runs before each test and before each data row, so
    // colours and areas set by one case do not reach the next.
    VXProductScene *m_scene = nullptr;
    VXProductItem *m_product = nullptr;
};

// QVERIFY2 returns from this helper only: a failed statement marks the test as failed, but the
// caller goes on with its next line.
void TestProductDetailRecord::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(statement), qPrintable(statement));
}

void TestProductDetailRecord::initTestCase()
{
    VDataBase::getInstance()->setName("productdetailrecord");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
    // Dealer 12: its own price for material 7 and colour 3, and a coefficient.
    exec("INSERT INTO client_coefficient(client_id, coefficient) VALUES(12, '1.5')");
    // Material 7 has a price of its own besides the coefficient, so the winning rule can be told
    // from the number: a list price of 100 gives 88.5 by client price and 150 by coefficient.
    exec("INSERT INTO client_bom_price(id, client_id, bid, price) VALUES(1, 12, 7, '88.5')");
    exec("INSERT INTO client_color_price(id, client_id, cid, price) VALUES(1, 12, 3, '40')");
}

void TestProductDetailRecord::init()
{
    m_scene = new VXProductScene;
    m_product = new VXProductItem;
    m_product->setProductData("17", "滑门", "two leaves", QString(), "1200", "99.9", 2);
    m_product->setColor("3", "胡桃木", "20", QString(), 1);
    m_scene->addItem(m_product);
    m_scene->activeProductItem(m_product);
}

void TestProductDetailRecord::cleanup()
{
    // The product was added to the scene and goes with it, so only the scene is deleted here;
    // m_product is reset so that it does not dangle.
    delete m_scene;
    m_scene = nullptr;
    m_product = nullptr;
}

// Hangs an area on m_product with a material set on it. The id and the name are the same text,
// which lets entry() find the area again by name. All areas share one outline, since no test here
// depends on the shape. The returned item is for callers that change it further, as with
// setCounted(false).
VXBomItem *TestProductDetailRecord::addArea(const QString &name, const QString &bid, const QString &price,
                                            const QString &retailPrice, int unit)
{
    QVariantMap area;
    area.insert("id", name);
    area.insert("name", name);
    area.insert("select_area", "0.1,0.1;0.5,0.1;0.5,0.5;0.1,0.5");
    auto *item = new VXBomItem(area, m_product);
    Bom bom;
    bom.id = bid;
    bom.name = "bom " + bid;
    bom.price = price;
    bom.retailPrice = retailPrice;
    bom.unit = unit;
    item->setBom(bom);
    return item;
}

// Finds the record's line for an area, the first one if names repeat. A missing area gives an
// empty map, whose values read as empty strings, so a comparison with an expected price fails
// cleanly.
QVariantMap TestProductDetailRecord::entry(const QVariantMap &record, const QString &area)
{
    for (const QVariant &value : record.value("bomInfo").toList()) {
        if (value.toMap().value("area_name") == area)
            return value.toMap();
    }
    return QVariantMap();
}

// Covers a scene with no product and a null scene, once as dealer and once as factory: both have
// to give an empty map.
void TestProductDetailRecord::sceneWithoutProductGivesNothing()
{
    VXProductScene empty;
    QVERIFY(ProductDetailRecord::build(&empty, false, "12").isEmpty());
    QVERIFY(ProductDetailRecord::build(nullptr, true, QString()).isEmpty());
}

// Built for dealer 12, whose coefficient of 1.5 would turn 1200 into 1800 if it were applied to
// the product; the stored text has to come through instead.
void TestProductDetailRecord::productFieldsAreTakenAsStored()
{
    addArea("门板", "7", "100", QString(), 3);
    const QVariantMap record = ProductDetailRecord::build(m_scene, false, "12");

    QCOMPARE(record.value("name").toString(), QString("滑门"));
    // No client rule touches the product's own price.
    QCOMPARE(record.value("price").toString(), QString("1200"));
    QCOMPARE(record.value("base_price").toString(), QString("99.9"));
    QCOMPARE(record.value("unit").toInt(), 2);
    QCOMPARE(record.value("note").toString(), QString("two leaves"));
    QVERIFY(record.value("pixmap").canConvert<QPixmap>());

    const QVariantMap bom = entry(record, "门板");
    QCOMPARE(bom.value("name").toString(), QString("bom 7"));
    QCOMPARE(bom.value("id").toString(), QString("7"));
    QCOMPARE(bom.value("unit").toInt(), 3);
    const QVariantMap color = record.value("color").toMap();
    QCOMPARE(color.value("name").toString(), QString("胡桃木"));
    QCOMPARE(color.value("unit").toInt(), 1);
}

// The order of the rules: a readable retail price above zero wins, then the client's own price,
// then the list price times the coefficient. Material 8 has no client price, so 99.9 x 1.5 =
// 149.85 and 10 x 1.5 = 15. A retail price of "0" or "n/a" counts as missing and falls through to
// the next rule.
void TestProductDetailRecord::dealerPrices_data()
{
    QTest::addColumn<QString>("bid");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("retail");
    QTest::addColumn<QString>("expected");

    QTest::newRow("client price even with a coefficient") << "7" << "100" << "" << "88.5";
    QTest::newRow("coefficient without a client price") << "8" << "99.9" << "" << "149.85";
    QTest::newRow("retail price without lookup") << "7" << "100" << "260" << "260";
    QTest::newRow("zero retail price is no retail price") << "7" << "100" << "0" << "88.5";
    QTest::newRow("unreadable retail price is none") << "8" << "10" << "n/a" << "15";
}

void TestProductDetailRecord::dealerPrices()
{
    QFETCH(QString, bid);
    QFETCH(QString, price);
    QFETCH(QString, retail);
    QFETCH(QString, expected);

    addArea("门板", bid, price, retail);
    const QVariantMap record = ProductDetailRecord::build(m_scene, false, "12");
    QCOMPARE(entry(record, "门板").value("price").toString(), expected);
}

// The list price is 20 in each row. Colour 3 has a client price of 40, colour 4 has none and takes
// 20 x 1.5 = 30, and a retail price of 35 beats the client price.
void TestProductDetailRecord::dealerColourPrice_data()
{
    QTest::addColumn<QString>("colorId");
    QTest::addColumn<QString>("retail");
    QTest::addColumn<QString>("expected");

    QTest::newRow("client colour price") << "3" << "" << "40";
    QTest::newRow("coefficient without a client price") << "4" << "" << "30";
    QTest::newRow("retail price without lookup") << "3" << "35" << "35";
}

void TestProductDetailRecord::dealerColourPrice()
{
    QFETCH(QString, colorId);
    QFETCH(QString, retail);
    QFETCH(QString, expected);

    m_product->setColor(colorId, "胡桃木", "20", retail, 1);
    const QVariantMap record = ProductDetailRecord::build(m_scene, false, "12");
    QCOMPARE(record.value("color").toMap().value("price").toString(), expected);
}

// Client 12 is passed on purpose: with the factory flag set, neither its price of 88.5, nor the
// retail price of 260, nor its colour price of 40 may replace the list prices.
void TestProductDetailRecord::factorySeesListPrices()
{
    addArea("门板", "7", "100");
    addArea("玻璃", "8", "99.9", "260");
    const QVariantMap record = ProductDetailRecord::build(m_scene, true, "12");

    QCOMPARE(entry(record, "门板").value("price").toString(), QString("100"));
    QCOMPARE(entry(record, "玻璃").value("price").toString(), QString("99.9"));
    QCOMPARE(record.value("color").toMap().value("price").toString(), QString("20"));
}

void TestProductDetailRecord::uncountedAreasAreLeftOut()
{
    addArea("门板", "7", "100");
    addArea("遮挡区", "9", "5")->setCounted(false);
    addArea("玻璃", "8", "10");
    const QVariantMap record = ProductDetailRecord::build(m_scene, false, "12");

    QStringList areas;
    for (const QVariant &value : record.value("bomInfo").toList())
        areas << value.toMap().value("area_name").toString();
    // The expected order is read from the scene itself, so the test does not assume that
    // bomItems() follows the order of insertion. The size check below rules out two lists that
    // agree because both are empty.
    QStringList counted;
    for (VXBomItem *item : m_scene->bomItems()) {
        if (item->area() != "遮挡区")
            counted << item->area();
    }
    // Scene order, without the uncounted area.
    QCOMPARE(areas, counted);
    QCOMPARE(areas.size(), 2);
}

void TestProductDetailRecord::bareAreasAreLeftOut_data()
{
    QTest::addColumn<bool>("factory");
    QTest::newRow("factory") << true;
    QTest::newRow("dealer") << false;
}

// An area the product starts with no material in shows the product's own
// colour: it is no line of the record, and the panel still has a total.
void TestProductDetailRecord::bareAreasAreLeftOut()
{
    QFETCH(bool, factory);
    addArea("上门板", "7", "100", QString(), 1);
    addArea("下门板", QString(), QString());
    const QVariantMap record = ProductDetailRecord::build(m_scene, factory, "12");

    QStringList areas;
    for (const QVariant &value : record.value("bomInfo").toList())
        areas << value.toMap().value("area_name").toString();
    QCOMPARE(areas, QStringList{"上门板"});
    // The panel shows no total as soon as one price is unreadable, so a line with an empty price
    // for the bare area would leave moneyAll() empty.
    ProductDetailWgt form;
    form.updateProductDetail(record);
    QVERIFY(!form.moneyAll().isEmpty());
    QVERIFY(!form.form()->labelMoneyAll->text().isEmpty());
    QVERIFY(!form.attrValues().contains("下门板"));
}

void TestProductDetailRecord::offlineAndOnlinePriceAlike_data()
{
    QTest::addColumn<QString>("listPrice");
    QTest::addColumn<QString>("retail");

    // online the page's list and material rows come from the service, with
    // their retail prices; offline from the list priced by the library's
    // rule, the materials without them
    QTest::newRow("online") << "2100" << "from the service";
    QTest::newRow("offline") << "2400" << "";
}

// 复合门 B01 at 1000 x 1000 for a dealer: the same library rows give the same
// record and the same total, online and offline.
void TestProductDetailRecord::offlineAndOnlinePriceAlike()
{
    QFETCH(QString, listPrice);
    // Used only as a switch: any text means online. The retail prices themselves are written out
    // further down.
    QFETCH(QString, retail);

    // The test runs once per data row, so the ids have to be cleared before they are inserted
    // again.
    exec("DELETE FROM product WHERE id = 107");
    exec("DELETE FROM bom WHERE id IN (301, 302, 303)");
    exec("DELETE FROM color WHERE id = 207");
    exec("INSERT INTO product(id, name, price, base_price, unit, retail_price) "
         "VALUES(107, '复合门 B01', 2100, '1700', 1, '2400')");
    exec("INSERT INTO bom(id, name, price, unit, retail_price) VALUES(301, '磨砂玻璃', 80, 1, '120'), "
         "(302, '长虹玻璃', 90, 1, '130'), (303, '灰镜', 100, 1, '140')");
    exec("INSERT INTO color(id, name, price, unit, retail_price) VALUES(207, '烟灰', 26, 1, '36')");

    m_product->setProductData("107", "复合门 B01", "样品库产品", QString(), listPrice, "1700", 1);
    const bool online = !retail.isEmpty();
    m_product->setColor("207", "烟灰", "26", online ? "36" : QString(), 1);
    addArea("上门板", "301", "80", online ? "120" : QString(), 1);
    addArea("中门板", "302", "90", online ? "130" : QString(), 1);
    addArea("下门板", "303", "100", online ? "140" : QString(), 1);
    // Dealer 21 is given no price or coefficient in this file. Offline the items carry no retail
    // price, so the expected 120, 140 and 36 have to come from the retail_price columns inserted
    // above, and the product's 2100 from its price column although 2400 was passed in.
    const QVariantMap record = ProductDetailRecord::build(m_scene, false, "21");
    QCOMPARE(record.value("price").toString(), QString("2100"));
    QCOMPARE(entry(record, "上门板").value("price").toString(), QString("120"));
    QCOMPARE(entry(record, "下门板").value("price").toString(), QString("140"));
    QCOMPARE(record.value("color").toMap().value("price").toString(), QString("36"));

    ProductDetailWgt form;
    form.updateProductDetail(record);
    // Fixed price 1700 + product 2100 + materials 120 + 130 + 140 + colour 36 = 4226. Unit 1 is by
    // the piece, so the unit price is the same sum.
    QCOMPARE(form.form()->labelMoneyAll->text(), QString("4226 元"));
    QCOMPARE(form.moneyUnit(), QString("4226/1"));
}

// The class carries Q_OBJECT inside a source file, so its generated .moc has to be included after
// the class definition.
VOMIX_TEST_MAIN(TestProductDetailRecord)
#include "tst_productdetailrecord.moc"
