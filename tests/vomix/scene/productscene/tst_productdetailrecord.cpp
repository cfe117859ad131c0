#include "testmain.h"

#include "localschema.h"
#include "productdetailrecord.h"
#include "vdatabase.h"
#include "vxbomitem.h"
#include "vxproductitem.h"
#include "vxproductscene.h"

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

private:
    static void exec(const QString &statement);
    VXBomItem *addArea(const QString &name, const QString &bid, const QString &price,
                       const QString &retailPrice = QString(), int unit = 0);
    static QVariantMap entry(const QVariantMap &record, const QString &area);

    VXProductScene *m_scene = nullptr;
    VXProductItem *m_product = nullptr;
};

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
    delete m_scene;
    m_scene = nullptr;
    m_product = nullptr;
}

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

QVariantMap TestProductDetailRecord::entry(const QVariantMap &record, const QString &area)
{
    for (const QVariant &value : record.value("bomInfo").toList()) {
        if (value.toMap().value("area_name") == area)
            return value.toMap();
    }
    return QVariantMap();
}

void TestProductDetailRecord::sceneWithoutProductGivesNothing()
{
    VXProductScene empty;
    QVERIFY(ProductDetailRecord::build(&empty, false, "12").isEmpty());
    QVERIFY(ProductDetailRecord::build(nullptr, true, QString()).isEmpty());
}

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
    QStringList counted;
    for (VXBomItem *item : m_scene->bomItems()) {
        if (item->area() != "遮挡区")
            counted << item->area();
    }
    // Scene order, without the uncounted area.
    QCOMPARE(areas, counted);
    QCOMPARE(areas.size(), 2);
}

VOMIX_TEST_MAIN(TestProductDetailRecord)
#include "tst_productdetailrecord.moc"
