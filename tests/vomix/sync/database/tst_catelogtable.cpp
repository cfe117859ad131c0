/*
 * Runs CatelogTable against a real local database and reads the result back with plain SQL. The
 * schema is created once under a database name of its own, and init() empties the tables the tests
 * write to, so fixed ids can be used again. Rows go in through exec() or the class itself, and
 * column() brings back one value, often a group_concat() of several rows, for comparison.
 */
#include "testmain.h"

#include "catelogtable.h"
#include "localschema.h"
#include "vdatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;

// The local mirror of a kind's categories: which tables a kind may touch,
// branches walked through f_id (loops included), and the case table's own
// columns.
class TestCatelogTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void kindsMapToKnownTables_data();
    void kindsMapToKnownTables();
    void removeBranchEndsOnALoop();
    void caseRowsBelongToTheDealer();
    void namesAreValuesOnly();
    void placeAtMovesTheBlock();

private:
    static void exec(const QString &statement);
    static QString column(const QString &statement);
};

void TestCatelogTable::initTestCase()
{
    VDataBase::getInstance()->setName("catelogtable");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestCatelogTable::init()
{
    for (const char *table : {"product_catelog", "product", "case_catelog", "cases", "room_catelog"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

void TestCatelogTable::exec(const QString &statement)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // A failed QVERIFY2 returns from this helper alone; the calling test is marked failed but runs
    // on.
    QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

QString TestCatelogTable::column(const QString &statement)
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    // The marker keeps a failed query or a missing row apart from a stored NULL or empty text,
    // which both come back as an empty string.
    if (!query.exec(statement) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).toString();
}

void TestCatelogTable::kindsMapToKnownTables_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("categories");
    QTest::addColumn<QString>("items");
    QTest::newRow("product") << "product" << "product_catelog" << "product";
    QTest::newRow("case") << "case" << "case_catelog" << "cases";
    QTest::newRow("no item table") << "type" << "" << "";
    QTest::newRow("outside text") << "product_catelog; DROP TABLE product; --" << "" << "";
}

void TestCatelogTable::kindsMapToKnownTables()
{
    QFETCH(QString, kind);
    QFETCH(QString, categories);
    QFETCH(QString, items);
    const CatelogTable table(kind);
    QCOMPARE(table.catalogueTable(), categories);
    QCOMPARE(table.itemTable(), items);
    QCOMPARE(table.isKnown(), !categories.isEmpty());
    if (!table.isKnown())
        QVERIFY(!table.removeBranch(1));
}

void TestCatelogTable::removeBranchEndsOnALoop()
{
    // 4 -> 5 -> 6 -> 4: a loop of parent links; 9 is a category of its own
    exec("INSERT INTO product_catelog(id, name, priority, f_id) VALUES(4, 'a', 1, 6), (5, 'b', 2, 4), "
         "(6, 'c', 3, 5), (9, 'd', 4, 0)");
    exec("INSERT INTO product(id, cid, name) VALUES(40, 4, 'p'), (60, 6, 'q'), (90, 9, 'r')");
    const CatelogTable table("product");
    // Children are found by f_id: 5 names 4, 6 names 5, and 4 names 6 but is already in the list,
    // so the walk ends with 4, 5, 6.
    QCOMPARE(table.branch(4), (QList<int>{4, 5, 6}));
    QVERIFY(table.removeBranch(4));
    QCOMPARE(column("SELECT group_concat(id) FROM product_catelog"), QString("9"));
    QCOMPARE(column("SELECT group_concat(id) FROM product"), QString("90"));
}

void TestCatelogTable::caseRowsBelongToTheDealer()
{
    const CatelogTable table("case");
    QVERIFY(table.insert(31, "展厅", 2, 0, "77"));
    QCOMPARE(column("SELECT name || '|' || priority || '|' || f_id || '|' || clientId FROM case_catelog"),
             QString("展厅|2|0|77"));
    exec("INSERT INTO case_catelog(id, name, priority, f_id, clientId) VALUES(32, 'sub', 3, 31, 77)");
    exec("INSERT INTO cases(id, cid, name) VALUES(1, 32, 'x')");
    // The child 32 follows its parent to dealer 78.
    QVERIFY(table.moveBranch(31, 78));
    QCOMPARE(column("SELECT group_concat(clientId) FROM case_catelog"), QString("78,78"));
    QVERIFY(table.removeBranch(31));
    // The case hangs on subcategory 32, not on 31, so a count of 0 shows that items are removed
    // for the whole branch.
    QCOMPARE(column("SELECT count(*) FROM cases"), QString("0"));
}

void TestCatelogTable::namesAreValuesOnly()
{
    const QString name = "it's'); DELETE FROM product_catelog; --";
    const CatelogTable table("product");
    QVERIFY(table.insert(1, "x", 1, 0, "7"));
    QVERIFY(table.insert(2, name, 2, 0, "7"));
    QVERIFY(table.rename(1, name));
    // Inside an SQL literal two quotes stand for one. One match comes from the insert, the other
    // from the rename.
    QCOMPARE(column("SELECT count(*) FROM product_catelog WHERE name = 'it''s''); DELETE FROM product_catelog; --'"),
             QString("2"));
    QVERIFY(table.share(1, "8"));
    QVERIFY(table.share(1, "9"));
    // Sharing with 8 again adds no second entry.
    QVERIFY(table.share(1, "8"));
    QCOMPARE(column("SELECT share_ids FROM product_catelog WHERE id = 1"), QString("8,9"));
    QVERIFY(table.unshare(1));
    QCOMPARE(column("SELECT share_ids FROM product_catelog WHERE id = 1"), QString(""));
}

void TestCatelogTable::placeAtMovesTheBlock()
{
    exec("INSERT INTO room_catelog(id, name, priority, f_id) VALUES(1, 'a', 2, 0), (2, 'a1', 3, 1), (3, 'b', 4, 0)");
    const CatelogTable table("room");
    // Category 1 goes from 2 to 5, and its child 2 moves by the same 3 places from 3 to 6;
    // category 3 is outside the block and keeps 4.
    QVERIFY(table.placeAt(1, 5));
    QCOMPARE(column("SELECT group_concat(id || ':' || priority) FROM (SELECT * FROM room_catelog ORDER BY id)"),
             QString("1:5,2:6,3:4"));
}

VOMIX_TEST_MAIN(TestCatelogTable)
#include "tst_catelogtable.moc"
