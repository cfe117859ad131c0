/*
 * Exercises one process-wide cache against a real database table, and apart from that the emptying
 * of an item model. The cache tests form a sequence: slots run in the order they are declared, the
 * table made in the first is filled and changed by the later ones, and nothing resets the cache in
 * between. Moving one of these slots, or running it alone, therefore breaks what it expects.
 */
#include "colorsettingcache.h"
#include "testmain.h"
#include "threadrunner.h"
#include "vdatabase.h"

#include <QSqlQuery>
#include <QStandardItemModel>

// The in-memory copy of "color_setting" and the item-model helper beside it.
class TestColorSettingCache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void failedQueryKeepsCache();
    void smallestKeyAsTextWins();
    void reloadAddsAndReplaces();
    void exactTextMatch();
    void loadOnWorkerThread();
    void clearItemModelDeletesItems();

private:
    static void exec(const QString &sql);
};

// A failed QVERIFY2 returns from this helper only: the test is marked as failed, but the calling
// slot runs on.
void TestColorSettingCache::exec(const QString &sql)
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

void TestColorSettingCache::initTestCase()
{
    Fendal::VDataBase::getInstance()->setName(QStringLiteral("13800000002"));
}

void TestColorSettingCache::failedQueryKeepsCache()
{
    // no table yet
    QVERIFY(!ColorSettingCache::instance()->load());
    QCOMPARE(ColorSettingCache::instance()->fileUrl("1", "2"), QString());
    exec("CREATE TABLE color_setting(id integer primary key, pid text, color_id text, file_url text)");
    QVERIFY(ColorSettingCache::instance()->load()); // empty table still loads
}

void TestColorSettingCache::smallestKeyAsTextWins()
{
    // Both rows share the pair 100 and 5. As a number 9 is the smaller id, but as text "10" sorts
    // before "9", so ten.jpg is expected.
    exec("INSERT INTO color_setting VALUES(9, '100', '5', 'nine.jpg')");
    exec("INSERT INTO color_setting VALUES(10, '100', '5', 'ten.jpg')");
    QVERIFY(ColorSettingCache::instance()->load());
    QCOMPARE(ColorSettingCache::instance()->fileUrl("100", "5"), QStringLiteral("ten.jpg"));
}

void TestColorSettingCache::reloadAddsAndReplaces()
{
    // Id 10 is the row that won before, so its new address must show after the next load.
    exec("UPDATE color_setting SET file_url = 'ten2.jpg' WHERE id = 10");
    exec("INSERT INTO color_setting VALUES(11, '200', '6', 'eleven.jpg')");
    QVERIFY(ColorSettingCache::instance()->load());
    QCOMPARE(ColorSettingCache::instance()->fileUrl("100", "5"), QStringLiteral("ten2.jpg"));
    exec("DELETE FROM color_setting WHERE id = 11");
    QVERIFY(ColorSettingCache::instance()->load());
    // gone from the table, still known until the process ends
    QCOMPARE(ColorSettingCache::instance()->fileUrl("200", "6"), QStringLiteral("eleven.jpg"));
}

void TestColorSettingCache::exactTextMatch()
{
    // The stored pair is 100 and 5: "05" equals it as a number only, and the next line has the two
    // parts swapped.
    QCOMPARE(ColorSettingCache::instance()->fileUrl("100", "05"), QString());
    QCOMPARE(ColorSettingCache::instance()->fileUrl("5", "100"), QString());
}

void TestColorSettingCache::loadOnWorkerThread()
{
    // The row is inserted here and loaded on another thread. Qt ties a database connection to the
    // thread that made it, so load cannot simply borrow the one used here.
    exec("INSERT INTO color_setting VALUES(12, '300', '7', 'twelve.jpg')");
    QVERIFY(VomixTest::runOnThread([] { return ColorSettingCache::instance()->load(); }));
    QCOMPARE(ColorSettingCache::instance()->fileUrl("300", "7"), QStringLiteral("twelve.jpg"));
}

void TestColorSettingCache::clearItemModelDeletesItems()
{
    struct CountingItem : QStandardItem
    {
        explicit CountingItem(int *deleted) : m_deleted(deleted) {}
        ~CountingItem() override { ++*m_deleted; }
        int *m_deleted;
    };
    // Declared before the model, because locals are destroyed in reverse order: the model would
    // delete any items it still had while the counter exists.
    int deleted = 0;
    QStandardItemModel model;
    for (int i = 0; i < 3; ++i)
        model.appendRow(new CountingItem(&deleted));
    clearItemModel(&model);
    QCOMPARE(deleted, 3);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);

    QStandardItemModel empty;
    clearItemModel(&empty);
    QCOMPARE(empty.rowCount(), 0);
    QCOMPARE(empty.columnCount(), 0);
}

VOMIX_TEST_MAIN(TestColorSettingCache)
#include "tst_colorsettingcache.moc"
