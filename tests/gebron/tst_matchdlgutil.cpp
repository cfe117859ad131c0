/*
 * Checks MatchDlgUtil, which answers numeric request codes from the fake service or from the
 * account database. Each test sets an id, URL or body, calls request and compares the QVariant,
 * and for server codes the recorded target too. Code 200 reads a switch and 203 the areas from
 * local tables, while 201, 202 and 204 to 206 go to the server. The service and tables are shared
 * by the tests and emptied in init. One test also opens a second database connection to see that a
 * finished read holds no lock.
 */
#include "gebronfixture.h"
#include "matchdlgutil.h"
#include "testmain.h"

using Gebron::MatchDlgUtil;
using VomixTest::FakeMakerService;
using namespace GebronFixture;

// The matching request object.
class TestMatchDlgUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void otherCodesAnswerEmptyText_data();
    void otherCodesAnswerEmptyText();
    void productBindSwitch();
    void readLeavesOtherConnectionsFreeToCommit();
    void serverCommands_data();
    void serverCommands();
    void defaultProductPost();
    void areasOffline();

private:
    FakeMakerService *m_service = nullptr;
};

void TestMatchDlgUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
}

void TestMatchDlgUtil::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
}

// 104 and 112 are codes that CustomerOrderUtil answers; here they mean nothing. The result is an
// empty text and not the invalid QVariant of that class, so isValid() does not reveal an unknown
// code.
void TestMatchDlgUtil::otherCodesAnswerEmptyText_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("104") << 104;
    QTest::newRow("112") << 112;
    QTest::newRow("207") << 207;
    QTest::newRow("-1") << -1;
}

void TestMatchDlgUtil::otherCodesAnswerEmptyText()
{
    QFETCH(int, code);
    MatchDlgUtil util;
    util.setId("1");
    const QVariant result = util.request(code);
    QCOMPARE(result.type(), QVariant::String);
    QCOMPARE(result.toString(), QString());
    QCOMPARE(m_service->requestCount(), 0);
}

// Only the row with id 1 counts. With no row, or only row 2, the result is invalid; a NULL in row
// 1 reads as false.
void TestMatchDlgUtil::productBindSwitch()
{
    MatchDlgUtil util;
    QVERIFY(!util.request(200).isValid());
    exec("INSERT INTO system_setting(id, is_product_bind) VALUES (2, 1)");
    QVERIFY(!util.request(200).isValid());
    exec("INSERT INTO system_setting(id, is_product_bind) VALUES (1, 1)");
    QCOMPARE(util.request(200).toInt(), 1);
    QVERIFY(util.request(200).toBool());
    exec("UPDATE system_setting SET is_product_bind = NULL WHERE id = 1");
    QVERIFY(!util.request(200).toBool());
}

// In SQLite's rollback-journal mode a SELECT that is still active keeps a shared lock, and COMMIT
// on another connection then fails as busy, here after 300 ms. The request object must therefore
// finish its query before it returns.
void TestMatchDlgUtil::readLeavesOtherConnectionsFreeToCommit()
{
    exec("INSERT INTO system_setting(id, is_product_bind) VALUES (1, 1)");
    MatchDlgUtil util;
    QCOMPARE(util.request(200).toInt(), 1);
    // the request object lives on, as a screen's does; a worker thread's
    // connection commits a write in the meantime
    const QString name = QStringLiteral("worker writer");
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which otherwise warns that the connection is still in use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=300"));
        other.setDatabaseName(Fendal::VDataBase::getInstance()->path());
        QVERIFY(other.open());
        QSqlQuery write(other);
        QVERIFY(write.exec(QStringLiteral("BEGIN")));
        QVERIFY(write.exec(QStringLiteral("UPDATE system_setting SET is_product_bind = 0 WHERE id = 1")));
        const bool committed = write.exec(QStringLiteral("COMMIT"));
        // Read before the ROLLBACK, because the next exec on the same query replaces the error.
        const QString error = write.lastError().text();
        if (!committed)
            write.exec(QStringLiteral("ROLLBACK"));
        QVERIFY2(committed, qPrintable(error));
    }
    QSqlDatabase::removeDatabase(name);
    // The same object must see the worker's 0, so the switch is read anew on each request.
    QVERIFY(!util.request(200).toBool());
}

void TestMatchDlgUtil::serverCommands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("albums") << 201 << QByteArray("/album/index.php?&cmd=load_album_cover");
    QTest::newRow("areas") << 202 << QByteArray("/defalut/index.php?&cmd=load_pro_area&pid=12");
    // In the URL value the slash stays and the ampersand becomes %26; a bare one would end the
    // parameter after "a/b".
    QTest::newRow("album picture") << 205 << QByteArray("/album/index.php?&cmd=change_album_pic&id=12&url=a/b%26c.jpg");
    QTest::newRow("room areas") << 206 << QByteArray("/room/index.php?&cmd=load_room_area&id=12");
}

void TestMatchDlgUtil::serverCommands()
{
    QFETCH(int, code);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::json("[{\"id\":1,\"name\":\"A\"}]"));
    MatchDlgUtil util;
    util.setId("12");
    util.setUrl("a/b&c.jpg");
    QCOMPARE(util.request(code), QVariant("[{\"id\":1,\"name\":\"A\"}]"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().rawTarget, target);
}

// The body is passed on as given, and the target carries no id.
void TestMatchDlgUtil::defaultProductPost()
{
    m_service->onCommand("save_default_pid", FakeMakerService::yes());
    MatchDlgUtil util;
    util.setByteArray("data={\"roomId\":\"4\"}");
    QCOMPARE(util.request(204), QVariant("yes"));
    QCOMPARE(m_service->lastRequest().method, QByteArray("POST"));
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/defalut/index.php?&cmd=save_default_pid"));
    QCOMPARE(m_service->lastRequest().body, QByteArray("data={\"roomId\":\"4\"}"));
}

// No rows give an empty list, which callers can loop over without a check for validity.
void TestMatchDlgUtil::areasOffline()
{
    MatchDlgUtil util;
    util.setId("12");
    QCOMPARE(util.request(203), QVariant(QVariantList()));
    exec("INSERT INTO product_area(id, pid, name, bids, default_bid) VALUES (1, 12, 'seat', '3', 3)");
    const QVariantList areas = util.request(203).toList();
    QCOMPARE(areas.size(), 1);
    QCOMPARE(areas.at(0).toMap().value("bids"), QVariant("3"));
    QCOMPARE(areas.at(0).toMap().value("default_bid"), QVariant(3));
}

VOMIX_TEST_MAIN(TestMatchDlgUtil)
#include "tst_matchdlgutil.moc"
