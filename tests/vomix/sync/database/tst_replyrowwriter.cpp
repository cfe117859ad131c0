#include "testmain.h"

#include "dataupdate.h"
#include "loadstep.h"
#include "localschema.h"
#include "replymutator.h"
#include "replyreader.h"
#include "replyrowwriter.h"
#include "vdatabase.h"
#include "vjson.h"

#include <QSqlQuery>
#include <QSqlRecord>

using Fendal::VDataBase;

namespace {

// Every number column of a product, so that a row is stored.
const QByteArray kProductBase = R"("cid":1,"price":1,"sale_price":2,"view_times":3,"buy_times":4,)"
                                R"("change_count":5,"is_by_area":0,"unit":1)";

QByteArray productRow(const QByteArray &members)
{
    return "{" + kProductBase + "," + members + "}";
}

const char *const kTables[] = { "product", "library", "product_price" };

} // namespace

// Rows written straight from a reply's text end in the database as the JSON
// reader's rows do, and a reply the JSON reader refuses writes none.
class TestReplyRowWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowsAsTheJsonReaderWrites_data();
    void rowsAsTheJsonReaderWrites();
    void mutatedRowsAsTheJsonReaderWrites();
    void repeatedValuesAsTheJsonReaderWrites();
    void numbersInTextColumnsAsTheJsonReaderWrites();
    void rowsTheDatabaseRefusesAmongManyAreNamedInOrder_data();
    void rowsTheDatabaseRefusesAmongManyAreNamedInOrder();
    void stopBetweenRowsWritesNoMore_data();
    void stopBetweenRowsWritesNoMore();
    void refusedReplyWritesNothing_data();
    void refusedReplyWritesNothing();
    void rowNestedPastTheLimitIsRefusedAlone();
    void numbersAreStoredAsSentAndKeysPastTheirRangeRefused();

private:
    QString compareWrites(const QByteArray &reply);
    static void writeStreamed(QSqlDatabase db, const ReplyReader &reader, const LoadStep &step);
    static void writeParsed(QSqlDatabase db, const QVariantList &rows, const LoadStep &step);
    static QStringList tableText(QSqlDatabase db, const QString &table);
    static QStringList productNames();

    QSqlDatabase m_streamed;
    QSqlDatabase m_parsed;
};

void TestReplyRowWriter::initTestCase()
{
    const QString folder = VomixTest::TestEnvironment::dataDir();
    m_streamed = QSqlDatabase::addDatabase("QSQLITE", "streamed");
    m_streamed.setDatabaseName(folder + "/streamed.db3");
    m_parsed = QSqlDatabase::addDatabase("QSQLITE", "parsed");
    m_parsed.setDatabaseName(folder + "/parsed.db3");
    for (QSqlDatabase *db : { &m_streamed, &m_parsed }) {
        QVERIFY(db->open());
        // one transaction, as the load's: nothing waits for the disk
        QVERIFY(db->transaction());
        LocalSchema::run(*db);
    }
}

void TestReplyRowWriter::cleanupTestCase()
{
    for (QSqlDatabase *db : { &m_streamed, &m_parsed }) {
        db->rollback();
        db->close();
    }
    m_streamed = m_parsed = QSqlDatabase();
    QSqlDatabase::removeDatabase("streamed");
    QSqlDatabase::removeDatabase("parsed");
}

// As the load writes a list from the reply's text: the plain rows by the
// row writer, the others through the JSON reader.
void TestReplyRowWriter::writeStreamed(QSqlDatabase db, const ReplyReader &reader, const LoadStep &step)
{
    QVERIFY(ReplyRowWriter::canWrite(db, step));
    ReplyRowWriter writer(db, step, ReplyRowWriter::RefusedRow());
    const ReplyRowWriter::Result result = writer.writeAll(
            [&](const ReplyRowWriter::RowVisitor &visit) { return reader.forEachText(step.listKey, visit); },
            reader.count(step.listKey), [] { return false; });
    QCOMPARE(result, ReplyRowWriter::Done);
}

void TestReplyRowWriter::writeParsed(QSqlDatabase db, const QVariantList &rows, const LoadStep &step)
{
    QSqlQuery query(db);
    QVERIFY(step.prepare(query));
    for (const QVariant &row : rows)
        QVERIFY(step.write(query, row.toMap()) != LoadStep::Failed);
}

// Each row's columns as their type and exact text, in key order.
QStringList TestReplyRowWriter::tableText(QSqlDatabase db, const QString &table)
{
    static QHash<QString, QString> selects; // both databases have the one schema
    QString &select = selects[table];
    if (select.isEmpty()) {
        QStringList columns;
        for (const QString &column : LocalSchema::existingColumns(db, table)) {
            const QString name = LocalSchema::quoted(column);
            columns << QString("typeof(%1) || ':' || CASE typeof(%1) WHEN 'real' THEN printf('%!.20g', %1) "
                               "ELSE hex(%1) END")
                               .arg(name);
        }
        select = QString("SELECT %1 FROM %2 ORDER BY id").arg(columns.join(" || ' ' || "), table);
    }
    QSqlQuery query(db);
    QStringList out;
    if (!query.exec(select))
        return { "query failed" };
    while (query.next())
        out << query.value(0).toString();
    return out;
}

// Empty when the two ways of writing `reply` stored the same rows.
QString TestReplyRowWriter::compareWrites(const QByteArray &reply)
{
    const ReplyReader reader(reply);
    bool ok = false;
    const QVariantMap whole = parse(QString::fromUtf8(reply), ok).toMap();
    for (const char *name : kTables) {
        const LoadStep &step = *LoadStep::forTable(name);
        for (QSqlDatabase db : { m_streamed, m_parsed })
            QSqlQuery(db).exec(QString("DELETE FROM %1").arg(name));
        writeStreamed(m_streamed, reader, step);
        writeParsed(m_parsed, whole.value(step.listKey).toList(), step);
        const QStringList streamed = tableText(m_streamed, name);
        const QStringList parsed = tableText(m_parsed, name);
        if (streamed != parsed)
            return QString("%1: streamed %2\nparsed %3").arg(name, streamed.join('\n'), parsed.join('\n'));
    }
    return QString();
}

void TestReplyRowWriter::rowsAsTheJsonReaderWrites_data()
{
    QTest::addColumn<QByteArray>("row");
    // the escape takes four decoded characters: the quote after the bytes,
    // then the next quote closes the text and "1name" is the key "name"
    QTest::newRow("\\u takes the closing quote")
            << productRow("\"id\":5,\"x\":\"\\u\xcc\x9a\xed\x98\",\"1name\":\"A\"");
    QTest::newRow("\\u ends inside a character of two units")
            << productRow("\"id\":6,\"x\":\"\\u123\xf0\x9f\x98\x80\",\"name\":\"B\"");
}

void TestReplyRowWriter::rowsAsTheJsonReaderWrites()
{
    QFETCH(QByteArray, row);
    const QByteArray reply = R"({"library":[],"product":[)" + row + "]}";
    QVERIFY(ReplyReader(reply).isValid());
    bool ok = false;
    QVERIFY(parse(QString::fromUtf8(reply), ok).toMap().value("product").toList().size() == 1 && ok);
    const QString differs = compareWrites(reply);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QCOMPARE(tableText(m_parsed, "product").size(), 1);
}

// Rows garbled at random, in the replies the reader takes, are written as
// the JSON reader reads them.
void TestReplyRowWriter::mutatedRowsAsTheJsonReaderWrites()
{
    const QByteArray reply = "{\"library\":[{\"id\":1,\"name\":\"默认\",\"is_open\":\"1\",\"priority\":\"\"},"
                             "{\"id\":2,\"name\":\"\\u5ba2\\u5385\",\"priority\":null},{\"id\":3,\"priority\":7}],"
                             "\"product\":["
            + productRow(R"("id":10,"name":"实木书桌","note":"环保 \"A\" \\ \/","rids":",1,2,","base_price":"800")")
            + "," + productRow("\"id\":\"11\",\"name\":\"\\u4e2d\\u6587 \\ud83d\\ude00\",\"price\":\"12.5\","
                               "\"mark\":\"\xf0\x9f\x98\x80 \xe4\xb8\xad\",\"checked\":true,\"x\":{\"y\":[1]}")
            + "," + productRow(R"("id":12,"name":"","sale_price":-3,"is_trial":"","client_id":"9")") + "]}";
    QVERIFY(compareWrites(reply).isEmpty());
    QCOMPARE(tableText(m_parsed, "product").size(), 3);
    QCOMPARE(tableText(m_parsed, "library").size(), 3);
    QRandomGenerator random(7);
    const int rounds = 1500;
    int compared = 0;
    for (int i = 0; i < rounds; ++i) {
        const QByteArray text = ReplyMutator::mutated(reply, random);
        if (!ReplyReader(text).isValid())
            continue;
        ++compared;
        const QString differs = compareWrites(text);
        if (!differs.isEmpty())
            QFAIL(qPrintable(QString("reply %1 \"%2\": %3")
                                     .arg(i)
                                     .arg(QString::fromLatin1(text.toPercentEncoding(" {}[]\":,")), differs)));
    }
    QVERIFY2(compared > rounds / 10, qPrintable(QString("%1 replies read").arg(compared)));
}

// A value the row before bound stays bound: rows that repeat, change, are
// read by the JSON reader, are refused half-way or name their members in
// another order in between still end as the JSON reader's rows.
void TestReplyRowWriter::repeatedValuesAsTheJsonReaderWrites()
{
    const QByteArray same = R"("name":"桌","note":"n","rids":",1,",)";
    const QByteArray reply = "{\"library\":[],\"product\":["
            + productRow("\"id\":1," + same + "\"mark\":\"a\"") + ","
            + productRow("\"id\":2," + same + "\"mark\":\"a\"") + ","
            // an escape: the JSON reader reads this one, its texts are gone after it
            + productRow("\"id\":3,\"name\":\"\\u684cX\",\"note\":\"m\",\"rids\":\",2,\",\"mark\":\"b\"") + ","
            + productRow("\"id\":4," + same + "\"mark\":\"a\"") + ","
            // refused at its price, after the columns before it were bound
            + R"({"cid":2,"price":"x","id":5,"name":"gone","note":"m"})" + ","
            + productRow("\"id\":6," + same + "\"mark\":\"a\"") + ","
            // the same members in another order, one more and one less
            + R"({"unit":1,"mark":"a","rids":",1,","note":"n","name":"桌","id":7,"extra":0,"is_by_area":0,)"
              R"("change_count":5,"buy_times":4,"view_times":3,"sale_price":2,"price":1,"cid":1})" + ","
            + R"({"id":8,"cid":1,"price":1})" + ","
            + productRow("\"id\":9," + same + "\"mark\":\"a\",\"price\":\"1\",\"sale_price\":\"\"") + ","
            // a name that begins as the one the row before had in its place
            + R"({"cid2":5,"price":7,"cid":1,"id":10,"name":"p"})" + "]}";
    QVERIFY(ReplyReader(reply).isValid());
    const QString differs = compareWrites(reply);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    QCOMPARE(tableText(m_parsed, "product").size(), 9);
}

// Columns declared as text store a number as the JSON reader's row does:
// whole numbers as their digits, whatever form the reply gave them in.
void TestReplyRowWriter::numbersInTextColumnsAsTheJsonReaderWrites()
{
    const QByteArray reply = R"({"library":[],"product":[],"product_price":[)"
                             R"({"id":1,"pid":1,"grade_id":1,"price":1000,"discount":"0.9"},)"
                             R"({"id":2,"pid":1,"grade_id":2,"price":1000,"discount":0.9},)"
                             R"({"id":3,"pid":2,"grade_id":1,"price":"0012","discount":"1"},)"
                             R"({"id":4,"pid":2,"grade_id":2,"price":-7,"discount":"-0"},)"
                             R"({"id":5,"pid":3,"grade_id":1,"price":"1e3","discount":"12.50"},)"
                             R"({"id":6,"pid":3,"grade_id":2,"price":9223372036854775807,"discount":1.0},)"
                             R"({"id":7,"pid":4,"grade_id":1,"price":1000,"discount":""}]})";
    QVERIFY(ReplyReader(reply).isValid());
    const QString differs = compareWrites(reply);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    const QStringList rows = tableText(m_parsed, "product_price");
    QCOMPARE(rows.size(), 6);
    // the whole number is stored as the text "1000"
    QVERIFY2(rows.first().contains(QString("text:") + QByteArray("1000").toHex().toUpper()), qPrintable(rows.first()));
}

namespace {

// `count` products: some the test's trigger refuses, some escaped (for the
// JSON reader), now and then a row with no key, and the last quarter with
// the ids of earlier ones. `refused` names the refused rows in their order,
// `taken` holds the rows the database should end with.
QByteArray productList(int count, QStringList &refused, QVariantList &taken)
{
    QByteArray rows;
    for (int i = 1; i <= count; ++i) {
        const int id = i > count * 3 / 4 ? i - count / 2 : i;
        QByteArray name = "p" + QByteArray::number(i);
        bool refuse = false;
        switch (i % 97) {
        case 5:
        case 70:
        case 71:
            name = "refused " + name;
            refuse = true;
            break;
        case 40:
            name = "esc\\u0061ped " + name; // read by the JSON reader
            break;
        case 75:
            rows += R"({"id":"x","name":"no key"},)";
            refused << "no key";
            break;
        case 90:
            name = "refused esc\\u0061ped " + name;
            refuse = true;
            break;
        }
        if (refuse)
            refused << QString::number(id);
        const QByteArray row = productRow("\"id\":" + QByteArray::number(id) + ",\"name\":\"" + name + "\"");
        rows += row + ",";
        bool ok = false;
        if (!refuse)
            taken << parse(QString::fromUtf8(row), ok);
    }
    rows.chop(1);
    return R"({"library":[],"product":[)" + rows + "]}";
}

} // namespace

void TestReplyRowWriter::rowsTheDatabaseRefusesAmongManyAreNamedInOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("a short list") << 300;
    QTest::newRow("a list read on a thread of its own") << 5000;
}

// Rows go to the database many at a time: a row the database refuses in the
// middle of them leaves out that row alone, and every refused row, by the
// rules or by the database, is handed over in the order of the reply.
void TestReplyRowWriter::rowsTheDatabaseRefusesAmongManyAreNamedInOrder()
{
    QFETCH(int, count);
    QStringList expected;
    QVariantList taken;
    const QByteArray reply = productList(count, expected, taken);
    const ReplyReader reader(reply);
    QVERIFY(reader.isValid());

    const LoadStep &step = *LoadStep::forTable("product");
    for (QSqlDatabase db : { m_streamed, m_parsed })
        QVERIFY(QSqlQuery(db).exec("DELETE FROM product"));
    QVERIFY(QSqlQuery(m_streamed).exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON product WHEN NEW.name "
                                       "LIKE 'refused %' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QStringList refused;
    {
        ReplyRowWriter writer(m_streamed, step, [&refused](const char *begin, const char *end) {
            bool parsed = false;
            const QVariantMap row = parse(QString::fromUtf8(begin, int(end - begin)), parsed).toMap();
            refused << (row.value("id").toString() == "x" ? row.value("name").toString() : row.value("id").toString());
        });
        const ReplyRowWriter::Result result = writer.writeAll(
                [&](const ReplyRowWriter::RowVisitor &visit) { return reader.forEachText(step.listKey, visit); },
                reader.count(step.listKey), [] { return false; });
        QCOMPARE(result, ReplyRowWriter::Done);
    }
    QVERIFY(QSqlQuery(m_streamed).exec("DROP TRIGGER refuse"));
    writeParsed(m_parsed, taken, step);

    QCOMPARE(refused, expected);
    const QStringList streamed = tableText(m_streamed, "product");
    QVERIFY(streamed.size() > count / 2);
    QCOMPARE(streamed, tableText(m_parsed, "product"));
}

void TestReplyRowWriter::stopBetweenRowsWritesNoMore_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stopAt");
    QTest::newRow("a short list") << 300 << 150;
    QTest::newRow("a list read on a thread of its own") << 5000 << 3000;
    QTest::newRow("at its first row") << 5000 << 1;
}

// Told to stop, the writer writes no row it was not let write and comes
// back, its reading thread gone.
void TestReplyRowWriter::stopBetweenRowsWritesNoMore()
{
    QFETCH(int, count);
    QFETCH(int, stopAt);
    QStringList refusedAll;
    QVariantList taken;
    const QByteArray reply = productList(count, refusedAll, taken);
    const ReplyReader reader(reply);
    const LoadStep &step = *LoadStep::forTable("product");
    QVERIFY(QSqlQuery(m_streamed).exec("DELETE FROM product"));

    int asked = 0;
    int refused = 0;
    ReplyRowWriter writer(m_streamed, step, [&refused](const char *, const char *) { ++refused; });
    const ReplyRowWriter::Result result = writer.writeAll(
            [&](const ReplyRowWriter::RowVisitor &visit) { return reader.forEachText(step.listKey, visit); },
            reader.count(step.listKey), [&asked, stopAt] { return ++asked >= stopAt; });
    QCOMPARE(result, ReplyRowWriter::Stopped);
    QCOMPARE(asked, stopAt); // not asked again once it said stop
    QSqlQuery query(m_streamed);
    QVERIFY(query.exec("SELECT COUNT(*) FROM product") && query.next());
    QVERIFY2(query.value(0).toInt() + refused < stopAt, qPrintable(query.value(0).toString()));
}

QStringList TestReplyRowWriter::productNames()
{
    QStringList names;
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.exec("SELECT name FROM product ORDER BY id");
    while (query.next())
        names << query.value(0).toString();
    return names;
}

void TestReplyRowWriter::refusedReplyWritesNothing_data()
{
    QTest::addColumn<QByteArray>("products");
    const char nulInName[] = "\"id\":2,\"name\":\"new\0\"";
    QTest::newRow("nul in a name") << "[" + productRow(QByteArray(nulInName, sizeof(nulInName) - 1)) + "]";
    QTest::newRow("\\u then bytes of no character")
            << "[" + productRow("\"id\":2,\"name\":\"\\u\xcc\x9a\xed\x98\",\"note\":\"n\"") + "]";
    // numbers that say no number, once read as 0
    QTest::newRow("a number past a double") << "[" + productRow(R"("id":2,"name":"new","extra":1e400)") + "]";
    QTest::newRow("a number taken whole") << "[" + productRow(R"("id":2,"name":"new","extra":1-2)") + "]";
    const QByteArray deep = QByteArray(20000, '[') + QByteArray(20000, ']');
    QTest::newRow("a member nested 20000 lists deep")
            << "[" + productRow(R"("id":3,"name":"other")") + "," + productRow("\"id\":2,\"name\":\"new\",\"extra\":" + deep)
                       + "]";
}

// The load of a refused reply fails and leaves the stored library whole.
void TestReplyRowWriter::refusedReplyWritesNothing()
{
    QFETCH(QByteArray, products);
    const QByteArray head = R"({"setting":{"id":1,"label_display":"1"},"phone":{"phone":"13800000000"},)"
                            R"("library":[{"id":1,"name":"lib"}],"product":)";
    VDataBase::getInstance()->setName("refused");
    // what the load said when it ended
    auto load = [](const QByteArray &reply) {
        DataUpdate update;
        QSignalSpy failed(&update, &DataUpdate::sLoadFailed);
        QSignalSpy done(&update, &DataUpdate::sDataBaseDone);
        update.setReply(reply);
        update.doUpdate(); // on this thread: the signals have come when it returns
        return QString("%1 done, %2 failed").arg(done.count()).arg(failed.count());
    };
    QCOMPARE(load(head + "[" + productRow(R"("id":1,"name":"kept")") + "]}"), QString("1 done, 0 failed"));
    QCOMPARE(productNames(), QStringList { "kept" });

    const QByteArray reply = head + products + "}";
    bool ok = false;
    const QVariant whole = parse(QString::fromUtf8(reply), ok);
    QVERIFY(!ok || whole.userType() != QMetaType::QVariantMap);
    QCOMPARE(load(reply), QString("1 done, 1 failed"));
    QCOMPARE(productNames(), QStringList { "kept" });
    VDataBase::getInstance()->closeDataBase();
}

// Rows handed over one by one, as a reader that walks with its own stack
// hands them: the one nested past the JSON reader's depth is refused and
// named, the rows around it are written.
void TestReplyRowWriter::rowNestedPastTheLimitIsRefusedAlone()
{
    const LoadStep &step = *LoadStep::forTable("product");
    QVERIFY(QSqlQuery(m_streamed).exec("DELETE FROM product"));
    const QList<QByteArray> rows{
        productRow(R"("id":1,"name":"before")"),
        productRow("\"id\":2,\"name\":\"deep\",\"extra\":" + QByteArray(20000, '[') + QByteArray(20000, ']')),
        productRow("\"id\":3,\"name\":\"at the limit\",\"extra\":" + QByteArray(VJson::MaxDepth - 1, '[')
                   + QByteArray(VJson::MaxDepth - 1, ']')),
        productRow(R"("id":4,"name":"after")"),
    };
    QList<QByteArray> refused;
    ReplyRowWriter writer(m_streamed, step, [&refused](const char *begin, const char *end) {
        refused << QByteArray(begin, int(end - begin)).left(30);
    });
    const ReplyRowWriter::Result result = writer.writeAll(
            [&rows](const ReplyRowWriter::RowVisitor &visit) {
                for (const QByteArray &row : rows) {
                    if (!visit(row.constData(), row.constData() + row.size()))
                        return false;
                }
                return true;
            },
            rows.size(), [] { return false; });
    QCOMPARE(result, ReplyRowWriter::Done);
    QCOMPARE(refused, QList<QByteArray>{rows.at(1).left(30)});
    QSqlQuery query(m_streamed);
    QVERIFY(query.exec("SELECT name FROM product ORDER BY id"));
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    QCOMPARE(names, QStringList({"before", "at the limit", "after"}));
}

// A number is stored as it was sent, however it was written; a key that is
// no whole number within 64 bits is refused and named, never stored as 0
// (where a second such row would land on the first).
void TestReplyRowWriter::numbersAreStoredAsSentAndKeysPastTheirRangeRefused()
{
    const QByteArray tail = R"("sale_price":2,"view_times":3,"buy_times":4,"change_count":5,"is_by_area":0,"unit":1)";
    auto row = [&tail](const QByteArray &id, const QByteArray &price, const QByteArray &name) {
        return "{\"id\":" + id + ",\"cid\":1,\"price\":" + price + ",\"name\":\"" + name + "\"," + tail + "}";
    };
    const QByteArray reply = R"({"library":[],"product_price":[],"product":[)"
                             + row("18446744073709551616", "1", "past 64 bits") + ","
                             + row("18446744073709551617", "1", "on top of it") + ","
                             + row("2", "1e2", "price with an exponent") + ","
                             + row("3e1", "25e-1", "key with an exponent") + ","
                             + row("-9223372036854775809", "1", "below 64 bits") + "]}";
    const ReplyReader reader(reply);
    QVERIFY(reader.isValid());
    const QString differs = compareWrites(reply);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));

    const LoadStep &step = *LoadStep::forTable("product");
    QVERIFY(QSqlQuery(m_streamed).exec("DELETE FROM product"));
    QStringList refused;
    ReplyRowWriter writer(m_streamed, step, [&refused](const char *begin, const char *end) {
        bool ok = false;
        refused << parse(QString::fromUtf8(begin, int(end - begin)), ok).toMap().value("name").toString();
    });
    const ReplyRowWriter::Result result = writer.writeAll(
            [&](const ReplyRowWriter::RowVisitor &visit) { return reader.forEachText(step.listKey, visit); },
            reader.count(step.listKey), [] { return false; });
    QCOMPARE(result, ReplyRowWriter::Done);
    QCOMPARE(refused, QStringList({"past 64 bits", "on top of it", "below 64 bits"}));
    QSqlQuery query(m_streamed);
    QVERIFY(query.exec("SELECT id, price, name FROM product ORDER BY id"));
    QStringList rows;
    while (query.next())
        rows << QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()}.join(' ');
    QCOMPARE(rows, QStringList({"2 100 price with an exponent", "30 2.5 key with an exponent"}));
}

VOMIX_TEST_MAIN(TestReplyRowWriter)
#include "tst_replyrowwriter.moc"
