/*
 * Checks that MeasureFormatReload::store() swaps the stored measure formats for those in a server
 * reply, or keeps the old ones when the reply has no usable list. Before each data row init() puts
 * the same two formats in the table and sets a trigger that refuses one name. store() then feeds
 * in the reply and compares both the returned flag and the whole table, read back as text by
 * stored().
 */
#include "testmain.h"

#include "localschema.h"
#include "measureformatreload.h"
#include "vdatabase.h"

#include <QSqlQuery>

using Fendal::VDataBase;

namespace {

bool exec(const QString &sql)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    return query.exec(sql);
}

// "id name priority related_fid" of every stored measure format, by id
QStringList stored()
{
    QStringList rows;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.exec("SELECT id, name, priority, related_fid FROM measure_format ORDER BY id");
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString()}
                        .join(' ');
    return rows;
}

// What stored() gives for the two rows written by init(); the two must be changed together.
const QStringList kOld{"1 W 1 1", "2 H 2 2"};

} // namespace

// The measure formats read again from the server replace the local ones
// whole, or leave them as they were.
class TestMeasureFormatReload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VDataBase::getInstance()->setName("reload");
        LocalSchema::run(VDataBase::getInstance()->getDataBase());
    }

    void init()
    {
        // init() runs for each data row on the same database, so the trigger is still there from
        // the row before, and creating it again would fail.
        QVERIFY(exec("DROP TRIGGER IF EXISTS refuse"));
        QVERIFY(exec("DELETE FROM measure_format"));
        QVERIFY(exec("INSERT INTO measure_format (id, name, priority, related_fid) VALUES "
                     "(1, 'W', 1, 1), (2, 'H', 2, 2)"));
        // Lets a test have the database refuse a single row. ABORT undoes the failing insert alone
        // and leaves the transaction open, so rows inserted by other statements stay.
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE INSERT ON measure_format WHEN NEW.name = 'bad' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }

    void store_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("after");
        // Ids and priorities come as numbers or as text, and both are taken. Format 1 is replaced,
        // 3 is new, and 2 goes because the list doesn't name it. The result is ordered by id, not
        // as in the reply.
        QTest::newRow("a list") << QByteArray(R"({"measue_format": [{"id": 3, "name": "T", "priority": 1,)"
                                              R"( "related_fid": 3}, {"id": "1", "name": "W2", "priority": "2",)"
                                              R"( "related_fid": 1}], "order_format": []})")
                                << true << QStringList{"1 W2 2 1", "3 T 1 3"};
        // An empty list is still a list: it is taken, and the table ends up empty.
        QTest::newRow("an empty list") << QByteArray(R"({"measue_format": []})") << true << QStringList();
        QTest::newRow("a row without a number is left out")
                << QByteArray(R"({"measue_format": [{"id": "x", "name": "Q", "priority": 1, "related_fid": 1},)"
                              R"( {"id": 4, "name": "R", "priority": 1, "related_fid": 2}]})")
                << true << QStringList{"4 R 1 2"};
        // one row the database refuses is left out alone, as in the full load
        QTest::newRow("a row the database refuses")
                << QByteArray(R"({"measue_format": [{"id": 4, "name": "R", "priority": 1, "related_fid": 2},)"
                              R"( {"id": 5, "name": "bad", "priority": 2, "related_fid": 1}]})")
                << true << QStringList{"4 R 1 2"};
        // From here on there is no usable list, so the result is false and the old rows must still
        // be there. Emptying the table before the reply is checked would lose them.
        QTest::newRow("no list") << QByteArray(R"({"measue_format": {"id": 4}})") << false << kOld;
        QTest::newRow("no such member") << QByteArray(R"({"order_format": []})") << false << kOld;
        QTest::newRow("no object") << QByteArray("error") << false << kOld;
        // The first row is nearly whole, but the JSON never closes, so nothing of it may be
        // stored.
        QTest::newRow("cut short") << QByteArray(R"({"measue_format": [{"id": 4, "name": "R")") << false << kOld;
    }

    void store()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, taken);
        QFETCH(QStringList, after);
        QCOMPARE(MeasureFormatReload::store(reply), taken);
        QCOMPARE(stored(), after);
    }
};

VOMIX_TEST_MAIN(TestMeasureFormatReload)
#include "tst_measureformatreload.moc"
