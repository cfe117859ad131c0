/*
 * Compares LocalRowReader with QSqlQuery on one in-memory database: a value is stored through Qt,
 * read back by both, and must agree in type, null state and content. Rows are read live from the
 * reader and again from LocalRows, which keeps them after the statement has ended. The other tests
 * cover bound values and a statement that can't be prepared. The table and the connection are
 * shared by all tests, so those that store rows empty the table first.
 */
#include "testmain.h"

#include "localrowreader.h"
#include "localrows.h"

#include <QSqlDatabase>
#include <QSqlQuery>

// Rows read on SQLite's own interface come back as Qt's driver gives them,
// read live or kept for later.
class TestLocalRowReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void valuesAsTheDriverGivesThem_data();
    void valuesAsTheDriverGivesThem();
    void rowsKeptAfterTheStatementEnds();
    void boundValuesChooseTheRows();
    void aBrokenStatementReadsNothing();

private:
    // The in-memory database belongs to this one connection and goes when it closes; a reader on
    // another connection would find no table.
    QSqlDatabase m_db;
};

void TestLocalRowReader::initTestCase()
{
    m_db = QSqlDatabase::addDatabase("QSQLITE", "rowreader");
    m_db.setDatabaseName(":memory:");
    QVERIFY(m_db.open());
    QSqlQuery query(m_db);
    // columns of each affinity, as the local tables declare them
    QVERIFY(query.exec("CREATE TABLE t(id integer primary key, txt text, num int(4), price varchar(255), "
                       "real double, raw blob, untyped)"));
}

void TestLocalRowReader::cleanupTestCase()
{
    m_db.close();
    // The member's handle has to be let go before the connection is removed, or Qt warns that it
    // is still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase("rowreader");
}

void TestLocalRowReader::valuesAsTheDriverGivesThem_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("ascii text") << "txt" << QVariant("upload/bom/oak.png");
    QTest::newRow("chinese text") << "txt" << QVariant(QStringLiteral("橡木饰面"));
    // The last character lies outside the 16-bit range: two units in a QString, four bytes in
    // UTF-8.
    QTest::newRow("text past the basic plane") << "txt" << QVariant(QStringLiteral("木\U0001F333"));
    // Empty text must stay apart from null, which has a row of its own below; the same goes for
    // the empty blob.
    QTest::newRow("empty text") << "txt" << QVariant(QString(""));
    // The length of 3 is given because the text has a zero inside. A reader that stops at the zero
    // would return just "a".
    QTest::newRow("text with a zero") << "txt" << QVariant(QString::fromUtf16(u"a\u0000b", 3));
    QTest::newRow("integer") << "num" << QVariant(qlonglong(42));
    // This is -(2^53 + 1), which a double can't hold exactly, so a reader that goes through a
    // double would come back one off. The column has no type, so SQLite stores the value as it is.
    QTest::newRow("integer past 32 bits") << "untyped" << QVariant(qlonglong(-9007199254740993LL));
    // The column's affinity turns the text "7" into the integer 7 on storing; in the next row 12.5
    // becomes the text "12.5". The reader has to go by the stored value, not by what was bound.
    QTest::newRow("number text in an integer column") << "num" << QVariant("7");
    QTest::newRow("number in a text column") << "price" << QVariant(12.5);
    QTest::newRow("real") << "real" << QVariant(0.1);
    // Must come back as a double, though 3.0 could pass for an integer.
    QTest::newRow("whole real") << "real" << QVariant(3.0);
    QTest::newRow("null") << "txt" << QVariant();
    // The length is given here too, as the first byte is zero.
    QTest::newRow("blob") << "raw" << QVariant(QByteArray("\x00\xff\x80z", 4));
    QTest::newRow("empty blob") << "raw" << QVariant(QByteArray(""));
}

void TestLocalRowReader::valuesAsTheDriverGivesThem()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QSqlQuery query(m_db);
    QVERIFY(query.exec("DELETE FROM t"));
    // A column name can't be bound, so it is put into the text; the value itself is bound.
    QVERIFY(query.prepare(QString("INSERT INTO t(id,%1) VALUES(1,?)").arg(column)));
    query.addBindValue(stored);
    QVERIFY(query.exec());

    QVERIFY(query.exec(QString("SELECT %1 FROM t").arg(column)));
    QVERIFY(query.next());
    // Qt's own reading of the same stored row is the yardstick, so the table of cases needs no
    // expected results.
    const QVariant expected = query.value(0);
    query.finish();

    LocalRowReader reader(m_db, QString("SELECT %1 FROM t").arg(column));
    QVERIFY2(reader.isReady(), qPrintable(reader.lastError()));
    QVERIFY(reader.next());
    // Both readings come from the current row, so they are taken before next() moves off it.
    const QVariant live = reader.value(0);
    LocalRows rows;
    reader.keepRow(&rows);
    QVERIFY(!reader.next());
    // Read after next() has returned false, when the statement has no current row any more.
    const QVariant kept = rows.value(0, 0);

    for (const QVariant &read : {live, kept}) {
        // Type and null state are compared on their own because QVariant's equality may convert
        // between types, so that a wrong type could still compare equal.
        QCOMPARE(read.userType(), expected.userType());
        QCOMPARE(read.isNull(), expected.isNull());
        QCOMPARE(read, expected);
        QCOMPARE(read.toString(), expected.toString());
    }
}

void TestLocalRowReader::rowsKeptAfterTheStatementEnds()
{
    QSqlQuery query(m_db);
    QVERIFY(query.exec("DELETE FROM t"));
    QVERIFY(query.prepare("INSERT INTO t(id,txt,num,real,raw) VALUES(?,?,?,?,?)"));
    // The nulls stand between filled columns, so a null that was skipped would shift the values
    // after it.
    const QList<QVariantList> stored{{1, QStringLiteral("胡桃木"), 3, 1.25, QByteArray("ab")},
                                     {2, "plain", QVariant(), 2.5, QVariant()},
                                     {3, QVariant(), -8, QVariant(), QByteArray("\x01", 1)}};
    for (const QVariantList &row : stored) {
        // Each exec() starts the positions afresh, so one prepared statement serves all three
        // rows.
        for (const QVariant &value : row)
            query.addBindValue(value);
        QVERIFY(query.exec());
    }
    LocalRows rows;
    {
        // The reader ends with this block; the kept rows are then read with nothing left of the
        // statement.
        LocalRowReader reader(m_db, "SELECT id,txt,num,real,raw FROM t ORDER BY id");
        while (reader.next())
            reader.keepRow(&rows);
    }
    QCOMPARE(rows.rowCount(), 3);
    QVERIFY(query.exec("SELECT id,txt,num,real,raw FROM t ORDER BY id"));
    // Both selects order by id, so row n of one matches row n of the other.
    for (int row = 0; row < 3; ++row) {
        QVERIFY(query.next());
        for (int column = 0; column < 5; ++column) {
            QCOMPARE(rows.value(row, column).userType(), query.value(column).userType());
            QCOMPARE(rows.value(row, column), query.value(column));
        }
    }
}

void TestLocalRowReader::boundValuesChooseTheRows()
{
    QSqlQuery query(m_db);
    QVERIFY(query.exec("DELETE FROM t"));
    for (int id = 1; id <= 6; ++id)
        QVERIFY(query.exec(QString("INSERT INTO t(id) VALUES(%1)").arg(id)));
    LocalRowReader between(m_db, "SELECT id FROM t WHERE id BETWEEN ? AND ? ORDER BY id");
    // Bind positions count from 0, and BETWEEN includes both ends: 2 and 4 give the ids 2, 3 and
    // 4.
    between.bindInteger(0, 2);
    between.bindInteger(1, 4);
    QList<qint64> ids;
    while (between.next())
        ids << between.integer(0);
    QCOMPARE(ids, (QList<qint64>{2, 3, 4}));

    LocalRowReader listed(m_db, "SELECT id FROM t WHERE id IN (SELECT value FROM json_each(?)) ORDER BY id");
    // A whole list goes in as one bound JSON text. The 1 given twice matches its row once, 9 has
    // no row, and ORDER BY puts 1 before 6.
    listed.bindText(0, "[6,1,9,1]");
    ids.clear();
    while (listed.next())
        ids << listed.integer(0);
    QCOMPARE(ids, (QList<qint64>{1, 6}));
}

void TestLocalRowReader::aBrokenStatementReadsNothing()
{
    // Preparing fails because the table doesn't exist. The reader can still be used: it says so,
    // names the table in its error and gives no rows.
    LocalRowReader reader(m_db, "SELECT x FROM nowhere");
    QVERIFY(!reader.isReady());
    QVERIFY2(reader.lastError().contains("nowhere"), qPrintable(reader.lastError()));
    QVERIFY(!reader.next());
}

VOMIX_TEST_MAIN(TestLocalRowReader)
#include "tst_localrowreader.moc"
