/*
 * Checks how a dealer record is built from a map, how it turns into the texts of a table row, and
 * how a brand group stores such records. The tests build their VXDistributer objects from map
 * literals and share no state, so they may run in any order. statusCell() is data driven: Qt Test
 * calls it once for each row that statusCell_data() adds.
 */
#include "testmain.h"

#include "distributergroup.h"
#include "vxdistributer.h"

// Dealer records as the dealer tables show them.
class TestVXDistributer : public QObject
{
    Q_OBJECT

private slots:
    void fieldsFromMap();
    void statusCell_data();
    void statusCell();
    void rowAndTitles();
    void groupKeepsOrder();
};

void TestVXDistributer::fieldsFromMap()
{
    // id and login_times go in as numbers and must come out as text, while the text "true" must
    // become a bool.
    const QVariantMap map{{"brand", "北岸"}, {"id", 7},          {"name", "张三"},    {"phone", "138"},
                          {"city", "杭州"},  {"is_start", "1"},   {"libs", "A,B"},     {"lib_right", "1,0"},
                          {"albums", "X"},   {"login_times", 12}, {"is_online", "1"},  {"edit_product_price", "true"},
                          {"grade", "金牌"}, {"door_url", "d/1.jpg"}};
    const VXDistributer d(map);
    QCOMPARE(d.brand, QString("北岸"));
    QCOMPARE(d.id, QString("7"));
    QCOMPARE(d.login_times, QString("12"));
    QCOMPARE(d.lib_right, QString("1,0"));
    QVERIFY(d.edit_product_price);
    QCOMPARE(d.grade, QString("金牌"));
    QCOMPARE(d.door_url, QString("d/1.jpg"));

    // The braces matter: with round brackets this line would declare a function taking a
    // QVariantMap() parameter.
    const VXDistributer empty{QVariantMap()};
    QVERIFY(empty.name.isEmpty());
    QVERIFY(!empty.edit_product_price);
}

void TestVXDistributer::statusCell_data()
{
    QTest::addColumn<QVariant>("isStart");
    QTest::addColumn<QString>("cell");
    QTest::newRow("missing") << QVariant() << "禁用";
    QTest::newRow("zero") << QVariant("0") << "禁用";
    QTest::newRow("one") << QVariant("1") << "启用";
    QTest::newRow("one as number") << QVariant(1) << "启用";
    // A number conversion skips leading blanks and would read " 1" as 1, so this row pins a
    // comparison of the text itself.
    QTest::newRow("one with a blank") << QVariant(" 1") << "禁用";
}

void TestVXDistributer::statusCell()
{
    QFETCH(QVariant, isStart);
    QFETCH(QString, cell);
    QVariantMap map;
    // The "missing" row leaves the key out altogether instead of storing an invalid value under
    // it.
    if (isStart.isValid())
        map.insert("is_start", isStart);
    QCOMPARE(VXDistributer(map).rowTexts().at(5), cell);
}

void TestVXDistributer::rowAndTitles()
{
    const VXDistributer d(QVariantMap{{"name", "李四"}, {"id", "9"}, {"city", "苏州"}, {"libs", "L"},
                                      {"albums", "M"}, {"login_times", "3"}});
    const QStringList cells = d.rowTexts();
    // The map has no is_start, so cell 5 falls back to 禁用.
    QCOMPARE(cells, QStringList({"李四", "9", "苏州", "L", "M", "禁用", "否", "3"}));
    const QStringList titles = distributerColumnTitles();
    // The last title, 操作, has no text from rowTexts(), hence nine titles for eight cells.
    QCOMPARE(titles.size(), cells.size() + 1);
    QCOMPARE(titles.first(), QString("客户"));
    QCOMPARE(titles.last(), QString("操作"));
}

void TestVXDistributer::groupKeepsOrder()
{
    DistributerGroup group("未分配品牌");
    QVERIFY(group.distributers().isEmpty());
    // The ids go in as 2, then 1, so a group that sorted by id would fail below.
    group.addDistributer(VXDistributer(QVariantMap{{"id", "2"}}));
    group.addDistributer(VXDistributer(QVariantMap{{"id", "1"}}));
    QCOMPARE(group.brand, QString("未分配品牌"));
    QCOMPARE(group.distributers().size(), 2);
    QCOMPARE(group.distributers().at(0).id, QString("2"));
    QCOMPARE(group.distributers().at(1).id, QString("1"));
}

VOMIX_TEST_MAIN(TestVXDistributer)
#include "tst_vxdistributer.moc"
