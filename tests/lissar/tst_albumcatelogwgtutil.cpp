/*
 * Checks AlbumCatelogWgtUtil::request with codes 100 to 104: 100 reads chapters from the server,
 * 104 reads them from album_catelog, and 101 to 103 add, edit and delete through the server.
 * Chapters travel as compact text, with & between the fields id, name, start page and end page and
 * # between chapters. The same four-field record, passed to setStrOther, is the input for adding
 * and editing, and a record with another field count is answered with "no" and sends nothing.
 */
#include "albumcatelogwgtutil.h"
#include "lissarfixture.h"
#include "testmain.h"

using Lissar::AlbumCatelogWgtUtil;
using VomixTest::FakeMakerService;
using namespace LissarFixture;

// The chapter request object: the compact chapter text from the server and
// the local table, and the chapter commands.
class TestAlbumCatelogWgtUtil : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void chapterCommands_data();
    void chapterCommands();
    void malformedRecordSendsNothing_data();
    void malformedRecordSendsNothing();
    void chapterTextFromServer_data();
    void chapterTextFromServer();
    void offlineTextMatchesServer();
    void otherCodes();

private:
    FakeMakerService *m_service = nullptr;
};

void TestAlbumCatelogWgtUtil::initTestCase()
{
    m_service = new FakeMakerService(this);
    pointEndpoints(m_service);
    createTables();
}

// The fake service and the tables are shared by the test functions, so both are emptied before
// each function and data row; request counts then start at 0.
void TestAlbumCatelogWgtUtil::init()
{
    clearTables();
    m_service->clearReplies();
    m_service->clearRequests();
}

// The id in the address comes from setId, not from the record: the edit row has 3 in its first
// field and still sends id=7, and the add rows do not send their -1.
void TestAlbumCatelogWgtUtil::chapterCommands_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("add") << 101 << "-1&Intro&1&4" << QByteArray("/album/index.php?&cmd=add_album_catelog&aid=7&name=Intro&start=1&end=4");
    // An empty name still leaves four fields, so the record is valid.
    QTest::newRow("add without name") << 101 << "-1&&1&4" << QByteArray("/album/index.php?&cmd=add_album_catelog&aid=7&name=&start=1&end=4");
    QTest::newRow("edit") << 102 << "3&Sofas + beds&5&9"
                          << QByteArray("/album/index.php?&cmd=edit_album_catelog&id=7&name=Sofas%20%2B%20beds&start=5&end=9");
    QTest::newRow("delete") << 103 << "" << QByteArray("/album/index.php?&cmd=delete_album_catelog&id=7");
}

void TestAlbumCatelogWgtUtil::chapterCommands()
{
    QFETCH(int, code);
    QFETCH(QString, record);
    QFETCH(QByteArray, target);
    m_service->setDefaultReply(FakeMakerService::text("12"));
    AlbumCatelogWgtUtil util;
    util.setId("7");
    util.setStrOther(record);
    QCOMPARE(util.request(code), QString("12"));
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().rawTarget, target);
    // A + left as it is would be read as a space when the query is decoded as form data, so it has
    // to go out as %2B.
    if (code == 102)
        QCOMPARE(m_service->lastRequest().queryValue("name"), QString("Sofas + beds"));
}

void TestAlbumCatelogWgtUtil::malformedRecordSendsNothing_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("record");
    QTest::newRow("add three") << 101 << "-1&Intro&1";
    QTest::newRow("add five") << 101 << "-1&Intro&1&4&x";
    QTest::newRow("edit three") << 102 << "3&Intro&1";
    QTest::newRow("edit empty") << 102 << "";
}

void TestAlbumCatelogWgtUtil::malformedRecordSendsNothing()
{
    QFETCH(int, code);
    QFETCH(QString, record);
    AlbumCatelogWgtUtil util;
    util.setId("7");
    util.setStrOther(record);
    QCOMPARE(util.request(code), QString("no"));
    // The count is read only after a round trip on the same endpoint; as 0 is still expected, that
    // round trip is not counted itself.
    QVERIFY(m_service->roundTrip(Fendal::VNetwork::getInstance(Lissar::AlbumEndpoint)));
    QCOMPARE(m_service->requestCount(), 0);
}

void TestAlbumCatelogWgtUtil::chapterTextFromServer_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty list") << QByteArray("[]") << "";
    QTest::newRow("no") << QByteArray("no") << "";
    // Valid JSON that is not a list gives the empty text, the same as a reply that does not parse.
    QTest::newRow("object") << QByteArray("{\"id\":1}") << "";
    QTest::newRow("one") << QByteArray("[{\"id\":\"3\",\"name\":\"Intro\",\"start_page\":\"1\",\"end_page\":\"4\"}]")
                         << "3&Intro&1&4";
    // Chapter 4 has no end_page, so its record ends in & and keeps four fields.
    QTest::newRow("two") << QByteArray("[{\"id\":3,\"name\":\"Intro\",\"start_page\":1,\"end_page\":4},"
                                       "{\"id\":4,\"name\":\"Sofas\",\"start_page\":5}]")
                         << "3&Intro&1&4#4&Sofas&5&";
}

void TestAlbumCatelogWgtUtil::chapterTextFromServer()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, text);
    m_service->onCommand("load_album_catelog", FakeMakerService::json(reply));
    AlbumCatelogWgtUtil util;
    util.setId("7");
    QCOMPARE(util.request(100), text);
    QCOMPARE(m_service->lastRequest().rawTarget, QByteArray("/album/index.php?&cmd=load_album_catelog&aid=7"));
}

void TestAlbumCatelogWgtUtil::offlineTextMatchesServer()
{
    // Chapter 5 belongs to album 8 and has to stay out of the text for album 7.
    exec("INSERT INTO album_catelog(id, aid, name, start_page, end_page) VALUES (3, 7, 'Intro', 1, 4), "
         "(4, 7, 'Sofas', 5, 9), (5, 8, 'Other', 1, 2)");
    m_service->onCommand("load_album_catelog", FakeMakerService::json(
            "[{\"id\":3,\"name\":\"Intro\",\"start_page\":1,\"end_page\":4},"
            "{\"id\":4,\"name\":\"Sofas\",\"start_page\":5,\"end_page\":9}]"));
    AlbumCatelogWgtUtil util;
    util.setId("7");
    const QString offline = util.request(104);
    QCOMPARE(offline, QString("3&Intro&1&4#4&Sofas&5&9"));
    QCOMPARE(util.request(100), offline);

    util.setId("9");
    QCOMPARE(util.request(104), QString());
    // Pasted into a condition, this id would match every row; it has to give no chapters instead.
    util.setId("7 OR 1=1");
    QCOMPARE(util.request(104), QString());
}

void TestAlbumCatelogWgtUtil::otherCodes()
{
    AlbumCatelogWgtUtil util;
    util.setId("7");
    QVERIFY(util.request(0).isEmpty());
    QVERIFY(util.request(105).isEmpty());
    QCOMPARE(m_service->requestCount(), 0);
}

VOMIX_TEST_MAIN(TestAlbumCatelogWgtUtil)
#include "tst_albumcatelogwgtutil.moc"
